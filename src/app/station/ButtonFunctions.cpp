/*
 * Keeps a numbered list of functions for each button, filled from the configuration database, and
 * decides which of them a press or a page step runs. UpdateAlarmSums stores alarm totals per
 * button, and ChooseFunction and StepFunction test these first: with unacknowledged alarms they
 * look for an alarmed group, otherwise they go by function type. The totals are only as recent as
 * the last update, so it has to run again after a load or a change in the alarm table. Buttons
 * count from 1, function numbers from 0.
 */
#include "app/station/ButtonFunctions.h"

#include "SystemUtilities/CQORLog.h"
#include "app/station/ConfigDatabase.h"
#include "platform/Utf.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const AlarmGroupCounts* GroupCounts(const AlarmGroupTable& groups, int32_t group)
{
    // The group number comes from the database row and may lie outside the table. Both callers
    // treat the null result as a group without alarms.
    if (group < 0 || group >= kAlarmGroupCount)
        return nullptr;
    return &groups.groups[group];
}

} // namespace

bool ButtonFunctions::Load(const std::filesystem::path& database, int32_t clientId, int32_t clientIndex,
                           bool easFunction)
{
    ConfigDatabase db;
    std::vector<ConfigDatabase::ButtonFunctionRow> rows;
    if (!db.Open(database, ConfigDatabase::Access::ReadOnly)
        || !db.ReadButtonFunctionRows(clientId, clientIndex, kMaxRows, rows)) {
        // The buttons keep the functions they had until a read succeeds.
        CQORLog::AddLog("The button functions cannot be read; the last ones read stay: " + db.LastError(),
                        CQORLog::kReportError, "ButtonFunctions::Load");
        _lastError = db.LastError();
        return false;
    }
    _lastError.clear();
    // The last-run numbers stay: a reload while a button is current keeps
    // its page steps. The sums belong to the old lists; the next alarm tick
    // sums the new ones.
    for (Button& button : _buttons) {
        button.functions.clear();
        button.sums = {};
    }
    for (const ConfigDatabase::ButtonFunctionRow& row : rows) {
        // The table counts both columns from 1. A row outside the ranges is passed over and the
        // rest of the set still loads.
        if (row.buttonId < 1 || row.buttonId > kButtonCount || row.functionNumber < 1
            || row.functionNumber > kMaxFunctionNumber)
            continue;
        if (easFunction && (row.buttonId == kEasButton || row.buttonId == kWatchButton))
            continue;
        std::u16string parameters;
        if (platform::IsUtf8(row.parameters)) {
            parameters = platform::ToUtf16(row.parameters);
            // The minimum matters because resize would otherwise pad a shorter text with null
            // characters up to 254.
            parameters.resize(std::min(parameters.size(), kMaxParameterLength));
        } else {
            // The function stays in its place, without parameters to misread.
            CQORLog::AddLog("Button " + std::to_string(row.buttonId) + " function " + std::to_string(row.functionNumber)
                                + ": the parameters are not UTF-8 text and are left out.",
                            CQORLog::kReportError, "ButtonFunctions::Load");
        }
        // FunctionNr 1 is stored under number 0. If two rows share a button and number, the later
        // one replaces the earlier.
        SetFunction(row.buttonId, row.functionNumber - 1,
                    Function{row.function, row.functionData, std::move(parameters)});
    }
    return true;
}

void ButtonFunctions::SetFunction(int32_t button, int32_t number, Function function)
{
    if (button < 1 || button > kButtonCount || number < 0)
        return;
    _buttons[static_cast<std::size_t>(button - 1)].functions[number] = std::move(function);
}

const ButtonFunctions::Button* ButtonFunctions::Find(int32_t button) const
{
    if (button < 1 || button > kButtonCount)
        return nullptr;
    return &_buttons[static_cast<std::size_t>(button - 1)];
}

int32_t ButtonFunctions::Count(int32_t button) const
{
    const Button* entry = Find(button);
    return entry != nullptr ? static_cast<int32_t>(entry->functions.size()) : 0;
}

ButtonFunctions::Function ButtonFunctions::GetFunction(int32_t button, int32_t number) const
{
    const Button* entry = Find(button);
    if (entry == nullptr)
        return {};
    const auto found = entry->functions.find(number);
    return found != entry->functions.end() ? found->second : Function{};
}

