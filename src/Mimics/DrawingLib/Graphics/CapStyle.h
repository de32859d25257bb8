#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// The end of a line; page-file names "Flat", "Round", "Arrow", "FilledArrow".
enum class CapStyle : uint8_t {
    Flat = 0,
    Round = 1,
    Arrow = 2,
    FilledArrow = 3,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kCapStyleNames[] = {
    {u"Flat", 0}, {u"Round", 1}, {u"Arrow", 2}, {u"FilledArrow", 3}, {nullptr, 0},
};
inline constexpr char16_t kCapStyleTypeName[] = u"CapStyle";
using CapStylePDTraits = EnumPDTraits<CapStyle, kCapStyleNames, kCapStyleTypeName>;

} // namespace Drawing
