/*
 * Tests the calls that change something on the servers (channel values, locks, roles, horn,
 * variables, operator log) along with the reads that show the effect. A call goes through the
 * connection, and its result is then checked in the simulated servers directly, in their call logs
 * or in the raw bytes of the last request. Slot 1 is the main server, slot 2 the back-up and slot
 * 3 the local one. Forced statuses make a server refuse, which shows who is asked next and what
 * the outputs hold after a failure.
 */
#include "connection/RoleMethodsFixture.h"

#include "connection/ChannelLineRules.h"
#include "connection/IoStatus.h"
#include "connection/PasswordScrambler.h"

#include <algorithm>
#include <cstring>

namespace {

class WritesAndOperatorLogTest : public RoleMethodsFixture {};

// A record with just the value set; the other fields are zero.
_CHANUPDATERECORD ValueRecord(double value)
{
    _CHANUPDATERECORD record{};
    record.value = value;
    return record;
}

TEST_F(WritesAndOperatorLogTest, ChannelWriteReachesBothActiveServersAndChangesTheirValues)
{
    Start({1, 2});
    ASSERT_TRUE(connection->SetChannelData(1004, ValueRecord(42.5)));
    EXPECT_DOUBLE_EQ(Server(1).ChannelRecord(1004)->value, 42.5);
    EXPECT_DOUBLE_EQ(Server(2).ChannelRecord(1004)->value, 42.5);

    // Either server accepting is enough; a refusing main is asked again.
    Server(1).SetForcedStatus(IoPosition::SetChannelData, 5);
    // Drops the first write from the logs, so the count of two below belongs to the refused write
    // alone.
    ClearCallLogs();
    EXPECT_TRUE(connection->SetChannelData(1004, ValueRecord(7)));
    EXPECT_EQ(CallsOf(1, IoPosition::SetChannelData), 2);
    // The back-up took the value, which is why the call succeeded despite the main server's
    // refusal.
    EXPECT_DOUBLE_EQ(Server(2).ChannelRecord(1004)->value, 7);

    Server(2).SetForcedStatus(IoPosition::SetChannelData, 5);
    // Now both servers refuse, and with no acceptance left the write fails.
    EXPECT_FALSE(connection->SetChannelData(1004, ValueRecord(8)));
    // An unknown channel is refused by the server itself.
    Server(1).ClearForcedStatus(IoPosition::SetChannelData);
    Server(2).ClearForcedStatus(IoPosition::SetChannelData);
    // Both forced statuses are gone by now, so this refusal comes from the servers' own look-up of
    // channel 4711.
    EXPECT_FALSE(connection->SetChannelData(4711, ValueRecord(1)));
}

TEST_F(WritesAndOperatorLogTest, SkipDynamicTextAndReplayWrites)
{
    Start({1, 2, 3});
    ASSERT_TRUE(connection->SetChannelSkip(1001, 1));
    // The mask picks out the skip bit, so other status bits do not affect the check.
    EXPECT_NE(Server(1).ChannelRecord(1001)->status & kChannelStatusSkipped, 0);
    ASSERT_TRUE(connection->SetChannelSkip(1001, 0));
    EXPECT_EQ(Server(1).ChannelRecord(1001)->status & kChannelStatusSkipped, 0);

    DynamicTextRecord text{};
    text.channelNumber = 1002;
    // copy() writes no terminator; the 12 characters end at a zero because the record was zeroed
    // first.
    std::u16string(u"Pump running").copy(text.text, 40);
    ASSERT_TRUE(connection->SetDynamicText(text));
    _CHANNELRDTEXT rd{};
    const int32_t channel = 1002;
    // Asked of the back-up directly, which shows that the text did not stop at the main server.
    ASSERT_EQ(Server(2).GetChannelTextValue(1, &channel, &rd), kIoStatusOk);
    EXPECT_EQ(std::u16string(rd.text), u"Pump running");

    // The replay time never goes to the local server, even an active one.
    ClearCallLogs();
    ASSERT_TRUE(connection->SetReplayTime(0, 1704067200000));
    EXPECT_EQ(CallsOf(1, IoPosition::SetReplayTime), 1);
    EXPECT_EQ(CallsOf(2, IoPosition::SetReplayTime), 1);
    EXPECT_EQ(CallsOf(3, IoPosition::SetReplayTime), 0);
    int64_t value = 0;
    int32_t state = 0;
    ASSERT_EQ(Server(1).GetReplayTime(0, &value, &state), kIoStatusOk);
    EXPECT_EQ(value, 1704067200000);
    EXPECT_EQ(connection->TimeoutMs(IoPosition::SetReplayTime, 3), 30000);
}

TEST_F(WritesAndOperatorLogTest, ConfigurationLockIsHeldAndReleasedAndNamesItsHolder)
{
    // Filled beforehand, so that the text found later must have been written by the call.
    char16_t holder[40] = u"stale";
    // Nobody to ask: the caller still gets a text to show.
    EXPECT_FALSE(connection->LockConfig(u"PC1", holder));
    EXPECT_EQ(std::u16string(holder), u"Error Collecting Locking");

    Start({1, 2});
    ASSERT_TRUE(connection->LockConfig(u"PC1", holder));
    EXPECT_EQ(std::u16string(holder), u"PC1");
    // Only the first server is asked, and its refusal is final.
    EXPECT_EQ(CallsOf(2, IoPosition::LockConfig), 0);
    EXPECT_FALSE(connection->LockConfig(u"PC2", holder));
    // A refusal names the one who holds the lock, not the one who asked.
    EXPECT_EQ(std::u16string(holder), u"PC1");

    LockingStatusRecord status{};
    ASSERT_TRUE(connection->GetLockingStatus(status));
    EXPECT_EQ(status.remoteLocks, 1);
    EXPECT_EQ(std::u16string(status.remoteHolder), u"PC1");

    // A name that does not hold the lock can't release it; PC1 still can, in the next line.
    EXPECT_FALSE(connection->UnlockConfig(u"PC2"));
    ASSERT_TRUE(connection->UnlockConfig(u"PC1"));
    ASSERT_TRUE(connection->LockConfig(u"PC2", holder));
    EXPECT_EQ(std::u16string(holder), u"PC2");

    // A station name longer than its block is cut to 39 units and terminated.
    const std::u16string longName(60, u'S');
    // The result is not looked at, since this name holds no lock; what matters is the request it
    // sends.
    connection->UnlockConfig(longName);
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::UnlockConfig);
    // 40 UTF-16 units of 2 bytes each.
    ASSERT_EQ(request.size(), 80u);
    char16_t sent[40];
    std::memcpy(sent, request.data(), sizeof(sent));
    // The string is read up to its terminator, so 39 units here mean that the fortieth is zero.
    EXPECT_EQ(std::u16string(sent), std::u16string(39, u'S'));
}

