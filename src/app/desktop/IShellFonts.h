#pragma once

#include "platform/LogFont.h"

#include <cstdint>
#include <string_view>

// Font creation for the shell's captions, lists, dialogs and printouts.
// GUI thread.
class IShellFonts {
public:
    virtual ~IShellFonts() = default;
    // A font of the face at the point size (tenths); false when the face
    // cannot be had. On success font describes the font made.
    virtual bool CreatePointFont(int32_t pointSizeTenths, std::u16string_view faceName, platform::LogFont& font) = 0;
    // A font from a full description; false when it cannot be made.
    virtual bool CreateFontIndirect(const platform::LogFont& font) = 0;
};
