#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// The hatch of a fill: the pattern colour drawn over the fill colour.
enum class FillPattern : uint8_t {
    Solid = 0,
    AscendingDiagonalStripes = 1,
    DescendingDiagonalStripes = 2,
    SmallCheckerboard = 3,
    LargeCheckerboard = 4,
    SmallWaves = 5,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kFillPatternNames[] = {
    {u"Solid", 0},
    {u"AscendingDiagonalStripes", 1},
    {u"DescendingDiagonalStripes", 2},
    {u"SmallCheckerboard", 3},
    {u"LargeCheckerboard", 4},
    {u"SmallWaves", 5},
    {nullptr, 0},
};
inline constexpr char16_t kFillPatternTypeName[] = u"FillPattern";
using FillPatternPDTraits = EnumPDTraits<FillPattern, kFillPatternNames, kFillPatternTypeName>;

} // namespace Drawing
