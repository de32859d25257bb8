// The changing station's servers: a reload the server refuses once keeps
// what the station had and is tried again, word by word of the server's
// save-changes status; the main server fails over to its back-up and comes
// back.

#include "operator/ChangingStation.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"

#include "MimicServer/CMOClientEditorInterface.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "connection/CServerConnection.h"
#include "connection/ConfigurationRecords.h"
#include "connection/IoMethodTable.h"
#include "connection/PageCycleEntry.h"
#include "frame/CMainFrame.h"
#include "ioserver-sim/PeerWatch.h"
#include "ioserver-sim/SimulatorControlClient.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ChangingStationServers {

using namespace OperatorDriver;

// What the simulated server answers a call it refuses.
constexpr int32_t kRefusedStatus = 5;
// One of the frame's change checks (every 10 s), with room for a loaded machine.
constexpr int kFrameCheckWaitMs = 60000;
constexpr int kFailOverWaitMs = 60000;
// A page shown on a loaded machine.
constexpr int kPageWaitMs = 30000;
// The caption of the Last Alarms page, among the texts the server gives.
constexpr int32_t kLastAlarmsCaption = 10022;
// A channel the overview shows with two decimals.
constexpr int32_t kOverviewChannel = 1003;
constexpr double kBackupValue = 7.25;
constexpr char16_t kBackupValueText[] = u"7.25";
// The older controls page, whose alarm area lists the day tank below its
// low-low limit.
constexpr int kOlderControlsPage = 20;
constexpr int32_t kDayTankChannel = 1009;
constexpr double kDayTankLowLow = 5.0;
constexpr double kDayTankNormal = 50.0;
constexpr char16_t kDayTankTag[] = u"LT1009";

Drawing::IEditorZentavialApplication* Host()
{
    return dynamic_cast<Drawing::IEditorZentavialApplication*>(Drawing::Application);
}

// What the reloads feed and the operator reads: the server's groups, the
// pages of the page cycle and a caption from the server's texts.
struct Held {
    int32_t groups = -1;
    std::size_t pages = 0;
    std::u16string caption;
    bool operator==(const Held&) const = default;
};

Held HeldNow()
{
    Held held;
    Drawing::IEditorZentavialApplication* host = Host();
    if (host == nullptr)
        return held;
    std::vector<GroupListEntry> groups(kGroupListCapacity);
    int32_t count = 0;
    if (host->EnumGroups(1, count, groups.data()))
        held.groups = count;
    std::vector<PageCycleEntry> pages;
    host->GetMimicOverviewEntries(pages);
    held.pages = static_cast<std::size_t>(
        std::count_if(pages.begin(), pages.end(), [](const PageCycleEntry& entry) { return entry.number != 0; }));
    held.caption = std::u16string(host->GetCaptionText(kLastAlarmsCaption).View());
    return held;
}

std::string Described(const Held& held)
{
    return "groups " + std::to_string(held.groups) + ", pages " + std::to_string(held.pages) + ", caption '"
        + std::string(held.caption.begin(), held.caption.end()) + "'";
}

void PrintTo(const Held& held, std::ostream* out) { *out << Described(held); }

int32_t SnapshotWord(int index)
{
    const CMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->SaveChangesSnapshotWord(index) : 0;
}

std::vector<uint8_t> StatusReply(const std::array<int32_t, 6>& words)
{
    static_assert(sizeof(SaveChangesStatus) == sizeof(words));
    std::vector<uint8_t> reply(sizeof words);
    std::memcpy(reply.data(), words.data(), sizeof words);
    return reply;
}

