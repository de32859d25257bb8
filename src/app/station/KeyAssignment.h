#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class CQORFunction;
class CQORParameterList;

// A key table: key codes to functions of the function library with their
// parameters. The station's (CL_KeyAssign) and an older page's layers. A key
// code is the virtual key with the Shift and Ctrl states; a function gets
// its parameters as "Name=Value" pairs separated by ';'. GUI thread.
class KeyAssignment {
public:
    static constexpr int32_t kShiftCodeBit = 0x10000;
    static constexpr int32_t kControlCodeBit = 0x20000;
    // The operator-action function: its "Action" parameter goes to the
    // main frame's function-key action.
    static constexpr int32_t kOperatorActionFunction = 1;
    static constexpr std::u16string_view kActionParameter = u"Action";
    static constexpr int32_t kMaxRows = 1000;

    struct Entry {
        int32_t functionCode = 0;
        std::u16string parameters;
        // The row's parameter bytes when they are not UTF-8 text: the key
        // runs without them, and a save writes them back as they were.
        std::optional<std::string> storedParameters;
    };

    KeyAssignment() = default;
    ~KeyAssignment();
    // A copy has the keys, not the operator-action handler.
    KeyAssignment(const KeyAssignment& other)
        : _keys(other._keys)
    {}
    KeyAssignment& operator=(const KeyAssignment& other)
    {
        _keys = other._keys;
        return *this;
    }

    static int32_t CreateUniqueCode(int32_t virtualKey, bool shift, bool ctrl);
    // Case-insensitive names; a pair without '=' is left out.
    static std::map<std::u16string, std::u16string> ParseParameters(std::u16string_view text);

    // Replaces the assignment by the client's CL_KeyAssign rows of functions
    // the global list holds, each with the parameters its function takes
    // from the row's text; false, with the old assignment kept whole, when
    // the database cannot be read.
    bool LoadKeyAssignments(const std::filesystem::path& database, int32_t clientId, int32_t clientIndex);
    void Assign(int32_t keyCode, int32_t functionCode, std::u16string parameters);
    const std::map<int32_t, Entry>& Entries() const { return _keys; }
    void Remove(int32_t keyCode) { _keys.erase(keyCode); }
    // False without a function.
    bool Add(int32_t keyCode, const CQORFunction* function, const CQORParameterList& parameters);
    // Only functions the global list holds; others are logged once.
    bool AddFromGlobalFunctionList(int32_t keyCode, int32_t functionCode, std::u16string_view parameters);
    // The assignment at index in key order; false past the last.
    bool Get(int32_t index, int32_t& keyCode, int32_t& functionCode, std::u16string& parameters) const;

    // Runs the function assigned to the key: 0 when the function ran, the
    // key code otherwise (no assignment, or its function did not run).
    int32_t ParseKey(int32_t keyCode);
    // The library function with its stored parameters: its result, or 3
    // when the list has no such function.
    static int32_t RunLibraryFunction(int32_t functionCode, std::u16string_view parameters);
    // True when the function ran.
    bool RunFunction(int32_t functionCode, std::u16string_view parameters);

    // The program's handler of the operator-action function, which every
    // key table and button reaches; cleared when this table goes.
    void SetOperatorAction(std::function<void(int32_t action)> action);

private:
    std::map<int32_t, Entry> _keys;
    bool _ownsOperatorAction = false;
};
