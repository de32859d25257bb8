#include "SystemUtilities/TimeConversions.h"
#include "TestSupport/CivilSeconds.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>

namespace {

SystemTime MakeTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second,
                    uint16_t milliseconds = 0)
{
    SystemTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.milliseconds = milliseconds;
    return time;
}

// Compares every field but the day of the week.
void ExpectTime(const SystemTime& actual, const SystemTime& expected)
{
    EXPECT_EQ(actual.year, expected.year);
    EXPECT_EQ(actual.month, expected.month);
    EXPECT_EQ(actual.day, expected.day);
    EXPECT_EQ(actual.hour, expected.hour);
    EXPECT_EQ(actual.minute, expected.minute);
    EXPECT_EQ(actual.second, expected.second);
    EXPECT_EQ(actual.milliseconds, expected.milliseconds);
}

int64_t LocalSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

constexpr int64_t kWinterNoonUtc = 1705320000;  // 2024-01-15 12:00:00 UTC
constexpr int64_t kSummerNoonUtc = 1719835200;  // 2024-07-01 12:00:00 UTC
constexpr int64_t kTimeOfDayMs = 1705322096789; // 2024-01-15 12:34:56.789 UTC

// Offsets of the zone from UTC in winter and in summer, in hours.
struct Zone {
    const char* name;
    int winterHours;
    int summerHours;
};

class TimeConversionsTest : public ::testing::TestWithParam<Zone> {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + GetParam().name))
            GTEST_SKIP() << "time zone data missing (package tzdata)";
    }
    TestSupport::TimeZoneGuard _zone{GetParam().name};
};

TEST_P(TimeConversionsTest, ZoneIndependentConversions)
{
    EXPECT_EQ(MillisecondsToSeconds(1999), 1u);
    EXPECT_EQ(SecondsToFileTime(0), 116444736000000000ull);
    EXPECT_EQ(SecondsToFileTime(1), 116444736010000000ull);
    ExpectTime(SecondsToUtcSystemTime(1700000000), MakeTime(2023, 11, 14, 22, 13, 20));
    EXPECT_EQ(SecondsToUtcSystemTime(1700000000).dayOfWeek, 2); // a Tuesday
}

TEST_P(TimeConversionsTest, LocalBreakDownAndRebuild)
{
    const int winter = GetParam().winterHours;
    const int summer = GetParam().summerHours;

    ExpectTime(MillisecondsToLocalSystemTime(1500), MakeTime(1970, 1, 1, static_cast<uint16_t>(winter), 0, 1, 500));
    ExpectTime(UnixToSystemTimeMs(kSummerNoonUtc * 1000 + 42),
               MakeTime(2024, 7, 1, static_cast<uint16_t>(12 + summer), 0, 0, 42));

    struct SecondsCase {
        const char* name;
        int64_t (*convert)(int64_t);
        int64_t input;
        int64_t expected;
    };
    const SecondsCase secondsCases[] = {
        {"local ctime winter", UnixToLocalCTime, kWinterNoonUtc, kWinterNoonUtc + winter * 3600},
        {"local ctime summer", UnixToLocalCTime, kSummerNoonUtc, kSummerNoonUtc + summer * 3600},
        {"utc as local winter", UtcBrokenDownAsLocalSeconds, kWinterNoonUtc, kWinterNoonUtc - winter * 3600},
        {"utc as local summer", UtcBrokenDownAsLocalSeconds, kSummerNoonUtc, kSummerNoonUtc - summer * 3600},
    };
    for (const SecondsCase& item : secondsCases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.convert(item.input), item.expected);
    }

    ExpectTime(UtcToLocalSystemTime(MakeTime(2024, 1, 15, 12, 0, 0, 123)),
               MakeTime(2024, 1, 15, static_cast<uint16_t>(12 + winter), 0, 0, 123));
    ExpectTime(UtcToLocalSystemTime(MakeTime(2024, 7, 1, 12, 0, 0, 5)),
               MakeTime(2024, 7, 1, static_cast<uint16_t>(12 + summer), 0, 0, 5));
    ExpectTime(LocalSystemTimeToUtc(MakeTime(2024, 7, 1, 12, 0, 0, 250)),
               MakeTime(2024, 7, 1, static_cast<uint16_t>(12 - summer), 0, 0, 250));

    EXPECT_EQ(SystemTimeToUnixMs(false, MakeTime(2024, 7, 1, 12, 0, 0, 250)),
              (kSummerNoonUtc - summer * 3600) * 1000 + 250);
    EXPECT_EQ(SystemTimeToUnixMs(true, MakeTime(2024, 7, 1, 12, 0, 0, 250)),
              (kSummerNoonUtc - 2 * summer * 3600) * 1000 + 250);
    EXPECT_EQ(SystemTimeToUnixMs(false, MakeTime(1899, 12, 31, 23, 0, 0, 7)), 7);
}

