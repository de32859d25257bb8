#pragma once

#include <string>

// What the clock-change watch tells its owner. GUI thread.
class ITimeChangeListener {
public:
    virtual ~ITimeChangeListener() = default;
    // The system clock was set.
    virtual void OnClockChanged() = 0;
    // Why the watch cannot start or be armed again.
    virtual void LogClockWatch(const std::string& text) = 0;
};
