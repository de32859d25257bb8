#pragma once

#include <QLineEdit>

#include <string_view>

// The password field of the rights dialogs: masked, and Ctrl+Y types the
// copyright sign, which some installations use in their passwords.
// GUI thread.
class CPasswordEdit : public QLineEdit {
public:
    static constexpr char16_t kCtrlYCharacter = u'\u00A9';

    explicit CPasswordEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Replaces the edit's selection with text, or inserts it at the caret.
void ReplaceEditSelection(QLineEdit& edit, std::u16string_view text);
