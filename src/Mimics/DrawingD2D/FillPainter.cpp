#include "Mimics/DrawingD2D/FillPainter.h"

#include "Mimics/DrawingD2D/D2DBitmap.h"
#include "Mimics/DrawingLib/Graphics/Gradient.h"
#include "platform/FatalErrorReporter.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Drawing::Windows {

namespace {

// The stops in order of position, equal positions in the order they were
// added (a hard step); stops beyond 0 or 1 still shape the ramp between the
// ends, which take the colour the ramp has there.
QGradientStops ToRampStops(std::vector<Gradient::Stop> stops)
{
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Gradient::Stop& a, const Gradient::Stop& b) { return a.position < b.position; });
    auto color
        = [](const Gradient::Stop& stop) { return QColor::fromRgbF(stop.red, stop.green, stop.blue, stop.alpha); };
    auto colorAt = [&](float t) {
        std::size_t upper = 0;
        while (upper < stops.size() && !(stops[upper].position > t))
            ++upper;
        if (upper == 0)
            return color(stops.front());
        if (upper == stops.size())
            return color(stops.back());
        const Gradient::Stop& a = stops[upper - 1];
        const Gradient::Stop& b = stops[upper];
        const float f = (t - a.position) / (b.position - a.position);
        return QColor::fromRgbF(a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f,
                                a.blue + (b.blue - a.blue) * f, a.alpha + (b.alpha - a.alpha) * f);
    };
    QGradientStops result;
    if (stops.empty())
        return result;
    if (stops.front().position < 0.0f)
        result.append({0.0, colorAt(0.0f)});
    for (const Gradient::Stop& stop : stops) {
        if (stop.position >= 0.0f && stop.position <= 1.0f)
            result.append({stop.position, color(stop)});
    }
    if (stops.back().position > 1.0f)
        result.append({1.0, colorAt(1.0f)});
    // Qt orders stops of one position as it likes: keep them apart by the
    // smallest step so the later one applies after the step.
    for (qsizetype i = 1; i < result.size(); ++i) {
        if (result[i].first <= result[i - 1].first)
            result[i].first = std::nextafter(result[i - 1].first, 2.0);
    }
    if (!result.isEmpty() && result.back().first > 1.0) {
        // A step at the very end: the colour after it is never shown.
        result.removeLast();
    }
    return result;
}

constexpr uint32_t kSphereResourceId = 332;

QColor White(qreal alpha) { return QColor::fromRgbF(1.0f, 1.0f, 1.0f, static_cast<float>(alpha)); }
QColor Black(qreal alpha) { return QColor::fromRgbF(0.0f, 0.0f, 0.0f, static_cast<float>(alpha)); }

// Bands of light across the unit width: a cylinder's gloss.
QGradient GlossGradient()
{
    QLinearGradient gloss(0.0, 0.0, 1.0, 0.0);
    gloss.setSpread(QGradient::PadSpread);
    gloss.setStops({{0.0, White(0.0)}, {0.2, White(0.15)}, {0.35, White(0.45)}, {0.6, White(0.15)}, {1.0, White(0.0)}});
    return gloss;
}

// Light at (-1, -1) fading to nothing in the middle, dark towards (1, 1).
QGradient BevelGradient()
{
    QLinearGradient bevel(-1.0, -1.0, 1.0, 1.0);
    bevel.setSpread(QGradient::PadSpread);
    bevel.setStops({{0.0, White(0.45)}, {0.5, White(0.0)}, {0.5, Black(0.0)}, {1.0, Black(0.45)}});
    return bevel;
}

// A dome over the unit circle, lit from the top left.
QGradient RadialGradient()
{
    QRadialGradient radial(QPointF(0.0, 0.0), 1.0, QPointF(-0.2, -0.2));
    radial.setSpread(QGradient::PadSpread);
    radial.setStops(
        {{0.0, White(0.25)}, {0.65, White(0.0)}, {0.65, Black(0.0)}, {0.8, Black(0.12)}, {1.0, Black(0.25)}});
    return radial;
}

QBrush TransformedBrush(const QGradient& gradient, const QTransform& transform)
{
    QBrush brush(gradient);
    brush.setTransform(transform);
    return brush;
}

// The shaded sphere picture, read once for the process.
const QImage& SphereImage()
{
    static const QImage sphere = [] {
        // A failed read is reported where it happens; the brush then stays empty.
        QImage image;
        (void)LoadPngResourceImage(kSphereResourceId, image);
        return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }();
    return sphere;
}

void FillWith(QPainter& painter, const QPainterPath& shape, const QBrush& brush, qreal opacity)
{
    const qreal previous = painter.opacity();
    painter.setOpacity(previous * opacity);
    painter.fillPath(shape, brush);
    painter.setOpacity(previous);
}

} // namespace

bool FillPainter::IsFillVisible(uint32_t fillArgb, FillPattern pattern, uint32_t patternArgb)
{
    return (fillArgb >> 24) != 0 || (pattern != FillPattern::Solid && (patternArgb >> 24) != 0);
}

