#include "connection/ServerConnectionFixture.h"

namespace {

constexpr int32_t kPosTimeSync = 81;

class TimeSyncTest : public LoggedServerConnectionFixture {
protected:
    void PcBehindServerBy(int64_t ms)
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        timeZoneSystem.nowMs = Server(1).ClockMs() - ms;
    }
    std::vector<int64_t> ClockSets()
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        return timeZoneSystem.clockSetTo;
    }
};

TEST_F(TimeSyncTest, ClockFollowsTheServerOnlyBeyondFiveSeconds)
{
    struct Case {
        int64_t serverAheadMs;
        bool dateTimeSync;
        bool clockSet;
    };
    const Case cases[] = {{4000, true, false}, {6000, true, true}, {-6000, true, true}, {60000, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverAheadMs);
        TearDown();
        SetUp();
        connection->SetTimeSyncOptions(c.dateTimeSync, false, true);
        Start({1});
        PcBehindServerBy(c.serverAheadMs);
        ASSERT_TRUE(connection->SyncTime("Client"));
        EXPECT_TRUE(Logged(Server(1), kPosTimeSync));
        EXPECT_EQ(ClockSets(), c.clockSet ? std::vector<int64_t>{Server(1).ClockMs()} : std::vector<int64_t>{});
        EXPECT_EQ(LogText().find("Client: Date Time Change Detected") != std::string::npos, c.clockSet);
    }
}

TEST_F(TimeSyncTest, ZoneFollowsTheServerWhenItsBiasesDiffer)
{
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        timeZoneSystem.zone.bias = -60;
        timeZoneSystem.zone.daylightBias = -60;
    }
    connection->SetTimeSyncOptions(false, true, true);
    Start({1});
    PcBehindServerBy(0);
    ASSERT_TRUE(connection->SyncTime("Client"));
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        ASSERT_EQ(timeZoneSystem.appliedZones.size(), 1u);
        EXPECT_EQ(timeZoneSystem.appliedZones[0].zone.bias, 0);
    }
    EXPECT_NE(LogText().find("Client: Time Zone Change Detected"), std::string::npos);
    EXPECT_NE(LogText().find("CServerConnection::Timesync"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "TIMEZONE.ini"));
}

TEST_F(TimeSyncTest, ServerAnswerWithoutCalendarTimeNeverSetsTheClock)
{
    connection->SetTimeSyncOptions(true, false, false);
    Start({1});
    Server(1).SetScriptedReply(kPosTimeSync, std::vector<uint8_t>(172 + 16, 0));
    PcBehindServerBy(100000);
    EXPECT_TRUE(connection->SyncTime("Client"));
    EXPECT_TRUE(ClockSets().empty());
}

TEST_F(TimeSyncTest, MonitorSynchronisesEveryThirdActiveCycleAndAtOnceOnRequest)
{
    connection->SetTimeSyncOptions(true, true, false);
    Start({1}); // cycle 1
    Server(1).ClearCallLog();
    RunCycle(1);
    EXPECT_FALSE(Logged(Server(1), kPosTimeSync));
    RunCycle(1);
    EXPECT_TRUE(Logged(Server(1), kPosTimeSync));

    Server(1).ClearCallLog();
    connection->ForceTimeZoneCheck();
    Server(1).SetForcedStatus(kPosTimeSync, 1);
    RunCycle(1);
    EXPECT_TRUE(Logged(Server(1), kPosTimeSync));
    EXPECT_TRUE(connection->IsTimeZoneCheckRequested()); // a failed sync leaves the request
    Server(1).ClearForcedStatus(kPosTimeSync);
    RunCycle(1);
    EXPECT_FALSE(connection->IsTimeZoneCheckRequested());
}

TEST_F(TimeSyncTest, TimeZoneCheckSlotRecordsThePcsOwnZoneInsteadOfAskingItsServer)
{
    connection->SetTimeSyncOptions(true, true, true);
    connection->SetTimeZoneCheckSlot(1);
    Start({1});
    Server(1).ClearCallLog();
    connection->ForceTimeZoneCheck();
    RunCycle(1);
    EXPECT_FALSE(connection->IsTimeZoneCheckRequested());
    EXPECT_FALSE(Logged(Server(1), kPosTimeSync));
    EXPECT_TRUE(std::filesystem::exists(folder / "TIMEZONE.ini"));
    // Checks asked for while the zone stays (the replay player's time jumps) report nothing.
    connection->ForceTimeZoneCheck();
    RunCycle(1);
    EXPECT_FALSE(connection->IsTimeZoneCheckRequested());
    EXPECT_EQ(LogText().find("Client: Date Time Change Detected"), std::string::npos);
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        timeZoneSystem.zone.bias -= 60;
    }
    connection->ForceTimeZoneCheck();
    RunCycle(1);
    EXPECT_NE(LogText().find("Client: Date Time Change Detected"), std::string::npos);
}

TEST_F(TimeSyncTest, ForceTimeZoneCheckNeedsTimeZoneSync)
{
    connection->SetTimeSyncOptions(true, false, false);
    connection->ForceTimeZoneCheck();
    EXPECT_FALSE(connection->IsTimeZoneCheckRequested());
}

} // namespace
