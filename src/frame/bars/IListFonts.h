#pragma once

#include "platform/LogFont.h"

#include <cstdint>

// The screen fonts of the channel lines, as the application makes them: the
// alternative language's face while that language is in use. GUI thread.
class IListFonts {
public:
    virtual ~IListFonts() = default;
    // The list font for a font height of size pixels; false when none was made.
    virtual bool CreateListFont(platform::LogFont& font, int32_t size, bool bold, bool large) = 0;
    // The dialog-sized font of a point size in tenths: the alternative
    // language's face while it is in use, else the usual one; false when
    // none was made.
    virtual bool CreateDialogFont(platform::LogFont& font, int32_t pointSizeTenths, bool bold, bool italic) = 0;
    // USEALTLANGUAGE as the application uses it now.
    virtual int32_t UseAltLanguage() const = 0;
};
