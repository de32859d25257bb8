/*
 * Runs the connection's calls for diagnostics, EAS panels, users, health, versions and replay
 * against simulated IO servers that share one configuration text. A test starts one or more
 * servers, applies forced statuses, scripted replies or clock steps, makes the call and compares
 * the records or raw bytes it filled. Several failure checks put stale bytes into the output
 * first, which shows whether a failed call clears it, leaves it or still delivers the server's
 * block. PasswordCheck is also tested without a server, on a user table built in memory.
 */
#include "connection/RoleMethodsFixture.h"
#include "connection/StaleBytes.h"

#include "connection/PasswordCheck.h"
#include "connection/PasswordScrambler.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Has to equal start under [replay] in kConfiguration; the replay test adds the elapsed
// milliseconds to it.
constexpr int64_t kReplayStartMs = 1704067200000;

// Copies the object's memory as it stands, padding included, so T has to be trivially copyable.
template <class T>
std::vector<uint8_t> Bytes(const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(bytes, bytes + sizeof(T));
}

// Goes through memcpy because the offsets into the raw blocks need not suit an int32_t: 537 * 5 +
// 449 = 3134 is not a multiple of four.
int32_t IntAt(const uint8_t* block, std::size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, block + offset, sizeof(value));
    return value;
}

// Bit 0 is the lowest bit of words[0]; bit 63 is in words[1] at position 31. Processors, panels
// and RD units are numbered from 1 in the configuration, so number n is looked up at bit n - 1.
bool Bit(const uint32_t* words, int32_t bit) { return (words[bit / 32] >> (bit % 32) & 1u) != 0; }

// The expected values in the tests are tied to these numbers, so both have to change together.
// "station 8 = 128 2" comes back as callingStations[7] with mask 128 and state 2, and "3/2" under
// missing boards is board 2 of processor 3. 2147483648 is 0x80000000, the top bit of the eighth
// mask word.
constexpr const char* kConfiguration = R"(
[eas]
countdown = 1800
warning = 120
cabin = 3
station 1 = 1 1
station 8 = 128 2
flags = 1 0 0 1

[eas panel 21]
stophorn = 5001
call = 5002
acknowledge = 5003
dimming = 60
panelpc = 1
mask = 7 0 0 0 0 0 0 2147483648
page = 1 Overview
page = 4 Alarm summary

[fieldbus]
kind = 4
processors = 101
missing processors = 2 7
missing boards = 3/2 5/8
missing panels = 4
remote missing processors = 11
unhealthy rd = 5
remote unhealthy rd = 17 64
panels = 6
crc alarm = 5
no link = 6

[server]
product = ioserver-sim
build = 1.0.0
description = Simulated IO server
displaylocaltime = 1

[replay]
active = 1
start = 1704067200000
)";

class PanelsUsersAndServerInformationTest : public RoleMethodsFixture {
protected:
    // Slots 1 to 3 all get the text before a test calls Start, so a test may bring up whichever of
    // them it needs. A text that does not load is a fatal failure here, and GoogleTest then skips
    // the test body.
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        for (int32_t slot = 1; slot <= 3; ++slot) {
            std::string error;
            ASSERT_TRUE(Server(slot).LoadConfigurationText(kConfiguration, error)) << error;
        }
    }
};

