#pragma once

#include "Mimics/DrawingLib/Graphics/CapStyle.h"

namespace Drawing {

// One end of a stroked line: its cap and the cap's size in page units.
struct LineEnd {
    CapStyle style = CapStyle::Flat;
    float size = 0.0f;

    friend constexpr bool operator==(const LineEnd& a, const LineEnd& b) noexcept
    {
        return a.style == b.style && a.size == b.size;
    }
};

} // namespace Drawing