QImage FillPainter::MakePatternTile(uint32_t fillArgb, FillPattern pattern, uint32_t patternArgb)
{
    QImage tile(kPatternTileSize, kPatternTileSize, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor::fromRgba(fillArgb));
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = QColor::fromRgba(patternArgb);
    const QPen pen(QBrush(ink), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    switch (pattern) {
    case FillPattern::AscendingDiagonalStripes:
        painter.setPen(pen);
        painter.drawLine(QPointF(-1, 4), QPointF(9, -6));
        painter.drawLine(QPointF(-1, 12), QPointF(9, 2));
        break;
    case FillPattern::DescendingDiagonalStripes:
        painter.setPen(pen);
        painter.drawLine(QPointF(-1, 4), QPointF(9, 14));
        painter.drawLine(QPointF(-1, -4), QPointF(9, 6));
        break;
    case FillPattern::SmallCheckerboard:
        for (int y = 0; y < kPatternTileSize; y += 2)
            for (int x = (y / 2) % 2 * 2; x < kPatternTileSize; x += 4)
                painter.fillRect(QRectF(x, y, 2, 2), ink);
        break;
    case FillPattern::LargeCheckerboard:
        painter.fillRect(QRectF(0, 0, 4, 4), ink);
        painter.fillRect(QRectF(4, 4, 4, 4), ink);
        break;
    case FillPattern::SmallWaves:
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(4, 0), 5.0, 5.0);
        break;
    case FillPattern::Solid:
    default:
        // An unknown pattern is its fill colour alone.
        break;
    }
    return tile;
}

PaintBrush FillPainter::MakeFillBrush(uint32_t fillArgb, FillPattern pattern, uint32_t patternArgb)
{
    if (pattern == FillPattern::Solid)
        return {QBrush(QColor::fromRgba(fillArgb)), 1.0};
    return {QBrush(MakePatternTile(fillArgb, pattern, patternArgb)), 1.0};
}

PaintBrush FillPainter::MakeSphereBrush(uint8_t opacity, const Vector& center, const Vector& radius)
{
    const QImage& sphere = SphereImage();
    if (sphere.isNull())
        return {QBrush(Qt::NoBrush), 1.0};
    QBrush brush(sphere);
    brush.setTransform(QTransform(2.0 * radius.x / sphere.width(), 0.0, 0.0, 2.0 * radius.y / sphere.height(),
                                  center.x - radius.x, center.y - radius.y));
    return {brush, opacity / 255.0};
}

PaintBrush FillPainter::MakeBevelBrush(const Vector& center, const Vector& halfSize, LineStyle style)
{
    if (style != LineStyle::Raised && style != LineStyle::Sunken) {
        DRAWING_ASSERT_TEXT("false");
        return {QBrush(Qt::NoBrush), 1.0};
    }
    // Sunken mirrors the box, so the light comes from the bottom right.
    const qreal sign = style == LineStyle::Raised ? 1.0 : -1.0;
    return {TransformedBrush(BevelGradient(),
                             QTransform(sign * halfSize.x, 0.0, 0.0, sign * halfSize.y, center.x, center.y)),
            1.0};
}

PaintBrush FillPainter::MakeGradientBrush(const Gradient& gradient, const Rect& rect)
{
    Vector start;
    Vector end;
    gradient.GetEndPoints(rect, start, end);
    QLinearGradient ramp(start.x, start.y, end.x, end.y);
    ramp.setSpread(QGradient::PadSpread);
    ramp.setStops(ToRampStops(gradient.GetStops()));
    return {QBrush(ramp), 1.0};
}

float FillPainter::GetLightingOpacity(uint32_t fillArgb, uint8_t lightingAlpha)
{
    return static_cast<float>((fillArgb >> 24) * lightingAlpha) / 65025.0f;
}

void FillPainter::PaintLighting(QPainter& painter, const QPainterPath& shape, LightingStyle lighting,
                                uint8_t lightingAlpha, uint32_t fillArgb, const Rect& rect, const Rect& normalized)
{
    const qreal opacity = GetLightingOpacity(fillArgb, lightingAlpha);
    const qreal x = normalized.x;
    const qreal y = normalized.y;
    const qreal width = normalized.width;
    const qreal height = normalized.height;
    switch (lighting) {
    case LightingStyle::Vertical:
        // Bands across the width: a standing cylinder.
        FillWith(painter, shape, TransformedBrush(GlossGradient(), QTransform(width, 0.0, 0.0, 1.0, x, y)), opacity);
        break;
    case LightingStyle::Horizontal:
        // Bands across the height: a lying cylinder.
        FillWith(painter, shape, TransformedBrush(GlossGradient(), QTransform(0.0, height, -1.0, 0.0, x, y)), opacity);
        break;
    case LightingStyle::Radial:
        FillWith(painter, shape,
                 TransformedBrush(RadialGradient(),
                                  QTransform(width / 2.0, 0.0, 0.0, height / 2.0, x + width / 2.0, y + height / 2.0)),
                 opacity);
        break;
    case LightingStyle::LinearGradient: {
        // Laid across the rectangle as passed; the lighting alpha plays no part.
        const PaintBrush ramp = MakeGradientBrush(Gradient::ForLinearGradientLighting(fillArgb), rect);
        FillWith(painter, shape, ramp.brush, ramp.opacity);
        break;
    }
    case LightingStyle::None:
    default:
        break;
    }
}

} // namespace Drawing::Windows
