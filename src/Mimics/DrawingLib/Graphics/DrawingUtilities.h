#pragma once

#include "Mimics/DrawingLib/Geometry/Rect.h"

#include <cstdint>

namespace Drawing {

class ITextLayout;

// Where a text layout lies in r. horizontal: 0 left, 1 centre, 2 right;
// vertical: 0 top, 1 centre, 2 bottom, 3 first baseline on the bottom edge.
// Margins apply only at the edge aligned to; another value gives 0.
Rect AlignTextInRect(const Rect& r, int32_t horizontal, int32_t vertical, float marginX, float marginY,
                     ITextLayout& layout);

// Each of the four channels (a·percent + b·(100 − percent)) / 100.
uint32_t BlendArgb(uint32_t a, uint32_t b, uint32_t percent) noexcept;

} // namespace Drawing
