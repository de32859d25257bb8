/*
 * Drives the operations of CServerConnection through one table and checks which servers each asks
 * and what it leaves behind. An entry holds the method position, a Shape, a function that makes
 * the call on an Outputs block and one that asserts the state after a failure. The tests loop over
 * the table in three situations: the main refusing, the back-up preferred, and no usable server.
 * Each call gets a freshly poisoned block, and the calls are counted by position in the
 * simulators' logs, with the expected counts following from the Shape.
 */
#include "TestSupport/ServerSwitchKeyForTests.h"
#include "connection/RoleMethodsFixture.h"

#include "connection/PasswordScrambler.h"

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Every output an operation of the sweep writes; poisoned before each call.
struct Outputs {
    // A failed UpdateGroupData clears all twelve records, and its check reads all of them. A
    // shorter array would let the call write into the members that follow.
    _CHANUPDATERECORD updates[12];
    _CHANTEXTRECORD texts[2];
    _SYMBOLVALUE symbols[2];
    _MIMICVARIABLE variables[2];
    MimicVariableShort shortVariables[2];
    SystemVariableBlock systemVariable;
    PrintersBlock printers;
    OperatorLogReadEntry logEntries[2];
    AlarmGroupTable alarmGroups;
    // One entry more than the three that the alarm calls ask for, so the last one shows whether
    // clearing ran past the requested count.
    AlarmListEntry alarms[4];
    AlarmListSummary summary;
    // GetSummaryList asks for just two of these, but FillSummaryRecords is given no count, so the
    // array must have room for its full set.
    AlarmSummaryRecord summaries[32];
    GroupListEntry groups[kGroupListCapacity];
    GroupLoggingStates logging;
    TrendRowRecord rows[4];
    TableConfigEntry table[CServerConnection::kTableConfigEntriesPerCall];
    MimicListEntry pages[kMimicListCapacity];
    LockingStatusRecord locking;
    SaveChangesStatus changes;
    DownloadStatusRecord download;
    // Shared by the operations that return a path, a file name, a lock holder, a font text or a
    // version. That works because no two calls use the same Outputs block.
    char16_t text[255];
    int32_t rights[kUserRightsCount];
    // Serves two operations: GetGroupLayout asks for twelve entries, and GetBlockChannelVRAXData
    // writes its values for two channels here.
    int32_t layout[12];
    // The next three are general-purpose: each table entry decides which of its numeric outputs
    // goes where, so their meaning has to be read from the entry's call.
    int32_t count;
    int32_t value;
    int32_t second;
    uint8_t flagsA;
    uint8_t flagsB;
    _CHANNELRDTEXT rdTexts[2];
    ChannelStatusAnswer channelStatus;
    PickTemplateDialogRecord pickDialog;
    PickTemplateControlRecord pickItems[CServerConnection::kPickTemplateItems];
    LanguageTextRecord languageTexts[2];
    AltFontValues font;
    TopButtonDescription topButton;
    BottomButtonDescription bottomButtons[kBottomButtonCount];
    JobMessage jobMessage;
    JobMessageList jobMessageList;
    WoDiagnosticsBlock worksOrders;
    EasGlobalRecord easGlobal;
    EasChannelConfig easConfig;
    EasPageEntry easPages[2];
    UserPasswordEntry users[kUserTableSize];
    RequiredLevelTable levels;
    MemoryConsumptionRecord memory;
    IoServerDetails details;
    char16_t version1[32];
    char16_t version2[32];
    int64_t value64;
};

// Differs from zero, so a cleared byte can be told from an untouched one. Repeated, it reads as
// 0x5A5A in a char16_t and 0x5A5A5A5A in an int32_t, the values that appear in some entries of the
// table.
constexpr uint8_t kPoison = 0x5A;

