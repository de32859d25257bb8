/*
 * Draws a trend's plot and turns presses on the strip beneath it into changes of the time window.
 * Pens enter through the grapher's AddPen, which builds the curves and widens a common range;
 * Rescale then lays the plot out and maps each curve onto that range. The legend stores pens and
 * values as they come and writes them to its texts in Update, while its redraw strokes the pen
 * samples. Curves and legend place primitives in the graph and take them out again when they go.
 * Times are kept in whole seconds and converted to the display's clock for labels, ticks and
 * dialogs.
 */
#include "MimicServer/CMOTrendChart.h"

#include "Loox/LxElement.h"
#include "Loox/LxElementPainter.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOTrendData.h"
#include "MimicServer/CMOTrendTime.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "platform/TimeBases.h"

#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kLimitLineStyle = 4;
constexpr const char* kToolTipName = "TOOLTIP";
constexpr const char* kToolTipFont = "-*-Arial-regular-r-normal-*-*-8-*-*-p-*-iso8859-1";
// In seconds. Both window dialogs keep the ends at least this far apart, and an end chosen this
// close to the newest time counts as live.
constexpr int64_t kMinimumWindow = 30;
constexpr int64_t kSecondsPerDay = 86400;
// A legend row's sample of its pen is thicker than the curve's hairline.
constexpr double kSampleWidthPixels = 2;

// The colour (0xBBGGRR) in its hue, light or dark enough to stand out 3:1
// from behind (0xBBGGRR).
uint32_t ReadableGraphic(uint32_t colorRef, uint32_t behind)
{
    // Swaps the red and blue bytes and sets full alpha, since the contrast helper works on ARGB:
    // pure red 0x0000FF becomes 0xFFFF0000. The return below swaps back and drops the alpha.
    const auto argbOf
        = [](uint32_t c) { return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); };
    const uint32_t argb = Drawing::TextContrast::ReadableArgb(argbOf(colorRef), argbOf(behind),
                                                              Drawing::TextContrast::kMinGraphicRatio);
    return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
}

// The formats come from the trend readers' own closed set ("%8.1f" ...).
std::string FormatValue(const std::string& format, double value)
{
    // The format must take exactly one double, as it goes to snprintf unchecked. A text longer
    // than 63 characters is cut, not overrun.
    char text[64];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

std::string FiveDigits(int32_t channel)
{
    // Pads with zeros but does not cut: 42 gives "00042" and 123456 stays "123456". Sixteen bytes
    // hold the longest int32_t with its sign.
    char text[16];
    std::snprintf(text, sizeof text, "%05d", channel);
    return text;
}

void DestroyNamed(LxGraph* graph, const char* name)
{
    // A missing graph or an unknown name is no error, so callers may remove something that was not
    // there.
    if (graph == nullptr)
        return;
    if (LxPrimitive* primitive = graph->getPrimitiveFromName(name))
        graph->destroy(primitive);
}

} // namespace

// ------------------------------------------------------------- the axes

CMOTrendTimeAxis::CMOTrendTimeAxis()
    : LxAxis(false)
{}

// Tick positions are measured from the window's start, so the range has to be set anew whenever
// the start moves. Labels and title wait for enabled labels and a window that is not empty; once
// shown, an empty window leaves the last title standing.
void CMOTrendTimeAxis::SetWindow(int64_t start, int64_t end, bool localDisplay)
{
    _start = start;
    _end = end;
    // Captures the flag by value, so the axis keeps the setting it was given with this window.
    _display.local = [localDisplay] { return localDisplay; };
    setRange(CMOTrendTime::Position(start, start), CMOTrendTime::Position(end, start));
    if (_labelsEnabled && end != start) {
        _windowShown = true;
        title(CMOTrendTime::AxisTitle(_display.Shown(start), _display.Shown(end), _width).c_str());
    }
}

// Turns the position back into a moment of the window before formatting. Start, end and width go
// along because the label's form depends on the whole window, not on the one tick.
std::string CMOTrendTimeAxis::tickLabel(double value)
{
    if (!_windowShown)
        return {};
    return CMOTrendTime::TickLabelOfTime(_display.Shown(CMOTrendTime::TimeOf(value, _start, _end)),
                                         _display.Shown(_start), _display.Shown(_end), _width);
}

