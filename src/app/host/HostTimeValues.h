#pragma once

#include <cstdint>
#include <functional>
#include <utility>

class ServerCallWrappers;

// The times the host hands to the page engine: second counts that pages
// break down as local time, shifted by the zone while the station shows
// local time. GUI thread.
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

    int64_t GetCurrentTime();
    int32_t GetTimeZoneOffsetMinutes() const;
    int64_t ToDisplayTime(int64_t seconds) const;

private:
    bool LocalTimeShown() const;
    int64_t NowMs() const;

    Services _services;
};