TEST_F(PanelsUsersAndServerInformationTest, DiagnosticBlocksArriveWholeWithBothProcessorParts)
{
    Start({1});
    // Kept off the stack because of its size: the checks reach past record 100 at 537 bytes a
    // record, more than 53,000 bytes.
    auto jyxc = std::make_unique<JyxcDiagnosticsBlock>();
    ASSERT_TRUE(connection->DiagnosticsGetJYXC(*jyxc));
    const auto* nodes = reinterpret_cast<const uint8_t*>(jyxc.get());
    constexpr std::size_t kNode = 537;
    // Finds a byte by record stride: node(5, 533) is byte 537 * 5 + 533 = 3218. The record number
    // is the processor number, which is why record 0 stays unused.
    const auto node = [&](int record, std::size_t offset) { return nodes[kNode * record + offset]; };
    EXPECT_EQ(node(0, 10), 0) << "record 0 is unused";
    EXPECT_EQ(node(1, 8), 1) << "processor 1 is present";
    EXPECT_EQ(node(2, 8), 0) << "processor 2 is missing";
    EXPECT_EQ(node(2, 10), 1) << "but enabled";
    // Board entries lie 33 bytes apart from byte 28 of the record, so board 2 is read at 28 + 66 +
    // 2 = 96. Board 1, at 63, shows that only the listed board is gone.
    EXPECT_EQ(node(3, 28 + 33 * 2 + 2), 0) << "board 2 of processor 3 is missing";
    EXPECT_EQ(node(3, 28 + 33 * 1 + 2), 1);
    EXPECT_EQ(node(5, 533), 1) << "processor 5 has a CRC alarm";
    // The mask keeps 16 bits of each read, so the bytes next to the two values cannot make them
    // look different.
    EXPECT_NE(IntAt(nodes, kNode * 5 + 491) & 0xFFFF, IntAt(nodes, kNode * 5 + 449) & 0xFFFF);
    EXPECT_EQ(node(100, 0), 0) << "record 100 is unused";
    // The second part numbers its records by panel with the same stride, so panel 4 starts at 537
    // * 4 = 2148. Its first byte is still 1 although byte 8 reports it missing, whereas record 7
    // lies beyond the six configured panels and has 0 there.
    EXPECT_EQ(jyxc->second.data[kNode + 8], 1) << "panel 1 starts the second part";
    EXPECT_EQ(jyxc->second.data[kNode * 4 + 8], 0) << "panel 4 is missing";
    EXPECT_EQ(jyxc->second.data[kNode * 4], 1);
    EXPECT_EQ(jyxc->second.data[kNode * 7], 0) << "six panels";

    auto wo = std::make_unique<WoDiagnosticsBlock>();
    ASSERT_TRUE(connection->DiagnosticsGetWO(*wo));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wo->data + 144 * 5), 8), "WO-24050");
    // The network entries follow the first 18000 bytes at 69 bytes each, which puts processor 6 at
    // 18414. Its ports begin at byte 21, 12 bytes apart, and the low two bits of a port's second
    // byte tell of a link. "no link = 6" affects port B and leaves port A linked.
    const uint8_t* network = wo->data + 18000 + 69 * 6;
    EXPECT_EQ(network[0], 0x32);
    EXPECT_NE(network[21 + 1] & 0x03, 0) << "port A has a link";
    EXPECT_EQ(network[21 + 12 + 1] & 0x03, 0) << "port B of processor 6 has none";
    auto jyxe = std::make_unique<JyxeDiagnosticsBlock>();
    ASSERT_TRUE(connection->DiagnosticsGetJYXE(*jyxe));
    // Entries are 600 bytes apart. Processor 9 is not on the missing list and has to show counts,
    // so the zero of processor 2 cannot come from a block that is empty throughout.
    EXPECT_NE(IntAt(jyxe->data, 600 * 9 + 4), 0);
    EXPECT_EQ(IntAt(jyxe->data, 600 * 2 + 4), 0) << "a missing processor has no counts";
}

TEST_F(PanelsUsersAndServerInformationTest, AForcedDownloadIsReportedForSomeSeconds)
{
    Start({1});
    DownloadStatusRecord status{};
    ASSERT_TRUE(connection->GetDownloadStatus(status));
    EXPECT_EQ(status.inProgress, 0);
    // Command 4 is what starts the simulated download; the status before it has to be idle, or the
    // check after it would prove nothing.
    ASSERT_TRUE(connection->ForceCommand(4, 0, 0));
    ASSERT_TRUE(connection->GetDownloadStatus(status));
    EXPECT_EQ(status.inProgress, 1);
    EXPECT_EQ(status.entryCount, 5);
    EXPECT_EQ(status.entries[0].processorNumber, 1);
    EXPECT_EQ(status.entries[1].retryCount, 1);
    EXPECT_EQ(status.entries[0].total, 1000);
    // Half the download time has to show partial progress. The full span added afterwards brings
    // the clock to one and a half times kForcedDownloadMs, past the end.
    Server(1).AdvanceClockMs(IoServerSimulator::kForcedDownloadMs / 2);
    ASSERT_TRUE(connection->GetDownloadStatus(status));
    EXPECT_GT(status.entries[0].partADone + status.entries[0].partBDone, 0);
    Server(1).AdvanceClockMs(IoServerSimulator::kForcedDownloadMs);
    ASSERT_TRUE(connection->GetDownloadStatus(status));
    EXPECT_EQ(status.inProgress, 0);

    // Starts a download on the simulator itself, without a command. The entry count has to follow
    // the 3 given here, not the five entries of the forced download.
    Server(1).StartDownload(3, 60000);
    ASSERT_TRUE(connection->GetDownloadStatus(status));
    EXPECT_EQ(status.entryCount, 3);
}

