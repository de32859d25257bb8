#include "frame/logfiles/CLogFileView.h"

#include "platform/LogFont.h"

#include "app/station/StationSettings.h"
#include "frame/logfiles/IGroupLogFolders.h"
#include "frame/services/IAltLanguage.h"
#include "frame/services/IPrintedPageLines.h"
#include "frame/services/IScreenFormat.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/services/ITextSource.h"
#include "frame/services/IWarnings.h"
#include "frame/textpages/CInfoHeader.h"
#include "frame/textpages/TextPrinter.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QString>
#include <QStringDecoder>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>

using platform::ToQString;

namespace {

// Size of one read; ReadLogFile appends the pieces, so it does not limit the file size.
constexpr std::size_t kReadChunkBytes = 64 * 1024;

// Group logs are written as UTF-8 or, by older servers, in a single-byte
// code page.
std::u16string DecodeText(const std::string& bytes)
{
    // The choice of encoding is made once for the whole text: a single byte sequence that is not
    // UTF-8 sends all of it through Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text.toStdU16String();
    // Latin-1 maps every byte to one character, so this fallback cannot fail.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdU16String();
}

// Drops every character that occurs in separator and joins what is left without blanks, so the
// fields of the line run together.
std::u16string WithoutSeparators(std::u16string_view line, std::u16string_view separator)
{
    std::u16string text;
    for (const char16_t c : line) {
        if (separator.find(c) == std::u16string_view::npos)
            text += c;
    }
    return text;
}

// Skips leading blanks and reads digits up to the first other character; text without digits gives
// 0.
int ParseGroupNumber(std::u16string_view text)
{
    int value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    // The limit is tested before the multiplication, so the largest result is 99999 * 10 + 9 =
    // 999999 and int cannot overflow. "1234567" stops at 123456.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000; ++i)
        value = value * 10 + (text[i] - u'0');
    return value;
}

// A font whose lines fit rows of the height given.
QFont ListFont(const std::u16string& family, int pixels, bool bold)
{
    // The pixel size starts at the row height and shrinks until the font's full line height, which
    // can exceed its pixel size, fits the row. It stops at 1, as a pixel size must be above 0.
    QFont font(ToQString(family));
    font.setBold(bold);
    int size = std::max(pixels, 1);
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > pixels)
        font.setPixelSize(--size);
    return font;
}

} // namespace

// Sets up colours, fonts and scroll bars but reads no file. The view stays hidden and not ready
// until OnInitialUpdate. The order of _eventColors matters: DrawEventLog takes entries 0 to 3 as
// the plain set and 4 to 7 as the shaded one.
CLogFileView::CLogFileView(CZentavialDoc& document, const LogFileServices& services, std::filesystem::path file,
                           QWidget* parent)
    : CZentavialView(document, parent)
    , _services(services)
    , _file(std::move(file))
    , _lines(CChanLines::Settings{})
    , _eventColors{ColorItemHandle(u"AlarmSumaryPage.InfoLine.textcolor"),
                   ColorItemHandle(u"AlarmSumaryPage.InfoLine.Limit.textcolor"),
                   ColorItemHandle(u"AlarmSumaryPage.InfoLine.background"),
                   ColorItemHandle(u"AlarmSumaryPage.InfoLine.highlightcolor"),
                   ColorItemHandle(u"AlarmSumaryPage.InfoLineShaded.textcolor"),
                   ColorItemHandle(u"AlarmSumaryPage.InfoLineShaded.Limit.textcolor"),
                   ColorItemHandle(u"AlarmSumaryPage.InfoLineShaded.background"),
                   ColorItemHandle(u"AlarmSumaryPage.InfoLineShaded.highlightcolor")}
    , _verticalBar(new QScrollBar(Qt::Vertical, this))
    , _horizontalBar(new QScrollBar(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("CLogFileView"));
    setFocusPolicy(Qt::StrongFocus);
    // _rows holds at least one page of entries, blank where the file has no row; _rowCount tells
    // how many are real.
    _rows.assign(kVisibleRows, {});

    TakeStationSettings();
    CChanLines::Settings& lines = _lines.GetSettings();
    // An alternative language may bring its own font; an empty face name leaves the family as it
    // is.
    if (_services.language.UseAltLanguage() != 0) {
        const std::u16string face = _services.language.AltFontFace();
        if (!face.empty())
            lines.fontFamily = face;
    }

    // Qt raises actionTriggered after it has moved the slider position but before the value
    // follows. Setting the position again at the end of the handler therefore decides the value
    // the bar takes, even when the page did not move.
    const auto vertical = [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            OnVScroll(Scroll::LineUp);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            OnVScroll(Scroll::LineDown);
            break;
        case QAbstractSlider::SliderPageStepSub:
            OnVScroll(Scroll::PageUp);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            OnVScroll(Scroll::PageDown);
            break;
        case QAbstractSlider::SliderToMinimum:
            OnVScroll(Scroll::Top);
            break;
        case QAbstractSlider::SliderToMaximum:
            OnVScroll(Scroll::Bottom);
            break;
        case QAbstractSlider::SliderMove:
            OnVScroll(Scroll::Thumb, _verticalBar->sliderPosition());
            break;
        default:
            break;
        }
        // The bar shows where the page went, not where the action aimed.
        _verticalBar->setSliderPosition(_firstRow);
    };
    // Works as the vertical handler does, with columns in place of rows: Top and Bottom here mean
    // the leftmost and rightmost position.
    const auto horizontal = [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            OnHScroll(Scroll::LineUp);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            OnHScroll(Scroll::LineDown);
            break;
        case QAbstractSlider::SliderPageStepSub:
            OnHScroll(Scroll::PageUp);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            OnHScroll(Scroll::PageDown);
            break;
        case QAbstractSlider::SliderToMinimum:
            OnHScroll(Scroll::Top);
            break;
        case QAbstractSlider::SliderToMaximum:
            OnHScroll(Scroll::Bottom);
            break;
        case QAbstractSlider::SliderMove:
            OnHScroll(Scroll::Thumb, _horizontalBar->sliderPosition());
            break;
        default:
            break;
        }
        _horizontalBar->setSliderPosition(_firstColumn);
    };
    connect(_verticalBar, &QScrollBar::actionTriggered, this, vertical);
    connect(_horizontalBar, &QScrollBar::actionTriggered, this, horizontal);
    // UpdateScrollBars shows the bars once the view is ready and there is something to scroll.
    _verticalBar->hide();
    _horizontalBar->hide();
    hide();
}

