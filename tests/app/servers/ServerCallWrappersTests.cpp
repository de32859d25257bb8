/*
 * Checks what ServerCallWrappers sends to the servers and what it does on the station itself. The
 * fixture joins the wrappers to a simulated connection and to fakes of the main frame, EAS panel
 * and Panel-PC; the tests then read the servers' call logs and the fakes' records. Cabin commands,
 * horn requests, alarm lists and replay each depend on settings, so the tests change these and
 * compare the bytes that arrived. Tests that do not call Start run without an answering server and
 * cover the fallbacks. The last tests need no fixture and check the conversion between server time
 * and local readings.
 */
#include "app/servers/ServerCallWrappers.h"

#include "TestSupport/TimeZoneGuard.h"
#include "app/ServerCallFakes.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/RoleMethodsFixture.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using servercalls_test::FakeEasPanel;
using servercalls_test::FakeMainFrame;
using servercalls_test::FakePanelPc;

// Overlays the 12-byte body of a ForceCommand request, so the order and size of the fields must
// match the bytes sent. The defaulted comparison lets whole lists of commands be compared at once.
struct SentCommand {
    int32_t command;
    int32_t first;
    int32_t second;
    friend bool operator==(const SentCommand&, const SentCommand&) = default;
};

class ServerCallWrappersTest : public RoleMethodsFixture {
protected:
    ServerCallWrappers MakeWrappers()
    {
        return ServerCallWrappers(settings,
                                  ServerCallWrappers::Services{*connection, mainFrame, easPanel, panelPc, permissions});
    }

    // Every command the servers received, in order, from every slot.
    std::vector<SentCommand> Commands(int32_t slot)
    {
        // Only the log of the slot passed in is read, and calls at other positions are skipped, so
        // the result keeps the order in which that server got its commands.
        std::vector<SentCommand> commands;
        for (const auto& call : Server(slot).CallLog()) {
            if (call.position != IoPosition::ForceCommand)
                continue;
            SentCommand sent{};
            EXPECT_EQ(call.request.size(), 12u);
            std::memcpy(&sent, call.request.data(), sizeof(sent));
            commands.push_back(sent);
        }
        return commands;
    }

    // Adds up slots 1 to 3, so that a test expecting silence also notices a command that went to a
    // slot other than the first.
    int ForceCommandsAnywhere()
    {
        return CallsOf(1, IoPosition::ForceCommand) + CallsOf(2, IoPosition::ForceCommand)
            + CallsOf(3, IoPosition::ForceCommand);
    }

    // Reads the latest StopHorn request at server 1. On a size mismatch the test is marked as
    // failed and a zeroed record is returned, so no bytes are copied past either end.
    HornRequest SentHornRequest()
    {
        const std::vector<uint8_t> request = LastRequest(1, IoPosition::StopHorn);
        HornRequest sent{};
        EXPECT_EQ(request.size(), sizeof(sent));
        if (request.size() == sizeof(sent))
            std::memcpy(&sent, request.data(), sizeof(sent));
        return sent;
    }

    StationSettings settings;
    StationPermissions permissions{settings, nullptr};
    FakeMainFrame mainFrame;
    FakeEasPanel easPanel;
    FakePanelPc panelPc;
};

TEST_F(ServerCallWrappersTest, ActiveServerNameWithoutAndWithAnAnsweringServer)
{
    ServerCallWrappers wrappers = MakeWrappers();
    // The values start at -1 so that the checks show each one being written. Without a server the
    // call still fills them: slot 1, inactive, designation "X" and number 0.
    int32_t slot = -1;
    int32_t active = -1;
    int32_t inverse = -1;
    int32_t number = -1;
    std::u16string designation;
    wrappers.GetActiveServerName(slot, active, inverse, designation, &number);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(inverse, 0);
    EXPECT_EQ(designation, u"X");
    EXPECT_EQ(number, 0);

    Start({1});
    connection->ToggleInverseMode();
    // The number is optional; this call leaves its pointer out, and the other results must come
    // back all the same.
    wrappers.GetActiveServerName(slot, active, inverse, designation);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(inverse, 1);
    wrappers.GetActiveServerName(slot, active, inverse, designation, &number);
    EXPECT_EQ(designation, u"A");
    EXPECT_EQ(number, 1);
}

