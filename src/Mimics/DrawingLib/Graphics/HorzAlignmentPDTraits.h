#pragma once

#include "Mimics/DrawingLib/Graphics/HorzAlignment.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

namespace Drawing {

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
