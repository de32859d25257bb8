// CServerConnection: alarm counts, alarm lists, acknowledge and the operator commands.

#include "connection/CServerConnection.h"

#include "connection/IoServerCalls.h"
#include "connection/ServerCallOutputs.h"

#include <algorithm>
#include <vector>

using namespace ServerCallOutputs;

namespace {

// Passes alarm queries, acknowledges and operator commands to the servers through _calls and
// shapes their answers for the caller. Most list readers let the call fill a local vector and
// touch the caller's buffer only once the outcome is known, so a failed call leaves cleared
// outputs instead of half a list. FillSummaryRecords is different: it hands the caller's array
// straight on. Commands take another path: the command number is sorted into a class, the class
// gives a selector, and the slots that pass the usable test are then called one by one.
constexpr int32_t kUnnamedDefaultRangeLower = 998;
constexpr int32_t kUnnamedDefaultRangeUpper = 119999;

// An alarm list to its caller; on failure an empty summary, no entries and
// the capacity zeroed.
bool TakeAlarmList(bool ok, const AlarmListSummary& answerSummary, const std::vector<AlarmListEntry>& answer,
                   int32_t answerCount, int32_t size, AlarmListSummary& summary, AlarmListEntry* entries,
                   int32_t& count)
{
    if (!ok) {
        summary = AlarmListSummary{};
        count = 0;
        ZeroRecords(entries, size);
        return false;
    }
    summary = answerSummary;
    // The server's count is not taken as it comes: with a capacity of 10, an answer of 14 becomes
    // 10 and -1 becomes 0, so the copy below stays inside both buffers.
    count = std::clamp(answerCount, 0, size);
    // Only count entries are written; the rest of the caller's buffer keeps its old content,
    // unlike in GetLastAlarms.
    std::copy_n(answer.begin(), count, entries);
    return true;
}

// A summary list to its caller; on failure value and count 0 and the
// capacity zeroed.
bool TakeSummaryList(bool ok, int32_t answerValue, const std::vector<AlarmSummaryRecord>& answer, int32_t answerCount,
                     int32_t size, int32_t& value, AlarmSummaryRecord* records, int32_t& count)
{
    if (!ok) {
        value = 0;
        count = 0;
        ZeroRecords(records, size);
        return false;
    }
    value = answerValue;
    // Bounded to the capacity before the copy, since both the vector and the caller's buffer have
    // room for just size records.
    count = std::clamp(answerCount, 0, size);
    std::copy_n(answer.begin(), count, records);
    return true;
}

// A null pointer or a count of 0 or less gives an empty vector. Callers send the vector's size
// instead of their own count, so a null list with a count of 3 goes out as 0 items.
template <class T>
std::vector<T> CopyOf(const T* items, int32_t count)
{
    if (items == nullptr || count <= 0)
        return {};
    return std::vector<T>(items, items + count);
}

// Chooses the selector in ForceCommand. Writer tries the active servers first and then goes on
// with kSelectAny, TimeZoneSlot follows the slot flagged for the time zone check, and SelectorZero
// keeps kSelectActive.
enum class CommandClass { Writer, TimeZoneSlot, NoServer, SelectorZero };

CommandClass ClassOfCommand(int32_t command)
{
    switch (command) {
    case 0:
    case 8:
    case 16:
    case 17:
    case 18:
    case 20:
    case 21:
    case 27:
    case 28:
    case 30:
    case 31:
    case 32:
        return CommandClass::Writer;
    case 26:
        return CommandClass::TimeZoneSlot;
    // No server takes these: they are sent nowhere and answer false.
    case 5:
    case 6:
    case 10:
    case 19:
    case 23:
    case 24:
        return CommandClass::NoServer;
    // A number not listed above is still sent, to the servers kSelectActive picks. A new command
    // that needs wider routing, or none, must get its own case.
    default:
        return CommandClass::SelectorZero;
    }
}

} // namespace

// --- alarm counts, alarm lists and acknowledge ---

bool CServerConnection::GetAlarmGroups(AlarmGroupTable& table)
{
    return ClearUnless(_calls->GetAlarmGroups(&table).ok, table);
}

