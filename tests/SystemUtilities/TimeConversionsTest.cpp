/*
 * Checks that UtcBrokenDownAsLocalSeconds takes the UTC calendar reading of a moment and reads
 * those digits as local time. The parameterised suite keeps a zone in force through a
 * TimeZoneGuard member and tries a winter and a summer moment in it. The limits test pins the zone
 * to UTC, where a result that fits equals its input, and probes the ends of the year range.
 */
#include "SystemUtilities/TimeConversions.h"
#include "TestSupport/CivilSeconds.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace {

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
        // Without the zone's data the C library may quietly fall back to UTC, and the Amsterdam
        // sums would then fail for a reason outside the tested code.
        if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + GetParam().name))
            GTEST_SKIP() << "time zone data missing (package tzdata)";
    }
    TestSupport::TimeZoneGuard _zone{GetParam().name};
};

TEST_P(TimeConversionsTest, UtcBrokenDownAsLocal)
{
    const int winter = GetParam().winterHours;
    const int summer = GetParam().summerHours;
    // For Amsterdam, 12:00 read as winter time is 11:00 UTC, so 1705320000 becomes 1705316400; in
    // summer two hours go, 1719835200 to 1719828000.
    EXPECT_EQ(UtcBrokenDownAsLocalSeconds(kWinterNoonUtc), kWinterNoonUtc - winter * 3600);
    EXPECT_EQ(UtcBrokenDownAsLocalSeconds(kSummerNoonUtc), kSummerNoonUtc - summer * 3600);
}

TEST(TimeConversionsLimitsTest, YearsBeyondSystemTimeGiveZero)
{
    using TestSupport::UtcSeconds;
    TestSupport::TimeZoneGuard zone("UTC");
    constexpr int64_t kLastSecond = 86399;
    // Held at 64 bits so that adding 1 or 1900 below cannot overflow. tm_year is an int counted
    // from 1900, which puts its last year at 2^31 - 1 + 1900.
    constexpr int64_t kIntMaxYear = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        int64_t seconds;
        bool fits;
    };
    const Case cases[] = {
        {"last second of year 65535", UtcSeconds(65535, 12, 31, kLastSecond), true},
        {"first second of year 65536", UtcSeconds(65536, 1, 1, 0), false},
        {"first second of year 2^31", UtcSeconds(kIntMaxYear + 1, 1, 1, 0), false},
        {"last year the C library breaks down", UtcSeconds(kIntMaxYear + 1900, 6, 1, 0), false},
        {"year -1", UtcSeconds(-1, 12, 31, kLastSecond), false},
        {"first second the C library breaks down",
         UtcSeconds(std::numeric_limits<int32_t>::min() + int64_t{1900}, 1, 1, 0), false},
        {"largest time", std::numeric_limits<int64_t>::max(), false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(UtcBrokenDownAsLocalSeconds(item.seconds), item.fits ? item.seconds : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, TimeConversionsTest,
                         ::testing::Values(Zone{"UTC", 0, 0}, Zone{"Europe/Amsterdam", 1, 2}),
                         [](const ::testing::TestParamInfo<Zone>& info) {
                             // A gtest name may not hold the slash of Europe/Amsterdam. A second
                             // zone other than UTC would get the same name, which gtest rejects.
                             return std::string(info.param.name) == "UTC" ? "Utc" : "DaylightSaving";
                         });

} // namespace
