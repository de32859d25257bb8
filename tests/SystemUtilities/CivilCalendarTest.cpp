/*
 * Compares CivilFromMs field by field with gmtime_r for a table of millisecond times, then feeds
 * the resulting date to DaysFromCivil and rebuilds the input, so the two conversions must also
 * undo each other.
 */
#include "SystemUtilities/CivilCalendar.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Checked against the C library's UTC break-down around leap days, century
// years and before 1970 (where the remainder must not go negative).
TEST(CivilCalendar, AgreesWithUtcBreakDown)
{
    const int64_t cases[] = {
        0,
        -1,
        -86400000,
        -86400001,
        951782400000,   // 2000-02-29
        951868799999,   // 2000-02-29 23:59:59.999
        -2203891200000, // 1900-03-01
        4107542400000,  // 2100-03-01
        1711846800123,  // 2024-03-31 01:00:00.123
    };
    for (const int64_t ms : cases) {
        SCOPED_TRACE(ms);
        int64_t seconds = ms / 1000;
        int64_t millis = ms % 1000;
        // Division truncates toward zero, so -1 gives 0 seconds and -1 ms; borrowing a second
        // turns that into -1 and 999, the form gmtime_r can be compared with.
        if (millis < 0) {
            millis += 1000;
            --seconds;
        }
        const std::time_t value = static_cast<std::time_t>(seconds);
        std::tm parts{};
        ASSERT_NE(gmtime_r(&value, &parts), nullptr);

        const SystemTime time = CivilFromMs(ms);
        // A std::tm counts years from 1900 and months from 0.
        EXPECT_EQ(time.year, parts.tm_year + 1900);
        EXPECT_EQ(time.month, parts.tm_mon + 1);
        EXPECT_EQ(time.day, parts.tm_mday);
        EXPECT_EQ(time.dayOfWeek, parts.tm_wday);
        EXPECT_EQ(time.hour, parts.tm_hour);
        EXPECT_EQ(time.minute, parts.tm_min);
        EXPECT_EQ(time.second, parts.tm_sec);
        EXPECT_EQ(time.milliseconds, millis);

        const int64_t days = DaysFromCivil(time.year, time.month, time.day);
        EXPECT_EQ(days * kCivilMsPerDay + ((time.hour * 60 + time.minute) * 60 + time.second) * 1000LL + millis, ms);
    }
}

} // namespace