bool CServerConnection::GetLastAlarms(const GroupTable& groups, int32_t capacity, int32_t& count,
                                      AlarmListEntry* entries, uint8_t& flagsA, uint8_t& flagsB)
{
    // A negative capacity counts as 0; cast to size_t unchanged, -1 would ask the vector for an
    // enormous size.
    const int32_t size = std::max(0, capacity);
    std::vector<AlarmListEntry> answer(static_cast<std::size_t>(size));
    int32_t answerCount = 0;
    uint8_t answerFlagsA = 0;
    uint8_t answerFlagsB = 0;
    // A null buffer is accepted only with a capacity of 0, and the call is then still made, so the
    // count and flags can be answered without entries. With a positive capacity it fails before
    // _calls is used.
    const bool ok = (size == 0 || entries != nullptr)
        && _calls->GetLastAlarms(&groups, size, &answerCount, answer.data(), &answerFlagsA, &answerFlagsB).ok;
    if (!ok) {
        count = 0;
        flagsA = 0;
        flagsB = 0;
        ZeroRecords(entries, size);
        return false;
    }
    // The whole capacity comes back: entries beyond the count read as empty.
    std::copy(answer.begin(), answer.end(), entries);
    count = std::clamp(answerCount, 0, size);
    flagsA = answerFlagsA;
    flagsB = answerFlagsB;
    return true;
}

bool CServerConnection::GetAlarmXXXList(int32_t listKind, int32_t firstIndex, int32_t capacity,
                                        const AlarmListFilter* filter, AlarmListSummary& summary,
                                        AlarmListEntry* entries, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    // The call gets the address of this local copy, so a null filter arrives as a
    // value-initialised block and not as a null pointer.
    const AlarmListFilter filterBlock = filter != nullptr ? *filter : AlarmListFilter{};
    // This method has no time or range arguments; the one zero serves as both time limits, and the
    // range list goes as a count of 0 with a null pointer.
    const int64_t noTime = 0;
    AlarmListSummary answerSummary{};
    std::vector<AlarmListEntry> answer(static_cast<std::size_t>(size));
    int32_t answerCount = 0;
    const bool ok = (size == 0 || entries != nullptr)
        && _calls
               ->GetAlarmXXXList(listKind, firstIndex, size, &filterBlock, &noTime, &noTime, 0, nullptr, &answerSummary,
                                 answer.data(), &answerCount)
               .ok;
    return TakeAlarmList(ok, answerSummary, answer, answerCount, size, summary, entries, count);
}

bool CServerConnection::GetAlarmXXXListCG(int32_t listKind, int32_t firstIndex, int32_t capacity,
                                          const GroupTable* groups, const int64_t* timeFrom, const int64_t* timeTo,
                                          int32_t rangeCount, const ChannelRange* ranges, AlarmListSummary& summary,
                                          AlarmListEntry* entries, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    const GroupTable table = groups != nullptr ? *groups : GroupTable{};
    const int64_t from = timeFrom != nullptr ? *timeFrom : 0;
    const int64_t to = timeTo != nullptr ? *timeTo : 0;
    // An empty list stays empty here and is sent with a count of 0; GetSummaryListDetails puts a
    // default range in its place.
    const std::vector<ChannelRange> rangeList = CopyOf(ranges, rangeCount);
    AlarmListSummary answerSummary{};
    std::vector<AlarmListEntry> answer(static_cast<std::size_t>(size));
    int32_t answerCount = 0;
    const bool ok = (size == 0 || entries != nullptr)
        && _calls
               ->GetAlarmXXXListCG(listKind, firstIndex, size, &table, &from, &to,
                                   static_cast<int32_t>(rangeList.size()), rangeList.data(), &answerSummary,
                                   answer.data(), &answerCount)
               .ok;
    return TakeAlarmList(ok, answerSummary, answer, answerCount, size, summary, entries, count);
}

// The whole capacity whenever a server answered in time.
bool CServerConnection::FillSummaryRecords(int32_t useAltLanguage, const SummaryTextLines& lines,
                                           AlarmSummaryRecord* records)
{
    if (records == nullptr)
        return false;
    // The caller's array goes to the call directly, so it must have room for all 32 records.
    // Nothing is cleared here on failure.
    return _calls->FillSummaryRecords(useAltLanguage, &lines, records, kSummaryRecordsPerCall).ok;
}

bool CServerConnection::GetSummaryList(int32_t useAltLanguage, int32_t second, int32_t capacity, int32_t& value,
                                       AlarmSummaryRecord* records, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    int32_t answerValue = 0;
    std::vector<AlarmSummaryRecord> answer(static_cast<std::size_t>(size));
    int32_t answerCount = 0;
    const bool ok = (size == 0 || records != nullptr)
        && _calls->GetSummaryList(useAltLanguage, second, size, &answerValue, answer.data(), &answerCount).ok;
    return TakeSummaryList(ok, answerValue, answer, answerCount, size, value, records, count);
}

