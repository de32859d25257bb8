#include "app/host/LockChannelCountdown.h"

#include "TestSupport/ManualScheduler.h"
#include "TestSupport/RecordingFatalReporter.h"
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

TEST_F(LockChannelCountdownTest, CountOfZeroIsReportedAndEnds)
{
    TestSupport::RecordingFatalReporter reports;
    countdown->AddOneSecondTask(kChannel, 0);
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(reports.Expressions(), std::vector<std::u16string>{u"val->_counter > 0"});
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{0.0}));
    EXPECT_EQ(countdown->RunningCount(), 0u);
}

TEST_F(LockChannelCountdownTest, SchedulerShutdownAndOwnerEndStopWithoutWriting)
{
    countdown->AddOneSecondTask(kChannel, 5);
    scheduler.AdvanceBy(1000);
    scheduler.Shutdown();
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{4.0}));
    EXPECT_EQ(countdown->RunningCount(), 0u);

    countdown->AddOneSecondTask(kOtherChannel, 5);
    EXPECT_EQ(scheduler.GetTimerCount(), 1u);
    countdown.reset();
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    scheduler.AdvanceBy(5000);
    EXPECT_EQ(WrittenValues(Server(1)).size(), 1u);
}

} // namespace
