/*
 * Paints channel and event records as lines of cells on a caller's QPainter, and builds padded
 * text lines for printing. Layout comes first: it turns the window size into line rectangles,
 * header height and font size, which drawing, hit tests and tooltips then use. DrawChannelLine
 * keeps the last records of each line and repaints the cells whose content differs, while
 * DrawEventLine repaints its whole line without comparing. Cell text reaches the painter through
 * PaintCell, which also records it in _painted and _drawnCells for GetPaintedCell and DrawnCells.
 * The printing methods need no painter and no layout.
 */
#include "frame/bars/CChanLines.h"

#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "app/desktop/CaptionFit.h"
#include "frame/colors/ColorContrast.h"

#include "platform/QtPlatform/QtStrings.h"

#include "connection/ChannelState.h"
#include "frame/bars/IChannelLineFormat.h"
#include "frame/bars/IListFonts.h"
#include "platform/QtPlatform/QtLogFont.h"
#include "platform/Utf.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <cstring>

using platform::ToQString;

namespace {

// A column's start and end in layout units, not pixels; GetColumnRect scales them. A negative from
// marks a column that the mode leaves out.
struct ColumnSpan {
    int from;
    int to;
};

// Positions in units of the column width divided by the mode's total; the
// second pair of columns 4 and 5 applies with the date and time shown.
struct ModeLayout {
    int total;
    std::array<ColumnSpan, CChanLines::kColumnCount> spans;
    ColumnSpan secondTextWithDate;
    ColumnSpan descriptionWithDate;
    // The tag or number area ends here and the name and description area begins; GetTooltipRect
    // splits the line at this position.
    int tagNumberEnd;
    int descriptionEnd;
};

constexpr ColumnSpan kNone{-1, -1};

// Indexed by mode: 0 has the tag (10 units), 1 the number (8), 2 both (18), and 125 units follow,
// hence the totals 135, 133 and 143. A change to one width must be carried through all later
// spans, the two spans with date, the two ends and the total. Without date and time, columns 4 and
// 5 lie over the unused date and time columns: in mode 0 the second text starts at 11 instead of
// 30, while the description ends at 81 either way.
constexpr std::array<ModeLayout, 3> kLayouts{{
    {135,
     {{{0, 10},
       kNone,
       {10, 20},
       {20, 30},
       {11, 22},
       {22, 81},
       {81, 90},
       {90, 96},
       {96, 118},
       {118, 121},
       {121, 123},
       {123, 135}}},
     {30, 41},
     {41, 81},
     10,
     81},
    {133,
     {{kNone,
       {0, 8},
       {8, 18},
       {18, 28},
       {9, 20},
       {20, 79},
       {79, 88},
       {88, 94},
       {94, 116},
       {116, 119},
       {119, 121},
       {121, 133}}},
     {28, 39},
     {39, 79},
     8,
     79},
    {143,
     {{{0, 10},
       {10, 18},
       {18, 28},
       {28, 38},
       {19, 30},
       {30, 89},
       {89, 98},
       {98, 104},
       {104, 126},
       {126, 129},
       {129, 131},
       {131, 143}}},
     {38, 49},
     {49, 89},
     18,
     89},
}};

// A mode other than 1 or 2 falls back to the first layout, so the index stays within kLayouts
// whatever the settings hold.
const ModeLayout& LayoutOf(int32_t mode)
{
    return kLayouts[mode == 1 || mode == 2 ? static_cast<std::size_t>(mode) : 0];
}

bool ShowsTag(int32_t mode) { return mode == 0 || mode == 2; }
bool ShowsNumber(int32_t mode) { return mode == 1 || mode == 2; }

// Measured by Layout to choose the font size and never drawn; a longer text here makes all lines'
// fonts smaller.
const char16_t kProbeText[]
    = u"TAGNUMBERS-23:59:55.6-Report Type-_____4_________5_________6_________7_________8_________9"
      u"_________0_________1_________2_______";

// Taking the array by reference keeps its size N in the type, so the helper gets the field as an
// array and not as a bare pointer. The result is a string of its own, independent of the record.
template <std::size_t N>
std::u16string FieldText(const char16_t (&field)[N])
{
    return std::u16string(platform::TextOfField(field));
}

// Compares the whole field, including what follows a terminator. Leftover bytes there count as a
// change, which costs a repaint but never misses one.
bool SameBytes(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

} // namespace

// Makes the fonts at once, so that they follow the given settings even before the first Layout.
CChanLines::CChanLines(Settings settings)
    : _settings(std::move(settings))
{
    MakeFonts();
}

// Without a format object the text is empty, so the cell is painted blank rather than left with
// its previous date.
std::u16string CChanLines::DateText(uint64_t ms) const
{
    return _settings.format != nullptr ? _settings.format->DateText(ms) : std::u16string();
}

std::u16string CChanLines::TimeText(uint64_t ms) const
{
    return _settings.format != nullptr ? _settings.format->TimeText(ms) : std::u16string();
}

// Only stores the colours. Lines already on screen keep their old ones until they are drawn again.
void CChanLines::SetColorSets(const ColorSet& even, const ColorSet& odd) { _sets = {even, odd}; }

// Copies the mode and the captions only; fonts, formats, separators and print settings stay as
// they are. Nothing is repainted, so after a mode change the columns already on screen stay in
// their old places until the caller draws everything again.
void CChanLines::TakeModeAndTexts(const Settings& from)
{
    _settings.tagNumberMode = from.tagNumberMode;
    _settings.markerText = from.markerText;
    _settings.rocText = from.rocText;
    _settings.averageText = from.averageText;
    _settings.sensorFailText = from.sensorFailText;
    _settings.status.notAvailableText = from.status.notAvailableText;
    _settings.status.inhibitText = from.status.inhibitText;
    _settings.status.skippedText = from.status.skippedText;
    _settings.status.rateText = from.status.rateText;
    _settings.status.averageText = from.status.averageText;
}

// Asks the font service first and falls back to the configured family when there is no service or
// it reports failure, so a usable font always comes back.
QFont CChanLines::LineFont(int pixels, bool bold) const
{
    platform::LogFont made{};
    if (_settings.fonts != nullptr && _settings.fonts->CreateListFont(made, pixels, bold, false))
        return platform::ToQFont(made);
    QFont font(ToQString(_settings.fontFamily));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A height of zero, as when Layout found no size that fits, becomes 12 pixels. The language is
// remembered here so that DrawBackground can tell when the fonts are out of date.
void CChanLines::MakeFonts()
{
    const int pixels = _fontHeight > 0 ? _fontHeight : 12;
    _fontLanguage = _settings.fonts != nullptr ? _settings.fonts->UseAltLanguage() : 0;
    _normalFont = LineFont(pixels, false);
    _boldFont = LineFont(pixels, true);
}

// Derives the geometry in one of four ways. Line heights are rounded to nearest while font heights
// are rounded down: paged without margin, a height of 710 gives (710 + 18) / 36 = 20 for the line
// but 710 / 36 = 19 for the font. An unchanged paged layout returns early and so keeps the
// widening and the record of drawn cells; any other call resets both.
void CChanLines::Layout(int width, int height, int lineCount, bool paged, bool margin, bool compact)
{
    if (paged && width == _totalWidth && height == _totalHeight && lineCount == _lineCount)
        return;
    _lineCount = std::clamp(lineCount, 0, kMaxLines);
    _totalWidth = width;
    _totalHeight = height;
    _width = paged && margin ? width - 20 : width;
    // At least one line is assumed, so that an empty list does not divide by zero below.
    const int count = std::max(_lineCount, 1);
    if (paged && margin) {
        // Three header lines, the lines themselves and one spare line at the bottom share the
        // height. With 36 lines and a height of 800, each gets (800 + 20) / 40 = 20 pixels and the
        // header 60.
        _lineHeight = (height + (count + 4) / 2) / (count + 4);
        _fontHeight = height / (count + 4);
        _headerHeight = 3 * _lineHeight;
    } else if (paged) {
        // The page is divided into 36 slots whatever the line count, three of them for the header,
        // so lines keep their height when the list grows or shrinks.
        _lineHeight = (height + 18) / 36;
        _fontHeight = height / 36;
        _headerHeight = 3 * _lineHeight;
    } else if (compact) {
        // The compact form has no header line, just two pixels above the first line; the rest is
        // shared among the lines.
        _headerHeight = 2;
        const int usable = height - 2;
        _lineHeight = (usable + count / 2) / count;
        _fontHeight = usable / count;
    } else {
        _lineHeight = (height + (count + 1) / 2) / (count + 1);
        _fontHeight = height / (count + 1);
        _headerHeight = _lineHeight;
    }
    // The font shrinks until the probe text fits a line.
    const QString probe = ToQString(kProbeText);
    // Measured in bold because cells may be drawn bold and both fonts share one size. The probe
    // must be strictly narrower than the width and lower than the line. If nothing fits, the loop
    // ends at zero and MakeFonts puts in its default.
    while (_fontHeight > 0) {
        const QFontMetrics metrics(LineFont(_fontHeight, true));
        if (metrics.horizontalAdvance(probe) < _width && metrics.height() < _lineHeight)
            break;
        --_fontHeight;
    }
    MakeFonts();
    _secondTextWidening = 0;
    // The recorded boxes belong to the old geometry and would be reported at places where nothing
    // is drawn any more.
    _drawnCells.clear();
    // All kMaxLines rectangles are set, not just those in use, because GetLineRect and ClearLines
    // also accept lines beyond the current count. QRect includes its bottom right point, so a
    // line's last pixel row is also the first of the next line.
    for (int i = 0; i < kMaxLines; ++i)
        _lines[static_cast<std::size_t>(i)].rect
            = QRect(QPoint(0, _headerHeight + i * _lineHeight), QPoint(_width, _headerHeight + (i + 1) * _lineHeight));
}

// Checks against kMaxLines and not the current count, so a line below the last one used still has
// a rectangle. Any other index gives an empty one.
QRect CChanLines::GetLineRect(int line) const
{
    if (line < 0 || line >= kMaxLines)
        return {};
    return _lines[static_cast<std::size_t>(line)].rect;
}

// Sets only the left and right edges and leaves top and bottom as the caller had them, which lets
// CellRect pass in a line's rectangle. With a width of 1350 and a total of 135, the span 22 to 81
// becomes 22 * 10 + 2 = 222 to 81 * 10 - 2 = 808. A column outside the array makes at() throw.
void CChanLines::GetColumnRect(int column, QRect& rect, bool dateAndTime) const
{
    const ModeLayout& layout = LayoutOf(_settings.tagNumberMode);
    ColumnSpan span = layout.spans.at(static_cast<std::size_t>(column));
    if (dateAndTime && column == kSecondText)
        span = layout.secondTextWithDate;
    if (dateAndTime && column == kDescription)
        span = layout.descriptionWithDate;
    // A column left out gets the edges 2 and -2, a width of -3, which PaintCell takes as nothing
    // to paint.
    if (span.from < 0) {
        rect.setLeft(2);
        rect.setRight(-2);
        return;
    }
    const int left = span.from * _width / layout.total + (column == kValue ? -2 : 2);
    const int right = span.to * _width / layout.total - 2;
    // The same widening moves the description's left edge and the second text's right edge, so the
    // gap between them stays and the other columns do not move.
    rect.setLeft(left + (column == kDescription ? _secondTextWidening : 0));
    rect.setRight(right + (column == kSecondText ? _secondTextWidening : 0));
}

// Widens the second text column for its caption, but only by what the description's caption can
// spare. If 20 pixels are needed and the description has 10 to spare, the widening is 10. Call it
// after Layout, which resets the widening to zero.
void CChanLines::FitSecondTextCaption(int captionWidth, int descriptionCaptionWidth, bool dateAndTime)
{
    // GetColumnRect adds the current widening, so it must be zero while the plain widths are
    // measured; otherwise repeated calls would build on each other.
    _secondTextWidening = 0;
    QRect second;
    QRect description;
    GetColumnRect(kSecondText, second, dateAndTime);
    GetColumnRect(kDescription, description, dateAndTime);
    const int spare = std::max(description.width() - descriptionCaptionWidth, 0);
    _secondTextWidening = std::clamp(captionWidth - second.width(), 0, spare);
}

// Kinds 0 and 1 give the tag and number area, 4 and 5 the area from there to the end of the
// description. On false the rectangle is not a result: it is untouched for a bad line, but holds
// the whole line for another kind.
bool CChanLines::GetTooltipRect(int line, QRect& rect, int kind) const
{
    if (line < 0 || line >= _lineCount || line > 31)
        return false;
    const ModeLayout& layout = LayoutOf(_settings.tagNumberMode);
    const QRect& lineRect = _lines[static_cast<std::size_t>(line)].rect;
    rect = lineRect;
    if (kind == 0 || kind == 1) {
        rect.setLeft(0);
        rect.setRight(layout.tagNumberEnd * _width / layout.total);
        return true;
    }
    if (kind == 4 || kind == 5) {
        rect.setLeft(layout.tagNumberEnd * _width / layout.total);
        rect.setRight(layout.descriptionEnd * _width / layout.total);
        return true;
    }
    return false;
}

// Combines a line's vertical extent with a column's horizontal one. The cell therefore covers the
// full line height, including the pixel rows where DrawFrame draws.
QRect CChanLines::CellRect(int line, int column, bool dateAndTime) const
{
    QRect cell = _lines[static_cast<std::size_t>(line)].rect;
    GetColumnRect(column, cell, dateAndTime);
    if (column == kStatus)
        cell.setRight(_width - 2);
    return cell;
}

// Wipes the whole area but keeps the records stored per line. DrawChannelLine needs fullRepaint
// afterwards, or cells whose values have not changed would stay blank.
void CChanLines::DrawBackground(QPainter& painter)
{
    // The language switched since: its face, measured as before.
    if (_settings.fonts != nullptr && _settings.fonts->UseAltLanguage() != _fontLanguage)
        MakeFonts();
    // The header and any margin take the even lines' background; the lines are then filled over it
    // with their own.
    painter.fillRect(QRect(0, 0, _totalWidth, _totalHeight), ColorItemHandle::ToQColor(_sets[0].background));
    // Nothing painted before shows any more: only what is painted after
    // counts as drawn.
    _drawnCells.clear();
    for (int i = 0; i < _lineCount; ++i)
        painter.fillRect(_lines[static_cast<std::size_t>(i)].rect, ColorItemHandle::ToQColor(SetOf(i).background));
}

// Clears the lines from first to last, both included, and forgets their records, so the next
// DrawChannelLine compares with empty ones and paints whatever is not empty. Indexes outside the
// line array are skipped, and the selection stays.
void CChanLines::ClearLines(QPainter& painter, int first, int last)
{
    for (int i = std::max(first, 0); i <= last && i < kMaxLines; ++i) {
        Line& line = _lines[static_cast<std::size_t>(i)];
        painter.fillRect(line.rect, ColorItemHandle::ToQColor(SetOf(i).background));
        line.config = {};
        line.update = {};
        for (int column = 0; column < kColumnCount; ++column)
            _painted.erase({i, column});
        std::erase_if(_drawnCells, [i](const auto& cell) { return std::get<0>(cell.first) == i; });
    }
}

// Returns the line counted from one, with zero for a point on no line, the same counting that
// _selected uses. On the pixel row shared by two lines the upper one wins.
int CChanLines::HitTest(const QPoint& point) const
{
    for (int i = 0; i < _lineCount; ++i) {
        if (_lines[static_cast<std::size_t>(i)].rect.contains(point))
            return i + 1;
    }
    return 0;
}

// Without highlight the frame is drawn in the line's background colour, which is how an earlier
// highlight is erased.
void CChanLines::DrawFrame(QPainter& painter, int line, bool highlighted)
{
    const ColorSet& set = SetOf(line);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(ColorItemHandle::ToQColor(highlighted ? set.highlight : set.background));
    // With a one pixel pen drawRect reaches one pixel beyond the given width and height, so the
    // shrunk rectangle puts the frame exactly on the line's outermost pixels.
    painter.drawRect(_lines[static_cast<std::size_t>(line)].rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void CChanLines::ClearSelection(QPainter& painter)
{
    if (_selected == 0)
        return;
    _selected = 0;
    for (int i = 0; i < _lineCount; ++i)
        DrawFrame(painter, i, false);
}

// A click beside the lines hits zero and so removes the selection; a click on the selected line
// changes nothing.
void CChanLines::SelectLine(QPainter& painter, const QPoint& point)
{
    const int hit = HitTest(point);
    if (hit == _selected)
        return;
    // All frames are erased before the new one is drawn. Neighbouring lines share a pixel row, so
    // erasing the next line's frame afterwards would cut into the highlight.
    for (int i = 0; i < _lineCount; ++i)
        DrawFrame(painter, i, false);
    _selected = hit >= 1 && hit <= _lineCount ? hit : 0;
    // A line without a stored time stamp becomes selected but gets no highlight here; the frame
    // appears when the line is next drawn.
    if (_selected != 0 && _lines[static_cast<std::size_t>(_selected - 1)].update.timeStamp != 0)
        DrawFrame(painter, _selected - 1, true);
}

// Records the text even when the cell has no width, so GetPaintedCell reports what belongs there
// although nothing reaches the screen. _painted has one entry per line and column, whereas
// _drawnCells also uses the left edge as a key, because the limits column is drawn as two boxes.
void CChanLines::PaintCell(QPainter& painter, int line, int column, const QRect& cell, const std::u16string& text,
                           int alignment, uint32_t textColor, uint32_t background, bool bold)
{
    _painted[{line, column}] = PaintedCell{text, textColor, background, bold};
    if (cell.width() <= 0)
        return;
    painter.save();
    painter.fillRect(cell, ColorItemHandle::ToQColor(background));
    const QFont& font = bold ? _boldFont : _normalFont;
    painter.setFont(font);
    painter.setPen(ColorItemHandle::ToQColor(textColor));
    const QString full = ToQString(text);
    // A text wider than its cell is cut with "..." rather than by the cell;
    // a value is never cut (it runs on, as its alignment lets it).
    const bool runsOn = (alignment & Qt::TextDontClip) != 0;
    const QString shown = runsOn ? full : CaptionFit::Elide(font, full, cell.width(), painter.device());
    painter.drawText(cell, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
    // A cell painted whole over its halves (the limits) leaves no half
    // recorded from before.
    std::erase_if(_drawnCells, [&](const auto& drawnCell) {
        // Only boxes of the same cell that start elsewhere and overlap the new one are dropped. A
        // whole limits cell has the same left edge as its left half, so it overwrites that entry
        // and removes the right half here.
        const auto& [drawnLine, drawnColumn, left] = drawnCell.first;
        return drawnLine == line && drawnColumn == column && left != cell.left()
            && drawnCell.second.box.intersects(cell);
    });
    CaptionFit::Fitted& drawn = _drawnCells[{line, column, cell.left()}];
    drawn = CaptionFit::Fitted{font,
                               shown,
                               full,
                               cell,
                               shown != full,
                               ColorItemHandle::ToQColor(textColor),
                               ColorItemHandle::ToQColor(background)};
}

// Paints an empty text on the line's background, which also replaces what was recorded, so
// DrawnCells no longer reports the cell.
void CChanLines::ClearCell(QPainter& painter, int line, int column, bool dateAndTime)
{
    const ColorSet& set = SetOf(line);
    PaintCell(painter, line, column, CellRect(line, column, dateAndTime), {}, Qt::AlignLeft, set.text, set.background,
              false);
}

// For callers that do not need to know whether the status cell was painted.
void CChanLines::DrawChannelLine(QPainter& painter, bool dateAndTime, bool fullRepaint, bool flashOnly,
                                 bool valueColumns, int line, const _CHANTEXTRECORD& config,
                                 const _CHANUPDATERECORD& update, int32_t channelNumber)
{
    bool statusPainted = false;
    DrawChannelLine(painter, statusPainted, dateAndTime, fullRepaint, flashOnly, valueColumns, line, config, update,
                    channelNumber);
}

// Draws the cells that differ from the line's stored records, or all that apply on a full repaint.
// statusPainted tells the caller whether the status cell was drawn, and is false for a line out of
// range. flashOnly does not hold other cells back; it adds the repaint of a flashing status cell.
void CChanLines::DrawChannelLine(QPainter& painter, bool& statusPainted, bool dateAndTime, bool fullRepaint,
                                 bool flashOnly, bool valueColumns, int line, const _CHANTEXTRECORD& config,
                                 const _CHANUPDATERECORD& update, int32_t channelNumber)
{
    statusPainted = false;
    if (line < 0 || line >= _lineCount)
        return;
    Line& stored = _lines[static_cast<std::size_t>(line)];
    // These are references into the stored line, not copies, so the line must not be updated
    // before the last comparison.
    const _CHANTEXTRECORD& oldConfig = stored.config;
    const _CHANUPDATERECORD& oldUpdate = stored.update;
    const ColorSet& set = SetOf(line);
    const int32_t mode = _settings.tagNumberMode;

    bool full = fullRepaint;
    // When the skipped state ends, unchanged cells are painted again too.
    if ((oldUpdate.status & kChannelStatusSkipped) != 0 && (update.status & kChannelStatusSkipped) == 0)
        full = true;
    // A new tag is treated as another channel and forces all following cells, so this test has to
    // come first. It runs only in modes that show the tag.
    if (ShowsTag(mode) && (full || !SameBytes(config.tagName, oldConfig.tagName, sizeof config.tagName))) {
        full = true;
        PaintCell(painter, line, kTag, CellRect(line, kTag, dateAndTime), FieldText(config.tagName), Qt::AlignHCenter,
                  set.text, set.background, false);
    }
    // The channel number is not stored for comparison, so a changed number shows only with a full
    // repaint.
    if (ShowsNumber(mode) && full)
        PaintCell(painter, line, kNumber, CellRect(line, kNumber, dateAndTime), FormatChannelNumber(channelNumber),
                  Qt::AlignRight, set.text, set.background, false);
    if (dateAndTime && (full || update.timeStamp != oldUpdate.timeStamp)) {
        const std::u16string date = DateText(update.timeStamp);
        const std::u16string time = TimeText(update.timeStamp);
        PaintCell(painter, line, kDate, CellRect(line, kDate, dateAndTime), date, Qt::AlignHCenter, set.text,
                  set.background, false);
        PaintCell(painter, line, kTime, CellRect(line, kTime, dateAndTime),
                  ApplyDecimalSeparator(time, _settings.decimalPoint, _settings.separator), Qt::AlignHCenter, set.text,
                  set.background, false);
    }
    if (full || !SameBytes(config.shortName, oldConfig.shortName, sizeof config.shortName))
        PaintCell(painter, line, kSecondText, CellRect(line, kSecondText, dateAndTime), FieldText(config.shortName),
                  Qt::AlignLeft, set.text, set.background, false);
    if (full || !SameBytes(config.description, oldConfig.description, sizeof config.description))
        PaintCell(painter, line, kDescription, CellRect(line, kDescription, dateAndTime), FieldText(config.description),
                  Qt::AlignLeft, set.text, set.background, false);

    const bool valueKind = HasValueKind(config);
    if (valueColumns) {
        // While a sensor failure is indicated the value is painted on each call, even with nothing
        // changed.
        const bool sensorFail = config.sensorFailIndication != 0 && (update.status & kChannelStatusSensorFailure) != 0;
        if (valueKind
            && (full || update.status != oldUpdate.status || update.value != oldUpdate.value || sensorFail
                || !SameBytes(update.specialValueText, oldUpdate.specialValueText, sizeof update.specialValueText)))
            PaintCell(painter, line, kValue, CellRect(line, kValue, dateAndTime),
                      FormatChannelValue(update, config, _settings.decimalPoint, _settings.separator),
                      Qt::AlignRight | Qt::TextDontClip, set.text, set.background, false);
        else if (!valueKind && full)
            ClearCell(painter, line, kValue, dateAndTime);
        if (valueKind && (full || !SameBytes(config.units, oldConfig.units, sizeof config.units)))
            PaintCell(painter, line, kUnits, CellRect(line, kUnits, dateAndTime), FieldText(config.units),
                      Qt::AlignHCenter, set.text, set.background, false);
        else if (!valueKind && full)
            ClearCell(painter, line, kUnits, dateAndTime);
        if (full || update.delay != oldUpdate.delay)
            PaintCell(painter, line, kDelay, CellRect(line, kDelay, dateAndTime),
                      FormatDelayTime(update.delay, _settings.decimalPoint, _settings.separator), Qt::AlignRight,
                      set.text, set.background, false);
        // Compares whether a marker is due and not its text, so a new marker caption needs a full
        // repaint.
        if (full || HasMarker(config) != HasMarker(oldConfig))
            PaintCell(painter, line, kMarker, CellRect(line, kMarker, dateAndTime),
                      HasMarker(config) ? _settings.markerText : u" ", Qt::AlignLeft, set.text, set.background, false);

        const uint8_t k = update.alarmBit;
        // The limits cell is used by value channels other than kind 5, and by any channel whose
        // alarm bit is 6 until the failure is both gone and acknowledged.
        const bool limitState = (valueKind && config.channelKind != 5)
            || (k == 6
                && ((update.status & kChannelStatusSensorFailure) != 0
                    || (update.acknowledge & kChannelStatusSensorFailure) == 0));
        if (limitState) {
            // The average text matters only for alarm bit 5, the one case in which DrawLimitCell
            // shows it.
            const bool changed = full || !SameBytes(config.limitText1, oldConfig.limitText1, sizeof config.limitText1)
                || !SameBytes(config.limitText2, oldConfig.limitText2, sizeof config.limitText2)
                || k != oldUpdate.alarmBit || update.status != oldUpdate.status
                || update.acknowledge != oldUpdate.acknowledge
                || (k == 5
                    && !SameBytes(update.averageValueText, oldUpdate.averageValueText, sizeof update.averageValueText));
            if (changed)
                DrawLimitCell(painter, line, config, update);
        } else if (full || oldUpdate.alarmBit == 6) {
            // For such a channel only alarm bit 6 puts a text here, so it is cleared when that bit
            // was the last one drawn, or on a full repaint.
            ClearCell(painter, line, kLimits, dateAndTime);
        }
        // The flash phase is not part of the records, so a flashing alarm has to be repainted
        // although they compare equal.
        const bool flashing = flashOnly && IsAlarmFlashing(config, update) != 0;
        if (full || k != oldUpdate.alarmBit || update.status != oldUpdate.status
            || update.acknowledge != oldUpdate.acknowledge || flashing) {
            DrawStatusCell(painter, line, config, update);
            statusPainted = true;
        }
    } else if (full || update.value != oldUpdate.value) {
        // Without value columns the value is shown as a whole number, and units, limits, delay,
        // marker and status are not touched.
        PaintCell(painter, line, kValue, CellRect(line, kValue, dateAndTime),
                  ChannelState::FormatFixed(update.value, 4, 0), Qt::AlignRight, set.text, set.background, false);
    }
    // Drawn after the cells, since their fills cover the top and bottom rows of the frame.
    DrawFrame(painter, line, _selected == line + 1);
    // Stored last, because oldConfig and oldUpdate refer to these very objects.
    stored.config = config;
    stored.update = update;
}

// Shows the two limits with the violated one in bold, or a caption in place of the limits for
// alarm bits 4, 5 and 6. Once the alarm is gone and acknowledged, both limits return in normal
// type.
void CChanLines::DrawLimitCell(QPainter& painter, int line, const _CHANTEXTRECORD& config,
                               const _CHANUPDATERECORD& update)
{
    const auto limit = [this](const std::u16string& text) {
        return ApplyDecimalSeparator(text, _settings.decimalPoint, _settings.separator);
    };
    const std::u16string first = limit(FieldText(config.limitText1));
    const std::u16string second = limit(FieldText(config.limitText2));
    const uint8_t k = update.alarmBit;
    // The mask keeps the shift between 0 and 15 whatever the byte holds; alarm bit 4 gives 16.
    const uint32_t m = 1u << (k & 15u);
    const bool noLongerActive = (update.status & m) == 0 && (update.acknowledge & m) != 0;
    const auto paint = [&](const std::u16string& a, bool boldA, const std::u16string& b, bool boldB) {
        PaintLimitHalves(painter, line, a, boldA, b, boldB);
    };
    if ((config.limitType == 0 && k < 4) || noLongerActive) {
        paint(first, false, second, false);
        return;
    }
    switch (k) {
    case 0:
        paint(first, true, second, false);
        break;
    case 1:
        paint(first, false, second, true);
        break;
    case 4:
        paint(_settings.rocText, true, {}, false);
        break;
    case 5: {
        const std::u16string average = FieldText(update.averageValueText);
        // Pads the average to nine characters so that it stands to the right in its left aligned
        // half: "12.5" gets five spaces. The size test keeps the unsigned subtraction from
        // wrapping for longer texts.
        std::u16string text(average.size() < 9 ? 9 - average.size() : 0, u' ');
        text += average;
        paint(_settings.averageText, true, limit(text), true);
        break;
    }
    case 6:
        paint(_settings.sensorFailText, true, {}, false);
        break;
    default:
        break;
    }
}

// Paints the limits as two separate boxes so that each can be bold on its own.
void CChanLines::PaintLimitHalves(QPainter& painter, int line, const std::u16string& left, bool boldLeft,
                                  const std::u16string& right, bool boldRight)
{
    const ColorSet& set = SetOf(line);
    // The date flag makes no difference here, since it moves only the second text and the
    // description.
    const QRect cell = CellRect(line, kLimits, true);
    // The right half starts one pixel after the left one ends: a cell from 962 to 1178 splits into
    // 962 to 1070 and 1071 to 1178. If the halves overlapped, PaintCell would drop the record of
    // the first when painting the second.
    const int middle = (cell.left() + cell.right()) / 2;
    PaintCell(painter, line, kLimits, QRect(QPoint(middle + 1, cell.top()), QPoint(cell.right(), cell.bottom())), right,
              Qt::AlignLeft, set.limitText, set.background, boldRight);
    PaintCell(painter, line, kLimits, QRect(QPoint(cell.left(), cell.top()), QPoint(middle, cell.bottom())), left,
              Qt::AlignLeft, set.limitText, set.background, boldLeft);
    // Both halves as one recorded cell: the left text, a tab, the right text.
    PaintedCell& recorded = _painted[{line, kLimits}];
    // Each PaintCell call above overwrote the single entry for this column, so the combined entry
    // has to be written after both.
    recorded = PaintedCell{left + u"\t" + right, set.limitText, set.background, boldLeft || boldRight};
    recorded.boldLeft = boldLeft;
    recorded.boldRight = boldRight;
}

// Paints the record's ready-made texts, always with the date and time columns. The line's stored
// channel records are neither read nor updated, so a line that goes back to DrawChannelLine needs
// a full repaint.
void CChanLines::DrawEventLine(QPainter& painter, int line, const AlarmSummaryRecord& record)
{
    if (line < 0 || line >= _lineCount)
        return;
    const ColorSet& set = SetOf(line);
    const int32_t mode = _settings.tagNumberMode;
    const auto separated = [this](std::u16string text) {
        return ApplyDecimalSeparator(std::move(text), _settings.decimalPoint, _settings.separator);
    };
    const auto cell = [&](int column, const std::u16string& text, int alignment, bool bold) {
        PaintCell(painter, line, column, CellRect(line, column, true), text, alignment, set.text, set.background, bold);
    };
    if (ShowsTag(mode))
        cell(kTag, FieldText(record.tagName), Qt::AlignHCenter, false);
    // Channel number zero leaves the cell blank instead of printing a zero.
    if (ShowsNumber(mode))
        cell(kNumber, record.channelNumber != 0 ? FormatChannelNumber(record.channelNumber) : std::u16string(),
             Qt::AlignRight, false);
    cell(kDate, FieldText(record.text26), Qt::AlignHCenter, false);
    cell(kTime, separated(FieldText(record.text48)), Qt::AlignHCenter, false);
    cell(kSecondText, FieldText(record.text70), Qt::AlignLeft, false);
    cell(kDescription, FieldText(record.text94), Qt::AlignLeft, false);
    cell(kValue, separated(FieldText(record.text176)), Qt::AlignRight | Qt::TextDontClip, false);
    cell(kUnits, FieldText(record.text208), Qt::AlignHCenter, false);

    // The record's limit state (byte 320) names the bold half.
    const std::u16string first = separated(FieldText(record.text220));
    const std::u16string second = separated(FieldText(record.text242));
    // The values match the alarm bits in DrawLimitCell: 0 and 1 mark one limit, 4 and 6 have a
    // caption alone and leave the right half blank, and 5 has a caption and a value, both bold.
    switch (record.carried320) {
    case 0:
        PaintLimitHalves(painter, line, first, true, second, false);
        break;
    case 1:
        PaintLimitHalves(painter, line, first, false, second, true);
        break;
    case 4:
    case 6:
        PaintLimitHalves(painter, line, first, true, {}, false);
        break;
    case 5:
        PaintLimitHalves(painter, line, first, true, second, true);
        break;
    default:
        PaintLimitHalves(painter, line, first, false, second, false);
        break;
    }

    cell(kDelay, separated(FieldText(record.text266)), Qt::AlignRight, false);
    cell(kMarker, FieldText(record.text296), Qt::AlignLeft, false);
    // Byte 322: acknowledged.
    cell(kStatus, FieldText(record.text274), Qt::AlignHCenter, record.suppressHighlight == 0);
    DrawFrame(painter, line, _selected == line + 1);
}

// Starts from the line's own colours and lets the status function replace them; a background that
// comes back different means a coloured block. Without a format object the flash phase counts as
// off.
void CChanLines::DrawStatusCell(QPainter& painter, int line, const _CHANTEXTRECORD& config,
                                const _CHANUPDATERECORD& update)
{
    const ColorSet& set = SetOf(line);
    uint32_t background = set.background;
    uint32_t textColor = set.text;
    const bool flashOn = _settings.format != nullptr && _settings.format->FlashOn();
    const std::u16string text
        = GetChannelStatusTextAndColor(flashOn, config, update, background, textColor, _settings.status);
    if (background != set.background) {
        // Flashing inverted: the line's background on the alarm colour. The
        // block is what tells an alarm not acknowledged: a dimmed scheme
        // darkens it with the line until neither shows, so it is kept 3:1
        // from the line, its hue kept.
        background = ColorContrast::LegibleOn(background, set.background, Drawing::TextContrast::kMinGraphicRatio);
        // The text is adjusted to the block's final colour, so this must follow the line above.
        textColor = ColorContrast::LegibleOn(textColor, background);
    } else if (textColor == 0 && ColorContrast::Ratio(textColor, background) < ColorContrast::kMinTextRatio) {
        // No colour given for the state is black, which the line's own text
        // colour stands for where black would not be read.
        textColor = ColorContrast::LegibleOn(set.text, background);
    }
    PaintCell(painter, line, kStatus, CellRect(line, kStatus, true), text, Qt::AlignHCenter, textColor, background,
              false);
}

// Returns copies of the recorded boxes on lines below lineCount, with the full text and whether it
// was cut. Blank cells in the line's own background are left out.
std::vector<CaptionFit::Fitted> CChanLines::DrawnCells(int lineCount) const
{
    std::vector<CaptionFit::Fitted> cells;
    for (const auto& [key, drawn] : _drawnCells) {
        const int line = std::get<0>(key);
        // A cell without text counts where it shows a colour of its own: a
        // block that flashes a state.
        if (line < lineCount
            && (!drawn.fullText.isEmpty() || drawn.background != ColorItemHandle::ToQColor(SetOf(line).background)))
            cells.push_back(drawn);
    }
    return cells;
}

// A cell that was never painted, or was cleared by ClearLines, gives a default entry.
CChanLines::PaintedCell CChanLines::GetPaintedCell(int line, int column) const
{
    const auto found = _painted.find({line, column});
    return found != _painted.end() ? found->second : PaintedCell{};
}

// Builds the printed fields in column order, each with its width in characters; width zero means
// as long as the text is. In mode 0 with date and time the widths are 11, 12, 12, 12 and 41, so
// the hit count starts at character 88.
std::vector<CChanLines::PrintField> CChanLines::SummaryLineFields(bool dateAndTime, const _CHANTEXTRECORD& config,
                                                                  const _CHANUPDATERECORD& update,
                                                                  int32_t channelNumber) const
{
    std::vector<PrintField> fields;
    const int32_t mode = _settings.tagNumberMode;
    if (ShowsTag(mode))
        fields.push_back({FieldText(config.tagName), 11});
    if (ShowsNumber(mode))
        fields.push_back({FormatChannelNumber(channelNumber), 8});
    if (dateAndTime) {
        fields.push_back({DateText(update.timeStamp), 12});
        fields.push_back(
            {ApplyDecimalSeparator(TimeText(update.timeStamp), _settings.decimalPoint, _settings.separator), 12});
    } else {
        fields.push_back({{}, 2});
    }
    fields.push_back({FieldText(config.shortName), 12});
    fields.push_back({FieldText(config.description), 41});
    std::u16string hits = ChannelState::FormatFixed(update.value, 4, 0) + u" Hits";
    // Right aligns the count to eight characters, so a text of six gets two spaces in front. The
    // test also keeps the unsigned subtraction from wrapping.
    if (hits.size() < 8)
        hits.insert(0, 8 - hits.size(), u' ');
    fields.push_back({hits, 0});
    return fields;
}

// Cuts or pads each text to its width: with width 5, "abc" gets two spaces and "abcdefg" becomes
// "abcde". A field without a positive width is appended whole, so anything after it would no
// longer line up.
std::u16string CChanLines::JoinFields(const std::vector<PrintField>& fields)
{
    std::u16string printed;
    for (const PrintField& field : fields) {
        if (field.width <= 0) {
            printed += field.text;
            continue;
        }
        std::u16string padded = field.text.substr(0, static_cast<std::size_t>(field.width));
        padded.resize(static_cast<std::size_t>(field.width), u' ');
        printed += padded;
    }
    return printed;
}

std::u16string CChanLines::SummaryLineText(bool dateAndTime, const _CHANTEXTRECORD& config,
                                           const _CHANUPDATERECORD& update, int32_t channelNumber) const
{
    return JoinFields(SummaryLineFields(dateAndTime, config, update, channelNumber));
}

// Prints the tag and the number whatever the mode. The fixed widths add up to 137, where the
// status text starts; it comes last and is not cut.
CChanLines::PrintedLine CChanLines::PrintEventLine(const AlarmSummaryRecord& record) const
{
    PrintedLine printed;
    std::u16string& text = printed.text;
    // Each field starts at its character column; a longer text is cut.
    const auto field = [&text](const std::u16string& value, std::size_t width) {
        std::u16string padded = value.substr(0, width);
        padded.resize(width, u' ');
        text += padded;
    };
    const auto rightAligned = [](const std::u16string& value, std::size_t width) {
        // A text that is already long enough is returned unchanged; cutting is left to the field
        // helper.
        return value.size() < width ? std::u16string(width - value.size(), u' ') + value : value;
    };
    const auto leftAligned = [](const std::u16string& value, std::size_t width) {
        return value.size() < width ? value + std::u16string(width - value.size(), u' ') : value;
    };
    field(FieldText(record.tagName), 11);
    field(FormatChannelNumber(record.channelNumber), 8);
    field(FieldText(record.text26), 12);
    field(FieldText(record.text48), 11);
    field(FieldText(record.text70), 12);
    field(FieldText(record.text94), 41);
    field(rightAligned(FieldText(record.text176), 8), 9);
    field(FieldText(record.text208), 5);
    // The two limits take 9 + 2 + 9 = 20 of the 23 characters. A longer first limit pushes the
    // second to the right, and what passes 23 is cut.
    field(leftAligned(FieldText(record.text220), 9) + u"  " + rightAligned(FieldText(record.text242), 9), 23);
    field(rightAligned(FieldText(record.text266), 3), 3);
    field(FieldText(record.text296), 2);
    text += FieldText(record.text274);
    // Byte 321: a new, unacknowledged alarm.
    if (record.highlight != 0) {
        // Only a highlighted record takes the print settings; for others the line keeps the
        // defaults of PrintedLine.
        printed.bold = _settings.printNewAlarmBold;
        printed.colored = _settings.printNewAlarmColored;
        printed.color = _settings.printNewAlarmColor;
    }
    return printed;
}