// Compares raw bytes, padding included, so a record passes only if it was cleared as a whole;
// setting its members one by one could leave poison in the gaps. For an array argument T is the
// array type, so sizeof covers all its elements.
template <class T>
bool IsZero(const T& block)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    return std::all_of(bytes, bytes + sizeof(T), [](uint8_t b) { return b == 0; });
}

// A single changed byte makes this false. Given a whole Outputs block it therefore proves that no
// output was written, and given one array element it proves that clearing stopped before it.
template <class T>
bool IsPoison(const T& block)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    return std::all_of(bytes, bytes + sizeof(T), [](uint8_t b) { return b == kPoison; });
}

// Settles the expected calls, given here as main and back-up. With the main refusing: Reader 1 and
// 1, SingleReader 1 and 0, Writer 2 and 1, Broadcast 1 and 1. With the back-up preferred: 0 and 1
// for all but Broadcast, which stays at 1 and 1.
enum class Shape { Reader, SingleReader, Writer, Broadcast };

struct Operation {
    const char* name;
    // Must be the position that the entry's call really reaches: the forced status is set on it
    // and the log is counted by it. With a wrong one the main would not refuse the call and the
    // counts would be those of another method.
    int32_t position;
    Shape shape;
    // Reduces each result to one bool, true for success. Block operations do so through IsWhole,
    // and GetMimicFilename, which reports success as 0, through a comparison.
    std::function<bool(CServerConnection&, Outputs&)> call;
    // What a failed call leaves when no server is usable.
    std::function<void(const Outputs&)> cleared;
};

// Zero-filled arguments shared by several entries. At namespace scope the lambdas can use them
// without a capture, and the address of kGroups stays valid for the calls that take a pointer.
const GroupTable kGroups{};
const IoSystemTime kNoTime{};