TEST_F(PanelsUsersAndServerInformationTest, DiagnosticBlocksAreNeverCleared)
{
    // No server: the caller's block stays as it was.
    auto wo = std::make_unique<WoDiagnosticsBlock>();
    // Without this pattern an untouched block could not be told from one the call had cleared.
    Fill(*wo);
    EXPECT_FALSE(connection->DiagnosticsGetWO(*wo));
    EXPECT_TRUE(AllStale(*wo));

    // A server that fails still hands its block over.
    Start({1});
    // AfterApplying lets the server build its answer before it reports status 5, so the call
    // returns false while the block holds real data. Clearing on failure would turn the two bytes
    // below into 0.
    Server(1).SetForcedStatus(IoPosition::DiagnosticsGetJYXC, 5, IoServerSimulator::ForcedMode::AfterApplying);
    auto jyxc = std::make_unique<JyxcDiagnosticsBlock>();
    Fill(*jyxc);
    EXPECT_FALSE(connection->DiagnosticsGetJYXC(*jyxc));
    EXPECT_EQ(jyxc->first.data[537 + 8], 1) << "processor 1 present";
    EXPECT_EQ(jyxc->second.data[537 + 8], 1) << "panel 1 present";
}

TEST_F(PanelsUsersAndServerInformationTest, EasStateMovesWithTheClockAndPanelsAnswerTheirConfiguration)
{
    Start({1});
    // 1800 * 1000 * 1000 ms is exactly 1000 countdowns of 1800 s, so only the extra 5 s count:
    // 1800 - 5 = 1795. Ten seconds later 1785 are left.
    Server(1).SetClockMs(1800 * 1000 * 1000LL + 5000);
    EasGlobalRecord global{};
    ASSERT_TRUE(connection->GetEASGlobalData(global));
    EXPECT_EQ(global.attendanceCountDown, 1795u);
    EXPECT_EQ(global.countDownWarningSeconds, 120);
    EXPECT_EQ(global.callingStations[7].mask, 128u);
    EXPECT_EQ(global.callingStations[7].state, 2u);
    EXPECT_EQ(global.cabin & 0xFF, 3u);
    EXPECT_EQ(global.flags[3], 1);
    Server(1).AdvanceClockMs(10000);
    ASSERT_TRUE(connection->GetEASGlobalData(global));
    EXPECT_EQ(global.attendanceCountDown, 1785u);

    EasChannelConfig config{};
    ASSERT_TRUE(connection->GetPanelEASChannelConfig(21, config));
    EXPECT_EQ(config.stopHornCommandChannel, 5001);
    EXPECT_EQ(config.callChannel, 5002);
    EXPECT_EQ(config.acknowledgeCommandChannel, 5003);
    EXPECT_EQ(config.dimmingLevel, 60);
    EXPECT_EQ(config.panelPcLink, 1);
    EXPECT_EQ(config.mask[7], 0x80000000u);

    EasPageEntry entries[2]{};
    int32_t value = 0;
    int32_t count = 0;
    // Asks panel 21 for one row, beginning with row 0. value gives the two configured pages, count
    // the single row that was delivered.
    ASSERT_TRUE(connection->GetPanelEASPageData(21, 0, 0, 1, value, entries, count));
    EXPECT_EQ(value, 2);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(IntAt(entries[0].data, 0), 1);
    // The rows as the panel list reads them: steady status at byte 9, description at 10, status at 92.
    const auto text = [](const EasPageEntry& entry, std::size_t offset, std::size_t units) {
        std::u16string result;
        for (std::size_t i = 0; i < units; ++i) {
            // Puts each UTF-16 unit together from two bytes, low byte first, so the offset needs
            // no alignment. The loop ends at a zero unit or after units steps, since a full field
            // may have no terminator: the 41 units from byte 10 end at 92, where the status text
            // begins.
            const auto unit = static_cast<char16_t>(entry.data[offset + 2 * i] | entry.data[offset + 2 * i + 1] << 8);
            if (unit == u'\0')
                break;
            result += unit;
        }
        return result;
    };
    EXPECT_EQ(entries[0].data[9], 0);
    EXPECT_EQ(text(entries[0], 10, 41), u"Overview");
    EXPECT_EQ(text(entries[0], 92, 16), u"1");
    // From the second row on.
    ASSERT_TRUE(connection->GetPanelEASPageData(21, 0, 1, 2, value, entries, count));
    // There is room for two rows, but only one is left after the first is skipped; value still
    // reports both pages.
    EXPECT_EQ(value, 2);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(text(entries[0], 10, 41), u"Alarm summary");
    EXPECT_EQ(text(entries[0], 92, 16), u"4");
}

