#pragma once

#include "frame/bars/CChanLines.h"
#include "frame/colors/ColorItemHandle.h"
#include "frame/logfiles/LogFileServices.h"
#include "frame/services/ITextPageView.h"
#include "frame/textpages/TextPrinter.h"
#include "frame/windows/CZentavialView.h"

#include <QFont>
#include <QRect>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class QScrollBar;

// The log file page: one logged file of a channel group, read once, shown 32
// rows at a time. A data log (CSV: title, column names, units, one row of
// values per time stamp) shows the time and five value columns with
// scrolling in both directions; an event log shows one channel line per
// logged event, which the IO server makes from the logged text. GUI thread.
class CLogFileView : public CZentavialView, public ITextPageView {
public:
    static constexpr int kVisibleRows = 32;
    static constexpr int kVisibleValues = 5;
    static constexpr int kHorizontalPage = 6;
    static constexpr int kWheelDelta = 120;
    static constexpr int kWheelRows = 3;
    static constexpr std::size_t kEventLineUnits = 175;
    static constexpr int kTitleLine = 1;
    static constexpr int kDataHeaderLine = 3;
    static constexpr int kDataUnitsLine = 11;
    static constexpr int kFirstDataRowLine = 12;
    static constexpr int32_t kPrintWidthChars = 123;
    static constexpr int kPrintValueStepChars = 11;
    static constexpr std::u16string_view kEventLogMark = u"EventLogHeader";
    static constexpr std::u16string_view kSeparator = u",";

    // What the scroll bars and keys ask for.
    enum class Scroll { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom };

    // The visible part of one data row.
    struct ShownRow {
        std::u16string time;
        std::array<std::u16string, kVisibleValues> values;
    };

    // One text of a data log's header as last drawn: the text (shortened
    // with "..." where its box was too narrow even for a smaller font), its
    // box and where it lay, in the view's coordinates.
    struct DrawnText {
        std::u16string text;
        QRect box;
        QRect drawn;
    };

    // services must outlive the view.
    CLogFileView(CZentavialDoc& document, const LogFileServices& services, std::filesystem::path file,
                 QWidget* parent = nullptr);
    ~CLogFileView() override;

    ViewKind Kind() const override { return ViewKind::TextPage; }

    // Reads the file, shows the view and sets the scroll ranges.
    void OnInitialUpdate();
    // The tag and number choice and how new alarms print, from the station
    // settings: when the view opens and again after they were saved.
    void TakeStationSettings();
    // Reads the whole file once; a last line without its line end is still
    // being written and is left out. False when the file could not be
    // opened (the page stays empty).
    bool ReadLogFile();

    void OnVScroll(Scroll code, int position = 0);
    void OnHScroll(Scroll code, int position = 0);
    void OnMouseWheel(int delta);
    // Page Up and Page Down page; every other key leaves the page.
    void OnKey(int qtKey);

    // The main frame's page and line commands.
    void ShowNextPage() override { OnVScroll(Scroll::PageDown); }
    void ShowPreviousPage() override { OnVScroll(Scroll::PageUp); }
    void ShowNextLine() override { OnVScroll(Scroll::LineDown); }
    void ShowPreviousLine() override { OnVScroll(Scroll::LineUp); }

    // Prints the rows shown (nothing when the file has no rows).
    void OnFilePrint() override;
    // The rows shown in a preview window.
    void OnFilePrintPreview() override;
    // The body lines the printout holds.
    std::vector<CChanLines::PrintedLine> PrintLines() const;
    static std::vector<std::u16string> PrintTexts(const std::vector<CChanLines::PrintedLine>& body);
    TextPrinter::Layout PrintLayout(const std::vector<CChanLines::PrintedLine>& body);

    bool IsReady() const { return _ready; }
    bool IsEventLog() const { return _eventLog; }
    const std::filesystem::path& File() const { return _file; }
    const std::u16string& Title() const { return _title; }
    const std::u16string& HeaderLine() const { return _headerLine; }
    const std::u16string& UnitsLine() const { return _unitsLine; }
    const std::array<std::u16string, kVisibleValues>& ColumnTitles() const { return _columnTitles; }
    // The fields of the units line over the time column (the first) and the
    // five value columns, as the header shows them in a row of their own.
    const std::array<std::u16string, kVisibleValues + 1>& UnitTitles() const { return _unitTitles; }
    // The header of a data log as last drawn: title, units row and titles.
    const std::vector<DrawnText>& DrawnHeader() const { return _drawnHeader; }
    int RowCount() const { return _rowCount; }
    int FirstShownRow() const { return _firstRow; }
    int ColumnCount() const { return _columnCount; }
    int FirstValueColumn() const { return _firstColumn; }
    // Row i (0..31) of the page; empty beyond the file's rows.
    ShownRow GetShownRow(int i) const;
    // The event records of the rows shown, as the IO server made them.
    const LogFileServices::EventRecords& EventRecords() const { return _events; }
    // The column titles the event-log header drew, by painter column.
    const std::vector<std::u16string>& EventHeaderTitles() const { return _eventHeaderTitles; }
    CChanLines& Lines() { return _lines; }
    QScrollBar* VerticalBar() const { return _verticalBar; }
    QScrollBar* HorizontalBar() const { return _horizontalBar; }

    // The fields of a line: the texts between separators, each counted only
    // when a separator follows it.
    static std::vector<std::u16string> SplitFields(std::u16string_view line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SplitHeader();
    void ConvertEventRows();
    void RowsChanged();
    void UpdateScrollBars();
    void PlaceScrollBars();
    QRect PageRect() const;
    void DrawEventLog(QPainter& painter, const QRect& area);
    void DrawEventHeader(QPainter& painter, int width);
    void DrawDataLog(QPainter& painter, const QRect& area);
    static DrawnText DrawFitted(QPainter& painter, const QRect& box, int flags, const std::u16string& text);
    std::u16string ValueText(std::u16string value) const;
    void LogError(const std::string& text) const;

    const LogFileServices& _services;
    std::u16string _title;
    std::u16string _timeText;
    std::u16string _unitsLine;
    std::u16string _unitsSource;
    std::array<std::u16string, kVisibleValues + 1> _unitTitles;
    std::vector<DrawnText> _drawnHeader;
    std::u16string _headerLine;
    std::array<std::u16string, kVisibleValues> _columnTitles;
    std::array<std::u16string, kVisibleValues> _valueTexts;
    std::vector<std::u16string> _rows;
    bool _ready = false;
    int _firstColumn = 0;
    int _height = 0;
    int _width = 0;
    int _headerHeight = 0;
    int _rowHeight = 0;
    QFont _normalFont;
    QFont _boldFont;
    int _rowCount = 0;
    int _firstRow = 0;
    int _columnCount = 0;
    bool _decimalPoint = true;
    bool _eventLog = false;
    std::u16string _decimalSeparator = u".";
    std::filesystem::path _file;
    CChanLines _lines;
    ColorItemHandle _infoLineText{u"Page.InfoLine.textcolor"};
    ColorItemHandle _infoLineBackground{u"Page.InfoLine.background"};
    ColorItemHandle _shadedText{u"Page.InfoLineShaded.textcolor"};
    ColorItemHandle _shadedBackground{u"Page.InfoLineShaded.background"};
    // The painter's two sets: text, limit text, background, highlight.
    std::array<ColorItemHandle, 8> _eventColors;
    LogFileServices::EventRecords _events{};
    std::vector<std::u16string> _eventHeaderTitles;
    QScrollBar* _verticalBar;
    QScrollBar* _horizontalBar;
};
