#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// How a map draws the position trail of one of its elements.
enum class TrailType : int32_t {
    None = 0,
    Lines = 1,
    Dots = 2,
    LinesWithDot = 3,
};

inline constexpr EnumNameValuePair kTrailTypeNames[] = {
    {u"None", 0}, {u"Lines", 1}, {u"Dots", 2}, {u"LinesWithDot", 3}, {nullptr, 0},
};
inline constexpr char16_t kTrailTypeTypeName[] = u"TrailType";
using TrailTypePDTraits = EnumPDTraits<TrailType, kTrailTypeNames, kTrailTypeTypeName>;

} // namespace Drawing