// The server's group list as it answers it: entries, then their count.
std::optional<std::vector<uint8_t>> ServerGroupList(const std::u16string& firstName)
{
    Drawing::IEditorZentavialApplication* host = Host();
    std::vector<GroupListEntry> groups(kGroupListCapacity);
    int32_t count = 0;
    if (host == nullptr || !host->EnumGroups(0, count, groups.data()) || count <= 0)
        return std::nullopt;
    GroupListEntry& first = groups.front();
    std::fill(std::begin(first.name), std::end(first.name), u'\0');
    std::copy_n(firstName.begin(), std::min(firstName.size(), std::size(first.name) - 1), first.name);
    std::vector<uint8_t> reply(groups.size() * sizeof(GroupListEntry) + sizeof count);
    std::memcpy(reply.data(), groups.data(), groups.size() * sizeof(GroupListEntry));
    std::memcpy(reply.data() + groups.size() * sizeof(GroupListEntry), &count, sizeof count);
    return reply;
}

// The name the station holds for the first group of the server's list.
std::u16string FirstGroupName()
{
    Drawing::IEditorZentavialApplication* host = Host();
    std::vector<GroupListEntry> groups(kGroupListCapacity);
    int32_t count = 0;
    if (host == nullptr || !host->EnumGroups(1, count, groups.data()) || count <= 0)
        return {};
    return std::u16string(groups.front().name);
}

// A save-changes word and the server call its reload makes first; the page
// cycle reads only the station's copy of the configuration.
struct Word {
    const char* name;
    int index;
    std::optional<int32_t> refused;
};
constexpr int kGroupsWord = 4;
constexpr char16_t kRenamedGroup[] = u"Main engine";
const Word kWords[] = {{"language-texts", 0, IoPosition::GetLangTextStruct},
                       {"texts", 1, IoPosition::GetLangTextStruct},
                       {"configuration", 2, IoPosition::LockConfig},
                       {"table-configuration", 3, IoPosition::GetTableConfigData},
                       {"groups", 4, IoPosition::EnumGroups},
                       {"pages", 5, std::nullopt}};

// Puts the main server's answers back whatever a step left.
class MainAnswersAgain {
public:
    explicit MainAnswersAgain(SimulatorControlClient& main)
        : _main(main)
    {}
    ~MainAnswersAgain()
    {
        for (const Word& word : kWords) {
            if (word.refused)
                _main.ClearForcedStatus(*word.refused);
        }
        _main.ClearScriptedReply(IoPosition::GetSaveChangesStatus);
        _main.ClearScriptedReply(IoPosition::EnumGroups);
    }
    MainAnswersAgain(const MainAnswersAgain&) = delete;
    MainAnswersAgain& operator=(const MainAnswersAgain&) = delete;

private:
    SimulatorControlClient& _main;
};

