#pragma once

#include "Mimics/DrawingLib/Geometry/EdgeRect.h"
#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Geometry/PixelPoint.h"
#include "Mimics/DrawingLib/Geometry/PixelRect.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Graphics/Brush.h"
#include "Mimics/DrawingLib/Graphics/CapStyle.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/HorzAlignment.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/LineEnd.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"
#include "Mimics/DrawingLib/Graphics/ShadowStyle.h"
#include "Mimics/DrawingLib/Graphics/StrokeStyle.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <optional>

namespace Drawing {

class Gradient;
class IImage;
class ITextLayout;
class PathGeometry;

// What elements paint through, on a window's back buffer or on an image;
// repaint requests, the caret and snapshots belong to the window. Colours
// are 0xAARRGGBB, already resolved through the colour table; coordinates
// and widths are device-independent pixels in the space of the current
// transform. Elements describe shapes and brushes as data (PathGeometry,
// Brush, StrokeStyle) and never hold a renderer object. GUI thread only; the
// drawing operations only during a paint, which starts with the identity
// transform and no clip.
class IRenderer {
public:
    // A segment with its ends drawn inside it. Dashed strokes dashed, every
    // other style solid; a negative width keeps |width| pixels when zoomed out.
    virtual void DrawLineWithEnds(uint32_t argb, LineStyle style, float width, Vector p0, LineEnd end0, Vector p1,
                                  LineEnd end1)
        = 0;
    // DrawLineWithEnds with each end as a cap style and size: what elements
    // call to stroke a segment with caps.
    virtual void DrawLine(uint32_t argb, LineStyle style, float width, float x0, float y0, CapStyle startCap,
                          float startCapSize, float x1, float y1, CapStyle endCap, float endCapSize)
        = 0;
    // Plain solid line; width 0 is a one-pixel hairline, a negative width is
    // |width| window pixels whatever the transform.
    virtual void DrawPlainLine(uint32_t argb, float x1, float y1, float x2, float y2, float width) = 0;
    // A border stroked inside rect; nothing for alpha 0 or width 0.
    virtual void DrawRectangle(uint32_t argb, LineStyle style, float width, const Rect& rect, float cornerRadius) = 0;
    // Nothing for alpha 0; ends only on an open chain. count >= 1.
    virtual void DrawPolyline(uint32_t argb, LineStyle style, float width, const Vector* points, uint32_t count,
                              bool closed, LineEnd end0, LineEnd end1)
        = 0;
    // Point 0 starts; each following three points a cubic segment, one
    // leftover point a line, two a quadratic segment.
    virtual void DrawBezier(uint32_t argb, LineStyle style, float width, const Vector* points, uint32_t count,
                            bool closed)
        = 0;
    // The (normalised, rounded) rectangle in the fill or pattern, then the
    // lighting at lightingAlpha. Nothing for an empty rect, or a transparent
    // fill with Solid or a transparent pattern colour.
    virtual void FillRectangle(uint32_t fillArgb, LightingStyle lighting, uint8_t lightingAlpha, FillPattern pattern,
                               uint32_t patternArgb, const Rect& rect, float cornerRadius)
        = 0;
    // The normalised rounded rectangle in the gradient laid across it.
    virtual void FillRectangleWithGradient(const Gradient& gradient, const Rect& rect, float cornerRadius) = 0;
    // The same as FillRectangleWithGradient.
    virtual void FillRectangleGradient(const Gradient& gradient, const Rect& rect, float cornerRadius) = 0;
    // The closed chain of DrawBezier, non-zero winding. unused is ignored.
    virtual void FillBezier(uint32_t fillArgb, int32_t unused, FillPattern pattern, uint32_t patternArgb,
                            const Vector* points, uint32_t count)
        = 0;
    // The same as FillBezier: nothing for an invisible fill, else the closed
    // Bezier chain filled non-zero with the CreateFillBrush brush.
    virtual void FillPath(uint32_t fillArgb, int32_t unused, FillPattern pattern, uint32_t patternArgb,
                          const Vector* points, uint32_t count)
        = 0;
    // The closed polygon, even-odd. unused is ignored.
    virtual void FillPolygon(uint32_t fillArgb, int32_t unused, FillPattern pattern, uint32_t patternArgb,
                             const Vector* points, uint32_t count)
        = 0;
    // Top-left at (x, y), transform applied to the text first, clipped to
    // clip when given; lines aligned within the layout's width. Nothing for
    // alpha 0.
    virtual void DrawTextLayout(ITextLayout* layout, float x, float y, uint32_t argb, const Matrix& transform,
                                const Rect* clip, HorzAlignment alignment)
        = 0;
    // Frame frameIndex stretched into (x, y, width, height); opacity 0 to 1.
    virtual void DrawImage(IImage* image, uint32_t frameIndex, float x, float y, float width, float height,
                           float opacity)
        = 0;
    // Soft shadow strips beside rect. The two int32 arguments are ignored.
    virtual void DrawShadow(const Rect& rect, int32_t unused1, int32_t unused2, ShadowStyle style, float size,
                            uint32_t argb)
        = 0;

