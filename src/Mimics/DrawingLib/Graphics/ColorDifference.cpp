/*
 * Measures how far apart two colours look and finds a variant of a colour that stays
 * distinguishable from others. DeltaE takes both colours through linear light and XYZ into L*a*b*
 * and answers their straight-line distance. HueFamily works on the raw channels instead, by hue
 * angle. ApartFrom joins the two: it tries luminances with TextContrast and keeps the first
 * candidate that passes the contrast, family and distance tests. No state is kept between calls.
 */
#include "Mimics/DrawingLib/Graphics/ColorDifference.h"

#include "Mimics/DrawingLib/Graphics/TextContrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Drawing {

namespace {

// The mask lets callers pass the whole ARGB word shifted, so that only the lowest byte counts.
// Undoes the sRGB transfer curve and gives 0 to 1.
double LabLinear(uint32_t channel)
{
    const double c = static_cast<double>(channel & 0xFFu) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Cube root with a straight line near zero, where the root would be too steep. Both branches meet
// at kEdge: the root of 216/24389 is 6/29, and the line gives 8/116 + 16/116 = 6/29.
double LabPart(double t)
{
    constexpr double kEdge = 216.0 / 24389.0;
    constexpr double kSlope = 24389.0 / 27.0 / 116.0;
    return t > kEdge ? std::cbrt(t) : kSlope * t + 16.0 / 116.0;
}

// L*a*b* under daylight (D65).
std::array<double, 3> Lab(uint32_t argb)
{
    const double r = LabLinear(argb >> 16);
    const double g = LabLinear(argb >> 8);
    const double b = LabLinear(argb);
    // Dividing x and z by the white point brings white to about 1 in all three, so greys get a and
    // b near 0.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const double fx = LabPart(x);
    const double fy = LabPart(y);
    const double fz = LabPart(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Where each family's hues end, in degrees, red starting past magenta's
// end; and the hue a colour moved into a family takes.
constexpr std::array<double, ColorDifference::kHueFamilies> kFamilyEnds = {15, 45, 90, 150, 207, 270, 330};
constexpr std::array<uint32_t, ColorDifference::kHueFamilies> kFamilyHues
    = {0xFFFF0000u, 0xFFFF8000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFF00FFFFu, 0xFF0060FFu, 0xFFFF00FFu};
// Less spread between the strongest and weakest channel than this reads grey.
constexpr uint32_t kGreySpread = 24;

} // namespace

int ColorDifference::HueFamily(uint32_t argb)
{
    const auto r = static_cast<int>((argb >> 16) & 0xFFu);
    const auto g = static_cast<int>((argb >> 8) & 0xFFu);
    const auto b = static_cast<int>(argb & 0xFFu);
    const int high = std::max({r, g, b});
    const int spread = high - std::min({r, g, b});
    // This also keeps a spread of zero out of the divisions below.
    if (spread < static_cast<int>(kGreySpread))
        return kGreyFamily;
    // The hue in sixths of a circle. Adding 6 before fmod lifts a negative red part into range.
    // 0xFFFF8000 gives 128 / 255 = 0.50, so about 30 degrees, which is past 15 and below 45:
    // family 1.
    const double part = high == r ? std::fmod(static_cast<double>(g - b) / spread + 6.0, 6.0)
        : high == g               ? static_cast<double>(b - r) / spread + 2.0
                                  : static_cast<double>(r - g) / spread + 4.0;
    const double hue = part * 60.0;
    for (int family = 0; family < kHueFamilies; ++family) {
        if (hue < kFamilyEnds[static_cast<std::size_t>(family)])
            return family;
    }
    // Hues from 330 up to 360 wrap round to red.
    return 0;
}

uint32_t ColorDifference::InHueFamily(int family, uint32_t like)
{
    // Grey has no hue to move to, so kGreyFamily leaves the colour as it is.
    if (family < 0 || family >= kHueFamilies)
        return like;
    const uint32_t hue = kFamilyHues[static_cast<std::size_t>(family)];
    const uint32_t moved = TextContrast::ArgbAtLuminance(hue, TextContrast::LuminanceOfArgb(like));
    return (moved & 0x00FFFFFFu) | (like & 0xFF000000u);
}

double ColorDifference::DeltaE(uint32_t firstArgb, uint32_t secondArgb)
{
    const std::array<double, 3> first = Lab(firstArgb);
    const std::array<double, 3> second = Lab(secondArgb);
    return std::hypot(first[0] - second[0], first[1] - second[1], first[2] - second[2]);
}

uint32_t ColorDifference::ApartFrom(uint32_t argb, const std::vector<uint32_t>& earlier, uint32_t fillArgb,
                                    double minRatio, bool keepFamily)
{
    const int family = HueFamily(argb);
    // Infinity for an empty list, so the first curve keeps its colour.
    const auto nearest = [&earlier](uint32_t colour) {
        double least = std::numeric_limits<double>::infinity();
        for (const uint32_t other : earlier)
            least = std::min(least, DeltaE(colour, other));
        return least;
    };
    double best = nearest(argb);
    if (best >= kMinCurveDifference)
        return argb;
    uint32_t chosen = argb;
    const double fill = TextContrast::LuminanceOfArgb(fillArgb);
    const double own = TextContrast::LuminanceOfArgb(argb);
    constexpr int kSteps = 48;
    // The first pass moves away from the fill's luminance, the second towards it and beyond. With
    // own 0.5 and fill 0.2 the first pass goes lighter.
    for (const bool away : {true, false}) {
        const bool lighter = away == (own >= fill);
        for (int step = 1; step <= kSteps; ++step) {
            const double part = static_cast<double>(step) / kSteps;
            // Each step covers 1/48 of the way to white or black, so the first hit is the smallest
            // change in that direction. From 0.5, step 24 going lighter aims at 0.75.
            const double target = lighter ? own + (1.0 - own) * part : own * (1.0 - part);
            const uint32_t moved = TextContrast::ArgbAtLuminance(argb, target);
            if (TextContrast::Ratio(TextContrast::LuminanceOfArgb(moved), fill) < minRatio
                || (keepFamily && HueFamily(moved) != family))
                continue;
            const double apart = nearest(moved);
            if (apart >= kMinCurveDifference)
                return moved;
            // The best distance carries over both passes and starts with argb's own, so argb stays
            // the answer unless a permitted candidate lies farther apart.
            if (apart > best) {
                best = apart;
                chosen = moved;
            }
        }
    }
    return chosen;
}

} // namespace Drawing
