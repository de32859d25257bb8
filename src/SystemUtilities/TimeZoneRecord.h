#pragma once

#include "SystemUtilities/SystemTime.h"

#include <cstdint>
#include <string>

// A time zone as the IO servers and TIMEZONE.ini describe it. Biases in
// minutes, UTC = local time + bias (+ standardBias or daylightBias). A date
// with year 0 is a yearly rule: month, day of week, week of the month in
// day (5 = last), hour and minute; month 0 means no daylight saving.
struct TimeZoneRecord {
    int32_t bias = 0;
    std::string standardName;
    SystemTime standardDate;
    int32_t standardBias = 0;
    std::string daylightName;
    SystemTime daylightDate;
    int32_t daylightBias = 0;

    friend bool operator==(const TimeZoneRecord&, const TimeZoneRecord&) = default;
};

// The zone states the system reports with a zone.
enum TimeZoneState : int32_t {
    kTimeZoneUnknown = 0,
    kTimeZoneStandard = 1,
    kTimeZoneDaylight = 2,
};

// A zone to apply, with the name of the system's zone it was matched to.
struct DynamicTimeZoneRecord {
    TimeZoneRecord zone;
    std::string timeZoneKeyName;
    bool dynamicDaylightTimeDisabled = true;
};
