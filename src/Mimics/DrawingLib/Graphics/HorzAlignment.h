#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// Horizontal alignment of text lines within a layout's width.
enum class HorzAlignment : uint8_t {
    Left = 0,
    Center = 1,
    Right = 2,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kHorzAlignmentNames[] = {
    {u"Left", 0},
    {u"Center", 1},
    {u"Right", 2},
    {nullptr, 0},
};
inline constexpr char16_t kHorzAlignmentTypeName[] = u"HorzAlignment";
using HorzAlignmentPDTraits = EnumPDTraits<HorzAlignment, kHorzAlignmentNames, kHorzAlignmentTypeName>;

} // namespace Drawing
