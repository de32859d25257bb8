#pragma once

#include "app/desktop/ISystemColors.h"

#include <QPalette>

// Display colours as this program's own Qt palette: the Windows display
// elements that have a palette role set it; the others (captions, borders,
// desktop, menus, scroll bars) have no counterpart here and are left out.
// The desktop of other programs is never touched. GUI thread.
class QtPaletteSystemColors : public ISystemColors {
public:
    void SetSysColors(std::span<const int32_t> elements, std::span<const uint32_t> colors) override;

    // The palette with the elements' roles set to their colours.
    static QPalette BuildPalette(QPalette palette, std::span<const int32_t> elements, std::span<const uint32_t> colors);
};