// Builds the table anew for each test. Its lambdas capture no connection or outputs but receive
// them as arguments, because Restart replaces the connection between two operations.
std::vector<Operation> Operations()
{
    // For operations that must leave their outputs alone when they fail. It looks at the complete
    // block, so a write to a member that the call was never given would show as well.
    const auto nothing = [](const Outputs& o) { EXPECT_TRUE(IsPoison(o)); };
    return {
        {"UpdateBlockChannelData", IoPosition::UpdateBlockChannelData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             const int32_t channels[2] = {1001, 1002};
             // A block call does not return a plain bool; IsWhole turns its result into the one
             // success value that the tests compare.
             return c.UpdateBlockChannelData(2, channels, o.updates).IsWhole();
         },
         nothing},
        {"UpdateChannelData", IoPosition::UpdateChannelData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.UpdateChannelData(1001, o.updates[0]); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.updates[0])); }},
        {"UpdateGroupData", IoPosition::UpdateGroupData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.UpdateGroupData(1, o.count, o.updates); },
         [](const Outputs& o) {
             // Count and records are cleared together, so a caller who ignores the result finds
             // neither a stale count nor stale data.
             EXPECT_EQ(o.count, 0);
             EXPECT_TRUE(IsZero(o.updates));
         }},
        {"SetMimicLock", IoPosition::SetMimicLock, Shape::Reader,
         [](CServerConnection& c, Outputs&) { return c.SetMimicLock(3, 1); }, nothing},
        {"PrintPages", IoPosition::PrintPages, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             return c.PrintPages({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, o.value);
         },
         nothing},
        {"GetSymbolValues", IoPosition::GetSymbolValues, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             // Empty names are enough here, since the tests look at which servers are asked and
             // whether the call succeeds, not at the values that come back. The zeroed requests of
             // the next two entries work the same way.
             SymbolNameEntry names[2] = {};
             return c.GetSymbolValues(2, names, o.symbols).IsWhole();
         },
         nothing},
        {"GetVariables", IoPosition::GetVariables, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             VariableRequestEntry requests[2] = {};
             return c.GetVariables(2, requests, o.variables).IsWhole();
         },
         nothing},
        {"GetVariablesShort", IoPosition::GetVariablesShort, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             VariableRequestEntry requests[2] = {};
             return c.GetVariablesShort(2, requests, o.shortVariables).IsWhole();
         },
         nothing},
        {"SetVariableValue", IoPosition::SetVariableValue, Shape::Reader,
         [](CServerConnection& c, Outputs&) { return c.SetVariableValue(0, VariableValueBlock{}); }, nothing},
        {"AddVariable", IoPosition::AddVariable, Shape::Reader,
         [](CServerConnection& c, Outputs&) {
             AddVariableRecord record{};
             // The same name that Prepare has already added on each server, so the call must also
             // succeed for a variable that exists.
             record.name[0] = u'V';
             return c.AddVariable(record);
         },
         nothing},
        {"GetSystemVariableValue", IoPosition::GetSystemVariableValue, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetSystemVariableValue(1, o.systemVariable); }, nothing},
        {"SetSystemVariableValue", IoPosition::SetSystemVariableValue, Shape::Reader,
         [](CServerConnection& c, Outputs&) { return c.SetSystemVariableValue(1, SystemVariableBlock{}); }, nothing},
        {"AuthenticateUser", IoPosition::AuthenticateUser, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             // This argument goes in as well as out, so it needs a real number before the call in
             // place of the poison.
             o.value = 1;
             const bool ok = c.AuthenticateUser(*PasswordScrambler::MakeCredentials(u"Chief", u"chief"), o.value,
                                                o.rights, o.count);
             // Puts the poison pattern back into the argument that was set above; otherwise the 1
             // written here would break the check of the whole block after a failure.
             if (!ok)
                 o.value = static_cast<int32_t>(0x5A5A5A5A);
             return ok;
         },
         nothing},
        {"AddToOperatorLog", IoPosition::AddToOperatorLog, Shape::Reader,
         [](CServerConnection& c, Outputs&) { return c.AddToOperatorLog(OperatorLogEntry{}); }, nothing},
        {"GetOperatorLog", IoPosition::GetOperatorLog, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             return c.GetOperatorLog(0, 2, OperatorLogFilter{}, o.value, o.count, o.logEntries, 0, 0);
         },
         nothing},
        {"GetAlarmGroups", IoPosition::GetAlarmGroups, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetAlarmGroups(o.alarmGroups); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.alarmGroups)); }},
        {"GetLastAlarms", IoPosition::GetLastAlarms, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             return c.GetLastAlarms(kGroups, 3, o.count, o.alarms, o.flagsA, o.flagsB);
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.count, 0);
             EXPECT_EQ(o.flagsA, 0);
             EXPECT_EQ(o.flagsB, 0);
             // Three entries were asked for, so index 2 is the last that must be cleared and index
             // 3 the first that must stay untouched. Testing both sides of the border catches a
             // clearing that is too short as well as one that is too long.
             EXPECT_TRUE(IsZero(o.alarms[2]));
             EXPECT_TRUE(IsPoison(o.alarms[3]));
         }},
        {"GetAlarmXXXList", IoPosition::GetAlarmXXXList, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             return c.GetAlarmXXXList(13, 0, 3, nullptr, o.summary, o.alarms, o.count);
         },
         [](const Outputs& o) {
             EXPECT_TRUE(IsZero(o.summary));
             EXPECT_EQ(o.count, 0);
             EXPECT_TRUE(IsZero(o.alarms[2]));
             EXPECT_TRUE(IsPoison(o.alarms[3]));
         }},
        {"GetAlarmXXXListCG", IoPosition::GetAlarmXXXListCG, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             return c.GetAlarmXXXListCG(13, 0, 3, &kGroups, nullptr, nullptr, 0, nullptr, o.summary, o.alarms, o.count);
         },
         [](const Outputs& o) {
             EXPECT_TRUE(IsZero(o.summary));
             EXPECT_EQ(o.count, 0);
             EXPECT_TRUE(IsZero(o.alarms[2]));
         }},
        {"FillSummaryRecords", IoPosition::FillSummaryRecords, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             // The temporary pointer lives until the end of the full expression, so the text block
             // it owns stays valid during the call.
             return c.FillSummaryRecords(0, *std::make_unique<SummaryTextLines>(), o.summaries);
         },
         nothing},
        {"GetSummaryList", IoPosition::GetSummaryList, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetSummaryList(0, 0, 2, o.value, o.summaries, o.count); },
         [](const Outputs& o) {
             EXPECT_EQ(o.value, 0);
             EXPECT_EQ(o.count, 0);
             // The same border test for a request of two: index 1 is cleared, index 2 is not.
             EXPECT_TRUE(IsZero(o.summaries[1]));
             EXPECT_TRUE(IsPoison(o.summaries[2]));
         }},
        {"GetSummaryListDetails", IoPosition::GetSummaryListDetails, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             return c.GetSummaryListDetails(0, 0, 2, nullptr, nullptr, nullptr, 0, nullptr, o.value, o.summaries,
                                            o.count);
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.value, 0);
             EXPECT_EQ(o.count, 0);
             EXPECT_TRUE(IsZero(o.summaries[1]));
         }},
        {"GetClusterStopHornOff", IoPosition::GetClusterStopHornOff, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetClusterStopHornOff(u"Bridge", o.value); },
         [](const Outputs& o) { EXPECT_EQ(o.value, 0); }},
        {"EnumGroups", IoPosition::EnumGroups, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.EnumGroups(0, 0, o.groups, o.count); },
         [](const Outputs& o) {
             EXPECT_EQ(o.count, 0);
             // No count is requested here, and a failure clears just the first entry, not the
             // whole capacity. The lists of EnumMimics, GetPickTempCtrl and GetPanelEASPageData
             // follow the same rule.
             EXPECT_TRUE(IsZero(o.groups[0]));
             EXPECT_TRUE(IsPoison(o.groups[1]));
         }},
        {"GetGroupData", IoPosition::GetGroupData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetGroupData(0, 1, 0, 2, o.texts, o.count); },
         [](const Outputs& o) {
             EXPECT_EQ(o.count, 0);
             // A failed read of texts does not leave them blank: the description becomes six
             // question marks, while the tag name is emptied. Index 1 is the last of the two
             // requested entries, so the filling must have gone through to the end.
             EXPECT_EQ(std::u16string(o.texts[1].description), u"??????");
             EXPECT_EQ(o.texts[1].tagName[0], 0);
         }},
        {"GetGroupLayout", IoPosition::GetGroupLayout, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetGroupLayout(1, 0, 12, o.value, o.layout, o.count); },
         [](const Outputs& o) {
             EXPECT_EQ(o.value, 0);
             EXPECT_EQ(o.count, 0);
             EXPECT_TRUE(IsZero(o.layout));
         }},
        {"GetGroupLogStatus", IoPosition::GetGroupLogStatus, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetGroupLogStatus(1, o.value, o.second); },
         [](const Outputs& o) {
             EXPECT_EQ(o.value, 0);
             EXPECT_EQ(o.second, 0);
         }},
        {"GetGroupLogPath", IoPosition::GetGroupLogPath, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetGroupLogPath(0, o.text); },
         [](const Outputs& o) {
             // Text outputs are emptied by their first character alone. The second still holds two
             // poison bytes, 0x5A5A, so the rest of the buffer is not cleared and must not be
             // relied on after a failure.
             EXPECT_EQ(o.text[0], 0);
             EXPECT_EQ(o.text[1], 0x5A5A);
         }},
        {"GetCurrentGroupLogging", IoPosition::GetCurrentGroupLogging, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetCurrentGroupLogging(o.logging); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.logging)); }},
        {"GetTrendMemoryData", IoPosition::GetTrendMemoryData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetTrendMemoryData(1, kNoTime, 4, o.value, o.rows, o.count); },
         nothing},
        {"GetLogStorageData", IoPosition::GetLogStorageData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             return c.GetLogStorageData(1, 0, 12, 0, kNoTime, kNoTime, o.value, 4, o.rows, o.count);
         },
         nothing},
        {"GetTableConfigData", IoPosition::GetTableConfigData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetTableConfigData(1, 1, 0, o.value, o.table, o.count); },
         [](const Outputs& o) {
             EXPECT_EQ(o.value, 0);
             EXPECT_EQ(o.count, 0);
             // Unlike the group and page lists, this table is cleared in full, although the call
             // passes no number of entries.
             EXPECT_TRUE(IsZero(o.table));
         }},
        {"EnumMimics", IoPosition::EnumMimics, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.EnumMimics(0, o.pages, o.count); },
         [](const Outputs& o) {
             EXPECT_EQ(o.count, 0);
             EXPECT_TRUE(IsZero(o.pages[0]));
             EXPECT_TRUE(IsPoison(o.pages[1]));
         }},
        {"GetMimicFilename", IoPosition::GetMimicFilename, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetMimicFilename(0, 1, o.text, o.value) == 0; },
         [](const Outputs& o) {
             EXPECT_EQ(o.text[0], 0);
             EXPECT_EQ(o.text[1], 0x5A5A);
         }},
        {"GetMimicLock", IoPosition::GetMimicLock, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetMimicLock(1, o.text, o.value); },
         [](const Outputs& o) {
             EXPECT_EQ(o.text[0], 0);
             EXPECT_EQ(o.value, 0);
         }},
        {"GetLockingStatus", IoPosition::GetLockingStatus, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetLockingStatus(o.locking); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.locking)); }},
        {"GetSaveChangesStatus", IoPosition::GetSaveChangesStatus, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetSaveChangesStatus(o.changes); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.changes)); }},
        {"GetDownloadStatus", IoPosition::GetDownloadStatus, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetDownloadStatus(o.download); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.download)); }},
        {"UnlockConfig", IoPosition::UnlockConfig, Shape::SingleReader,
         [](CServerConnection& c, Outputs&) { return c.UnlockConfig(u"PC1"); }, nothing},
        {"QueryPrinters", IoPosition::QueryPrinters, Shape::SingleReader,
         [](CServerConnection& c, Outputs& o) { return c.QueryPrinters(o.printers); }, nothing},
        {"SetServerActive", IoPosition::SetServerActive, Shape::SingleReader,
         [](CServerConnection& c, Outputs&) { return c.SetServerActive(3, kSelectActive); }, nothing},
        {"SetChannelData", IoPosition::SetChannelData, Shape::Writer,
         [](CServerConnection& c, Outputs&) { return c.SetChannelData(1001, _CHANUPDATERECORD{}); }, nothing},
        {"SetChannelSkip", IoPosition::SetChannelSkip, Shape::Writer,
         [](CServerConnection& c, Outputs&) { return c.SetChannelSkip(1001, 0); }, nothing},
        {"SetDynamicText", IoPosition::SetDynamicText, Shape::Writer,
         [](CServerConnection& c, Outputs&) {
             DynamicTextRecord record{};
             // One of the channels that the fixture loads into each simulator, so the servers know
             // the record's target.
             record.channelNumber = 1001;
             return c.SetDynamicText(record);
         },
         nothing},
        {"SetReplayServerSingleFile", IoPosition::SetReplayServerSingleFile, Shape::Writer,
         [](CServerConnection& c, Outputs&) { return c.SetReplayServerSingleFile(u"GMT_1.QOR"); }, nothing},
        {"SetReplayTime", IoPosition::SetReplayTime, Shape::Writer,
         [](CServerConnection& c, Outputs&) { return c.SetReplayTime(2, 4); }, nothing},
        {"AcknowledgeChannel", IoPosition::AcknowledgeChannel, Shape::Writer,
         [](CServerConnection& c, Outputs&) { return c.AcknowledgeChannel(1001, 0xFFFF, {}); }, nothing},
        {"AcknowledgeBlChnn", IoPosition::AcknowledgeBlChnn, Shape::Writer,
         [](CServerConnection& c, Outputs&) {
             const int32_t channels[1] = {1001};
             // Runs parallel to the channel array: mask 0x73 belongs to channel 1001, and the
             // count of 1 applies to both.
             const uint16_t masks[1] = {0x73};
             return c.AcknowledgeBlChnn(1, channels, masks, {});
         },
         nothing},
        {"GetChannelData", IoPosition::GetChannelData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetChannelData(0, 1001, o.texts[0]); },
         [](const Outputs& o) {
             EXPECT_TRUE(IsZero(o.texts[0]));
             EXPECT_TRUE(IsPoison(o.texts[1]));
         }},
        {"GetBlockChannelData", IoPosition::GetBlockChannelData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             const int32_t channels[2] = {1001, 1002};
             return c.GetBlockChannelData(0, 2, channels, o.texts).IsWhole();
         },
         nothing},
        {"GetBlockChannelVRAXData", IoPosition::GetBlockChannelVRAXData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             const int32_t channels[2] = {1001, 1002};
             return c.GetBlockChannelVRAXData(2, channels, o.layout).IsWhole();
         },
         nothing},
        {"GetChannelTextValue", IoPosition::GetChannelTextValue, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             const int32_t channels[2] = {1001, 1002};
             return c.GetChannelTextValue(2, channels, o.rdTexts);
         },
         [](const Outputs& o) {
             // Two channels were asked for, yet a failure clears only the first entry.
             EXPECT_TRUE(IsZero(o.rdTexts[0]));
             EXPECT_TRUE(IsPoison(o.rdTexts[1]));
         }},
        {"GetChannelDataTest", IoPosition::GetChannelDataTest, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetChannelDataTest(1001, o.channelStatus); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.channelStatus)); }},
        {"GetPickTempDlg", IoPosition::GetPickTempDlg, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetPickTempDlg("PUMPS", 0, o.pickDialog); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.pickDialog)); }},
        {"GetPickTempCtrl", IoPosition::GetPickTempCtrl, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetPickTempCtrl(1, o.value, o.pickItems, o.count); },
         [](const Outputs& o) {
             EXPECT_EQ(o.value, 0);
             EXPECT_EQ(o.count, 0);
             EXPECT_TRUE(IsZero(o.pickItems[0]));
             EXPECT_TRUE(IsPoison(o.pickItems[1]));
         }},
        {"GetLangTextStruct", IoPosition::GetLangTextStruct, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetLangTextStruct(0, 2, o.value, o.languageTexts, o.count); },
         [](const Outputs& o) {
             EXPECT_EQ(o.value, 0);
             EXPECT_EQ(o.count, 0);
             // The texts keep their old contents here. The count of 0 is what tells a caller that
             // none of the entries is valid.
             EXPECT_TRUE(IsPoison(o.languageTexts));
         }},
        {"GetAltFontData", IoPosition::GetAltFontData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetAltFontData(o.font, o.text); },
         [](const Outputs& o) {
             EXPECT_TRUE(IsZero(o.font));
             EXPECT_EQ(o.text[0], 0);
             EXPECT_TRUE(IsPoison(o.text[1]));
         }},
        {"GetTopButtonDesc", IoPosition::GetTopButtonDesc, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetTopButtonDesc(6, 0, 1, o.topButton); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.topButton)); }},
        {"GetBotButtonsDesc", IoPosition::GetBotButtonsDesc, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetBotButtonsDesc(0, o.bottomButtons); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.bottomButtons)); }},
        {"GetJobMessage", IoPosition::GetJobMessage, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetJobMessage(o.jobMessage, kSelectActive); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.jobMessage)); }},
        {"GetJobMessageList", IoPosition::GetJobMessageList, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetJobMessageList(1, o.jobMessageList); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.jobMessageList)); }},
        {"DiagnosticsGetWO", IoPosition::DiagnosticsGetWO, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.DiagnosticsGetWO(o.worksOrders); },
         [](const Outputs& o) { EXPECT_TRUE(IsPoison(o.worksOrders)); }},
        {"GetEASGlobalData", IoPosition::GetEASGlobalData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetEASGlobalData(o.easGlobal); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.easGlobal)); }},
        {"GetPanelEASChannelConfig", IoPosition::GetPanelEASChannelConfig, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetPanelEASChannelConfig(21, o.easConfig); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.easConfig)); }},
        {"GetPanelEASPageData", IoPosition::GetPanelEASPageData, Shape::Reader,
         [](CServerConnection& c, Outputs& o) {
             return c.GetPanelEASPageData(21, 0, 0, 2, o.value, o.easPages, o.count);
         },
         [](const Outputs& o) {
             EXPECT_EQ(o.value, 0);
             EXPECT_EQ(o.count, 0);
             EXPECT_TRUE(IsZero(o.easPages[0]));
             EXPECT_TRUE(IsPoison(o.easPages[1]));
         }},
        {"GetPasswords", IoPosition::GetPasswords, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetPasswords(o.users, o.levels); },
         [](const Outputs& o) {
             // Both tables are cleared in full, so after a failure no user entry and no required
             // level from an earlier read remains.
             EXPECT_TRUE(IsZero(o.users));
             EXPECT_TRUE(IsZero(o.levels));
         }},
        {"GetMemoryConsumption", IoPosition::GetMemoryConsumption, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetMemoryConsumption(o.memory); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.memory)); }},
        {"GetIOServerDetails", IoPosition::GetIOServerDetails, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetIOServerDetails(o.details); },
         [](const Outputs& o) { EXPECT_TRUE(IsZero(o.details)); }},
        {"GetVersion", IoPosition::GetVersion, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetVersion(o.version1, o.version2, o.text, kSelectActive); },
         [](const Outputs& o) {
             EXPECT_EQ(o.version1[0], 0);
             EXPECT_EQ(o.version2[0], 0);
             EXPECT_EQ(o.text[0], 0);
             // Each of the three texts is emptied by its first character; the rest of the buffer
             // keeps its poison.
             EXPECT_TRUE(IsPoison(o.version1[1]));
         }},
        {"GetDisplayLocalTime", IoPosition::GetDisplayLocalTime, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetDisplayLocalTime(o.value); },
         [](const Outputs& o) { EXPECT_EQ(o.value, 0); }},
        {"GetReplayTime", IoPosition::GetReplayTime, Shape::Reader,
         [](CServerConnection& c, Outputs& o) { return c.GetReplayTime(1, o.value64, o.second); },
         [](const Outputs& o) {
             EXPECT_EQ(o.value64, 0);
             // The two outputs differ after a failure: the 64-bit value is zeroed, this one keeps
             // what the caller had in it.
             EXPECT_TRUE(IsPoison(o.second));
         }},
        {"StopHorn", IoPosition::StopHorn, Shape::Broadcast,
         [](CServerConnection& c, Outputs&) { return c.StopHorn(HornRequest{}); }, nothing},
    };
}

