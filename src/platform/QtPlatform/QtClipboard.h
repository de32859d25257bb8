#pragma once

#include "platform/IClipboard.h"

namespace platform {

// The desktop clipboard. From a thread other than the GUI thread the text is
// handed to the GUI thread and set there when it next runs its event loop.
class QtClipboard : public IClipboard {
public:
    bool SetText(std::u16string_view text) override;
    // GUI thread only; false elsewhere.
    bool GetText(std::u16string& text) override;
};

} // namespace platform
