#pragma once

#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Geometry/PixelRect.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"

#include <QBrush>
#include <QPen>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QColor;
class QImage;
class QPainter;
class QPainterPath;

namespace Drawing::Windows {

struct PaintBrush;

// The drawing operations of IRenderer over a QPainter on a 96-DPI surface
// (a window's back buffer or an image). Drawing operations need a paint in
// progress (BeginDrawing .. EndDrawing); conversions and transforms work at
// any time. GUI thread only.
class PainterRenderer : public IRenderer {
public:
    // The page area the surface shows, where shadows are rendered and
    // blurred; asked at each shadow.
    using PageAreaSource = std::function<Rect()>;

    // visiblePageArea unset: the surface shows its own area from the origin.
    explicit PainterRenderer(PageAreaSource visiblePageArea = {});
    virtual ~PainterRenderer();
    PainterRenderer(const PainterRenderer&) = delete;
    PainterRenderer& operator=(const PainterRenderer&) = delete;

    void DrawLineWithEnds(uint32_t argb, LineStyle style, float width, Vector p0, LineEnd end0, Vector p1,
                          LineEnd end1) override;
    void DrawLine(uint32_t argb, LineStyle style, float width, float x0, float y0, CapStyle startCap,
                  float startCapSize, float x1, float y1, CapStyle endCap, float endCapSize) override;
    void DrawPlainLine(uint32_t argb, float x1, float y1, float x2, float y2, float width) override;
    void DrawRectangle(uint32_t argb, LineStyle style, float width, const Rect& rect, float cornerRadius) override;
    void DrawPolyline(uint32_t argb, LineStyle style, float width, const Vector* points, uint32_t count, bool closed,
                      LineEnd end0, LineEnd end1) override;
    void DrawBezier(uint32_t argb, LineStyle style, float width, const Vector* points, uint32_t count,
                    bool closed) override;
    void FillRectangle(uint32_t fillArgb, LightingStyle lighting, uint8_t lightingAlpha, FillPattern pattern,
                       uint32_t patternArgb, const Rect& rect, float cornerRadius) override;
    void FillRectangleWithGradient(const Gradient& gradient, const Rect& rect, float cornerRadius) override;
    void FillRectangleGradient(const Gradient& gradient, const Rect& rect, float cornerRadius) override;
    void FillPath(uint32_t fillArgb, int32_t unused, FillPattern pattern, uint32_t patternArgb, const Vector* points,
                  uint32_t count) override;
    void FillBezier(uint32_t fillArgb, int32_t unused, FillPattern pattern, uint32_t patternArgb, const Vector* points,
                    uint32_t count) override;
    void FillPolygon(uint32_t fillArgb, int32_t unused, FillPattern pattern, uint32_t patternArgb, const Vector* points,
                     uint32_t count) override;
    void DrawTextLayout(ITextLayout* layout, float x, float y, uint32_t argb, const Matrix& transform, const Rect* clip,
                        HorzAlignment alignment) override;
    void DrawImage(IImage* image, uint32_t frameIndex, float x, float y, float width, float height,
                   float opacity) override;
    void DrawShadow(const Rect& rect, int32_t unused1, int32_t unused2, ShadowStyle style, float size,
                    uint32_t argb) override;

    Matrix GetTransform() override;
    void SetTransform(const Matrix& transform) override;
    void MultiplyTransform(const Matrix& transform) override;
    void PushClipRect(const Rect& rect, bool* axisAligned) override;
    void PopClip(bool axisAligned) override;
    bool IsInUpdateRegion(const Vector* points, uint32_t count) override;
    bool GetUpdateBounds(Rect& bounds) override;

    void FillEllipse(Vector center, float radiusX, float radiusY, const Brush& brush) override;
    void DrawEllipse(Vector center, float radiusX, float radiusY, const Brush& brush, float width,
                     StrokeStyle stroke) override;
    void FillGeometry(const PathGeometry& geometry, const Brush& brush) override;
    void DrawGeometry(const PathGeometry& geometry, const Brush& brush, float width, StrokeStyle stroke) override;

    Brush CreateFillBrush(uint32_t fillArgb, FillPattern pattern, uint32_t patternArgb) override;
    Brush CreateImageBrush(uint8_t intensity, float cx, float cy, float rx, float ry) override;
    std::optional<Brush> CreateBevelBrush(float cx, float cy, float rx, float ry, LineStyle style) override;

