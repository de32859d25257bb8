#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// The side of a tab panel that carries its tabs.
enum class Side : int32_t {
    Left = 0,
    Top = 1,
    Right = 2,
    Bottom = 3,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kSideNames[] = {
    {u"Left", 0}, {u"Top", 1}, {u"Right", 2}, {u"Bottom", 3}, {nullptr, 0},
};
inline constexpr char16_t kSideTypeName[] = u"Side";
using SidePDTraits = EnumPDTraits<Side, kSideNames, kSideTypeName>;

} // namespace Drawing
