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
    // From the application's palette: the colour of the element's first role.
    bool GetSysColor(int32_t element, uint32_t& color) const override;

    // The element's colour in palette, as a COLORREF.
    static bool ColorOf(const QPalette& palette, int32_t element, uint32_t& color);

    // The palette with the elements' roles set to their colours.
    static QPalette BuildPalette(QPalette palette, std::span<const int32_t> elements, std::span<const uint32_t> colors);
};
