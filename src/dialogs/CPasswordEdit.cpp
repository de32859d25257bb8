/*
 * Masks what is typed and turns Ctrl+Y into a fixed character, inserted before the key goes on to
 * the normal line edit handling.
 */
#include "dialogs/CPasswordEdit.h"

#include "platform/QtPlatform/QtStrings.h"

#include <QKeyEvent>

namespace {

constexpr char16_t kCtrlYCharCode = 25;

bool IsCtrlYKey(const QKeyEvent& event)
{
    if (event.text().size() == 1 && event.text().at(0).unicode() == kCtrlYCharCode)
        return true;
    // Shift and the keypad flag are ignored, so Ctrl+Shift+Y counts too, while Ctrl+Alt+Y does not
    // match here.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return event.key() == Qt::Key_Y && modifiers == Qt::ControlModifier;
}

} // namespace

CPasswordEdit::CPasswordEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
}

void CPasswordEdit::keyPressEvent(QKeyEvent* event)
{
    if (IsCtrlYKey(*event))
        ReplaceEditSelection(*this, std::u16string_view(&kCtrlYCharacter, 1));
    // The key then goes its usual way; an edit has nothing to type for it.
    QLineEdit::keyPressEvent(event);
}

// insert() deletes the selected text first and respects the edit's length limit and validator.
void ReplaceEditSelection(QLineEdit& edit, std::u16string_view text) { edit.insert(platform::ToQString(text)); }
