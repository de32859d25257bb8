#pragma once

#include <cstdint>
#include <vector>

namespace Drawing {

// How far apart two colours look: the CIE 1976 difference of their L*a*b*
// values, 0 for the same colour, about 2 for the least an eye tells apart
// side by side. Two curves of one chart need more: they are thin lines, read
// apart from each other and matched to their legend's swatch.
class ColorDifference {
public:
    static constexpr double kMinCurveDifference = 12.0;

    // Of two ARGB colours, their alpha ignored.
    static double DeltaE(uint32_t firstArgb, uint32_t secondArgb);
    // A curve's colour told apart from those of the curves drawn before it
    // on one plot: itself when it differs from each by kMinCurveDifference;
    // else its hue and saturation at the nearest luminance, away from the
    // plot's fill first, that does and still stands out minRatio (3:1 for
    // a curve, 4.5:1 for a text) from the fill; else the one of those that
    // comes farthest apart. With keepFamily only a lightness that keeps the
    // colour's hue family (HueFamily) is taken.
    static uint32_t ApartFrom(uint32_t argb, const std::vector<uint32_t>& earlier, uint32_t fillArgb,
                              double minRatio = 3.0, bool keepFamily = false);

    // The hues a thin line on a dark ground is told apart by, as a person
    // names them: red, orange, yellow, green, cyan, blue, magenta; a colour
    // with hardly any hue is grey. Two lines of one family on a dark ground
    // are read as one however far apart their lightness.
    static constexpr int kHueFamilies = 7;
    static constexpr int kGreyFamily = kHueFamilies;
    // A ground darker than this shows lines by their hue, not their lightness.
    static constexpr double kDarkGroundLuminance = 0.18;
    // 0 to kHueFamilies - 1, or kGreyFamily; the alpha ignored.
    static int HueFamily(uint32_t argb);
    // A colour of family with the luminance of like, its alpha kept.
    static uint32_t InHueFamily(int family, uint32_t like);
};

} // namespace Drawing
