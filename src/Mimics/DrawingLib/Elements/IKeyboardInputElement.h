#pragma once

#include "Mimics/DrawingLib/Host/IPlayWindow.h"

namespace Drawing {

class ValuePropertyDescriptor;

// An element that takes typed text from the play window.
class IKeyboardInputElement {
public:
    // Whether the element takes keyboard input now.
    virtual bool CanReceiveKeyboardInput() = 0;
    // Whether the play window shows its on-screen keyboard for it.
    virtual bool GetUseDefaultOSK() = 0;
    // Called with the element as context and the confirmed text.
    virtual IPlayWindow::KeyboardInputHandler GetTextEnteredHandler() = 0;
    // The "TabIndex" property that orders the elements for the Tab key.
    virtual ValuePropertyDescriptor* GetTabIndexPD() = 0;

protected:
    ~IKeyboardInputElement() = default;
};

} // namespace Drawing
