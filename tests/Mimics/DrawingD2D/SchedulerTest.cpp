/*
 * Checks that scheduled callbacks run, stop and end as their handles and the scheduler come and
 * go. A small client record is passed as the callback context and counts ordinary and final calls.
 * Only the first test waits on the Qt event loop; the others use a long interval and fire a tick
 * by calling the static TimerProc with the timer's id. Since TimerProc needs no scheduler object,
 * it can also be called after the handle or the scheduler is gone. Failed internal checks are
 * collected by the recording reporter, which the tests read by expression text.
 */
#include "Mimics/DrawingD2D/Scheduler.h"
#include "Mimics/DrawingD2D/TimerHandle.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace {

using Drawing::ITimerHandle;
using Drawing::Windows::Scheduler;
using Drawing::Windows::TimerHandle;

// A page object as the scheduler sees it: counts its calls and, as the
// contract asks, lets go of its handle on the final call.
struct Client {
    std::unique_ptr<ITimerHandle> handle;
    int ticks = 0;
    int finalCalls = 0;
    bool releaseOnTick = false;
    // Setting this to false makes the client break the contract by keeping its handle after the
    // final call.
    bool releaseOnFinal = true;
};

// The final call returns early, so it never counts as a tick.
void OnTick(void* context, bool final)
{
    auto* client = static_cast<Client*>(context);
    if (final) {
        ++client->finalCalls;
        if (client->releaseOnFinal)
            client->handle.reset();
        return;
    }
    ++client->ticks;
    if (client->releaseOnTick)
        client->handle.reset();
}

// Behaves like OnTick but has another address, so the same context can be paired with a second
// callback.
void OtherTick(void* context, bool final) { OnTick(context, final); }

// The handle must not be null, and the reference cast throws std::bad_cast for any other handle
// type. Read the id before resetting the handle.
uint32_t TimerId(const std::unique_ptr<ITimerHandle>& handle)
{
    return dynamic_cast<TimerHandle&>(*handle).GetTimerId();
}

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ASSERT_EQ(_scheduler->GetTimerCount(), 0u);
    }

    TestSupport::RecordingFatalReporter _reports;
    std::unique_ptr<Scheduler> _scheduler = std::make_unique<Scheduler>();
};

TEST_F(SchedulerTest, TimerTicksInTheEventLoopUntilItsHandleGoes)
{
    Client client;
    client.handle = _scheduler->CreateTimer(&OnTick, &client, 1, false);
    EXPECT_EQ(_scheduler->GetTimerCount(), 1u);

    QElapsedTimer waited;
    waited.start();
    // The limit of ten seconds turns a timer that never ticks into a failed check instead of an
    // endless loop.
    while (client.ticks < 2 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(client.ticks, 2);

    const uint32_t id = TimerId(client.handle);
    client.handle.reset();
    EXPECT_EQ(_scheduler->GetTimerCount(), 0u);
    const int ticks = client.ticks;
    Scheduler::TimerProc(id); // a tick that was already queued
    EXPECT_EQ(client.ticks, ticks);
    EXPECT_TRUE(_reports.Empty());
}

TEST_F(SchedulerTest, CallbackMayDestroyItsOwnHandle)
{
    Client oneShot;
    oneShot.releaseOnTick = true;
    oneShot.handle = _scheduler->CreateTimer(&OnTick, &oneShot, 60000, true);
    Client other;
    other.handle = _scheduler->CreateTimer(&OnTick, &other, 60000, false);
    const uint32_t id = TimerId(oneShot.handle);

    // The handle is destroyed while its own callback is still running. The second call with the
    // same id must then find nothing, and the other timer stays registered.
    Scheduler::TimerProc(id);
    EXPECT_EQ(oneShot.ticks, 1);
    EXPECT_EQ(oneShot.handle, nullptr);
    EXPECT_EQ(_scheduler->GetTimerCount(), 1u);
    Scheduler::TimerProc(id);
    EXPECT_EQ(oneShot.ticks, 1);
    EXPECT_TRUE(_reports.Empty());
}

TEST_F(SchedulerTest, SecondTimerForTheSameCallbackAndContextIsReported)
{
    Client first;
    Client second;
    first.handle = _scheduler->CreateTimer(&OnTick, &first, 60000, false);
    second.handle = _scheduler->CreateTimer(&OnTick, &second, 60000, false);
    std::unique_ptr<ITimerHandle> otherCallback = _scheduler->CreateTimer(&OtherTick, &first, 60000, false);
    EXPECT_TRUE(_reports.Empty());

    // After "Ignore Error" the timer is made all the same.
    std::unique_ptr<ITimerHandle> duplicate = _scheduler->CreateTimer(&OnTick, &first, 60000, false);
    ASSERT_EQ(_reports.Reports().size(), 1u);
    EXPECT_EQ(_reports.Reports()[0].expression, u"existing == _timers.end()");
    // Four timers: first, second, the one with the other callback, and the reported duplicate.
    EXPECT_EQ(_scheduler->GetTimerCount(), 4u);
    duplicate.reset();
    otherCallback.reset();
}

TEST_F(SchedulerTest, NoCallbackRunsWhileAFatalReportIsOpen)
{
    Client client;
    client.handle = _scheduler->CreateTimer(&OnTick, &client, 60000, false);
    // The tick that arrives while the flag is set is dropped, not postponed: after the next
    // TimerProc the count is 1, not 2.
    FatalReportActive = true;
    Scheduler::TimerProc(TimerId(client.handle));
    FatalReportActive = false;
    EXPECT_EQ(client.ticks, 0);
    Scheduler::TimerProc(TimerId(client.handle));
    EXPECT_EQ(client.ticks, 1);
}

TEST_F(SchedulerTest, DestroyingTheSchedulerMakesOneFinalCallEach)
{
    // The vector gets its full size at once because each element's address becomes a callback
    // context; growing it later would move the clients.
    std::vector<Client> clients(3);
    for (Client& client : clients)
        client.handle = _scheduler->CreateTimer(&OnTick, &client, 60000, false);
    ASSERT_EQ(_scheduler->GetTimerCount(), 3u);

    _scheduler.reset();
    for (const Client& client : clients) {
        EXPECT_EQ(client.finalCalls, 1);
        EXPECT_EQ(client.ticks, 0);
        EXPECT_EQ(client.handle, nullptr);
    }
    EXPECT_EQ(Scheduler().GetTimerCount(), 0u);
    EXPECT_TRUE(_reports.Empty());
}

TEST_F(SchedulerTest, FinalCallThatKeepsItsHandleIsReportedAndNotRepeated)
{
    Client stubborn;
    stubborn.releaseOnFinal = false;
    stubborn.handle = _scheduler->CreateTimer(&OnTick, &stubborn, 60000, false);
    const uint32_t id = TimerId(stubborn.handle);

    _scheduler.reset();
    EXPECT_EQ(stubborn.finalCalls, 1);
    EXPECT_TRUE(_reports.HasExpression(u"_timers.count(win32TimerId) == 0"));
    EXPECT_EQ(Scheduler().GetTimerCount(), 0u);
    Scheduler::TimerProc(id);
    EXPECT_EQ(stubborn.ticks, 0);

    // Earlier reports are cleared so that the last check can only match the one made when a handle
    // outlives its scheduler's entry.
    _reports.Clear();
    stubborn.handle.reset();
    EXPECT_TRUE(_reports.HasExpression(u"it != Scheduler::_timers.end()"));
}

} // namespace
