/*
 * One alarm is followed through the client connection: it is found in the alarm list,
 * acknowledged, looked up again, and then an operator log entry is written and read back. The
 * steps depend on their order, because the summary taken before the acknowledgement is the
 * baseline for the one taken after it. The log entry is added by the test itself, separately from
 * the acknowledgement.
 */
#include "SimulatorClientFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Demo channel 2001 stands at 88 above its first limit of 80: always in alarm.
constexpr int32_t kAlarmChannel = 2001;

class AlarmAndOperatorLogGrpcTest : public SimulatorClientFixture {};

GroupTable AllGroups()
{
    // Each entry is set to 1, so no alarm is left out because of its group.
    GroupTable groups{};
    std::fill(std::begin(groups.entries), std::end(groups.entries), 1);
    return groups;
}

TEST_F(AlarmAndOperatorLogGrpcTest, RaisedAlarmIsAcknowledgedAndAnOperatorLogEntryIsListedBack)
{
    const GroupTable groups = AllGroups();
    const ChannelRange range{1000, 119999};
    // Gives nothing both when the call fails and when the channel is not among the first 64
    // entries. The summary is filled on the way, and the caller compares its counts.
    const auto findAlarm = [&](AlarmListSummary& summary) -> std::optional<AlarmListEntry> {
        AlarmListEntry entries[64];
        int32_t count = 0;
        if (!connection->GetAlarmXXXListCG(13, 0, 64, &groups, nullptr, nullptr, 1, &range, summary, entries, count))
            return std::nullopt;
        for (int32_t i = 0; i < count; ++i) {
            if (entries[i].channelNumber == kAlarmChannel)
                return entries[i];
        }
        return std::nullopt;
    };

    AlarmListSummary before{};
    const std::optional<AlarmListEntry> alarm = findAlarm(before);
    ASSERT_TRUE(alarm.has_value());
    EXPECT_NE(alarm->alarmState, 0);
    _CHANUPDATERECORD record{};
    ASSERT_TRUE(connection->UpdateChannelData(kAlarmChannel, record));
    // A precondition: if all bits of 0x73 were set already, the same check after the
    // acknowledgement would prove nothing.
    ASSERT_NE(record.acknowledge & 0x73, 0x73);

    CServerConnection::AcknowledgeArguments arguments;
    arguments.acknowledgeGroups = groups;
    ASSERT_TRUE(connection->AcknowledgeChannel(kAlarmChannel, 0xFFFF, arguments));

    // Still listed, now among the acknowledged entries of the server's list.
    AlarmListSummary after{};
    ASSERT_TRUE(findAlarm(after).has_value());
    // Compared with the counts from before rather than with fixed numbers, so other alarms in the
    // list do not matter: one entry moves from the first count to the second.
    EXPECT_EQ(after.carried[0], before.carried[0] - 1);
    EXPECT_EQ(after.carried[1], before.carried[1] + 1);
    ASSERT_TRUE(connection->UpdateChannelData(kAlarmChannel, record));
    EXPECT_EQ(record.acknowledge & 0x73, 0x73);

    OperatorLogEntry entry{};
    // copy writes no terminator, so the strings end properly only because the entry starts zeroed.
    std::u16string(u"Chief").copy(entry.userName, 11);
    std::u16string(u"Alarm 2001 acknowledged").copy(entry.description, 255);
    entry.clientId = 2;
    ASSERT_TRUE(connection->AddToOperatorLog(entry));
    // Room for 16 although one is expected, so that a surplus entry would show in the count.
    std::vector<OperatorLogReadEntry> entries(16);
    int32_t count = 0;
    int32_t total = 0;
    ASSERT_TRUE(connection->GetOperatorLog(0, 16, OperatorLogFilter{}, total, count, entries.data(), 0, 0));
    ASSERT_EQ(count, 1);
    OperatorLogEntry listed{};
    // The read record: user name, level, date, time, source, description.
    std::memcpy(listed.userName, entries[0].data, sizeof(listed.userName));
    // The four bytes at offset 72 end where the description starts, at 76.
    std::memcpy(&listed.clientId, entries[0].data + 72, sizeof(listed.clientId));
    // One character less than the array is copied, so the last one stays zero and ends the string.
    std::memcpy(listed.description, entries[0].data + 76, sizeof(listed.description) - sizeof(char16_t));
    EXPECT_EQ(std::u16string(listed.description), u"Alarm 2001 acknowledged");
    EXPECT_EQ(std::u16string(listed.userName), u"Chief");

    connection->Shutdown();
}

} // namespace
