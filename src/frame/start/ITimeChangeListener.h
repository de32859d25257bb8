#pragma once

#include <string>

// What the clock- and zone-change watches tell their owner. GUI thread.
class ITimeChangeListener {
public:
    virtual ~ITimeChangeListener() = default;
    // The system clock was set.
    virtual void OnClockChanged() = 0;
    // The machine's zone changed, or the program applied one.
    virtual void OnZoneChanged() { OnClockChanged(); }
    // Why the watch cannot start or be armed again.
    virtual void LogClockWatch(const std::string& text) = 0;
};