// Ticks stand on whole steps of the display's clock rather than at even fractions of the window.
// Before a window is shown, or when it is empty or reversed, the base axis picks the ticks.
std::vector<double> CMOTrendTimeAxis::tickValues()
{
    if (!_windowShown || _end <= _start)
        return LxAxis::tickValues();
    const std::chrono::local_seconds first = _display.Shown(_start);
    const int64_t unit = CMOTrendTime::LabelUnit(first, _display.Shown(_end), _width);
    const int64_t step = CMOTrendTime::TickStep(_end - _start, unit, tickCount());
    // The first whole step on the display's clock; from there the moments a
    // step apart, whose readings stay whole units through a change of the
    // offset (whole minutes), or a step of days apart on the calendar.
    const int64_t reading = first.time_since_epoch().count();
    // C++ gives a negative remainder for a negative reading, so a step is added before the second
    // modulo. With reading -10 and step 60 this gives 50, and the first tick comes 10 seconds
    // later, at reading 0.
    const int64_t remainder = ((reading % step) + step) % step;
    std::vector<double> values;
    if (step % kSecondsPerDay == 0) {
        // Whole days of the calendar: a day the clock goes back or forward
        // is 25 or 23 hours long, and each tick stands at a midnight.
        for (int64_t r = reading + (remainder == 0 ? 0 : step - remainder);; r += step) {
            // Steps on the clock's reading and converts each one, because adding 86400 seconds to
            // the moment would drift off midnight after a clock change. The converted moment is
            // checked against both ends of the window.
            const int64_t t = _display.Stored(std::chrono::local_seconds{std::chrono::seconds{r}});
            if (t > _end)
                break;
            if (t >= _start)
                values.push_back(CMOTrendTime::Position(t, _start));
        }
        return values;
    }
    // Shorter steps advance in real seconds. A window starting at 10:07 with a step of 600 has
    // remainder 420, so its first tick is 180 seconds in, at 10:10. An end that falls on a step
    // gets its tick too.
    for (int64_t t = _start + (remainder == 0 ? 0 : step - remainder); t <= _end; t += step)
        values.push_back(CMOTrendTime::Position(t, _start));
    return values;
}

CMOTrendValueAxis::CMOTrendValueAxis()
    : LxAxis(true)
{}

// Labels stay blank until an end is set that differs from the other one, so an axis without a real
// range shows no numbers. Later calls do not blank them again, even if the ends meet.
void CMOTrendValueAxis::SetMinimum(double value)
{
    if (_labelsEnabled && value != maximum())
        _rangeSet = true;
    setRange(value, maximum());
}

void CMOTrendValueAxis::SetMaximum(double value)
{
    if (_labelsEnabled && value != minimum())
        _rangeSet = true;
    setRange(minimum(), value);
}

std::string CMOTrendValueAxis::tickLabel(double value)
{
    if (!_rangeSet)
        return {};
    // A range given high to low is labelled mirrored: with minimum 100 and maximum 0, the value 30
    // is labelled 0 - 30 + 100 = 70.
    if (minimum() > maximum()) {
        char text[32];
        std::snprintf(text, sizeof text, "%3.3g", maximum() - value + minimum());
        return text;
    }
    return LxAxis::tickLabel(value);
}

// ------------------------------------------------------------- the curves

CMOTrendLxChart::CMOTrendLxChart(CMOTrendLxGrapher* grapher, CMOClientEditorInterface*, int32_t penPosition,
                                 const TrendPenInfo& pen, const Style& style)
    : LxChart(grapher)
    , _owner(grapher)
    , _pen(pen)
    , _style(style)
{
    // On a common scale every curve owns a value axis holding its range, and the limit line waits
    // for Rescale, because the shared range is not known until all pens are in. Without a common
    // scale the limit is placed at once against the grapher's axis, which must therefore be set
    // before the pens are added.
    if (grapher->CommonScale()) {
        _ownAxis = std::make_unique<CMOTrendValueAxis>();
        _ownAxis->fontName(style.font.c_str());
        _ownAxis->foreground(style.axisText);
        if (grapher->ValueLabels()) {
            _ownAxis->EnableLabels();
            _ownAxis->lineWidth(1);
            _ownAxis->options(LxAxis::kShowLabels | LxAxis::kShowTicks);
        } else {
            _ownAxis->options(0);
        }
        // The grapher shows one value axis, and the first pen lends it. The other curves' axes
        // only hold their ranges.
        if (penPosition == 0)
            grapher->setYAxis(_ownAxis.get());
        SetLow(pen.rangeLow);
        SetHigh(pen.rangeHigh);
    } else if (grapher->LimitLines() && grapher->yAxis() != nullptr) {
        setLimit(pen.limit, 0);
        MakeLimitLine(pen.limit);
    }
}

// The grapher may still point at this curve's axis, so it is detached before the axis is destroyed
// with the curve. An axis that another curve has put there since is left alone. The limit line
// lives in the graph and has to be removed through it.
CMOTrendLxChart::~CMOTrendLxChart()
{
    if (_owner != nullptr && _ownAxis != nullptr && _owner->yAxis() == _ownAxis.get())
        _owner->setYAxis(nullptr);
    if (_limitLine != nullptr && _owner != nullptr && _owner->graph() != nullptr)
        _owner->graph()->destroy(_limitLine);
}

// Without an axis of its own, as when there is no common scale, the curve ignores this; the same
// holds for the high end.
void CMOTrendLxChart::SetLow(double value)
{
    if (_ownAxis != nullptr)
        _ownAxis->SetMinimum(value);
}

void CMOTrendLxChart::SetHigh(double value)
{
    if (_ownAxis != nullptr)
        _ownAxis->SetMaximum(value);
}

