/*
 * The alarm calls of the client connection are run against simulated servers whose channel values,
 * clock and forced failures the tests control. SetUp quiets the servers, a test then starts the
 * slots it needs, raises alarms through RaiseAlarm and reads them back through the connection.
 * Output buffers are often filled with a marker byte first, so that a cleared record can be told
 * from one that was never written.
 */
#include "connection/RoleMethodsFixture.h"

#include <cstring>

namespace {

class AlarmMethodsTest : public RoleMethodsFixture {
protected:
    // Channel 1002 ramps through its low limit and the digital 1003 toggles:
    // both held still, so that only the alarms a test raises are there.
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        // All three slots are prepared, because which of them are used is known only when the test
        // calls Start.
        for (int32_t slot = 1; slot <= 3; ++slot) {
            ASSERT_TRUE(Server(slot).SetChannelValue(1002, 5));
            ASSERT_TRUE(Server(slot).SetChannelValue(1003, 0));
        }
    }

    static GroupTable AllGroups()
    {
        // Starts zeroed and is then set to 1 throughout, so that no group is filtered out.
        GroupTable groups{};
        std::fill(std::begin(groups.entries), std::end(groups.entries), 1);
        return groups;
    }

    // Channel 1001 (group 1) above its first limit of 80.
    void RaiseAlarm(int32_t slot)
    {
        // The value 90 lies above the limit of 80. This changes one server only, so a test with
        // two servers calls it once for each slot.
        ASSERT_TRUE(Server(slot).SetChannelValue(1001, 90));
        Server(slot).AdvanceClockMs(1000);
    }
};

