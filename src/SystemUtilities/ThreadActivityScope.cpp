/*
 * Records what one routine is doing in a slot of the activity table. Begin claims the record and
 * names the routine, the setters write straight into it and refresh its time, and Finish gives it
 * back. After Finish, _record is null and further calls do nothing.
 */
#include "SystemUtilities/ThreadActivityScope.h"

#include "SystemUtilities/ThreadActivityRecord.h"
#include "SystemUtilities/ThreadActivityTable.h"

#include <cstring>

namespace {

constexpr int32_t kAbandonedProgress = 100000;

template <std::size_t Size>
void CopyText(char (&target)[Size], const char* text)
{
    // At most 19 characters fit a 20-byte field; the rest is zeroed so nothing of the record's
    // earlier text remains.
    const std::size_t length = text == nullptr ? 0 : strnlen(text, Size - 1);
    std::memcpy(target, text, length);
    std::memset(target + length, 0, Size - length);
}

} // namespace

ThreadActivityScope::ThreadActivityScope(const char* routine)
    : _table(ThreadActivityTable::ProcessTable())
{
    Begin(routine);
}

ThreadActivityScope::ThreadActivityScope(ThreadActivityTable* table, const char* routine)
    : _table(table)
{
    Begin(routine);
}

ThreadActivityScope::~ThreadActivityScope()
{
    // The state stays occupied, so the record is not claimed again; progress 40 becomes 100040.
    if (_record != nullptr)
        _record->progress += kAbandonedProgress;
}

void ThreadActivityScope::Begin(const char* routine)
{
    if (_table == nullptr)
        return;
    _record = _table->ClaimRecord();
    if (_record == nullptr)
        return;
    Touch();
    CopyText(_record->routine, routine);
    _record->state = kActivityRunning;
}

void ThreadActivityScope::Touch() { _record->modificationTime = _table->Now(); }

void ThreadActivityScope::SetSleep(const char* status) { SetState(kActivitySleeping, status); }

void ThreadActivityScope::SetActive(const char* status) { SetState(kActivityActive, status); }

void ThreadActivityScope::SetWait() { SetState(kActivityWaiting, "wait"); }

void ThreadActivityScope::SetState(int32_t state, const char* status)
{
    if (_record == nullptr)
        return;
    // State 0 or 6 must not come through here: the record would count as free while this scope
    // still writes to it.
    _record->state = state;
    CopyText(_record->status, status);
    Touch();
}

void ThreadActivityScope::SetProgress(int32_t progress)
{
    if (_record == nullptr)
        return;
    _record->progress = progress;
    Touch();
}

void ThreadActivityScope::Finish()
{
    if (_record == nullptr)
        return;
    // From here another thread may claim the record, so nothing more is written to it, not even
    // the time.
    _record->state = kActivityFinished;
    _record = nullptr;
}