// The scroll bars are children of the view, so Qt deletes them with it.
CLogFileView::~CLogFileView() = default;

// Copies the values that alarm lines need into the line settings, so a later change of the station
// settings shows after another call. Without station settings the present values stay.
void CLogFileView::TakeStationSettings()
{
    const StationSettings* settings = _services.settings.Settings();
    if (settings == nullptr)
        return;
    CChanLines::Settings& lines = _lines.GetSettings();
    lines.tagNumberMode = settings->displayTagNameChannelNrMode;
    lines.printNewAlarmBold = settings->printNewAlarmBold != 0;
    lines.printNewAlarmColored = settings->printNewAlarmColor != 0;
    lines.printNewAlarmColor = static_cast<uint32_t>(settings->printAlarmColor);
    update();
}

void CLogFileView::LogError(const std::string& text) const { _services.warnings.LogError(text); }

// Takes the decimal separator from the screen format, reads the file and shows the first page. The
// result of the read is not tested: a file that cannot be opened is logged and leaves an empty
// page.
void CLogFileView::OnInitialUpdate()
{
    std::u16string separator = _services.screen.DecimalSeparator();
    if (separator.empty())
        separator.assign(1, u'.');
    _decimalSeparator = separator;
    // Remembered so that ValueText can hand values back unchanged when the screen uses the same
    // point as the file.
    _decimalPoint = separator == u".";
    _lines.GetSettings().decimalPoint = _decimalPoint;
    _lines.GetSettings().separator = _decimalSeparator;
    // Both positions are reset before the read, because ReadLogFile calls SplitHeader, which picks
    // the titles from _firstColumn on.
    _firstRow = 0;
    _firstColumn = 0;
    ReadLogFile();
    show();
    // Must be set before RowsChanged: UpdateScrollBars keeps both bars hidden while the view is
    // not ready.
    _ready = true;
    RowsChanged();
}