TEST_F(WritesAndOperatorLogTest, PageLockCarriesTheClientName)
{
    Start({1});
    ASSERT_TRUE(connection->SetMimicLock(12, 1));
    char16_t holder[40] = {};
    int32_t locked = 0;
    ASSERT_TRUE(connection->GetMimicLock(12, holder, locked));
    EXPECT_EQ(locked, 1);
    // SetMimicLock was given no name; the connection added its own client name to the request.
    EXPECT_TRUE(connection->IsClientName(holder));

    // Another client cannot take or release it.
    const char16_t other[40] = u"PC2";
    // Goes past the connection to the server, because the connection would send its own name.
    EXPECT_NE(Server(1).SetMimicLock(12, 0, other), kIoStatusOk);
    ASSERT_TRUE(connection->SetMimicLock(12, 0));
    ASSERT_TRUE(connection->GetMimicLock(12, holder, locked));
    EXPECT_EQ(locked, 0);

    // The server fills in its answer and then reports a failure, so the outputs must be cleared
    // rather than pass on that answer.
    Server(1).SetForcedStatus(IoPosition::GetMimicLock, 5, IoServerSimulator::ForcedMode::AfterApplying);
    // Neither value can be mistaken for a cleared output, so the zeros below prove a write.
    holder[0] = u'x';
    locked = 9;
    EXPECT_FALSE(connection->GetMimicLock(12, holder, locked));
    EXPECT_EQ(holder[0], 0);
    EXPECT_EQ(locked, 0);
}