TEST_F(PanelsUsersAndServerInformationTest, FailedEasCallsClearWhatTheTableSays)
{
    Start({1});
    Server(1).SetForcedStatus(IoPosition::GetEASGlobalData, 5, IoServerSimulator::ForcedMode::AfterApplying);
    EasGlobalRecord global;
    // The record has no initial value, so the stale bytes give the zero check below something
    // definite to disprove.
    Fill(global);
    EXPECT_FALSE(connection->GetEASGlobalData(global));
    EXPECT_TRUE(AllZero(global));

    // An unknown panel is a failure of the server.
    EasChannelConfig config;
    Fill(config);
    EXPECT_FALSE(connection->GetPanelEASChannelConfig(99, config));
    EXPECT_TRUE(AllZero(config));

    EasPageEntry entries[2];
    Fill(entries);
    int32_t value = 9;
    int32_t count = 9;
    EXPECT_FALSE(connection->GetPanelEASPageData(99, 0, 0, 2, value, entries, count));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(count, 0);
    // Two rows were asked for, yet a failed call clears only the first and leaves the second as
    // the caller had it.
    EXPECT_TRUE(AllZero(entries[0]));
    EXPECT_TRUE(AllStale(entries[1]));
}

TEST_F(PanelsUsersAndServerInformationTest, UserTableAndRequiredLevels)
{
    Start({1});
    std::vector<UserPasswordEntry> users(kUserTableSize);
    RequiredLevelTable levels{};
    ASSERT_TRUE(connection->GetPasswords(users.data(), levels));
    // These entries do not come from kConfiguration, which lists no users.
    EXPECT_EQ(std::u16string(users[0].userName), u"Operator");
    EXPECT_EQ(users[0].level, 4);
    EXPECT_EQ(std::u16string(users[1].userName), u"Chief");
    EXPECT_EQ(users[1].level, 1);
    EXPECT_EQ(levels.levels[3], 2);
    EXPECT_EQ(levels.levels[5], 1);

    // Texts that fill their fields on the wire are cut and terminated.
    std::vector<UserPasswordEntry> wire(kUserTableSize);
    // Both texts are filled to their last unit, so the reply carries no terminator for either.
    std::fill(std::begin(wire[0].userName), std::end(wire[0].userName), u'U');
    std::fill(std::begin(wire[0].password), std::end(wire[0].password), u'7');
    // The scripted reply is the whole user table followed directly by the level table, in one run
    // of bytes.
    std::vector<uint8_t> reply(reinterpret_cast<const uint8_t*>(wire.data()),
                               reinterpret_cast<const uint8_t*>(wire.data() + wire.size()));
    const std::vector<uint8_t> levelBytes = Bytes(levels);
    reply.insert(reply.end(), levelBytes.begin(), levelBytes.end());
    Server(1).SetScriptedReply(IoPosition::GetPasswords, reply);
    ASSERT_TRUE(connection->GetPasswords(users.data(), levels));
    // Reading these fields as zero-terminated strings works only because the call ends them
    // itself; 15 and 51 units remain in front of the terminator.
    EXPECT_EQ(std::u16string(users[0].userName), std::u16string(15, u'U'));
    EXPECT_EQ(std::u16string(users[0].password), std::u16string(51, u'7'));
    Server(1).ClearScriptedReply(IoPosition::GetPasswords);

    Server(1).SetForcedStatus(IoPosition::GetPasswords, 5, IoServerSimulator::ForcedMode::AfterApplying);
    // Only the levels need stale bytes: users still holds the texts of the previous call, so an
    // entry that was not cleared would be noticed.
    Fill(levels);
    EXPECT_FALSE(connection->GetPasswords(users.data(), levels));
    EXPECT_TRUE(std::all_of(users.begin(), users.end(), [](const UserPasswordEntry& e) { return AllZero(e); }));
    EXPECT_TRUE(AllZero(levels));
    // No entry matches a non-empty user name in a cleared table.
    EXPECT_FALSE(PasswordCheck::Check(users.data(), u"Operator", u"op", 3).found);
}