// Word by word the server announces a change and refuses the reload once:
// the station keeps what it showed, the next check tries again and takes
// the change.
TEST(ChangingStation, AReloadTheServerRefusesKeepsTheLastGoodDataAndIsTriedAgain)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient main("127.0.0.1", OperatorRun::Station().IoServerPort());
    const MainAnswersAgain answersAgain(main);
    std::array<int32_t, 6> words{};
    for (int index = 0; index < 6; ++index)
        ASSERT_TRUE(WaitFor([&] { return SnapshotWord(index) == words[index]; }, kFrameCheckWaitMs))
            << "word " << index << " is " << SnapshotWord(index) << " before any change";
    const Held before = HeldNow();
    ASSERT_EQ(before.groups, 4) << Described(before);
    ASSERT_GT(before.pages, 0u);
    ASSERT_EQ(before.caption, u"Last Alarms Page");
    const std::u16string firstGroup = FirstGroupName();
    ASSERT_FALSE(firstGroup.empty());
    const std::optional<std::vector<uint8_t>> renamed = ServerGroupList(kRenamedGroup);
    ASSERT_TRUE(renamed.has_value());

    for (const Word& word : kWords) {
        SCOPED_TRACE(word.name);
        const int32_t raised = 0x100 + word.index;
        words[static_cast<std::size_t>(word.index)] = raised;
        if (word.refused) {
            ASSERT_TRUE(main.SetForcedStatusAfterApplying(*word.refused, kRefusedStatus));
            ASSERT_TRUE(main.SetScriptedReply(IoPosition::GetSaveChangesStatus, StatusReply(words)));
            // The word left differing: the frame saw the change and the refusal.
            EXPECT_TRUE(WaitFor([&] { return SnapshotWord(word.index) == ~raised; }, kFrameCheckWaitMs))
                << "the frame holds " << SnapshotWord(word.index) << " after a refused reload";
            EXPECT_EQ(HeldNow(), before) << Described(HeldNow());
            // The group list is one the simulator can change cheaply: the
            // retried reload takes the new name.
            if (word.index == kGroupsWord) {
                ASSERT_TRUE(main.SetScriptedReply(IoPosition::EnumGroups, *renamed));
            }
            ASSERT_TRUE(main.ClearForcedStatus(*word.refused));
        } else {
            ASSERT_TRUE(main.SetScriptedReply(IoPosition::GetSaveChangesStatus, StatusReply(words)));
        }
        EXPECT_TRUE(WaitFor([&] { return SnapshotWord(word.index) == raised; }, kFrameCheckWaitMs))
            << "the reload was not tried again: the frame holds " << SnapshotWord(word.index);
        if (word.index == kGroupsWord) {
            EXPECT_EQ(FirstGroupName(), kRenamedGroup);
            // The server's own list again, announced as the next change.
            ASSERT_TRUE(main.ClearScriptedReply(IoPosition::EnumGroups));
            words[kGroupsWord] = raised + 1;
            ASSERT_TRUE(main.SetScriptedReply(IoPosition::GetSaveChangesStatus, StatusReply(words)));
            EXPECT_TRUE(WaitFor([&] { return SnapshotWord(kGroupsWord) == raised + 1; }, kFrameCheckWaitMs));
            EXPECT_EQ(FirstGroupName(), firstGroup);
        }
        EXPECT_EQ(HeldNow(), before) << Described(HeldNow());
        ChangingStation::ReadTheStation(std::string("after-refused-reload-") + word.name);
    }

    // The server's own numbers again: every word reloads once more.
    ASSERT_TRUE(main.ClearScriptedReply(IoPosition::GetSaveChangesStatus));
    EXPECT_TRUE(WaitFor(
        [] {
            for (int index = 0; index < 6; ++index) {
                if (SnapshotWord(index) != 0)
                    return false;
            }
            return true;
        },
        kFrameCheckWaitMs));
    EXPECT_EQ(HeldNow(), before) << Described(HeldNow());
}

// Runs SQL on both copies of the configuration database, the server's first.
void ChangeBothDatabases(const std::string& sql)
{
    OperatorStation& station = OperatorRun::Station();
    for (const std::filesystem::path& database : {station.ServerDatabase(), station.Root() / "SETUP" / "Config.db"}) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK) << database;
        // The station reads the file now and then.
        sqlite3_busy_timeout(db, 10000);
        char* error = nullptr;
        const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(result, SQLITE_OK) << database << ": " << message;
    }
}