TEST_F(WritesAndOperatorLogTest, RolesChangeThroughSetServerActiveAndServerActions)
{
    Start({1, 2});
    ASSERT_TRUE(connection->SetServerActive(1, kSelectBackup));
    // Only the selected back-up changes. As the last checks of this test show, a server in state 3
    // is taken as active and one in state 1 is not.
    EXPECT_EQ(Server(2).ServerState(), 1);
    EXPECT_EQ(Server(1).ServerState(), 3);
    EXPECT_EQ(connection->TimeoutMs(IoPosition::SetServerActive), 15000);

    // Action 2 hands the active role to server number 2, to both servers.
    ASSERT_TRUE(connection->ForceServerAction(kSelectAny, 2));
    // Both servers get the same action and each compares it with its own number: server 1 steps
    // back, server 2 takes over.
    EXPECT_EQ(Server(1).ServerState(), 1);
    EXPECT_EQ(Server(2).ServerState(), 3);
    ASSERT_TRUE(connection->ForceServerAction(kSelectMain, 1));
    EXPECT_EQ(Server(1).ServerState(), 3);
    // The main server alone was told, so server 2 keeps its role and for now both are active.
    EXPECT_EQ(Server(2).ServerState(), 3);
    ASSERT_TRUE(connection->ForceServerAction(kSelectBackup, 1));
    // Told that number 1 is to be active, server 2 steps back, which ends the double role.
    EXPECT_EQ(Server(2).ServerState(), 1);
    // There is no action 9, so the call fails.
    EXPECT_FALSE(connection->ForceServerAction(kSelectAny, 9));

    // The monitors follow the new roles.
    RunCycles({1, 2});
    // The slots show what their monitors saw last, so a cycle of each has to run before the new
    // roles appear.
    EXPECT_TRUE(connection->IsSlotActive(1));
    EXPECT_FALSE(connection->IsSlotActive(2));
}

TEST_F(WritesAndOperatorLogTest, ServerActionGoesToTheSelectedServersWithItsAction)
{
    struct Case {
        int32_t selector;
        int32_t action;
        bool mainCalled;
        bool backupCalled;
    };
    // The selector decides who is called and the action is passed on unchanged: the back-up can be
    // sent action 1 and the main server action 2.
    const Case cases[] = {
        {kSelectMain, 0, true, false},   {kSelectBackup, 0, false, true}, {kSelectMain, 2, true, false},
        {kSelectBackup, 1, false, true}, {kSelectAny, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selector " << c.selector << ", action " << c.action);
        // The actions change the servers' roles, so each case starts from fresh servers.
        Restart();
        Start({1, 2});
        ClearCallLogs();
        EXPECT_TRUE(connection->ForceServerAction(c.selector, c.action));
        const std::pair<int32_t, bool> servers[] = {{1, c.mainCalled}, {2, c.backupCalled}};
        for (const auto& [slot, called] : servers) {
            const std::vector<uint8_t> request = LastRequest(slot, IoPosition::ForceServerAction);
            // The logs were cleared just before the call, so an empty request means that this
            // server was not called.
            ASSERT_EQ(!request.empty(), called) << "server " << slot;
            if (!called)
                continue;
            ASSERT_GE(request.size(), sizeof(int32_t));
            // No case uses -1, so it can't pass for a received action.
            int32_t action = -1;
            // The action is the first four bytes of the request.
            std::memcpy(&action, request.data(), sizeof(action));
            EXPECT_EQ(action, c.action) << "server " << slot;
        }
    }
}

TEST_F(WritesAndOperatorLogTest, HornStopReachesEveryUsableServer)
{
    // Set before the start, so the back-up is usable but not active; it must still receive the
    // horn stop.
    Server(2).SetServerState(1);
    Start({1, 2});
    HornRequest request{};
    request.hornFlags = kHornFlagCluster | 0x3;
    std::u16string(u"Bridge").copy(request.clusterName, 29);
    ASSERT_TRUE(connection->StopHorn(request));
    EXPECT_EQ(CallsOf(1, IoPosition::StopHorn), 1);
    EXPECT_EQ(CallsOf(2, IoPosition::StopHorn), 1);

    int32_t stop = 0;
    ASSERT_TRUE(connection->GetClusterStopHornOff(u"Bridge", stop));
    EXPECT_EQ(stop, 1);
    // The stop is kept by cluster name: another cluster reads 0.
    ASSERT_TRUE(connection->GetClusterStopHornOff(u"Engine", stop));
    EXPECT_EQ(stop, 0);
}

TEST_F(WritesAndOperatorLogTest, AuthenticationComparesScrambledPasswordsAndLogsNoPassword)
{
    Start({1});
    // One login with the expected verdict, number of roles and first role; result 0 means
    // accepted.
    struct Case {
        const char16_t* name;
        const char16_t* password;
        int32_t result;
        int32_t count;
        int32_t firstRole;
    };
    for (const Case& c : {Case{u"chief", u"chief", 0, 2, 1}, Case{u"Operator", u"op", 0, 2, 2},
                          Case{u"Operator", u"chief", 1, 0, 0}, Case{u"Nobody", u"", 1, 0, 0}}) {
        // Narrows the name unit by unit, which works because the names are plain ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        // Dereferenced without a check, so names and passwords in the table must be ones that
        // MakeCredentials accepts.
        const UserCredentials credentials = *PasswordScrambler::MakeCredentials(c.name, c.password);
        int32_t result = 1;
        int32_t rights[kUserRightsCount] = {};
        int32_t count = -1;
        // True means that the server answered, also when it turned the login down; the verdict is
        // in result.
        ASSERT_TRUE(connection->AuthenticateUser(credentials, result, rights, count));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(rights[0], c.firstRole);
    }
    // The server's call log keeps the user name but never the password.
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::AuthenticateUser);
    ASSERT_GE(request.size(), sizeof(UserCredentials));
    // The password's bytes in the logged request are all zero, scrambled form included.
    EXPECT_TRUE(std::all_of(request.begin() + offsetof(UserCredentials, password),
                            request.begin() + sizeof(UserCredentials), [](uint8_t b) { return b == 0; }));

    // A failing server leaves the outputs alone.
    Server(1).SetMethodDelayMs(IoPosition::AuthenticateUser, 60000);
    int32_t result = 1;
    // Sets the first element to 7 and the rest to 0.
    int32_t rights[kUserRightsCount] = {7};
    int32_t count = 5;
    EXPECT_FALSE(
        connection->AuthenticateUser(*PasswordScrambler::MakeCredentials(u"chief", u"chief"), result, rights, count));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rights[0], 7);
    EXPECT_EQ(count, 5);
}

