// CServerConnection: fieldbus diagnostics, EAS panels, the user table, server information and replay time.

#include "connection/CServerConnection.h"

#include "connection/IoServerCalls.h"
#include "connection/ServerCallOutputs.h"

#include <array>

using namespace ServerCallOutputs;

namespace {

// Fetches fieldbus diagnostics, EAS panel data, the user table, server information and the replay
// time through _calls. What a failed call leaves behind depends on the method: diagnostics keep
// whatever arrived, single records are cleared, GetPasswords wipes both of its tables, and
// GetReplayTime resets one of its two outputs. The return value therefore has to be checked before
// an output is used.
constexpr std::size_t kVersionShortUnits = 32;
constexpr std::size_t kVersionLongUnits = 255;

} // namespace

// --- fieldbus diagnostic blocks ---
// The first usable server that answers with success. Every server's block
// reaches the caller as it arrives, whatever its status, and the next
// server's overwrites it; nothing is cleared.

bool CServerConnection::DiagnosticsGetJYXC(JyxcDiagnosticsBlock& block)
{
    return _calls->DiagnosticsGetJYXC(&block.first, &block.second).ok;
}

bool CServerConnection::DiagnosticsGetWO(WoDiagnosticsBlock& block) { return _calls->DiagnosticsGetWO(&block).ok; }

bool CServerConnection::DiagnosticsGetJYXE(JyxeDiagnosticsBlock& block)
{
    return _calls->DiagnosticsGetJYXE(&block).ok;
}

// --- EAS panels ---

bool CServerConnection::GetEASGlobalData(EasGlobalRecord& record)
{
    return ClearUnless(_calls->GetEASGlobalData(&record).ok, record);
}

bool CServerConnection::GetPanelEASChannelConfig(int32_t panel, EasChannelConfig& config)
{
    return ClearUnless(_calls->GetPanelEASChannelConfig(panel, &config).ok, config);
}

// Reads one page of a panel's entries together with a single value. Both come from the same call
// and are taken over only after it succeeded.
bool CServerConnection::GetPanelEASPageData(int32_t panel, int32_t useAltLanguage, int32_t pageSelector,
                                            int32_t capacity, int32_t& value, EasPageEntry* entries, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    int32_t answerValue = 0;
    std::vector<EasPageEntry> answer(static_cast<std::size_t>(size));
    int32_t answerCount = 0;
    // Null entries are accepted for capacity 0, and the call is still made, so value can be read
    // without an array.
    const bool ok = (size == 0 || entries != nullptr)
        && _calls
               ->GetPanelEASPageData(panel, useAltLanguage, pageSelector, size, &answerValue, answer.data(),
                                     &answerCount)
               .ok;
    if (!ok) {
        value = 0;
        count = 0;
        // Only the first entry is reset: with a capacity of 10, entries 1 to 9 keep their old
        // contents and the count of 0 tells the caller to ignore them. An array of capacity 0 has
        // no first entry, hence the test.
        if (size > 0)
            entries[0] = EasPageEntry{};
        return false;
    }
    value = answerValue;
    count = CopyCounted(answerCount, answer, entries, size);
    return true;
}

// --- user table and required levels ---

bool CServerConnection::GetPasswords(UserPasswordEntry* users, RequiredLevelTable& levels)
{
    if (users == nullptr)
        return false;
    // Both outputs are filled in place, so a failure has to wipe both. users must have room for
    // kUserTableSize entries.
    if (!_calls->GetPasswords(users, &levels).ok) {
        ZeroRecords(users, kUserTableSize);
        levels = RequiredLevelTable{};
        return false;
    }
    // The call reports no count, so the whole table is terminated, including entries that hold no
    // user.
    for (int32_t i = 0; i < kUserTableSize; ++i) {
        Terminate(users[i].password);
        Terminate(users[i].userName);
    }
    return true;
}

// --- server information, health and replay time ---

bool CServerConnection::GetMemoryConsumption(MemoryConsumptionRecord& record)
{
    return ClearUnless(_calls->GetMemoryConsumption(&record).ok, record);
}

bool CServerConnection::GetIOServerDetails(IoServerDetails& details)
{
    return ClearUnless(_calls->GetIOServerDetails(&details).ok, details);
}

// None of the three pointers may be null, since a failure writes an empty string to each. first
// and second need 32 units, third needs 255.
bool CServerConnection::GetVersion(char16_t* first, char16_t* second, char16_t* third, int32_t selector)
{
    std::array<char16_t, kVersionShortUnits> answerFirst{};
    std::array<char16_t, kVersionShortUnits> answerSecond{};
    std::array<char16_t, kVersionLongUnits> answerThird{};
    if (!_calls->GetVersionOn(selector, answerFirst.data(), answerSecond.data(), answerThird.data()).ok) {
        first[0] = 0;
        second[0] = 0;
        third[0] = 0;
        return false;
    }
    CopyBoundedText(first, answerFirst.data(), kVersionShortUnits);
    CopyBoundedText(second, answerSecond.data(), kVersionShortUnits);
    CopyBoundedText(third, answerThird.data(), kVersionLongUnits);
    return true;
}

bool CServerConnection::GetDisplayLocalTime(int32_t& flag)
{
    // A flag of 0 can be an answer or the result of a failed call; only the return value tells
    // them apart.
    return ClearUnless(_calls->GetDisplayLocalTime(&flag).ok, flag);
}

// On failure value is 0 and state is left.
bool CServerConnection::GetReplayTime(int32_t item, int64_t& value, int32_t& state)
{
    // Locals are passed instead of the caller's variables, so a failing call cannot change state.
    int64_t answerValue = 0;
    int32_t answerState = 0;
    if (!_calls->GetReplayTime(item, &answerValue, &answerState).ok) {
        value = 0;
        return false;
    }
    value = answerValue;
    state = answerState;
    return true;
}
