#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// Where a border lies relative to the element's edge.
enum class LinePosition : uint8_t {
    Inside = 0,
    Centered = 1,
    Outside = 2,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kLinePositionNames[] = {
    {u"Inside", 0},
    {u"Centered", 1},
    {u"Outside", 2},
    {nullptr, 0},
};
inline constexpr char16_t kLinePositionTypeName[] = u"LinePosition";
using LinePositionPDTraits = EnumPDTraits<LinePosition, kLinePositionNames, kLinePositionTypeName>;

} // namespace Drawing
