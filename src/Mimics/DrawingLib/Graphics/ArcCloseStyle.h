#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// How an arc is closed: two lines through the centre, or one between its ends.
enum class ArcCloseStyle : uint8_t {
    Pie = 0,
    Chord = 1,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kArcCloseStyleNames[] = {
    {u"Pie", 0},
    {u"Chord", 1},
    {nullptr, 0},
};
inline constexpr char16_t kArcCloseStyleTypeName[] = u"ArcCloseStyle";
using ArcCloseStylePDTraits = EnumPDTraits<ArcCloseStyle, kArcCloseStyleNames, kArcCloseStyleTypeName>;

} // namespace Drawing