// Clears the old content, loads the file in one go and sorts its lines into title, header, units
// and rows. Returns false only when the file cannot be opened; an error in mid-read is logged and
// the part that was read is still shown.
bool CLogFileView::ReadLogFile()
{
    _rows.assign(kVisibleRows, {});
    _rowCount = 0;
    _title.clear();
    _headerLine.clear();
    _unitsLine.clear();
    _unitsSource.clear();
    _columnTitles = {};
    _columnCount = 0;
    _eventLog = false;

    std::ifstream in(_file, std::ios::binary);
    if (!in) {
        LogError("The log file " + _file.string() + " could not be opened");
        return false;
    }
    std::string bytes;
    std::unique_ptr<char[]> chunk = std::make_unique<char[]>(kReadChunkBytes);
    // The last read normally comes up short and ends the loop, but gcount still tells how many
    // bytes it delivered, so they are appended before the stream is tested again.
    while (in) {
        in.read(chunk.get(), static_cast<std::streamsize>(kReadChunkBytes));
        bytes.append(chunk.get(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        LogError("The log file " + _file.string() + " could not be read to its end");
    // The server may be writing the last line still.
    const std::size_t lastLineEnd = bytes.rfind('\n');
    // Keeps the text up to and including the last line end: "a\nb\nc" becomes "a\nb\n", and a text
    // without a line end becomes empty. This cannot split a UTF-8 character, since the byte of
    // '\n' never occurs inside a longer one.
    bytes.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
    const std::u16string text = DecodeText(bytes);

    // Fills the blank entries of the first page and then appends. _rowCount, not the size of
    // _rows, is the number of rows read.
    const auto addRow = [this](std::u16string_view line) {
        const std::size_t index = static_cast<std::size_t>(_rowCount);
        if (index < _rows.size())
            _rows[index] = std::u16string(line);
        else
            _rows.emplace_back(line);
        ++_rowCount;
    };
    int lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            break;
        std::u16string_view line(text.data() + start, end - start);
        start = end + 1;
        // The file is opened in binary mode, so a CR before the line end is still there and would
        // otherwise become part of the last field.
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        // Blank lines count too, as the meaning of a line depends on its number.
        ++lineNumber;
        if (lineNumber == kTitleLine) {
            const bool alternative = _services.language.UseAltLanguage() != 0;
            if (!alternative) {
                _title = std::u16string(line);
                // Without an alternative language the title is the line itself, with blanks for
                // its separators.
                std::replace(_title.begin(), _title.end(), kSeparator[0], u' ');
                continue;
            }
            // With an alternative language only the group number is taken from the file; the name
            // comes from the server's list in that language. A line without a number field leaves
            // the title empty.
            const std::size_t separator = line.find(kSeparator);
            if (separator == std::u16string_view::npos || separator < 1)
                continue;
            const int group = ParseGroupNumber(line.substr(0, separator));
            std::u16string name;
            std::vector<GroupListEntry> groups;
            if (_services.server.EnumGroups(_services.language.UseAltLanguage(), groups)) {
                for (const GroupListEntry& entry : groups) {
                    // There is no break, so of several entries with the same number the last one
                    // gives the name. With no match the title is the number alone.
                    if (entry.groupNumber == group)
                        name = std::u16string(platform::TextOfField(entry.name));
                }
            } else {
                LogError("The group list could not be read for the log file title");
            }
            char number[16];
            // Group 7 becomes "  7 ". ParseGroupNumber returns at most six digits, so the buffer
            // is large enough.
            std::snprintf(number, sizeof number, "%3d ", group);
            _title = QString::fromLatin1(number).toStdU16String() + name;
            continue;
        }
        if (lineNumber == 2) {
            if (line.substr(0, kEventLogMark.size()) == kEventLogMark) {
                _eventLog = true;
                _headerLine = std::u16string(line);
            }
            continue;
        }
        // In an event log every line that gets this far is a row; the header and units line
        // numbers apply to data logs only.
        if (_eventLog) {
            addRow(line);
        } else if (lineNumber == kDataHeaderLine) {
            _headerLine = std::u16string(line);
        } else if (lineNumber == kDataUnitsLine) {
            _unitsLine = WithoutSeparators(line, kSeparator);
            // The units are kept twice: _unitsLine without separators, and the untouched line,
            // which SplitHeader needs to find the columns.
            _unitsSource = std::u16string(line);
        } else if (lineNumber >= kFirstDataRowLine) {
            addRow(line);
        }
    }

    if (!_eventLog) {
        // Every counted column is a field followed by a separator; the
        // first is the time.
        const auto separators = std::count(_headerLine.begin(), _headerLine.end(), kSeparator[0]);
        // A header of the time and 8 values has 9 separators and gives 8 columns; an empty header
        // gives 0 rather than -1. An event log keeps 0, so it never scrolls sideways.
        _columnCount = static_cast<int>(std::max<std::ptrdiff_t>(separators - 1, 0));
        SplitHeader();
    }
    return true;
}

// A field counts only if a separator follows it: text behind the last separator is dropped, and a
// line without a separator gives no fields. ReadLogFile counts the columns by the same rule.
std::vector<std::u16string> CLogFileView::SplitFields(std::u16string_view line)
{
    std::vector<std::u16string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t separator = line.find(kSeparator, start);
        if (separator == std::u16string_view::npos)
            break;
        fields.emplace_back(line.substr(start, separator - start));
        start = separator + kSeparator.size();
    }
    return fields;
}

// Picks the titles and units of the visible columns, so it must run again whenever _firstColumn
// changes. Columns beyond the end of a line get empty texts.
void CLogFileView::SplitHeader()
{
    const std::vector<std::u16string> fields = SplitFields(_headerLine);
    // The units line is laid out in the columns as the titles are: its first
    // field over the time column.
    std::vector<std::u16string> units = SplitFields(_unitsSource);
    // A units line without any separator yields no fields; its whole text then stands over the
    // time column.
    if (units.empty() && !_unitsSource.empty())
        units.push_back(_unitsSource);
    _unitTitles[0] = units.empty() ? std::u16string() : units[0];
    for (int k = 0; k < kVisibleValues; ++k) {
        // Field 0 is the time, hence the 1: with _firstColumn 2 the first visible value is field
        // 3. _unitTitles is shifted by one against _columnTitles because its entry 0 belongs to
        // the time.
        const std::size_t index = static_cast<std::size_t>(_firstColumn + 1 + k);
        _columnTitles[static_cast<std::size_t>(k)] = index < fields.size() ? fields[index] : std::u16string();
        _unitTitles[static_cast<std::size_t>(k) + 1] = index < units.size() ? units[index] : std::u16string();
    }
}

// Replaces every full stop by the screen's separator, which may be longer than one character: with
// a comma "12.5" becomes "12,5".
std::u16string CLogFileView::ValueText(std::u16string value) const
{
    if (_decimalPoint)
        return value;
    std::u16string text;
    for (const char16_t c : value) {
        if (c == u'.')
            text += _decimalSeparator;
        else
            text += c;
    }
    return text;
}

// Splits the row at position i of the page, counted from _firstRow. A position off the page or
// past the last row gives an empty row, and missing fields give empty values. The time is passed
// on as it stands; only values get the decimal separator.
CLogFileView::ShownRow CLogFileView::GetShownRow(int i) const
{
    ShownRow row;
    const int index = _firstRow + i;
    if (i < 0 || i >= kVisibleRows || index >= _rowCount)
        return row;
    const std::vector<std::u16string> fields = SplitFields(_rows[static_cast<std::size_t>(index)]);
    if (!fields.empty())
        row.time = fields[0];
    for (int k = 0; k < kVisibleValues; ++k) {
        const std::size_t field = static_cast<std::size_t>(_firstColumn + 1 + k);
        if (field < fields.size())
            row.values[static_cast<std::size_t>(k)] = ValueText(fields[field]);
    }
    return row;
}

// Has the server turn the event rows of the visible page into records for drawing and printing.
// _events is indexed by page position, not by row of the file, so this must run after each change
// of _firstRow.
void CLogFileView::ConvertEventRows()
{
    _events = {};
    if (!_eventLog || _rowCount == 0)
        return;
    // Held on the heap, as it carries a whole page of text lines.
    auto lines = std::make_unique<SummaryTextLines>();
    *lines = SummaryTextLines{};
    for (int i = 0; i < kVisibleRows; ++i) {
        const int index = _firstRow + i;
        if (index >= _rowCount)
            break;
        const std::u16string& row = _rows[static_cast<std::size_t>(index)];
        // A longer row is cut at kEventLineUnits. Entries past the last row keep their initial
        // state.
        std::copy_n(row.begin(), std::min(row.size(), kEventLineUnits), lines->lines[i]);
    }
    if (!_services.server.FillSummaryRecords(_services.language.UseAltLanguage(), *lines, _events)) {
        // Clears whatever a failed call may have filled in, so the page shows no events rather
        // than a part of them.
        _events = {};
        LogError("The IO server did not convert the event log rows of " + _file.string());
    }
}

// To be called after every change of the rows or the position. The events are converted first, so
// that the repaint requested last finds records that match _firstRow.
void CLogFileView::RowsChanged()
{
    ConvertEventRows();
    UpdateScrollBars();
    update();
}

// Derives the ranges from the counts: the last position is the one that puts the final row or
// column at the edge of the page, and 0 when all fits.
void CLogFileView::UpdateScrollBars()
{
    const int lastRow = _rowCount < kVisibleRows + 1 ? 0 : _rowCount - kVisibleRows;
    const int lastColumn = _columnCount < kVisibleValues + 1 ? 0 : _columnCount - kVisibleValues;
    {
        // Setting a slider position in code can raise actionTriggered, which would lead back into
        // OnVScroll; the blocker prevents that until its scope ends.
        const QSignalBlocker block(_verticalBar);
        _verticalBar->setRange(0, lastRow);
        _verticalBar->setPageStep(kVisibleRows);
        _verticalBar->setSliderPosition(_firstRow);
        _verticalBar->setValue(_firstRow);
    }
    {
        const QSignalBlocker block(_horizontalBar);
        _horizontalBar->setRange(0, lastColumn);
        _horizontalBar->setPageStep(kHorizontalPage);
        _horizontalBar->setSliderPosition(_firstColumn);
        _horizontalBar->setValue(_firstColumn);
    }
    // A bar with nothing to scroll is not shown.
    _verticalBar->setVisible(_ready && lastRow > 0);
    _horizontalBar->setVisible(_ready && lastColumn > 0);
    // Comes after the visibility is set, since each bar's length depends on whether the other is
    // shown.
    PlaceScrollBars();
}

void CLogFileView::PlaceScrollBars()
{
    const int barWidth = _verticalBar->sizeHint().width();
    const int barHeight = _horizontalBar->sizeHint().height();
    // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
    // view is not yet on screen.
    const bool vertical = !_verticalBar->isHidden();
    const bool horizontal = !_horizontalBar->isHidden();
    // Where both bars show, each stops short of the corner so that they do not overlap.
    _verticalBar->setGeometry(width() - barWidth, 0, barWidth, height() - (horizontal ? barHeight : 0));
    _horizontalBar->setGeometry(0, height() - barHeight, width() - (vertical ? barWidth : 0), barHeight);
}

// The area left for the page beside the visible bars. QRect::right() is inclusive: a view 800 wide
// with a bar of 16 goes from 0..799 to 0..783, which is 784 pixels.
QRect CLogFileView::PageRect() const
{
    QRect area = rect();
    if (!_verticalBar->isHidden())
        area.setRight(area.right() - _verticalBar->width());
    if (!_horizontalBar->isHidden())
        area.setBottom(area.bottom() - _horizontalBar->height());
    return area;
}

// Works out the new first row, kept within 0 and last; position matters for Thumb alone. If
// nothing moves it returns before RowsChanged, which spares the server a conversion.
void CLogFileView::OnVScroll(Scroll code, int position)
{
    const int n = _rowCount;
    const int last = n < kVisibleRows + 1 ? 0 : n - kVisibleRows;
    int f = _firstRow;
    switch (code) {
    case Scroll::LineUp:
        f = std::max(f - 1, 0);
        break;
    case Scroll::LineDown:
        if (f + kVisibleRows < n)
            ++f;
        break;
    case Scroll::PageUp:
        f = f < kVisibleRows + 1 ? 0 : f - kVisibleRows;
        break;
    case Scroll::PageDown:
        // Moves a full page only if more than a page remains after it. With 30 rows a page and 100
        // rows, 30 goes to 60 because 90 < 100, and 60 goes to the last position, 70.
        f = f + 2 * kVisibleRows < n ? f + kVisibleRows : last;
        break;
    case Scroll::Thumb:
        f = std::clamp(position, 0, last);
        break;
    case Scroll::Top:
        f = 0;
        break;
    case Scroll::Bottom:
        f = last;
        break;
    }
    if (f == _firstRow)
        return;
    _firstRow = f;
    RowsChanged();
}

// The same rules as OnVScroll, applied to value columns; the time column stays in place.
void CLogFileView::OnHScroll(Scroll code, int position)
{
    const int c = _columnCount;
    const int last = c < kVisibleValues + 1 ? 0 : c - kVisibleValues;
    int h = _firstColumn;
    // The first value column never goes below 0, which would show the
    // time as a value.
    switch (code) {
    case Scroll::LineUp:
        h = std::max(h - 1, 0);
        break;
    case Scroll::LineDown:
        if (h + kVisibleValues < c)
            ++h;
        break;
    case Scroll::PageUp:
        h = h < kVisibleValues + 1 ? 0 : h - kVisibleValues;
        break;
    case Scroll::PageDown:
        h = h + 2 * kVisibleValues < c ? h + kVisibleValues : std::max(c - kVisibleValues, 0);
        break;
    case Scroll::Thumb:
        h = std::clamp(position, 0, last);
        break;
    case Scroll::Top:
        h = 0;
        break;
    case Scroll::Bottom:
        h = last;
        break;
    }
    if (h == _firstColumn)
        return;
    _firstColumn = h;
    // The titles are stored per visible column, so they are picked anew; the values are split
    // again at each paint.
    SplitHeader();
    RowsChanged();
}

// A positive delta moves towards the start of the log, a negative one towards its end.
void CLogFileView::OnMouseWheel(int delta)
{
    if (delta == 0)
        return;
    const int n = _rowCount;
    const int last = n < kVisibleRows + 1 ? 0 : n - kVisibleRows;
    // Rounds up, so a delta smaller than kWheelDelta still moves one step and one just above it
    // moves two.
    const int steps = (std::abs(delta) + kWheelDelta - 1) / kWheelDelta;
    int f = _firstRow;
    for (int i = 0; i < steps; ++i) {
        // With 30 rows a page, 3 rows a step and 100 rows, 66 goes to 69 because 99 < 100, and the
        // next step stops at 70. RowsChanged runs once after the loop, however many steps there
        // are.
        if (delta < 0)
            f = f + kVisibleRows + kWheelRows < n ? f + kWheelRows : last;
        else
            f = f < kWheelRows + 1 ? 0 : f - kWheelRows;
    }
    if (f == _firstRow)
        return;
    _firstRow = f;
    RowsChanged();
}

void CLogFileView::OnKey(int qtKey)
{
    if (qtKey == Qt::Key_PageUp)
        OnVScroll(Scroll::PageUp);
    else if (qtKey == Qt::Key_PageDown)
        OnVScroll(Scroll::PageDown);
}

// Takes the two page keys and leaves the others to the base class.
void CLogFileView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        OnKey(event->key());
        event->accept();
        return;
    }
    CZentavialView::keyPressEvent(event);
}