    virtual Matrix GetTransform() = 0;
    virtual void SetTransform(const Matrix& transform) = 0;
    // New transform = transform x current: the given one applies first.
    virtual void MultiplyTransform(const Matrix& transform) = 0;
    // axisAligned (when given) receives the kind of clip pushed; pass it to
    // PopClip. Pushes and pops pair up within one paint.
    virtual void PushClipRect(const Rect& rect, bool* axisAligned) = 0;
    virtual void PopClip(bool axisAligned) = 0;
    // Whether the polygon of the points, in the current transform, touches
    // the area being repainted; false for fewer than 2 points.
    virtual bool IsInUpdateRegion(const Vector* points, uint32_t count) = 0;
    // The bounds of the area being repainted, in the coordinates the
    // transform maps to; nothing outside them is in the update region.
    // False: not known, everything may be.
    virtual bool GetUpdateBounds(Rect& bounds)
    {
        (void)bounds;
        return false;
    }

    // Shapes the renderer's factory and device context served for.
    virtual void FillEllipse(Vector center, float radiusX, float radiusY, const Brush& brush) = 0;
    virtual void DrawEllipse(Vector center, float radiusX, float radiusY, const Brush& brush, float width,
                             StrokeStyle stroke)
        = 0;
    // Hollow figures are not filled.
    virtual void FillGeometry(const PathGeometry& geometry, const Brush& brush) = 0;
    virtual void DrawGeometry(const PathGeometry& geometry, const Brush& brush, float width, StrokeStyle stroke) = 0;

    // Brushes for FillEllipse, DrawEllipse, FillGeometry and DrawGeometry.
    // Solid: the fill colour; another pattern: the pattern over it.
    virtual Brush CreateFillBrush(uint32_t fillArgb, FillPattern pattern, uint32_t patternArgb) = 0;
    // The radial lighting image at intensity / 255 over the box (cx - rx, cy - ry, 2 rx, 2 ry).
    virtual Brush CreateImageBrush(uint8_t intensity, float cx, float cy, float rx, float ry) = 0;
    // The bevel shading of the box; Sunken mirrors Raised. Another style is
    // reported and gives no brush.
    virtual std::optional<Brush> CreateBevelBrush(float cx, float cy, float rx, float ry, LineStyle style) = 0;

    // Outlined box with the text in red (the root's load-error text).
    virtual void DrawOverlayText(StringBuffer text, const Rect& box) = 0;
    // In window coordinates whatever the transform.
    virtual void DrawToolTip(const char16_t* text, float x, float y, float opacity) = 0;

    virtual Vector PixelsToDipsSize(int32_t width, int32_t height) = 0;
    virtual Vector PixelsToDips(int32_t x, int32_t y) = 0;
    // Truncated toward zero.
    virtual PixelPoint DipsToPixels(float x, float y) = 0;
    virtual EdgeRect PixelsToDipsRect(const PixelRect& rect) = 0;
    // The smallest pixel rectangle covering rect.
    virtual PixelRect DipsToPixelsRect(const EdgeRect& rect) = 0;

protected:
    ~IRenderer() = default;
};

} // namespace Drawing
