#pragma once

#include "dialogs/ITopButtonConfigServices.h"

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Configuration of Functions for a Top Button": the ordered function list
// of one configurable button, stored in CL_ButtonFunctions. Modeless; the
// top-button bar dialog reuses it for each button and it only hides on OK
// and Cancel. GUI thread.
class CConfigTBFunctions : public QDialog {
public:
    static constexpr int32_t kDialogId = 323;
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kGroupPage = 1;
    static constexpr int32_t kMimicPage = 2;
    static constexpr int32_t kMacro = 11;
    static constexpr int32_t kFunctionCount = 12;
    static constexpr int32_t kMaxGroupNumber = 255;
    static constexpr int32_t kTextNoSelection = 10821;
    static constexpr int32_t kTextNoNumber = 10844;
    static constexpr int32_t kTextTooManySelected = 10814;
    static constexpr const char16_t* kUnknownMacro = u"Unknown Macro";
    static constexpr const char16_t* kMacroNotSupported
        = u"Failed to configure Macro, Unique Macro Number not supported by system";

    // One function of the list being edited.
    struct Entry {
        int32_t button = 0;
        // 0-based place; stored as FunctionNr = position + 1.
        int32_t position = 0;
        int32_t function = kNone;
        int32_t data = 0;
        std::u16string parameters;
        // The row's parameter bytes when they are not UTF-8 text, written
        // back as they were until the macro is configured anew.
        std::optional<std::string> storedParameters;
    };

    CConfigTBFunctions(ITopButtonConfigServices& services, QWidget* parent);
    ~CConfigTBFunctions() override;

    void SetButton(int32_t button) { _button = button; }
    int32_t Button() const { return _button; }
    // Resets the dialog and loads the button's list.
    void LoadButton();
    bool LoadFunctions();
    // Replaces the button's rows by the entries of code 1 and up; false when
    // nothing was modified, the rows were not read whole or could not be written.
    bool SaveFunctions();
    void ShowEntry(int32_t index);
    void ConfigureMacro(int32_t index);

    const std::vector<Entry>& Entries() const { return _entries; }
    bool IsModified() const { return _modified; }
    static QString FunctionText(int32_t code);

    void OnAdd();
    void OnDelete();
    // step < 0 moves the selected entry up, > 0 down.
    void OnMove(int step);
    void OnOK();
    void OnCancel();

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The columns share the list's client width, so that the last one
    // reaches its scroll bar.
    void FitColumns();
    void OnFunctionChanged();
    void OnDoubleClick();
    void Insert(Entry entry, int32_t place);
    void RefillFrom(int32_t index);
    std::vector<int32_t> SelectedRows() const;
    void Message(const std::u16string& text, unsigned style);
    const ITopButtonConfigServices::ListItem* FindGroup(int32_t number) const;
    const ITopButtonConfigServices::ListItem* FindMimic(int32_t number) const;

    ITopButtonConfigServices& _services;
    std::vector<Entry> _entries;
    int32_t _button = 0;
    bool _modified = false;
    // The button's rows were read whole; otherwise nothing is saved.
    bool _readWhole = false;
    std::vector<ITopButtonConfigServices::ListItem> _groups;
    std::vector<ITopButtonConfigServices::ListItem> _mimics;

    QLineEdit* _buttonNumber;
    QComboBox* _function;
    QLineEdit* _number;
    QPushButton* _add;
    QPushButton* _delete;
    QTableWidget* _list;
    QPushButton* _up;
    QPushButton* _down;
    QPushButton* _ok;
    QPushButton* _cancel;
};