void CMOTrendLxChart::SetScale(double scale, double offset)
{
    _scale = scale;
    _offset = offset;
}

// Carries a value from the pen's range onto the common one. With a pen of 50 to 100 on a common
// range of 0 to 200, the scale is 4 and the offset 0, so 75 maps to 0 + 25 * 4 = 100.
double CMOTrendLxChart::Mapped(double value) const { return _offset + (value - _pen.rangeLow) * _scale; }

// Replaces any earlier line, so it can be called again after each change of scale. The old line
// goes before the checks: a limit that can't be placed leaves no line rather than a stale one.
void CMOTrendLxChart::MakeLimitLine(double value)
{
    LxGraph* graph = _owner != nullptr ? _owner->graph() : nullptr;
    if (graph == nullptr)
        return;
    if (_limitLine != nullptr) {
        graph->destroy(_limitLine);
        _limitLine = nullptr;
    }
    const LxAxis* axis = _owner->yAxis();
    const double minimum = axis != nullptr ? axis->minimum() : _owner->yMinimum();
    const double maximum = axis != nullptr ? axis->maximum() : _owner->yMaximum();
    // Equal range ends would divide by zero below.
    if (maximum == minimum || !std::isfinite(value))
        return;
    const LxBox& box = _owner->box();
    // Page y grows downwards, so the height above the minimum is taken off the box's bottom. With
    // range 0 to 50, box top 100, height 200 and limit 10, the offset is 40 and the line stands at
    // 260.
    const double offset = (value - minimum) * box.height / (maximum - minimum);
    // Converting a double to int is undefined when the value does not fit, so NaN, infinity and
    // far-off limits stop here, before the cast.
    if (!std::isfinite(offset) || std::fabs(offset) > 1e6)
        return;
    const double y = box.y + box.height - static_cast<int>(offset);
    _limitLine = LxLine::create(graph, "", box.x, y, box.x + box.width, y);
    if (LxElement* element = _limitLine->element()) {
        element->lineStyle(kLimitLineStyle);
        element->foreground(_pen.color);
    }
}

// The limit is in the pen's own units and the axis shows the common range, so it goes through
// Mapped. SetScale must have run first.
void CMOTrendLxChart::DrawScaledLimitLine(uint32_t) { MakeLimitLine(Mapped(_pen.limit)); }

std::string CMOTrendLxChart::ToolTipText() const
{
    std::string text = _pen.tag + " | " + _pen.description;
    if (text.size() > 255)
        text.resize(255);
    return text;
}

// Strokes the limit again at the height of the graph's line, after the base class has drawn the
// curve, so the curve can't cover it.
void CMOTrendLxChart::draw(QPainter& painter)
{
    LxChart::draw(painter);
    // The limit line over the curve.
    if (_limitLine == nullptr || _owner == nullptr)
        return;
    const LxBox& box = _owner->box();
    QPen pen(QColor(static_cast<int>(_pen.color & 0xFF), static_cast<int>((_pen.color >> 8) & 0xFF),
                    static_cast<int>((_pen.color >> 16) & 0xFF)));
    // A cosmetic pen keeps its width in device pixels whatever the painter's zoom.
    pen.setCosmetic(true);
    pen.setStyle(Qt::DashDotLine);
    painter.save();
    painter.setPen(pen);
    painter.drawLine(QPointF(box.x, _limitLine->y()), QPointF(box.x + box.width, _limitLine->y()));
    painter.restore();
}

// Type 0 shows the tip and type 1 takes it away. The tip has a fixed name in the graph, so an
// earlier one is removed first and two don't pile up.
void CMOTrendLxChart::toolTip(int type, double x, double y)
{
    LxGraph* graph = _owner != nullptr ? _owner->graph() : nullptr;
    if (graph == nullptr)
        return;
    // The pointer comes in view pixels and the text is placed in page units: at zoom 2, x = 200
    // puts the tip at 105. A zoom that is not positive counts as 1, which also avoids dividing by
    // zero.
    const double zoom = _owner->Zoom() > 0 ? _owner->Zoom() : 1;
    if (type == 0) {
        DestroyNamed(graph, kToolTipName);
        LxText* tip
            = LxText::create(graph, kToolTipName, x / zoom + 5, y / zoom - 15, ToolTipText().c_str(), kToolTipFont);
        if (LxElement* element = tip->element()) {
            element->fillStyle(1);
            element->background(_style.tipBackground);
            element->foreground(_style.tipText);
        }
    } else if (type == 1) {
        DestroyNamed(graph, kToolTipName);
    }
    graph->refresh();
}

// Attaches itself to the curve on construction, so no separate call is needed; with a null curve
// it stays unattached.
CMOTrendLxChartData::CMOTrendLxChartData(CMOTrendLxChart* curve, int32_t penPosition)
    : _penPosition(penPosition)
{
    if (curve != nullptr)
        curve->data(this);
}

