/*
 * Drives timers from a clock that the test moves by hand, and checks firing times, cancellation,
 * duplicate creation and the final call made when the scheduler is destroyed. Each timer hands its
 * Ticker back as context, where the callback records what happened.
 */
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Ticker {
    std::unique_ptr<Drawing::ITimerHandle> handle;
    std::vector<uint64_t> tickTimes;
    int finalCalls = 0;
    TestSupport::ManualScheduler* scheduler = nullptr;
    bool oneShot = false;
};

void Tick(void* context, bool final)
{
    auto* ticker = static_cast<Ticker*>(context);
    if (final) {
        ++ticker->finalCalls;
        // Releases the handle during the final call, while the scheduler is being destroyed.
        ticker->handle.reset();
        return;
    }
    ticker->tickTimes.push_back(ticker->scheduler->NowMs());
    if (ticker->oneShot)
        ticker->handle.reset();
}

TEST(ManualSchedulerTest, FiresDueTimersInOrderAndMakesFinalCalls)
{
    TestSupport::RecordingFatalReporter reports;
    auto scheduler = std::make_unique<TestSupport::ManualScheduler>();
    Ticker periodic;
    Ticker once;
    periodic.scheduler = once.scheduler = scheduler.get();
    once.oneShot = true;
    periodic.handle = scheduler->CreateTimer(&Tick, &periodic, 500, false);
    once.handle = scheduler->CreateTimer(&Tick, &once, 300, false);

    // The periodic timer fires at 500 and 1000, with 1500 still ahead; the other cancels itself at
    // 300 by dropping its handle inside the callback.
    scheduler->AdvanceBy(1200);
    EXPECT_EQ(periodic.tickTimes, (std::vector<uint64_t>{500, 1000}));
    EXPECT_EQ(once.tickTimes, (std::vector<uint64_t>{300}));
    EXPECT_EQ(scheduler->GetTimerCount(), 1u);
    EXPECT_EQ(scheduler->NowMs(), 1200u);

    // The periodic timer with the same callback and context is still live, so this creation is
    // reported.
    auto duplicate = scheduler->CreateTimer(&Tick, &periodic, 100, false);
    EXPECT_TRUE(reports.HasExpression(u"existing == _timers.end()"));
    duplicate.reset();

    scheduler.reset();
    EXPECT_EQ(periodic.finalCalls, 1);
    EXPECT_EQ(once.finalCalls, 0);
    EXPECT_EQ(periodic.handle, nullptr);
}

} // namespace