OperatorLogEntry LogEntry(const char16_t* user, const char16_t* text, int32_t value)
{
    OperatorLogEntry entry{};
    // The limits of 11 and 255 units, in a zeroed entry, leave the terminators in place.
    std::u16string(user).copy(entry.userName, 11);
    std::u16string(text).copy(entry.description, 255);
    entry.value = value;
    entry.clientId = 3;
    return entry;
}

TEST_F(WritesAndOperatorLogTest, OperatorLogEntriesAreKeptAndListedBack)
{
    Start({1});
    ASSERT_TRUE(connection->AddToOperatorLog(LogEntry(u"Chief", u"Pump 1 started", 1)));
    // Puts a minute between the two entries, so that a time window can tell them apart.
    Server(1).AdvanceClockMs(60000);
    ASSERT_TRUE(connection->AddToOperatorLog(LogEntry(u"Chief", u"Pump 1 stopped", 0)));

    std::vector<OperatorLogReadEntry> entries(10);
    int32_t count = -1;
    int32_t total = -1;
    // A window from 0 to 0 does not restrict the list: both entries come back.
    ASSERT_TRUE(connection->GetOperatorLog(0, 10, OperatorLogFilter{}, total, count, entries.data(), 0, 0));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(total, 2);
    OperatorLogEntry read{};
    // The read record: user name, level, date, time, source, description.
    std::memcpy(read.userName, entries[1].data, sizeof(read.userName));
    // The client id sits at byte 72 of the raw record and the description follows at 76.
    std::memcpy(&read.clientId, entries[1].data + 72, sizeof(read.clientId));
    // One unit less than the field, so its last unit stays zero and ends the string.
    std::memcpy(read.description, entries[1].data + 76, sizeof(read.description) - sizeof(char16_t));
    EXPECT_EQ(std::u16string(read.description), u"Pump 1 stopped");
    EXPECT_EQ(std::u16string(read.userName), u"Chief");
    EXPECT_EQ(read.clientId, 3);

    // A time window (seconds) picks the second entry only; the request's
    // values cross in the wire order: first row, count, from, to, filter.
    const int32_t from = static_cast<int32_t>(IoServerSimulator::kDefaultClockMs / 1000 + 30);
    OperatorLogFilter filter{};
    // The counts say how many places of the arrays are in use: one client id and two levels.
    filter.clientCount = 1;
    filter.clientIds[0] = 3;
    filter.levelCount = 2;
    filter.levels[0] = 7;
    filter.levels[1] = 0;
    ASSERT_TRUE(connection->GetOperatorLog(0, 10, filter, total, count, entries.data(), from, from + 100));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(total, 1);
    // A first row past the last match returns no rows, but the total still gives the number of
    // matches.
    ASSERT_TRUE(connection->GetOperatorLog(11, 10, filter, total, count, entries.data(), from, from + 100));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(total, 1);
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetOperatorLog);
    // Four 32-bit numbers make the 16 bytes in front of the filter.
    ASSERT_EQ(request.size(), 16u + sizeof(OperatorLogFilter));
    int32_t wire[4];
    std::memcpy(wire, request.data(), sizeof(wire));
    EXPECT_EQ(wire[0], 11);
    EXPECT_EQ(wire[1], 10);
    EXPECT_EQ(wire[2], from);
    EXPECT_EQ(wire[3], from + 100);
    EXPECT_EQ(std::memcmp(request.data() + 16, &filter, sizeof(filter)), 0);
    EXPECT_EQ(connection->TimeoutMs(IoPosition::GetOperatorLog), 60000);
}

