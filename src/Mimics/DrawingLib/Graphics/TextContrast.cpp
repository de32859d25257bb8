#include "Mimics/DrawingLib/Graphics/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace Drawing {

namespace {

double Linear(uint32_t channel)
{
    const double c = static_cast<double>(channel & 0xFFu) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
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

double TextContrast::LuminanceOfColorRef(uint32_t colorRef)
{
    return Luminance(colorRef, colorRef >> 8, colorRef >> 16);
}

} // namespace Drawing
