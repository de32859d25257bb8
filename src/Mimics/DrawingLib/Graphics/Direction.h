#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// The direction in which a fill bar grows.
enum class Direction : uint8_t {
    LeftToRight = 0,
    RightToLeft = 1,
    TopToBottom = 2,
    BottomToTop = 3,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kDirectionNames[] = {
    {u"LeftToRight", 0}, {u"RightToLeft", 1}, {u"TopToBottom", 2}, {u"BottomToTop", 3}, {nullptr, 0},
};
inline constexpr char16_t kDirectionTypeName[] = u"Direction";
using DirectionPDTraits = EnumPDTraits<Direction, kDirectionNames, kDirectionTypeName>;

} // namespace Drawing