TEST_F(WritesAndOperatorLogTest, OperatorLogIsReadFromTheBackupWhenMainIsNotUsable)
{
    Start({1, 2});
    connection->MarkSlotLost(1);
    const OperatorLogEntry entry = LogEntry(u"Op", u"on back-up", 0);
    // Written to the back-up directly and absent from the main server, so a count of 1 shows where
    // the list came from.
    ASSERT_EQ(Server(2).AddToOperatorLog(&entry), kIoStatusOk);
    std::vector<OperatorLogReadEntry> entries(4);
    int32_t count = 0;
    int32_t total = 0;
    ASSERT_TRUE(connection->GetOperatorLog(0, 4, OperatorLogFilter{}, total, count, entries.data(), 0, 0));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(CallsOf(1, IoPosition::GetOperatorLog), 0);
    EXPECT_EQ(CallsOf(2, IoPosition::GetOperatorLog), 1);
}

TEST_F(WritesAndOperatorLogTest, VariablesAndSymbolsAreReadAndWritten)
{
    Start({1});
    AddVariableRecord variable{};
    std::u16string(u"Speed").copy(variable.name, 50);
    variable.valueType = 3;
    variable.flag1 = 1;
    ASSERT_TRUE(connection->AddVariable(variable));
    VariableValueBlock value{};
    const std::u16string text = u"12.5";
    // Four UTF-16 units, so 8 bytes; the zeroed block ends the text.
    std::memcpy(value.data, text.data(), text.size() * 2);
    ASSERT_TRUE(connection->SetVariableValue(0, value));
    // Variables are addressed by index. The one added has index 0, and index 5 does not exist.
    EXPECT_FALSE(connection->SetVariableValue(5, value));

    VariableRequestEntry requests[2] = {};
    // Asked for in lower case on purpose: the variable was added as "Speed" and is still found.
    std::u16string(u"speed").copy(requests[0].name, 50);
    std::u16string(u"Unknown").copy(requests[1].name, 50);
    _MIMICVARIABLE variables[2] = {};
    const BlockRead variablesRead = connection->GetVariables(2, requests, variables);
    // An unknown name does not make the answer short; it comes back as an entry with an empty
    // text.
    ASSERT_TRUE(variablesRead.IsWhole());
    EXPECT_EQ(variablesRead.Came(), 2);
    EXPECT_EQ(variables[0].kind, 3);
    EXPECT_EQ(variables[0].flag1, 1);
    EXPECT_EQ(std::u16string(variables[0].valueText), u"12.5");
    EXPECT_EQ(variables[1].valueText[0], 0);

    SymbolNameEntry names[2] = {};
    std::u16string(u"TT1001").copy(names[0].name, 99);
    std::u16string(u"NONE").copy(names[1].name, 99);
    _SYMBOLVALUE symbols[2] = {};
    ASSERT_TRUE(connection->GetSymbolValues(2, names, symbols).IsWhole());
    // State 1 marks a symbol that was found, state 0 one that the server does not know.
    EXPECT_EQ(symbols[0].state, 1);
    EXPECT_EQ(std::u16string(symbols[0].valueText), u"62.25");
    EXPECT_EQ(symbols[1].state, 0);

    // On failure: nothing came and the answers are left.
    Server(1).SetForcedStatus(IoPosition::GetSymbolValues, 5, IoServerSimulator::ForcedMode::AfterApplying);
    // A marker byte, so that any write to the answers would show.
    std::memset(symbols, 0x5A, sizeof(symbols));
    const BlockRead failed = connection->GetSymbolValues(2, names, symbols);
    EXPECT_TRUE(failed.IsFailed());
    EXPECT_EQ(failed.Came(), 0);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&symbols[1])[0], 0x5A);

    SystemVariableBlock block{};
    // A byte far into the block, which shows that the block crosses in both directions up to
    // there.
    block.data[7999] = 9;
    ASSERT_TRUE(connection->SetSystemVariableValue(4, block));
    SystemVariableBlock read{};
    ASSERT_TRUE(connection->GetSystemVariableValue(4, read));
    EXPECT_EQ(read.data[7999], 9);
}

