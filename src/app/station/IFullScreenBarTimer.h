#pragma once

// The time-out of the full-screen bars, run once a second by the server
// set-up check's thread.
class IFullScreenBarTimer {
public:
    virtual ~IFullScreenBarTimer() = default;
    virtual void CheckBarTimeout() = 0;
};
