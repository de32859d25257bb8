#pragma once

#include <cstdint>
#include <ctime>

namespace TestSupport {

// Seconds since 1970 of a UTC civil date and second of the day, for years
// far beyond where time_t is usually used (the proleptic Gregorian calendar).
inline int64_t UtcSeconds(int64_t year, unsigned month, unsigned day, int64_t secondOfDay)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return (era * 146097 + static_cast<int64_t>(dayOfEra) - 719468) * 86400 + secondOfDay;
}

// Seconds since 1970 of a local wall-clock time, as the C library reads it
// in the zone in force (a repeated hour: its first pass, as mktime takes it).
inline int64_t LocalSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    calendar.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&calendar));
}

} // namespace TestSupport