int32_t ButtonFunctions::UpdateAlarmSums(int32_t button, const AlarmGroupTable& groups)
{
    if (button < 1 || button > kButtonCount)
        return 0;
    Button& entry = _buttons[static_cast<std::size_t>(button - 1)];
    // Cleared before the test for functions, so a button whose list is empty does not keep old
    // totals.
    entry.sums = {};
    if (entry.functions.empty())
        return 0;
    for (const auto& [number, function] : entry.functions) {
        if (function.type != kGroupPage)
            continue;
        if (const AlarmGroupCounts* counts = GroupCounts(groups, function.data)) {
            // Added per function, so a group named by two functions of the button counts twice.
            entry.sums[0] += counts->unacknowledged;
            entry.sums[1] += counts->acknowledgedActive;
        }
    }
    // Unacknowledged alarms take precedence: sums of {1, 3} give 1, {0, 3} give 2 and {0, 0} give
    // 0.
    return entry.sums[0] != 0 ? 1 : entry.sums[1] != 0 ? 2 : 0;
}

std::array<int32_t, 2> ButtonFunctions::AlarmSums(int32_t button) const
{
    const Button* entry = Find(button);
    return entry != nullptr ? entry->sums : std::array<int32_t, 2>{};
}

int32_t ButtonFunctions::LastRun(int32_t button) const
{
    const Button* entry = Find(button);
    return entry != nullptr ? entry->lastRun : 0;
}

void ButtonFunctions::SetLastRun(int32_t button, int32_t number)
{
    // The number is stored without a range check; StepFunction brings it back into the list when
    // it steps from it.
    if (button >= 1 && button <= kButtonCount)
        _buttons[static_cast<std::size_t>(button - 1)].lastRun = number;
}

int32_t ButtonFunctions::FirstAlarmedGroupFunction(const Button& entry, const AlarmGroupTable& groups) const
{
    const int32_t count = static_cast<int32_t>(entry.functions.size());
    for (int32_t number = 0; number < count; ++number) {
        const auto found = entry.functions.find(number);
        if (found == entry.functions.end() || found->second.type != kGroupPage)
            continue;
        // The table is read afresh here, while the stored sum that led to this search may be
        // older. Alarms acknowledged in between can therefore leave no match.
        const AlarmGroupCounts* counts = GroupCounts(groups, found->second.data);
        if (counts != nullptr && counts->unacknowledged != 0)
            return number;
    }
    // The empty function after the last one: nothing happens.
    return count;
}

int32_t ButtonFunctions::ChooseFunction(int32_t button, const AlarmGroupTable& groups) const
{
    const Button* entry = Find(button);
    if (entry == nullptr || entry->functions.empty())
        return -1;
    // Alarms override the configured order, so a press goes to a group that needs attention even
    // when an earlier function has a type.
    if (entry->sums[0] != 0)
        return FirstAlarmedGroupFunction(*entry, groups);
    const int32_t count = static_cast<int32_t>(entry->functions.size());
    for (int32_t number = 0; number < count; ++number) {
        if (GetFunction(button, number).type >= 1)
            return number;
    }
    return count;
}

int32_t ButtonFunctions::StepFunction(int32_t button, bool forward, const AlarmGroupTable& groups) const
{
    const Button* entry = Find(button);
    if (entry == nullptr || entry->functions.empty())
        return -1;
    if (entry->sums[0] != 0)
        return FirstAlarmedGroupFunction(*entry, groups);
    const int32_t count = static_cast<int32_t>(entry->functions.size());
    int32_t number = entry->lastRun;
    // Takes at most count steps, wrapping at both ends: with three functions, forward goes from 2
    // to 0 and backward from 0 to 2. Starting from a number in the list, the last step lands on
    // the last-run function itself, so a button with a single typed function runs it again.
    for (int32_t step = 0; step < count; ++step) {
        number = forward ? number + 1 : number - 1;
        if (number >= count)
            number = 0;
        else if (number < 0)
            number = count - 1;
        // Type 0 also stands for a number without an entry, so gaps in the list are stepped over
        // like empty functions.
        if (GetFunction(button, number).type != 0)
            return number;
    }
    // Reached when no number visited has a type; the same answer as for a button without
    // functions.
    return -1;
}
