/*
 * Checks commands, groups, logs, table configuration, pages and configuration status through a
 * connection with up to three simulated servers, where slot 1 is the main, 2 the back-up and 3 the
 * local server. A test loads configuration text, starts the servers it needs, calls the connection
 * and then looks at the outputs, the call counts or the raw request. Preferences and forced
 * failures are set on the way to reach the redundancy and error paths. What a failed call leaves
 * in the caller's outputs differs from method to method, so it is checked for each.
 */
#include "TestSupport/ServerSwitchKeyForTests.h"
#include "connection/RoleMethodsFixture.h"

#include "SystemUtilities/CivilCalendar.h"

#include <cstring>
#include <string>

namespace {

class CommandsAndConfigurationTest : public RoleMethodsFixture {
protected:
    // All three slots get the same text, so a test may start whichever servers it needs
    // afterwards.
    void LoadConfiguration(const std::string& text)
    {
        for (int32_t slot = 1; slot <= 3; ++slot) {
            std::string error;
            ASSERT_TRUE(Server(slot).LoadConfigurationText(text, error)) << error;
        }
    }
};

struct CommandCase {
    const char* name;
    int32_t command;
    int32_t preferred; // -1: no redundancy
    // 0 stands for no slot; otherwise it is the number of the server that command 26 goes to.
    int32_t timeZoneSlot;
    bool mainFails;
    bool result;
    int mainCalls;
    int backupCalls;
    int localCalls;
};

TEST_F(CommandsAndConfigurationTest, CommandsReachTheServersTheirNumberChooses)
{
    // A writer command goes to all three servers whichever is preferred, and a failing main is
    // asked twice while the others still make the result true. A selector-0 command behaves alike
    // without redundancy, but with the back-up preferred it goes there alone. Where no server is
    // reached the result is false.
    const CommandCase cases[] = {
        {"writer class", 0, -1, 0, false, true, 1, 1, 1},
        {"writer class, failing main is asked again", 0, -1, 0, true, true, 2, 1, 1},
        {"writer class, back-up preferred", 0, 1, 0, false, true, 1, 1, 1},
        {"selector-0 class", 15, -1, 0, false, true, 1, 1, 1},
        {"selector-0 class, back-up preferred", 15, 1, 0, false, true, 0, 1, 0},
        {"command 5 reaches no server", 5, 1, 0, false, false, 0, 0, 0},
        {"command 6 reaches no server", 6, -1, 0, false, false, 0, 0, 0},
        {"command 10 reaches no server", 10, -1, 0, false, false, 0, 0, 0},
        {"command 19 reaches no server", 19, -1, 0, false, false, 0, 0, 0},
        {"command 23 reaches no server", 23, -1, 0, false, false, 0, 0, 0},
        {"command 24 reaches no server", 24, -1, 0, false, false, 0, 0, 0},
        {"command 11 goes as the selector-0 class", 11, -1, 0, false, true, 1, 1, 1},
        {"command 26 without a time-zone slot", 26, -1, 0, false, false, 0, 0, 0},
        {"command 26 to the back-up's time-zone slot", 26, -1, 2, false, true, 0, 1, 0},
        {"command 26 never to the local server", 26, -1, 3, false, false, 0, 0, 0},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected call counts are exact, so every case needs a fresh start without the calls,
        // preference or forced status of the case before.
        Restart();
        if (c.preferred >= 0)
            connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), c.preferred);
        connection->SetTimeZoneCheckSlot(c.timeZoneSlot);
        if (c.mainFails)
            Server(1).SetForcedStatus(IoPosition::ForceCommand, 5);
        Start({1, 2, 3});
        EXPECT_EQ(connection->ForceCommand(c.command, 1, 0), c.result);
        EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), c.mainCalls);
        EXPECT_EQ(CallsOf(2, IoPosition::ForceCommand), c.backupCalls);
        EXPECT_EQ(CallsOf(3, IoPosition::ForceCommand), c.localCalls);
    }
    // The wait depends on the second argument as well: 3 is given 25 seconds, 4 the common time.
    EXPECT_EQ(connection->TimeoutMs(IoPosition::ForceCommand, 3), 25000);
    EXPECT_EQ(connection->TimeoutMs(IoPosition::ForceCommand, 4), kCallTimeoutMs);
}