TEST_F(WritesAndOperatorLogTest, CurrentValueFetchesCopyWhatTheServerAnswersAndZeroOnFailure)
{
    Start({1, 2});
    const int32_t channels[] = {1001, 1002, 4711};
    _CHANUPDATERECORD records[3];
    ASSERT_TRUE(connection->UpdateBlockChannelData(2, channels, records).IsWhole());
    EXPECT_DOUBLE_EQ(records[0].value, 62.25);
    // 4711 is none of the server's: it is skipped, the answer is short and
    // leaves the records as they were.
    records[0] = _CHANUPDATERECORD{};
    const BlockRead withUnknown = connection->UpdateBlockChannelData(3, channels, records);
    // Three were asked for and two came. The record reset above stays 0 and does not turn into
    // 62.25, so a short answer is not copied even in part.
    EXPECT_FALSE(withUnknown.IsWhole());
    EXPECT_EQ(withUnknown.Came(), 2);
    EXPECT_DOUBLE_EQ(records[0].value, 0);

    // Selector 2 reads the back-up's value.
    Server(2).SetChannelValue(1004, 99);
    _CHANUPDATERECORD record{};
    // The value 99 was set on the back-up alone, so reading it proves which server answered.
    ASSERT_TRUE(connection->UpdateChannelData(1004, record, kSelectBackup));
    EXPECT_DOUBLE_EQ(record.value, 99);

    int32_t count = 0;
    _CHANUPDATERECORD group[12];
    ASSERT_TRUE(connection->UpdateGroupData(1, count, group));
    // The group has three channels, although the array has room for twelve.
    EXPECT_EQ(count, 3);
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::UpdateGroupData);
    int32_t wire[3];
    ASSERT_EQ(request.size(), sizeof(wire));
    std::memcpy(wire, request.data(), sizeof(wire));
    EXPECT_EQ(wire[1], 0);
    // The room in the caller's array crosses as the third number.
    EXPECT_EQ(wire[2], 12);

    // Every server refuses: zeroed records and counts.
    for (int32_t slot : {1, 2}) {
        // The servers fill in their answers before they report the failure, so the zeros below
        // can't come from an empty reply.
        Server(slot).SetForcedStatus(IoPosition::UpdateBlockChannelData, 5,
                                     IoServerSimulator::ForcedMode::AfterApplying);
        Server(slot).SetForcedStatus(IoPosition::UpdateChannelData, 5, IoServerSimulator::ForcedMode::AfterApplying);
        Server(slot).SetForcedStatus(IoPosition::UpdateGroupData, 5, IoServerSimulator::ForcedMode::AfterApplying);
    }
    const _CHANUPDATERECORD zero{};
    EXPECT_TRUE(connection->UpdateBlockChannelData(3, channels, records).IsFailed());
    // Marked first, so that zeros afterwards show the clearing and not the earlier state.
    std::memset(&record, 0x5A, sizeof(record));
    EXPECT_FALSE(connection->UpdateChannelData(1004, record));
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof(zero)), 0);
    std::memset(group, 0x5A, sizeof(group));
    EXPECT_FALSE(connection->UpdateGroupData(1, count, group));
    EXPECT_EQ(count, 0);
    // The last of the twelve records: the whole array is cleared, not just the three that the
    // group uses.
    EXPECT_EQ(std::memcmp(&group[11], &zero, sizeof(zero)), 0);
}

} // namespace