// The configuration changes and the station cannot read its function keys
// from it: the reload keeps the keys it had, so Ctrl+F5 still shows page 2,
// and the configuration is read again at each check until the keys read.
TEST(ChangingStation, FunctionKeysWorkOnWhileTheirReloadFails)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient main("127.0.0.1", OperatorRun::Station().IoServerPort());
    const MainAnswersAgain answersAgain(main);
    constexpr int kConfigurationWord = 2;
    ASSERT_TRUE(WaitFor([] { return SnapshotWord(kConfigurationWord) == 0; }, kFrameCheckWaitMs));
    ASSERT_NO_FATAL_FAILURE(ChangeBothDatabases("ALTER TABLE CL_KeyAssign RENAME TO HeldKeys;"
                                                "CREATE TABLE CL_KeyAssign (ClientID, ClientIndex, KeyCode);"));
    std::array<int32_t, 6> words{};
    constexpr int32_t kRaised = 0x200;
    words[kConfigurationWord] = kRaised;
    ASSERT_TRUE(main.SetScriptedReply(IoPosition::GetSaveChangesStatus, StatusReply(words)));
    EXPECT_TRUE(WaitFor([] { return SnapshotWord(kConfigurationWord) == ~kRaised; }, kFrameCheckWaitMs))
        << "the frame holds " << SnapshotWord(kConfigurationWord) << " after a reload whose keys did not read";

    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    TypeKey(Qt::Key_F5, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Cooling.vemx"; }, kPageWaitMs)) << ActivePageFile();

    ASSERT_NO_FATAL_FAILURE(
        ChangeBothDatabases("DROP TABLE CL_KeyAssign; ALTER TABLE HeldKeys RENAME TO CL_KeyAssign;"));
    EXPECT_TRUE(WaitFor([] { return SnapshotWord(kConfigurationWord) == kRaised; }, kFrameCheckWaitMs))
        << "the reload was not tried again: the frame holds " << SnapshotWord(kConfigurationWord);
    ASSERT_TRUE(main.ClearScriptedReply(IoPosition::GetSaveChangesStatus));
    EXPECT_TRUE(WaitFor([] { return SnapshotWord(kConfigurationWord) == 0; }, kFrameCheckWaitMs));
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    TypeKey(Qt::Key_F5, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Cooling.vemx"; }, kPageWaitMs)) << ActivePageFile();
    ChangingStation::ReadTheStation("after-failed-key-reload");
}

// The server the station holds active, as its bar names it: its slot, or 0
// while it holds none.
int32_t ActiveSlot()
{
    int32_t slot = 0;
    std::u16string name;
    int32_t inverse = 0;
    return CMOClientEditorInterface().GetActiveServerName(slot, name, inverse) != 0 ? slot : 0;
}

bool OverviewShows(const std::u16string& text)
{
    if (ActivePageFile() != "Overview.vemx")
        return false;
    const std::vector<std::u16string> texts = ActivePageTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The station's two servers, the main one put back in charge whatever a
// step left.
class ServerPair {
public:
    ServerPair()
        : main("127.0.0.1", OperatorRun::Station().IoServerPort())
        , backup("127.0.0.1", OperatorRun::Station().BackupServerPort())
    {}
    ~ServerPair()
    {
        main.SetRefuseConnections(false);
        backup.SetRefuseConnections(false);
        backup.SetServerState(PeerWatch::kStandbyState);
    }
    ServerPair(const ServerPair&) = delete;
    ServerPair& operator=(const ServerPair&) = delete;

    SimulatorControlClient main;
    SimulatorControlClient backup;
};

// The main server stops answering and its back-up takes over: the station
// goes on with the back-up's values and alarms, and returns to the main
// server once it answers again.
TEST(ChangingStation, TheMainServerFailsOverToItsBackUpAndComesBack)
{
    ASSERT_NE(MainFrame(), nullptr);
    ServerPair servers;
    SimulatorControlClient& main = servers.main;
    SimulatorControlClient& backup = servers.backup;
    ASSERT_EQ(ActiveSlot(), CServerConnection::kMainSlot);
    ASSERT_TRUE(backup.SetChannelValue(kOverviewChannel, kBackupValue));

    ASSERT_TRUE(main.SetRefuseConnections(true));
    ASSERT_TRUE(main.DropConnections());
    ASSERT_TRUE(backup.SetServerState(PeerWatch::kActiveState));
    ASSERT_TRUE(ActivateMainWindow()) << InputState();
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return OverviewShows(kBackupValueText); }, kFailOverWaitMs))
        << "the overview does not show the back-up's value of " << kOverviewChannel;
    EXPECT_TRUE(WaitFor([] { return ActiveSlot() == CServerConnection::kBackupSlot; }, kFailOverWaitMs))
        << "the station holds server " << ActiveSlot() << " active";
    ChangingStation::ReadTheStation("after-fail-over");

    ASSERT_TRUE(main.SetRefuseConnections(false));
    ASSERT_TRUE(backup.SetServerState(PeerWatch::kStandbyState));
    ASSERT_TRUE(main.ClearCallLog());
    // The main server's own value, read through the station's connection.
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto calls = main.CallLog();
            const double value = ChannelValue(kOverviewChannel);
            return calls && !calls->empty() && value >= 0 && value != kBackupValue
                && ActiveSlot() == CServerConnection::kMainSlot;
        },
        kFailOverWaitMs))
        << "the station did not return to the main server: " << kOverviewChannel << " reads "
        << ChannelValue(kOverviewChannel) << ", the station holds server " << ActiveSlot() << " active";
    ChangingStation::ReadTheStation("after-main-back");
}