TEST(PasswordCheckTest, TheLastAcceptedEntryGivesTheLevel)
{
    std::vector<UserPasswordEntry> users(kUserTableSize);
    // Stores the password scrambled, the form the check compares with. std::copy writes no
    // terminator and checks no length, so the texts must be shorter than their fields, and the
    // zeros of the value-initialised entries end them.
    const auto put = [&](std::size_t i, std::u16string_view name, std::u16string_view password, int32_t level) {
        const std::u16string scrambled = PasswordScrambler::Scramble(password);
        std::copy(scrambled.begin(), scrambled.end(), users[i].password);
        std::copy(name.begin(), name.end(), users[i].userName);
        users[i].level = level;
    };
    // The same name and password with levels 5 and 1: stopping at the first match would refuse a
    // required level of 3, although the second entry grants it.
    put(0, u"Chief", u"secret", 5);
    put(1, u"Chief", u"secret", 1);
    put(2, u"Watch", u"keeper", 4);
    put(3, u"J\u00f6rg", u"lotse", 2);
    put(4, u"\u0391\u03bd\u03bd\u03b1", u"ship", 2);
    put(31, u"Last", u"entry", 0);

    struct Case {
        const char* name;
        std::u16string_view user;
        std::u16string_view password;
        int32_t required;
        bool found;
        bool accepted;
        int32_t level;
    };
    // A lower number is the higher right, so an entry is accepted when its level is not above the
    // required one. found means that name and password matched: Watch has level 4, and against 3
    // it is found but not accepted, with level 0 reported. Names match regardless of case,
    // passwords have to be exact.
    const Case cases[] = {
        {"same user twice, levels 5 and 1", u"chief", u"secret", 3, true, true, 1},
        {"known user with too high a level", u"Watch", u"keeper", 3, true, false, 0},
        {"level equal to the required one", u"WATCH", u"keeper", 4, true, true, 4},
        {"wrong password", u"Watch", u"keeper!", 9, false, false, 0},
        {"unknown user", u"Nobody", u"keeper", 9, false, false, 0},
        {"the last entry counts", u"last", u"entry", 0, true, true, 0},
        {"an umlaut in other case", u"J\u00d6RG", u"lotse", 3, true, true, 2},
        {"a Greek name in other case", u"\u0391\u039d\u039d\u0391", u"ship", 3, true, true, 2},
        {"an umlaut is no plain letter", u"JORG", u"lotse", 3, false, false, 0},
        {"empty user against empty entries", u"", u"", 9, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PasswordCheck::Result result = PasswordCheck::Check(users.data(), c.user, c.password, c.required);
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.accepted, c.accepted);
        EXPECT_EQ(result.level, c.level);
    }
}

