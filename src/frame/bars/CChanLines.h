#pragma once

#include "app/desktop/CaptionFit.h"

#include "connection/AlarmRecords.h"
#include "connection/ChannelLineRules.h"
#include "connection/ChannelRecords.h"
#include "frame/colors/ColorItemHandle.h"

#include <QFont>
#include <QRect>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class IChannelLineFormat;
class IListFonts;
class QPainter;
class QPoint;

// Lays out and paints up to 32 channel information lines: tag, number, date
// and time, texts, value, units, limits, delay, marker and status. A line
// keeps the records it last painted and repaints only the cells whose data
// changed.
class CChanLines {
public:
    static constexpr int kMaxLines = 32;
    static constexpr int kColumnCount = 12;
    enum Column {
        kTag,
        kNumber,
        kDate,
        kTime,
        kSecondText,
        kDescription,
        kValue,
        kUnits,
        kLimits,
        kDelay,
        kMarker,
        kStatus
    };

    struct Settings {
        // DISPLAYTAGNAMECHANNELNRMODE.
        int32_t tagNumberMode = 0;
        bool decimalPoint = true;
        std::u16string separator = u".";
        ChannelStatusContext status;
        // Texts 10124 "m", 10702 "Roc", 10701 "Average:", 10703 "Sensfail".
        std::u16string markerText = u"m";
        std::u16string rocText = u"Roc";
        std::u16string averageText = u"Average:";
        std::u16string sensorFailText = u"Sensfail";
        // The face without the application's fonts.
        std::u16string fontFamily = u"Liberation Sans";
        // The application's list fonts; null: the face above. It outlives
        // the lines.
        IListFonts* fonts = nullptr;
        // The flash phase and the event times' texts; null: no flash phase
        // and no date and time texts. It outlives the lines.
        const IChannelLineFormat* format = nullptr;
        // How a logged new alarm prints: PRINTNEWALARMBOLD, PRINTNEWALARMCOLOR
        // and PRINTLALARMCOLOR (a COLORREF).
        bool printNewAlarmBold = false;
        bool printNewAlarmColored = false;
        uint32_t printNewAlarmColor = 0x0000FF;
    };

    // Colours of one set: text, limit text, background, highlight.
    struct ColorSet {
        uint32_t text = 0;
        uint32_t limitText = 0;
        uint32_t background = 0xC0C0C0;
        uint32_t highlight = 0xFFFFFF;
    };

    // What a cell was last painted with.
    struct PaintedCell {
        std::u16string text;
        uint32_t textColor = 0;
        uint32_t background = 0;
        bool bold = false;
        // The limits cell's two halves.
        bool boldLeft = false;
        bool boldRight = false;
    };

    // One printed line and how it prints.
    struct PrintedLine {
        std::u16string text;
        bool bold = false;
        bool colored = false;
        uint32_t color = 0;
    };

    explicit CChanLines(Settings settings);
    virtual ~CChanLines() = default;
    CChanLines(const CChanLines&) = delete;
    CChanLines& operator=(const CChanLines&) = delete;

    // Set 0 paints the lines with an even index, set 1 the odd ones.
    void SetColorSets(const ColorSet& even, const ColorSet& odd);
    Settings& GetSettings() { return _settings; }
    const Settings& GetSettings() const { return _settings; }
    // The tag-and-number mode and the texts of another's settings; the
    // owner paints every line anew.
    void TakeModeAndTexts(const Settings& from);

    virtual void ClearLines(QPainter& painter, int first, int last);
    virtual int HitTest(const QPoint& point) const;
    virtual void ClearSelection(QPainter& painter);
    virtual void DrawChannelLine(QPainter& painter, bool& statusPainted, bool dateAndTime, bool fullRepaint,
                                 bool flashOnly, bool valueColumns, int line, const _CHANTEXTRECORD& config,
                                 const _CHANUPDATERECORD& update, int32_t channelNumber);
    void DrawChannelLine(QPainter& painter, bool dateAndTime, bool fullRepaint, bool flashOnly, bool valueColumns,
                         int line, const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update,
                         int32_t channelNumber);
    // One logged event of the log file page; the record carries its texts.
    virtual void DrawEventLine(QPainter& painter, int line, const AlarmSummaryRecord& record);
    virtual void SelectLine(QPainter& painter, const QPoint& point);
    virtual void Layout(int width, int height, int lineCount, bool paged, bool margin, bool compact);
    void DrawBackground(QPainter& painter);