class RoleMethodsSweepTest : public RoleMethodsFixture {
protected:
    // Gives the simulators what the table's calls look up, such as page 1, path 0, the PUMPS
    // template, top button 6 and panel 21. It relies on SetUp having loaded the channels, and must
    // run again after each Restart, which replaces the servers. It returns void because the ASSERT
    // macros need that.
    void Prepare()
    {
        for (int32_t slot = 1; slot <= 3; ++slot) {
            std::string error;
            ASSERT_TRUE(Server(slot).LoadConfigurationText("[page 1]\nfile = P.vemx\n[paths]\n0 = G\n"
                                                           "[pick template 1]\nname = PUMPS\n[top button 6]\n"
                                                           "text = Engine room\n[eas panel 21]\ncall = 5002\n",
                                                           error));
            AddVariableRecord record{};
            record.name[0] = u'V';
            ASSERT_EQ(Server(slot).AddVariable(&record), 0);
            // The table's UnlockConfig passes this same station name, so the lock is taken in its
            // name beforehand.
            const char16_t station[40] = u"PC1";
            char16_t holder[40];
            ASSERT_EQ(Server(slot).LockConfig(station, holder), 0);
        }
        // Whatever the preparation left in the logs must not be counted; AddVariable, for one, is
        // itself an entry of the table.
        ClearCallLogs();
    }

