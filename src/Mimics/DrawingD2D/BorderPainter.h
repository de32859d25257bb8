#pragma once

#include "Mimics/DrawingLib/LineStyle.h"
#include "Mimics/DrawingLib/Rect.h"
#include "Mimics/DrawingLib/ShadowStyle.h"

#include <cstdint>

class QPainter;

namespace Drawing::Windows {

// The three-dimensional borders of rectangles and their drop shadows.
class BorderPainter {
public:
    // Raised or Sunken: four shaded edges of the given width inside rect,
    // in shades of argb.
    static void DrawBevelBorder(QPainter& painter, uint32_t argb, LineStyle style, float width, const Rect& rect);

    // Blurred strips of size beside (or around) rect in argb at full
    // opacity.
    static void DrawShadow(QPainter& painter, const Rect& rect, ShadowStyle style, float size, uint32_t argb);
};

} // namespace Drawing::Windows
