#include "SystemUtilities/TimeConversions.h"
#include "TestSupport/CivilSeconds.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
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

constexpr int64_t kWinterNoonUtc = 1705320000; // 2024-01-15 12:00:00 UTC
constexpr int64_t kSummerNoonUtc = 1719835200; // 2024-07-01 12:00:00 UTC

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

INSTANTIATE_TEST_SUITE_P(Zones, TimeConversionsTest,
                         ::testing::Values(Zone{"UTC", 0, 0}, Zone{"Europe/Amsterdam", 1, 2}),
                         [](const ::testing::TestParamInfo<Zone>& info) {
                             return std::string(info.param.name) == "UTC" ? "Utc" : "DaylightSaving";
                         });

} // namespace
