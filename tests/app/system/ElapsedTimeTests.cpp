/*
 * Checks interval tests on a 32-bit millisecond counter, where a successful call also moves the
 * caller's last time. A table covers late calls and counter wrap, and a second test covers periods
 * given in seconds.
 */
#include "app/system/ElapsedTime.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct ElapsedCase {
    const char* name;
    uint32_t last;
    uint32_t period;
    uint32_t now;
    bool elapsed;
    uint32_t lastAfter;
};

TEST(ElapsedTimeTest, LastTimeAdvancesByOnePeriodOrJumpsToNow)
{
    // At 3500 last moves only to 2000, which keeps the rhythm; from five periods on, as at 6000,
    // it jumps to now. In the first wrapped case 999 + 500 = 1499 ticks have passed, and
    // 0xFFFFFC18 + 1000 wraps to 0.
    const ElapsedCase cases[] = {
        {"7.5 periods late", 1000, 1000, 8500, true, 8500},
        {"2.5 periods", 1000, 1000, 3500, true, 2000},
        {"just below the period", 1000, 1000, 1999, false, 1000},
        {"exactly one period", 1000, 1000, 2000, true, 2000},
        {"just below five periods", 1000, 1000, 5999, true, 2000},
        {"exactly five periods", 1000, 1000, 6000, true, 6000},
        {"no time", 1000, 1000, 1000, false, 1000},
        // The counter wrapped: 4294967295 - last + now.
        {"wrapped past the period", 0xFFFFFC18u, 1000, 500, true, 0},
        {"wrapped below the period", 0xFFFFFF00u, 1000, 100, false, 0xFFFFFF00u},
        {"wrapped far", 0xFFFFF000u, 1000, 9000, true, 9000},
    };
    for (const ElapsedCase& c : cases) {
        uint32_t last = c.last;
        EXPECT_EQ(IsElapsedMilliseconds(last, c.period, c.now), c.elapsed) << c.name;
        EXPECT_EQ(last, c.lastAfter) << c.name;
    }
}

TEST(ElapsedTimeTest, SecondsCountInThousandsOfTicks)
{
    uint32_t last = 50000;
    EXPECT_FALSE(IsElapsedSeconds(last, 10, 59999));
    EXPECT_EQ(last, 50000u);
    EXPECT_TRUE(IsElapsedSeconds(last, 10, 60000));
    EXPECT_EQ(last, 60000u);
    // 140000 ticks are fourteen periods of 10 seconds, so last jumps to now.
    EXPECT_TRUE(IsElapsedSeconds(last, 10, 200000));
    EXPECT_EQ(last, 200000u);
}

} // namespace
