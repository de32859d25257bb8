#pragma once

#include "SystemUtilities/TimeZoneRecord.h"

#include <cstdint>
#include <vector>

// The local time of a zone by the yearly rules its record gives, worked out
// without the C library, so that any record (the IO servers', TIMEZONE.ini's)
// can be followed without becoming the process's zone.
class ZoneRules {
public:
    // Biases within a day and, where the zone has daylight saving, change-over
    // rules whose fields lie in their ranges.
    static bool IsUsable(const TimeZoneRecord& zone);
    // Within a day either way, a day included; wide, so that a number read
    // from outside is judged before it is narrowed.
    static bool IsUsableBias(int64_t minutes);
    // Both change-overs are given.
    static bool HasDaylightSaving(const TimeZoneRecord& zone);
    // SystemTimeToTzSpecificLocalTime for milliseconds since 1970.
    static int64_t UtcToLocalMs(const TimeZoneRecord& zone, int64_t utcMs);
    // Minutes east of UTC in force at that moment.
    static int64_t OffsetMinutesAt(const TimeZoneRecord& zone, int64_t utcMs);
    // The first moments in (fromMs, toMs] of another offset; a usable zone
    // changes at most twice a year.
    static std::vector<int64_t> ChangesUtcMs(const TimeZoneRecord& zone, int64_t fromMs, int64_t toMs);
};
