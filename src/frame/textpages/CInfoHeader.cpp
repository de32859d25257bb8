/*
 * Paints the title and the row of column titles of a text page, taking the column positions from
 * the CChanLines object that also places the lines below. Draw belongs before the lines are
 * painted, because it may change the columns to fit a caption. Captions come from the lookup, or
 * from a built-in text where the lookup gives none. What is painted is also recorded in _drawn,
 * and the caller's painter state is restored at the end.
 */
#include "frame/textpages/CInfoHeader.h"

#include "platform/QtPlatform/QtStrings.h"

#include "frame/bars/CChanLines.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>

using platform::ToQString;

namespace {

constexpr uint32_t kPreReleaseBlue = 0xFF0000;

// Mode 0 shows the tag, 1 the number and 2 both; another value shows neither.
bool ShowsTag(int32_t mode) { return mode == 0 || mode == 2; }
bool ShowsNumber(int32_t mode) { return mode == 1 || mode == 2; }

} // namespace

CInfoHeader::CInfoHeader(int width, int height, TextLookup text, bool preRelease)
    : _width(width)
    , _height(height)
    , _text(std::move(text))
    , _preRelease(preRelease)
{}

// A missing lookup and an empty answer both lead to the built-in text. The limit cuts either kind
// and counts UTF-16 units: "Report Type" just fits into 11, while a looked-up "Delay" cut at 3
// becomes "Del". A limit of 0 means none.
std::u16string CInfoHeader::Caption(int32_t textId, std::u16string_view builtIn, std::size_t maxLength) const
{
    std::u16string caption = _text ? _text(textId) : std::u16string();
    if (caption.empty())
        caption = builtIn;
    if (maxLength > 0 && caption.size() > maxLength)
        caption.resize(maxLength);
    return caption;
}

// The left and right edges come from the line painter, and only the height is set here. A right of
// 0 or more replaces the column's own right edge. A column without width is neither painted nor
// recorded, so DrawnTexts can hold fewer titles than were asked for.
void CInfoHeader::DrawColumn(QPainter& painter, const CChanLines& lines, int column, bool dateAndTime, int top,
                             int bottom, const std::u16string& text, int alignment, int right)
{
    QRect cell(0, top, 0, bottom - top);
    lines.GetColumnRect(column, cell, dateAndTime);
    if (right >= 0)
        cell.setRight(right);
    if (cell.width() <= 0)
        return;
    painter.drawText(cell, alignment | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(text));
    _drawn.push_back(text);
}

void CInfoHeader::Draw(bool dateAndTime, QPainter& painter, const std::u16string& title, CChanLines& lines,
                       bool valueColumns)
{
    _drawn.clear();
    const int lineHeight = lines.GetLineHeight();
    painter.save();
    painter.fillRect(QRect(0, 0, _width, lines.GetHeaderHeight()), _background.ToQColor());
    // The lines' own face and size: a header larger than its lines overruns their columns.
    painter.setFont(lines.GetBoldFont());
    painter.setPen(_textColor.ToQColor());
    // The title starts a tenth of the way in: at a width of 1000 it begins at 100 and has 900
    // left. A line height of 0 counts as 1 here.
    painter.drawText(QRect(_width / 10, 1, _width - _width / 10, std::max(lineHeight, 1)),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(title));
    _drawn.push_back(title);

    // The column titles take the third line of the header: at a line height of 20 they run from 40
    // to 60.
    const int top = 2 * lineHeight;
    const int bottom = 3 * lineHeight;
    const int32_t mode = lines.GetSettings().tagNumberMode;
    if (ShowsTag(mode))
        DrawColumn(painter, lines, CChanLines::kTag, dateAndTime, top, bottom, Caption(10105, u"Tag"),
                   Qt::AlignHCenter);
    if (ShowsNumber(mode))
        DrawColumn(painter, lines, CChanLines::kNumber, dateAndTime, top, bottom, Caption(10127, u"Channel"),
                   Qt::AlignRight);
    const std::u16string secondText = Caption(10125, u"Report Type", 11);
    const std::u16string description = Caption(10102, u"Description");
    // The header names the column whole where the description has room to
    // give; the lines below keep to the same columns.
    const QFontMetrics metrics(painter.font());
    // Has to come before the second text and the description are drawn, since it may change the
    // rectangles GetColumnRect gives for them.
    lines.FitSecondTextCaption(metrics.horizontalAdvance(ToQString(secondText)),
                               metrics.horizontalAdvance(ToQString(description)), dateAndTime);
    DrawColumn(painter, lines, CChanLines::kSecondText, dateAndTime, top, bottom, secondText, Qt::AlignLeft);
    DrawColumn(painter, lines, CChanLines::kDescription, dateAndTime, top, bottom, description, Qt::AlignLeft);
    if (valueColumns) {
        DrawColumn(painter, lines, CChanLines::kDelay, dateAndTime, top, bottom, Caption(10101, u"DT", 3),
                   Qt::AlignHCenter);
        // Passing the full width lets the status title run on to the right end of the header.
        DrawColumn(painter, lines, CChanLines::kMarker, dateAndTime, top, bottom, Caption(10104, u"Status"),
                   Qt::AlignHCenter, _width);
    }
    if (dateAndTime) {
        DrawColumn(painter, lines, CChanLines::kDate, dateAndTime, top, bottom, Caption(10126, u"Date"),
                   Qt::AlignHCenter);
        DrawColumn(painter, lines, CChanLines::kTime, dateAndTime, top, bottom, Caption(10106, u"Time"),
                   Qt::AlignHCenter);
    }
    if (valueColumns) {
        DrawColumn(painter, lines, CChanLines::kValue, dateAndTime, top, bottom, Caption(10108, u"Value"),
                   Qt::AlignRight);
        DrawColumn(painter, lines, CChanLines::kUnits, dateAndTime, top, bottom, Caption(10107, u"Units", 5),
                   Qt::AlignHCenter);
        DrawColumn(painter, lines, CChanLines::kLimits, dateAndTime, top, bottom, Caption(10103, u"Limits"),
                   Qt::AlignHCenter);
    } else {
        // The value column keeps its place and only carries another title on pages without value
        // columns.
        DrawColumn(painter, lines, CChanLines::kValue, dateAndTime, top, bottom, Caption(10128, u"Hits"),
                   Qt::AlignRight);
    }
    if (_preRelease) {
        const std::u16string notice = u"This Beta-Release is intended for internal use only.";
        // A QRect made of two points includes both: at a width of 1000 the band runs from 501 to
        // 1000 and from 10 to 28. It is filled first so that a long title does not show through
        // the notice.
        const QRect band(QPoint(_width / 2 + 1, 10), QPoint(_width, 28));
        painter.fillRect(band, _background.ToQColor());
        painter.setPen(ColorItemHandle::ToQColor(lines.GetSettings().status.Dim(kPreReleaseBlue)));
        painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, ToQString(notice));
        _drawn.push_back(notice);
    }
    painter.restore();
}
