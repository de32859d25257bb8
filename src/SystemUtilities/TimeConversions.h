#pragma once

#include "SystemUtilities/SystemTime.h"

#include <cstdint>
#include <string>

// Conversions between seconds since 1970, milliseconds since 1970 and
// broken-down time. Second counts are broken down and rebuilt as local time
// (localtime_r / mktime); a conversion "to local" takes a broken-down time as
// UTC and converts it with the zone rules in force at that moment. Rebuilding
// a broken-down time before the year 1900 gives 0.

SystemTime MillisecondsToLocalSystemTime(int64_t milliseconds);
inline SystemTime UnixToSystemTimeMs(int64_t milliseconds) { return MillisecondsToLocalSystemTime(milliseconds); }
int64_t UnixToLocalCTime(int64_t seconds);
SystemTime UtcToLocalSystemTime(const SystemTime& time);
int64_t UtcBrokenDownAsLocalSeconds(int64_t seconds);
SystemTime LocalSystemTimeToUtc(const SystemTime& time);
int64_t SystemTimeToUnixMs(bool local, const SystemTime& time);

// A zone's offset from UTC as the replay player names it after "TZ:", from a
// bias in minutes (UTC = local + bias): whole hours as "+2", "-5" or "0",
// other offsets with their minutes, "+5:45", "-3:30".
std::string ZoneOffsetText(int32_t biasMinutes);
