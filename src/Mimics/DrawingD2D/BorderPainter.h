#pragma once

#include "Mimics/DrawingLib/Geometry/EdgeRect.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"
#include "Mimics/DrawingLib/Graphics/ShadowStyle.h"

#include <QImage>

#include <cstdint>
#include <vector>

class QPainter;

namespace Drawing::Windows {

// The three-dimensional borders of rectangles and their drop shadows.
class BorderPainter {
public:
    // Standard deviation of the shadow's blur, in DIPs.
    static constexpr float kShadowBlurDeviation = 3.0f;

    // 0xAARRGGBB of the four bevel edges, each with the border's alpha.
    struct EdgeColors {
        uint32_t left = 0;
        uint32_t top = 0;
        uint32_t right = 0;
        uint32_t bottom = 0;
    };

    // Raised or Sunken: four shaded edges of the given width inside rect,
    // in shades of argb.
    static void DrawBevelBorder(QPainter& painter, uint32_t argb, LineStyle style, float width, const Rect& rect);
    // Raised: light top and left, dark bottom and right; Sunken the reverse.
    static EdgeColors GetEdgeColors(uint32_t argb, LineStyle style);

    // Blurred strips of size beside (or around) rect in argb at full
    // opacity. visibleArea is the page area the window shows: strips are
    // cut at its edges before blurring.
    static void DrawShadow(QPainter& painter, const Rect& rect, ShadowStyle style, float size, uint32_t argb,
                           const Rect& visibleArea);
    // The strips before blurring, each with left <= right and top <= bottom.
    static std::vector<EdgeRect> GetShadowStrips(const Rect& rect, ShadowStyle style, float size);
    // Gaussian blur of an Alpha8 mask, in place; outside the mask counts
    // as transparent.
    static void BlurMask(QImage& mask, float deviation);
};

} // namespace Drawing::Windows
