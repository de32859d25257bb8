/*
 * Checks which events HostTickEvents raises, when, and with which argument, using a scheduler that
 * moves only when the test advances it. The fixture connects a handler to each of the fake host's
 * four event sources. The handlers all write into one Received record, which the tests compare
 * after advancing the scheduler. The same record shows silence: once the timers have ended,
 * advancing must add nothing to it.
 */
#include "app/host/HostTickEvents.h"

#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Events/FlashEvent.h"
#include "Mimics/DrawingLib/Events/FormulaBindingEvent.h"
#include "Mimics/DrawingLib/Events/OneSecondTickEvent.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/ManualScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Received {
    std::vector<std::pair<uint64_t, int64_t>> oneSecond; // (scheduler time, argument)
    std::vector<std::pair<uint64_t, int64_t>> formulaBinding;
    std::vector<std::pair<uint64_t, uint64_t>> animation;
    std::vector<int32_t> flash;
    // Must be set before an event is raised, because the timed handlers read the clock through it
    // without a null check.
    const TestSupport::ManualScheduler* scheduler = nullptr;
};

class HostTickEventsTest : public testing::Test {
protected:
    HostTickEventsTest()
    {
        received.scheduler = &scheduler;
        // Both host clocks stand still while the scheduler moves, so an argument shows which clock
        // it came from: 1700000000 the seconds, 5000 the tick count.
        host.currentTimeSeconds = 1700000000;
        host.tickCountMs = 5000;
        connections.push_back(Drawing::ConnectEventHandler<Drawing::OneSecondTickEvent>(
            host.GetOneSecondTickEventSource(),
            [](void* context, int64_t now) {
                auto* r = static_cast<Received*>(context);
                r->oneSecond.emplace_back(r->scheduler->NowMs(), now);
            },
            &received));
        connections.push_back(Drawing::ConnectEventHandler<Drawing::FormulaBindingEvent>(
            host.GetFormulaBindingEventSource(),
            [](void* context, int64_t now) {
                auto* r = static_cast<Received*>(context);
                r->formulaBinding.emplace_back(r->scheduler->NowMs(), now);
            },
            &received));
        connections.push_back(Drawing::ConnectEventHandler<Drawing::AnimationTickEvent>(
            host.GetAnimationTickEventSource(),
            [](void* context, uint64_t now) {
                auto* r = static_cast<Received*>(context);
                r->animation.emplace_back(r->scheduler->NowMs(), now);
            },
            &received));
        connections.push_back(Drawing::ConnectEventHandler<Drawing::FlashEvent>(
            host.GetFlashEventSource(),
            [](void* context, int32_t counter) { static_cast<Received*>(context)->flash.push_back(counter); },
            &received));
    }

    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeDrawingApplication host;
    Received received;
    // Declared last and so destroyed first, while the host and the record the handlers write to
    // still exist.
    std::vector<Drawing::EventConnection> connections;
};

TEST_F(HostTickEventsTest, EventsAtTheirPeriodsOnTheHost)
{
    // The function passed here supplies only the formula binding argument; the one-second event
    // still carries the host's time.
    HostTickEvents ticks(scheduler, host, [] { return int64_t{1234}; });
    // The 500 ms set the formula binding period alone: 2000 / 500 gives its four events below.
    ticks.Start(500);
    EXPECT_TRUE(ticks.IsRunning());
    EXPECT_EQ(scheduler.GetTimerCount(), 3u);
    scheduler.AdvanceBy(2000);

    EXPECT_EQ(received.oneSecond, (std::vector<std::pair<uint64_t, int64_t>>{{1000, 1700000000}, {2000, 1700000000}}));
    EXPECT_EQ(received.formulaBinding,
              (std::vector<std::pair<uint64_t, int64_t>>{{500, 1234}, {1000, 1234}, {1500, 1234}, {2000, 1234}}));
    // 2000 / 30 leaves 66 whole periods, the last of them at 66 * 30 = 1980.
    ASSERT_EQ(received.animation.size(), 66u); // every 30 ms
    EXPECT_EQ(received.animation.front(), (std::pair<uint64_t, uint64_t>{30, 5000}));
    EXPECT_EQ(received.animation.back().first, 1980u);
    EXPECT_TRUE(received.flash.empty());

    ticks.RaiseFlashEvent(7);
    EXPECT_EQ(received.flash, std::vector<int32_t>{7});
}

TEST_F(HostTickEventsTest, TimersEndWithStopTheOwnerOrTheScheduler)
{
    {
        HostTickEvents ticks(scheduler, host);
        ticks.Start(1000);
        ticks.Stop();
        EXPECT_FALSE(ticks.IsRunning());
        EXPECT_EQ(scheduler.GetTimerCount(), 0u);
        ticks.Start(1000);
        ticks.Start(250); // starting again replaces the timers
        // Three timers rather than six: the second Start dropped those of the first.
        EXPECT_EQ(scheduler.GetTimerCount(), 3u);
    }
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    scheduler.AdvanceBy(3000);
    EXPECT_TRUE(received.oneSecond.empty());

    HostTickEvents ticks(scheduler, host);
    ticks.Start(1000);
    scheduler.Shutdown();
    // No Stop was called here; the scheduler's shutdown alone must end the running state.
    EXPECT_FALSE(ticks.IsRunning());
    EXPECT_TRUE(received.oneSecond.empty());
}

} // namespace
