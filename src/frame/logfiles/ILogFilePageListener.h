#pragma once

// Told when the log file windows opened a page (the main window then lays
// itself out again). GUI thread.
class ILogFilePageListener {
public:
    virtual ~ILogFilePageListener() = default;
    virtual void OnLogFilePageOpened() = 0;
};