TEST_F(PanelsUsersAndServerInformationTest, HealthReportsTheFieldbusAndRdUnits)
{
    Start({1});
    SystemHealthRecord health{};
    ASSERT_TRUE(connection->GetSystemHealthStatus(health, kSelectMain));
    EXPECT_EQ(health.serverState, 3);
    EXPECT_EQ(health.fieldbusKind, 4);
    EXPECT_EQ(health.local.missingProcessorCount, 2);
    EXPECT_TRUE(Bit(health.local.missingProcessors, 1));
    EXPECT_TRUE(Bit(health.local.missingProcessors, 6));
    EXPECT_FALSE(Bit(health.local.missingProcessors, 0));
    EXPECT_EQ(health.local.missingBoardCount, 2);
    // Each processor takes nine bits, and the board number is used without subtracting one: board
    // 2 of processor 3 is bit 2 * 9 + 2 = 20, board 8 of processor 5 is bit 4 * 9 + 8 = 44.
    EXPECT_TRUE(Bit(health.local.missingBoards, 2 * 9 + 2));
    EXPECT_TRUE(Bit(health.local.missingBoards, 4 * 9 + 8));
    EXPECT_EQ(health.local.missingPanelCount, 1);
    EXPECT_TRUE(Bit(health.local.missingPanels, 3));
    EXPECT_EQ(health.remote.missingProcessorCount, 1);
    EXPECT_TRUE(Bit(health.remote.missingProcessors, 10));
    EXPECT_EQ(health.unhealthyLocalRdCount, 1);
    EXPECT_TRUE(Bit(health.unhealthyLocalRdUnits, 4));
    EXPECT_EQ(health.unhealthyRemoteRdCount, 2);
    EXPECT_TRUE(Bit(health.unhealthyRemoteRdUnits, 16));
    EXPECT_TRUE(Bit(health.unhealthyRemoteRdUnits, 63));
    // Only the server the caller names is asked.
    EXPECT_FALSE(connection->GetSystemHealthStatus(health, kSelectBackup));
    // The record still held the main server's values from the call above, so zeros here show that
    // the refused call cleared it.
    EXPECT_TRUE(AllZero(health));
}

TEST_F(PanelsUsersAndServerInformationTest, VersionsMemoryAndDisplayLocalTime)
{
    Start({1});
    char16_t first[32];
    char16_t second[32];
    char16_t third[255];
    ASSERT_TRUE(connection->GetVersion(first, second, third, kSelectMain));
    EXPECT_EQ(std::u16string(first), u"ioserver-sim");
    EXPECT_EQ(std::u16string(second), u"1.0.0");
    EXPECT_EQ(std::u16string(third), u"Simulated IO server");

    MemoryConsumptionRecord memory{};
    ASSERT_TRUE(connection->GetMemoryConsumption(memory));
    EXPECT_GT(memory.components[0], 0);        // alarm server
    EXPECT_EQ(memory.components[4], 5 * 1536); // five channels

    int32_t flag = 0;
    ASSERT_TRUE(connection->GetDisplayLocalTime(flag));
    EXPECT_EQ(flag, 1);
    // The configuration starts the flag at 1, so the 0 read afterwards is the effect of command
    // 21.
    ASSERT_TRUE(connection->ForceCommand(21, 0, 0));
    ASSERT_TRUE(connection->GetDisplayLocalTime(flag));
    EXPECT_EQ(flag, 0);
}

