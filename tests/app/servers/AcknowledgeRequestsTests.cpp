/*
 * Checks what the acknowledge requests put on the wire and when they are held back. The fixture
 * hands the station settings, permissions and fakes to an AcknowledgeRequests; a test starts the
 * servers it needs, makes a call, then reads the logged request back byte by byte. Requests for
 * channels end in the same trailer, while acknowledging everything goes either to the EAS panel or
 * out as a force command. The last tests cover the permission and password steps that decide
 * whether acknowledging is allowed.
 */
#include "app/servers/AcknowledgeRequests.h"

#include "app/FakeTextItems.h"
#include "app/ServerCallFakes.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using servercalls_test::FakeAcknowledgePassword;
using servercalls_test::FakeEasPanel;
using servercalls_test::FakeMainFrame;

class AcknowledgeRequestsTest : public RoleMethodsFixture {
protected:
    // Takes the password test as a parameter so that one test can put the real StationServices in
    // place of the fake.
    AcknowledgeRequests MakeRequests(IAcknowledgePassword& passwordTest)
    {
        return AcknowledgeRequests(
            settings, AcknowledgeRequests::Services{*connection, mainFrame, easPanel, permissions, passwordTest});
    }
    AcknowledgeRequests MakeRequests() { return MakeRequests(password); }

    // The arguments that follow the caller's in a request: three int32 and
    // the group table.
    struct Trailer {
        int32_t deadManResetPermission;
        int32_t resetAttended;
        int32_t allowContReas;
        GroupTable groups;
    };
    // Reads from the end because the part in front differs in length: 6 bytes for a single
    // acknowledge, 16 for a block of two channels. The copy goes through memcpy since offset 6 is
    // not aligned for an int32. A request that is too short fails the expectation and yields an
    // all-zero trailer instead of reading out of bounds.
    static Trailer TrailerOf(const std::vector<uint8_t>& request)
    {
        Trailer trailer{};
        EXPECT_GE(request.size(), sizeof(trailer));
        if (request.size() >= sizeof(trailer))
            std::memcpy(&trailer, request.data() + request.size() - sizeof(trailer), sizeof(trailer));
        return trailer;
    }

    // Adds up the three servers' slots, so a command sent to any one of them is noticed.
    int ForceCommandsAnywhere()
    {
        return CallsOf(1, IoPosition::ForceCommand) + CallsOf(2, IoPosition::ForceCommand)
            + CallsOf(3, IoPosition::ForceCommand);
    }

    // Must stay above permissions, which is built from it; members are constructed in the order of
    // declaration.
    StationSettings settings;
    StationPermissions permissions{settings, nullptr};
    FakeMainFrame mainFrame;
    FakeEasPanel easPanel;
    FakeAcknowledgePassword password;
};

TEST_F(AcknowledgeRequestsTest, SingleAcknowledgeCarriesTheStationSettings)
{
    settings.resetKub = 1;
    settings.resetAttended = 1;
    settings.allowContReas = 2;
    Start({1});
    AcknowledgeRequests requests = MakeRequests();
    GroupTable groups{};
    groups.entries[7] = 1;
    requests.SetGroupTable(groups);
    ASSERT_TRUE(requests.AcknowledgeChannelRemote(1001, 0xFFFF));
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::AcknowledgeChannel);
    // Four bytes of channel, two of mask, then the trailer; the exact size shows that nothing else
    // is sent.
    ASSERT_EQ(request.size(), 4u + 2u + sizeof(Trailer));
    int32_t channel = 0;
    std::memcpy(&channel, request.data(), sizeof(channel));
    EXPECT_EQ(channel, 1001);
    const Trailer trailer = TrailerOf(request);
    EXPECT_EQ(trailer.deadManResetPermission, 1);
    EXPECT_EQ(trailer.resetAttended, 1);
    EXPECT_EQ(trailer.allowContReas, 2);
    EXPECT_EQ(trailer.groups.entries[7], 1);

    // The same request object is used again, so this shows that the setting is read at each send
    // and not kept from construction.
    settings.resetKub = 0;
    ASSERT_TRUE(requests.AcknowledgeChannelRemote(1001, 0xFFFF));
    EXPECT_EQ(TrailerOf(LastRequest(1, IoPosition::AcknowledgeChannel)).deadManResetPermission, 0);
}

TEST_F(AcknowledgeRequestsTest, ChannelPageAcknowledgesItsSelectedChannel)
{
    Start({1});
    mainFrame.channelPageShown = true;
    mainFrame.selectedChannel = 1002;
    AcknowledgeRequests requests = MakeRequests();
    // The caller passes 1001, but the channel selected on the shown page, 1002, must win.
    ASSERT_TRUE(requests.AcknowledgeChannelRemote(1001, 0xFFFF));
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::AcknowledgeChannel);
    int32_t channel = 0;
    ASSERT_GE(request.size(), sizeof(channel));
    std::memcpy(&channel, request.data(), sizeof(channel));
    EXPECT_EQ(channel, 1002);
}