// No ranges (or a count of 0) asks for channels 998 to 119999.
bool CServerConnection::GetSummaryListDetails(int32_t useAltLanguage, int32_t second, int32_t capacity,
                                              const GroupTable* groups, const int64_t* timeFrom, const int64_t* timeTo,
                                              int32_t rangeCount, const ChannelRange* ranges, int32_t& value,
                                              AlarmSummaryRecord* records, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    std::vector<ChannelRange> rangeList = CopyOf(ranges, rangeCount);
    // A null list, or a count of 0 or less, becomes the single range 998 to 119999 and the count
    // sent is 1. A caller therefore cannot ask for no channels at all by passing an empty list.
    if (rangeList.empty())
        rangeList.push_back(ChannelRange{kUnnamedDefaultRangeLower, kUnnamedDefaultRangeUpper});
    const GroupTable table = groups != nullptr ? *groups : GroupTable{};
    const int64_t from = timeFrom != nullptr ? *timeFrom : 0;
    const int64_t to = timeTo != nullptr ? *timeTo : 0;
    int32_t answerValue = 0;
    std::vector<AlarmSummaryRecord> answer(static_cast<std::size_t>(size));
    int32_t answerCount = 0;
    const bool ok = (size == 0 || records != nullptr)
        && _calls
               ->GetSummaryListDetails(useAltLanguage, second, size, &table, &from, &to,
                                       static_cast<int32_t>(rangeList.size()), rangeList.data(), &answerValue,
                                       answer.data(), &answerCount)
               .ok;
    return TakeSummaryList(ok, answerValue, answer, answerCount, size, value, records, count);
}

bool CServerConnection::AcknowledgeChannel(int32_t channelNumber, uint16_t mask, const AcknowledgeArguments& arguments)
{
    return _calls
        ->AcknowledgeChannel(channelNumber, mask, arguments.deadManResetPermission, arguments.resetAttended,
                             arguments.allowContReas, &arguments.acknowledgeGroups)
        .ok;
}

bool CServerConnection::AcknowledgeBlChnn(int32_t count, const int32_t* channelNumbers, const uint16_t* masks,
                                          const AcknowledgeArguments& arguments)
{
    const int32_t size = std::max(0, count);
    // Both arrays travel with one shared count, so each must hold count items. A count of 0 or
    // less skips this test and the call is still made with size 0.
    if (size > 0 && (channelNumbers == nullptr || masks == nullptr))
        return false;
    return _calls
        ->AcknowledgeBlChnn(size, channelNumbers, masks, arguments.deadManResetPermission, arguments.resetAttended,
                            arguments.allowContReas, &arguments.acknowledgeGroups)
        .ok;
}

bool CServerConnection::GetClusterStopHornOff(std::u16string_view clusterName, int32_t& stop)
{
    // Kept in a named local because the call below takes a pointer into it.
    const auto name = TextBlock<30>(clusterName);
    return ClearUnless(_calls->GetClusterStopHornOff(name.data(), &stop).ok, stop);
}

// --- operator commands and server roles ---

bool CServerConnection::ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument)
{
    // One attempt at one slot. An answer that came too late counts as a refusal, just like a
    // status other than 0.
    const auto callOn = [&](int32_t slot) {
        const IoServerCalls::SlotAnswer answer
            = _calls->ForceCommandAtSlot(slot, command, firstArgument, secondArgument);
        return answer.inTime && answer.status == 0;
    };

    const CommandClass kind = ClassOfCommand(command);
    if (kind == CommandClass::NoServer)
        return false;
    int32_t selector = kSelectActive;
    bool okMain = false;
    bool okBackup = false;
    if (kind == CommandClass::Writer) {
        // First round for Writer commands: main and back-up are each asked if active and usable,
        // and the back-up is asked even when the main has accepted.
        okMain = IsMainActiveUsable() && callOn(kMainSlot);
        okBackup = IsBackupActiveUsable() && callOn(kBackupSlot);
        // Opens the second round to servers that are not active. One that failed in the first
        // round is still not ok and may be asked again: if main refuses and back-up accepts, main
        // can get a second call but back-up does not. Unlike AskWriter, this ignores redundancy
        // mode and the preferred server.
        selector = kSelectAny;
    } else if (kind == CommandClass::TimeZoneSlot) {
        // _slots counts from 0, so this is slot 1. The main server wins when both flags are set;
        // with neither set, the command fails without a call.
        if (_slots[0]->timeZoneCheckSlot.load() != 0)
            selector = kSelectMain;
        else if (_slots[1]->timeZoneCheckSlot.load() != 0)
            selector = kSelectBackup;
        else
            return false;
    }
    bool any = okMain || okBackup;
    // callOn must stay on the left of the ||. With any first, one acceptance would short-circuit
    // the expression and the remaining servers would never get the command.
    if (!okMain && IsMainSelected(selector, ServerTestKind::Usable))
        any = callOn(kMainSlot) || any;
    if (!okBackup && IsBackupSelected(selector, ServerTestKind::Usable))
        any = callOn(kBackupSlot) || any;
    if (IsLocalSelected(selector, ServerTestKind::Usable))
        any = callOn(kLocalSlot) || any;
    // True means at least one server accepted; others may have refused or timed out.
    return any;
}