    void DrawOverlayText(StringBuffer text, const Rect& box) override;
    void DrawToolTip(const char16_t* text, float x, float y, float opacity) override;

    Vector PixelsToDipsSize(int32_t width, int32_t height) override;
    Vector PixelsToDips(int32_t x, int32_t y) override;
    PixelPoint DipsToPixels(float x, float y) override;
    EdgeRect PixelsToDipsRect(const PixelRect& rect) override;
    PixelRect DipsToPixelsRect(const EdgeRect& rect) override;

    // Starts a paint on painter, whose device works at 96 DPI: identity
    // transform, no clip of this interface, updateRects being repainted.
    void BeginDrawing(QPainter* painter, std::vector<PixelRect> updateRects);
    // Pops what a caller left pushed and lets go of the painter.
    void EndDrawing();
    // The painter of the paint in progress, the renderer's transform set on
    // it; null outside a paint.
    QPainter* GetPainter();
    // The area being repainted (merged rectangles in pixels); after a paint
    // the one of the last paint.
    const std::vector<PixelRect>& GetUpdateRects() const { return _updateRects; }

private:
    // How a stroke's ends, joins and dashes look; see MakePen.
    enum class StrokeKind : uint8_t {
        Default, // flat caps, miter joins
        Flat,    // flat caps, miter joins that bevel beyond the limit
        Dashed,  // flat caps, miter joins, 6 on and 6 off in line widths
        Line,    // DrawLine: flat caps, miter joins with no miter
    };

    bool CheckDrawing();
    // Marks the transform for the painter; Painter() sets it there.
    void ApplyTransform();
    // The painter with the current transform set: every drawing goes
    // through it.
    QPainter& Painter();
    // Width 0 is a one-pixel hairline and a negative width |width| window
    // pixels, both whatever the transform.
    static QPen MakePen(const QBrush& brush, float width, StrokeKind kind);
    // The pen of a flat or dashed border and the brush of a solid fill,
    // kept while they stay the same: the painter sets up a pen or brush
    // only when it is another object.
    const QPen& BorderPen(uint32_t argb, float width, bool dashed);
    const QBrush& SolidBrush(uint32_t argb);
    // The pen texts are drawn in: the painter's default pen of that colour.
    const QPen& TextPen(uint32_t argb);
    void StrokePath(const QPainterPath& path, const QPen& pen, qreal opacity = 1.0);
    void FillQPath(const QPainterPath& path, const PaintBrush& brush);
    PaintBrush ResolveBrush(const Brush& brush);
    // The end frame of segment a -> b on top of base; answers the length.
    float SetEndFrame(const Vector& a, const Vector& b, const Matrix& base);
    void DrawTextAt(const StringBuffer& text, const Font& font, float maxWidth, float x, float y, const QColor& color);

    Rect GetVisiblePageArea();
    // rect through the current transform, when its edges fall on whole
    // device pixels and it covers some.
    std::optional<QRect> DevicePixels(const Rect& rect) const;
    // Draws a plain opaque border of width along rect's inside, pixel for
    // pixel as the painter's stroke would, when its edges fall on whole
    // pixels of an unclipped image; answers whether it did.
    bool FillWholePixelFrame(uint32_t argb, float width, const Rect& rect);
    // The opaque argb at the coverage of half a pixel, premultiplied.
    uint32_t HalfCoverage(uint32_t argb);
    // The update rectangles by their top, for IsInUpdateRegion.
    void IndexUpdateRects();

    PageAreaSource _visiblePageArea;
    QPainter* _painter = nullptr;
    Matrix _transform;
    bool _transformApplied = false;
    int32_t _clipDepth = 0;
    std::vector<PixelRect> _updateRects;
    // The image being painted, when its pixels may be written straight.
    QImage* _rasterImage = nullptr;
    std::optional<std::pair<uint32_t, uint32_t>> _halfCoverage;
    // _updateRects by top, the lowest bottom among each one and those
    // before it, and the bounds of them all.
    std::vector<PixelRect> _byTop;
    std::vector<int32_t> _lowestBottom;
    PixelRect _updateBounds{};
    struct PenKey {
        uint32_t argb;
        float width;
        bool dashed;
    };
    QPen _borderPen;
    std::optional<PenKey> _borderPenKey;
    QBrush _solidBrush;
    std::optional<uint32_t> _solidBrushArgb;
    QPen _textPen;
    std::optional<uint32_t> _textPenArgb;
};

} // namespace Drawing::Windows
