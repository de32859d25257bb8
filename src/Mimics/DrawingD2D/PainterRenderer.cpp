/*
 * Turns page drawing calls (lines, shapes, text, images) into QPainter operations between
 * BeginDrawing and EndDrawing. The current matrix lives in _transform and is handed to the painter
 * lazily: drawing code goes through Painter(), which sets a pending matrix first, and helpers that
 * change the matrix put the caller's back. Clips are painter save levels counted in _clipDepth, so
 * each push needs its pop. The update rectangles given at the start are sorted once, and
 * IsInUpdateRegion then answers from that index whether a shape needs painting. Pens and brushes
 * for repeated colours come from one-entry caches.
 */
#include "Mimics/DrawingD2D/PainterRenderer.h"

#include "Mimics/DrawingD2D/BorderPainter.h"
#include "Mimics/DrawingD2D/D2DBitmap.h"
#include "Mimics/DrawingD2D/D2DTextLayout.h"
#include "Mimics/DrawingD2D/FillPainter.h"
#include "Mimics/DrawingD2D/FontResolver.h"
#include "Mimics/DrawingD2D/LineEndPainter.h"
#include "Mimics/DrawingD2D/RendererUtilities.h"
#include "Mimics/DrawingLib/Geometry/PathGeometry.h"
#include "Mimics/DrawingLib/Graphics/Gradient.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "platform/FatalErrorReporter.h"

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Drawing::Windows {

namespace {

constexpr float kPi = 3.1415927f;
constexpr double kPiD = 3.14159265358979323846;
// Direct2D-style miter limits count in half widths, Qt's in whole widths.
constexpr qreal kMiterLimit = 10.0 / 2.0;
// The angle a half turn gives in single precision.
constexpr float kHalfTurnAngle = -179.99998f;

// Qt maps x' = m11 * x + m21 * y + dx, so a product of matrices applies its left factor first.
// SetEndFrame and MultiplyTransform rely on that order.
QTransform ToQTransform(const Matrix& m) { return QTransform(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy); }

QPointF ToPoint(const Vector& v) { return {v.x, v.y}; }

QRectF ToQRect(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Every surface works at kRendererDpi; the conversions still go through it.
float PixelsToDipsLength(int32_t pixels) { return static_cast<float>(pixels) * 96.0f / kRendererDpi; }
float DipsToPixelsLength(float dips) { return dips * kRendererDpi / 96.0f; }

bool IsTransparent(uint32_t argb) { return (argb >> 24) == 0; }

// A whole pixel coordinate, held at the ends of the 32-bit range (a cast of
// a value beyond it, or of NaN, is undefined); NaN gives 0.
int32_t SaturatedPixel(double value)
{
    // NaN has to go first: it fails both comparisons below and would reach the cast.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    // The cast drops the fraction towards zero, so -0.5 gives 0. Callers that need a covering box
    // floor or ceil the value before they pass it.
    return static_cast<int32_t>(value);
}

// The coverage the painter's antialiased one-pixel stroke gives half a
// pixel.
constexpr int kHalfCoverage = 127;

// Each channel of x times a / 255, rounded as the painter's blending does.
uint32_t ByteMultiply(uint32_t x, uint32_t a)
{
    // Two channels are worked on at once, each with eight free bits above it so the products
    // cannot run into each other. Adding the product's own high byte and 128 before the shift
    // divides by 255 with rounding: 200 at 128 gives 25600 + 100 + 128 = 25828, and 25828 >> 8 is
    // 100.
    uint32_t t = (x & 0xFF00FFu) * a;
    t = (t + ((t >> 8) & 0xFF00FFu) + 0x800080u) >> 8;
    t &= 0xFF00FFu;
    // The other two channels are moved down for the multiplication. Their results already end up
    // in the high bytes, so they are masked in place instead of shifted.
    x = ((x >> 8) & 0xFF00FFu) * a;
    x = x + ((x >> 8) & 0xFF00FFu) + 0x800080u;
    x &= 0xFF00FF00u;
    return x | t;
}

// A premultiplied colour over a premultiplied pixel.
uint32_t BlendOver(uint32_t source, uint32_t pixel) { return source + ByteMultiply(pixel, 255u - (source >> 24)); }

// A radius of zero or less gives square corners, which lets callers pass an unchecked radius.
QPainterPath RoundedRectPath(const Rect& rect, float radius)
{
    QPainterPath path;
    if (radius > 0.0f)
        path.addRoundedRect(ToQRect(rect), radius, radius);
    else
        path.addRect(ToQRect(rect));
    return path;
}

// Point 0 starts; every following three points make a cubic segment, one
// leftover point a line and two a quadratic segment.
QPainterPath BezierChainPath(const Vector* points, uint32_t count, bool closed)
{
    // Needs count to be at least 1: points[0] is read at once, and count - 1 would wrap for 0.
    // Both callers check this first.
    QPainterPath path(ToPoint(points[0]));
    // With 9 points, 8 follow the start: two cubics use points 1 to 6, the rest is 2, and points 7
    // and 8 make the quadratic.
    const uint32_t cubicCount = (count - 1) / 3;
    for (uint32_t i = 0; i < cubicCount; ++i)
        path.cubicTo(ToPoint(points[3 * i + 1]), ToPoint(points[3 * i + 2]), ToPoint(points[3 * i + 3]));
    const uint32_t rest = count - 1 - 3 * cubicCount;
    if (rest == 1)
        path.lineTo(ToPoint(points[3 * cubicCount + 1]));
    else if (rest == 2)
        path.quadTo(ToPoint(points[3 * cubicCount + 1]), ToPoint(points[3 * cubicCount + 2]));
    if (closed)
        path.closeSubpath();
    return path;
}

// The signed turn from u to v in radians, between minus and plus half a turn. It comes from the
// cross and dot products, so the vectors need not have unit length.
double VectorAngle(double ux, double uy, double vx, double vy)
{
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

// An elliptic arc given by its end points (the form path geometries use) as
// cubic segments of at most a quarter turn each.
void AppendArc(QPainterPath& path, const QPointF& from, const PathGeometry::Segment& segment)
{
    // Equal ends would put the centre on the point itself, where the angles below mean nothing, so
    // such an arc adds nothing.
    const QPointF to = ToPoint(segment.point);
    if (from == to)
        return;
    double rx = std::abs(static_cast<double>(segment.arcSize.x));
    double ry = std::abs(static_cast<double>(segment.arcSize.y));
    // A flat ellipse becomes a straight line; this also keeps the divisions by the radii below
    // from dividing by zero.
    if (rx == 0.0 || ry == 0.0) {
        path.lineTo(to);
        return;
    }
    const double phi = static_cast<double>(segment.arcRotation) * kPiD / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double hx = (from.x() - to.x()) / 2.0;
    const double hy = (from.y() - to.y()) / 2.0;
    // Half the chord, turned into the ellipse's own axes. Seen from the chord's middle, the arc
    // starts at (x1, y1) and ends at (-x1, -y1).
    const double x1 = cosPhi * hx + sinPhi * hy;
    const double y1 = -sinPhi * hx + cosPhi * hy;

    // Above 1 the ellipse is too small to reach both ends, and both radii grow by the same factor
    // until it just does. With half a chord of 5 and radii of 2, lambda is 6.25, the factor 2.5
    // and the radii become 5, which puts the centre in the chord's middle.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding can leave the numerator slightly below zero when the ellipse only just fits; the
    // clamp keeps the square root from giving NaN.
    double coefficient = denominator > 0.0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0.0;
    // In y-down coordinates the positive angle direction is clockwise.
    const bool sweep = segment.clockwise;
    // Two centres fit the same ends and radii, and the sign picks one. From (1, 0) to (0, 1) with
    // radii of 1, a small clockwise arc keeps the coefficient at +1 and gets the centre (0, 0); a
    // small anticlockwise one takes -1 and gets (1, 1).
    if (segment.largeArc == sweep)
        coefficient = -coefficient;
    const double cxp = coefficient * rx * y1 / ry;
    const double cyp = -coefficient * ry * x1 / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (from.x() + to.x()) / 2.0;
    const double cy = sinPhi * cxp + cosPhi * cyp + (from.y() + to.y()) / 2.0;

    // Dividing by the radii measures the angles on a unit circle, the same parameter that pointAt
    // takes.
    const double theta1 = VectorAngle(1.0, 0.0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    double delta = VectorAngle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    // VectorAngle gives the shorter turn, so a full turn is added or taken away when its sign
    // contradicts the direction. A large anticlockwise arc from (1, 0) to (0, 1) first gets +90
    // degrees and then becomes -270, drawn as three pieces.
    if (!sweep && delta > 0)
        delta -= 2.0 * kPiD;
    else if (sweep && delta < 0)
        delta += 2.0 * kPiD;

    // The small allowance keeps a quarter turn that rounding left a hair too long from being split
    // in two. A turn of zero still makes one piece.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (kPiD / 2.0) - 1e-9)));
    const double step = delta / pieces;
    // The usual length of a cubic's handles for a circular arc, about 0.5523 for a quarter turn.
    // It takes the sign of step, which points the handles the right way on anticlockwise arcs.
    const double handle = 4.0 / 3.0 * std::tan(step / 4.0);
    auto pointAt = [&](double t) {
        return QPointF(cx + rx * cosPhi * std::cos(t) - ry * sinPhi * std::sin(t),
                       cy + rx * sinPhi * std::cos(t) + ry * cosPhi * std::sin(t));
    };
    // The derivative of pointAt, so that neighbouring pieces share a direction where they meet.
    auto tangentAt = [&](double t) {
        return QPointF(-rx * cosPhi * std::sin(t) - ry * sinPhi * std::cos(t),
                       -rx * sinPhi * std::sin(t) + ry * cosPhi * std::cos(t));
    };
    double t = theta1;
    for (int i = 0; i < pieces; ++i) {
        const double next = t + step;
        // The last piece ends on the given point itself, not on a computed one, so rounding leaves
        // no gap before the next segment.
        const QPointF end = i + 1 == pieces ? to : pointAt(next);
        path.cubicTo(pointAt(t) + handle * tangentAt(t), end - handle * tangentAt(next), end);
        t = next;
    }
}

// Filling passes filledOnly and leaves out figures not marked as filled; stroking passes false and
// gets each figure. Open figures stay open here, so a stroke does not draw a closing edge for
// them.
QPainterPath ToQPath(const PathGeometry& geometry, bool filledOnly)
{
    QPainterPath path;
    path.setFillRule(geometry.GetFillMode() == PathGeometry::FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const PathGeometry::Figure& figure : geometry.GetFigures()) {
        if (filledOnly && !figure.filled)
            continue;
        path.moveTo(ToPoint(figure.start));
        for (const PathGeometry::Segment& segment : figure.segments) {
            switch (segment.kind) {
            case PathGeometry::SegmentKind::Line:
                path.lineTo(ToPoint(segment.point));
                break;
            case PathGeometry::SegmentKind::Arc:
                // An arc segment stores just its end, so its start is wherever the path has got
                // to.
                AppendArc(path, path.currentPosition(), segment);
                break;
            case PathGeometry::SegmentKind::Bezier:
                path.cubicTo(ToPoint(segment.control1), ToPoint(segment.control2), ToPoint(segment.point));
                break;
            case PathGeometry::SegmentKind::QuadraticBezier:
                path.quadTo(ToPoint(segment.control1), ToPoint(segment.point));
                break;
            }
        }
        if (figure.closed)
            path.closeSubpath();
    }
    return path;
}

} // namespace

// The page area source may be empty; GetVisiblePageArea then falls back to the painter's device.
PainterRenderer::PainterRenderer(PageAreaSource visiblePageArea)
    : _visiblePageArea(std::move(visiblePageArea))
{}

PainterRenderer::~PainterRenderer() = default;

// Starts a drawing session on a borrowed painter, which must stay alive until EndDrawing and is
// not deleted here. Sessions do not nest.
void PainterRenderer::BeginDrawing(QPainter* painter, std::vector<PixelRect> updateRects)
{
    DRAWING_ASSERT(_painter == nullptr);
    _painter = painter;
    _updateRects = std::move(updateRects);
    // Reads _updateRects, so it has to come after the move above.
    IndexUpdateRects();
    _clipDepth = 0;
    _transform = Matrix::Identity();
    // A whole-pixel border may be written into a back buffer straight: it
    // holds premultiplied colours, an opaque one as it is.
    QPaintDevice* device = _painter->device();
    // Cleared first, so a device that does not qualify leaves no image from an earlier session
    // behind.
    _rasterImage = nullptr;
    if (device != nullptr && device->devType() == QInternal::Image) {
        auto* image = static_cast<QImage*>(device);
        // With a pixel ratio of 1 the device coordinates are also the pixel indices that
        // FillWholePixelFrame writes to.
        if (image->devicePixelRatio() == 1.0 && image->format() == QImage::Format_ARGB32_Premultiplied)
            _rasterImage = image;
    }
    _painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Marks the identity as pending, so the first drawing replaces whatever world transform the
    // painter arrived with.
    ApplyTransform();
}

// Undoes the clips still pushed, so the painter goes back with its save levels balanced. Without a
// session in progress it does nothing.
void PainterRenderer::EndDrawing()
{
    if (_painter == nullptr)
        return;
    while (_clipDepth > 0) {
        _painter->restore();
        --_clipDepth;
    }
    _painter = nullptr;
    _rasterImage = nullptr;
    _transform = Matrix::Identity();
}

bool PainterRenderer::CheckDrawing()
{
    // The result is returned besides the assertion, so callers leave before they touch a null
    // painter.
    DRAWING_ASSERT(_painter != nullptr);
    return _painter != nullptr;
}

void PainterRenderer::ApplyTransform()
{
    // Only when something is drawn: most elements of a partial repaint set
    // their transform and draw nothing.
    _transformApplied = false;
}

// Sets the pending matrix, if there is one, and returns the painter. It dereferences _painter
// without a test, so callers run CheckDrawing or test the pointer first.
QPainter& PainterRenderer::Painter()
{
    if (!_transformApplied) {
        _painter->setWorldTransform(ToQTransform(_transform));
        _transformApplied = true;
    }
    return *_painter;
}

// The painter returned carries the matrix current at this moment. A later SetTransform reaches it
// only at the next call of Painter().
QPainter* PainterRenderer::GetPainter() { return _painter != nullptr ? &Painter() : nullptr; }

// A positive width is in local units and scales with the transform. Zero or less makes a cosmetic
// pen, whose width stays the same on the device: 0 gives 1 pixel and -3 gives 3.
QPen PainterRenderer::MakePen(const QBrush& brush, float width, StrokeKind kind)
{
    QPen pen(brush, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (width > 0.0f) {
        pen.setWidthF(width);
    } else {
        pen.setCosmetic(true);
        pen.setWidthF(width == 0.0f ? 1.0f : -width);
    }
    switch (kind) {
    case StrokeKind::Default:
        pen.setMiterLimit(kMiterLimit);
        break;
    case StrokeKind::Flat:
        // This join falls back to a bevel where a corner exceeds the limit.
        pen.setJoinStyle(Qt::SvgMiterJoin);
        pen.setMiterLimit(kMiterLimit);
        break;
    case StrokeKind::Dashed:
        pen.setMiterLimit(kMiterLimit);
        // Qt counts dashes in pen widths: a pen 2 wide draws dashes of 12 with gaps of 12. The
        // flat caps keep the dashes from growing into the gaps.
        pen.setDashPattern({6.0, 6.0});
        pen.setDashOffset(0.0);
        break;
    case StrokeKind::Line:
        // DrawPlainLine uses this kind for a single segment, which has no joins for the limit to
        // act on.
        pen.setMiterLimit(0.0);
        break;
    }
    return pen;
}

// Keeps the last pen and builds a new one when colour, width or dashing differ. The reference is
// to the member itself, so a later call with other values changes the pen behind it.
const QPen& PainterRenderer::BorderPen(uint32_t argb, float width, bool dashed)
{
    if (!_borderPenKey || _borderPenKey->argb != argb || _borderPenKey->width != width
        || _borderPenKey->dashed != dashed) {
        _borderPen = MakePen(QBrush(QColor::fromRgba(argb)), width, dashed ? StrokeKind::Dashed : StrokeKind::Default);
        _borderPenKey = PenKey{argb, width, dashed};
    }
    return _borderPen;
}

// Keeps one pen for the last text colour; the same limit on holding the reference applies as for
// BorderPen.
const QPen& PainterRenderer::TextPen(uint32_t argb)
{
    if (!_textPenArgb || *_textPenArgb != argb) {
        _textPen = QPen(QColor::fromRgba(argb));
        _textPenArgb = argb;
    }
    return _textPen;
}

// Keeps one brush for the last solid colour, overwritten when another colour is asked for.
const QBrush& PainterRenderer::SolidBrush(uint32_t argb)
{
    if (!_solidBrushArgb || *_solidBrushArgb != argb) {
        _solidBrush = QBrush(QColor::fromRgba(argb));
        _solidBrushArgb = argb;
    }
    return _solidBrush;
}

// The opacity multiplies what the painter already has and is put back afterwards: 0.5 on a painter
// at 0.5 strokes at 0.25. A pen without a brush, as ResolveBrush can lead to, draws nothing.
void PainterRenderer::StrokePath(const QPainterPath& path, const QPen& pen, qreal opacity)
{
    if (pen.brush().style() == Qt::NoBrush)
        return;
    // A change of opacity makes the painter set up its pen and brush
    // again: none for the usual full opacity.
    if (opacity == 1.0) {
        Painter().strokePath(path, pen);
        return;
    }
    const qreal previous = Painter().opacity();
    Painter().setOpacity(previous * opacity);
    Painter().strokePath(path, pen);
    Painter().setOpacity(previous);
}

// Works as StrokePath does: the brush's opacity is multiplied into the painter's for this one fill
// and then taken back.
void PainterRenderer::FillQPath(const QPainterPath& path, const PaintBrush& brush)
{
    if (brush.brush.style() == Qt::NoBrush)
        return;
    if (brush.opacity == 1.0) {
        Painter().fillPath(path, brush.brush);
        return;
    }
    const qreal previous = Painter().opacity();
    Painter().setOpacity(previous * brush.opacity);
    Painter().fillPath(path, brush.brush);
    Painter().setOpacity(previous);
}

// Turns a brush description into a Qt brush and a separate opacity. A solid colour carries its
// alpha in the colour, so its opacity stays 1.
PaintBrush PainterRenderer::ResolveBrush(const Brush& brush)
{
    switch (brush.kind) {
    case Brush::Kind::Solid:
        return {QBrush(QColor::fromRgba(brush.argb)), 1.0};
    case Brush::Kind::Pattern:
        return FillPainter::MakeFillBrush(brush.argb, brush.pattern, brush.patternArgb);
    case Brush::Kind::Sphere:
        return FillPainter::MakeSphereBrush(brush.opacity, brush.center, brush.radius);
    case Brush::Kind::Bevel:
        return FillPainter::MakeBevelBrush(brush.center, brush.radius, brush.bevelStyle);
    }
    // Reached for a kind without a case above; StrokePath and FillQPath both skip a brush of this
    // style.
    return {QBrush(Qt::NoBrush), 1.0};
}

// Makes a the origin and lays the x axis towards b, then applies base. For a (10, 10) and b (10,
// 30) the length is 20 and the angle 90: the local point (20, 0) turns to (0, 20) and moves to
// (10, 30). The frame stays set, so the caller must restore its own matrix.
float PainterRenderer::SetEndFrame(const Vector& a, const Vector& b, const Matrix& base)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx) * 180.0f / kPi;
    SetTransform(Matrix::Rotation(angle) * Matrix::Translation(a.x, a.y) * base);
    return length;
}

// Flat ends make a plain stroke in the caller's space. Otherwise the end shapes and the shortened
// stroke are drawn in a frame along the line, and the caller's matrix is restored.
void PainterRenderer::DrawLineWithEnds(uint32_t argb, LineStyle style, float width, Vector p0, LineEnd end0, Vector p1,
                                       LineEnd end1)
{
    if (!CheckDrawing())
        return;
    const QColor color = QColor::fromRgba(argb);
    if (width < 0.0f) {
        // A zoomed-out page still shows at least |width| window pixels.
        width = -width;
        // A width of -1 at a zoom of 0.25 becomes 4 units, which is 1 pixel again; at a zoom of 2
        // it stays 1 unit and shows as 2 pixels.
        const float zoom = std::abs(_transform.m11);
        // Written as a negated equality so that NaN scales are reported too.
        if (!(zoom == std::abs(_transform.m22)))
            ReportAssertionFailure(u"zoom == abs(tr._22)", ZV_WIDEN(__FILE__), __LINE__);
        // The lower bound keeps a zoom of zero, as a rotation can give, out of the division.
        if (zoom < 1.0f && zoom > 0.0f)
            width /= zoom;
    }
    const QPen pen
        = MakePen(QBrush(color), width, style == LineStyle::Dashed ? StrokeKind::Dashed : StrokeKind::Default);

    if (end0.style == CapStyle::Flat && end1.style == CapStyle::Flat) {
        QPainterPath path(ToPoint(p0));
        path.lineTo(ToPoint(p1));
        StrokePath(path, pen);
        return;
    }

    const Matrix remembered = _transform;
    // The base is the caller's matrix, and the end points are given in its space; from here on
    // coordinates run along the line.
    const float length = SetEndFrame(p0, p1, remembered);
    if (end0.style != CapStyle::Flat)
        LineEndPainter::DrawEnd(Painter(), color, end0, true, length, width);
    if (end1.style != CapStyle::Flat)
        LineEndPainter::DrawEnd(Painter(), color, end1, false, length, width);
    // The stroke is shortened so that it does not show past the end shapes: with a length of 100
    // and pull-backs of 3 and 5 it runs from 3 to 95.
    QPainterPath path(QPointF(LineEndPainter::PullBack(end0, width, LineEndUse::Line), 0.0));
    path.lineTo(length - LineEndPainter::PullBack(end1, width, LineEndUse::Line), 0.0);
    StrokePath(path, pen);
    SetTransform(remembered);
}

void PainterRenderer::DrawLine(uint32_t argb, LineStyle style, float width, float x0, float y0, CapStyle startCap,
                               float startCapSize, float x1, float y1, CapStyle endCap, float endCapSize)
{
    DrawLineWithEnds(argb, style, width, {x0, y0}, {startCap, startCapSize}, {x1, y1}, {endCap, endCapSize});
}

// A negative width goes straight to MakePen here, so it is a fixed number of device pixels at each
// zoom, unlike in DrawLineWithEnds.
void PainterRenderer::DrawPlainLine(uint32_t argb, float x1, float y1, float x2, float y2, float width)
{
    if (!CheckDrawing())
        return;
    QPainterPath path(QPointF(x1, y1));
    path.lineTo(x2, y2);
    StrokePath(path, MakePen(QBrush(QColor::fromRgba(argb)), width, StrokeKind::Line));
}

void PainterRenderer::DrawRectangle(uint32_t argb, LineStyle style, float width, const Rect& rect, float cornerRadius)
{
    // A transparent colour or zero width returns before CheckDrawing, so such calls do not trip
    // its assertion.
    if (IsTransparent(argb) || width == 0.0f || !CheckDrawing())
        return;
    switch (style) {
    case LineStyle::Flat:
    case LineStyle::Dashed: {
        // The whole stroke lies inside the rectangle.
        const float half = width / 2.0f;
        // The pen is centred on its path, so the path moves in by half the width. A rectangle of
        // 100 by 50 with width 4 is stroked along 2, 2, 96, 46, and the outer edge of the stroke
        // falls on the rectangle.
        const Rect inset(rect.x + half, rect.y + half, rect.width - width, rect.height - width);
        // Taking off half the width keeps the stroke's outer corner at cornerRadius. A radius no
        // larger than half the width leaves nothing to round on the centre line.
        const float radius = cornerRadius != 0.0f && cornerRadius > half ? cornerRadius - half : 0.0f;
        const bool dashed = style == LineStyle::Dashed;
        const QPen& pen = BorderPen(argb, width, dashed);
        // A stroke wider than the rectangle makes the inset empty or negative; that and values
        // that are not finite take the path route.
        const bool plain = radius <= 0.0f && inset.width > 0.0f && inset.height > 0.0f && std::isfinite(inset.x)
            && std::isfinite(inset.y) && std::isfinite(inset.width) && std::isfinite(inset.height);
        if (!plain) {
            StrokePath(RoundedRectPath(inset, radius), pen);
            break;
        }
        // When this returns false nothing has been drawn yet, so the ordinary stroke can follow.
        if (!dashed && FillWholePixelFrame(argb, width, rect))
            break;
        // The painter strokes a plain rectangle as the same closed figure,
        // without a path built for it. Its pen and brush stay as set: every
        // other drawing passes or sets its own, and the same pen again
        // leaves the painter's set-up as it is.
        QPainter& painter = Painter();
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(ToQRect(inset));
        break;
    }
    case LineStyle::Raised:
    case LineStyle::Sunken:
        BorderPainter::DrawBevelBorder(Painter(), argb, style, width, rect);
        break;
    // Other styles draw nothing.
    default:
        break;
    }
}

// An open polyline of at least two points can have end shapes, each drawn in the frame of its own
// outermost segment. The stroke is then shortened at both ends and drawn in the caller's space.
void PainterRenderer::DrawPolyline(uint32_t argb, LineStyle style, float width, const Vector* points, uint32_t count,
                                   bool closed, LineEnd end0, LineEnd end1)
{
    if (IsTransparent(argb) || !CheckDrawing())
        return;
    DRAWING_CHECK_OR_RETURN(points != nullptr && count >= 1);

    const QColor color = QColor::fromRgba(argb);
    const StrokeKind kind = style == LineStyle::Flat ? StrokeKind::Flat
        : style == LineStyle::Dashed                 ? StrokeKind::Dashed
                                                     : StrokeKind::Default;
    QPen pen = MakePen(QBrush(color), width, kind);
    // Replaces the join that MakePen chose, so here the kind matters just for the dashes.
    pen.setJoinStyle(Qt::RoundJoin);

    Vector first = points[0];
    Vector last = points[count - 1];
    if (!closed && count >= 2 && (end0.style != CapStyle::Flat || end1.style != CapStyle::Flat)) {
        const Matrix remembered = _transform;
        // Both end frames are built on the remembered matrix. At the second call the current one
        // is still the first end's frame.
        const float startLength = SetEndFrame(points[0], points[1], remembered);
        if (end0.style != CapStyle::Flat)
            LineEndPainter::DrawEnd(Painter(), color, end0, true, startLength, width);
        // Coinciding points have no direction to pull back along and would divide by zero. From
        // (0, 0) to (10, 0) a pull-back of 2 moves the start to (2, 0).
        if (startLength > 0.0f)
            first = points[0]
                + (points[1] - points[0]) * (LineEndPainter::PullBack(end0, width, LineEndUse::Polyline) / startLength);

        const float endLength = SetEndFrame(points[count - 2], points[count - 1], remembered);
        if (end1.style != CapStyle::Flat)
            LineEndPainter::DrawEnd(Painter(), color, end1, false, endLength, width);
        if (endLength > 0.0f)
            last = points[count - 1]
                - (points[count - 1] - points[count - 2])
                    * (LineEndPainter::PullBack(end1, width, LineEndUse::Polyline) / endLength);
        // The points are in the caller's space, so its matrix has to be back before the path is
        // stroked.
        SetTransform(remembered);
    }

    QPainterPath path(ToPoint(first));
    // Inner points are taken as they are; the two ends come from first and last, which may have
    // been pulled back. With one point the loop does not run.
    for (uint32_t i = 1; i + 1 < count; ++i)
        path.lineTo(ToPoint(points[i]));
    path.lineTo(ToPoint(last));
    if (closed)
        path.closeSubpath();
    StrokePath(path, pen);
}

void PainterRenderer::DrawBezier(uint32_t argb, LineStyle style, float width, const Vector* points, uint32_t count,
                                 bool closed)
{
    if (!CheckDrawing())
        return;
    DRAWING_CHECK_OR_RETURN(points != nullptr && count >= 1);
    const StrokeKind kind = style == LineStyle::Flat ? StrokeKind::Flat
        : style == LineStyle::Dashed                 ? StrokeKind::Dashed
                                                     : StrokeKind::Default;
    // The kind's own miter join stays in place here, whereas DrawPolyline rounds its corners.
    StrokePath(BezierChainPath(points, count, closed), MakePen(QBrush(QColor::fromRgba(argb)), width, kind));
}

void PainterRenderer::FillRectangle(uint32_t fillArgb, LightingStyle lighting, uint8_t lightingAlpha,
                                    FillPattern pattern, uint32_t patternArgb, const Rect& rect, float cornerRadius)
{
    if (rect.width == 0.0f || rect.height == 0.0f || !FillPainter::IsFillVisible(fillArgb, pattern, patternArgb))
        return;
    if (!CheckDrawing())
        return;
    // Rectangles of negative width or height are turned the right way round for drawing; the
    // lighting below gets both forms.
    const Rect normalized = rect.Normalized();
    if (cornerRadius <= 0.0f && lighting == LightingStyle::None && pattern == FillPattern::Solid
        && (DevicePixels(normalized) || Painter().testRenderHint(QPainter::Antialiasing))) {
        // Whole pixels are covered whole whichever way. Antialiased, the
        // painter's own rectangle fill differs from a filled path only by a
        // few levels of coverage in the edge pixels, and builds and scans no
        // path: that is most of a small rectangle's cost.
        Painter().fillRect(ToQRect(normalized), QColor::fromRgba(fillArgb));
        return;
    }
    const QPainterPath shape = RoundedRectPath(normalized, cornerRadius);
    if (pattern == FillPattern::Solid)
        Painter().fillPath(shape, SolidBrush(fillArgb));
    else
        FillQPath(shape, FillPainter::MakeFillBrush(fillArgb, pattern, patternArgb));
    // Comes after the fill because it paints on top of it.
    FillPainter::PaintLighting(Painter(), shape, lighting, lightingAlpha, fillArgb, rect, normalized);
}

// The device pixels a rectangle covers exactly, or nothing when an edge falls inside a pixel, the
// rectangle is empty, or the matrix turns or shears it.
std::optional<QRect> PainterRenderer::DevicePixels(const Rect& rect) const
{
    // Moves and scales only, onto whole device pixels, within the range
    // where a float keeps every whole number.
    const Matrix& m = _transform;
    if (m.m12 != 0.0f || m.m21 != 0.0f)
        return std::nullopt;
    constexpr double kExactLimit = 1 << 22;
    // Computed in double, since rounding in single precision could make an edge that is off the
    // grid look whole.
    const double left = static_cast<double>(rect.x) * m.m11 + m.dx;
    const double right = (static_cast<double>(rect.x) + rect.width) * m.m11 + m.dx;
    const double top = static_cast<double>(rect.y) * m.m22 + m.dy;
    const double bottom = (static_cast<double>(rect.y) + rect.height) * m.m22 + m.dy;
    // The negated comparison also turns away NaN.
    for (const double edge : {left, right, top, bottom})
        if (!(std::abs(edge) < kExactLimit) || edge != std::floor(edge))
            return std::nullopt;
    if (left == right || top == bottom)
        return std::nullopt;
    // Negative scales swap the edges, hence min and max. QRect includes its second corner, hence
    // the -1: edges 25 to 85 and 40 to 120 give the corners (25, 40) and (84, 119), a size of 60
    // by 80.
    return QRect(QPoint(static_cast<int>(std::min(left, right)), static_cast<int>(std::min(top, bottom))),
                 QPoint(static_cast<int>(std::max(left, right)) - 1, static_cast<int>(std::max(top, bottom)) - 1));
}

// Writes an opaque border directly into the back buffer. Each refusal comes before the first
// write, so false means the image is untouched and the caller must stroke the border itself.
bool PainterRenderer::FillWholePixelFrame(uint32_t argb, float width, const Rect& rect)
{
    const Matrix& m = _transform;
    // Direct writes neither blend nor clip, so the colour must be opaque and no clip may be
    // pushed. Equal positive scales give all four sides the same thickness.
    if (_rasterImage == nullptr || (argb >> 24) != 0xFFu || _clipDepth != 0 || m.m11 != m.m22 || !(m.m11 > 0.0f)
        || !(width > 0.0f))
        return false;
    // The border must be a whole number of pixels thick: 1.5 at a scale of 2 passes as 3, while 1
    // at a scale of 1.5 is refused.
    const double deviceWidth = static_cast<double>(width) * m.m11;
    if (deviceWidth != std::floor(deviceWidth) || deviceWidth < 1.0)
        return false;
    const int w = static_cast<int>(deviceWidth);
    const std::optional<QRect> outer = DevicePixels(rect);
    // At the surface's edges the painter's stroke is clipped its own way.
    if (!outer || outer->width() <= 2 * w || outer->height() <= 2 * w || !_rasterImage->rect().contains(*outer))
        return false;
    // A copy of the image taken while it is painted would share the pixels.
    const QPainter& painter = *_painter;
    // The painter's own state is tested as well as _clipDepth, because a clip, opacity or
    // composition mode may have been set on it directly. Its matrix does not matter here: the
    // pixels were worked out from _transform. Calling scanLine on shared pixels would make a deep
    // copy, so this comes before the writes.
    if (!_rasterImage->isDetached() || painter.hasClipping() || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;

    // The painter's own fills cost as much per call as the stroke; the
    // pixels are the colour itself, written straight into the image.
    const QRect& r = *outer;
    // The cast relies on the 32-bit format that BeginDrawing requires for _rasterImage.
    const auto line = [this](int y) { return reinterpret_cast<uint32_t*>(_rasterImage->scanLine(y)); };
    const auto fill = [&](int left, int top, int width, int height) {
        for (int y = top; y < top + height; ++y)
            std::fill_n(line(y) + left, width, argb);
    };
    // An antialiased one-pixel stroke ends half-way into each corner pixel
    // from both sides: two blends of the colour at half coverage there.
    const bool halfCorners = w == 1 && painter.testRenderHint(QPainter::Antialiasing);
    const int corner = halfCorners ? 1 : 0;
    // The top and bottom bands take the full width and the sides fit between them, so no pixel is
    // written twice. For 10 by 8 pixels with half corners the bands are 8 long and the sides 6,
    // which leaves the four corners to the blending below.
    fill(r.left() + corner, r.top(), r.width() - 2 * corner, w);
    // QRect's bottom is the last row inside: with bottom 7 and w 2 the band starts at row 6 and
    // covers 6 and 7.
    fill(r.left() + corner, r.bottom() + 1 - w, r.width() - 2 * corner, w);
    fill(r.left(), r.top() + w, w, r.height() - 2 * w);
    fill(r.right() + 1 - w, r.top() + w, w, r.height() - 2 * w);
    if (halfCorners) {
        const uint32_t half = HalfCoverage(argb);
        for (const QPoint& p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            uint32_t& pixel = line(p.y())[p.x()];
            // Two blends at 127 of 255 leave about a quarter of the old pixel in each corner.
            // These pixels are read, so they must still hold the background, which is why the
            // bands stop short of them.
            pixel = BlendOver(half, BlendOver(half, pixel));
        }
    }
    return true;
}

// The colour at half coverage, premultiplied. It is found by painting it onto a one-pixel image
// and kept for the last colour asked for, since a page tends to repeat it at four corners per
// frame.
uint32_t PainterRenderer::HalfCoverage(uint32_t argb)
{
    // Premultiplied as the painter premultiplies a colour at that alpha.
    if (!_halfCoverage || _halfCoverage->first != argb) {
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents; clearing it makes the result the colour alone.
        pixel.fill(0u);
        QPainter painter(&pixel);
        QColor half = QColor::fromRgba(argb);
        half.setAlpha(kHalfCoverage);
        painter.fillRect(QRect(0, 0, 1, 1), half);
        painter.end();
        _halfCoverage.emplace(argb, pixel.pixel(0, 0));
    }
    return _halfCoverage->second;
}

void PainterRenderer::FillRectangleWithGradient(const Gradient& gradient, const Rect& rect, float cornerRadius)
{
    if (rect.width == 0.0f || rect.height == 0.0f || !CheckDrawing())
        return;
    // The gradient is laid out over the same normalised rectangle that is filled.
    const Rect normalized = rect.Normalized();
    FillQPath(RoundedRectPath(normalized, cornerRadius), FillPainter::MakeGradientBrush(gradient, normalized));
}

void PainterRenderer::FillRectangleGradient(const Gradient& gradient, const Rect& rect, float cornerRadius)
{
    FillRectangleWithGradient(gradient, rect, cornerRadius);
}

// Despite the plain name, the points are read as a Bezier chain and not as a polygon.
void PainterRenderer::FillPath(uint32_t fillArgb, int32_t unused, FillPattern pattern, uint32_t patternArgb,
                               const Vector* points, uint32_t count)
{
    FillBezier(fillArgb, unused, pattern, patternArgb, points, count);
}

void PainterRenderer::FillBezier(uint32_t fillArgb, int32_t /*unused*/, FillPattern pattern, uint32_t patternArgb,
                                 const Vector* points, uint32_t count)
{
    if (!FillPainter::IsFillVisible(fillArgb, pattern, patternArgb) || !CheckDrawing())
        return;
    DRAWING_CHECK_OR_RETURN(points != nullptr && count >= 1);
    // The chain is closed whatever its ends, with a straight edge back to point 0.
    QPainterPath path = BezierChainPath(points, count, true);
    path.setFillRule(Qt::WindingFill);
    FillQPath(path, FillPainter::MakeFillBrush(fillArgb, pattern, patternArgb));
}

void PainterRenderer::FillPolygon(uint32_t fillArgb, int32_t /*unused*/, FillPattern pattern, uint32_t patternArgb,
                                  const Vector* points, uint32_t count)
{
    if (!FillPainter::IsFillVisible(fillArgb, pattern, patternArgb) || !CheckDrawing())
        return;
    DRAWING_CHECK_OR_RETURN(points != nullptr && count >= 1);
    QPainterPath path(ToPoint(points[0]));
    for (uint32_t i = 1; i < count; ++i)
        path.lineTo(ToPoint(points[i]));
    path.closeSubpath();
    // Areas crossed an even number of times stay empty: a five-pointed star drawn in one line has
    // a hole in the middle. FillBezier uses the winding rule, which would fill it.
    path.setFillRule(Qt::OddEvenFill);
    FillQPath(path, FillPainter::MakeFillBrush(fillArgb, pattern, patternArgb));
}

void PainterRenderer::DrawTextLayout(ITextLayout* layout, float x, float y, uint32_t argb, const Matrix& transform,
                                     const Rect* clip, HorzAlignment alignment)
{
    if (IsTransparent(argb) || !CheckDrawing())
        return;
    auto* textLayout = dynamic_cast<D2DTextLayout*>(layout);
    DRAWING_CHECK_OR_RETURN(textLayout != nullptr);

    // The alignment is set on the layout object itself and stays there after this call.
    textLayout->SetAlignment(alignment);
    const Matrix remembered = _transform;
    bool clipAxisAligned = false;
    // The clip is pushed before the text's own transform is applied, so it is in the caller's
    // space, while x and y are in the transformed one.
    if (clip != nullptr)
        PushClipRect(*clip, &clipAxisAligned);
    const bool transformed = IsNonIdentityTransform(transform);
    if (transformed)
        MultiplyTransform(transform);

    Painter().setPen(TextPen(argb));
    textLayout->Draw(Painter(), QPointF(x, y));

    if (transformed)
        SetTransform(remembered);
    // Takes back the save level pushed above; the flag comes from the matching PushClipRect.
    if (clip != nullptr)
        PopClip(clipAxisAligned);
}

void PainterRenderer::DrawImage(IImage* image, uint32_t frameIndex, float x, float y, float width, float height,
                                float opacity)
{
    if (!CheckDrawing())
        return;
    auto* bitmap = dynamic_cast<D2DBitmap*>(image);
    DRAWING_CHECK_OR_RETURN(bitmap != nullptr);
    DRAWING_ASSERT(frameIndex < bitmap->GetFrameCount());
    const QImage frame = bitmap->GetFrame(frameIndex);
    if (frame.isNull())
        return;
    const qreal previous = Painter().opacity();
    // The opacity is held between 0 and 1 before it multiplies the painter's own, so 1.5 acts as
    // 1.
    Painter().setOpacity(previous * std::clamp(static_cast<qreal>(opacity), 0.0, 1.0));
    // The whole frame is scaled into the target rectangle, whatever its proportions.
    Painter().drawImage(QRectF(x, y, width, height), frame, QRectF(frame.rect()));
    Painter().setOpacity(previous);
}

void PainterRenderer::DrawShadow(const Rect& rect, int32_t /*unused1*/, int32_t /*unused2*/, ShadowStyle style,
                                 float size, uint32_t argb)
{
    if (!CheckDrawing())
        return;
    BorderPainter::DrawShadow(Painter(), rect, style, size, argb, GetVisiblePageArea());
}

// The source given to the constructor wins. Without one the area is the whole device from the
// origin, and an empty rectangle when there is no painter or device.
Rect PainterRenderer::GetVisiblePageArea()
{
    if (_visiblePageArea)
        return _visiblePageArea();
    if (_painter == nullptr || _painter->device() == nullptr)
        return {};
    const Vector size = PixelsToDipsSize(_painter->device()->width(), _painter->device()->height());
    return {0.0f, 0.0f, size.x, size.y};
}

Matrix PainterRenderer::GetTransform() { return _transform; }

void PainterRenderer::SetTransform(const Matrix& transform)
{
    // The same again leaves the painter's as it is: every element gives its
    // container's back, and most have none of their own.
    if (transform == _transform)
        return;
    _transform = transform;
    ApplyTransform();
}

void PainterRenderer::MultiplyTransform(const Matrix& transform)
{
    // Leaving early keeps the painter's matrix marked as applied, which saves setting it again.
    if (transform.IsIdentity())
        return;
    // The given transform applies first, in the local space.
    _transform = transform * _transform;
    ApplyTransform();
}

// Narrows the clip to rect in the current space and opens a save level that PopClip closes.
// Without axisAligned the path route is taken even for an unrotated matrix; the flag is written
// before CheckDrawing, so the caller gets a value either way.
void PainterRenderer::PushClipRect(const Rect& rect, bool* axisAligned)
{
    const float angle = _transform.GetRotationAngle();
    bool aligned = false;
    if (axisAligned != nullptr) {
        // These are exact comparisons, so a matrix turned by almost 90 degrees counts as rotated
        // and clips by its path.
        aligned = angle == 0.0f || angle == 90.0f || angle == -90.0f || angle == kHalfTurnAngle;
        *axisAligned = aligned;
    }
    if (!CheckDrawing())
        return;
    // Going through Painter() sets a pending matrix first; the clip is read in the painter's space
    // and would otherwise land in an older one.
    Painter().save();
    ++_clipDepth;
    const QRectF bounds = ToQRect(rect);
    if (aligned) {
        Painter().setClipRect(bounds, Qt::IntersectClip);
    } else {
        // Mapped through the transform, so a rotated rectangle clips as one.
        QPainterPath path;
        path.addRect(bounds);
        Painter().setClipPath(path, Qt::IntersectClip);
    }
}

// Both kinds of clip are a single save level, so the flag makes no difference to the way back.
void PainterRenderer::PopClip(bool /*axisAligned*/)
{
    if (!CheckDrawing())
        return;
    DRAWING_CHECK_OR_RETURN(_clipDepth > 0);
    // Clips and transforms are independent: popping a clip keeps the
    // transform set since it was pushed.
    _painter->restore();
    --_clipDepth;
    // The restore also brought back the matrix saved at the push, so the current one is marked to
    // be set again.
    ApplyTransform();
}

// Tells whether the bounding box of the transformed points overlaps an update rectangle. It may
// say yes for a turned shape whose box alone overlaps. Fewer than two points give false.
bool PainterRenderer::IsInUpdateRegion(const Vector* points, uint32_t count)
{
    if (points == nullptr || count < 2)
        return false;
    Vector first = _transform.TransformPoint(points[0]);
    float minX = first.x;
    float maxX = first.x;
    float minY = first.y;
    float maxY = first.y;
    // Starts at 0 again so that the first point gets the NaN test too.
    for (uint32_t i = 0; i < count; ++i) {
        const Vector p = _transform.TransformPoint(points[i]);
        // A shape with an undefined corner has nothing that could be drawn.
        if (std::isnan(p.x) || std::isnan(p.y))
            return false;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (_byTop.empty())
        return false;
    // Apart from the bounds of the whole region, whole pixels or not: the
    // pixel box of a shape apart from them is apart too. Most shapes of a
    // small repaint end here.
    const PixelRect& b = _updateBounds;
    // Strict comparisons: a shape that merely shares an edge with the region is outside it.
    if (!(minX < static_cast<double>(b.right) && static_cast<double>(b.left) < maxX
          && minY < static_cast<double>(b.bottom) && static_cast<double>(b.top) < maxY))
        return false;
    // Rounded outwards, so partly covered pixels count: 10.2 to 11.7 becomes 10 to 12.
    const int32_t left = SaturatedPixel(std::floor(minX));
    const int32_t top = SaturatedPixel(std::floor(minY));
    const int32_t right = SaturatedPixel(std::ceil(maxX));
    const int32_t bottom = SaturatedPixel(std::ceil(maxY));
    const auto touches
        = [&](const PixelRect& r) { return left < r.right && r.left < right && top < r.bottom && r.top < bottom; };
    // Only the rectangles from the first reaching below top to the last
    // starting above bottom can touch: an update region of many value boxes
    // is not searched whole for each element.
    const auto reaching = std::partition_point(_lowestBottom.begin(), _lowestBottom.end(),
                                               [&](int32_t lowest) { return lowest <= top; });
    // _lowestBottom holds the largest bottom so far for each place in _byTop, so it never falls
    // and can be searched by halves. With tops 0, 5, 20 and bottoms 10, 8, 30 it is 10, 10, 30; a
    // shape from 12 to 25 starts at index 2 and tests one rectangle.
    const auto begin = _byTop.begin() + (reaching - _lowestBottom.begin());
    const auto end = std::partition_point(begin, _byTop.end(), [&](const PixelRect& r) { return r.top < bottom; });
    // The range settles just part of the question: a rectangle in it may still lie to one side or
    // end above the shape.
    return std::any_of(begin, end, touches);
}

// An empty region still returns true, with an empty rectangle; false means that no drawing is in
// progress.
bool PainterRenderer::GetUpdateBounds(Rect& bounds)
{
    if (_painter == nullptr)
        return false;
    const PixelRect& b = _updateBounds;
    bounds = _byTop.empty() ? Rect{}
                            : Rect::FromCorners(static_cast<float>(b.left), static_cast<float>(b.top),
                                                static_cast<float>(b.right), static_cast<float>(b.bottom));
    return true;
}

// Builds the three things IsInUpdateRegion searches: the rectangles by top, the running largest
// bottom and the bounds of them all. The first two must keep the same length and order.
void PainterRenderer::IndexUpdateRects()
{
    _byTop = _updateRects;
    std::stable_sort(_byTop.begin(), _byTop.end(),
                     [](const PixelRect& a, const PixelRect& b) { return a.top < b.top; });
    _lowestBottom.clear();
    _lowestBottom.reserve(_byTop.size());
    _updateBounds = {};
    for (const PixelRect& r : _byTop) {
        _lowestBottom.push_back(_lowestBottom.empty() ? r.bottom : std::max(_lowestBottom.back(), r.bottom));
        // The first rectangle is taken as it is, because joining it with the empty start value
        // would stretch the bounds to the origin. The push above has already counted it, hence the
        // size of 1.
        _updateBounds = _lowestBottom.size() == 1
            ? r
            : PixelRect{std::min(_updateBounds.left, r.left), std::min(_updateBounds.top, r.top),
                        std::max(_updateBounds.right, r.right), std::max(_updateBounds.bottom, r.bottom)};
    }
}

void PainterRenderer::FillEllipse(Vector center, float radiusX, float radiusY, const Brush& brush)
{
    if (!CheckDrawing())
        return;
    // Signed radii draw as their absolute values.
    QPainterPath path;
    path.addEllipse(ToPoint(center), std::abs(radiusX), std::abs(radiusY));
    FillQPath(path, ResolveBrush(brush));
}

void PainterRenderer::DrawEllipse(Vector center, float radiusX, float radiusY, const Brush& brush, float width,
                                  StrokeStyle stroke)
{
    if (!CheckDrawing())
        return;
    // Signed radii draw as their absolute values.
    QPainterPath path;
    path.addEllipse(ToPoint(center), std::abs(radiusX), std::abs(radiusY));
    const PaintBrush paint = ResolveBrush(brush);
    // A fixed width is passed as a negative one, which makes MakePen choose a cosmetic pen: 2
    // stays 2 device pixels at each zoom.
    QPen pen = MakePen(paint.brush, stroke.fixedWidth && width > 0.0f ? -width : width,
                       stroke.dashed ? StrokeKind::Dashed : StrokeKind::Default);
    StrokePath(path, pen, paint.opacity);
}

void PainterRenderer::FillGeometry(const PathGeometry& geometry, const Brush& brush)
{
    if (!CheckDrawing())
        return;
    FillQPath(ToQPath(geometry, true), ResolveBrush(brush));
}

// Strokes the unfilled figures as well, which FillGeometry leaves out.
void PainterRenderer::DrawGeometry(const PathGeometry& geometry, const Brush& brush, float width, StrokeStyle stroke)
{
    if (!CheckDrawing())
        return;
    const PaintBrush paint = ResolveBrush(brush);
    QPen pen = MakePen(paint.brush, stroke.fixedWidth && width > 0.0f ? -width : width,
                       stroke.dashed ? StrokeKind::Dashed : StrokeKind::Default);
    StrokePath(ToQPath(geometry, false), pen, paint.opacity);
}

// Describes the fill without building a Qt brush; that happens in ResolveBrush when something is
// drawn.
Brush PainterRenderer::CreateFillBrush(uint32_t fillArgb, FillPattern pattern, uint32_t patternArgb)
{
    return pattern == FillPattern::Solid ? Brush::MakeSolid(fillArgb)
                                         : Brush::MakePattern(fillArgb, pattern, patternArgb);
}

Brush PainterRenderer::CreateImageBrush(uint8_t intensity, float cx, float cy, float rx, float ry)
{
    return Brush::MakeSphere(intensity, cx, cy, rx, ry);
}

// A bevel has just the raised and the sunken form; another style is asserted against and gives no
// brush.
std::optional<Brush> PainterRenderer::CreateBevelBrush(float cx, float cy, float rx, float ry, LineStyle style)
{
    if (style != LineStyle::Raised && style != LineStyle::Sunken) {
        DRAWING_ASSERT(false);
        return std::nullopt;
    }
    return Brush::MakeBevel(cx, cy, rx, ry, style);
}

// Has no CheckDrawing of its own, so the caller must have made sure that a painter is set.
void PainterRenderer::DrawTextAt(const StringBuffer& text, const Font& font, float maxWidth, float x, float y,
                                 const QColor& color)
{
    auto layout = ObjectRef<D2DTextLayout>::Adopt(
        CreateTextLayout(text.c_str(), static_cast<int32_t>(text.GetStrLen()), font, maxWidth, true));
    Painter().setPen(color);
    layout->Draw(Painter(), QPointF(x, y));
}

void PainterRenderer::DrawOverlayText(StringBuffer text, const Rect& box)
{
    if (!CheckDrawing())
        return;
    QPainterPath outline;
    outline.addRect(ToQRect(box));
    StrokePath(outline, MakePen(QBrush(QColor(96, 96, 96)), 1.0f, StrokeKind::Default));
    // The box's width is the layout's maximum width, but no clip is set, so long text can run
    // below the box.
    DrawTextAt(text, Font::GetMessageFont(), box.width, box.x, box.y, QColor(255, 0, 0));
}

void PainterRenderer::DrawToolTip(const char16_t* text, float x, float y, float opacity)
{
    if (!CheckDrawing())
        return;
    const QColor black = QColor::fromRgbF(0.0f, 0.0f, 0.0f, opacity);
    const QColor lightYellow = QColor::fromRgbF(1.0f, 1.0f, 224.0f / 255.0f, opacity);
    const Font font(StringBuffer(u"Segoe UI"), 11.0f);
    auto layout
        = ObjectRef<D2DTextLayout>::Adopt(CreateTextLayout(text, -1, font, D2DTextLayout::kUnboundedExtent, true));
    // The layout is unbounded, so this is the text's natural size, from which the box below is
    // made.
    const Vector textSize = layout->GetSize();

    // The tip goes to window coordinates whatever the caller's transform.
    const Matrix remembered = _transform;
    SetTransform(Matrix::Identity());
    // A one-unit stroke centred on a half covers whole pixels: x = 10.3 gives 10.5, and the line
    // fills pixel 10 exactly.
    const float left = std::floor(x) + 0.5f;
    const float top = std::floor(y) + 0.5f;
    // The 6 extra units are the 3 before the text, as in the Draw call below, and 3 after it.
    // Whole sizes keep the far edges on a half as well: a text 50.2 wide gets a box of 57.
    const QRectF box(left, top, std::ceil(textSize.x + 6.0f), std::ceil(textSize.y));
    QPainterPath shape;
    shape.addRoundedRect(box, 4.0, 4.0);
    Painter().fillPath(shape, lightYellow);
    StrokePath(shape, MakePen(QBrush(black), 1.0f, StrokeKind::Default));
    Painter().setPen(black);
    layout->Draw(Painter(), QPointF(x + 3.0f, y));
    SetTransform(remembered);
}

Vector PainterRenderer::PixelsToDipsSize(int32_t width, int32_t height)
{
    return {PixelsToDipsLength(width), PixelsToDipsLength(height)};
}

Vector PainterRenderer::PixelsToDips(int32_t x, int32_t y) { return PixelsToDipsSize(x, y); }

// Fractions are dropped towards zero, so a result of 10.9 pixels gives 10; DipsToPixelsRect rounds
// outwards instead.
PixelPoint PainterRenderer::DipsToPixels(float x, float y)
{
    return {SaturatedPixel(x / 96.0f * kRendererDpi), SaturatedPixel(y / 96.0f * kRendererDpi)};
}

EdgeRect PainterRenderer::PixelsToDipsRect(const PixelRect& rect)
{
    return {PixelsToDipsLength(rect.left), PixelsToDipsLength(rect.top), PixelsToDipsLength(rect.right),
            PixelsToDipsLength(rect.bottom)};
}

PixelRect PainterRenderer::DipsToPixelsRect(const EdgeRect& rect)
{
    return {SaturatedPixel(std::floor(DipsToPixelsLength(rect.left))),
            SaturatedPixel(std::floor(DipsToPixelsLength(rect.top))),
            SaturatedPixel(std::ceil(DipsToPixelsLength(rect.right))),
            SaturatedPixel(std::ceil(DipsToPixelsLength(rect.bottom)))};
}

} // namespace Drawing::Windows
