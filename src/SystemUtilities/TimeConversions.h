#pragma once

#include "SystemUtilities/SystemTime.h"

#include <cstdint>
#include <string>

// Conversions between seconds since 1970, milliseconds since 1970 and
// broken-down time. Second counts are broken down and rebuilt as local time
// (localtime_r / mktime); a conversion "to local" takes a broken-down time as
// UTC and converts it with the zone rules in force at that moment. Rebuilding
// a broken-down time before the year 1900 gives 0.

uint64_t MillisecondsToSeconds(uint64_t milliseconds);
SystemTime MillisecondsToLocalSystemTime(int64_t milliseconds);
inline SystemTime UnixToSystemTimeMs(int64_t milliseconds) { return MillisecondsToLocalSystemTime(milliseconds); }
// 100-ns units since 1601.
uint64_t SecondsToFileTime(int64_t seconds);
SystemTime SecondsToUtcSystemTime(int64_t seconds);
int64_t UnixToLocalCTime(int64_t seconds);
SystemTime UtcToLocalSystemTime(const SystemTime& time);
int64_t UtcBrokenDownAsLocalSeconds(int64_t seconds);
SystemTime LocalSystemTimeToUtc(const SystemTime& time);
int64_t SystemTimeToUnixMs(bool local, const SystemTime& time);
// strftime with the pattern; at most 127 characters.
std::string FormatTimeStampText(int64_t milliseconds, const char* pattern, bool local);
// "hh:mm:ss.t", tenths truncated.
std::string FormatTimeOfDayTenths(bool local, int64_t milliseconds);
// Seconds from the start of the day before 1 January of the reference's year.
double YearPositionSeconds(int64_t time, int64_t reference);
double YearPositionSecondsMs(const SystemTime& time, int64_t reference);
