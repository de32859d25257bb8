#include "platform/AutoResetEvent.h"

#include "TestSupport/RecordingFatalReporter.h"
#include "platform/Win32Constants.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::AutoResetEvent;

constexpr uint32_t kShortWaitMs = 20;

TEST(AutoResetEvent, FiniteWaitOnAnUnsetEventTimesOutWithoutAReport)
{
    TestSupport::RecordingFatalReporter reports;
    AutoResetEvent event;
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(event.Wait(kShortWaitMs), WAIT_TIMEOUT);
    EXPECT_TRUE(reports.Empty());
}

TEST(AutoResetEvent, WaitResetsTheEvent)
{
    TestSupport::RecordingFatalReporter reports;
    AutoResetEvent event;
    event.Set();
    EXPECT_EQ(event.Wait(INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
    EXPECT_TRUE(reports.Empty());
}

TEST(AutoResetEvent, SetsBeforeAWaitDoNotAddUp)
{
    AutoResetEvent event;
    event.Set();
    event.Set();
    EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(event.Wait(kShortWaitMs), WAIT_TIMEOUT);
}

TEST(AutoResetEvent, SetFromAnotherThreadReleasesAnUnboundedWait)
{
    AutoResetEvent ready;
    AutoResetEvent go;
    std::thread setter([&] {
        ready.Wait(INFINITE);
        go.Set();
    });
    ready.Set();
    EXPECT_EQ(go.Wait(INFINITE), WAIT_OBJECT_0);
    setter.join();
}

TEST(AutoResetEvent, OneSetReleasesOneOfTwoWaiters)
{
    AutoResetEvent event;
    AutoResetEvent finished;
    std::atomic<int> released{0};
    auto waiter = [&] {
        event.Wait(INFINITE);
        ++released;
        finished.Set();
    };
    std::thread first(waiter);
    std::thread second(waiter);
    event.Set();
    finished.Wait(INFINITE);
    EXPECT_EQ(released, 1);
    event.Set();
    first.join();
    second.join();
    EXPECT_EQ(released, 2);
}

} // namespace