void CLogFileView::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->angleDelta().y());
    // Accepted even when the page cannot move, so that the event does not go on to a parent
    // widget.
    event->accept();
}

void CLogFileView::resizeEvent(QResizeEvent* event)
{
    CZentavialView::resizeEvent(event);
    PlaceScrollBars();
}

void CLogFileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = PageRect();
    if (!_ready) {
        painter.fillRect(area, _infoLineBackground.ToQColor());
        return;
    }
    if (_eventLog)
        DrawEventLog(painter, area);
    else
        DrawDataLog(painter, area);
}

// Draws from the records that ConvertEventRows left in _events, so painting itself makes no
// conversion call.
void CLogFileView::DrawEventLog(QPainter& painter, const QRect& area)
{
    // Builds a set from four consecutive entries: text, limit text, background and highlight. The
    // colours are asked for at each paint.
    const auto set = [this](std::size_t first) {
        return CChanLines::ColorSet{_eventColors[first].Color(), _eventColors[first + 1].Color(),
                                    _eventColors[first + 2].Color(), _eventColors[first + 3].Color()};
    };
    _lines.SetColorSets(set(0), set(4));
    _lines.Layout(area.width(), area.height(), kVisibleRows, true, false, false);
    _lines.DrawBackground(painter);
    DrawEventHeader(painter, area.width());
    for (int i = 0; i < kVisibleRows; ++i) {
        const AlarmSummaryRecord& record = _events[static_cast<std::size_t>(i)];
        // A record without a time text stands for no event.
        if (record.text48[0] != 0)
            _lines.DrawEventLine(painter, i, record);
    }
}

