// The charts' time grid: lines of an hour or more lie on the hours the
// labels show, also on both sides of a change of the zone's offset.

#include "Mimics/DrawingD2D/WindowsElements/ChartDrawingSupport.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Drawing::Windows::ChartDrawing;

constexpr int64_t kHour = 3600;

TEST(ChartGridLines, HourLinesKeepToTheShownHoursAcrossAChange)
{
    struct Case {
        const char* zone;
        int64_t endSeconds;
    };
    const Case cases[] = {
        // Europe/Berlin changes at 01:00 UTC on 29 March and 25 October 2026,
        // America/St_Johns at 05:30 UTC on 8 March.
        {"UTC", 1774746000},
        {"Europe/Berlin", 1774746000},
        {"Europe/Berlin", 1774746000 + 10 * kHour},
        {"Europe/Berlin", 1774746000 + 2 * kHour + 59 * 60 + 59},
        {"Europe/Berlin", 1792890000},
        {"Europe/Berlin", 1792890000 + 9 * kHour + 1800},
        {"Asia/Kathmandu", 1774746000 + 7 * kHour},
        {"America/St_Johns", 1772947800 + 9 * kHour},
    };
    for (const Case& c : cases) {
        if (std::string(c.zone) != "UTC"
            && !std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / c.zone))
            continue;
        TestSupport::TimeZoneGuard guard(c.zone);
        for (const int64_t interval : {kHour, 4 * kHour}) {
            const int64_t end = c.endSeconds * kChartTicksPerSecond;
            int64_t line = FirstGridLineTicks(end, interval);
            EXPECT_LE(line, end) << c.zone;
            EXPECT_GT(line, end - (interval + kHour) * kChartTicksPerSecond) << c.zone;
            // A day of lines back from the end.
            for (int64_t shown = 0; line > end - 24 * kHour * kChartTicksPerSecond; ++shown) {
                const std::tm label = ShownCalendar(line);
                EXPECT_EQ(label.tm_hour % (interval / kHour), 0)
                    << c.zone << " every " << interval << " s: line " << shown << " at " << label.tm_hour << ":"
                    << label.tm_min;
                EXPECT_EQ(label.tm_min, 0) << c.zone << " line " << shown;
                EXPECT_EQ(label.tm_sec, 0) << c.zone << " line " << shown;
                const int64_t previous = PreviousGridLineTicks(line, interval);
                ASSERT_LT(previous, line) << c.zone;
                line = previous;
            }
        }
    }
}

// The charts' choice of grid steps: from an hour on, the lines of a day fall
// on the same hours every day, and lines of days on midnights.
TEST(ChartGridLines, LongStepsDivideADayOrAreWholeDays)
{
    for (const int64_t interval : kGridIntervalsSeconds) {
        if (interval < kHour)
            continue;
        EXPECT_TRUE(kSecondsPerDay % interval == 0 || interval % kSecondsPerDay == 0) << interval << " s";
    }
}

// Intervals the day does not divide step back an interval on the shown
// calendar: lines of days lie days apart, not on every midnight.
TEST(ChartGridLines, LongLinesAreAnIntervalApart)
{
    for (const char* zone : {"UTC", "Europe/Berlin", "Asia/Kathmandu"}) {
        if (std::string(zone) != "UTC" && !std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / zone))
            continue;
        TestSupport::TimeZoneGuard guard(zone);
        // Over the change of 29 March 2026 in Central Europe.
        const int64_t end = (1774746000 + 40 * kHour + 1234) * kChartTicksPerSecond;
        for (const int64_t interval : {5 * kHour, 20 * kHour, 50 * kHour, 200 * kHour}) {
            int64_t line = FirstGridLineTicks(end, interval);
            for (int shown = 0; shown < 6; ++shown) {
                const int64_t previous = PreviousGridLineTicks(line, interval);
                const int64_t apart = (line - previous) / kChartTicksPerSecond;
                EXPECT_GE(apart, interval - kHour) << zone << " every " << interval << " s, line " << shown;
                EXPECT_LE(apart, interval + kHour) << zone << " every " << interval << " s, line " << shown;
                EXPECT_EQ(ShownCalendar(previous).tm_min, ShownCalendar(line).tm_min) << zone;
                line = previous;
            }
        }
    }
}

// Shorter intervals step back an interval at a time.
TEST(ChartGridLines, MinuteLinesAreAnIntervalApart)
{
    TestSupport::TimeZoneGuard guard("UTC");
    const int64_t end = (1774746000 + 17 * 60 + 30) * kChartTicksPerSecond;
    const int64_t first = FirstGridLineTicks(end, 15 * 60);
    EXPECT_EQ(first, (1774746000 + 15 * 60) * kChartTicksPerSecond);
    EXPECT_EQ(PreviousGridLineTicks(first, 15 * 60), 1774746000 * kChartTicksPerSecond);
}

} // namespace
