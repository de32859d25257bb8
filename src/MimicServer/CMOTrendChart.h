#pragma once

#include "Loox/LxChart.h"
#include "MimicServer/MimicTrendTypes.h"
#include "MimicServer/PageBoxes.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMOClientEditorInterface;
class CMOTrendData;
class LxLine;
class LxText;

// The parts of the Loox chart kit an older trend area draws with: a grapher
// holding one curve per pen that can put all pens on one common scale,
// curves with limit lines and tool tips, a time axis counting local
// calendar seconds, a value axis with mirrored labels, a legend of up to 12
// rows in seven optional columns, and the interactor that opens the window
// dialogs from the ends of the time axis. GUI thread.

// A window time as the operator reads it: with the station's local-time
// display on, the display zone's reading (toDisplay), else the UTC reading.
struct TrendDisplayTime {
    std::function<bool()> local;
    std::function<std::chrono::local_seconds(std::chrono::sys_seconds)> toDisplay;

    bool IsLocal() const { return local && toDisplay && local(); }
    // The reading of a window time, seconds since 1970 (UTC).
    std::chrono::local_seconds Shown(int64_t time) const;
    // The window time read as the reading.
    int64_t Stored(std::chrono::local_seconds shown) const;
};

class CMOTrendTimeAxis : public LxAxis {
public:
    CMOTrendTimeAxis();
    void SetWindow(int64_t start, int64_t end, bool localDisplay);
    void EnableLabels() { _labelsEnabled = true; }
    // The axis width in pixels, which picks the title and label forms.
    void SetWidth(int32_t width) { _width = width; }
    // The display zone's reading of a moment while the local display is on.
    void SetDisplayTime(std::function<std::chrono::local_seconds(std::chrono::sys_seconds)> toDisplay)
    {
        _display.toDisplay = std::move(toDisplay);
    }
    int64_t Start() const { return _start; }
    int64_t End() const { return _end; }
    std::string tickLabel(double value) override;
    // Ticks at the times the labels name exactly: whole steps of the label
    // form's unit on the display's clock.
    std::vector<double> tickValues() override;

private:
    int64_t _start = 0;
    int64_t _end = 0;
    int32_t _width = 0;
    // Whether it is local is the window's: SetWindow says.
    TrendDisplayTime _display;
    bool _windowShown = false;
    bool _labelsEnabled = false;
};

class CMOTrendValueAxis : public LxAxis {
public:
    CMOTrendValueAxis();
    void SetMinimum(double value);
    void SetMaximum(double value);
    void EnableLabels() { _labelsEnabled = true; }
    std::string tickLabel(double value) override;

private:
    bool _rangeSet = false;
    bool _labelsEnabled = false;
};

class CMOTrendLxGrapher;

class CMOTrendLxChart : public LxChart {
public:
    struct Style {
        std::string font;
        uint32_t axisText = 0;
        uint32_t limit = 0xFFFFFF;
        uint32_t tipBackground = 0x00FFFF;
        uint32_t tipText = 0;
    };
    CMOTrendLxChart(CMOTrendLxGrapher* grapher, CMOClientEditorInterface* facade, int32_t penPosition,
                    const TrendPenInfo& pen, const Style& style);
    ~CMOTrendLxChart() override;

    void SetLow(double value);
    void SetHigh(double value);
    // The limit line at the limit value, mapped in common-scale mode.
    void DrawScaledLimitLine(uint32_t limitColor);
    void SetScale(double scale, double offset);
    double Scale() const { return _scale; }
    // A pen value where the common axis shows it.
    double Mapped(double value) const;
    const TrendPenInfo& Pen() const { return _pen; }
    CMOTrendValueAxis* OwnAxis() const { return _ownAxis.get(); }
    LxLine* LimitLine() const { return _limitLine; }
    std::string ToolTipText() const;

    void draw(QPainter& painter) override;
    void toolTip(int type, double x, double y) override;

private:
    void MakeLimitLine(double value);

    CMOTrendLxGrapher* _owner;
    TrendPenInfo _pen;
    Style _style;
    double _scale = 1.0;
    double _offset = 0.0;
    std::unique_ptr<CMOTrendValueAxis> _ownAxis;
    LxLine* _limitLine = nullptr;
};

class CMOTrendLxChartData : public LxChartData {
public:
    CMOTrendLxChartData(CMOTrendLxChart* curve, int32_t penPosition);
    int32_t PenPosition() const { return _penPosition; }

private:
    int32_t _penPosition;
};

class CMOTrendLxGrapher : public LxGrapher {
public:
    static constexpr double kNoMaximum = -9999999999.9;
    static constexpr double kNoMinimum = 9999999999.9;

    CMOTrendLxGrapher(LxGraph* graph, CMOClientEditorInterface* facade, const LxBox& box, bool limitLines, double zoom,
                      bool commonScale, bool valueLabels);
    ~CMOTrendLxGrapher() override;