void CLogFileView::DrawEventHeader(QPainter& painter, int width)
{
    const ITextSource& texts = _services.texts;
    CInfoHeader header(width, height(), [&texts](int32_t textId) { return texts.Text(textId); });
    header.Draw(true, painter, _title, _lines, true);
    // The column titles follow the title.
    const std::vector<std::u16string>& drawn = header.DrawnTexts();
    _eventHeaderTitles.assign(drawn.begin() + 1, drawn.end());
}

void CLogFileView::DrawDataLog(QPainter& painter, const QRect& area)
{
    const int height = area.height();
    const int width = area.width();
    // Row height and fonts are worked out again only when the page size changes; finding a font
    // that fits takes repeated measuring.
    if (height != _height || width != _width) {
        _height = height;
        _width = width;
        // Rounds height / 36 to the nearest pixel. A height of 720 gives rows of 20 and a header
        // of 60, so units stand at 20, column titles at 40 and the first row at 60.
        _rowHeight = (height + 18) / 36;
        _headerHeight = 3 * height / 36;
        _normalFont = ListFont(_lines.GetSettings().fontFamily, _rowHeight, false);
        _boldFont = ListFont(_lines.GetSettings().fontFamily, _rowHeight, true);
    }
    const QColor background = _infoLineBackground.ToQColor();
    const QColor shadedBackground = _shadedBackground.ToQColor();
    painter.fillRect(area, background);
    const auto rowRect
        = [this, width](int i) { return QRect(1, _headerHeight + i * _rowHeight, width - 2, _rowHeight); };
    // The shading goes by position on the page, so the stripes stay in place while the rows scroll
    // through them.
    for (int i = 0; i < std::min(_rowCount, kVisibleRows); ++i)
        painter.fillRect(rowRect(i), i % 2 == 0 ? background : shadedBackground);

    // The width is divided into 110 units, multiplied first to keep precision. At 1100 pixels the
    // time takes 0 to 239, the first value 250 to 349 and the second 400 to 499.
    const auto columnLeft = [width](int units) { return units * width / 110; };
    // The time column reaches up to the first value column, so that a date
    // and time fit where they can.
    const auto timeColumn
        = [&](int top) { return QRect(QPoint(0, top), QPoint(columnLeft(24) - 1, top + _rowHeight - 1)); };
    const auto valueColumn = [&](int k, int top) {
        return QRect(QPoint(columnLeft(25 + 15 * k), top), QPoint(columnLeft(35 + 15 * k) - 1, top + _rowHeight - 1));
    };
    const int centred = Qt::AlignCenter | Qt::TextSingleLine;

    painter.save();
    painter.setFont(_boldFont);
    painter.setPen(_infoLineText.ToQColor());
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(background);
    _drawnHeader.clear();
    const auto header = [&](const QRect& box, int flags, const std::u16string& text) {
        if (text.empty())
            return;
        _drawnHeader.push_back(DrawFitted(painter, box, flags, text));
    };
    header(QRect(width / 10, 1, width - width / 10, _rowHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
           _title);
    // The units row over the value columns, then the column titles, each in
    // its column; the time column's title stands on the titles' line.
    const int headerTop = height / 18;
    const int unitsTop = std::max(_rowHeight, headerTop - _rowHeight);
    // The text over the time column is the first field of the units line; the first field of the
    // header line is not drawn.
    header(timeColumn(headerTop), centred, _unitTitles[0]);
    for (int k = 0; k < kVisibleValues; ++k)
        header(valueColumn(k, unitsTop), centred, _unitTitles[static_cast<std::size_t>(k) + 1]);
    for (int k = 0; k < kVisibleValues; ++k)
        header(valueColumn(k, headerTop), centred, _columnTitles[static_cast<std::size_t>(k)]);
    painter.restore();

    painter.save();
    painter.setFont(_normalFont);
    for (int i = 0; i < kVisibleRows && _firstRow + i < _rowCount; ++i) {
        const ShownRow row = GetShownRow(i);
        const QColor cellBackground = i % 2 == 0 ? background : shadedBackground;
        painter.setPen(i % 2 == 0 ? _infoLineText.ToQColor() : _shadedText.ToQColor());
        const int top = rowRect(i).top();
        const auto cell = [&](const QRect& rect, const std::u16string& text) {
            painter.fillRect(rect, cellBackground);
            DrawFitted(painter, rect, centred, text);
        };
        cell(timeColumn(top), row.time);
        for (int k = 0; k < kVisibleValues; ++k)
            cell(valueColumn(k, top), row.values[static_cast<std::size_t>(k)]);
    }
    painter.restore();
}

// Returns the text as drawn, after any shortening, with its box and the rectangle it takes up. The
// painter's font and clip are restored before it returns.
CLogFileView::DrawnText CLogFileView::DrawFitted(QPainter& painter, const QRect& box, int flags,
                                                 const std::u16string& text)
{
    // A text wider than its box is drawn in a smaller font, down to two
    // thirds, and shortened with "..." only where that is not enough; it is
    // always clipped to its box.
    constexpr int kSmallestPercent = 66;
    QString shown = ToQString(text);
    painter.save();
    QFont font = painter.font();
    QFontMetrics metrics(font);
    const int needed = metrics.horizontalAdvance(shown);
    if (needed > box.width() && needed > 0) {
        // A text of 120 in a box of 100 scales by 0.83, so a 20 pixel font becomes 16. One of 200
        // would need 0.5 but stops at 0.66, which gives 13 pixels and then the shortening.
        const qreal scale = std::max(kSmallestPercent / 100.0, static_cast<qreal>(box.width()) / needed);
        // pixelSize is -1 for a font that was set in points, which is scaled by its point size
        // instead.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * scale)));
        else
            font.setPointSizeF(font.pointSizeF() * scale);
        painter.setFont(font);
        metrics = QFontMetrics(font);
        // Measured again, because text widths do not shrink exactly in step with the font size.
        if (metrics.horizontalAdvance(shown) > box.width())
            shown = metrics.elidedText(shown, Qt::ElideRight, box.width());
        if (shown.isEmpty())
            shown = QStringLiteral("...");
    }
    const QRect drawn = QStyle::alignedRect(Qt::LeftToRight,
                                            Qt::Alignment(flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)),
                                            QSize(metrics.horizontalAdvance(shown), metrics.height()), box);
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawText(box, flags, shown);
    painter.restore();
    return {shown.toStdU16String(), box, drawn};
}

