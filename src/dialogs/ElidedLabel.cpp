#include "dialogs/ElidedLabel.h"

#include "app/desktop/CaptionFit.h"

#include <QPainter>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString ElidedLabel::DrawnText() const { return CaptionFit::Elide(font(), text(), contentsRect().width(), this); }

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(QStringLiteral("MMMM...")), metrics.height());
}

QSize ElidedLabel::sizeHint() const { return minimumSizeHint(); }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = contentsRect();
    const QString shown = DrawnText();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(box, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
    const CaptionFit::Fitted drawn{font(),
                                   shown,
                                   text(),
                                   box,
                                   shown != text(),
                                   palette().color(foregroundRole()),
                                   palette().color(backgroundRole())};
    CaptionFit::Record(*this, {drawn});
}
