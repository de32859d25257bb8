/*
 * Tests ZoneRules against a Central European record and variations of it: which records and biases
 * are accepted, what offset applies at a moment, and when the change-overs fall. Expected moments
 * are fixed epoch seconds or come from UtcMs, which builds on DaysFromCivil, so the calendar code
 * is relied on here too. A bias is the number of minutes to add to local time to reach UTC, hence
 * -60 for a zone an hour ahead.
 */
#include "SystemUtilities/ZoneRules.h"

#include "SystemUtilities/CivilCalendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Central European rules: last Sunday of March 2:00, last Sunday of October 3:00.
TimeZoneRecord CentralEuropeanRules()
{
    TimeZoneRecord zone;
    zone.bias = -60;
    // Year 0 marks a yearly rule: the 5 is then a week, meaning the last one, of weekday 0
    // (Sunday). The hour is read in the time that is ending, so 3:00 summer time is 1:00 UTC, and
    // 2:00 standard time in March is 1:00 UTC as well.
    zone.standardDate = SystemTime{0, 10, 0, 5, 3, 0, 0, 0};
    zone.daylightDate = SystemTime{0, 3, 0, 5, 2, 0, 0, 0};
    // Added to bias while daylight saving runs: -60 - 60 = -120, two hours ahead of UTC.
    zone.daylightBias = -60;
    return zone;
}

int64_t UtcMs(int64_t year, unsigned month, unsigned day, int64_t hour)
{
    return DaysFromCivil(year, month, day) * kCivilMsPerDay + hour * 3'600'000;
}

TEST(ZoneRulesTest, OnlyRecordsWithinTheirRangesAreUsable)
{
    struct Case {
        const char* what;
        TimeZoneRecord zone;
        bool usable;
    };
    // Changes a fresh copy of valid rules, so a refusal can come from that one change alone.
    const auto with = [](auto change) {
        TimeZoneRecord zone = CentralEuropeanRules();
        change(zone);
        return zone;
    };
    const Case cases[] = {
        {"Central Europe", CentralEuropeanRules(), true},
        {"no daylight saving, whatever its other date says",
         with([](TimeZoneRecord& z) { z.daylightDate = SystemTime{0, 0, 9, 9, 99, 99, 99, 9999}; }), true},
        {"bias beyond a day", with([](TimeZoneRecord& z) { z.bias = 1441; }), false},
        {"daylight bias beyond a day", with([](TimeZoneRecord& z) { z.daylightBias = -100000; }), false},
        {"month 13", with([](TimeZoneRecord& z) { z.standardDate.month = 13; }), false},
        {"week 6", with([](TimeZoneRecord& z) { z.daylightDate.day = 6; }), false},
        {"day of week 7", with([](TimeZoneRecord& z) { z.daylightDate.dayOfWeek = 7; }), false},
        {"hour 24", with([](TimeZoneRecord& z) { z.standardDate.hour = 24; }), false},
        {"a dated change-over on day 31", with([](TimeZoneRecord& z) {
             // With a year set, 31 is a day of the month; in a yearly rule the same field is a
             // week and 6 is already refused.
             z.standardDate = {2025, 10, 0, 31, 3};
         }),
         true},
        {"a dated change-over on day 32", with([](TimeZoneRecord& z) {
             z.standardDate = {2025, 10, 0, 32, 3};
         }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ZoneRules::IsUsable(c.zone), c.usable);
    }
}

// Judged at 64 bits: 2^32 minutes would be 0 once narrowed.
TEST(ZoneRulesTest, ABiasIsUsableWithinADayEitherWay)
{
    struct Case {
        int64_t minutes;
        bool usable;
    };
    // 1440 is 24 * 60, a whole day, and still usable; one minute more either way is not. The
    // 64-bit minimum has no positive counterpart, so a check by absolute value would overflow on
    // it.
    const Case cases[] = {{0, true},
                          {1440, true},
                          {-1440, true},
                          {1441, false},
                          {-1441, false},
                          {int64_t{1} << 32, false},
                          {std::numeric_limits<int64_t>::min(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(ZoneRules::IsUsableBias(c.minutes), c.usable);
    }
}

TEST(ZoneRulesTest, FollowsTheDaylightRules)
{
    struct Case {
        int64_t utcSeconds;
        int64_t localOffsetMinutes;
    };
    const Case cases[] = {
        {1705320000, 60},  // 2024-01-15 12:00 UTC
        {1719835200, 120}, // 2024-07-01 12:00 UTC
        {1711846799, 60},  // 2024-03-31 00:59:59 UTC, just before the change
        {1711846800, 120}, // 2024-03-31 01:00 UTC
        {1729990799, 120}, // 2024-10-27 00:59:59 UTC
        {1729990800, 60},  // 2024-10-27 01:00 UTC
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utcSeconds);
        // At 1711846800 the expected local value is 1711846800 + 120 * 60 = 1711854000 seconds,
        // times 1000.
        EXPECT_EQ(ZoneRules::UtcToLocalMs(CentralEuropeanRules(), c.utcSeconds * 1000),
                  (c.utcSeconds + c.localOffsetMinutes * 60) * 1000);
    }
}

TEST(ZoneRulesTest, FindsTheFirstMomentOfEachChangeOver)
{
    const std::vector<int64_t> changes
        = ZoneRules::ChangesUtcMs(CentralEuropeanRules(), UtcMs(2024, 1, 1, 0), UtcMs(2026, 1, 1, 0));
    EXPECT_EQ(changes,
              (std::vector<int64_t>{UtcMs(2024, 3, 31, 1), UtcMs(2024, 10, 27, 1), UtcMs(2025, 3, 30, 1),
                                    UtcMs(2025, 10, 26, 1)}));
    // No change-over dates are set, so daylightBias must not count: even in July the offset is
    // 345, not 345 + 60 = 405.
    TimeZoneRecord fixed;
    fixed.bias = -345;
    fixed.daylightBias = -60;
    EXPECT_TRUE(ZoneRules::ChangesUtcMs(fixed, UtcMs(2024, 1, 1, 0), UtcMs(2026, 1, 1, 0)).empty());
    EXPECT_EQ(ZoneRules::OffsetMinutesAt(fixed, UtcMs(2024, 7, 1, 0)), 345);
}

// A record read from outside may carry any bias: the sums stay exact.
TEST(ZoneRulesTest, LargeBiasesDoNotOverflow)
{
    TimeZoneRecord zone;
    zone.bias = std::numeric_limits<int32_t>::max();
    zone.standardBias = std::numeric_limits<int32_t>::max();
    // The two biases add up to 4294967294 minutes, past the range of int32_t; times 60000 that
    // gives -257698037640000 ms.
    EXPECT_EQ(ZoneRules::UtcToLocalMs(zone, 0), -2 * static_cast<int64_t>(std::numeric_limits<int32_t>::max()) * 60000);
}

} // namespace