    std::unique_ptr<Outputs> Poisoned()
    {
        auto outputs = std::make_unique<Outputs>();
        // Overwrites the object byte by byte, which works only while Outputs holds plain data. A
        // member such as std::string would be destroyed by it. The block lives on the heap, since
        // its tables are too large to put on the stack lightly.
        std::memset(static_cast<void*>(outputs.get()), kPoison, sizeof(Outputs));
        return outputs;
    }
};

// Main refusing, back-up answering: readers move on, single readers stop,
// writers ask the failing active main twice, broadcasts ask each once.
TEST_F(RoleMethodsSweepTest, RefusingMainServer)
{
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        // Forced statuses and changed server data must not reach the next operation. The order
        // matters: Restart builds new servers, Prepare fills them and empties their logs, and only
        // then does Start connect them.
        Restart();
        Prepare();
        Start({1, 2});
        // Only this one position is refused, so the calls that connect to and watch the main keep
        // their normal status and it stays usable. The connection turns to the back-up because of
        // the status, not because of a time-out.
        Server(1).SetForcedStatus(op.position, 5, IoServerSimulator::ForcedMode::AfterApplying);
        auto outputs = Poisoned();
        const bool ok = op.call(*connection, *outputs);
        // Each shape except SingleReader gets to the back-up, whose success then makes the whole
        // call succeed.
        EXPECT_EQ(ok, op.shape != Shape::SingleReader);
        EXPECT_EQ(CallsOf(1, op.position), op.shape == Shape::Writer ? 2 : 1);
        EXPECT_EQ(CallsOf(2, op.position), op.shape == Shape::SingleReader ? 0 : 1);
    }
}

