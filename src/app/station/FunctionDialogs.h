#pragma once

#include "app/station/KeyAssignment.h"

#include <cstdint>
#include <memory>
#include <string>

class CQORFunction;
class CQORParameterList;
class QString;
class QWidget;

// The function library's editors. Each runs modal; its controls carry
// object names ("functions", "parameter:<name>", "keys", "virtualKey",
// "shift", "ctrl", "add", "edit", "remove") for the desk-keyboard tools and
// the tests. GUI thread.

// The function's parameter editor; true when accepted (the values then
// changed).
bool ConfigureFunctionParameters(const CQORFunction& function, CQORParameterList& parameters, QWidget* parent);

// Picks a function of the global list and its parameters.
class CQORMacroAssignDlg {
public:
    // A start function code (0: the first) and stored parameters, or none.
    CQORMacroAssignDlg(int32_t functionCode, const char16_t* parameters);
    ~CQORMacroAssignDlg();
    // 0 when cancelled.
    int32_t Show(QWidget* parent);
    int32_t GetFunctionUID() const { return _functionCode; }
    std::u16string GetParameters() const { return _parameters; }

private:
    int32_t _functionCode;
    std::u16string _parameters;
};

// A key code as the operator names the key ("Ctrl+F5"); a key without a
// name shows its virtual-key number.
QString KeyCodeText(int32_t keyCode);

// Edits a copy of a key table: keys by virtual key and Shift and Ctrl, each
// with a function picked as in CQORMacroAssignDlg.
class CQORFunctionKeyAssignDlg {
public:
    CQORFunctionKeyAssignDlg(const KeyAssignment& keys, QWidget* parent);
    // 0 when cancelled.
    int32_t Run();
    bool IsChanged() const { return _changed; }
    const KeyAssignment& GetKeyAssign() const { return _keys; }

private:
    KeyAssignment _keys;
    QWidget* _parent;
    bool _changed = false;
};
