// CServerConnection: current values, writes, variables, symbols, authentication and the operator log.

#include "connection/CServerConnection.h"

#include "connection/IoServerCalls.h"
#include "connection/ServerCallOutputs.h"

#include <algorithm>
#include <vector>

using namespace ServerCallOutputs;

namespace {

// The block reads by name or number: count names in, count answers out,
// written only when all came. call(count, names, answers, answerCount) is
// the routed call.
template <class Name, class Value, class Call>
BlockRead ReadNamed(int32_t count, const Name* names, Value* values, const Call& call)
{
    // A negative count is treated as 0; cast to size_t unchanged, -1 would ask for an enormous
    // vector.
    const int32_t capacity = std::max(0, count);
    std::vector<Value> answer(static_cast<std::size_t>(capacity));
    int32_t answerCount = 0;
    // The pointers are tested before the call, so a null array with a capacity above 0 never
    // reaches the server. With capacity 0 the call is made all the same.
    const bool ok = (capacity == 0 || (names != nullptr && values != nullptr))
        && call(capacity, names, answer.data(), &answerCount);
    // The answered count goes along with the capacity so that a short answer is noticed: 7 values
    // for 10 names leave the caller's array unwritten.
    return TakeWhole(ok, capacity, answerCount, answer, values);
}

} // namespace

// --- current values ---

BlockRead CServerConnection::UpdateBlockChannelData(int32_t count, const int32_t* channelNumbers,
                                                    _CHANUPDATERECORD* records)
{
    // The lambda gives the call the four-parameter form that ReadNamed expects. Its n is the count
    // after the floor at 0, not the caller's raw count.
    return ReadNamed(count, channelNumbers, records,
                     [this](int32_t n, const int32_t* channels, _CHANUPDATERECORD* out, int32_t* outCount) {
                         return _calls->UpdateBlockChannelData(n, channels, out, outCount).ok;
                     });
}

// Reads one channel from the server given by selector. The record is filled in place, so it needs
// no answered count, and a bool is enough where the block read returns a BlockRead.
bool CServerConnection::UpdateChannelData(int32_t channelNumber, _CHANUPDATERECORD& record, int32_t selector)
{
    return ClearUnless(_calls->UpdateChannelDataOn(selector, channelNumber, &record).ok, record);
}

// count is output only and does not describe the size of records, which must have room for
// kGroupUpdateRecords entries. Both the success and the failure path work with that fixed size.
bool CServerConnection::UpdateGroupData(int32_t group, int32_t& count, _CHANUPDATERECORD* records)
{
    std::vector<_CHANUPDATERECORD> answer(kGroupUpdateRecords);
    int32_t answerCount = 0;
    const bool ok
        = records != nullptr && _calls->UpdateGroupData(group, 0, kGroupUpdateRecords, answer.data(), &answerCount).ok;
    if (!ok) {
        count = 0;
        ZeroRecords(records, kGroupUpdateRecords);
        return false;
    }
    count = CopyCounted(answerCount, answer, records, kGroupUpdateRecords);
    return true;
}

// --- writes, variables, symbols, authentication and operator log ---

bool CServerConnection::SetChannelData(int32_t channelNumber, const _CHANUPDATERECORD& record)
{
    return _calls->SetChannelData(channelNumber, &record).ok;
}

// Turns the preferred server's index into a number one higher: index 0 gives 1 and index 1 gives
// 2. Outside redundancy mode, or with a negative index such as -1, the result is 0.
int32_t CServerConnection::WritingSlot() const
{
    // Read once, so the test and the sum below use the same value.
    const int32_t preferred = GetPreferredServer();
    return IsRedundancyMode() && preferred >= 0 ? preferred + 1 : 0;
}

// Writes to exactly the given slot and does not turn to another one. An unselected slot, a late
// answer and a status other than 0 all give false.
bool CServerConnection::SetChannelDataAtSlot(int32_t slotNumber, int32_t channelNumber, const _CHANUPDATERECORD& record)
{
    if (!IsSlotSelected(slotNumber, kSelectAny, ServerTestKind::Usable))
        return false;
    const IoServerCalls::SlotAnswer answer = _calls->SetChannelDataAtSlot(slotNumber, channelNumber, &record);
    // A late answer counts as a failure, but it does not prove that the channel kept its old
    // value.
    return answer.inTime && answer.status == 0;
}

