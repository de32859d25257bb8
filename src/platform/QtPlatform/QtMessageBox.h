#pragma once

#include "platform/IMessageBox.h"

namespace platform {

// The shell's message box on the desktop: buttons and icon from the style
// bits, the program's display name as caption, modal to the active window.
// A text of many lines shows its first ones and the whole text as a scrolled
// detail, so the box stays on the screen.
// Runs on the GUI thread; a call from another thread waits for it there.
// Without a Qt application nothing is shown and the answer is kIdCancel.
class QtMessageBox : public IMessageBox {
public:
    int Show(std::u16string_view text, unsigned style) override;
};

} // namespace platform