TEST_P(TimeConversionsTest, Formatting)
{
    const int winter = GetParam().winterHours;
    const std::string hour = std::to_string(12 + winter);
    const std::string shifted = std::to_string(12 + 2 * winter);

    EXPECT_EQ(FormatTimeOfDayTenths(false, kTimeOfDayMs), hour + ":34:56.7");
    EXPECT_EQ(FormatTimeOfDayTenths(true, kTimeOfDayMs), shifted + ":34:56.7");
    EXPECT_EQ(FormatTimeOfDayTenths(false, kWinterNoonUtc * 1000 - 60 * 60 * 1000 * 12 + 5),
              "0" + std::to_string(winter) + ":00:00.0");
    EXPECT_EQ(FormatTimeStampText(kTimeOfDayMs, "%Y-%m-%d %H:%M:%S", false), "2024-01-15 " + hour + ":34:56");
    EXPECT_EQ(FormatTimeStampText(kTimeOfDayMs, "%H:%M", true), shifted + ":34");
}

TEST_P(TimeConversionsTest, YearPosition)
{
    const int64_t reference2024 = LocalSeconds(2024, 6, 1, 8);
    const int64_t reference2023 = LocalSeconds(2023, 6, 1, 8);
    struct Case {
        const char* name;
        int64_t time;
        int64_t reference;
        double expected;
    };
    const Case cases[] = {
        {"first second of the year", LocalSeconds(2024, 1, 1), reference2024, 86400.0},
        {"leap year day", LocalSeconds(2024, 3, 1, 6, 30, 15), reference2024, 61 * 86400.0 + 23415},
        {"summer time day", LocalSeconds(2024, 7, 1, 12), reference2024, (182 + 1) * 86400.0 + 12 * 3600},
        {"next year after a leap year", LocalSeconds(2025, 1, 1), reference2024, 367 * 86400.0},
        {"next year after a common year", LocalSeconds(2024, 1, 1), reference2023, 366 * 86400.0},
        {"earlier year", LocalSeconds(2023, 1, 2), reference2024, 2 * 86400.0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(YearPositionSeconds(item.time, item.reference), item.expected);
    }
    EXPECT_EQ(YearPositionSecondsMs(MakeTime(2024, 1, 1, 0, 0, 1, 500), reference2024), 86401.5);
}

TEST(TimeConversionsLimitsTest, YearsBeyondSystemTimeBreakDownToZero)
{
    using TestSupport::UtcSeconds;
    TestSupport::TimeZoneGuard zone("UTC");
    constexpr int64_t kLastSecond = 86399;
    constexpr int64_t kIntMaxYear = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        int64_t seconds;
        SystemTime expected;
    };
    const Case cases[] = {
        {"last second of year 65535", UtcSeconds(65535, 12, 31, kLastSecond), MakeTime(65535, 12, 31, 23, 59, 59)},
        {"first second of year 65536", UtcSeconds(65536, 1, 1, 0), SystemTime{}},
        {"first second of year 2^31", UtcSeconds(kIntMaxYear + 1, 1, 1, 0), SystemTime{}},
        {"last year the C library breaks down", UtcSeconds(kIntMaxYear + 1900, 6, 1, 0), SystemTime{}},
        {"year -1", UtcSeconds(-1, 12, 31, kLastSecond), SystemTime{}},
        {"first second the C library breaks down",
         UtcSeconds(std::numeric_limits<int32_t>::min() + int64_t{1900}, 1, 1, 0), SystemTime{}},
        {"largest time", std::numeric_limits<int64_t>::max(), SystemTime{}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A zero result rebuilds to 0.
        EXPECT_EQ(UnixToLocalCTime(item.seconds), item.expected.year != 0 ? item.seconds : 0);
        if (item.seconds <= std::numeric_limits<int64_t>::max() / 1000 && item.seconds >= 0)
            ExpectTime(MillisecondsToLocalSystemTime(item.seconds * 1000), item.expected);
    }
}

TEST(TimeConversionsLimitsTest, YearPositionOfAYearBeyondAnInt)
{
    using TestSupport::UtcSeconds;
    TestSupport::TimeZoneGuard zone("UTC");
    const int64_t reference = UtcSeconds(2021, 6, 1, 0);
    // Any later year counts from the end of the reference's common year.
    EXPECT_EQ(YearPositionSeconds(UtcSeconds(int64_t{std::numeric_limits<int32_t>::max()} + 1, 1, 1, 10), reference),
              366 * 86400.0 + 10);
    EXPECT_EQ(YearPositionSeconds(UtcSeconds(int64_t{std::numeric_limits<int32_t>::max()} + 1900, 1, 1, 10), reference),
              366 * 86400.0 + 10);
}

INSTANTIATE_TEST_SUITE_P(Zones, TimeConversionsTest,
                         ::testing::Values(Zone{"UTC", 0, 0}, Zone{"Europe/Amsterdam", 1, 2}),
                         [](const ::testing::TestParamInfo<Zone>& info) {
                             return std::string(info.param.name) == "UTC" ? "Utc" : "DaylightSaving";
                         });

} // namespace
