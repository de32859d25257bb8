/*
 * Measures a caption with Qt font metrics and picks the font and text to draw. Fit tries the given
 * font, then smaller sizes through Fits, and hands the text to Elide only when none of them fits.
 * Measuring uses the device drawn on, so the same caption can come out differently on another
 * resolution. Record leaves the outcome on the widget as a property.
 */
#include "app/desktop/CaptionFit.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <cmath>

namespace {

double LogicalDpiY(const QPaintDevice* device)
{
    if (device != nullptr && device->logicalDpiY() > 0)
        return device->logicalDpiY();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a usable device or screen, 96 dots per inch keeps the division in PointSizeOn away
    // from zero.
    return screen != nullptr && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
}

QFontMetricsF MetricsOf(const QFont& font, const QPaintDevice* device)
{
    return device != nullptr ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

QFont WithPointSize(const QFont& font, double points)
{
    QFont sized = font;
    sized.setPointSizeF(points);
    return sized;
}

} // namespace

double CaptionFit::PointSizeOn(const QFont& font, const QPaintDevice* device)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // A font set in pixels has no point size of its own: 16 pixels at 96 dpi give 16 * 72 / 96 =
    // 12 points.
    if (font.pixelSize() > 0)
        return font.pixelSize() * 72.0 / LogicalDpiY(device);
    return kMinPointSize;
}

bool CaptionFit::Fits(const QFont& font, const QString& text, const QSize& box, const QPaintDevice* device)
{
    const QFontMetricsF metrics = MetricsOf(font, device);
    // The height is rounded up to whole pixels: a line of 14.2 needs a box of 15.
    return metrics.horizontalAdvance(text) <= box.width() && std::ceil(metrics.height()) <= box.height();
}

QString CaptionFit::Elide(const QFont& font, const QString& text, int width, const QPaintDevice* device)
{
    const QFontMetricsF metrics = MetricsOf(font, device);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis = QString::fromLatin1(kEllipsis);
    QString kept = text;
    while (!kept.isEmpty()) {
        kept.chop(1);
        // A cut never ends in a space before the dots.
        const QString candidate = kept.trimmed() + ellipsis;
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // Returned even where the dots alone are wider than width.
    return ellipsis;
}

CaptionFit::Fitted CaptionFit::Fit(const QFont& largest, const QString& text, const QRect& box,
                                   const QPaintDevice* device)
{
    Fitted fitted{largest, text, text, box, false, {}, {}};
    if (text.isEmpty() || Fits(largest, text, box.size(), device))
        return fitted;
    const double start = PointSizeOn(largest, device);
    // Whole half points from just below the rule's size down to the smallest.
    for (double points = std::floor(start / kStepPoints) * kStepPoints; points >= kMinPointSize;
         points -= kStepPoints) {
        // A start of 10 rounds to 10.0, which already failed above, so 9.5 is tried first; a start
        // of 10.3 begins at 10.0.
        if (points >= start)
            continue;
        const QFont font = WithPointSize(largest, points);
        if (Fits(font, text, box.size(), device)) {
            fitted.font = font;
            return fitted;
        }
    }
    // A font already at or below the smallest size stays as given and is not enlarged.
    fitted.font = start > kMinPointSize ? WithPointSize(largest, kMinPointSize) : largest;
    fitted.text = Elide(fitted.font, text, box.width(), device);
    // A text that failed only on its height comes back whole, so this stays false.
    fitted.elided = fitted.text != text;
    return fitted;
}

void CaptionFit::Record(QWidget& widget, const std::vector<Fitted>& drawn)
{
    QVariantList list;
    for (const Fitted& fitted : drawn) {
        QVariantMap entry;
        entry.insert(QStringLiteral("text"), fitted.text);
        entry.insert(QStringLiteral("fullText"), fitted.fullText);
        entry.insert(QStringLiteral("box"), fitted.box);
        entry.insert(QStringLiteral("font"), fitted.font);
        entry.insert(QStringLiteral("pointSize"), PointSizeOn(fitted.font, &widget));
        entry.insert(QStringLiteral("elided"), fitted.elided);
        if (fitted.textColor.isValid())
            entry.insert(QStringLiteral("textColor"), fitted.textColor);
        if (fitted.background.isValid())
            entry.insert(QStringLiteral("background"), fitted.background);
        list.push_back(entry);
    }
    // Each call replaces the list of the one before.
    widget.setProperty("drawnTexts", list);
}
