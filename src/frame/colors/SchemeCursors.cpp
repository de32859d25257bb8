/*
 * Draws a dark arrow once at construction and picks between it and the usual arrow by scheme
 * index. Needs a running GUI application, as pixmaps do.
 */
#include "frame/colors/SchemeCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QCursor MakeDimmedArrow()
{
    // The arrow's outline at the usual pointer's size, hot spot at its tip.
    constexpr int kSize = 32;
    QPixmap pixmap(kSize, kSize);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 20);
    arrow.lineTo(6, 15);
    arrow.lineTo(10, 23);
    arrow.lineTo(13, 22);
    arrow.lineTo(9, 14);
    arrow.lineTo(15, 14);
    arrow.closeSubpath();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.0));
    painter.setBrush(QColor(0x18, 0x18, 0x18));
    painter.drawPath(arrow);
    painter.end();
    return QCursor(pixmap, 1, 1);
}

} // namespace

SchemeCursors::SchemeCursors()
    : _day(Qt::ArrowCursor)
    , _dimmed(MakeDimmedArrow())
{}

const QCursor* SchemeCursors::Choose(bool tintedSchemes, int32_t schemeIndex) const
{
    if (tintedSchemes)
        return nullptr;
    // Indexes 0 and 1 give the day arrow, 2 and up the dimmed one. The pointer is into this object
    // and must not outlive it.
    return schemeIndex > kLastDayScheme ? &_dimmed : &_day;
}
