#include "app/host/LockChannelCountdown.h"

#include "TestSupport/ManualScheduler.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/ServerSwitchKeyForTests.h"
#include "app/CZentavialApp.h"
#include "app/ChannelWriteLog.h"
#include "app/TestAppServices.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t kChannel = 1002;
constexpr int32_t kOtherChannel = 1004;

// Countdowns over the real host's lock writes and a scheduler the test steps.
class LockChannelCountdownTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        startedServices = std::make_unique<TestAppServices>(connection.get());
        host = std::make_unique<CZentavialApp>(startedServices->Started());
        countdown = std::make_unique<LockChannelCountdown>(scheduler, *host);
        Start({1});
        ClearCallLogs();
    }
    void TearDown() override
    {
        countdown.reset();
        host.reset();
        RoleMethodsFixture::TearDown();
    }

    TestSupport::ManualScheduler scheduler;
    std::unique_ptr<TestAppServices> startedServices;
    std::unique_ptr<CZentavialApp> host;
    std::unique_ptr<LockChannelCountdown> countdown;
};

TEST_F(LockChannelCountdownTest, WritesEachSecondAndZeroAtTheEnd)
{
    ASSERT_EQ(host->SetChannelLock(kChannel, 3), S_OK);
    ClearCallLogs();
    countdown->AddOneSecondTask(kChannel, 3);
    EXPECT_EQ(countdown->RunningCount(), 1u);

    scheduler.AdvanceBy(999);
    EXPECT_TRUE(WrittenValues(Server(1)).empty());
    scheduler.AdvanceBy(1);
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{2.0}));
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{2.0, 1.0}));
    EXPECT_EQ(host->GetLockedChannels().count(kChannel), 1u);
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{2.0, 1.0, 0.0}));
    EXPECT_EQ(countdown->RunningCount(), 0u);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    EXPECT_EQ(host->GetLockedChannels().count(kChannel), 0u);

    scheduler.AdvanceBy(5000);
    EXPECT_EQ(WrittenValues(Server(1)).size(), 3u);
}

TEST_F(LockChannelCountdownTest, OneSecondLeftWritesZeroAtTheFirstTick)
{
    countdown->AddOneSecondTask(kChannel, 1);
    countdown->AddOneSecondTask(kOtherChannel, 2);
    scheduler.AdvanceBy(1000);
    const std::vector<_CHANUPDATERECORD> records = WrittenRecords(Server(1));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].value, 0.0);
    EXPECT_EQ(records[1].value, 1.0);
    EXPECT_EQ(records[1].status & 1, 1);
    EXPECT_EQ(countdown->RunningCount(), 1u);
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(WrittenValues(Server(1)).back(), 0.0);
    EXPECT_EQ(countdown->RunningCount(), 0u);
}

TEST_F(LockChannelCountdownTest, CountOfZeroWritesItsZeroAtTheFirstTick)
{
    TestSupport::RecordingFatalReporter reports;
    countdown->AddOneSecondTask(kChannel, 0);
    scheduler.AdvanceBy(1000);
    EXPECT_TRUE(reports.Expressions().empty());
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{0.0}));
    EXPECT_EQ(countdown->RunningCount(), 0u);
}

// Nobody counts once the scheduler goes: the lock ends with its 0 rather
// than staying at its last count. The countdowns' own end writes nothing.
TEST_F(LockChannelCountdownTest, SchedulerShutdownWritesTheZeroAndTheOwnersEndNothing)
{
    countdown->AddOneSecondTask(kChannel, 5);
    scheduler.AdvanceBy(1000);
    scheduler.Shutdown();
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{4.0, 0.0}));
    EXPECT_EQ(countdown->RunningCount(), 0u);
    ClearCallLogs();

    countdown->AddOneSecondTask(kOtherChannel, 5);
    EXPECT_EQ(scheduler.GetTimerCount(), 1u);
    countdown.reset();
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    scheduler.AdvanceBy(5000);
    EXPECT_TRUE(WrittenValues(Server(1)).empty());
}

// A channel handed over again while it is counted is counted once: one
// writer, no remaining time that jumps, and one 0 at its end.
TEST_F(LockChannelCountdownTest, AChannelHandedOverTwiceIsCountedOnce)
{
    countdown->AddOneSecondTask(kChannel, 10);
    scheduler.AdvanceBy(3000);
    countdown->AddOneSecondTask(kChannel, 3);
    EXPECT_EQ(countdown->RunningCount(), 1u);
    scheduler.AdvanceBy(5000);
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{9.0, 8.0, 7.0, 2.0, 1.0, 0.0}));
    EXPECT_EQ(countdown->RunningCount(), 0u);

    // A page that counts the channel itself takes it over unwritten.
    ClearCallLogs();
    countdown->AddOneSecondTask(kChannel, 10);
    countdown->EndOneSecondTask(kChannel);
    scheduler.AdvanceBy(5000);
    EXPECT_TRUE(WrittenValues(Server(1)).empty());
    EXPECT_EQ(countdown->RunningCount(), 0u);
}

// The final 0 the server refused is kept and written again a second later.
TEST_F(LockChannelCountdownTest, AZeroTheServerRefusedIsWrittenAgain)
{
    countdown->AddOneSecondTask(kChannel, 1);
    Server(1).SetForcedStatus(IoPosition::SetChannelData, E_FAIL);
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(countdown->RunningCount(), 1u);
    Server(1).ClearForcedStatus(IoPosition::SetChannelData);
    ClearCallLogs();
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{0.0}));
    EXPECT_EQ(countdown->RunningCount(), 0u);
    scheduler.AdvanceBy(3000);
    EXPECT_EQ(WrittenValues(Server(1)).size(), 1u);
}