TEST_F(AcknowledgeRequestsTest, BlockAcknowledgeKeepsTheCallersArguments)
{
    settings.allowContReas = 1;
    Start({1});
    AcknowledgeRequests requests = MakeRequests();
    const int32_t channels[] = {1001, 1003};
    const uint16_t masks[] = {0x0001, 0x0002};
    ASSERT_TRUE(requests.AcknowledgeChannelBlock(2, channels, masks));
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::AcknowledgeBlChnn);
    // For two channels the parts are 4 bytes of count, 8 of channels and 4 of masks. The channels
    // therefore start at offset 4 and the masks at 12, as the copies below assume.
    ASSERT_EQ(request.size(), 4u + sizeof(channels) + sizeof(masks) + sizeof(Trailer));
    int32_t count = 0;
    int32_t sentChannels[2] = {};
    uint16_t sentMasks[2] = {};
    std::memcpy(&count, request.data(), 4);
    std::memcpy(sentChannels, request.data() + 4, sizeof(sentChannels));
    std::memcpy(sentMasks, request.data() + 12, sizeof(sentMasks));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(sentChannels[1], 1003);
    EXPECT_EQ(sentMasks[1], 0x0002);
    EXPECT_EQ(TrailerOf(request).allowContReas, 1);
}

TEST_F(AcknowledgeRequestsTest, AcknowledgeAllWithTheEasPanelInUseNeverSendsCommand15)
{
    settings.useMpcEasPanel = 1;
    Start({1, 2, 3});
    AcknowledgeRequests requests = MakeRequests();
    EXPECT_TRUE(requests.AcknowledgeAllOrPanel());
    // The panel's refusal has to come back as false without falling back to the force command;
    // both attempts still count as switches.
    easPanel.switchResult = false;
    EXPECT_FALSE(requests.AcknowledgeAllOrPanel());
    EXPECT_EQ(easPanel.commandSwitches, 2);
    EXPECT_EQ(ForceCommandsAnywhere(), 0);
}

TEST_F(AcknowledgeRequestsTest, AcknowledgeAllWithoutThePanelSendsCommand15)
{
    settings.allowContReas = 1;
    Start({1});
    AcknowledgeRequests requests = MakeRequests();
    // USEMPCEASPANEL off, then on with the poller stopped.
    for (const int usePanel : {0, 1}) {
        settings.useMpcEasPanel = usePanel;
        // First pass: setting off, poller running. Second pass: setting on, poller stopped. Either
        // condition alone must be enough to bypass the panel.
        easPanel.running = usePanel == 0;
        // Without this the second pass could find the request left by the first.
        ClearCallLogs();
        ASSERT_TRUE(requests.AcknowledgeAllOrPanel());
        const std::vector<uint8_t> request = LastRequest(1, IoPosition::ForceCommand);
        int32_t sent[3] = {};
        // Three int32 make 12 bytes; unlike the channel requests, this one has no group table
        // behind it.
        ASSERT_EQ(request.size(), sizeof(sent));
        std::memcpy(sent, request.data(), sizeof(sent));
        EXPECT_EQ(sent[0], 15);
        EXPECT_EQ(sent[1], 1);
        EXPECT_EQ(sent[2], 0);
    }
    EXPECT_EQ(easPanel.commandSwitches, 0);
}

TEST_F(AcknowledgeRequestsTest, CanAcknowledgeAsksThePasswordOnlyWhenAllowed)
{
    password.passes = false;
    AcknowledgeRequests requests = MakeRequests();
    settings.allowAck = 0;
    EXPECT_FALSE(requests.CanAcknowledge());
    // With acknowledging switched off the answer is settled before the password is asked for.
    EXPECT_EQ(password.checks, 0);

    settings.allowAck = 1;
    EXPECT_FALSE(requests.CanAcknowledge());
    password.passes = true;
    EXPECT_TRUE(requests.CanAcknowledge());
    // One check for the refused password and one for the accepted one; the call with allowAck at 0
    // added none.
    EXPECT_EQ(password.checks, 2);
}

// The station's own password test: no password asked, or none given.
TEST_F(AcknowledgeRequestsTest, WithoutAPasswordPromptOnlyStationsWithoutAPasswordMayAcknowledge)
{
    settings.allowAck = 1;
    FakeTextItems texts;
    StationServices station(settings, texts, StationServices::Services{});
    AcknowledgeRequests requests = MakeRequests(station);
    EXPECT_TRUE(requests.CanAcknowledge());
    // From here a password is required, and with no services to ask for it the check has to fail.
    settings.passwordAcknowledge = 1;
    EXPECT_FALSE(requests.CanAcknowledge());
}

} // namespace
