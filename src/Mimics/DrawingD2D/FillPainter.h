#pragma once

#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"

#include <QBrush>
#include <QImage>

#include <cstdint>

class QPainter;
class QPainterPath;

namespace Drawing {
class Gradient;
}

namespace Drawing::Windows {

// A brush for one call and the opacity it is painted with.
struct PaintBrush {
    QBrush brush;
    qreal opacity = 1.0;
};

// The brushes of fills (colour with an optional 8 x 8 pattern, gradients,
// the sphere and bevel shading) and the lighting laid over filled
// rectangles. Brushes work in the painter's current coordinates: patterns
// repeat from its origin.
class FillPainter {
public:
    static constexpr int kPatternTileSize = 8;

    // Visible when the fill colour is not fully transparent, or a pattern
    // other than Solid has a pattern colour that is not.
    static bool IsFillVisible(uint32_t fillArgb, FillPattern pattern, uint32_t patternArgb);

    // Solid: the fill colour; another pattern: the fill colour under the
    // pattern in patternArgb, repeating every 8 units.
    static PaintBrush MakeFillBrush(uint32_t fillArgb, FillPattern pattern, uint32_t patternArgb);
    // One 8 x 8 repeat of a pattern fill (premultiplied).
    static QImage MakePatternTile(uint32_t fillArgb, FillPattern pattern, uint32_t patternArgb);
    // The shaded sphere picture over the box of the ellipse, opacity / 255.
    static PaintBrush MakeSphereBrush(uint8_t opacity, const Vector& center, const Vector& radius);
    // Raised: light at the top-left, dark at the bottom-right; Sunken the
    // reverse. Any other style is reported and gives no brush.
    static PaintBrush MakeBevelBrush(const Vector& center, const Vector& halfSize, LineStyle style);
    // The gradient laid across rect (colours clamped beyond its ends).
    static PaintBrush MakeGradientBrush(const Gradient& gradient, const Rect& rect);

    // The lighting overlay of a filled rectangle, over shape. rect is the
    // rectangle as passed, normalized its normalised form.
    static void PaintLighting(QPainter& painter, const QPainterPath& shape, LightingStyle lighting,
                              uint8_t lightingAlpha, uint32_t fillArgb, const Rect& rect, const Rect& normalized);
    // How strongly the Horizontal, Vertical and Radial overlays are laid on.
    static float GetLightingOpacity(uint32_t fillArgb, uint8_t lightingAlpha);
};

} // namespace Drawing::Windows