// ------------------------------------------------------------- the grapher

CMOTrendLxGrapher::CMOTrendLxGrapher(LxGraph* graph, CMOClientEditorInterface* facade, const LxBox& box,
                                     bool limitLines, double zoom, bool commonScale, bool valueLabels)
    : LxGrapher(graph, box)
    , _commonScale(commonScale)
    , _valueLabels(valueLabels)
    , _limitLines(limitLines)
    , _zoom(zoom)
    , _facade(facade)
{}

// The curves' destructors call back into the grapher for its axis and graph. They are cleared
// here, while the grapher and its base are still whole.
CMOTrendLxGrapher::~CMOTrendLxGrapher() { _curves.clear(); }

// Positions may come in any order: gaps are filled with null curves, which Curve can return and
// Rescale skips. The curve count is the highest position plus one, gaps included.
CMOTrendLxChart* CMOTrendLxGrapher::AddPen(int32_t penPosition, const TrendPenInfo& pen,
                                           const CMOTrendLxChart::Style& style)
{
    if (penPosition < 0)
        return nullptr;
    // Widens the shared range to cover this pen: ranges 0 to 100 and -20 to 50 give -20 to 100. It
    // does not shrink when a pen is replaced.
    if (_commonScale) {
        _commonMinimum = std::min(_commonMinimum, pen.rangeLow);
        _commonMaximum = std::max(_commonMaximum, pen.rangeHigh);
    }
    if (static_cast<std::size_t>(penPosition) >= _curves.size())
        _curves.resize(static_cast<std::size_t>(penPosition) + 1);
    // Built before the curve it may replace is destroyed. If that is the first pen, the new axis
    // is already on the grapher, and the old destructor leaves it there.
    auto curve = std::make_unique<CMOTrendLxChart>(this, _facade, penPosition, pen, style);
    curve->foreground(pen.color);
    // Pens 0 to 11 share style 0 and 12 to 23 style 1; after seven styles, at pen 84, it starts
    // over.
    curve->lineStyle(penPosition / 12 % 7);
    curve->option(0);
    _curves[static_cast<std::size_t>(penPosition)] = std::move(curve);
    _curveCount = static_cast<int32_t>(_curves.size());
    return _curves[static_cast<std::size_t>(penPosition)].get();
}

CMOTrendLxChart* CMOTrendLxGrapher::Curve(int32_t position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= _curves.size())
        return nullptr;
    return _curves[static_cast<std::size_t>(position)].get();
}

// Call it once all pens are added, as a later one may widen the common range and leave the earlier
// scales wrong.
void CMOTrendLxGrapher::Rescale(uint32_t limitColor)
{
    // Puts the common range on the value axis first; the limit lines below are placed from that
    // axis's ends.
    layout();
    for (const auto& curve : _curves) {
        if (curve == nullptr)
            continue;
        const double span = curve->Pen().rangeHigh - curve->Pen().rangeLow;
        // Equal range ends: shown as they are.
        const double scale = span != 0 ? (_commonMaximum - _commonMinimum) / span : 1.0;
        // A span so small that the division overflows falls back to scale 1, so no infinite value
        // reaches the curve.
        curve->SetScale(std::isfinite(scale) ? scale : 1.0, _commonMinimum);
        if (_limitLines)
            curve->DrawScaledLimitLine(limitColor);
    }
}

// Renews the common range on each layout, before the base class uses it. While the minimum is
// above the maximum there is no range to apply, and an axis of another type is left as it is.
void CMOTrendLxGrapher::layout()
{
    if (_commonScale && _commonMinimum <= _commonMaximum) {
        if (auto* axis = dynamic_cast<CMOTrendValueAxis*>(yAxis())) {
            axis->SetMinimum(_commonMinimum);
            axis->SetMaximum(_commonMaximum);
        }
        setYRange(_commonMinimum, _commonMaximum);
    }
    LxGrapher::layout();
}

// ------------------------------------------------------------- the legend

