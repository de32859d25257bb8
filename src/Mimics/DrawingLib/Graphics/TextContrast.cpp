/*
 * Measures contrast from sRGB luminances and recolours a text that falls short. ReadableArgb picks
 * a direction with MendsLighter, splits the colour into hue, saturation and lightness, and bisects
 * the lightness alone. Each trial is turned back into 8-bit channels before it is measured, so
 * rounding counts in the verdict. ArgbAtLuminance uses the same bisection to meet a given
 * luminance. Nothing is kept between calls.
 */
#include "Mimics/DrawingLib/Graphics/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace Drawing {

namespace {

double Linear(uint32_t channel)
{
    // The mask lets callers pass a shifted colour with higher bytes still in it.
    const double c = static_cast<double>(channel & 0xFFu) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Hsl {
    double hue;
    double saturation;
    double lightness;
};

// Hue is a fraction of the full circle, from 0 up to 1, not degrees.
Hsl HslOfArgb(uint32_t argb)
{
    const double r = static_cast<double>((argb >> 16) & 0xFFu) / 255.0;
    const double g = static_cast<double>((argb >> 8) & 0xFFu) / 255.0;
    const double b = static_cast<double>(argb & 0xFFu) / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double lightness = (high + low) / 2.0;
    const double spread = high - low;
    // Greys end here; past this point the lightness lies strictly between 0 and 1, so the
    // saturation's divisor is not zero.
    if (spread <= 0.0)
        return {0.0, 0.0, lightness};
    const double saturation = spread / (1.0 - std::abs(2.0 * lightness - 1.0));
    double hue = 0.0;
    // Adding 6 keeps the hue positive when blue exceeds green: red 1, green 0, blue 0.5 gives -0.5
    // + 6 = 5.5 sixths.
    if (high == r)
        hue = std::fmod((g - b) / spread + 6.0, 6.0);
    else if (high == g)
        hue = (b - r) / spread + 2.0;
    else
        hue = (r - g) / spread + 4.0;
    return {hue / 6.0, std::min(saturation, 1.0), lightness};
}

uint32_t Channel(double value) { return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

// Of a hue and saturation at a lightness; the alpha byte stays 0.
uint32_t RgbOfHsl(const Hsl& hsl, double lightness)
{
    const double chroma = (1.0 - std::abs(2.0 * lightness - 1.0)) * hsl.saturation;
    const double sector = hsl.hue * 6.0;
    // Rises and falls within each pair of sectors: at sector 1 it equals the chroma, so red and
    // green match and give yellow.
    const double second = chroma * (1.0 - std::abs(std::fmod(sector, 2.0) - 1.0));
    // Each sixth of the hue circle: which channel takes the chroma, which
    // the second component (red 0, green 1, blue 2).
    static constexpr int kChroma[6] = {0, 1, 1, 2, 2, 0};
    static constexpr int kSecond[6] = {1, 0, 2, 1, 0, 2};
    // The clamp keeps the table index valid should rounding bring the sector to 6.
    const int part = std::clamp(static_cast<int>(sector), 0, 5);
    double channels[3] = {0.0, 0.0, 0.0};
    channels[kChroma[part]] = chroma;
    channels[kSecond[part]] = second;
    const double base = lightness - chroma / 2.0;
    return (Channel(channels[0] + base) << 16) | (Channel(channels[1] + base) << 8) | Channel(channels[2] + base);
}

} // namespace

double TextContrast::Luminance(uint32_t red, uint32_t green, uint32_t blue)
{
    return 0.2126 * Linear(red) + 0.7152 * Linear(green) + 0.0722 * Linear(blue);
}

double TextContrast::Ratio(double firstLuminance, double secondLuminance)
{
    return (std::max(firstLuminance, secondLuminance) + 0.05) / (std::min(firstLuminance, secondLuminance) + 0.05);
}

double TextContrast::LuminanceOfArgb(uint32_t argb) { return Luminance(argb >> 16, argb >> 8, argb); }

// On a background of luminance 0.5, white reaches 1.05 / 0.55 = 1.9 and black 0.55 / 0.05 = 11, so
// at 4.5 even a lighter text goes darker.
bool TextContrast::MendsLighter(double textLuminance, double backgroundLuminance, double minRatio)
{
    const double towardsWhite = Ratio(1.0, backgroundLuminance);
    const double towardsBlack = Ratio(0.0, backgroundLuminance);
    const bool lighterReaches = towardsWhite >= minRatio;
    const bool darkerReaches = towardsBlack >= minRatio;
    if (!lighterReaches && !darkerReaches)
        return towardsWhite >= towardsBlack;
    return textLuminance >= backgroundLuminance ? lighterReaches || !darkerReaches : !darkerReaches;
}

uint32_t TextContrast::ReadableArgb(uint32_t textArgb, uint32_t backgroundArgb, double minRatio)
{
    const double background = LuminanceOfArgb(backgroundArgb);
    const auto reads = [&](uint32_t argb) { return Ratio(LuminanceOfArgb(argb), background) >= minRatio; };
    if (reads(textArgb))
        return textArgb;
    const uint32_t alpha = textArgb & 0xFF000000u;
    const bool lighter = MendsLighter(LuminanceOfArgb(textArgb), background, minRatio);
    const Hsl hsl = HslOfArgb(textArgb);
    // Bisect the lightness between the text's own, which does not read,
    // and the end, which reads when anything does.
    double missed = hsl.lightness;
    double reached = lighter ? 1.0 : 0.0;
    // Thirty halvings leave a gap of about one billionth, far finer than an 8-bit channel step.
    // The reached side moves only to a lightness that passed the test.
    for (int i = 0; i < 30; ++i) {
        const double middle = (missed + reached) / 2.0;
        if (reads(RgbOfHsl(hsl, middle)))
            reached = middle;
        else
            missed = middle;
    }
    const uint32_t mended = RgbOfHsl(hsl, reached);
    // The lightest or darkest rounding of a saturated hue may stop short.
    if (!reads(mended))
        return alpha | (lighter ? 0xFFFFFFu : 0x000000u);
    return alpha | mended;
}

uint32_t TextContrast::ArgbAtLuminance(uint32_t argb, double luminance)
{
    const Hsl hsl = HslOfArgb(argb);
    // The luminance grows with the lightness for a hue and saturation.
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 30; ++i) {
        const double middle = (low + high) / 2.0;
        // The target stays between the two ends, which may still round to different colours; both
        // are therefore compared below, and a tie takes the darker.
        if (LuminanceOfArgb(RgbOfHsl(hsl, middle)) < luminance)
            low = middle;
        else
            high = middle;
    }
    const uint32_t below = RgbOfHsl(hsl, low);
    const uint32_t above = RgbOfHsl(hsl, high);
    const bool nearerBelow = luminance - LuminanceOfArgb(below) <= LuminanceOfArgb(above) - luminance;
    return (argb & 0xFF000000u) | (nearerBelow ? below : above);
}

double TextContrast::LuminanceOfColorRef(uint32_t colorRef)
{
    // Red is the lowest byte here, the reverse of ARGB.
    return Luminance(colorRef, colorRef >> 8, colorRef >> 16);
}

} // namespace Drawing
