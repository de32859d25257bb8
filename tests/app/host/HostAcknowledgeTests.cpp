/*
 * Runs HostAcknowledge over a real AcknowledgeRequests against the simulated server in slot 1 and
 * judges it by the calls that server logged. Channel lists and alarm entries are filtered against
 * their update records, split into blocks and sent; when nothing is left, one acknowledge-all goes
 * out instead, to the server or to an EAS panel in use. Return values alone would not show which
 * of these paths ran, so the tests decode the logged requests. The log accumulates, so a test that
 * makes several separate checks clears it between them.
 */
#include "app/host/HostAcknowledge.h"

#include "app/ServerCallFakes.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/AlarmRecords.h"
#include "connection/ChannelRecords.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Expected at the start of the ForceCommand request when an acknowledge finds nothing to send.
constexpr int32_t kForceCommandAcknowledgeAll = 15;

class HostAcknowledgeTest : public RoleMethodsFixture {
protected:
    // The base SetUp comes first because the permissions and requests are built on its connection.
    // With allowAck at 1 and the panel stopped, acknowledges are permitted and acknowledge-all
    // goes to the server. Clearing the logs last drops whatever Start sent, so tests see only
    // their own calls.
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        settings.allowAck = 1;
        permissions = std::make_unique<StationPermissions>(settings, connection.get());
        requests = std::make_unique<AcknowledgeRequests>(
            settings, AcknowledgeRequests::Services{*connection, mainFrame, panel, *permissions, password});
        panel.running = false;
        Start({1});
        ClearCallLogs();
    }
    // Tears down in reverse order of construction: requests was built from *permissions and
    // *connection, so it goes first, and the base fixture goes last.
    void TearDown() override
    {
        requests.reset();
        permissions.reset();
        RoleMethodsFixture::TearDown();
    }

    // The pair counts of the block acknowledges sent, in order.
    std::vector<int32_t> BatchSizes()
    {
        std::vector<int32_t> sizes;
        for (const auto& call : Server(1).CallLog()) {
            if (call.position != IoPosition::AcknowledgeBlChnn)
                continue;
            // The pair count is the first four bytes of the request; memcpy reads it without
            // assuming the buffer is aligned for an int32_t.
            int32_t count = 0;
            std::memcpy(&count, call.request.data(), sizeof(count));
            sizes.push_back(count);
        }
        return sizes;
    }
    std::vector<int32_t> ForcedCommands()
    {
        std::vector<int32_t> commands;
        for (const auto& call : Server(1).CallLog()) {
            if (call.position != IoPosition::ForceCommand)
                continue;
            int32_t command = 0;
            std::memcpy(&command, call.request.data(), sizeof(command));
            commands.push_back(command);
        }
        return commands;
    }
    // Records for the channels 1..n, unacknowledged unless told.
    static HostAcknowledge::ChannelUpdateRecords Records(int32_t n, uint16_t acknowledge = 0)
    {
        HostAcknowledge::ChannelUpdateRecords records;
        for (int32_t channel = 1; channel <= n; ++channel) {
            _CHANUPDATERECORD record{};
            record.acknowledge = acknowledge;
            records.emplace(channel, record);
        }
        return records;
    }
    // Channel numbers 1..n, the same keys Records(n) creates, so each channel finds its record.
    static std::vector<int32_t> Channels(int32_t n)
    {
        std::vector<int32_t> channels(static_cast<std::size_t>(n));
        std::iota(channels.begin(), channels.end(), 1);
        return channels;
    }

    StationSettings settings;
    servercalls_test::FakeMainFrame mainFrame;
    servercalls_test::FakeEasPanel panel;
    servercalls_test::FakePanelPc panelPc;
    servercalls_test::FakeAcknowledgePassword password;
    std::unique_ptr<StationPermissions> permissions;
    std::unique_ptr<AcknowledgeRequests> requests;
};

