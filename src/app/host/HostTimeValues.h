#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

class ServerCallWrappers;

// The times the host hands to the page engine: the moment it is, and the
// display zone's reading of a moment (the PC's zone while the station shows
// local time, UTC while it shows GMT). GUI thread.
class HostTimeValues {
public:
    // serverCalls may be null (no replay time then); localTimeShown tells
    // the station's display (local time when empty); nowMs gives
    // milliseconds since 1970 UTC (the system clock when empty).
    struct Services {
        ServerCallWrappers* serverCalls = nullptr;
        std::function<bool()> localTimeShown;
        std::function<int64_t()> nowMs;
    };

    explicit HostTimeValues(Services services)
        : _services(std::move(services))
    {}

    // The servers' replay clock while they replay, else the system clock.
    std::chrono::sys_seconds GetCurrentTime();
    int32_t GetTimeZoneOffsetMinutes() const;
    std::chrono::local_seconds ToDisplayTime(std::chrono::sys_seconds moment) const;

private:
    bool LocalTimeShown() const;
    int64_t NowMs() const;

    Services _services;
};