TEST_F(ServerCallWrappersTest, CabinCommandsNeedTheirPermission)
{
    struct Case {
        const char* name;
        int StationSettings::*permission;
        std::function<int32_t(ServerCallWrappers&)> send;
        SentCommand expected;
    };
    settings.callFrom = 3;
    // Each case names its permission through a member pointer, so one loop can switch different
    // settings. The expected record holds the command, then the cabin or flag, then a second
    // value: the call to 5 from station 3 gives {1, 5, 3}. Selection has two commands, 13 for mode
    // 0 and 14 for mode 1.
    const Case cases[] = {
        {"call", &StationSettings::allowCall, [](ServerCallWrappers& w) { return w.SendCabinCall(5); }, {1, 5, 3}},
        {"select on duty",
         &StationSettings::allowSelection,
         [](ServerCallWrappers& w) { return w.SendCabinSelect(0, 6); },
         {13, 6, 0}},
        {"select standby",
         &StationSettings::allowSelection,
         [](ServerCallWrappers& w) { return w.SendCabinSelect(1, 7); },
         {14, 7, 0}},
        {"accept unattended",
         &StationSettings::acceptUnattended,
         [](ServerCallWrappers& w) { return w.SendAcceptUnattended(1); },
         {16, 1, 0}},
        {"set attended",
         &StationSettings::allowSetAtt,
         [](ServerCallWrappers& w) { return w.SendSetAttended(1); },
         {17, 1, 0}},
    };
    Start({1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCallLogs();
        ServerCallWrappers wrappers = MakeWrappers();
        // The wrappers already exist when the permission changes, and the same object first
        // refuses and then sends. The permission therefore has to be read at each send, not kept
        // from construction.
        settings.*c.permission = 0;
        EXPECT_EQ(c.send(wrappers), 0);
        EXPECT_EQ(ForceCommandsAnywhere(), 0);
        settings.*c.permission = 1;
        EXPECT_EQ(c.send(wrappers), 1);
        EXPECT_EQ(Commands(1), std::vector<SentCommand>{c.expected});
        // Switched off again so that the following cases do not start with this permission left
        // on.
        settings.*c.permission = 0;
    }
}

TEST_F(ServerCallWrappersTest, CabinSelectOfAnotherModeSendsNothing)
{
    // The permission is granted, so the refusal can only come from the mode. 2 and -1 lie just
    // outside the two valid modes, 0 and 1.
    settings.allowSelection = 1;
    Start({1});
    ServerCallWrappers wrappers = MakeWrappers();
    EXPECT_EQ(wrappers.SendCabinSelect(2, 4), 0);
    EXPECT_EQ(wrappers.SendCabinSelect(-1, 4), 0);
    EXPECT_EQ(ForceCommandsAnywhere(), 0);
}

TEST_F(ServerCallWrappersTest, StopHornRecord)
{
    Start({1});
    ServerCallWrappers wrappers = MakeWrappers();
    ASSERT_TRUE(wrappers.RequestStopHornRemote());
    EXPECT_EQ(mainFrame.localHornStops, 1);
    HornRequest sent = SentHornRequest();
    // No cluster, no reset permission, RESETATTENDEDSTOPHORN 0.
    EXPECT_EQ(sent.hornFlags, kHornFlagNotAttendedStopHorn);
    EXPECT_EQ(sent.clusterName[0], u'\0');

    // Entry n of the array sets bit n of the flags: {1, 0, 1, 1} gives 1 + 4 + 8, or 0b1101.
    // Turning on resetAttendedStopHorn removes the not-attended flag seen in the first request,
    // and the cluster setting adds its own.
    settings.resetGlobalHorn = {1, 0, 1, 1};
    settings.resetAttendedStopHorn = 1;
    settings.clusterName = "Bridge";
    settings.clusterFlag = 1;
    ASSERT_TRUE(wrappers.RequestStopHornRemote());
    sent = SentHornRequest();
    EXPECT_EQ(sent.hornFlags, kHornFlagCluster | 0b1101u);
    EXPECT_EQ(std::u16string(sent.clusterName), u"Bridge");

    // The name is cut so that its terminator fits.
    settings.clusterName = std::string(40, 'C');
    // The record is built without being sent. Of the 40 characters 29 are kept, and the terminator
    // stands at index 29.
    const HornRequest longName = wrappers.MakeHornRequest();
    EXPECT_EQ(std::u16string(longName.clusterName, 29), std::u16string(29, u'C'));
    EXPECT_EQ(longName.clusterName[29], u'\0');
}

// The cluster bit is the station's cluster flag, which start-up and the
// Clustering page set by one rule: "none" in any letter case is no cluster.
TEST_F(ServerCallWrappersTest, TheStopHornRequestCarriesTheClusterFlagOfTheStation)
{
    Start({1});
    ServerCallWrappers wrappers = MakeWrappers();
    // "nonesuch" shows that the whole word is compared and not just its beginning, and the empty
    // name counts as no cluster too.
    const struct {
        const char* name;
        bool cluster;
    } cases[] = {{"Bridge", true}, {"none", false}, {"NONE", false}, {"None", false}, {"", false}, {"nonesuch", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.clusterName = c.name;
        settings.clusterFlag = StationSettings::IsClusterName(settings.clusterName) ? 1 : 0;
        ASSERT_TRUE(wrappers.RequestStopHornRemote());
        const HornRequest sent = SentHornRequest();
        EXPECT_EQ((sent.hornFlags & kHornFlagCluster) != 0, c.cluster);
        // The name goes as typed either way.
        EXPECT_EQ(std::u16string(sent.clusterName), platform::ToUtf16(c.name));
    }
}

TEST_F(ServerCallWrappersTest, StopHornThroughTheEasPanel)
{
    settings.useMpcEasPanel = 1;
    Start({1});
    ServerCallWrappers wrappers = MakeWrappers();
    // While the panel's poller runs, its switch takes the place of the server request, so the
    // server's log stays empty.
    EXPECT_TRUE(wrappers.RequestStopHornRemote());
    EXPECT_EQ(easPanel.stopHornSwitches, 1);
    EXPECT_EQ(CallsOf(1, IoPosition::StopHorn), 0);
    // The station's own horn is silenced as well.
    EXPECT_EQ(mainFrame.localHornStops, 1);
    EXPECT_TRUE(panelPc.hornOutputs.empty());

    // The switch fails while a server is usable: the horn is left alone.
    easPanel.switchResult = false;
    // This makes the station a Panel-PC, so the empty list of outputs below comes from the usable
    // server and not from a lack of horn channels.
    settings.ppcChannels[1] = 4001;
    EXPECT_FALSE(wrappers.RequestStopHornRemote());
    EXPECT_TRUE(panelPc.hornOutputs.empty());

    // The poller stopped: the ordinary request.
    easPanel.running = false;
    // The switch result is still false here, so the success has to come from the server request.
    EXPECT_TRUE(wrappers.RequestStopHornRemote());
    EXPECT_EQ(CallsOf(1, IoPosition::StopHorn), 1);
}

TEST_F(ServerCallWrappersTest, PanelPcCutOffSilencesItsOwnHorn)
{
    // Start is not called, so no server is usable and the panel's switch fails as well. Only the
    // station's own output is left.
    settings.useMpcEasPanel = 1;
    easPanel.switchResult = false;
    ServerCallWrappers wrappers = MakeWrappers();
    // Not a Panel-PC: nothing.
    EXPECT_FALSE(wrappers.RequestStopHornRemote());
    EXPECT_TRUE(panelPc.hornOutputs.empty());

    settings.ppcChannels[5] = 4006;
    EXPECT_TRUE(wrappers.RequestStopHornRemote());
    // The horn output is written once, with 0. The local stop count of 2 includes the first call,
    // so the station's sound is silenced even when the request as a whole fails.
    EXPECT_EQ(panelPc.hornOutputs, std::vector<int32_t>{0});
    EXPECT_EQ(mainFrame.localHornStops, 2);
}

TEST_F(ServerCallWrappersTest, ReplayFlagChangesAreTold)
{
    Start({1});
    ServerCallWrappers wrappers = MakeWrappers();
    IoServerDetails details{};
    // The first refresh finds replay off and reports nothing. Afterwards only a change of the flag
    // is told: two refreshes with replay on add one entry, and the return to 0 adds the next.
    ASSERT_TRUE(wrappers.RefreshServerDetails(details));
    EXPECT_TRUE(mainFrame.detailsChanges.empty());

    ASSERT_TRUE(connection->ForceCommand(28, 1, 0)); // replay on
    ASSERT_TRUE(wrappers.RefreshServerDetails(details));
    ASSERT_TRUE(wrappers.RefreshServerDetails(details));
    ASSERT_EQ(mainFrame.detailsChanges.size(), 1u);
    EXPECT_EQ(mainFrame.detailsChanges[0].replayFlag, 1);

    ASSERT_TRUE(connection->ForceCommand(28, 0, 0));
    ASSERT_TRUE(wrappers.RefreshServerDetails(details));
    ASSERT_EQ(mainFrame.detailsChanges.size(), 2u);
    EXPECT_EQ(mainFrame.detailsChanges[1].replayFlag, 0);
}

TEST_F(ServerCallWrappersTest, AlarmListGroupsComeFromTheEasPanelInUse)
{
    Start({1});
    GroupTable own{};
    own.entries[1] = 11;
    GroupTable cabins{};
    cabins.entries[2] = 3;
    easPanel.cabinStates = cabins;
    AlarmListSummary summary{};
    std::vector<AlarmListEntry> entries(8);
    // The group table follows 12 bytes of other request data. The size is checked before copying,
    // and a request that is too short gives an empty table along with the failure.
    const auto sentGroups = [this] {
        const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetAlarmXXXListCG);
        GroupTable groups{};
        EXPECT_GE(request.size(), 12 + sizeof(groups));
        if (request.size() >= 12 + sizeof(groups))
            std::memcpy(&groups, request.data() + 12, sizeof(groups));
        return groups;
    };

    ServerCallWrappers wrappers = MakeWrappers();
    wrappers.SetShowGroups(own);
    ASSERT_TRUE(wrappers.GetAlarmListRemote(0, 0, 8, summary, entries.data(), nullptr));
    EXPECT_EQ(sentGroups().entries[1], 11); // USEMPCEASPANEL is off

    settings.useMpcEasPanel = 1;
    ASSERT_TRUE(wrappers.GetAlarmListRemote(0, 0, 8, summary, entries.data(), nullptr));
    // The panel's cabin states replace the station's own groups and are not merged with them:
    // entry 1 falls from 11 to 0 while entry 2 becomes 3.
    EXPECT_EQ(sentGroups().entries[1], 0);
    EXPECT_EQ(sentGroups().entries[2], 3);

    const AlarmListFilter filter{};
    // A filter sends the request to the plain list position instead, so the count of group
    // requests stays at the two made before.
    ASSERT_TRUE(wrappers.GetAlarmListRemote(0, 0, 8, summary, entries.data(), &filter));
    EXPECT_EQ(CallsOf(1, IoPosition::GetAlarmXXXList), 1);
    EXPECT_EQ(CallsOf(1, IoPosition::GetAlarmXXXListCG), 2);
}

TEST_F(ServerCallWrappersTest, GroupLogPath)
{
    ServerCallWrappers wrappers = MakeWrappers();
    // The old text shows that a failed call clears the path, so a caller cannot go on with the one
    // from before.
    std::u16string path = u"stale";
    EXPECT_FALSE(wrappers.GetGroupLogPathRemote(4, path));
    EXPECT_EQ(path, u"");

    std::string error;
    ASSERT_TRUE(Server(1).LoadConfigurationText("[paths]\n4 = \\\\server\\MIMICS\n", error)) << error;
    Start({1});
    // The wrappers were made before the server started, and they find it without being built
    // again.
    ASSERT_TRUE(wrappers.GetGroupLogPathRemote(4, path));
    EXPECT_EQ(path, u"\\\\server\\MIMICS");
}

TEST_F(ServerCallWrappersTest, AutoReplayStartsOnlyWithItsSwitch)
{
    Start({1});
    ServerCallWrappers wrappers = MakeWrappers();
    wrappers.StartAutoReplay();
    EXPECT_EQ(CallsOf(1, IoPosition::GetReplayTime), 0);
    EXPECT_TRUE(Commands(1).empty());

    wrappers.SetAutoReplay(true);
    wrappers.StartAutoReplay();
    EXPECT_EQ(CallsOf(1, IoPosition::GetReplayTime), 1);
    // The order is part of the check: replay is switched off first, commands 30 and 32 follow, and
    // replay is switched on last.
    const std::vector<SentCommand> expected{{28, 0, 0}, {30, 0, 0}, {32, 1, 0}, {28, 1, 0}};
    EXPECT_EQ(Commands(1), expected);
}

TEST_F(ServerCallWrappersTest, AutoReplayWithoutAServerSendsNothing)
{
    ServerCallWrappers wrappers = MakeWrappers();
    // The switch is on here, so the silence comes from the missing server alone.
    wrappers.SetAutoReplay(true);
    wrappers.StartAutoReplay();
    EXPECT_EQ(ForceCommandsAnywhere(), 0);
}

TEST(ServerCallWrappersTimeShift, MovesServerTimesByTheZoneOffset)
{
    {
        // The inner scope ends this guard before the next zone is set. The odd 123 ms show that
        // the shift keeps milliseconds.
        TestSupport::TimeZoneGuard zone("UTC0");
        EXPECT_EQ(ServerCallWrappers::ShiftTimeToLocalMs(1704067200123), 1704067200123);
    }
    TestSupport::TimeZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(ServerCallWrappers::ShiftTimeToLocalMs(1704067200123), 1704067200123 + 3600000);
    // 2024-07-01 00:00:00 UTC, in summer time.
    EXPECT_EQ(ServerCallWrappers::ShiftTimeToLocalMs(1719792000000), 1719792000000 + 7200000);
}

// The night Berlin's clock goes back (2027-10-31, 03:00 summer time is 02:00
// winter time, 01:00 UTC): a moment shows as the reading of its own offset,
// and a reading typed back names its moment; 02:30 names two, and typed alone
// the first.
TEST(ServerCallWrappersTimeShift, ReadingsOfTheNightTheClockGoesBackAndBack)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    constexpr int64_t kUtcMidnight = 1824940800000;     // 2027-10-31 00:00:00 UTC
    // The same number as above but with another meaning: a reading is counted as if the clock's
    // face showed UTC. Keeping two names makes clear in the table which side of the conversion a
    // value is on.
    constexpr int64_t kReadingMidnight = 1824940800000; // the reading 2027-10-31 00:00:00
    constexpr int64_t kHour = 3600000;
    constexpr int64_t kHalf = kHour / 2;
    struct Case {
        const char* what;
        int64_t moment;
        int64_t reading;
        int64_t typedBack;
    };
    // In the fourth row the moment is 01:30 UTC and the offset one hour, so it reads 02:30. Typed
    // back, that reading gives 00:30 UTC, the summer-time moment an hour earlier. The other rows
    // return to the moment they came from.
    const Case cases[] = {
        {"00:30 summer time", kUtcMidnight - 2 * kHour + kHalf, kReadingMidnight + kHalf,
         kUtcMidnight - 2 * kHour + kHalf},
        {"01:30 summer time", kUtcMidnight - kHour + kHalf, kReadingMidnight + kHour + kHalf,
         kUtcMidnight - kHour + kHalf},
        {"02:30 summer time", kUtcMidnight + kHalf, kReadingMidnight + 2 * kHour + kHalf, kUtcMidnight + kHalf},
        {"02:30 winter time", kUtcMidnight + kHour + kHalf, kReadingMidnight + 2 * kHour + kHalf, kUtcMidnight + kHalf},
        {"03:30 winter time", kUtcMidnight + 2 * kHour + kHalf, kReadingMidnight + 3 * kHour + kHalf,
         kUtcMidnight + 2 * kHour + kHalf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The extra 123 ms on both sides check that neither direction cuts the time to whole
        // seconds.
        EXPECT_EQ(ServerCallWrappers::ShiftTimeToLocalMs(c.moment + 123), c.reading + 123);
        EXPECT_EQ(ServerCallWrappers::LocalTimeToMs(c.reading + 123), c.typedBack + 123);
    }
}

} // namespace