bool CServerConnection::SetChannelSkip(int32_t channelNumber, int32_t skipState)
{
    return _calls->SetChannelSkip(channelNumber, skipState).ok;
}

bool CServerConnection::SetDynamicText(const DynamicTextRecord& record) { return _calls->SetDynamicText(&record).ok; }

bool CServerConnection::SetReplayServerSingleFile(std::u16string_view replayFile)
{
    // The call takes a bare pointer, so the view is first turned into a fixed block of 260 units,
    // held in a local that lives until the call returns.
    const auto file = TextBlock<260>(replayFile);
    return _calls->SetReplayServerSingleFile(file.data()).ok;
}

bool CServerConnection::SetReplayTime(int32_t item, int64_t value) { return _calls->SetReplayTime(item, value).ok; }

bool CServerConnection::SetMimicLock(int32_t pageNumber, int32_t lockValue)
{
    // The lock is requested under this client's own name, whereas LockConfig takes the station
    // name from its caller.
    const auto name = TextBlock<kClientNameUnits>(ClientName());
    return _calls->SetMimicLock(pageNumber, lockValue, name.data()).ok;
}

// lockHolder needs kClientNameUnits units. It carries either the holder's name or an error text,
// so it can be shown whatever the method returns.
bool CServerConnection::LockConfig(std::u16string_view stationName, char16_t* lockHolder)
{
    constexpr char16_t kLockErrorText[] = u"Error Collecting Locking";
    // Written before the call: if no server answers, this text is what remains in lockHolder.
    CopyBoundedText(lockHolder, kLockErrorText, kClientNameUnits);
    const auto station = TextBlock<kClientNameUnits>(stationName);
    std::array<char16_t, kClientNameUnits> holder{};
    const IoServerCalls::Result result = _calls->LockConfig(station.data(), holder.data());
    // Depends on answered, not ok, so an answer with a failing status still replaces the error
    // text with the holder it brought.
    if (result.answered)
        CopyBoundedText(lockHolder, holder.data(), kClientNameUnits);
    return result.ok;
}

bool CServerConnection::UnlockConfig(std::u16string_view stationName)
{
    // Uses the same block size as LockConfig, so a given station name takes the same form when
    // locking and unlocking.
    const auto station = TextBlock<kClientNameUnits>(stationName);
    return _calls->UnlockConfig(station.data()).ok;
}

// Copied whenever a server answered in time, whatever its status; never cleared.
bool CServerConnection::QueryPrinters(PrintersBlock& printers) { return _calls->QueryPrinters(&printers).ok; }

bool CServerConnection::SetServerActive(int32_t role, int32_t selector)
{
    // The call expects selector before role, the reverse of this method's order. Both are int32_t,
    // so a swap would compile unnoticed.
    return _calls->SetServerActiveOn(selector, role).ok;
}

bool CServerConnection::StopHorn(const HornRequest& request) { return _calls->StopHorn(&request).ok; }

bool CServerConnection::PrintPages(const std::array<int32_t, 11>& values, int32_t& answer)
{
    const auto& v = values;
    // The eleven values are passed by position, values[0] first, and share one type, so the
    // compiler cannot detect a wrong order. answer goes to the call directly and is not reset here
    // after a failure.
    return _calls->PrintPages(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], &answer).ok;
}

BlockRead CServerConnection::GetSymbolValues(int32_t count, const SymbolNameEntry* names, _SYMBOLVALUE* values)
{
    return ReadNamed(count, names, values,
                     [this](int32_t n, const SymbolNameEntry* list, _SYMBOLVALUE* out, int32_t* outCount) {
                         return _calls->GetSymbolValues(n, list, out, outCount).ok;
                     });
}