// Builds the text lines of the visible page. Event rows without a time text are left out, so there
// can be fewer lines than rows.
std::vector<CChanLines::PrintedLine> CLogFileView::PrintLines() const
{
    std::vector<CChanLines::PrintedLine> printed;
    for (int i = 0; i < kVisibleRows && _firstRow + i < _rowCount; ++i) {
        if (_eventLog) {
            const AlarmSummaryRecord& record = _events[static_cast<std::size_t>(i)];
            if (record.text48[0] != 0)
                printed.push_back(_lines.PrintEventLine(record));
            continue;
        }
        const ShownRow row = GetShownRow(i);
        CChanLines::PrintedLine line;
        line.text = row.time + u" - " + row.values[0];
        // The other values follow at steps of 11 characters from the first.
        const std::size_t firstValue = row.time.size() + 3;
        std::size_t step = 1;
        for (std::size_t k = 1; k < row.values.size(); ++k) {
            // An empty value takes no step, so the values after it move up to the left.
            if (row.values[k].empty())
                continue;
            const std::size_t column = firstValue + step * kPrintValueStepChars;
            // Pads to the column, or by one blank if the text already reaches past it: a first
            // value of 15 characters from 22 ends at 37, so the next starts at 38 instead of 33.
            line.text.resize(std::max(column, line.text.size() + 1), u' ');
            line.text += row.values[k];
            ++step;
        }
        printed.push_back(std::move(line));
    }
    return printed;
}