TEST_F(HostAcknowledgeTest, ChannelsGoInBatchesOfThirtyTwo)
{
    struct Case {
        int32_t channels;
        std::vector<int32_t> batches;
    };
    // The exact multiple 32 must give one block with no empty one after it; 65 gives 32 + 32 + 1.
    const Case cases[] = {{1, {1}}, {32, {32}}, {33, {32, 1}}, {65, {32, 32, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        ClearCallLogs();
        HostAcknowledge acknowledge(requests.get());
        EXPECT_EQ(acknowledge.AcknowledgeChannelList(Channels(c.channels), Records(c.channels)), S_OK);
        EXPECT_EQ(BatchSizes(), c.batches);
        EXPECT_TRUE(ForcedCommands().empty());
    }
}

TEST_F(HostAcknowledgeTest, AcknowledgedAndUnknownChannelsAreSkipped)
{
    // Of 40 channels, 1 to 8 carry all bits of 0x0073 and drop out, leaving 32. Channel 9 lacks
    // bit 0x0001 and must stay, or the count would be 31; channel 77 must drop, or a second block
    // of 1 would follow.
    HostAcknowledge::ChannelUpdateRecords records = Records(40);
    for (int32_t channel = 1; channel <= 8; ++channel)
        records[channel].acknowledge = 0x0073;
    records[9].acknowledge = 0x0072; // one bit still missing
    std::vector<int32_t> channels = Channels(40);
    channels.push_back(77); // no record
    HostAcknowledge acknowledge(requests.get());
    EXPECT_EQ(acknowledge.AcknowledgeChannelList(channels, records), S_OK);
    EXPECT_EQ(BatchSizes(), (std::vector<int32_t>{32}));
}

TEST_F(HostAcknowledgeTest, NothingToSendAcknowledgesAll)
{
    HostAcknowledge acknowledge(requests.get());
    EXPECT_EQ(acknowledge.AcknowledgeChannelList({}, {}), S_OK);
    // 0x00F3 holds all bits of 0x0073 plus 0x0080, so extra bits do not stop a channel from
    // counting as acknowledged. All three channels drop out and the call ends like one with an
    // empty list.
    EXPECT_EQ(acknowledge.AcknowledgeChannelList(Channels(3), Records(3, 0x00F3)), S_OK);
    EXPECT_EQ(acknowledge.AcknowledgeAlarmEntries({}, {}), S_OK);
    EXPECT_TRUE(BatchSizes().empty());
    EXPECT_EQ(
        ForcedCommands(),
        (std::vector<int32_t>{kForceCommandAcknowledgeAll, kForceCommandAcknowledgeAll, kForceCommandAcknowledgeAll}));

    // An EAS panel in use takes the acknowledge-all instead.
    ClearCallLogs();
    // Both the setting and the running panel are in place here. They are changed after requests
    // was built, so the test relies on them being read at call time.
    settings.useMpcEasPanel = 1;
    panel.running = true;
    EXPECT_EQ(acknowledge.AcknowledgeChannelList({}, {}), S_OK);
    EXPECT_EQ(panel.commandSwitches, 1);
    EXPECT_TRUE(ForcedCommands().empty());
}

TEST_F(HostAcknowledgeTest, AlarmEntriesGoInBatchesOfOneHundredTwentyEight)
{
    struct Case {
        int32_t entries;
        std::vector<int32_t> batches;
    };
    const Case cases[] = {{128, {128}}, {129, {128, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        ClearCallLogs();
        std::vector<AlarmListEntry> entries;
        for (int32_t i = 0; i < c.entries; ++i)
            entries.push_back(AlarmListEntry{0, 1 + i % 3, 0, 0, 0});
        HostAcknowledge acknowledge(requests.get());
        EXPECT_EQ(acknowledge.AcknowledgeAlarmEntries(entries, Records(3)), S_OK);
        EXPECT_EQ(BatchSizes(), c.batches);
    }
}

TEST_F(HostAcknowledgeTest, AlarmEntryFlagsAndSkips)
{
    // With 0 in the third field the fourth is ignored and the full mask 0x0073 results. Otherwise
    // the fourth selects a single bit and wraps: 33 gives bit 1 (0x0002), 4 gives bit 4 (0x0010).
    EXPECT_EQ(HostAcknowledge::AlarmEntryFlags(AlarmListEntry{0, 1, 0, 7, 0}), 0x0073u);
    EXPECT_EQ(HostAcknowledge::AlarmEntryFlags(AlarmListEntry{0, 1, 5, 33, 0}), 0x0002u);
    EXPECT_EQ(HostAcknowledge::AlarmEntryFlags(AlarmListEntry{0, 1, 5, 4, 0}), 0x0010u);

    // Channel 1 has bit 1 acknowledged, channel 2 not: only the second entry goes.
    HostAcknowledge::ChannelUpdateRecords records = Records(2);
    records[1].acknowledge = 0x0002;
    // Channel 9 has no record and is skipped like an unknown channel in a channel list.
    const std::vector<AlarmListEntry> entries{{0, 1, 5, 33, 0}, {0, 2, 5, 33, 0}, {0, 9, 0, 0, 0}};
    HostAcknowledge acknowledge(requests.get());
    EXPECT_EQ(acknowledge.AcknowledgeAlarmEntries(entries, records), S_OK);
    EXPECT_EQ(BatchSizes(), (std::vector<int32_t>{1}));
}

TEST_F(HostAcknowledgeTest, RefusedAcknowledgeSendsNothingAndWakesThePanel)
{
    settings.allowAck = 0;
    HostAcknowledge acknowledge(requests.get());
    EXPECT_EQ(acknowledge.AcknowledgeChannelList(Channels(3), Records(3)), E_FAIL);
    EXPECT_EQ(acknowledge.AcknowledgeAlarmEntries({{0, 1, 0, 0, 0}}, Records(1)), E_FAIL);
    EXPECT_EQ(panel.commandSwitches, 0);

    // The refusal still returns E_FAIL, but with the panel in use it also triggers one command
    // switch, which did not happen above.
    settings.useMpcEasPanel = 1;
    panel.running = true;
    EXPECT_EQ(acknowledge.AcknowledgeChannelList(Channels(3), Records(3)), E_FAIL);
    EXPECT_EQ(panel.commandSwitches, 1);

    // A lock channel at 1 withholds the permission as well.
    settings.allowAck = 1;
    // allowAck is back at 1, so only the lock channel can cause the refusal. The assert makes sure
    // its value was really set; otherwise the next check would be testing something else.
    settings.ackChannel = 1002;
    ASSERT_TRUE(Server(1).SetChannelValue(1002, 1.0));
    EXPECT_EQ(acknowledge.AcknowledgeChannelList(Channels(3), Records(3)), E_FAIL);
    EXPECT_TRUE(BatchSizes().empty());
    EXPECT_TRUE(ForcedCommands().empty());
    // Without requests even empty lists fail, where they would otherwise lead to an
    // acknowledge-all and S_OK.
    EXPECT_EQ(HostAcknowledge(nullptr).AcknowledgeChannelList({}, {}), E_FAIL);
}

} // namespace
