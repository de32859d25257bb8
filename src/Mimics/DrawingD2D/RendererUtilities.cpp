/*
 * Small stateless helpers for colour conversion between RGB and HSL, for testing a matrix against
 * the identity and for putting a rectangle's edges in order.
 */
#include "Mimics/DrawingD2D/RendererUtilities.h"

#include <algorithm>
#include <utility>

namespace Drawing::Windows {

void RgbToHsl(uint32_t argb, float& hue, float& saturation, float& lightness)
{
    const float r = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f;
    const float g = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f;
    const float b = static_cast<float>(argb & 0xFFu) / 255.0f;
    const float maxValue = std::max({r, g, b});
    const float minValue = std::min({r, g, b});
    const float delta = maxValue - minValue;

    lightness = (maxValue + minValue) / 2.0f;
    // Greys, black and white included, have no hue; returning here also keeps the divisions below
    // from dividing by zero.
    if (delta == 0.0f) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    saturation = lightness <= 0.5f ? delta / (2.0f * lightness) : delta / (2.0f - 2.0f * lightness);

    if (maxValue == r) {
        // The added 360 keeps the hue positive when blue exceeds green: magenta gives -60 + 360 =
        // 300, while yellow gives 420 and wraps to 60.
        hue = (g - b) * 60.0f / delta + 360.0f;
        if (hue >= 360.0f)
            hue -= 360.0f;
    } else if (maxValue == g) {
        hue = (b - r) * 60.0f / delta + 120.0f;
    } else {
        hue = (r - g) * 60.0f / delta + 240.0f;
    }
}

namespace {

// One channel's value at position t on the colour wheel, in turns: it rises from p to q, stays,
// falls back and rests at p. t is wrapped only once, so it must lie within -1 to 2.
float HueToChannel(float p, float q, float t)
{
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    if (t < 1.0f / 6.0f)
        return p + (q - p) * 6.0f * t;
    if (t < 0.5f)
        return q;
    if (t < 2.0f / 3.0f)
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

} // namespace

void HslToRgb(float hue, float saturation, float lightness, float& red, float& green, float& blue)
{
    if (saturation == 0.0f) {
        red = green = blue = lightness;
        return;
    }
    // q is the largest channel value and p the smallest. Hue 90, saturation 1, lightness 0.5 give
    // q = 1, p = 0 and h = 0.25, hence red 0.5, green 1, blue 0.
    const float q
        = lightness < 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
    const float p = 2.0f * lightness - q;
    const float h = hue / 360.0f;
    red = HueToChannel(p, q, h + 1.0f / 3.0f);
    green = HueToChannel(p, q, h);
    blue = HueToChannel(p, q, h - 1.0f / 3.0f);
}

bool IsNonIdentityTransform(const Matrix& matrix)
{
    // Compared without tolerance, so a matrix with slight rounding error counts as a transform.
    return !(matrix.m11 == 1.0f && matrix.m12 == 0.0f && matrix.m21 == 0.0f && matrix.m22 == 1.0f && matrix.dx == 0.0f
             && matrix.dy == 0.0f);
}

EdgeRect NormalizeRect(const EdgeRect& rect)
{
    EdgeRect result = rect;
    if (result.left > result.right)
        std::swap(result.left, result.right);
    if (result.top > result.bottom)
        std::swap(result.top, result.bottom);
    return result;
}

} // namespace Drawing::Windows
