// CServerConnection: groups, trend memory, log storage, table configuration, pages, configuration status and locks.

#include "connection/CServerConnection.h"

#include "connection/IoServerCalls.h"
#include "connection/ServerCallOutputs.h"

#include <algorithm>
#include <iterator>
#include <vector>

using namespace ServerCallOutputs;

namespace {

// Reads groups, trend rows, log storage, table configuration, pages and lock or status records
// through _calls, usually by way of a local buffer that is copied out after the call. What a
// failure leaves behind differs: status records are cleared, GetGroupData writes placeholder rows,
// and the trend and log storage reads keep the caller's rows if no server answered.
// GetMimicFilename walks the server slots itself and returns a status code, where the other
// methods return a bool.
constexpr char16_t kMissingDescription[] = u"??????";
constexpr int32_t kTableConfigKind = 4;
// What GetMimicFilename returns if no slot was selected; it has to differ from 0, which means
// success there.
constexpr int32_t kNoServerStatus = 1;
constexpr std::size_t kPathUnits = 255;

} // namespace

// --- groups, trend memory, log storage and table configuration ---

bool CServerConnection::EnumGroups(int32_t kind, int32_t useAltLanguage, GroupListEntry* entries, int32_t& count)
{
    if (entries == nullptr)
        return false;
    // The call receives no capacity, so the vector must have its full size of kGroupListCapacity
    // before its pointer is passed.
    std::vector<GroupListEntry> answer(kGroupListCapacity);
    int32_t answerCount = 0;
    const bool ok = _calls->EnumGroups(kind, useAltLanguage, answer.data(), &answerCount).ok;
    return TakeList(ok, answerCount, answer, entries, kGroupListCapacity, count);
}

// Reads up to capacity rows of a group, starting at firstPosition. On success count tells how many
// rows were taken over; on failure it is 0 although the rows have been written to.
bool CServerConnection::GetGroupData(int32_t useAltLanguage, int32_t group, int32_t firstPosition, int32_t capacity,
                                     _CHANTEXTRECORD* records, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    std::vector<_CHANTEXTRECORD> answer(static_cast<std::size_t>(size));
    int32_t answerCount = 0;
    const bool ok = (size == 0 || records != nullptr)
        && _calls->GetGroupData(useAltLanguage, group, firstPosition, size, answer.data(), &answerCount).ok;
    if (!ok) {
        count = 0;
        // Zeroed first because the loop below sets nothing but the description. For a capacity of
        // 8, eight rows then carry the placeholder while count is 0.
        ZeroRecords(records, size);
        // Placeholders, so that a page shows lines instead of empty rows.
        for (int32_t i = 0; i < size; ++i)
            CopyBoundedText(records[i].description, kMissingDescription, std::size(records[i].description));
        return false;
    }
    count = CopyCounted(answerCount, answer, records, size);
    return true;
}

bool CServerConnection::GetGroupLayout(int32_t group, int32_t firstPosition, int32_t capacity, int32_t& value,
                                       int32_t* layout, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    int32_t answerValue = 0;
    std::vector<int32_t> answer(static_cast<std::size_t>(size));
    int32_t answerCount = 0;
    // With capacity 0 the call still goes out, so value can be read alone, without an array.
    const bool ok = (size == 0 || layout != nullptr)
        && _calls->GetGroupLayout(group, firstPosition, size, &answerValue, answer.data(), &answerCount).ok;
    if (!ok) {
        value = 0;
        count = 0;
        // All size entries are wiped here, not just the first, so no part of an earlier layout is
        // left beside a count of 0.
        ZeroRecords(layout, size);
        return false;
    }
    value = answerValue;
    count = CopyCounted(answerCount, answer, layout, size);
    return true;
}

bool CServerConnection::GetGroupLogStatus(int32_t group, int32_t& a, int32_t& b)
{
    const bool ok = _calls->GetGroupLogStatus(group, &a, &b).ok;
    // The result can be dropped, because both outputs are judged by the same ok and the next line
    // returns it.
    ClearUnless(ok, a);
    return ClearUnless(ok, b);
}

// path is text[255].
bool CServerConnection::GetGroupLogPath(int32_t pathNumber, char16_t* path)
{
    // The local buffer keeps the caller's path untouched until the outcome is known. On failure
    // one zero unit is enough to make it an empty string.
    std::array<char16_t, kPathUnits> answer{};
    const bool ok = _calls->GetGroupLogPath(pathNumber, answer.data()).ok;
    if (ok)
        CopyBoundedText(path, answer.data(), answer.size());
    else
        path[0] = 0;
    return ok;
}

bool CServerConnection::GetCurrentGroupLogging(GroupLoggingStates& states)
{
    return ClearUnless(_calls->GetCurrentGroupLogging(&states).ok, states);
}

// Reads up to capacity trend rows beginning at the given time. The outputs depend on whether a
// server answered, the return value on whether the call succeeded, and the two can differ.
bool CServerConnection::GetTrendMemoryData(int32_t source, const IoSystemTime& from, int32_t capacity, int32_t& valid,
                                           TrendRowRecord* rows, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    // Returns before the call, so valid and count keep the values the caller passed in.
    if (size > 0 && rows == nullptr)
        return false;
    int32_t answerValid = 0;
    std::vector<TrendRowRecord> answer(static_cast<std::size_t>(size));
    int32_t answerCount = 0;
    const IoServerCalls::Result result
        = _calls->GetTrendMemoryData(source, from, size, &answerValid, answer.data(), &answerCount);
    // Nothing is cleared on failure: the collectors keep their rows.
    if (result.answered) {
        // The test is on answered, not ok: an answer with a failing status still delivers its rows
        // while the method returns false. A false result therefore does not prove that rows and
        // count are old.
        valid = answerValid;
        count = CopyCounted(answerCount, answer, rows, size);
    }
    return result.ok;
}

