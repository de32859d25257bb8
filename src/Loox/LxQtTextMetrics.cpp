/*
 * Measures text with Qt fonts, building a font from the spec on each call, so both measures follow
 * the family, size and style that LxMakeFont sets.
 */
#include "Loox/LxQtTextMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

QFont LxMakeFont(const LxFontSpec& spec)
{
    QFont font(QString::fromStdString(spec.family));
    // The fraction is dropped, so 13.7 becomes 13.
    font.setPixelSize(static_cast<int>(spec.pixelSize > 0 ? spec.pixelSize : 12));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

double LxQtTextMetrics::textWidth(const LxFontSpec& font, std::string_view utf8)
{
    return QFontMetricsF(LxMakeFont(font))
        .horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

double LxQtTextMetrics::lineHeight(const LxFontSpec& font) { return QFontMetricsF(LxMakeFont(font)).height(); }