TEST_F(AlarmMethodsTest, AlarmRisesIsListedAcknowledgedAndClears)
{
    Start({1});
    const GroupTable groups = AllGroups();
    AlarmCountRecord counts{};
    ASSERT_TRUE(connection->CountAlarms(groups, counts));
    // The baseline: with the other channels held still nothing is pending, so the 1 counted below
    // is the raised alarm.
    EXPECT_EQ(counts.entries[0].unacknowledged, 0);

    RaiseAlarm(1);
    ASSERT_TRUE(connection->CountAlarms(groups, counts));
    EXPECT_EQ(counts.entries[0].unacknowledged, 1);
    EXPECT_EQ(counts.entries[0].acknowledgedActive, 0);

    AlarmListSummary summary{};
    AlarmListEntry entries[32];
    int32_t count = 0;
    const ChannelRange range{1000, 119999};
    // The range 1000 to 119999 takes in channel 1001, and the buffer has room for 32, so a single
    // entry means a single alarm and not a cut-off list.
    ASSERT_TRUE(
        connection->GetAlarmXXXListCG(13, 0, 32, &groups, nullptr, nullptr, 1, &range, summary, entries, count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(summary.totalEntries, 1);
    EXPECT_EQ(summary.answerEntries, 1);
    EXPECT_EQ(summary.carried[0], 1); // unacknowledged
    EXPECT_EQ(entries[0].channelNumber, 1001);
    EXPECT_NE(entries[0].alarmState, 0);
    EXPECT_EQ(entries[0].alarmBit, kAlarmBitLimit1);

    AlarmGroupTable table{};
    ASSERT_TRUE(connection->GetAlarmGroups(table));
    // The table is indexed by the group number itself: channel 1001 belongs to group 1.
    EXPECT_EQ(table.groups[1].unacknowledged, 1);

    CServerConnection::AcknowledgeArguments arguments;
    arguments.acknowledgeGroups = groups;
    ASSERT_TRUE(connection->AcknowledgeChannel(1001, 0xFFFF, arguments));
    ASSERT_TRUE(connection->CountAlarms(groups, counts));
    EXPECT_EQ(counts.entries[0].unacknowledged, 0);
    // The value is still 90, so the alarm does not vanish but moves from unacknowledged to
    // acknowledged and active.
    EXPECT_EQ(counts.entries[0].acknowledgedActive, 1);
    ASSERT_TRUE(
        connection->GetAlarmXXXListCG(13, 0, 32, &groups, nullptr, nullptr, 1, &range, summary, entries, count));
    EXPECT_EQ(summary.carried[0], 0);
    EXPECT_EQ(summary.carried[1], 1); // acknowledged

    // Back below the limit: the alarm clears.
    _CHANUPDATERECORD below{};
    below.value = 50.0;
    // The value is written through the client this time. The alarm was acknowledged before, so
    // falling to 50 takes it off the list.
    ASSERT_TRUE(connection->SetChannelData(1001, below));
    ASSERT_TRUE(
        connection->GetAlarmXXXListCG(13, 0, 32, &groups, nullptr, nullptr, 1, &range, summary, entries, count));
    EXPECT_EQ(count, 0);

    // The channels outside the show groups are not counted.
    RaiseAlarm(1);
    // An alarm has just been raised again, so a count of 0 can only come from the table, in which
    // no group is set.
    GroupTable none{};
    ASSERT_TRUE(connection->CountAlarms(none, counts));
    EXPECT_EQ(counts.entries[0].unacknowledged, 0);
}

TEST_F(AlarmMethodsTest, LastAlarmsCopyTheWholeCapacity)
{
    Start({1});
    RaiseAlarm(1);
    AlarmListEntry entries[3];
    // With this filling an unwritten channel number is not 0, so the zeros checked below must have
    // been written by the call.
    std::memset(entries, 0x5A, sizeof(entries));
    int32_t count = 0;
    uint8_t flagsA = 9;
    uint8_t flagsB = 9;
    ASSERT_TRUE(connection->GetLastAlarms(AllGroups(), 3, count, entries, flagsA, flagsB));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(entries[0].channelNumber, 1001);
    // Unused entries read as empty.
    EXPECT_EQ(entries[1].channelNumber, 0);
    EXPECT_EQ(entries[2].channelNumber, 0);

    // The server does its work and then reports failure, so the alarm is still there to be listed.
    // The client must nevertheless return no entry and zeroed flags.
    Server(1).SetForcedStatus(IoPosition::GetLastAlarms, 5, IoServerSimulator::ForcedMode::AfterApplying);
    std::memset(entries, 0x5A, sizeof(entries));
    // Set to a value other than 0 again, as otherwise the zeros expected after the failure could
    // be left over.
    flagsA = flagsB = 9;
    EXPECT_FALSE(connection->GetLastAlarms(AllGroups(), 3, count, entries, flagsA, flagsB));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(flagsA, 0);
    EXPECT_EQ(flagsB, 0);
    EXPECT_EQ(entries[2].channelNumber, 0);
}

TEST_F(AlarmMethodsTest, ListsAndSummariesClearTheirOutputsOnFailure)
{
    Start({1});
    // One forced failure for each of the three calls below, set before any of them runs.
    Server(1).SetForcedStatus(IoPosition::GetAlarmXXXList, 5, IoServerSimulator::ForcedMode::AfterApplying);
    Server(1).SetForcedStatus(IoPosition::GetSummaryList, 5, IoServerSimulator::ForcedMode::AfterApplying);
    Server(1).SetForcedStatus(IoPosition::GetAlarmGroups, 5, IoServerSimulator::ForcedMode::AfterApplying);
    AlarmListSummary summary;
    std::memset(&summary, 0x5A, sizeof(summary));
    AlarmListEntry entries[4];
    std::memset(entries, 0x5A, sizeof(entries));
    int32_t count = 7;
    EXPECT_FALSE(connection->GetAlarmXXXList(13, 0, 4, nullptr, summary, entries, count));
    EXPECT_EQ(summary.totalEntries, 0);
    EXPECT_EQ(count, 0);
    // The last entry is checked, since clearing only as many entries as were counted would leave
    // it untouched.
    EXPECT_EQ(entries[3].channelNumber, 0);

    AlarmSummaryRecord records[2];
    std::memset(records, 0x5A, sizeof(records));
    int32_t value = 7;
    EXPECT_FALSE(connection->GetSummaryList(0, 0, 2, value, records, count));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(records[1].channelNumber, 0);

    AlarmGroupTable table;
    std::memset(&table, 0x5A, sizeof(table));
    EXPECT_FALSE(connection->GetAlarmGroups(table));
    // A high index is checked, so clearing just the first groups would not be enough.
    EXPECT_EQ(table.groups[255].acknowledgedActive, 0);
}

TEST_F(AlarmMethodsTest, SummaryDetailsSendsTheDefaultRangeAndFillSummaryRecordsTheWholeCapacity)
{
    Start({1});
    RaiseAlarm(1);
    AlarmSummaryRecord records[4];
    int32_t value = 0;
    int32_t count = 0;
    const GroupTable groups = AllGroups();
    ASSERT_TRUE(
        connection->GetSummaryListDetails(0, 0, 4, &groups, nullptr, nullptr, 0, nullptr, value, records, count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(records[0].channelNumber, 1001);
    EXPECT_EQ(std::u16string(records[0].tagName), u"TT1001");
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetSummaryListDetails);
    ChannelRange sent{};
    // Guards the subtraction below: with a shorter request the offset would wrap around.
    ASSERT_GE(request.size(), sizeof(sent));
    // The range is taken from the tail of the request, so the test does not depend on the layout
    // of the fields before it.
    std::memcpy(&sent, request.data() + request.size() - sizeof(sent), sizeof(sent));
    // The caller passed no range at all (count 0, null pointer), yet 998 to 119999 goes out.
    EXPECT_EQ(sent.lower, 998);
    EXPECT_EQ(sent.upper, 119999);

    SummaryTextLines lines{};
    std::u16string(u"line one").copy(lines.lines[0], 174);
    AlarmSummaryRecord filled[32];
    std::memset(filled, 0x5A, sizeof(filled));
    ASSERT_TRUE(connection->FillSummaryRecords(0, lines, filled));
    EXPECT_EQ(std::u16string(filled[0].text94), u"line one");
    // Only one line of text was given, so the zero in the last of 32 records shows that the call
    // wrote the whole buffer.
    EXPECT_EQ(filled[31].text48[0], 0);
}

TEST_F(AlarmMethodsTest, AcknowledgeGoesToEveryUsableServer)
{
    // Set before Start. State 1 is what the standby server reports in BackupTakeOverGrpcTest, so
    // this server is usable without being the active one.
    Server(2).SetServerState(1);
    Start({1, 2});
    RaiseAlarm(1);
    RaiseAlarm(2);
    CServerConnection::AcknowledgeArguments arguments;
    ASSERT_TRUE(connection->AcknowledgeChannel(1001, 0xFFFF, arguments));
    // Read from each simulator directly, since an answer through the connection would not show
    // that both servers were reached.
    EXPECT_EQ(Server(1).ChannelRecord(1001)->acknowledge & 0x73, 0x73);
    EXPECT_EQ(Server(2).ChannelRecord(1001)->acknowledge & 0x73, 0x73);
}

} // namespace
