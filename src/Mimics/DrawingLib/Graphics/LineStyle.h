#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// How a line or border is stroked; page-file names "Flat", "Sunken",
// "Raised", "Dashed".
enum class LineStyle : uint8_t {
    Flat = 0,
    Sunken = 1,
    Raised = 2,
    Dashed = 3,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kLineStyleNames[] = {
    {u"Flat", 0}, {u"Sunken", 1}, {u"Raised", 2}, {u"Dashed", 3}, {nullptr, 0},
};
inline constexpr char16_t kLineStyleTypeName[] = u"LineStyle";
using LineStylePDTraits = EnumPDTraits<LineStyle, kLineStyleNames, kLineStyleTypeName>;

} // namespace Drawing
