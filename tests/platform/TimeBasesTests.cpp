#include "platform/TimeBases.h"

#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using std::chrono::local_seconds;
using std::chrono::seconds;
using std::chrono::sys_seconds;

constexpr int64_t kWinterNoon = 1768478400; // 2026-01-15 12:00:00 UTC
constexpr int64_t kSummerNoon = 1784116800; // 2026-07-15 12:00:00 UTC

local_seconds Reading(int64_t count) { return local_seconds{seconds{count}}; }
sys_seconds Moment(int64_t count) { return sys_seconds{seconds{count}}; }

// A moment's reading on the PC's clock and back, in zones east and west of
// UTC, whole and part hours, with and without daylight saving.
TEST(TimeBases, TheLocalReadingOfAMomentAndBack)
{
    struct Case {
        const char* zone;
        int64_t moment;
        int64_t offsetSeconds;
    };
    const Case cases[] = {
        {"UTC", kWinterNoon, 0},
        {"Europe/Berlin", kWinterNoon, 3600},
        {"Europe/Berlin", kSummerNoon, 7200},
        {"America/New_York", kWinterNoon, -5 * 3600},
        {"Asia/Kathmandu", kWinterNoon, 5 * 3600 + 45 * 60},
        {"America/St_Johns", kWinterNoon, -(3 * 3600 + 30 * 60)},
        {"America/St_Johns", kSummerNoon, -(2 * 3600 + 30 * 60)},
        {"Pacific/Kiritimati", kWinterNoon, 14 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.moment));
        TestSupport::TimeZoneGuard zone(c.zone);
        const local_seconds reading = platform::LocalReading(Moment(c.moment));
        EXPECT_EQ(reading, Reading(c.moment + c.offsetSeconds));
        EXPECT_EQ(platform::LocalMoment(reading), Moment(c.moment));
    }
}

// The day Berlin's clock skips 02:00 to 03:00: its first and last second
// are moments 23 hours apart.
TEST(TimeBases, ADayThatLosesAnHour)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    const local_seconds dayStart = Reading(1711843200); // 2024-03-31 00:00:00
    EXPECT_EQ(platform::LocalMoment(dayStart), Moment(1711839600));
    EXPECT_EQ(platform::LocalMoment(dayStart + seconds{86399}), Moment(1711922399));
}

