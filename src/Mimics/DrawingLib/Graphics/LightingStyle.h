#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// The lighting effect laid over a fill. LinearGradient is drawn with a
// Gradient; the others with the renderer's own shading.
enum class LightingStyle : uint8_t {
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Radial = 3,
    LinearGradient = 4,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kLightingStyleNames[] = {
    {u"None", 0}, {u"Horizontal", 1}, {u"Vertical", 2}, {u"Radial", 3}, {u"LinearGradient", 4}, {nullptr, 0},
};
inline constexpr char16_t kLightingStyleTypeName[] = u"LightingStyle";
using LightingStylePDTraits = EnumPDTraits<LightingStyle, kLightingStyleNames, kLightingStyleTypeName>;

} // namespace Drawing
