#pragma once

#include "Mimics/DrawingLib/Geometry/EdgeRect.h"
#include "Mimics/DrawingLib/Geometry/Matrix.h"

#include <cstdint>

namespace Drawing::Windows {

// Hue in degrees [0, 360), saturation and lightness 0 to 1, from the red,
// green and blue bytes of 0xAARRGGBB (alpha ignored).
void RgbToHsl(uint32_t argb, float& hue, float& saturation, float& lightness);
// The inverse: red, green and blue as fractions 0 to 1.
void HslToRgb(float hue, float saturation, float lightness, float& red, float& green, float& blue);

// True unless the six elements are exactly those of the identity.
bool IsNonIdentityTransform(const Matrix& matrix);

// left <= right and top <= bottom, each pair swapped when reversed.
EdgeRect NormalizeRect(const EdgeRect& rect);

} // namespace Drawing::Windows
