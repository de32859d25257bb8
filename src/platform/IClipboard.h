#pragma once

#include <string>
#include <string_view>

namespace platform {

// The system clipboard, as far as the program writes to it.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces the clipboard's content with the text; false when the
    // clipboard cannot be had.
    virtual bool SetText(std::u16string_view text) = 0;
    // The clipboard's text; false when it holds none or cannot be had.
    virtual bool GetText(std::u16string& text) = 0;
};

} // namespace platform
