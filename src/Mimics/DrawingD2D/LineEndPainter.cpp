#include "Mimics/DrawingD2D/LineEndPainter.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace Drawing::Windows {

namespace {

// How far the open arrow's apex sits inside the line's end, in stroke widths.
constexpr float kArrowApexInset = 1.07f;
// A stroke without a style of its own: miter limit 10 half widths.
constexpr qreal kDefaultMiterLimit = 10.0 / 2.0;

// Width 0 is a one-pixel hairline and a negative width |width| window
// pixels, as for the line itself.
QPen MakeArrowPen(const QColor& color, float width)
{
    QPen pen(QBrush(color), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(kDefaultMiterLimit);
    if (width > 0.0f) {
        pen.setWidthF(width);
    } else {
        pen.setCosmetic(true);
        pen.setWidthF(width == 0.0f ? 1.0f : -width);
    }
    return pen;
}

} // namespace

LineEndPainter::ArrowArms LineEndPainter::GetArrowArms(float size, bool atStart, float length, float width)
{
    const float w = std::abs(width);
    const float apexX = atStart ? kArrowApexInset * w : length - kArrowApexInset * w;
    // Along (w S - 1.07 w, w S / 2) at the start; w only scales it, so the
    // arms keep their angle for a hairline too.
    float dirX = atStart ? size - kArrowApexInset : kArrowApexInset - size;
    float dirY = size / 2.0f;
    const float dirLength = std::sqrt(dirX * dirX + dirY * dirY);
    if (dirLength > 0.0f) {
        dirX /= dirLength;
        dirY /= dirLength;
    } else {
        dirX = 0.0f;
        dirY = 0.0f;
    }
    return {{apexX, 0.0f}, {apexX + size * dirX, size * dirY}};
}

void LineEndPainter::DrawEnd(QPainter& painter, const QColor& color, const LineEnd& end, bool atStart, float length,
                             float width)
{
    const float s = end.size;
    switch (end.style) {
    case CapStyle::Round: {
        const float centerX = atStart ? s / 2.0f : length - s / 2.0f;
        QPainterPath circle;
        circle.addEllipse(QPointF(centerX, 0.0), s / 2.0f, s / 2.0f);
        painter.fillPath(circle, color);
        break;
    }
    case CapStyle::FilledArrow: {
        const float tipX = atStart ? 0.0f : length;
        const float baseX = atStart ? s : length - s;
        QPainterPath triangle(QPointF(tipX, 0.0));
        triangle.lineTo(baseX, -s / 2.0f);
        triangle.lineTo(baseX, s / 2.0f);
        triangle.closeSubpath();
        painter.fillPath(triangle, color);
        break;
    }
    case CapStyle::Arrow: {
        const ArrowArms arms = GetArrowArms(s, atStart, length, width);
        QPainterPath v(QPointF(arms.armTip.x, -arms.armTip.y));
        v.lineTo(arms.apex.x, arms.apex.y);
        v.lineTo(arms.armTip.x, arms.armTip.y);
        // Never dashed, whatever the line's style.
        painter.strokePath(v, MakeArrowPen(color, width));
        break;
    }
    case CapStyle::Flat:
    default:
        break;
    }
}

float LineEndPainter::PullBack(const LineEnd& end, float width, LineEndUse use)
{
    const float w = std::abs(width);
    const float s = end.size;
    switch (end.style) {
    case CapStyle::Round:
        return use == LineEndUse::Line ? 0.99f * s / 2.0f : s / 2.0f;
    case CapStyle::Arrow:
        return use == LineEndUse::Line ? 0.99f * w : 1.1f * w;
    case CapStyle::FilledArrow:
        return 0.99f * s;
    case CapStyle::Flat:
    default:
        return 0.0f;
    }
}

} // namespace Drawing::Windows