// Redundancy with the back-up preferred: only the back-up, except the horn
// stop, which goes to every usable server.
TEST_F(RoleMethodsSweepTest, RedundancyChoosesThePreferredServer)
{
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        Restart();
        Prepare();
        // The preference counts from 0 while slots count from 1, so 1 means the back-up in slot 2.
        connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), 1);
        Start({1, 2});
        auto outputs = Poisoned();
        EXPECT_TRUE(op.call(*connection, *outputs));
        EXPECT_EQ(CallsOf(1, op.position), op.shape == Shape::Broadcast ? 1 : 0);
        EXPECT_EQ(CallsOf(2, op.position), 1);
    }
}

// No usable server: false at once, no call, and exactly the outputs of the
// failure table cleared.
TEST_F(RoleMethodsSweepTest, NoUsableServerClearsWhatTheFailureTableSays)
{
    // One preparation serves the whole loop here: no operation reaches a server, so none can
    // change anything for the next one.
    Prepare();
    Start({1, 2});
    // The servers are connected first and then given up, so this covers servers that were lost,
    // not slots that never had one.
    connection->MarkSlotLost(1);
    connection->MarkSlotLost(2);
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        ClearCallLogs();
        auto outputs = Poisoned();
        EXPECT_FALSE(op.call(*connection, *outputs));
        // Runs inside the trace of the operation's name, so a failed check in the shared lambdas
        // still tells which entry it belongs to.
        op.cleared(*outputs);
        EXPECT_EQ(CallsOf(1, op.position) + CallsOf(2, op.position), 0);
    }
}

} // namespace
