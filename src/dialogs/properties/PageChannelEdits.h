#pragma once

#include <QString>

#include <cstdint>
#include <string>

class QLineEdit;
class QPushButton;
class QWidget;
namespace platform {
class IMessageBox;
}

// The controls of the Clustering, Miscellaneous, Joystick, General and desk
// keyboard pages beside SheetControls' labels and check boxes: named the same
// way, with edits that hold any 32-bit number and texts longer than their
// limit until checked.
namespace PageChannelEdits {

QPushButton* MakeButton(QWidget* parent, int32_t id, const QString& caption);
// An edit that takes digits only and no number beyond the 32-bit range.
QLineEdit* MakeDigitsEdit(QWidget* parent, int32_t id);
QLineEdit* MakeTextEdit(QWidget* parent, int32_t id);
// Sets the text and limits typing to maxLength characters; a longer text
// stays as it is, for the page's check to refuse.
void SetLimitedText(QLineEdit* edit, const QString& text, int maxLength);
QString FromInt(int64_t value);
// The standard refusal of a text over maxLength characters: the operator is
// told and the edit focused; false when refused.
bool CheckLength(QLineEdit* edit, int maxLength, platform::IMessageBox& messageBox);

} // namespace PageChannelEdits
