/*
 * Draws one line of text cut to the space it has and reports sizes that let a layout squeeze it.
 * Painting and DrawnText share one elision, so both give the same string for the same width.
 */
#include "dialogs/ElidedLabel.h"

#include "app/desktop/CaptionFit.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString ElidedLabel::DrawnText() const { return CaptionFit::Elide(font(), text(), contentsRect().width(), this); }

// Does not depend on the text, so a long caption cannot widen its window.
QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(QStringLiteral("MMMM...")), metrics.height());
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Measured as the drawing measures it, in fractions of a pixel.
    const QFontMetricsF metrics(font(), this);
    // Rounding up plus one spare pixel keeps a label at its hinted width from being cut: 80.3
    // pixels of text ask for 82.
    const int width
        = std::max(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 1, minimumSizeHint().width());
    return QSize(width + margins.left() + margins.right() + 2 * margin(), fontMetrics().height());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = contentsRect();
    const QString shown = DrawnText();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(box, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
    // Keeps drawn and full text together, with a flag that is true only if something was cut.
    const CaptionFit::Fitted drawn{font(),
                                   shown,
                                   text(),
                                   box,
                                   shown != text(),
                                   palette().color(foregroundRole()),
                                   palette().color(backgroundRole())};
    CaptionFit::Record(*this, {drawn});
}
