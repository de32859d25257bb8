/*
 * Checks channel value writes against a simulated I/O server: plain sets, relative changes and
 * locks that carry a time. The fixture starts server 1, and Writes() hands out a new object for
 * each call, so state lives only in the server, in collected and in the lock map the caller
 * passes. LastWrite() reads back what reached the server, while values reported to the channel
 * collector land in collected. Failures come from forcing a status on one kind of server call.
 */
#include "app/host/ChannelValueWrites.h"

#include "app/ChannelWriteLog.h"
#include "connection/CServerConnection.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kFailedStatus = 5;
constexpr int32_t kChannel = 1001; // range 0 to 120, constant 62.25

class ChannelValueWritesTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        Start({1});
        // Drops what was logged during the start, so a later call count covers the test body
        // alone.
        ClearCallLogs();
    }

    // The callback captures this, so the returned object must not outlive the fixture. The
    // application number 42 is also what change mode 6 writes.
    ChannelValueWrites Writes()
    {
        return ChannelValueWrites(ChannelValueWrites::Services{
            .connection = connection.get(),
            .applicationNumber = 42,
            .writtenValue = [this](int32_t channel, double value) { collected.emplace_back(channel, value); }});
    }
    // ASSERT can't be used in a function that returns a value, so an empty log is marked with
    // EXPECT and answered with a zeroed record.
    _CHANUPDATERECORD LastWrite()
    {
        const std::vector<_CHANUPDATERECORD> records = WrittenRecords(Server(1));
        EXPECT_FALSE(records.empty());
        return records.empty() ? _CHANUPDATERECORD{} : records.back();
    }

    std::vector<std::pair<int32_t, double>> collected;
};

TEST_F(ChannelValueWritesTest, DigitalBitFollowsTheValue)
{
    struct Case {
        double value;
        bool digitalOne;
    };
    // Bit 0 is set only when the value lies less than 0.0001 from 1: 1.00009 sets it, 1.0001 does
    // not.
    const Case cases[] = {{1.00009, true}, {1.0, true},  {0.99991, true}, {1.0001, false},
                          {0.9999, false}, {0.0, false}, {5.0, false},    {-1.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Starts from the opposite bit, so the write itself has to set or clear it.
        ASSERT_TRUE(Server(1).SetChannelStatusBits(kChannel, c.digitalOne ? 0x0000 : 0x0001));
        ASSERT_EQ(Writes().SetChannelValueDouble(kChannel, c.value), S_OK);
        const _CHANUPDATERECORD record = LastWrite();
        EXPECT_EQ(record.value, c.value);
        EXPECT_EQ((record.status & 1) != 0, c.digitalOne);
    }
    // Only the float write tells the channel collector.
    EXPECT_TRUE(collected.empty());
    ASSERT_EQ(Writes().SetChannelValue(kChannel, 2.5f), S_OK);
    EXPECT_EQ(collected, (std::vector<std::pair<int32_t, double>>{{kChannel, 2.5}}));
}

TEST_F(ChannelValueWritesTest, ChangeModes)
{
    struct Case {
        int32_t mode;
        double current;
        float amount;
        double written;
        bool digitalOne;
    };
    // Modes 1 and 2 add and subtract the amount. Modes 3 and 4 do so with a percentage of the
    // range: 10 percent of 120 is 12, so 62.25 becomes 74.25 or 50.25. Mode 5 ignores the amount
    // and turns nonzero into 0 and 0 into 1. Other numbers, here 0 and 7, write the amount itself.
    const Case cases[] = {
        {1, 62.25, 2.5f, 64.75, false},  {2, 62.25, 2.5f, 59.75, false}, {3, 62.25, 10.0f, 74.25, false},
        {4, 62.25, 10.0f, 50.25, false}, {5, 0.5, 7.0f, 0.0, false},     {5, 0.0, 7.0f, 1.0, true},
        {6, 62.25, 7.0f, 42.0, false},   {0, 62.25, 1.0f, 1.0, true},    {7, 62.25, 3.5f, 3.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " on " << c.current);
        ASSERT_TRUE(Server(1).SetChannelValue(kChannel, c.current));
        ASSERT_EQ(Writes().ChangeChannelValue(c.mode, kChannel, c.amount), S_OK);
        const _CHANUPDATERECORD record = LastWrite();
        EXPECT_DOUBLE_EQ(record.value, c.written);
        EXPECT_EQ((record.status & 1) != 0, c.digitalOne);
    }

    // Without the channel's range the percentage modes write the value unchanged.
    Server(1).SetForcedStatus(IoPosition::GetChannelData, kFailedStatus, IoServerSimulator::ForcedMode::AfterApplying);
    ASSERT_TRUE(Server(1).SetChannelValue(kChannel, 62.25));
    ASSERT_EQ(Writes().ChangeChannelValue(3, kChannel, 10.0f), S_OK);
    EXPECT_DOUBLE_EQ(LastWrite().value, 62.25);
}

TEST_F(ChannelValueWritesTest, FailedReadOrWriteFails)
{
    Server(1).SetForcedStatus(IoPosition::UpdateChannelData, kFailedStatus,
                              IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_EQ(Writes().SetChannelValue(kChannel, 1.0f), E_FAIL);
    EXPECT_EQ(Writes().ChangeChannelValue(1, kChannel, 1.0f), E_FAIL);
    // The current record is read before a write, and when that read fails nothing is sent.
    EXPECT_EQ(CallsOf(1, IoPosition::SetChannelData), 0);
    Server(1).ClearForcedStatus(IoPosition::UpdateChannelData);

    Server(1).SetForcedStatus(IoPosition::SetChannelData, kFailedStatus);
    EXPECT_EQ(Writes().SetChannelValue(kChannel, 1.0f), E_FAIL);
    EXPECT_EQ(Writes().SetChannelValueDouble(kChannel, 1.0), E_FAIL);
    // The collector hears of a value only after the server has accepted it.
    EXPECT_TRUE(collected.empty());
    EXPECT_EQ(ChannelValueWrites({}).SetChannelValue(kChannel, 1.0f), E_FAIL);
}

TEST_F(ChannelValueWritesTest, LockWritesKeepTheLockedChannels)
{
    ChannelValueWrites::LockedChannelMap locked;
    ASSERT_EQ(Writes().SetChannelLock(kChannel, 30, locked), S_OK);
    EXPECT_EQ(LastWrite().value, 30.0);
    ASSERT_EQ(Writes().SetChannelLock(kChannel, 1, locked), S_OK);
    EXPECT_EQ(LastWrite().status & 1, 1); // a second left is also the digital state
    // The map keeps the 30 of the first lock; the second write changed the channel's value but not
    // the entry.
    EXPECT_EQ(locked, (ChannelValueWrites::LockedChannelMap{{kChannel, 30}}));
    EXPECT_EQ(collected.size(), 2u);

    Server(1).SetForcedStatus(IoPosition::SetChannelData, kFailedStatus);
    // A refused write leaves the map alone: the release keeps its entry, and channel 1002 gets
    // none.
    EXPECT_EQ(Writes().SetChannelLock(kChannel, 0, locked), E_FAIL);
    EXPECT_EQ(Writes().SetChannelLock(1002, 5, locked), E_FAIL);
    EXPECT_EQ(locked.size(), 1u);
    Server(1).ClearForcedStatus(IoPosition::SetChannelData);

    ASSERT_EQ(Writes().SetChannelLock(kChannel, 0, locked), S_OK);
    EXPECT_TRUE(locked.empty());
}

} // namespace
