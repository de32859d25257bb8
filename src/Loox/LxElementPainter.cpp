/*
 * Draws one page element through a QPainter. LxPaintElement builds a transform from the zoom, the
 * primitive's position and the element's rotation, then picks the drawing steps by graphic class.
 * From there on coordinates are page units, so sizes meant in screen pixels are divided by the
 * zoom or left to a cosmetic pen. For smoothed shapes the order matters: render hint and pen
 * first, then StrokeOnPixelCentres, which reads both, then the shape.
 */
#include "Loox/LxElementPainter.h"

#include "Loox/LxElement.h"
#include "Loox/LxImageFrames.h"
#include "Loox/LxPrimitive.h"
#include "Loox/LxQtTextMetrics.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kShadowLight = 0xE1E1E1;
constexpr uint32_t kShadowDark = 0x646464;
constexpr uint32_t kMissingImageGrey = 0x808080;
constexpr double kArrowPixels = 8;
// From this width on a closed shape has no outline.
constexpr int kNoOutlineWidth = 6;

Qt::PenStyle PenStyle(int lineStyle)
{
    switch (lineStyle) {
    case 1:
    case 5:
        return Qt::DashLine;
    case 2:
    case 6:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// Styles 1 and 2 are solid in the background colour, 3 to 8 pick a hatch in the foreground colour:
// 5 gives kHatches[2], the cross. Other values, 0 included, fill nothing.
QBrush FillBrush(const LxElement& element)
{
    static constexpr Qt::BrushStyle kHatches[]
        = {Qt::HorPattern, Qt::VerPattern, Qt::CrossPattern, Qt::BDiagPattern, Qt::FDiagPattern, Qt::DiagCrossPattern};
    const int style = element.fillStyle();
    if (style == 1 || style == 2)
        return QBrush(LxQColor(element.background()));
    if (style >= 3 && style <= 8)
        return QBrush(LxQColor(element.foreground()), kHatches[style - 3]);
    return Qt::NoBrush;
}

// Only a closed shape loses its outline at a large width; an open line is nothing but its stroke
// and keeps it.
QPen OutlinePen(const LxElement& element, bool closed)
{
    if (closed && element.lineWidth() >= kNoOutlineWidth)
        return Qt::NoPen;
    QPen pen(LxQColor(element.foreground()));
    pen.setWidthF(element.lineWidth());
    pen.setStyle(PenStyle(element.lineStyle()));
    // Widths are pixels whatever the zoom.
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Two mitred bands inside the box, light along the top and left, dark along the bottom and right;
// inverting swaps the colours. The thickness is in pixels: 4 at zoom 2 makes t 2 page units, which
// the painter scales back to 4.
void PaintShadow(QPainter& painter, const QRectF& box, const LxElement& element, double zoom)
{
    const double t = element.shadowThickness() / zoom;
    if (t <= 0)
        return;
    const QColor light = LxQColor(element.shadowInverted() != 0 ? kShadowDark : kShadowLight);
    const QColor dark = LxQColor(element.shadowInverted() != 0 ? kShadowLight : kShadowDark);
    const double l = box.left();
    const double r = box.left() + box.width();
    const double top = box.top();
    const double b = box.top() + box.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawPolygon(QPolygonF({{l, top}, {r, top}, {r - t, top + t}, {l + t, top + t}, {l + t, b - t}, {l, b}}));
    painter.setBrush(dark);
    painter.drawPolygon(QPolygonF({{r, top}, {r, b}, {l, b}, {l + t, b - t}, {r - t, b - t}, {r - t, top + t}}));
}

// A filled triangle with its point at tip. From (0,0) to (10,0) at zoom 1, back is (2,0) and side
// (0,4), so the base runs from (2,4) to (2,-4).
void PaintArrow(QPainter& painter, QPointF from, QPointF tip, double zoom, const QColor& color)
{
    const double dx = tip.x() - from.x();
    const double dy = tip.y() - from.y();
    const double length = std::hypot(dx, dy);
    // Two equal points give no direction, and the divisions below would be by zero.
    if (length <= 0)
        return;
    const double size = kArrowPixels / zoom;
    const double ux = dx / length;
    const double uy = dy / length;
    const QPointF back(tip.x() - ux * size, tip.y() - uy * size);
    const QPointF side(-uy * size / 2, ux * size / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(QPolygonF({tip, back + side, back - side}));
}

QPolygonF Points(const LxElement& element)
{
    QPolygonF polygon;
    for (const auto& [x, y] : element.points())
        polygon << QPointF(x, y);
    return polygon;
}

// A short straight line as the screen shows it: plain pixels draw it as
// well. A line of more points is smoothed whatever its size.
bool WithinPixels(const QPainter& painter, const QPolygonF& points, const LxSmoothing& smoothing)
{
    if (smoothing.minimumPixels <= 0 || points.size() != 2)
        return false;
    // The painter's transform must already hold the zoom and rotation, as the limit is in pixels:
    // a level line of 3 units at zoom 2 is 6 wide and passes a limit of 6.
    const QRectF extent = painter.transform().map(points).boundingRect();
    return extent.width() <= smoothing.minimumPixels && extent.height() <= smoothing.minimumPixels;
}

void PaintText(QPainter& painter, LxElement& element, const QRectF& box, double zoom)
{
    painter.setFont(LxMakeFont(element.font()));
    painter.setPen(LxQColor(element.foreground()));
    const QString text = QString::fromUtf8(element.string());
    if (element.graphicClass() == LxElement::kParagraph) {
        // Intersecting keeps the caller's clip; replacing it would let text spill outside the area
        // being redrawn.
        painter.setClipRect(box, Qt::IntersectClip);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        return;
    }
    QRectF clip = box;
    // The maximum width is in pixels: 100 at zoom 2 allows 50 page units. 0 sets no limit.
    if (element.maxWidth() > 0)
        clip.setWidth(std::min(box.width(), element.maxWidth() / zoom));
    painter.setClipRect(clip, Qt::IntersectClip);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (element.wrapWords() != 0 ? Qt::TextWordWrap : 0);
    // Unwrapped text is laid out in a huge rectangle so that the clip alone cuts it; wrapped text
    // breaks at the clip's width.
    painter.drawText(QRectF(box.left(), box.top(), element.wrapWords() != 0 ? clip.width() : 1e6, 1e6), flags, text);
}

void PaintPixmap(QPainter& painter, LxElement& element, const QRectF& box)
{
    LxImageFrames* frames = element.imageFrames();
    if (frames == nullptr || frames->frames.empty()) {
        painter.fillRect(box, LxQColor(kMissingImageGrey));
        return;
    }
    double frame = 0;
    element.getDouble("FRAME", &frame);
    const auto count = static_cast<int64_t>(frames->frames.size());
    // The remainder is taken in double before the cast, so a huge FRAME can't overflow the
    // integer; NaN and infinity show frame 0. With 4 frames 9.7 gives 1, and -1 becomes 3 once the
    // count is added below.
    int64_t index = std::isfinite(frame) ? static_cast<int64_t>(std::fmod(std::trunc(frame), double(count))) : 0;
    if (index < 0)
        index += count;
    painter.drawImage(box, frames->frames[static_cast<std::size_t>(index)]);
}

// A smoothed stroke of odd width is centred on pixel centres, as the plain
// one is: from whole coordinates it would fall on a pixel edge and spread
// over two rows at half strength.
void StrokeOnPixelCentres(QPainter& painter)
{
    if (!painter.testRenderHint(QPainter::Antialiasing) || painter.pen().style() == Qt::NoPen)
        return;
    const int width = std::max(1, static_cast<int>(std::lround(painter.pen().widthF())));
    // Multiplied on the right, the shift applies last, in device pixels, so it is half a pixel at
    // any zoom or rotation.
    if (width % 2 == 1)
        painter.setTransform(painter.transform() * QTransform::fromTranslate(0.5, 0.5));
}

} // namespace

QColor LxQColor(uint32_t color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

void LxPaintElement(QPainter& painter, LxElement& element, double zoom, int blinkPhase, const LxSmoothing& smoothing)
{
    // Left before save(), so no restore() is owed. The zoom test also guards the divisions by zoom
    // in the helpers.
    if (element.show() == 0 || (blinkPhase == 1 && element.blink() != 0) || zoom <= 0)
        return;
    const LxPrimitive* primitive = element.primitive();
    painter.save();
    QTransform transform;
    // Qt applies the last call first: a point is turned about the pivot, moved by the primitive's
    // position, then scaled. At zoom 2, x 5 in a primitive at 10 lands on 30.
    transform.scale(zoom, zoom);
    if (primitive != nullptr)
        transform.translate(primitive->x(), primitive->y());
    if (element.rotation() != 0) {
        double px = 0;
        double py = 0;
        element.pivot(&px, &py);
        transform.translate(px, py);
        transform.rotate(element.rotation());
        transform.translate(-px, -py);
    }
    painter.setTransform(transform, true);
    const QRectF box(element.rx(), element.ry(), element.rwidth(), element.rheight());
    switch (element.graphicClass()) {
    case LxElement::kRect:
        painter.setBrush(FillBrush(element));
        painter.setPen(OutlinePen(element, true));
        painter.drawRect(box);
        PaintShadow(painter, box, element, zoom);
        break;
    case LxElement::kPolygon:
        painter.setRenderHint(QPainter::Antialiasing, smoothing.on);
        painter.setBrush(FillBrush(element));
        painter.setPen(OutlinePen(element, true));
        StrokeOnPixelCentres(painter);
        painter.drawPolygon(Points(element));
        break;
    case LxElement::kArc:
        painter.setRenderHint(QPainter::Antialiasing, smoothing.on);
        painter.setPen(OutlinePen(element, true));
        StrokeOnPixelCentres(painter);
        // Qt counts these angles in sixteenths of a degree and the element in sixty-fourths, hence
        // the 4: 5760 becomes 1440, which is 90 degrees. Without a fill the arc stays open, with
        // no lines to the centre.
        if (element.fillStyle() != 0) {
            painter.setBrush(FillBrush(element));
            painter.drawPie(box, element.angle1() / 4, element.angle2() / 4);
        } else {
            painter.drawArc(box, element.angle1() / 4, element.angle2() / 4);
        }
        break;
    case LxElement::kLine: {
        const QPolygonF points = Points(element);
        painter.setRenderHint(QPainter::Antialiasing, smoothing.on && !WithinPixels(painter, points, smoothing));
        painter.setPen(OutlinePen(element, false));
        StrokeOnPixelCentres(painter);
        painter.drawPolyline(points);
        const QColor color = LxQColor(element.foreground());
        // Bit 1 puts a head on the last point, bit 2 on the first, and 3 on both. The polyline
        // must be drawn by now, since PaintArrow replaces the pen and brush.
        if (points.size() >= 2 && (element.lineArrow() & 1) != 0)
            PaintArrow(painter, points[points.size() - 2], points.back(), zoom, color);
        if (points.size() >= 2 && (element.lineArrow() & 2) != 0)
            PaintArrow(painter, points[1], points[0], zoom, color);
        break;
    }
    case LxElement::kText:
    case LxElement::kParagraph:
        if (element.fillStyle() != 0)
            painter.fillRect(box, FillBrush(element));
        if (element.graphicClass() == LxElement::kParagraph && element.lineWidth() < kNoOutlineWidth) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(OutlinePen(element, true));
            painter.drawRect(box);
        }
        PaintText(painter, element, box, zoom);
        break;
    case LxElement::kPixmap:
        PaintPixmap(painter, element, box);
        break;
    default:
        break;
    }
    painter.restore();
}
