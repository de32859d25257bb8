#pragma once

#include <cstdint>

namespace Drawing {

// How well a text colour reads on its background: the ratio of the two
// colours' relative luminances, (lighter + 0.05) / (darker + 0.05), from 1
// (the same) to 21 (black on white). 4.5 is the least a text needs.
class TextContrast {
public:
    static constexpr double kMinTextRatio = 4.5;
    // What a graphic an operator reads (a trace, a legend swatch, a gauge's
    // needle, the parts of an icon) needs from what lies behind it.
    static constexpr double kMinGraphicRatio = 3.0;

    // 0 for black .. 1 for white, of 8-bit sRGB channels.
    static double Luminance(uint32_t red, uint32_t green, uint32_t blue);
    // The ratio of two luminances, either way round.
    static double Ratio(double firstLuminance, double secondLuminance);
    // Of 0x..RRGGBB colours (ARGB, the alpha ignored) and of 0x..BBGGRR ones.
    static double LuminanceOfArgb(uint32_t argb);
    static double LuminanceOfColorRef(uint32_t colorRef);
    // Whether a text below minRatio on its background is mended towards
    // white (else black): the way it already differs when that end reaches
    // the ratio, else the end that does, else the end that comes nearest.
    static bool MendsLighter(double textLuminance, double backgroundLuminance, double minRatio);
    // A text colour that reads on its background (both ARGB, the text's
    // alpha kept): the text itself when it does, else its hue and saturation
    // with the least change of lightness, towards the end MendsLighter names,
    // that reaches minRatio; that end, white or black, when none does.
    static uint32_t ReadableArgb(uint32_t textArgb, uint32_t backgroundArgb, double minRatio);
    // The colour of argb's hue and saturation (its alpha kept) whose
    // luminance comes nearest luminance.
    static uint32_t ArgbAtLuminance(uint32_t argb, double luminance);
};

} // namespace Drawing