void CLogFileView::OnFilePrint()
{
    if (_rowCount == 0)
        return;
    const std::vector<CChanLines::PrintedLine> body = PrintLines();
    TextPrinter printer(this);
    // A print the user cancelled also returns false but is no error, so it is not logged.
    if (!printer.Print(PrintTexts(body), PrintLayout(body)) && printer.LastError() != "cancelled")
        LogError("The log file page could not be printed: " + printer.LastError());
}

void CLogFileView::OnFilePrintPreview()
{
    if (_rowCount == 0)
        return;
    const std::vector<CChanLines::PrintedLine> body = PrintLines();
    TextPrinter printer(this);
    std::vector<std::u16string> lines = PrintTexts(body);
    if (printer.Preview([&lines](bool) { return std::optional<std::vector<std::u16string>>(lines); }, PrintLayout(body))
        == nullptr)
        LogError("The log file page could not be previewed: " + printer.LastError());
}

// Keeps the order and number of lines, since PrintLayout finds the style of a line by the same
// index. Both must be given the same body.
std::vector<std::u16string> CLogFileView::PrintTexts(const std::vector<CChanLines::PrintedLine>& body)
{
    std::vector<std::u16string> lines;
    lines.reserve(body.size());
    for (const CChanLines::PrintedLine& line : body)
        lines.push_back(line.text);
    return lines;
}