bool OlderAreaShows(const std::u16string& text)
{
    const std::vector<std::u16string> texts = ActiveOlderPageTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The older controls page with an alarm in its alarm area, and then every
// server lost: the area and the alarm line show no alarms rather than the
// last ones as current, and both show them again with the servers back.
TEST(ChangingStation, WithEveryServerLostNoAlarmIsShownAsCurrent)
{
    ASSERT_NE(MainFrame(), nullptr);
    ServerPair servers;
    SimulatorControlClient& main = servers.main;
    SimulatorControlClient& backup = servers.backup;
    ASSERT_EQ(ActiveSlot(), CServerConnection::kMainSlot);
    // The day tank below its low-low limit on both servers: a row of its own.
    for (SimulatorControlClient* server : {&main, &backup})
        ASSERT_TRUE(server->SetChannelValue(kDayTankChannel, kDayTankLowLow));
    ASSERT_TRUE(ShowNumberedPage(kOlderControlsPage)) << MetTexts(TakeMet());
    EXPECT_TRUE(WaitFor([] { return OlderAreaShows(kDayTankTag); }, kPageWaitMs)) << Joined(ActiveOlderPageTexts());
    EXPECT_TRUE(WaitFor([] { return !MainFrame()->LastAlarms().empty(); }, kPageWaitMs));

    for (SimulatorControlClient* server : {&main, &backup}) {
        ASSERT_TRUE(server->SetRefuseConnections(true));
        ASSERT_TRUE(server->DropConnections());
    }
    EXPECT_TRUE(WaitFor([] { return ActiveSlot() == 0; }, kFailOverWaitMs))
        << "the station holds server " << ActiveSlot() << " active";
    EXPECT_TRUE(WaitFor([] { return !OlderAreaShows(kDayTankTag) && MainFrame()->LastAlarms().empty(); }, kPageWaitMs))
        << Joined(ActiveOlderPageTexts()) << "; alarm line: " << MainFrame()->LastAlarms().size();
    Screenshot("changing-every-server-lost");

    for (SimulatorControlClient* server : {&main, &backup})
        ASSERT_TRUE(server->SetRefuseConnections(false));
    EXPECT_TRUE(WaitFor([] { return ActiveSlot() == CServerConnection::kMainSlot; }, kFailOverWaitMs))
        << "the station holds server " << ActiveSlot() << " active";
    EXPECT_TRUE(WaitFor([] { return OlderAreaShows(kDayTankTag); }, kPageWaitMs)) << Joined(ActiveOlderPageTexts());
    EXPECT_TRUE(WaitFor([] { return !MainFrame()->LastAlarms().empty(); }, kPageWaitMs));
    for (SimulatorControlClient* server : {&main, &backup})
        EXPECT_TRUE(server->SetChannelValue(kDayTankChannel, kDayTankNormal));
    TakeMet();
}

} // namespace ChangingStationServers
