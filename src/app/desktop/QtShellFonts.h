#pragma once

#include "app/desktop/IShellFonts.h"

// The shell's fonts from the fonts fontconfig knows. A face is had when it
// is installed or when a stand-in of the same metrics is (Arial, Segoe UI
// and the other faces of the pages' home desktop, see FontResolver): Qt
// would otherwise quietly draw any face in some fallback font. Needs the
// Qt GUI application. GUI thread.
class QtShellFonts : public IShellFonts {
public:
    bool CreatePointFont(int32_t pointSizeTenths, std::u16string_view faceName, platform::LogFont& font) override;
    bool CreateFontIndirect(const platform::LogFont& font) override;

    static bool HasFace(std::u16string_view faceName);
};
