#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// Vertical placement of a text in its rectangle; Baseline rests the first
// line's baseline on the bottom edge.
enum class VertAlignment : uint8_t {
    Top = 0,
    Center = 1,
    Bottom = 2,
    Baseline = 3,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kVertAlignmentNames[] = {
    {u"Top", 0}, {u"Center", 1}, {u"Bottom", 2}, {u"Baseline", 3}, {nullptr, 0},
};
inline constexpr char16_t kVertAlignmentTypeName[] = u"VertAlignment";
using VertAlignmentPDTraits = EnumPDTraits<VertAlignment, kVertAlignmentNames, kVertAlignmentTypeName>;

} // namespace Drawing