// The night Berlin's clock goes back, 2027-10-31 03:00 to 02:00 (01:00 UTC):
// a reading of 02:xx names two moments an hour apart; rows in order take the
// one nearest the row before them.
TEST(TimeBases, ReadingsOfTheNightTheClockGoesBack)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    constexpr int64_t kUtcMidnight = 1824940800;   // 2027-10-31 00:00:00 UTC
    constexpr int64_t kLocalMidnight = 1824940800; // the reading 2027-10-31 00:00:00
    const auto at = [](int64_t hours, int64_t minutes) { return hours * 3600 + minutes * 60; };
    struct Case {
        const char* what;
        int64_t reading;
        std::optional<int64_t> previous;
        int64_t after;
    };
    const Case cases[] = {
        {"00:30 summer time", at(0, 30), std::nullopt, at(-2, 30)},
        {"01:30 summer time", at(1, 30), std::nullopt, at(-1, 30)},
        {"02:30, no row before", at(2, 30), std::nullopt, at(0, 30)},
        {"02:30 after 02:29 summer time", at(2, 30), at(0, 29), at(0, 30)},
        {"02:00 after 02:59 summer time", at(2, 0), at(0, 59), at(1, 0)},
        {"02:30 after 02:29 winter time", at(2, 30), at(1, 29), at(1, 30)},
        {"02:30 out of order, after a row hours later", at(2, 30), at(5, 0), at(1, 30)},
        {"03:00 winter time after 02:59 winter time", at(3, 0), at(1, 59), at(2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<sys_seconds> previous;
        if (c.previous)
            previous = Moment(kUtcMidnight + *c.previous);
        EXPECT_EQ(platform::LocalMomentAfter(Reading(kLocalMidnight + c.reading), previous),
                  Moment(kUtcMidnight + c.after));
    }
    const std::vector<sys_seconds> twice = platform::LocalMoments(Reading(kLocalMidnight + at(2, 30)));
    EXPECT_EQ(twice, (std::vector<sys_seconds>{Moment(kUtcMidnight + at(0, 30)), Moment(kUtcMidnight + at(1, 30))}));
    EXPECT_EQ(platform::LocalMoments(Reading(kLocalMidnight + at(3, 30))).size(), 1u);
}

// Rows of a log whose writer's clock stepped back by minutes, or stopped a
// while, in the hour the clock shows twice: each row read after the one
// before stays in its own pass, and the rows after it follow. (Rows more
// than half an hour apart cannot tell a gap from a step back.)
TEST(TimeBases, RowsOfTheRepeatedHourAfterAClockStepBackOrAGap)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    constexpr int64_t kUtcMidnight = 1824940800;   // 2027-10-31 00:00:00 UTC
    constexpr int64_t kLocalMidnight = 1824940800; // the reading 2027-10-31 00:00:00
    const auto at = [](int64_t hours, int64_t minutes, int64_t secs = 0) { return hours * 3600 + minutes * 60 + secs; };
    struct Row {
        int64_t reading;
        int64_t moment; // since midnight UTC
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"ten minutes back at 02:40 summer time",
         {{at(2, 39), at(0, 39)},
          {at(2, 40, 10), at(0, 40, 10)},
          {at(2, 30, 46), at(0, 30, 46)},
          {at(2, 50), at(0, 50)},
          {at(2, 59, 50), at(0, 59, 50)},
          {at(2, 0), at(1, 0)},
          {at(2, 30), at(1, 30)},
          {at(2, 59, 50), at(1, 59, 50)},
          {at(3, 0), at(2, 0)}}},
        {"ten minutes back at 02:40 winter time",
         {{at(1, 50), at(-1, 50)},
          {at(2, 50), at(0, 50)},
          {at(2, 0), at(1, 0)},
          {at(2, 20), at(1, 20)},
          {at(2, 40, 10), at(1, 40, 10)},
          {at(2, 30, 46), at(1, 30, 46)},
          {at(2, 59, 50), at(1, 59, 50)},
          {at(3, 0), at(2, 0)}}},
        {"ten minutes back at 02:05 winter time, into the summer pass",
         {{at(2, 50), at(0, 50)},
          {at(2, 5), at(1, 5)},
          {at(2, 55), at(0, 55)},
          {at(2, 0), at(1, 0)},
          {at(2, 10), at(1, 10)}}},
        {"no rows from 02:50 summer time to 02:10 winter time",
         {{at(2, 40), at(0, 40)},
          {at(2, 50), at(0, 50)},
          {at(2, 10), at(1, 10)},
          {at(2, 35), at(1, 35)},
          {at(2, 59), at(1, 59)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<sys_seconds> previous;
        for (const Row& row : c.rows) {
            SCOPED_TRACE(row.reading);
            const sys_seconds moment = platform::LocalMomentAfter(Reading(kLocalMidnight + row.reading), previous);
            EXPECT_EQ(moment.time_since_epoch().count() - kUtcMidnight, row.moment);
            previous = moment;
        }
    }
}

// The spring change skips 02:00 to 03:00: a reading in the skipped hour names
// no moment and is read with the offset before the change, after 01:59.
TEST(TimeBases, AReadingTheClockSkips)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    const local_seconds skipped = Reading(1711852200); // 2024-03-31 02:30:00, never shown
    EXPECT_TRUE(platform::LocalMoments(skipped).empty());
    EXPECT_EQ(platform::LocalMomentAfter(skipped, std::nullopt), Moment(1711848600)); // 01:30 UTC
}

// Calendar fields and readings carry no zone: the same in every zone, and
// fields out of range carry over.
TEST(TimeBases, CalendarFieldsOfAReadingAndBack)
{
    for (const char* zoneName : {"UTC", "Asia/Kathmandu", "America/St_Johns"}) {
        SCOPED_TRACE(zoneName);
        TestSupport::TimeZoneGuard zone(zoneName);
        const std::tm calendar = platform::CalendarOf(Reading(1709210096)); // 2024-02-29 12:34:56, a Thursday
        EXPECT_EQ(calendar.tm_year, 124);
        EXPECT_EQ(calendar.tm_mon, 1);
        EXPECT_EQ(calendar.tm_mday, 29);
        EXPECT_EQ(calendar.tm_hour, 12);
        EXPECT_EQ(calendar.tm_min, 34);
        EXPECT_EQ(calendar.tm_sec, 56);
        EXPECT_EQ(calendar.tm_wday, 4);
        EXPECT_EQ(calendar.tm_yday, 59);
        EXPECT_EQ(calendar.tm_isdst, -1);
        EXPECT_EQ(platform::ReadingOf(calendar), Reading(1709210096));

        std::tm carried = calendar;
        carried.tm_mday = 31; // 2024-02-31 is 2024-03-02
        EXPECT_EQ(platform::CalendarOf(platform::ReadingOf(carried)).tm_mday, 2);
        carried = calendar;
        carried.tm_mon = -1; // month 0 of 2024 is December 2023
        carried.tm_mday = 0; // and its day 0 is 30 November
        const std::tm back = platform::CalendarOf(platform::ReadingOf(carried));
        EXPECT_EQ(back.tm_year, 123);
        EXPECT_EQ(back.tm_mon, 10);
        EXPECT_EQ(back.tm_mday, 30);
    }
}

// A zone known only by its readings: an hour ahead of UTC before a change,
// two after. The reading taken as a moment can lie past the change while the
// answer lies before it.
TEST(TimeBases, TheMomentOfAReadingMeetsAChangeOfOffsetOnTheWay)
{
    constexpr int64_t kChange = kSummerNoon;
    const auto zone = [](sys_seconds moment) {
        const seconds offset{moment < Moment(kChange) ? 3600 : 7200};
        return local_seconds{moment.time_since_epoch() + offset};
    };
    struct Case {
        int64_t reading;
        int64_t moment;
    };
    const Case cases[] = {
        {kChange - 3600, kChange - 7200},
        {kChange + 1800, kChange - 1800},
        {kChange + 3 * 3600, kChange + 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading - kChange);
        EXPECT_EQ(platform::MomentOf(Reading(c.reading), zone), Moment(c.moment));
    }
}

} // namespace
