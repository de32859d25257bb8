/*
 * Keeps a map from key code to function code and parameter text, and runs the function when its
 * key comes. Entries hold the function's number, not a pointer, so each run looks the function up
 * again in the global library. Parameters loaded or added through a function pass through a list
 * that function creates, and are stored as the text the list converts back to; a run defines a new
 * list from that text. The operator-action handler is not kept in the table but in one function
 * object that all tables share.
 */
#include "app/station/KeyAssignment.h"

#include "platform/Utf.h"

#include "SystemUtilities/CQORLog.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/FunctionLibrary.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Lowers A to Z alone; other characters pass unchanged, so two names that differ in the case of an
// accented letter stay two names.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

std::u16string Trimmed(std::u16string_view text)
{
    const auto first = text.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos)
        return {};
    // A character that is not blank is known to exist here, so this search cannot fail. Both
    // positions are inclusive: " ab " gives first 1 and last 2, hence a length of 2 - 1 + 1 = 2.
    const auto last = text.find_last_not_of(u" \t");
    return std::u16string(text.substr(first, last - first + 1));
}

} // namespace

int32_t KeyAssignment::CreateUniqueCode(int32_t virtualKey, bool shift, bool ctrl)
{
    // The mask keeps high bits of the virtual key from passing as the Shift or Ctrl bit. Key 0x70
    // gives 0x10070 with Shift, 0x20070 with Ctrl and 0x30070 with both.
    return (virtualKey & 0xffff) | (shift ? kShiftCodeBit : 0) | (ctrl ? kControlCodeBit : 0);
}