// The line styles are copied: a preview draws its pages after this returns.
TextPrinter::Layout CLogFileView::PrintLayout(const std::vector<CChanLines::PrintedLine>& body)
{
    TextPrinter::Layout layout;
    layout.documentName = _title;
    // The title and page numbers are filled in when a page is drawn, through this view, so the
    // view must still exist then.
    layout.header = [this](int32_t page, int32_t pages) {
        return _services.printing.Header(_title, page, pages, kPrintWidthChars);
    };
    layout.footer = [this](int32_t page, int32_t pages) {
        return _services.printing.Footer(_title, page, pages, kPrintWidthChars);
    };
    layout.fonts = [this](platform::LogFont& normal, platform::LogFont& bold, int32_t horizontal, int32_t vertical) {
        return _services.printing.PrintFonts(normal, bold, horizontal, vertical);
    };
    std::vector<TextPrinter::LineStyle> styles;
    styles.reserve(body.size());
    for (const CChanLines::PrintedLine& line : body)
        styles.push_back(TextPrinter::LineStyle{line.bold, line.colored, line.color});
    layout.lineStyle = [styles = std::move(styles)](std::size_t i) {
        // A line beyond the stored styles gets the default style.
        return i < styles.size() ? styles[i] : TextPrinter::LineStyle{};
    };
    return layout;
}
