#pragma once

#include <cstdint>
#include <span>
#include <string_view>

class CColorScheme;

// Legibility of a text colour on its background: the contrast ratio of
// their relative luminances, (lighter + 0.05) / (darker + 0.05), and the
// nearest colour of the same hue and saturation that reaches a ratio.
// Colours are COLORREF values (0x00BBGGRR).
class ColorContrast {
public:
    static constexpr double kMinTextRatio = 4.5;
    // What a scheme's text that has to be mended is given: its glyphs' blended
    // edges read below their colour, so a text mended to the least ratio
    // (grey on a darkened face) still hardly reads.
    static constexpr double kMendedTextRatio = 7.0;

    // A text item and the item it is drawn on, by name.
    struct TextPair {
        std::u16string_view text;
        std::u16string_view background;
    };

    // 0 for black .. 1 for white.
    static double RelativeLuminance(uint32_t color);
    // 1 .. 21, the same either way round.
    static double Ratio(uint32_t first, uint32_t second);
    // text itself when it reaches minRatio on background; otherwise text made
    // lighter or darker (hue and saturation kept) just enough, in the
    // direction it already differs when that direction can reach it.
    static uint32_t LegibleOn(uint32_t text, uint32_t background, double minRatio = kMinTextRatio);

    // text itself when it reaches kMinTextRatio on background; otherwise
    // mended to kMendedTextRatio.
    static uint32_t MendedOn(uint32_t text, uint32_t background);

    // Every text and background pair of the schemes the frame, its bars,
    // pages and dialogs draw.
    static std::span<const TextPair> SchemeTextPairs();
    // The alarm face kept 3:1 from the face it flashes from (hue kept), then
    // each pair's text colour made legible on its background (MendedOn); a
    // pair the scheme lacks an item of is left. Answers how many colours
    // changed.
    static int MendScheme(CColorScheme& scheme);
};