// The station lets go of everything (the exit, a server switch): each
// countdown ends with its 0 at once, while the server that took the lock
// still hears it.
TEST_F(LockChannelCountdownTest, TheStationLettingGoEndsEachCountdownWithItsZero)
{
    countdown->AddOneSecondTask(kChannel, 10);
    countdown->AddOneSecondTask(kOtherChannel, 20);
    scheduler.AdvanceBy(1000);
    ClearCallLogs();
    host->GetHeldControls().EndPresses();
    EXPECT_EQ(countdown->RunningCount(), 2u) << "a lock is no press";
    host->GetHeldControls().EndAll();
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(countdown->RunningCount(), 0u);
    scheduler.AdvanceBy(5000);
    EXPECT_EQ(WrittenValues(Server(1)).size(), 2u);
}

// A 0 refused when the station lets go of everything (a server switch) stays
// held and counted: it is written again at the next ticks until taken, and
// the station's lock list keeps the channel until then.
TEST_F(LockChannelCountdownTest, AZeroRefusedWhenTheStationLetsGoIsWrittenAgain)
{
    ASSERT_EQ(host->SetChannelLock(kChannel, 10), S_OK);
    countdown->AddOneSecondTask(kChannel, 10);
    Server(1).SetForcedStatus(IoPosition::SetChannelData, E_FAIL);
    host->GetHeldControls().EndAll();
    EXPECT_TRUE(host->GetHeldControls().AnyHeld());
    scheduler.AdvanceBy(2000);
    EXPECT_EQ(Server(1).ChannelRecord(kChannel)->value, 10.0);
    EXPECT_EQ(host->GetLockedChannels().count(kChannel), 1u);
    Server(1).ClearForcedStatus(IoPosition::SetChannelData);
    ClearCallLogs();
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{0.0}));
    EXPECT_EQ(host->GetLockedChannels().count(kChannel), 0u);
    EXPECT_EQ(countdown->RunningCount(), 0u);
    EXPECT_FALSE(host->GetHeldControls().AnyHeld());
}

// A 0 refused when a server switch lets go of everything is written again
// to the server that took the lock as well as to the one chosen, until each
// took it: the pair's two servers both end unlocked.
TEST_F(LockChannelCountdownTest, AZeroRefusedAtAServerSwitchReachesTheServerThatTookTheLock)
{
    Start({2});
    connection->EnterRedundancyMode();
    connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), 0);
    ASSERT_EQ(host->SetChannelLock(kChannel, 10), S_OK);
    // The pair's back-up holds the lock as the main one does.
    ASSERT_TRUE(Server(2).SetChannelValue(kChannel, 10.0));
    countdown->AddOneSecondTask(kChannel, 10);
    for (const int32_t slot : {1, 2})
        Server(slot).SetForcedStatus(IoPosition::SetChannelData, E_FAIL);
    host->GetHeldControls().EndAll();
    connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), 1);
    scheduler.AdvanceBy(2000);
    EXPECT_EQ(host->GetLockedChannels().count(kChannel), 1u);
    for (const int32_t slot : {1, 2})
        Server(slot).ClearForcedStatus(IoPosition::SetChannelData);
    scheduler.AdvanceBy(1000);
    for (const int32_t slot : {1, 2})
        EXPECT_EQ(Server(slot).ChannelRecord(kChannel)->value, 0.0) << "server " << slot;
    EXPECT_EQ(host->GetLockedChannels().count(kChannel), 0u);
    EXPECT_FALSE(host->GetHeldControls().AnyHeld());
    ClearCallLogs();
    scheduler.AdvanceBy(3000);
    EXPECT_TRUE(WrittenValues(Server(1)).empty());
    EXPECT_TRUE(WrittenValues(Server(2)).empty());
}

// The server that took the lock lost when the switch lets go: the server
// chosen takes the 0, and the station holds it and its lock of the channel
// until the lost one comes back and takes it too.
TEST_F(LockChannelCountdownTest, AZeroForALostServerWaitsUntilItComesBack)
{
    Start({2});
    connection->EnterRedundancyMode();
    connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), 0);
    ASSERT_EQ(host->SetChannelLock(kChannel, 10), S_OK);
    ASSERT_TRUE(Server(2).SetChannelValue(kChannel, 10.0));
    countdown->AddOneSecondTask(kChannel, 10);
    pinger.SetReachable(Address(1), false);
    RunCycle(1);
    host->GetHeldControls().EndAll();
    connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), 1);
    scheduler.AdvanceBy(2000);
    EXPECT_EQ(Server(2).ChannelRecord(kChannel)->value, 0.0);
    EXPECT_EQ(Server(1).ChannelRecord(kChannel)->value, 10.0);
    EXPECT_EQ(host->GetLockedChannels().count(kChannel), 1u);
    EXPECT_TRUE(host->GetHeldControls().AnyHeld());
    pinger.SetReachable(Address(1), true);
    RunCycle(1);
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(Server(1).ChannelRecord(kChannel)->value, 0.0);
    EXPECT_EQ(host->GetLockedChannels().count(kChannel), 0u);
    EXPECT_FALSE(host->GetHeldControls().AnyHeld());
}

} // namespace
