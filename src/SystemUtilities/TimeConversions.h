#pragma once

#include "SystemUtilities/SystemTime.h"

#include <cstdint>
#include <string>

// The seconds since 1970 broken down as UTC and rebuilt as local time
// (mktime): the local zone's offset at that moment, negated, added to them.
// A time the C library cannot break down, or before the year 1900, gives 0.
// Moments and readings otherwise go through platform/TimeBases.
int64_t UtcBrokenDownAsLocalSeconds(int64_t seconds);

// A zone's offset from UTC as the replay player names it after "TZ:", from a
// bias in minutes (UTC = local + bias): whole hours as "+2", "-5" or "0",
// other offsets with their minutes, "+5:45", "-3:30".
std::string ZoneOffsetText(int32_t biasMinutes);