    // Left and right of a column within a line; a column a mode does not
    // show gets left 2 and right -2.
    void GetColumnRect(int column, QRect& rect, bool dateAndTime) const;
    // The second text column takes room from the description beside it
    // until a header caption of captionWidth pixels shows whole, as far as
    // the description keeps room for its own caption; until the next Layout.
    void FitSecondTextCaption(int captionWidth, int descriptionCaptionWidth, bool dateAndTime);
    bool GetTooltipRect(int line, QRect& rect, int kind) const;
    int GetHeaderHeight() const { return _headerHeight; }
    int GetFontHeight() const { return _fontHeight; }
    // The bold line font as Layout made it.
    const QFont& GetBoldFont() const { return _boldFont; }
    int GetLineHeight() const { return _lineHeight; }
    int GetSelectedLine() const { return _selected; }
    QRect GetLineRect(int line) const;

    // One text-page line for a text printer, in character columns (tag,
    // number, date, time, second text, description, the count as hits),
    // fields padded to their columns.
    std::u16string SummaryLineText(bool dateAndTime, const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update,
                                   int32_t channelNumber) const;

    // The text form of a logged event in the character columns of the log
    // file printout; a new alarm prints bold or coloured as the settings say.
    PrintedLine PrintEventLine(const AlarmSummaryRecord& record) const;

    // The text and colours a cell was last painted with; empty when it never was.
    PaintedCell GetPaintedCell(int line, int column) const;
    // Every text the lines show now, as drawn: cut with "..." where its cell
    // is too narrow, with its cell and colours; and every cell without text
    // that shows a colour other than its line's (a flashing status block).
    std::vector<CaptionFit::Fitted> DrawnCells(int lineCount) const;

private:
    struct Line {
        _CHANTEXTRECORD config{};
        _CHANUPDATERECORD update{};
        QRect rect;
    };

    // One printed field: its text and its width in characters (0: as long
    // as the text, the last field).
    struct PrintField {
        std::u16string text;
        int width = 0;
    };
    std::vector<PrintField> SummaryLineFields(bool dateAndTime, const _CHANTEXTRECORD& config,
                                              const _CHANUPDATERECORD& update, int32_t channelNumber) const;
    static std::u16string JoinFields(const std::vector<PrintField>& fields);

    std::u16string DateText(uint64_t ms) const;
    std::u16string TimeText(uint64_t ms) const;
    void MakeFonts();
    // The normal or bold line font at a font height of pixels.
    QFont LineFont(int pixels, bool bold) const;
    const ColorSet& SetOf(int line) const { return _sets[static_cast<std::size_t>(line & 1)]; }
    QRect CellRect(int line, int column, bool dateAndTime) const;
    void PaintCell(QPainter& painter, int line, int column, const QRect& cell, const std::u16string& text,
                   int alignment, uint32_t textColor, uint32_t background, bool bold);
    void ClearCell(QPainter& painter, int line, int column, bool dateAndTime);
    void DrawLimitCell(QPainter& painter, int line, const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update);
    void DrawStatusCell(QPainter& painter, int line, const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update);
    // The limits cell split at its middle, in the limit-text colour.
    void PaintLimitHalves(QPainter& painter, int line, const std::u16string& left, bool boldLeft,
                          const std::u16string& right, bool boldRight);
    void DrawFrame(QPainter& painter, int line, bool highlighted);

    Settings _settings;
    std::array<ColorSet, 2> _sets{};
    std::array<Line, kMaxLines> _lines{};
    QFont _normalFont;
    QFont _boldFont;
    // USEALTLANGUAGE when the fonts were made.
    int32_t _fontLanguage = 0;
    int _width = 0;
    int _totalWidth = 0;
    int _totalHeight = 0;
    int _lineHeight = 0;
    int _fontHeight = 0;
    int _headerHeight = 0;
    int _lineCount = 0;
    int _selected = 0;
    // Pixels the second text column took from the description.
    int _secondTextWidening = 0;
    std::map<std::pair<int, int>, PaintedCell> _painted;
    // By line, column and the cell's left edge (the limit column has two).
    std::map<std::tuple<int, int, int>, CaptionFit::Fitted> _drawnCells;
};
