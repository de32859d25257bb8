#pragma once

// Told when the log file windows open a page: before, so that the page
// shown gives way, and after (the main window then lays itself out again).
// GUI thread.
class ILogFilePageListener {
public:
    virtual ~ILogFilePageListener() = default;
    virtual void OnLogFilePageOpening() {}
    virtual void OnLogFilePageOpened() = 0;
};
