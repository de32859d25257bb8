#include "platform/ProgramClock.h"

#include "TestSupport/SteppedClock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// A test's clock stands in for the program's while it lives; nested ones
// give way to the one before, and the machine's comes back last.
TEST(ProgramClock, AStandInClockHoldsWhileItLivesThenTheOneBeforeReturns)
{
    const platform::IClock* machine = &platform::ProgramClock();
    {
        TestSupport::SteppedClock outer;
        EXPECT_EQ(&platform::ProgramClock(), &outer);
        {
            TestSupport::SteppedClock inner(TestSupport::SteppedClock::kDefaultStart + 24h);
            EXPECT_EQ(platform::WallNow(), TestSupport::SteppedClock::kDefaultStart + 24h);
        }
        EXPECT_EQ(&platform::ProgramClock(), &outer);
    }
    EXPECT_EQ(&platform::ProgramClock(), machine);
}

// A step of the wall clock, either way, leaves the steady clock alone; time
// passing moves both. The wall clock's forms agree with each other.
TEST(ProgramClock, AWallClockStepLeavesTheSteadyClockAlone)
{
    TestSupport::SteppedClock clock;
    const auto steadyBefore = platform::SteadyNow();
    const auto wallBefore = platform::WallNow();
    struct Case {
        std::chrono::milliseconds wallStep;
        std::chrono::milliseconds passed;
    };
    std::chrono::milliseconds wallMoved{0};
    std::chrono::milliseconds steadyMoved{0};
    for (const Case& c : {Case{-60s, 1s}, Case{-10min, 0s}, Case{10min, 2500ms}}) {
        clock.StepWall(c.wallStep);
        clock.Advance(c.passed);
        wallMoved += c.wallStep + c.passed;
        steadyMoved += c.passed;
        EXPECT_EQ(platform::WallNow() - wallBefore, wallMoved);
        EXPECT_EQ(platform::SteadyNow() - steadyBefore, steadyMoved);
        EXPECT_EQ(
            platform::WallNowMs(),
            std::chrono::duration_cast<std::chrono::milliseconds>(platform::WallNow().time_since_epoch()).count());
        EXPECT_EQ(platform::WallNowSeconds(), platform::WallNowMs() / 1000);
    }
}

} // namespace