    CMOTrendLxChart* AddPen(int32_t penPosition, const TrendPenInfo& pen, const CMOTrendLxChart::Style& style);
    void Rescale(uint32_t limitColor);
    CMOTrendLxChart* Curve(int32_t position) const;
    int32_t CurveCount() const { return _curveCount; }
    double CommonMinimum() const { return _commonMinimum; }
    double CommonMaximum() const { return _commonMaximum; }
    bool CommonScale() const { return _commonScale; }
    bool ValueLabels() const { return _valueLabels; }
    bool LimitLines() const { return _limitLines; }
    double Zoom() const { return _zoom; }
    void layout() override;

private:
    std::vector<std::unique_ptr<CMOTrendLxChart>> _curves;
    int32_t _curveCount = -1;
    double _commonMaximum = kNoMaximum;
    double _commonMinimum = kNoMinimum;
    bool _commonScale;
    bool _valueLabels;
    bool _limitLines;
    double _zoom;
    CMOClientEditorInterface* _facade;
};

class CMOTrendLxLegend : public LxLegend {
public:
    static constexpr int32_t kRows = 12;
    enum Column { Description, Tag, Channel, High, Low, Value, Units, kColumns };

    struct Style {
        uint32_t background = 0;
        bool transparent = false;
        int32_t columnBits = 0;
        std::string font;
        std::string titleFont;
        std::string title;
        uint32_t text = 0;
    };
    // captions: the headers' texts by column (captions 29..35).
    CMOTrendLxLegend(CMOTrendLxGrapher* grapher, const LxBox& box, const Style& style,
                     const std::array<std::string, 7>& captions);
    ~CMOTrendLxLegend() override;

    // Each row starts with a sample of its pen this long, and its texts this
    // far after it (page units).
    static constexpr double kSampleLength = 24;
    static constexpr double kSampleGap = 6;

    void SetPenCount(int32_t count);
    // The pen at position as its curve is drawn: pen.color the curve's
    // colour, dashed where the curve is.
    void SetPen(int32_t position, const TrendPenInfo& pen, bool dashed);
    void SetValues(const TrendAreaSampleBlock::Row& row);
    void Invalidate() { _redraw = true; }
    // Brings the rows up to date; the kit's redraw calls it too.
    void Update();
    LxText* Cell(Column column, int32_t row) const;
    bool HasColumn(Column column) const;
    // The rows' samples of their pens.
    void redraw(QPainter& painter) override;

private:
    void UpdateRow(int32_t row);
    // The row's first text; null for a legend of no columns.
    const LxText* FirstCell(int32_t row) const;
    void Remeasure();
    double Measure(int characters) const;
    void PlaceColumns();

    Style _style;
    bool _redraw = true;
    int32_t _penCount = 0;
    std::array<TrendPenInfo, kRows> _pens{};
    std::array<bool, kRows> _dashed{};
    std::array<double, kRows> _values{};
    std::array<double, kRows> _shownValues{};
    std::array<int32_t, kRows> _shownChannels{};
    std::array<std::array<LxText*, kRows>, kColumns> _cells{};
    std::array<LxText*, kColumns> _headers{};
    LxText* _title = nullptr;
    std::array<double, kColumns> _widths{};
    double _rowHeight = 0;
    double _headerHeight = 0;
};

// What the window dialog is asked: the mode (1 start, 2 end), where it
// opens, the offered and proposed times as the axis reads them; the choice,
// or none on Cancel.
struct TrendWindowRequest {
    int32_t mode = 0;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    int32_t labelText = 0;
    std::chrono::local_seconds offered{};
    std::chrono::local_seconds proposed{};
    std::string dateFormat;
    std::string timeFormat;
};
// What the operator took in a window dialog: the offered time itself (its
// button: the oldest or newest row's moment, whatever its reading), or a
// reading, typed or left as proposed.
class TrendWindowChoice {
public:
    static TrendWindowChoice Offered() { return TrendWindowChoice(std::nullopt); }
    static TrendWindowChoice Reading(std::chrono::local_seconds reading) { return TrendWindowChoice(reading); }
    // Nothing: the offered time.
    const std::optional<std::chrono::local_seconds>& Typed() const { return _typed; }

private:
    explicit TrendWindowChoice(std::optional<std::chrono::local_seconds> typed)
        : _typed(typed)
    {}
    std::optional<std::chrono::local_seconds> _typed;
};
// The boxes close when their owner goes.
using TrendWindowDialog
    = std::function<std::optional<TrendWindowChoice>(const TrendWindowRequest&, const PageBoxes::Watch&)>;
// An application text shown to the operator (10829..10832).
using TrendWindowMessage = std::function<void(int32_t textId, const PageBoxes::Watch&)>;

class CMOTrendLxHAxisInteractor : public LxSimpleInteractor {
public:
    static constexpr double kZoneHeight = 55;

    // zone: the container below the grapher whose presses come here.
    CMOTrendLxHAxisInteractor(LxGraph* graph, LxSimpleContainer* zone, CMOTrendData* data, CMOTrendLxGrapher* grapher,
                              bool noDialog, TrendWindowDialog dialog, TrendWindowMessage message,
                              TrendDisplayTime display = {});
    void event(int type, int, double x, double y, int) override;
    // Which dialog a press at client pixels would open: 1 start, 2 end, 0
    // none.
    int32_t ZoneAt(double x, double y) const;

private:
    void StartDialog(int32_t anchorX, int32_t anchorY);
    void EndDialog(int32_t anchorX, int32_t anchorY);

    CMOTrendData* _data;
    CMOTrendLxGrapher* _grapher;
    bool _noDialog;
    TrendWindowDialog _dialog;
    TrendWindowMessage _message;
    TrendDisplayTime _display;
    // Last: the boxes close before the rest goes.
    PageBoxes _boxes;
};
