/*
 * Converts between dates, day counts and milliseconds with integer arithmetic that can run at
 * compile time. CivilFromMs splits off the day, then gets its date from CivilFromDays and its
 * weekday from DayOfWeekFromDays. Inside, years begin in March, which puts the leap day last, and
 * are grouped in eras of 400 years or 146097 days.
 */
#pragma once

#include "SystemUtilities/SystemTime.h"

#include <cstdint>

// Proleptic Gregorian calendar arithmetic on day counts since 1970-01-01,
// without the C library: no time zone, no range limit of time_t.

struct CivilDate {
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
};

constexpr int64_t kCivilMsPerDay = 86400000;

// Days since 1970-01-01 of a date (month 1..12).
constexpr int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2;
    // Rounds down for negative years too: -1 gives era -1 and year 399 of it, so the unsigned
    // values below stay in range.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    // Days before the month, counted from March: April is month 1, and (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the count from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

constexpr CivilDate CivilFromDays(int64_t days)
{
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing: day 1460 is a leap day, and (1460 - 1) / 365 keeps
    // it in year 3 instead of 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    CivilDate date;
    date.day = doy - (153 * mp + 2) / 5 + 1;
    date.month = mp < 10 ? mp + 3 : mp - 9;
    date.year = static_cast<int64_t>(yoe) + era * 400 + (date.month <= 2);
    return date;
}

// 0 = Sunday; 1970-01-01 was a Thursday.
constexpr unsigned DayOfWeekFromDays(int64_t days) { return static_cast<unsigned>(((days % 7) + 11) % 7); }

// Milliseconds since 1970 broken down with no zone applied.
constexpr SystemTime CivilFromMs(int64_t ms)
{
    int64_t days = ms / kCivilMsPerDay;
    int64_t rest = ms % kCivilMsPerDay;
    // Division rounds towards zero, so -1 ms would land on day 0; this makes it day -1 at
    // 23:59:59.999.
    if (rest < 0) {
        rest += kCivilMsPerDay;
        --days;
    }
    const CivilDate date = CivilFromDays(days);
    SystemTime time;
    time.year = static_cast<uint16_t>(date.year);
    time.month = static_cast<uint16_t>(date.month);
    time.dayOfWeek = static_cast<uint16_t>(DayOfWeekFromDays(days));
    time.day = static_cast<uint16_t>(date.day);
    time.hour = static_cast<uint16_t>(rest / 3600000);
    time.minute = static_cast<uint16_t>(rest / 60000 % 60);
    time.second = static_cast<uint16_t>(rest / 1000 % 60);
    time.milliseconds = static_cast<uint16_t>(rest % 1000);
    return time;
}

static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(CivilFromMs(951782400000).month == 2 && CivilFromMs(951782400000).day == 29);