// The names come back in lower case, so a caller must look for "action", not "Action". "Action=5;
// Text = a=b" gives action "5" and text "a=b", because only the first '=' of a pair splits it.
std::map<std::u16string, std::u16string> KeyAssignment::ParseParameters(std::u16string_view text)
{
    std::map<std::u16string, std::u16string> parameters;
    while (!text.empty()) {
        const auto end = text.find(u';');
        const std::u16string_view pair = text.substr(0, end);
        const auto equals = pair.find(u'=');
        if (equals != std::u16string_view::npos) {
            std::u16string name = Trimmed(pair.substr(0, equals));
            for (char16_t& c : name)
                c = Lower(c);
            // A pair without a name is dropped; of two pairs with the same name the later one
            // wins.
            if (!name.empty())
                parameters[name] = Trimmed(pair.substr(equals + 1));
        }
        // The last pair has no ';' after it. Without this exit, end + 1 would wrap to 0, nothing
        // would be removed and the loop would never finish.
        if (end == std::u16string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return parameters;
}

bool KeyAssignment::LoadKeyAssignments(const std::filesystem::path& database, int32_t clientId, int32_t clientIndex)
{
    ConfigDatabase db;
    std::vector<ConfigDatabase::KeyAssignRow> rows;
    if (!db.Open(database) || !db.ReadKeyAssignRows(clientId, clientIndex, kMaxRows, rows)) {
        // The keys the station had stay working until a read succeeds.
        CQORLog::AddLog("The key assignments cannot be read; the last ones read stay: " + db.LastError(),
                        CQORLog::kReportError, "KeyAssignment::LoadKeyAssignments");
        return false;
    }
    // Cleared only once the read has succeeded. A client without rows therefore ends with an empty
    // table and true.
    _keys.clear();
    for (const ConfigDatabase::KeyAssignRow& row : rows) {
        // A key whose function the library does not know is left out.
        const CQORFunction* function = CQORFunctionListGetGlobal().GetFunction(row.functionCode);
        if (function == nullptr) {
            CQORLog::AddLog("Key " + std::to_string(row.keyCode) + ": the function library has no function "
                                + std::to_string(row.functionCode) + "; the key is left out.",
                            CQORLog::kReportInformation, "KeyAssignment::LoadKeyAssignments", row.functionCode);
            continue;
        }
        std::u16string text;
        if (!platform::IsUtf8(row.parameters)) {
            // Parameters with replaced characters could name another action.
            CQORLog::AddLog("Key " + std::to_string(row.keyCode)
                                + ": the parameters are not UTF-8 text and are left out.",
                            CQORLog::kReportError, "KeyAssignment::LoadKeyAssignments");
        } else {
            text = platform::ToUtf16(row.parameters);
        }
        // The function's own parameters, as the text defines them.
        std::unique_ptr<CQORParameterList> list = text.empty() ? nullptr : function->CreateParameterList();
        // A function that creates no list keeps its key too, with empty parameters, unlike in
        // AddFromGlobalFunctionList, which turns such a function down.
        if (list != nullptr) {
            list->Define(text);
            Add(row.keyCode, function, *list);
        } else {
            Add(row.keyCode, function, CQORParameterList());
        }
        // Must come after Add: Assign replaces the whole entry and would wipe the stored bytes.
        if (!platform::IsUtf8(row.parameters))
            _keys[row.keyCode].storedParameters = row.parameters;
    }
    return true;
}

void KeyAssignment::Assign(int32_t keyCode, int32_t functionCode, std::u16string parameters)
{
    // Replaces the whole entry, so bytes kept from an unreadable row do not outlive the parameters
    // they belonged to.
    _keys[keyCode] = Entry{functionCode, std::move(parameters), std::nullopt};
}

KeyAssignment::~KeyAssignment()
{
    // Only a table that set a handler clears it. A copy starts without ownership, so destroying
    // the copy leaves the handler working.
    if (_ownsOperatorAction)
        GlobalOperatorActionFunction().SetHandler(nullptr);
}

void KeyAssignment::SetOperatorAction(std::function<void(int32_t action)> action)
{
    GlobalOperatorActionFunction().SetHandler(std::move(action));
    _ownsOperatorAction = true;
}

bool KeyAssignment::Add(int32_t keyCode, const CQORFunction* function, const CQORParameterList& parameters)
{
    if (function == nullptr)
        return false;
    Assign(keyCode, function->GetCode(), parameters.Convert());
    return true;
}

bool KeyAssignment::AddFromGlobalFunctionList(int32_t keyCode, int32_t functionCode, std::u16string_view parameters)
{
    const CQORFunction* function = CQORFunctionListGetGlobal().GetFunction(functionCode);
    if (function == nullptr) {
        // Shared by all tables for the life of the process, so a missing function is logged once
        // however many keys or tables name it. It has no lock and relies on calls staying on the
        // GUI thread.
        static std::set<int32_t> logged;
        if (logged.insert(functionCode).second)
            CQORLog::AddLog("The function library has no function " + std::to_string(functionCode)
                                + "; keys assigned to it are left out.",
                            CQORLog::kReportInformation, "KeyAssignment::AddFromGlobalFunctionList", functionCode);
        return false;
    }
    std::unique_ptr<CQORParameterList> list = function->CreateParameterList();
    if (list == nullptr)
        return false;
    list->Define(parameters);
    return Add(keyCode, function, *list);
}

bool KeyAssignment::Get(int32_t index, int32_t& keyCode, int32_t& functionCode, std::u16string& parameters) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _keys.size())
        return false;
    auto entry = _keys.begin();
    // Walks from the first key on each call. Adding or removing a key shifts the index of those
    // after it, so an index holds only while the table is unchanged.
    std::advance(entry, index);
    keyCode = entry->first;
    functionCode = entry->second.functionCode;
    parameters = entry->second.parameters;
    return true;
}

int32_t KeyAssignment::ParseKey(int32_t keyCode)
{
    const auto found = _keys.find(keyCode);
    if (found == _keys.end())
        return keyCode;
    // Copied: the function may reload the assignment.
    const Entry entry = found->second;
    // A function that ends with anything but kDone hands the key back, so the caller sees the same
    // result as for a key without an assignment.
    return RunFunction(entry.functionCode, entry.parameters) ? 0 : keyCode;
}

int32_t KeyAssignment::RunLibraryFunction(int32_t functionCode, std::u16string_view parameters)
{
    CQORFunction* function = CQORFunctionListGetGlobal().GetFunction(functionCode);
    if (function == nullptr) {
        CQORLog::AddLog("The key function is not available", CQORLog::kReportInformation, "KeyAssignment::RunFunction",
                        functionCode);
        return CQORFunction::kBadParameters;
    }
    // A new list for each run: what the function changes in it does not reach the stored text or
    // the next run.
    std::unique_ptr<CQORParameterList> list = function->CreateParameterList();
    if (list == nullptr)
        return CQORFunction::kBadParameters;
    list->Define(parameters);
    return function->Run(*list);
}

bool KeyAssignment::RunFunction(int32_t functionCode, std::u16string_view parameters)
{
    return RunLibraryFunction(functionCode, parameters) == CQORFunction::kDone;
}