TEST_F(CommandsAndConfigurationTest, GroupsAndGroupLogging)
{
    LoadConfiguration("[group 1]\nname = Engine room\n[paths]\n0 = \\\\server\\GROUPLOG\n");
    Start({1});
    std::vector<GroupListEntry> groups(kGroupListCapacity);
    int32_t count = 0;
    ASSERT_TRUE(connection->EnumGroups(0, 0, groups.data(), count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(groups[0].groupNumber, 1);
    EXPECT_EQ(std::u16string(groups[0].name), u"Engine room");

    // Command 20 switches the logging of group 1 on, and the state is then found at the group's
    // own number, index 1, not at 0.
    ASSERT_TRUE(connection->ForceCommand(20, 1, 1));
    GroupLoggingStates states{};
    ASSERT_TRUE(connection->GetCurrentGroupLogging(states));
    EXPECT_EQ(states.states[1], 1);

    char16_t path[255];
    ASSERT_TRUE(connection->GetGroupLogPath(0, path));
    EXPECT_EQ(std::u16string(path), u"\\\\server\\GROUPLOG");
    // An index that is refused empties the path, so the one read just before cannot be taken for
    // the answer.
    EXPECT_FALSE(connection->GetGroupLogPath(8, path));
    EXPECT_EQ(path[0], 0);

    int32_t value = 0;
    int32_t layout[12];
    // The 12 is the room in layout; three places are used, and the last of them holds channel
    // 1003.
    ASSERT_TRUE(connection->GetGroupLayout(1, 0, 12, value, layout, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(layout[2], 1003);

    // A failed group read shows placeholders; a failed list clears only its
    // first entry.
    Server(1).SetForcedStatus(IoPosition::GetGroupData, 5, IoServerSimulator::ForcedMode::AfterApplying);
    Server(1).SetForcedStatus(IoPosition::EnumGroups, 5, IoServerSimulator::ForcedMode::AfterApplying);
    // The stale pattern proves that the placeholders reach every requested record and not just the
    // first, as index 1 is the one examined.
    _CHANTEXTRECORD records[2];
    std::memset(records, 0x5A, sizeof(records));
    EXPECT_FALSE(connection->GetGroupData(0, 1, 0, 2, records, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(std::u16string(records[1].description), u"??????");
    EXPECT_EQ(records[1].tagName[0], 0);
    groups[1].groupNumber = 77;
    EXPECT_FALSE(connection->EnumGroups(0, 0, groups.data(), count));
    EXPECT_EQ(groups[0].groupNumber, 0);
    EXPECT_EQ(groups[1].groupNumber, 77);
}

TEST_F(CommandsAndConfigurationTest, TextAnswersLongerThanTheirBlockAreCut)
{
    Start({1});
    // Each unit has its low byte first, so writing every second byte gives 255 times the letter p.
    // The last unit is given up for the terminator, which leaves 254.
    std::vector<uint8_t> block(510);
    for (std::size_t i = 0; i < block.size(); i += 2)
        block[i] = 'p'; // 255 units without a terminator
    Server(1).SetScriptedReply(IoPosition::GetGroupLogPath, block);
    char16_t path[255];
    ASSERT_TRUE(connection->GetGroupLogPath(0, path));
    EXPECT_EQ(std::u16string(path), std::u16string(254, u'p'));
}

TEST_F(CommandsAndConfigurationTest, TrendMemoryAndLogStorageRows)
{
    Start({1});
    // The rows come from the simulated clock, so it has to advance before there is anything to
    // read; after these two steps of a second there are three rows.
    Server(1).AdvanceClockMs(1000);
    Server(1).AdvanceClockMs(1000);
    std::vector<TrendRowRecord> rows(10);
    int32_t valid = 0;
    int32_t count = 0;
    ASSERT_TRUE(connection->GetTrendMemoryData(1, IoSystemTime{}, 10, valid, rows.data(), count));
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(rows[0].values[0], 62.25);

    // From the newest row on: nothing newer.
    const IoSystemTime newest = rows[2].time;
    ASSERT_TRUE(connection->GetTrendMemoryData(1, newest, 10, valid, rows.data(), count));
    EXPECT_EQ(count, 0);

    // A failure leaves what the caller holds.
    Server(1).SetMethodDelayMs(IoPosition::GetTrendMemoryData, 60000);
    valid = 5;
    count = 5;
    EXPECT_FALSE(connection->GetTrendMemoryData(1, IoSystemTime{}, 10, valid, rows.data(), count));
    EXPECT_EQ(valid, 5);
    EXPECT_EQ(count, 5);

    int32_t result = 0;
    // The time span runs from an empty start time to a day well ahead of the rows, so none of the
    // three is filtered out.
    IoSystemTime to{};
    to.year = 2030;
    to.month = 1;
    to.day = 1;
    ASSERT_TRUE(connection->GetLogStorageData(1, 1, 2, 0, IoSystemTime{}, to, result, 10, rows.data(), count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rows[0].values[2], 0); // only two values asked for
    EXPECT_EQ(connection->TimeoutMs(IoPosition::GetLogStorageData), 5000);
}

TEST_F(CommandsAndConfigurationTest, TableConfigurationIsReadInPagesOf288)
{
    std::string text = "[table]\n";
    for (int i = 0; i < 600; ++i)
        text += "Entry" + std::to_string(i) + " = " + std::to_string(i * 2) + "\n";
    LoadConfiguration(text);
    Start({1});
    std::vector<TableConfigEntry> entries(CServerConnection::kTableConfigEntriesPerCall);
    std::vector<int32_t> counts;
    int32_t index = 0;
    // Starting at 1 lets the loop run once; the first answer then puts the real total of 600 in
    // its place.
    int32_t total = 1;
    while (index < total) {
        int32_t count = 0;
        ASSERT_TRUE(connection->GetTableConfigData(7, 1, index, total, entries.data(), count));
        // An empty page would leave index where it is and the loop would never end, so the test
        // stops here.
        ASSERT_GT(count, 0);
        counts.push_back(count);
        index += count;
    }
    EXPECT_EQ(total, 600);
    EXPECT_EQ(counts, (std::vector<int32_t>{288, 288, 24}));
    // The third page starts at 576, so its entry 23 is number 599, with the value 599 * 2 = 1198.
    // The entries behind it still belong to the page before.
    EXPECT_EQ(std::u16string(entries[23].name), u"Entry599");
    EXPECT_EQ(entries[23].value, 1198);
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetTableConfigData);
    int32_t wire[6];
    ASSERT_EQ(request.size(), sizeof(wire));
    std::memcpy(wire, request.data(), sizeof(wire));
    EXPECT_EQ(wire[2], 4);
    EXPECT_EQ(wire[4], 288);
    EXPECT_EQ(wire[5], 208);

    Server(1).SetForcedStatus(IoPosition::GetTableConfigData, 5, IoServerSimulator::ForcedMode::AfterApplying);
    int32_t count = 9;
    EXPECT_FALSE(connection->GetTableConfigData(7, 1, 0, total, entries.data(), count));
    EXPECT_EQ(total, 0);
    EXPECT_EQ(count, 0);
    // Index 287 is the last of a page, so the failure must have cleared the caller's whole array
    // and not just the first entry.
    EXPECT_EQ(entries[287].value, 0);
}

TEST_F(CommandsAndConfigurationTest, PagesAndTheirFileNames)
{
    LoadConfiguration("[page 1]\nfile = Overview.vemx\ntitle = Overview\n[page 20]\nfile = Pumps.vemx\n");
    std::vector<MimicListEntry> pages(kMimicListCapacity);
    int32_t count = 5;
    char16_t file[255] = u"old";
    int32_t value = 0;
    // No server at all: status 1, and the outputs cleared.
    EXPECT_EQ(connection->GetMimicFilename(0, 1, file, value), 1);
    EXPECT_EQ(file[0], 0);
    EXPECT_FALSE(connection->EnumMimics(0, pages.data(), count));
    EXPECT_EQ(count, 0);

    Start({1, 2});
    ASSERT_TRUE(connection->EnumMimics(0, pages.data(), count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(pages[1].pageNumber, 20);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pages[0].carried)), u"Overview");

    EXPECT_EQ(connection->GetMimicFilename(0, 20, file, value), 0);
    EXPECT_EQ(std::u16string(file), u"Pumps.vemx");
    // Unknown page: the last server's own status.
    EXPECT_EQ(connection->GetMimicFilename(0, 99, file, value), 2);
    // Main slow, back-up refusing: the status of the last attempt.
    Server(1).SetMethodDelayMs(IoPosition::GetMimicFilename, 60000);
    // The main runs out of time, but the back-up is asked next and its refusal, 2, is what the
    // caller sees.
    EXPECT_EQ(connection->GetMimicFilename(0, 99, file, value), 2);
    Server(2).SetMethodDelayMs(IoPosition::GetMimicFilename, 60000);
    // The delay on the main is still in force, so now neither server answers in time and the
    // result is the connection's own time-out value.
    EXPECT_EQ(connection->GetMimicFilename(0, 20, file, value), CServerConnection::kMimicFilenameTimedOut);
}

TEST_F(CommandsAndConfigurationTest, ConfigurationStatusReadsAndClearsOnFailure)
{
    Start({1});
    // Six different numbers are used so that a field read from the wrong place would show; pages
    // is the last and must be 6.
    SaveChangesStatus changes{1, 2, 3, 4, 5, 6};
    Server(1).SetSaveChangesStatus(changes);
    SaveChangesStatus read{};
    ASSERT_TRUE(connection->GetSaveChangesStatus(read));
    EXPECT_EQ(read.pages, 6);

    Server(1).SetForcedStatus(IoPosition::GetSaveChangesStatus, 5, IoServerSimulator::ForcedMode::AfterApplying);
    Server(1).SetForcedStatus(IoPosition::GetDownloadStatus, 5, IoServerSimulator::ForcedMode::AfterApplying);
    Server(1).SetForcedStatus(IoPosition::GetLockingStatus, 5, IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_FALSE(connection->GetSaveChangesStatus(read));
    EXPECT_EQ(read.languageTexts, 0);
    EXPECT_EQ(read.pages, 0);
    DownloadStatusRecord download;
    std::memset(&download, 0x5A, sizeof(download));
    EXPECT_FALSE(connection->GetDownloadStatus(download));
    EXPECT_EQ(download.inProgress, 0);
    // The last element is looked at in this record and the next, because a clearing that stopped
    // early would leave the 0x5A pattern there.
    EXPECT_EQ(download.entries[31].total, 0);
    LockingStatusRecord locking;
    std::memset(&locking, 0x5A, sizeof(locking));
    EXPECT_FALSE(connection->GetLockingStatus(locking));
    EXPECT_EQ(locking.carried[79], 0);
}

} // namespace
