#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// The station's function-key assignment (CL_KeyAssign) and the small
// function library its keys and the configurable buttons run. A key code is
// the virtual key with the Shift and Ctrl states; a function gets its
// parameters as "Name=Value" pairs separated by ';'. GUI thread.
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
    };

    static int32_t CreateUniqueCode(int32_t virtualKey, bool shift, bool ctrl);
    // Case-insensitive names; a pair without '=' is left out.
    static std::map<std::u16string, std::u16string> ParseParameters(std::u16string_view text);

    // Replaces the assignment by the client's CL_KeyAssign rows; false, with
    // the old assignment cleared, when the database cannot be read.
    bool LoadKeyAssignments(const std::filesystem::path& database, int32_t clientId, int32_t clientIndex);
    void Clear() { _keys.clear(); }
    void Assign(int32_t keyCode, int32_t functionCode, std::u16string parameters);
    const std::map<int32_t, Entry>& Entries() const { return _keys; }

    // Runs the function assigned to the key: 0 when the key was taken, the
    // key code otherwise (no assignment, or its function did not run).
    int32_t ParseKey(int32_t keyCode);
    // True when the function exists and its parameters suit it.
    bool RunFunction(int32_t functionCode, std::u16string_view parameters);

    void SetOperatorAction(std::function<void(int32_t action)> action) { _operatorAction = std::move(action); }

private:
    std::map<int32_t, Entry> _keys;
    std::function<void(int32_t)> _operatorAction;
};