CMOTrendLxLegend::CMOTrendLxLegend(CMOTrendLxGrapher* grapher, const LxBox& box, const Style& style,
                                   const std::array<std::string, 7>& captions)
    : LxLegend(grapher, box)
    , _style(style)
{
    foreground(style.text);
    background(style.background);
    fillStyle(style.transparent ? 0 : 2);
    transparent(style.transparent ? 1 : 0);
    // Starting values for the comparison in UpdateRow, which rewrites a number only when it
    // differs from the one last shown.
    _shownValues.fill(-9999999999.9);
    _shownChannels.fill(0);
    // Measure also sets the row and header heights, so these calls must come before any cell is
    // placed.
    _widths[Description] = Measure(41);
    _widths[Tag] = Measure(11);
    _widths[Channel] = Measure(9);
    _widths[High] = Measure(11);
    _widths[Low] = Measure(11);
    _widths[Value] = Measure(11);
    _widths[Units] = Measure(6);

    LxGraph* graph = this->graph();
    if (graph == nullptr)
        return;
    const int32_t bits = style.columnBits;
    static constexpr const char* kHeaderNames[kColumns]
        = {"LEGEND1", "LEGEND2", "LEGEND3", "LEGEND4", "LEGEND5", "LEGEND6", "LEGEND7"};
    static constexpr const char* kCellNames[kColumns]
        = {"DESCRIPTION", "TAGNAME", "CHANNELNUMBER", "HR", "LR", "VAL", "EU"};
    // Bit 1 brings the description, 2 the tag, 4 both range columns, 8 the value and 16 the units;
    // any bit above 64 brings the channel. So 13 shows description, high, low and value. Of the
    // rest, 32 fits the widths in Update and 64 adds the title.
    const std::array<bool, kColumns> present = {(bits & 1) != 0, (bits & 2) != 0, (bits & ~0x7F) != 0, (bits & 4) != 0,
                                                (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
    // The columns begin to the right of the space kept for the pen samples. Absent columns take no
    // width, so the others close up.
    double x = box.x + kSampleLength + kSampleGap;
    for (int c = 0; c < kColumns; ++c) {
        if (!present[static_cast<std::size_t>(c)])
            continue;
        LxText* header = LxText::create(graph, kHeaderNames[c], x, box.y, captions[static_cast<std::size_t>(c)].c_str(),
                                        style.font.c_str());
        header->element()->foreground(style.text);
        _headers[static_cast<std::size_t>(c)] = header;
        for (int r = 0; r < kRows; ++r) {
            LxText* cell = LxText::create(graph, kCellNames[c], x, box.y + _headerHeight + r * _rowHeight, "",
                                          style.font.c_str());
            cell->element()->foreground(style.text);
            _cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = cell;
        }
        x += _widths[static_cast<std::size_t>(c)];
    }
    if ((bits & 64) != 0) {
        _title = LxText::create(graph, "GRPDESCRIPTION", box.x, box.y - 20, style.title.substr(0, 59).c_str(),
                                style.titleFont.c_str());
        _title->element()->foreground(style.text);
    }
}

// Headers, cells and title belong to the graph's primitives and would stay on the page if they
// were not destroyed here.
CMOTrendLxLegend::~CMOTrendLxLegend()
{
    LxGraph* graph = this->graph();
    if (graph == nullptr)
        return;
    for (auto& column : _cells) {
        for (LxText*& cell : column) {
            if (cell != nullptr)
                graph->destroy(cell);
            cell = nullptr;
        }
    }
    for (LxText*& header : _headers) {
        if (header != nullptr)
            graph->destroy(header);
        header = nullptr;
    }
    if (_title != nullptr)
        graph->destroy(_title);
}

// Makes a throwaway text one character shorter than asked, half wide letters and half narrow: 11
// gives five A and five t. It returns the width and, although const, stores the text's height as
// the row height. Without a graph it returns 0 and leaves the heights alone.
double CMOTrendLxLegend::Measure(int characters) const
{
    LxGraph* graph = this->graph();
    if (graph == nullptr)
        return 0;
    std::string text;
    for (int i = 0; i < characters - 1; ++i)
        text.push_back(i < characters / 2 ? 'A' : 't');
    LxText* probe = LxText::create(graph, "LEGEND_Try", 0, 0, text.c_str(), _style.font.c_str());
    const double width = probe->element()->rwidth();
    const double height = probe->element()->rheight();
    graph->destroy(probe);
    auto* self = const_cast<CMOTrendLxLegend*>(this);
    // The stand-in measures a text without the padding the five pixels
    // take off elsewhere: rows a whole text height apart.
    self->_rowHeight = std::max(height, 1.0);
    self->_headerHeight = 2 * self->_rowHeight;
    return width;
}

// Headers are created just for the columns chosen in the constructor, so a header tells that the
// column exists.
bool CMOTrendLxLegend::HasColumn(Column column) const { return _headers[static_cast<std::size_t>(column)] != nullptr; }

LxText* CMOTrendLxLegend::Cell(Column column, int32_t row) const
{
    if (row < 0 || row >= kRows)
        return nullptr;
    return _cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

void CMOTrendLxLegend::SetPenCount(int32_t count) { _penCount = std::clamp(count, 0, kRows); }

void CMOTrendLxLegend::SetPen(int32_t position, const TrendPenInfo& pen, bool dashed)
{
    if (position < 0 || position >= kRows)
        return;
    _pens[static_cast<std::size_t>(position)] = pen;
    _dashed[static_cast<std::size_t>(position)] = dashed;
}

// Cells of one row share their y and visibility, so whichever column is present can stand for the
// row.
const LxText* CMOTrendLxLegend::FirstCell(int32_t row) const
{
    for (int c = 0; c < kColumns; ++c) {
        if (const LxText* cell = Cell(static_cast<Column>(c), row))
            return cell;
    }
    return nullptr;
}

// Stores the numbers only; the texts change at the next Update.
void CMOTrendLxLegend::SetValues(const TrendAreaSampleBlock::Row& row)
{
    for (int32_t i = 0; i < kRows; ++i)
        _values[static_cast<std::size_t>(i)] = row[static_cast<std::size_t>(i)].value;
}

// Fits the text columns to the widest entry among the shown pens plus 10, then moves the columns.
// The pens and their count must be set before, as their texts are what is measured.
void CMOTrendLxLegend::Remeasure()
{
    LxGraph* graph = this->graph();
    if (graph == nullptr)
        return;
    const auto widest = [&](auto text) {
        double width = 0;
        for (int32_t i = 0; i < _penCount; ++i) {
            LxText* probe = LxText::create(graph, "LEGEND_Try", 0, 0, text(_pens[static_cast<std::size_t>(i)]).c_str(),
                                           _style.font.c_str());
            width = std::max(width, probe->element()->rwidth());
            graph->destroy(probe);
        }
        return width + 10;
    };
    _widths[Description] = widest([](const TrendPenInfo& pen) { return pen.description; });
    _widths[Tag] = widest([](const TrendPenInfo& pen) { return pen.tag; });
    _widths[Channel] = widest([](const TrendPenInfo& pen) { return FiveDigits(pen.channel); });
    // Measure overwrites the row height. The cells already stand at the old spacing and only move
    // sideways here, so the height is put back afterwards.
    const double rowHeight = _rowHeight;
    _widths[High] = Measure(8);
    _widths[Low] = Measure(8);
    _widths[Value] = Measure(8);
    _widths[Units] = Measure(6);
    _rowHeight = rowHeight;
    _headerHeight = 2 * rowHeight;
    PlaceColumns();
}

void CMOTrendLxLegend::PlaceColumns()
{
    double x = box().x + kSampleLength + kSampleGap;
    for (int c = 0; c < kColumns; ++c) {
        if (_headers[static_cast<std::size_t>(c)] == nullptr)
            continue;
        _headers[static_cast<std::size_t>(c)]->x(x);
        for (LxText* cell : _cells[static_cast<std::size_t>(c)]) {
            if (cell != nullptr)
                cell->x(x);
        }
        x += _widths[static_cast<std::size_t>(c)];
    }
}

// Rewrites the whole row when a redraw is due or the channel changed, and otherwise just a changed
// value. A pen altered under the same channel number therefore needs a full redraw before its
// other texts change.
void CMOTrendLxLegend::UpdateRow(int32_t i)
{
    const TrendPenInfo& pen = _pens[static_cast<std::size_t>(i)];
    const double value = _values[static_cast<std::size_t>(i)];
    // Absent columns have no cell and are passed over, so the code below can set every column
    // without asking.
    const auto set = [&](Column column, const std::string& text) {
        if (LxText* cell = Cell(column, i)) {
            cell->element()->string(text.c_str());
            cell->element()->foreground(pen.color);
        }
    };
    if (_redraw || pen.channel != _shownChannels[static_cast<std::size_t>(i)]) {
        if (!pen.description.empty())
            set(Description, pen.description);
        // A pen without a tag shows its channel in the tag column, but only if there is no channel
        // column to show it: channel 42 reads "00042".
        if (!pen.tag.empty())
            set(Tag, pen.tag);
        else if (pen.channel != 0 && !HasColumn(Channel))
            set(Tag, FiveDigits(pen.channel));
        else
            set(Tag, std::string());
        if (pen.channel != 0)
            set(Channel, FiveDigits(pen.channel));
        set(High, FormatValue(pen.valueFormat, pen.rangeHigh));
        set(Low, FormatValue(pen.valueFormat, pen.rangeLow));
        set(Value, FormatValue(pen.valueFormat, value));
        set(Units, pen.units);
        _shownChannels[static_cast<std::size_t>(i)] = pen.channel;
        _shownValues[static_cast<std::size_t>(i)] = value;
    } else if (value != _shownValues[static_cast<std::size_t>(i)] && Cell(Value, i) != nullptr) {
        Cell(Value, i)->element()->string(FormatValue(pen.valueFormat, value).c_str());
        _shownValues[static_cast<std::size_t>(i)] = value;
    }
}

// A full redraw settles column widths and row visibility first, then the rows are written. The
// flag is cleared last because UpdateRow reads it to decide between the whole row and the value
// alone.
void CMOTrendLxLegend::Update()
{
    if (_redraw) {
        if ((_style.columnBits & 32) != 0)
            Remeasure();
        for (int c = 0; c < kColumns; ++c) {
            for (int32_t r = 0; r < kRows; ++r) {
                if (LxText* cell = _cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)])
                    cell->element()->show(r < _penCount ? 1 : 0);
            }
        }
        fillStyle(_style.transparent ? 0 : 2);
        transparent(_style.transparent ? 1 : 0);
        lineStyle(0);
    }
    for (int32_t i = 0; i < _penCount; ++i)
        UpdateRow(i);
    _redraw = false;
}

void CMOTrendLxLegend::redraw(QPainter& painter)
{
    // The rows are page texts, brought up to date on the area's refresh;
    // the box behind them is the page's LEGENDBOX. Pens of one hue on a dark
    // plot differ by their dash alone: each row's sample is stroked as its
    // curve is, in its colour made readable on the legend.
    LxGraph* graph = this->graph();
    if (graph == nullptr)
        return;
    // A transparent legend lets the canvas show through, so the samples must stand out from the
    // canvas colour instead.
    const uint32_t behind = _style.transparent ? graph->canvasBackground() : _style.background;
    painter.save();
    for (int32_t i = 0; i < _penCount; ++i) {
        // Rows without any column have no y to take, and hidden rows get no sample.
        const LxText* cell = FirstCell(i);
        if (cell == nullptr || cell->element()->show() == 0)
            continue;
        const uint32_t color = ReadableGraphic(_pens[static_cast<std::size_t>(i)].color, behind);
        const bool dashed = _dashed[static_cast<std::size_t>(i)];
        const double y = cell->y() + _rowHeight / 2;
        // Qt counts dash lengths in pen widths. At a width of 2 the pattern below becomes 2 and 1,
        // which is 4 pixels drawn and 2 left.
        QPen pen(LxQColor(color));
        pen.setCosmetic(true);
        pen.setWidthF(kSampleWidthPixels);
        pen.setCapStyle(Qt::FlatCap);
        // The plot's dash, whose lengths its hairline gives: 4 pixels drawn, 2 left.
        if (dashed)
            pen.setDashPattern({4 / kSampleWidthPixels, 2 / kSampleWidthPixels});
        painter.setPen(pen);
        painter.drawLine(QPointF(box().x, y), QPointF(box().x + kSampleLength, y));
        // Reports the colour as drawn, after the contrast change, with a box matching the
        // two-pixel stroke around y.
        graph->noteDrawnGraphic(
            {"legend swatch " + std::to_string(i + 1), {box().x, y - 1, kSampleLength, 2}, color, behind, dashed});
    }
    painter.restore();
}

// ------------------------------------------------------------- the interactor

std::chrono::local_seconds TrendDisplayTime::Shown(int64_t time) const
{
    // Without a local display the seconds are relabelled unchanged, so the reading is UTC.
    const std::chrono::sys_seconds moment{std::chrono::seconds{time}};
    return IsLocal() ? toDisplay(moment) : std::chrono::local_seconds{moment.time_since_epoch()};
}

// The way back from Shown. On a local clock a reading can occur twice or not at all around a
// change of the offset, so MomentOf has to settle on one moment; callers that still hold the
// original moment should use that instead.
int64_t TrendDisplayTime::Stored(std::chrono::local_seconds shown) const
{
    if (!IsLocal())
        return shown.time_since_epoch().count();
    return platform::MomentOf(shown, toDisplay).time_since_epoch().count();
}

CMOTrendLxHAxisInteractor::CMOTrendLxHAxisInteractor(LxGraph* graph, LxSimpleContainer* zone, CMOTrendData* data,
                                                     CMOTrendLxGrapher* grapher, bool noDialog,
                                                     TrendWindowDialog dialog, TrendWindowMessage message,
                                                     TrendDisplayTime display)
    : LxSimpleInteractor(graph, zone)
    , _data(data)
    , _grapher(grapher)
    , _noDialog(noDialog)
    , _dialog(std::move(dialog))
    , _message(std::move(message))
    , _display(std::move(display))
{}

// Presses come in view pixels and are brought to page units first. The zones lie in a strip just
// under the plot: for a box at x 100 with width 400, zone 1 runs from 100 to 155 and zone 2 from
// 465 to 520, right edges excluded. In a box narrower than 90 they overlap, and zone 1 wins.
int32_t CMOTrendLxHAxisInteractor::ZoneAt(double x, double y) const
{
    if (_grapher == nullptr)
        return 0;
    const double zoom = graph() != nullptr && graph()->zoom() > 0 ? graph()->zoom() : 1;
    const double px = x / zoom;
    const double py = y / zoom;
    const LxBox& box = _grapher->box();
    if (py < box.y + box.height || py >= box.y + box.height + kZoneHeight)
        return 0;
    if (px >= box.x && px < box.x + 55)
        return 1;
    if (px >= box.x + box.width - 35 && px < box.x + box.width + 20)
        return 2;
    return 0;
}

void CMOTrendLxHAxisInteractor::event(int type, int, double x, double y, int)
{
    // StartDialog and EndDialog use the data and the dialog without checking them, so both are
    // checked here.
    if (type != 0 || _noDialog || _data == nullptr || !_dialog)
        return;
    const int32_t zone = ZoneAt(x, y);
    if (zone == 0)
        return;
    // The dialog is placed in screen pixels, the press came in the view's.
    QPoint anchor(static_cast<int>(x), static_cast<int>(y));
    if (graph() != nullptr && graph()->window() != nullptr)
        anchor = graph()->window()->mapToGlobal(anchor);
    if (zone == 1)
        StartDialog(anchor.x(), anchor.y());
    else
        EndDialog(anchor.x(), anchor.y());
}

// Lets the operator move the window's start and asks again until the time is accepted or the
// dialog is cancelled. A start of zero or less means there is no window to change.
void CMOTrendLxHAxisInteractor::StartDialog(int32_t anchorX, int32_t anchorY)
{
    const int64_t start = _data->GetWindowStart();
    if (start <= 0)
        return;
    // The operator reads and types the times as the axis shows them.
    const auto shown = [this](int64_t time) { return _display.Shown(time); };
    // Following is switched off while the dialog is open so that the window keeps still, and its
    // former state comes back on cancel and on acceptance.
    const bool follow = _data->GetFollowLive();
    _data->SetFollowLive(false);
    const int64_t lower = _data->GetOldestTime();
    // The start may come no closer to the end than the minimum window: with an end at 1000, 970 is
    // still accepted and 971 refused.
    const int64_t upper = _data->GetWindowEnd() - kMinimumWindow;
    TrendWindowRequest request{
        1, anchorX, anchorY, 10419, shown(lower), shown(start), _data->GetDateFormat(), _data->GetTimeFormat()};
    // The page may go while a box is open, and this with it.
    const PageBoxes::Watch watch = _boxes.Watched();
    // Called through local copies, since this object and its members may be destroyed during the
    // call. After each box the watch is asked before any member is touched.
    const TrendWindowDialog dialog = _dialog;
    const TrendWindowMessage message = _message;
    for (;;) {
        const std::optional<TrendWindowChoice> chosen = dialog(request, watch);
        if (watch.Gone())
            return;
        if (!chosen) {
            _data->SetFollowLive(follow);
            return;
        }
        // Bounds and window are moments: the offered time and a reading left
        // as proposed keep their own, also in the hour the clock shows twice
        // or after the zone changed while the dialog was open.
        const std::optional<std::chrono::local_seconds>& typed = chosen->Typed();
        // Three cases: nothing typed takes the oldest time, an untouched proposal keeps the exact
        // present start, and anything else is converted from the display's clock.
        const int64_t moment = !typed ? lower : *typed == request.proposed ? start : _display.Stored(*typed);
        if (moment < lower) {
            if (message)
                message(10829, watch);
            if (watch.Gone())
                return;
            continue;
        }
        if (moment > upper) {
            if (message)
                message(10830, watch);
            if (watch.Gone())
                return;
            continue;
        }
        _data->SetWindowStart(moment);
        _data->SetFollowLive(follow);
        if (_grapher != nullptr)
            _grapher->redraw();
        return;
    }
}

// Mirrors StartDialog for the window's end, with the newest time as the upper bound. It differs in
// how following is left after a choice.
void CMOTrendLxHAxisInteractor::EndDialog(int32_t anchorX, int32_t anchorY)
{
    const int64_t start = _data->GetWindowStart();
    if (start <= 0)
        return;
    const auto shown = [this](int64_t time) { return _display.Shown(time); };
    const bool follow = _data->GetFollowLive();
    // A live window is refreshed before the newest time is read, as that time serves as both the
    // bound and the offered value.
    if (follow)
        _data->ForceTrendRefresh();
    _data->SetFollowLive(false);
    const int64_t newest = _data->GetNewestTime();
    const int64_t upper = newest;
    const int64_t lower = start + kMinimumWindow;
    const int64_t proposed = _data->GetWindowEnd();
    TrendWindowRequest request{
        2, anchorX, anchorY, 10420, shown(upper), shown(proposed), _data->GetDateFormat(), _data->GetTimeFormat()};
    const PageBoxes::Watch watch = _boxes.Watched();
    const TrendWindowDialog dialog = _dialog;
    const TrendWindowMessage message = _message;
    for (;;) {
        const std::optional<TrendWindowChoice> chosen = dialog(request, watch);
        if (watch.Gone())
            return;
        if (!chosen) {
            _data->SetFollowLive(follow);
            return;
        }
        const std::optional<std::chrono::local_seconds>& typed = chosen->Typed();
        // Nothing typed takes the newest time; an untouched proposal keeps the exact present end
        // without a trip through the clock.
        const int64_t end = !typed ? upper : *typed == request.proposed ? proposed : _display.Stored(*typed);
        if (end > upper) {
            if (message)
                message(10831, watch);
            if (watch.Gone())
                return;
            continue;
        }
        if (end < lower) {
            if (message)
                message(10832, watch);
            if (watch.Gone())
                return;
            continue;
        }
        // Following is decided by the chosen end, not by its earlier state. With the newest time
        // at 10000, an end of 9970 turns it on, while 9969 leaves it off even if the window was
        // live before.
        _data->SetWindowEnd(end);
        if (end >= newest - kMinimumWindow)
            _data->SetFollowLive(true);
        if (_grapher != nullptr)
            _grapher->redraw();
        return;
    }
}
