#pragma once

// Ends the event loop with an exit code once it runs. GUI thread.
class IQuitRequest {
public:
    virtual ~IQuitRequest() = default;
    // Posted: the caller goes on, the loop ends when it next runs.
    virtual void PostQuit(int exitCode) = 0;
};