BlockRead CServerConnection::GetVariables(int32_t count, const VariableRequestEntry* requests,
                                          _MIMICVARIABLE* variables)
{
    return ReadNamed(count, requests, variables,
                     [this](int32_t n, const VariableRequestEntry* list, _MIMICVARIABLE* out, int32_t* outCount) {
                         return _calls->GetVariables(n, list, out, outCount).ok;
                     });
}

// Differs from GetVariables only in the call and in the shorter value type. The checks for both
// are in ReadNamed, so a change there affects each of them.
BlockRead CServerConnection::GetVariablesShort(int32_t count, const VariableRequestEntry* requests,
                                               MimicVariableShort* variables)
{
    return ReadNamed(count, requests, variables,
                     [this](int32_t n, const VariableRequestEntry* list, MimicVariableShort* out, int32_t* outCount) {
                         return _calls->GetVariablesShort(n, list, out, outCount).ok;
                     });
}

bool CServerConnection::SetVariableValue(int32_t variable, const VariableValueBlock& value)
{
    return _calls->SetVariableValue(variable, &value).ok;
}

bool CServerConnection::AddVariable(const AddVariableRecord& variable) { return _calls->AddVariable(&variable).ok; }

// Copied whenever a server answered in time, whatever its status; never cleared.
bool CServerConnection::GetSystemVariableValue(int32_t variable, SystemVariableBlock& block)
{
    return _calls->GetSystemVariableValue(variable, &block).ok;
}

bool CServerConnection::SetSystemVariableValue(int32_t variable, const SystemVariableBlock& block)
{
    return _calls->SetSystemVariableValue(variable, &block).ok;
}

bool CServerConnection::AuthenticateUser(const UserCredentials& credentials, int32_t& result, int32_t* rights,
                                         int32_t& count)
{
    // Starts with the caller's value, not 0, so the call can see it, and an answer that does not
    // set it leaves result unchanged.
    int32_t answerResult = result;
    std::array<int32_t, kUserRightsCount> answerRights{};
    int32_t answerCount = 0;
    const IoServerCalls::Result call
        = _calls->AuthenticateUser(&credentials, &answerResult, answerRights.data(), &answerCount);
    // result and count are taken over from any answer that came, even if the method then returns
    // false. Without one all three outputs keep their values.
    if (call.answered) {
        result = answerResult;
        // rights may be null, and count is still delivered. If given, it needs kUserRightsCount
        // entries, because the whole array is copied and not just count of them.
        if (rights != nullptr)
            std::copy(answerRights.begin(), answerRights.end(), rights);
        // Keeps a loop over rights inside the array: an answer of -1 becomes 0, and one above
        // kUserRightsCount becomes kUserRightsCount.
        count = std::clamp(answerCount, 0, kUserRightsCount);
    }
    return call.ok;
}

bool CServerConnection::AddToOperatorLog(const OperatorLogEntry& entry) { return _calls->AddToOperatorLog(&entry).ok; }

bool CServerConnection::GetOperatorLog(int32_t firstRow, int32_t maximumCount, const OperatorLogFilter& filter,
                                       int32_t& total, int32_t& count, OperatorLogReadEntry* entries, int32_t fromTime,
                                       int32_t toTime)
{
    // A maximumCount of -5 asks for no rows, and one above kMaxOperatorLogEntries is cut to it. A
    // caller can thus get fewer rows than requested and should advance by count.
    const int32_t capacity = std::clamp(maximumCount, 0, kMaxOperatorLogEntries);
    if (capacity > 0 && entries == nullptr)
        return false;
    std::vector<OperatorLogReadEntry> answer(static_cast<std::size_t>(capacity));
    int32_t answerTotal = 0;
    int32_t answerCount = 0;
    // A negative firstRow is sent as 0. The two times come before the filter here, unlike in this
    // method's own parameters.
    const IoServerCalls::Result result = _calls->GetOperatorLog(std::max(0, firstRow), capacity, fromTime, toTime,
                                                                &filter, &answerTotal, answer.data(), &answerCount);
    if (result.answered) {
        count = CopyCounted(answerCount, answer, entries, capacity);
        // Not limited by capacity, so total can exceed the number of entries delivered. It is set
        // only after an answer, like count and entries.
        total = std::max(0, answerTotal);
    }
    return result.ok;
}