TEST_F(PanelsUsersAndServerInformationTest, ReplayClockRunsWithTheServersClock)
{
    Start({1});
    IoServerDetails details{};
    ASSERT_TRUE(connection->GetIOServerDetails(details));
    EXPECT_NE(details.replayFlag, 0);
    EXPECT_EQ(details.replayClock, static_cast<uint64_t>(kReplayStartMs));

    Server(1).AdvanceClockMs(5000);
    int64_t value = 0;
    int32_t state = 0;
    // Item 3 is checked only for success, as the next call overwrites its value. Item 0 stays at
    // the configured start after five seconds, while item 1 has moved on with the server's clock.
    ASSERT_TRUE(connection->GetReplayTime(3, value, state));
    ASSERT_TRUE(connection->GetReplayTime(0, value, state));
    EXPECT_EQ(value, kReplayStartMs);
    ASSERT_TRUE(connection->GetReplayTime(1, value, state));
    EXPECT_EQ(value, kReplayStartMs + 5000);
    EXPECT_EQ(state, 1);
    ASSERT_TRUE(connection->GetIOServerDetails(details));
    EXPECT_EQ(details.replayClock, static_cast<uint64_t>(kReplayStartMs + 5000));

    // Item 3 may take up to 30 s; the others have the call time-out.
    EXPECT_EQ(connection->TimeoutMs(IoPosition::GetReplayTime, 3), 30000);
    EXPECT_EQ(connection->TimeoutMs(IoPosition::GetReplayTime, 1), kCallTimeoutMs);

    // Replay off: the flag clears and the details carry no clock.
    ASSERT_TRUE(connection->ForceCommand(28, 0, 0));
    ASSERT_TRUE(connection->GetIOServerDetails(details));
    EXPECT_EQ(details.replayFlag, 0);
    EXPECT_EQ(details.replayClock, 0u);
}

TEST_F(PanelsUsersAndServerInformationTest, FailedServerInformationClearsWhatTheTableSays)
{
    Start({1});
    // With AfterApplying each answer is built before the failure is reported, so the zeros below
    // come from the clearing and not from a server that had nothing to send.
    for (const int32_t position :
         {IoPosition::GetSystemHealthStatus, IoPosition::GetMemoryConsumption, IoPosition::GetIOServerDetails,
          IoPosition::GetVersion, IoPosition::GetDisplayLocalTime, IoPosition::GetReplayTime})
        Server(1).SetForcedStatus(position, 5, IoServerSimulator::ForcedMode::AfterApplying);

    SystemHealthRecord health;
    Fill(health);
    EXPECT_FALSE(connection->GetSystemHealthStatus(health, kSelectActive));
    EXPECT_TRUE(AllZero(health));

    MemoryConsumptionRecord memory;
    Fill(memory);
    EXPECT_FALSE(connection->GetMemoryConsumption(memory));
    EXPECT_TRUE(AllZero(memory));

    IoServerDetails details;
    Fill(details);
    EXPECT_FALSE(connection->GetIOServerDetails(details));
    EXPECT_TRUE(AllZero(details));

    // Only the first character of each version text.
    char16_t first[32];
    char16_t second[32];
    char16_t third[255];
    std::fill(std::begin(first), std::end(first), u'x');
    std::fill(std::begin(second), std::end(second), u'x');
    std::fill(std::begin(third), std::end(third), u'x');
    EXPECT_FALSE(connection->GetVersion(first, second, third, kSelectActive));
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(third[0], 0);
    // The rest of the text stays in place, so after a failure the buffer is empty only when read
    // as a zero-terminated string.
    EXPECT_EQ(third[1], u'x');

    int32_t flag = 7;
    EXPECT_FALSE(connection->GetDisplayLocalTime(flag));
    EXPECT_EQ(flag, 0);

    // The value is cleared, the state is left.
    int64_t value = 7;
    int32_t state = 7;
    EXPECT_FALSE(connection->GetReplayTime(1, value, state));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(state, 7);
}

TEST_F(PanelsUsersAndServerInformationTest, ReadersGoOnToTheNextServerAfterAFailure)
{
    Start({1, 2});
    // Server 1 fails both calls, so a true result has to come from server 2. On a single server
    // the same forced status makes these calls return false.
    Server(1).SetForcedStatus(IoPosition::GetEASGlobalData, 5, IoServerSimulator::ForcedMode::AfterApplying);
    Server(1).SetForcedStatus(IoPosition::GetPasswords, 5, IoServerSimulator::ForcedMode::AfterApplying);
    EasGlobalRecord global{};
    EXPECT_TRUE(connection->GetEASGlobalData(global));
    EXPECT_EQ(CallsOf(2, IoPosition::GetEASGlobalData), 1);
    std::vector<UserPasswordEntry> users(kUserTableSize);
    RequiredLevelTable levels{};
    EXPECT_TRUE(connection->GetPasswords(users.data(), levels));
    EXPECT_EQ(std::u16string(users[0].userName), u"Operator");
}

} // namespace
