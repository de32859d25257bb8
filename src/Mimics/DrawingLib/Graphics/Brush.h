#pragma once

#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"

#include <cstdint>

namespace Drawing {

// What to paint a shape with, described as data; the renderer makes its own
// brush from it for the one call.
struct Brush {
    enum class Kind : uint8_t {
        Solid,   // argb
        Pattern, // argb with the pattern in patternArgb over it (Solid pattern = solid argb)
        Sphere,  // the renderer's radial lighting image at opacity / 255 over the ellipse box
        Bevel,   // the renderer's bevel shading of the ellipse box; Sunken mirrors Raised
    };

    Kind kind = Kind::Solid;
    uint32_t argb = 0;
    FillPattern pattern = FillPattern::Solid;
    uint32_t patternArgb = 0;
    uint8_t opacity = 255;
    Vector center;
    Vector radius;
    LineStyle bevelStyle = LineStyle::Raised;

    static Brush MakeSolid(uint32_t argb) noexcept
    {
        Brush brush;
        brush.argb = argb;
        return brush;
    }
    static Brush MakePattern(uint32_t fillArgb, FillPattern pattern, uint32_t patternArgb) noexcept
    {
        Brush brush;
        brush.kind = Kind::Pattern;
        brush.argb = fillArgb;
        brush.pattern = pattern;
        brush.patternArgb = patternArgb;
        return brush;
    }
    static Brush MakeSphere(uint8_t opacity, float cx, float cy, float rx, float ry) noexcept
    {
        Brush brush;
        brush.kind = Kind::Sphere;
        brush.opacity = opacity;
        brush.center = {cx, cy};
        brush.radius = {rx, ry};
        return brush;
    }
    // Only Raised and Sunken have a bevel; the renderer reports another style.
    static Brush MakeBevel(float cx, float cy, float rx, float ry, LineStyle style) noexcept
    {
        Brush brush;
        brush.kind = Kind::Bevel;
        brush.center = {cx, cy};
        brush.radius = {rx, ry};
        brush.bevelStyle = style;
        return brush;
    }
};

} // namespace Drawing