// Works like GetTrendMemoryData, but for a time range with a start and an end, and with channels
// and symbols handed on to the call.
bool CServerConnection::GetLogStorageData(int32_t source, int32_t firstValue, int32_t valueCount, int32_t fourth,
                                          const IoSystemTime& from, const IoSystemTime& to, int32_t& result,
                                          int32_t capacity, TrendRowRecord* rows, int32_t& count,
                                          const int32_t* channels, const SymbolNameEntry* symbols)
{
    const int32_t size = std::max(0, capacity);
    if (size > 0 && rows == nullptr)
        return false;
    int32_t answerResult = 0;
    std::vector<TrendRowRecord> answer(static_cast<std::size_t>(size));
    int32_t answerCount = 0;
    const IoServerCalls::Result call
        = _calls->GetLogStorageData(source, firstValue, valueCount, fourth, from, to, &answerResult, size,
                                    answer.data(), &answerCount, channels, symbols);
    // Without an answer result, count and rows stay as they were, so a caller that reads them
    // regardless of the return value has to initialise them.
    if (call.answered) {
        result = answerResult;
        count = CopyCounted(answerCount, answer, rows, size);
    }
    return call.ok;
}

// Reads one block of entries from firstIndex on. entries needs room for kTableConfigEntriesPerCall
// records whatever the total is, since a failure zeroes that many.
bool CServerConnection::GetTableConfigData(int32_t clientId, int32_t screenNumber, int32_t firstIndex, int32_t& total,
                                           TableConfigEntry* entries, int32_t& count)
{
    if (entries == nullptr)
        return false;
    int32_t answerTotal = 0;
    std::vector<TableConfigEntry> answer(kTableConfigEntriesPerCall);
    int32_t answerCount = 0;
    const bool ok
        = _calls
              ->GetTableConfigData(clientId, screenNumber, kTableConfigKind, firstIndex, kTableConfigEntriesPerCall,
                                   kTableConfigEntrySize, &answerTotal, answer.data(), &answerCount)
              .ok;
    if (!ok) {
        total = 0;
        count = 0;
        ZeroRecords(entries, kTableConfigEntriesPerCall);
        return false;
    }
    // Handed over as answered and not limited to this block; count is the number of entries copied
    // now.
    total = answerTotal;
    count = CopyCounted(answerCount, answer, entries, kTableConfigEntriesPerCall);
    return true;
}

// --- pages, configuration status and locks ---

bool CServerConnection::EnumMimics(int32_t useAltLanguage, MimicListEntry* entries, int32_t& count)
{
    if (entries == nullptr)
        return false;
    // As in EnumGroups, the call gets no capacity, so this size and the one given to TakeList have
    // to stay the same.
    std::vector<MimicListEntry> answer(kMimicListCapacity);
    int32_t answerCount = 0;
    const bool ok = _calls->EnumMimics(useAltLanguage, answer.data(), &answerCount).ok;
    return TakeList(ok, answerCount, answer, entries, kMimicListCapacity, count);
}

// Tries the slots in ascending order and stops at the first that answers in time with status 0, so
// here the first success wins. fileName must not be null, since a failure empties it.
int32_t CServerConnection::GetMimicFilename(int32_t useAltLanguage, int32_t pageNumber, char16_t* fileName,
                                            int32_t& value)
{
    // Stays in force if the loop skips each slot as not selected.
    int32_t status = kNoServerStatus;
    for (int32_t slot = kMainSlot; slot <= kLocalSlot; ++slot) {
        if (!IsSlotSelected(slot, kSelectActive, ServerTestKind::Usable))
            continue;
        // Fresh buffers for each slot, so a failed server's partial name cannot mix with the next
        // answer.
        std::array<char16_t, kPathUnits> answerName{};
        int32_t answerValue = 0;
        const IoServerCalls::SlotAnswer answer
            = _calls->GetMimicFilenameAtSlot(slot, useAltLanguage, pageNumber, answerName.data(), &answerValue);
        if (answer.inTime && answer.status == 0) {
            CopyBoundedText(fileName, answerName.data(), answerName.size());
            value = answerValue;
            return 0;
        }
        // The time-out code unless the work item ended in time.
        status = answer.inTime ? answer.status : kMimicFilenameTimedOut;
    }
    // Only the status of the slot tried last survives: if main answers 5 and backup then times
    // out, the caller gets kMimicFilenameTimedOut. value is left as it was.
    fileName[0] = 0;
    return status;
}

// holder must not be null and needs kClientNameUnits units. The name and the lock flag are taken
// over together from one call, or both reset.
bool CServerConnection::GetMimicLock(int32_t pageNumber, char16_t* holder, int32_t& locked)
{
    std::array<char16_t, kClientNameUnits> answerHolder{};
    int32_t answerLocked = 0;
    if (!_calls->GetMimicLock(pageNumber, answerHolder.data(), &answerLocked).ok) {
        holder[0] = 0;
        locked = 0;
        return false;
    }
    CopyBoundedText(holder, answerHolder.data(), kClientNameUnits);
    locked = answerLocked;
    return true;
}

bool CServerConnection::GetLockingStatus(LockingStatusRecord& status)
{
    return ClearUnless(_calls->GetLockingStatus(&status).ok, status);
}

bool CServerConnection::GetSaveChangesStatus(SaveChangesStatus& status)
{
    return ClearUnless(_calls->GetSaveChangesStatus(&status).ok, status);
}

bool CServerConnection::GetDownloadStatus(DownloadStatusRecord& status)
{
    return ClearUnless(_calls->GetDownloadStatus(&status).ok, status);
}
