/*
 * Paints a trend chart from the points its runs hold, in the order background, curves, axis
 * labels, time grid, legend and cursor read-out. Draw holds the chart's lock shared for the whole
 * paint and settles two values before anything that depends on them: whether the common scale
 * takes a label column, and where the curves start below the legend. DrawRuns then works out the
 * visible window, has each run place its points in it and picks a plain or a per-pixel curve. The
 * runs' points keep their unpressed heights; CurveY moves them below the legend as they are drawn,
 * and labels go through it too, so that scale and curve agree. Colours pass through the same few
 * helpers, which keeps a curve, its swatch and its read-out row alike.
 */
#include "Mimics/DrawingD2D/WindowsElements/ChartDrawingSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/LogChart.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChart.h"
#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Geometry/PathGeometry.h"
#include "Mimics/DrawingLib/Graphics/Brush.h"
#include "Mimics/DrawingLib/Graphics/StrokeStyle.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <mutex>

// The group and log charts' painting: background, curves, Y-axis labels,
// time grid, legend and the value readout under the pointer.

namespace Drawing::Windows {

using namespace ChartDrawing;

namespace {

// What a legend column adds to the width of its text when rows carry no remove box; with boxes the
// extra width is worked out in LayOutLegend instead.
constexpr float kLegendExtraWidth = 40.0f;
// The least room between two time labels.
constexpr float kLabelGap = 2.0f;
// Serves twice: as the space between rows that carry a remove box, and as the room added to the
// cross's width when the box's side is chosen.
constexpr float kRemoveBoxRowGap = 2.0f;
// The colour asked for, not always the one drawn: the cross is made readable on the flash colour
// behind it first.
constexpr uint32_t kRemoveCrossColor = 0xFFFFFFFFu;
// Half a second, added before a sample's time is split into whole seconds, so that the read-out
// rounds instead of cutting: a sample at 12:00:07.600 shows as 12:00:08, one at 12:00:07.400 as
// 12:00:07.
constexpr int64_t kCursorRoundingTicks = 500 * TrendChart::kTicksPerMs;
// A legend takes no more than this share of the plot's height.
constexpr float kLegendShareOfPlot = 1.0f / 3.0f;

StrokeStyle CurveStroke(bool dashed) { return dashed ? StrokeStyle::Dashed() : StrokeStyle::Solid(); }

// The newest value shown at or before a time.
const LogValueSample* SampleAt(const TrendChartRunBase& run, int64_t ticks)
{
    // The result points into the history's own deque, so it may be used only while the chart's
    // lock is held, as it is throughout Draw.
    IChannelValueLogHistory* history = run.GetHistory();
    if (history == nullptr)
        return nullptr;
    const std::deque<LogValueSample>& samples = history->GetPoints();
    // The binary search relies on the samples being in rising time order. It stops at the first
    // sample that is not earlier than the asked time, and the one before it is the answer: with
    // samples at 100, 200 and 300, time 250 yields the one at 200.
    auto it = std::lower_bound(samples.begin(), samples.end(), ticks,
                               [](const LogValueSample& s, int64_t t) { return s.ticks < t; });
    // Nothing precedes the asked time, which also covers an empty history; stepping back from
    // begin() would be undefined.
    if (it == samples.begin())
        return nullptr;
    return &*std::prev(it);
}

} // namespace

// The order of the steps matters: the common-scale flag changes the label columns and the legend's
// texts, the legend's height sets the top of the curves, and both must stand before a curve, label
// or grid line is placed.
void TrendChart::Draw(IRenderer& renderer, const DrawContext& context)
{
    const Rect area(GetX(), GetY(), GetWidth(), GetPlotBottom() - GetY());
    const Vector corners[4] = {{area.x, area.y},
                               {area.x + area.width, area.y},
                               {area.x + area.width, area.y + area.height},
                               {area.x, area.y + area.height}};
    // Only the part above the scroll bar is tested, since the bar is drawn separately below.
    if (renderer.IsInUpdateRegion(corners, 4)) {
        // The collection thread is appending: this paint leaves the chart.
        std::shared_lock lock(_lock, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        const std::vector<Run*> runs = AllRuns();
        // Cleared only after the lock was won, so a paint that gives up leaves the notes of the
        // last full paint in place.
        _drawnTexts.Clear();
        if (context.showFrameOutlines)
            renderer.DrawRectangle(LookUpArgb(context, Color::Grid, false), LineStyle::Flat, 1.0f, GetRect(), 0.0f);
        if (!context.noFill) {
            renderer.FillRectangle(LookUpArgb(context, _backgroundColor, context.dimmed), LightingStyle::None, 0,
                                   FillPattern::Solid, 0, area, 0.0f);
        }
        renderer.DrawRectangle(LookUpArgb(context, _borderColor, context.dimmed), LineStyle::Flat, 1.0f, area, 0.0f);
        // Without a project, or outside play, only the frame, background and legend are painted;
        // curves and read-out need both.
        const IProjectOrFrame* project = TryGetProjectOrFrame();
        // The common scale takes a label column, which moves the curves.
        const bool commonScale = _yAxisRunCount == 0 && !runs.empty();
        // The runs' points were placed for the old plot width, so they must be placed anew before
        // DrawRuns uses them.
        if (commonScale != _commonScale) {
            _commonScale = commonScale;
            MarkRunsForRebuild();
        }
        // The curves start below the legend, which never covers them.
        _curveTop = GetY() + (_showLegend ? LegendHeight(runs) : 0.0f);
        if (IsPlaying() && project != nullptr) {
            bool axisAligned = true;
            renderer.PushClipRect(area, &axisAligned);
            DrawRuns(renderer, context, runs);
            renderer.PopClip(axisAligned);
        }
        // Drawn after the curves and with a partly transparent fill, and also in design, where no
        // curve is shown.
        if (_showLegend) {
            bool axisAligned = true;
            renderer.PushClipRect(area, &axisAligned);
            DrawLegend(renderer, context, runs);
            renderer.PopClip(axisAligned);
        }
        // The read-out the operator holds lies over the legend.
        if (IsPlaying() && project != nullptr && _cursorShown)
            DrawCursor(renderer, context, runs);
    }
    // Outside the lock and the update test: the bar lies below the area tested above and is
    // painted even when that area needs nothing. A paint that failed to get the lock has already
    // returned and skips it.
    if (_scrollBarSize > 0.0f && _horizontalScrollBar != nullptr)
        _horizontalScrollBar->Draw(renderer, context);
}

// Each early return leaves the plot without curves, labels and grid, and leaves the last drawn end
// as it was.
void TrendChart::DrawRuns(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs)
{
    int64_t now = Now();
    if (UsesFixedWindow()) {
        // A fixed window needs both bounds, in order; 0 stands for a bound that is not set.
        if (_endSeconds == 0 || _startSeconds == 0 || _endSeconds <= _startSeconds)
            return;
        now = std::min(now, _endSeconds * kTicksPerSecond);
    }
    const auto it = _scrollBars.find(context.window);
    // The visible window is taken from the horizontal scroll bar, so painting goes on only when
    // the window being painted is the one that bar belongs to.
    DRAWING_CHECK_OR_RETURN(it != _scrollBars.end() && it->second.get() == _horizontalScrollBar);
    int64_t start = 0;
    int64_t end = 0;
    // The out parameters come end first, then start; both are int64_t, so a swap would compile
    // unnoticed.
    if (!ComputeVisibleWindow(now, end, start, false))
        return;
    // Under a pixel wide there is no room for a curve.
    const auto plotWidth = static_cast<int64_t>(GetPlotWidth());
    // Counts the label columns handed out so far. The common scale takes column 0, and
    // DrawYAxisLabels moves the count on for each axis it draws.
    int32_t axisIndex = 0;
    if (_commonScale) {
        DrawCommonScale(renderer, context, runs);
        ++axisIndex;
    }
    for (Run* run : runs) {
        // Must come before the points are read: it brings them in line with this window, and the
        // choice of drawing method below depends on how many there are.
        run->UpdatePoints(start, end);
        if (run->GetPoints().size() > 1 && plotWidth >= 1 && GetWidth() >= 1.0f) {
            // A curve never leaves the plot: not over the labels, not past
            // the chart's edges.
            bool axisAligned = true;
            renderer.PushClipRect(GetPlotArea(), &axisAligned);
            // More points than pixels go through the per-pixel path: in a plot 800 pixels wide,
            // 800 points are joined one by one and 801 are gathered into columns.
            if (run->GetPoints().size() > static_cast<std::size_t>(plotWidth))
                DrawCurveAggregated(renderer, context, *run);
            else
                DrawCurve(renderer, context, *run);
            renderer.PopClip(axisAligned);
            // Cleared only once a curve was really painted; a paint without enough points leaves
            // it set.
            _firstDrawPending = false;
        }
        DrawYAxisLabels(renderer, context, *run, axisIndex);
    }
    // Recorded only after the window was computed and the runs were drawn for it.
    _lastDrawnEnd = end;
    DrawTimeAxis(renderer, context, start, end);
}

// Finds where the curve begins at its right end: the newest point, or, when that lies past the
// chart's right edge, the point where the last segment crosses the edge. The caller makes sure
// there is at least one point. False means the only point lies past the edge, so there is no
// segment to cut.
bool TrendChart::CurveStartPoint(const Run& run, Run::Point& start) const
{
    const std::deque<Run::Point>& points = run.GetPoints();
    const float right = GetX() + GetWidth();
    const Run::Point& newest = points.back();
    if (newest.x <= right) {
        start = newest;
        return true;
    }
    if (points.size() < 2)
        return false;
    const Run::Point& previous = points[points.size() - 2];
    float y = previous.y;
    // Interpolates along the last segment: from (790, 100) to (810, 140) with the edge at 800, y
    // is 100 + 40 * 10 / 20 = 120. Two points at the same x would divide by zero, so then the
    // older one's y is kept.
    if (newest.x != previous.x)
        y += (newest.y - previous.y) * (right - previous.x) / (newest.x - previous.x);
    start = {right, y};
    return true;
}

// Draws a curve that has no more points than the plot has pixels, joining each point to the next
// from the newest back to the oldest. The line and the fill share one outline.
void TrendChart::DrawCurve(IRenderer& renderer, const DrawContext& context, const Run& run)
{
    const CurveColors colors
        = CurveColorsOf(TraceArgb(context, run), LookUpArgb(context, run.GetFillColor(), context.dimmed),
                        LookUpArgb(context, run.GetFillPatternColor(), context.dimmed), run);
    if (!colors.drawLine && !colors.drawFill)
        return;
    const std::deque<Run::Point>& points = run.GetPoints();
    DRAWING_CHECK_OR_RETURN(!points.empty());
    Run::Point first{};
    if (!CurveStartPoint(run, first))
        return;
    const float right = GetX() + GetWidth();
    std::vector<Vector> outline{{first.x, CurveY(first.y)}};
    auto it = points.rbegin();
    // A newest point inside the chart is already the outline's first point. One past the edge is
    // not skipped here, but the test in the loop drops it.
    if (it->x <= right)
        ++it;
    for (; it != points.rend(); ++it) {
        if (it->x <= right)
            outline.push_back({it->x, CurveY(it->y)});
    }
    // The outline ends at the oldest point. If that lies left of the chart, nothing of this curve
    // is drawn, neither fill nor line.
    DRAWING_CHECK_OR_RETURN(outline.back().x >= GetX());
    // This is the chart's bottom, below the plot by the scroll bar's size; the clip that DrawRuns
    // pushed cuts the fill at the plot's bottom.
    const float bottom = GetY() + GetHeight();
    if (colors.drawFill) {
        PathGeometry fill;
        fill.BeginFigure(outline.front(), true);
        for (std::size_t i = 1; i < outline.size(); ++i)
            fill.LineTo(outline[i]);
        fill.LineTo({outline.back().x, bottom});
        fill.LineTo({right, bottom});
        fill.EndFigure(true);
        renderer.FillGeometry(fill, renderer.CreateFillBrush(colors.fill, run.GetFillPattern(), colors.pattern));
    }
    if (colors.drawLine) {
        PathGeometry line;
        line.BeginFigure(outline.front(), false);
        for (std::size_t i = 1; i < outline.size(); ++i)
            line.LineTo(outline[i]);
        line.EndFigure(false);
        const bool dashed = TraceDashed(context, run);
        renderer.DrawGeometry(line, Brush::MakeSolid(colors.line), run.GetLineWidth(), CurveStroke(dashed));
        _drawnTexts.AddGraphic(StringBuffer::MakeFormatted(u"trace %s", run.GetTitle().c_str()), GetCurveArea(),
                               colors.line, LookUpArgb(context, _backgroundColor, context.dimmed), dashed);
    }
}

// Draws a curve with more points than pixels. Points within one pixel of each other are gathered
// into a column that keeps only the highest and lowest of them, so a short spike survives. The
// columns become an upper line, a lower line and a filled band between them.
void TrendChart::DrawCurveAggregated(IRenderer& renderer, const DrawContext& context, const Run& run)
{
    const CurveColors colors
        = CurveColorsOf(TraceArgb(context, run), LookUpArgb(context, run.GetFillColor(), context.dimmed),
                        LookUpArgb(context, run.GetFillPatternColor(), context.dimmed), run);
    if (!colors.drawLine && !colors.drawFill)
        return;
    const std::deque<Run::Point>& points = run.GetPoints();
    DRAWING_CHECK_OR_RETURN(!points.empty());
    Run::Point first{};
    if (!CurveStartPoint(run, first))
        return;
    const float left = GetX();
    const float right = GetX() + GetWidth();
    struct Column {
        Vector top;
        Vector bottom;
    };
    // One column per pixel from the newest back: the path is as long as the
    // plot is wide, however many samples there are.
    std::vector<Column> columns;
    // Signed on purpose: the index runs down to -1, which marks that no points are left.
    auto next = static_cast<std::ptrdiff_t>(points.size()) - 1;
    // Points past the right edge are stood for by the start point found above, which may be the
    // cut of the last segment.
    while (next >= 0 && points[static_cast<std::size_t>(next)].x > right)
        --next;
    Vector head{first.x, CurveY(first.y)};
    for (;;) {
        Column column{head, head};
        // A column takes the points less than one pixel left of its head, and never reaches over
        // the chart's left edge. With the head at 500.0 the threshold is 499.0: points at 499.6
        // and 499.2 join it, one at 498.9 heads the next column.
        const float threshold = std::max(left, head.x - 1.0f);
        while (next >= 0 && points[static_cast<std::size_t>(next)].x > threshold) {
            const Run::Point& p = points[static_cast<std::size_t>(next)];
            const float y = CurveY(p.y);
            // Screen y grows downwards, so the smaller y is the higher value. The point's own x is
            // kept, which the gap test below measures.
            if (y < column.top.y)
                column.top = {p.x, y};
            if (y > column.bottom.y)
                column.bottom = {p.x, y};
            --next;
        }
        columns.push_back(column);
        if (next < 0)
            break;
        // The first point that did not fit becomes the next head however far away it is, so a hole
        // in the data makes no empty columns, only a wide step between two neighbours.
        const Run::Point& p = points[static_cast<std::size_t>(next)];
        head = {p.x, CurveY(p.y)};
        --next;
    }
    // The last column is the oldest. As with the plain curve, one that begins left of the chart is
    // not drawn at all.
    DRAWING_CHECK_OR_RETURN(columns.back().top.x >= left);

    // In pixels. Columns that follow each other directly have their points roughly less than two
    // pixels apart, for example 500.0 and 498.1, so a wider step is taken as missing data.
    constexpr float kGap = 2.0f;
    // With a line the fill may follow the tops, because the band painted later covers the part
    // between highest and lowest. Without a line there is no band, and the fill stays under the
    // lowest points.
    if (colors.drawFill) {
        const float plotBottom = GetPlotBottom();
        const bool alongTop = colors.drawLine;
        PathGeometry fill;
        fill.BeginFigure(alongTop ? columns.front().top : columns.front().bottom, true);
        for (std::size_t i = 1; i < columns.size(); ++i)
            fill.LineTo(alongTop ? columns[i].top : columns[i].bottom);
        // The edge ended on a top or a bottom point, and those two may differ in x within the
        // column; dropping from the right one keeps the side upright.
        const float lastX = (alongTop ? columns.back().top : columns.back().bottom).x;
        fill.LineTo({lastX, plotBottom});
        fill.LineTo({right, plotBottom});
        fill.EndFigure(true);
        renderer.FillGeometry(fill, renderer.CreateFillBrush(colors.fill, run.GetFillPattern(), colors.pattern));
    }
    if (!colors.drawLine)
        return;
    PathGeometry upper;
    PathGeometry lower;
    PathGeometry band;
    // A gap in the data ends the upper line and the band there; the lower
    // line walks through both columns' points so no extent is lost.
    std::size_t bandStart = 0;
    // Closes the columns from..to, to excluded, into one figure: along the tops one way and back
    // along the bottoms. The second loop tests before it decrements, so with from 0 and to 3 it
    // visits 2, 1, 0 and the unsigned index does not wrap within it.
    auto closeBand = [&](std::size_t from, std::size_t to) {
        band.BeginFigure(columns[from].top, true);
        for (std::size_t i = from + 1; i < to; ++i)
            band.LineTo(columns[i].top);
        for (std::size_t i = to; i-- > from;)
            band.LineTo(columns[i].bottom);
        band.EndFigure(true);
    };
    upper.BeginFigure(columns.front().top, false);
    lower.BeginFigure(columns.front().bottom, false);
    for (std::size_t i = 1; i < columns.size(); ++i) {
        // Columns run from new to old, so x falls from one to the next and the difference is the
        // width of the step. Tops and bottoms are measured apart because their points may sit at
        // different x.
        const bool upperGap = columns[i - 1].top.x - columns[i].top.x >= kGap;
        const bool lowerGap = columns[i - 1].bottom.x - columns[i].bottom.x >= kGap;
        // The upper line starts again at this column, leaving the hole open.
        if (upperGap) {
            upper.EndFigure(false);
            upper.BeginFigure(columns[i].top, false);
        } else {
            upper.LineTo(columns[i].top);
        }
        // The detour through the column's top keeps its full height drawn on the far side of a
        // hole, where the upper line may have only just begun.
        if (lowerGap)
            lower.LineTo(columns[i].top);
        lower.LineTo(columns[i].bottom);
        // Column i belongs to the next band, so the finished one stops before it.
        if (upperGap || lowerGap) {
            closeBand(bandStart, i);
            bandStart = i;
        }
    }
    upper.EndFigure(false);
    lower.EndFigure(false);
    // The last band has no gap after it to close it. It may be a single column, when the gap lay
    // just before the oldest one.
    closeBand(bandStart, columns.size());
    const Brush brush = Brush::MakeSolid(colors.line);
    const bool dashed = TraceDashed(context, run);
    renderer.DrawGeometry(upper, brush, run.GetLineWidth(), CurveStroke(dashed));
    renderer.DrawGeometry(lower, brush, run.GetLineWidth(), CurveStroke(dashed));
    // The band is filled solid even when the two lines along it are dashed.
    renderer.FillGeometry(band, brush);
    _drawnTexts.AddGraphic(StringBuffer::MakeFormatted(u"trace %s", run.GetTitle().c_str()), GetCurveArea(),
                           colors.line, LookUpArgb(context, _backgroundColor, context.dimmed), dashed);
}

// Draws one run's own value axis in the next free label column, with the axis line on the column's
// inner edge. A run that shows no axis, or whose range is upside down, returns without using up a
// column.
void TrendChart::DrawYAxisLabels(IRenderer& renderer, const DrawContext& context, const Run& run, int32_t& axisIndex)
{
    if (!run.GetShowYAxisInterval())
        return;
    const float top = run.GetTopValue();
    const float bottom = run.GetBottomValue();
    // Written as a negation so that a range with a NaN bound is turned away too, which a plain top
    // < bottom would let through.
    if (!(top >= bottom)) {
        DRAWING_ASSERT_TEXT("maxPoint >= minPoint");
        return;
    }
    // The run's own range and step are used as they are only when it scales itself and has a step;
    // otherwise NiceScale chooses low, high and step from the range.
    RunChartRun::Scale scale{bottom, top, run.GetAxisStep()};
    if (!(run.GetAutoScale() && run.GetAxisStep() != 0.0f))
        scale = RunChartRun::NiceScale(bottom, top);
    // Axes alternate between the sides and move inwards: with a chart at x 0, 800 wide and columns
    // of 50, indices 0, 1, 2 and 3 put their edges at 50, 750, 100 and 700.
    const bool onLeft = axisIndex % 2 == 0;
    const auto column = static_cast<float>(axisIndex / 2 + 1);
    const float edge = onLeft ? GetX() + column * _labelColumnWidth : GetX() + GetWidth() - column * _labelColumnWidth;
    const float span = GetPlotBottom() - kMargin - GetY();
    // Stretches the scale upwards so that its highest value stays clear of the chart's top: for a
    // scale from 0 to 100 and a span of 200 the top becomes 100 + 100 * 10 / 200 = 105.
    const float extendedTop = span > 0.0f ? scale.high + (scale.high - scale.low) * kMargin / span : scale.high;
    const float curveBottom = GetCurveBottom();
    auto yOf = [&](float v) {
        // A scale without height would divide by zero below; its value is put in the middle
        // instead.
        if (extendedTop == scale.low)
            return CurveY((GetY() + curveBottom) * 0.5f);
        const float y = GetY() + (extendedTop - v) * (curveBottom - GetY()) / (extendedTop - scale.low);
        // The clamp keeps labels within the curves' span. Its upper bound is raised to at least
        // the lower one, as std::clamp requires, for a chart too low to have a span.
        return CurveY(std::clamp(y, GetY(), std::max(GetY(), curveBottom)));
    };
    const uint32_t argb = LookUpArgb(context, run.GetLineColor(), context.dimmed);
    // Only the text is adjusted to be readable; the axis line further down keeps the run's own pen
    // colour.
    const uint32_t textArgb = ReadableOnBackground(context, argb);
    const uint32_t background = LookUpArgb(context, _backgroundColor, context.dimmed);
    const bool fine = scale.step < 1.0f;
    // The dash stands on the side towards the plot, and the padding to seven characters aligns the
    // numbers of a column towards it.
    const char16_t* format = onLeft ? (fine ? u"%7.3f -" : u"%7.0f -") : (fine ? u"- %-7.3f" : u"- %-7.0f");
    // Counted, as the run chart does: a float label plus a small step can
    // be the same label again.
    const int32_t count = std::min(RunChart::CountAxisLabels(scale.low, scale.high, scale.step),
                                   std::max(1, static_cast<int32_t>(curveBottom - GetY()) + 1));
    // Each value is computed from its index, so rounding does not add up along the axis. The count
    // is capped at about one label per pixel of height, which bounds the loop for a very small
    // step.
    for (int32_t k = 0; k < count; ++k) {
        const float v = scale.low + static_cast<float>(k) * scale.step;
        const float y = yOf(v);
        ObjectRef<ITextLayout> layout = Layout(StringBuffer::MakeFormatted(format, static_cast<double>(v)), _axisFont);
        if (!layout)
            continue;
        // Labels on the left end at the axis line, those on the right begin at it.
        const float x = onLeft ? edge - layout->GetWidth() : edge;
        const float top = y - layout->GetHeight() * 0.5f;
        const Rect room(onLeft ? edge - _labelColumnWidth : edge, top, _labelColumnWidth, layout->GetHeight());
        DrawNotedText(renderer, *layout, x, top, textArgb, background, room);
    }
    renderer.DrawPlainLine(argb, edge, yOf(scale.high), edge, yOf(scale.low), 1.0f);
    // The scale its curve is read against: the labels' column.
    _drawnTexts.AddGraphic(StringBuffer::MakeFormatted(u"axis %s", run.GetTitle().c_str()),
                           Rect(onLeft ? edge - _labelColumnWidth : edge, yOf(scale.high), _labelColumnWidth,
                                std::max(0.0f, yOf(scale.low) - yOf(scale.high))),
                           textArgb, background);
    // Reached only when an axis was drawn, so runs without one leave no empty column.
    ++axisIndex;
}

// The bounds are compared exactly, so ranges that differ only by rounding count as different. An
// empty list gives true without touching front().
bool TrendChart::ShareOneRange(const std::vector<Run*>& runs)
{
    return std::all_of(runs.begin(), runs.end(), [&](const Run* run) {
        return run->GetTopValue() == runs.front()->GetTopValue()
            && run->GetBottomValue() == runs.front()->GetBottomValue();
    });
}

// Draws the one scale all runs share when none shows an axis of its own. It reads the first run
// directly, so the list must not be empty; Draw sets the common scale only when there are runs.
void TrendChart::DrawCommonScale(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs)
{
    const float top = runs.front()->GetTopValue();
    const float bottom = runs.front()->GetBottomValue();
    // Runs with one proper range get real values, others a scale from 0 to 100 % in steps of 25.
    // With ranges 0 to 50 and 0 to 200, the 50 % label means 25 on one curve and 100 on the other.
    // Requiring top above bottom also keeps the division in yOf away from zero.
    const bool values = ShareOneRange(runs) && top > bottom;
    constexpr float kShareStep = 25.0f;
    constexpr float kWhole = 100.0f;
    const RunChartRun::Scale scale
        = values ? RunChartRun::NiceScale(bottom, top) : RunChartRun::Scale{0.0f, kWhole, kShareStep};
    // The bounds are the runs' range, not the rounded scale's, because the curves are placed by
    // the range.
    const float low = values ? bottom : 0.0f;
    const float high = values ? top : kWhole;
    const float edge = GetX() + _labelColumnWidth;
    // As the runs place their points: the range from the curve area's top
    // to its bottom, pressed below the legend.
    const float curveTop = GetY() + kMargin;
    const float curveBottom = GetCurveBottom();
    auto yOf = [&](float v) { return CurveY(curveTop + (high - v) * (curveBottom - curveTop) / (high - low)); };
    const uint32_t background = LookUpArgb(context, _backgroundColor, context.dimmed);
    const uint32_t argb = ReadableOnBackground(context, LookUpArgb(context, _borderColor, context.dimmed));
    const bool fine = scale.step < 1.0f;
    const char16_t* format = values ? (fine ? u"%7.3f -" : u"%7.0f -") : u"%5.0f %% -";
    const int32_t count = std::min(RunChart::CountAxisLabels(scale.low, scale.high, scale.step),
                                   std::max(1, static_cast<int32_t>(curveBottom - GetY()) + 1));
    // Tracks the top of the highest label drawn, for the column noted at the end; it starts at the
    // bottom in case none is drawn.
    float shownTop = curveBottom;
    for (int32_t k = 0; k < count; ++k) {
        // The chosen scale may reach past the runs' range, where a label would lie off the axis.
        // The slack of a hundredth of a step keeps a label at the very end of the range that float
        // rounding has pushed just outside.
        const float v = scale.low + static_cast<float>(k) * scale.step;
        // Only the values the curves' range holds.
        if (v < low - scale.step * 0.01f || v > high + scale.step * 0.01f)
            continue;
        const float y = yOf(v);
        ObjectRef<ITextLayout> layout = Layout(StringBuffer::MakeFormatted(format, static_cast<double>(v)), _axisFont);
        if (!layout)
            continue;
        const float labelTop = y - layout->GetHeight() * 0.5f;
        DrawNotedText(renderer, *layout, edge - layout->GetWidth(), labelTop, argb, background,
                      Rect(edge - _labelColumnWidth, labelTop, _labelColumnWidth, layout->GetHeight()));
        shownTop = std::min(shownTop, labelTop);
    }
    renderer.DrawPlainLine(argb, edge, yOf(high), edge, yOf(low), 1.0f);
    // Every curve is read against it.
    const Rect column(GetX(), shownTop, _labelColumnWidth, std::max(0.0f, curveBottom - shownTop));
    // The same column is noted once for each run, since none of them has an axis of its own.
    for (const Run* run : runs)
        _drawnTexts.AddGraphic(StringBuffer::MakeFormatted(u"axis %s", run->GetTitle().c_str()), column, argb,
                               background);
}

// Draws the vertical grid lines with their date and time labels, from the newest line back to the
// window's start. The spacing follows from how many time labels fit side by side.
void TrendChart::DrawTimeAxis(IRenderer& renderer, const DrawContext& context, int64_t start, int64_t end)
{
    ObjectRef<ITextLayout> widest = Layout(StringBuffer(u"00:00:00"), _timeFont);
    if (!widest || !(widest->GetWidth() > 0.0f) || _horizontalScrollBar == nullptr)
        return;
    // How many labels fit at one and a half label widths each: a plot of 600 pixels and a label of
    // 50 give 600 / 75 = 8.
    const auto m = static_cast<int64_t>(std::floor(GetPlotWidth() / (1.5f * widest->GetWidth())));
    const int64_t pageMs = _horizontalScrollBar->GetPageSize();
    int64_t interval = 0;
    for (const int64_t candidate : kGridIntervalsSeconds) {
        // Takes the first interval in the table that leaves fewer lines than that. With m at 8 and
        // a page of one hour, 300 s would give 12 lines and fails, 600 s gives 6 and passes.
        if (pageMs / (candidate * 1000) < m) {
            interval = candidate;
            break;
        }
    }
    // No interval is wide enough, as in a plot too narrow for a single label, where m is 0: then
    // there is no grid at all.
    if (interval == 0)
        return;
    const int64_t firstLine = FirstGridLineTicks(end, interval);

    const uint32_t resolved = LookUpArgb(context, _verticalLineColor, context.dimmed);
    const uint32_t labelArgb = ReadableOnBackground(context, resolved);
    const uint32_t background = LookUpArgb(context, _backgroundColor, context.dimmed);
    // Each grid line is made of three strokes half a pixel apart, with one alpha for the centre
    // and one for the sides; a dimmed chart uses the plain colour for all three.
    uint32_t outer = resolved;
    uint32_t centre = resolved;
    if (!context.dimmed) {
        outer = WithAlpha(resolved, kOuterGridAlpha);
        centre = WithAlpha(resolved, kCentreGridAlpha);
    }
    const float labelHeight = widest->GetHeight();
    // A label stays whole inside the plot's border: at the edges it is moved
    // in, and one that would then run into its right neighbour is left out.
    const float plotLeft = GetPlotLeft() + kLabelBorderClearance;
    const float plotRight = GetPlotRight() - kLabelBorderClearance;
    // One past the right limit, so the first label is held back only by the plot's edge and not by
    // a neighbour that does not exist.
    float labelsRight = plotRight + 1.0f;
    for (int64_t t = firstLine; t >= start; t = PreviousGridLineTicks(t, interval)) {
        const float x = TimeToX(t, start, end);
        // Labels stack upwards from the plot's bottom, and the grid line ends at the y the last
        // one left.
        float y = GetPlotBottom() - kLabelBorderClearance;
        const std::tm label = ShownCalendar(t);
        // Kept apart from labelsRight until the line is done, so the date and the time of one line
        // are both tested against the neighbour to the right and not against each other.
        float nextLabelsRight = labelsRight;
        auto drawLabel = [&](const StringBuffer& text) {
            // Moved up even when the label is then left out, so all grid lines end at the same
            // height.
            y -= labelHeight;
            ObjectRef<ITextLayout> layout = Layout(text, _timeFont);
            if (!layout)
                return;
            const float w = layout->GetWidth();
            // Centres the label on its line and pushes it inside the edges. The upper bound is
            // kept from falling below the lower one, which a label wider than the plot would
            // cause.
            const float left = std::clamp(x - w * 0.5f, plotLeft, std::max(plotLeft, plotRight - w));
            // The first test finds a clash with the label on the right, the second a label too
            // wide for the plot.
            if (left + w > labelsRight || left + w > plotRight)
                return;
            DrawNotedText(renderer, *layout, left, y, labelArgb, background,
                          Rect(plotLeft, y, plotRight - plotLeft, labelHeight));
            nextLabelsRight = std::min(nextLabelsRight, left - kLabelGap);
        };
        // The date is drawn first and so takes the lowest row, with the time above it.
        if (_showDate)
            drawLabel(StringBuffer(std::u16string_view(StationDateFormat::Format(label))));
        if (_showTime)
            drawLabel(StringBuffer::MakeFormatted(u"%d:%02d:%02d", label.tm_hour, label.tm_min, label.tm_sec));
        labelsRight = nextLabelsRight;
        renderer.DrawPlainLine(outer, x - 0.5f, GetY(), x - 0.5f, y, kGridLineWidth);
        renderer.DrawPlainLine(centre, x, GetY(), x, y, kGridLineWidth);
        renderer.DrawPlainLine(outer, x + 0.5f, GetY(), x + 0.5f, y, kGridLineWidth);
    }
}

Rect TrendChart::GetPlotArea() const
{
    return Rect(GetPlotLeft(), GetY(), std::max(0.0f, GetPlotRight() - GetPlotLeft()),
                std::max(0.0f, GetPlotBottom() - GetY()));
}

// Measures and places the legend without drawing it. LegendHeight and DrawLegendWith both go
// through here, so the room kept free above the curves matches the box that is drawn. It reads the
// common-scale flag, which Draw must have brought up to date. False means no legend: there are no
// runs, or a text could not be laid out.
bool TrendChart::LayOutLegend(const std::vector<Run*>& runs, LegendLayout& layout)
{
    if (runs.empty())
        return false;
    // One sample with a capital and a descender gives the height for all rows, so rows are evenly
    // spaced whatever their texts.
    ObjectRef<ITextLayout> sample = Layout(StringBuffer(u"Ag"), _legendFont);
    const bool removeBoxes = HasLegendRemoveBoxes();
    ObjectRef<ITextLayout> cross = removeBoxes ? Layout(StringBuffer(u"\u00D7"), _legendFont) : nullptr;
    if (!sample || (removeBoxes && !cross))
        return false;
    layout.textHeight = sample->GetHeight();
    // Rows with a remove box leave room for it between them.
    layout.rowHeight = removeBoxes ? layout.textHeight + kRemoveBoxRowGap : layout.textHeight;
    // The box is square: as tall as the text, or wider when the cross needs it.
    layout.removeSide = cross ? std::max(layout.textHeight, cross->GetWidth() + kRemoveBoxRowGap) : 0.0f;
    layout.rows.clear();
    float w = 0.0f;
    // Read against the share of their ranges, the rows name the ranges.
    const bool ranges = _commonScale && !ShareOneRange(runs);
    for (const Run* run : runs) {
        StringBuffer text;
        if (const auto* channelRun = dynamic_cast<const TrendChartChannelRun*>(run))
            text = StringBuffer::MakeFormatted(u" %-10s %05d - %s", channelRun->GetTagName(),
                                               channelRun->GetChannelNumber(), channelRun->GetTitle());
        else if (const auto* symbolRun = dynamic_cast<const TrendChartSymbolRun*>(run))
            // The symbol's name stands where a channel's tag does.
            text = StringBuffer::MakeFormatted(u" %-10s - %s", symbolRun->GetSymbolName(), run->GetTitle());
        else
            text = StringBuffer::MakeFormatted(u" %s", run->GetTitle());
        if (ranges)
            text.Append(StringBuffer::MakeFormatted(u" (%g - %g)", static_cast<double>(run->GetBottomValue()),
                                                    static_cast<double>(run->GetTopValue())));
        // Pushed even when the layout failed, because rows[i] must stay the row of runs[i]; users
        // test each row before drawing it.
        layout.rows.push_back(Layout(text, _legendFont));
        if (layout.rows.back())
            w = std::max(w, layout.rows.back()->GetWidth());
    }
    // So many rows a column as keep the legend within its share of the
    // plot's height; the columns side by side, their rows shortened when
    // they would pass the plot's right edge.
    const Rect plot = GetPlotArea();
    // With a plot 300 high and rows of 16 this leaves 300 / 3 - 10 = 90, so 5 rows fit, and 12
    // runs take (12 + 5 - 1) / 5 = 3 columns. At least one row is kept however low the plot is,
    // which also keeps the column division from zero.
    const float tallest = plot.height * kLegendShareOfPlot - kMargin;
    const auto fitting = static_cast<std::size_t>(std::max(1.0f, std::floor(tallest / layout.rowHeight)));
    layout.rowsPerColumn = std::min(runs.size(), fitting);
    const std::size_t columns = (runs.size() + layout.rowsPerColumn - 1) / layout.rowsPerColumn;
    const float extra = removeBoxes ? kSwatchEnd + 2 * kLegendPadding + layout.removeSide : kLegendExtraWidth;
    // The text width left to each column. When even the swatches fill the plot this is not
    // positive, and the texts stay uncut.
    const float room = (plot.width - 2 * kMargin) / static_cast<float>(columns) - extra;
    if (room > 0.0f && w > room) {
        for (ObjectRef<ITextLayout>& row : layout.rows) {
            if (row && row->GetWidth() > room)
                row = ListView::FitLayout(row, room);
        }
        w = room;
    }
    layout.textWidth = w;
    layout.columnWidth = w + extra;
    // The extra margin in the height is split into the padding above the first row and below the
    // last.
    layout.box = Rect(plot.x + kMargin, GetY() + kMargin, layout.columnWidth * static_cast<float>(columns),
                      static_cast<float>(layout.rowsPerColumn) * layout.rowHeight + kMargin);
    return true;
}

// The distance from the chart's top to where the curves may start, with a margin above and below
// the box: five rows of 16 give a box of 90 and a height of 110. It is 0 when nothing can be laid
// out.
float TrendChart::LegendHeight(const std::vector<Run*>& runs)
{
    LegendLayout layout;
    if (!LayOutLegend(runs, layout))
        return 0.0f;
    return layout.box.y - GetY() + layout.box.height + kMargin;
}

uint32_t TrendChart::TraceArgb(const DrawContext& context, const Run& run) const
{
    // Curves that differ by day may dim to one colour: each is told apart
    // from those before it.
    const uint32_t fill = LookUpArgb(context, _backgroundColor, context.dimmed);
    // All the chart's runs are passed, not just this one, since the colour depends on the runs
    // before it. Curve, swatch and read-out ask here alike and so get the same pen.
    return TraceOfRun(AllRuns(), run, fill,
                      [&context](const auto& color) { return LookUpArgb(context, color, context.dimmed); })
        .argb;
}

// Asks the same question with the same inputs as TraceArgb, so a run's colour and its dashes come
// from one decision; change the two together.
bool TrendChart::TraceDashed(const DrawContext& context, const Run& run) const
{
    const uint32_t fill = LookUpArgb(context, _backgroundColor, context.dimmed);
    return TraceOfRun(AllRuns(), run, fill,
                      [&context](const auto& color) { return LookUpArgb(context, color, context.dimmed); })
        .dashed;
}

uint32_t TrendChart::ReadableOnBackground(const DrawContext& context, uint32_t argb) const
{
    const uint32_t background = LookUpArgb(context, _backgroundColor, context.dimmed);
    return TextContrast::ReadableArgb(argb, background, TextContrast::kMinTextRatio);
}

Rect TrendChart::GetCurveArea() const
{
    // The span CurveY presses the curves into.
    const Rect plot = GetPlotArea();
    // Gives the legend's lower edge when the curves are pressed, and the chart's top when they are
    // not.
    const float top = CurveY(GetY());
    return Rect(plot.x, top, plot.width, std::max(0.0f, plot.y + plot.height - top));
}

// Works on heights as the runs store them, so a change in the legend's height needs no new points.
// With the top at 0, the curve bottom at 200 and the legend ending at 50, y 0 becomes 50, 100
// becomes 125 and 200 stays 200.
float TrendChart::CurveY(float y) const
{
    // The curves' span, from the chart's top to the curve bottom, pressed
    // into the room below the legend; with no room left it is not pressed.
    const float top = GetY();
    const float bottom = GetCurveBottom();
    // Past this test the bottom lies at least a margin below the legend's end, which is below the
    // top, so the division is never by zero.
    if (!(_curveTop > top) || !(bottom - _curveTop >= kMargin))
        return y;
    return _curveTop + (y - top) * (bottom - _curveTop) / (bottom - top);
}

// Draws no remove boxes. Whether rows leave room for them is decided by HasLegendRemoveBoxes, not
// by the null passed here.
void TrendChart::DrawLegend(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs)
{
    DrawLegendWith(renderer, context, runs, nullptr);
}

void TrendChart::DrawLegendWith(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs,
                                LegendRemoveBoxes* removeBoxes)
{
    LegendLayout layout;
    if (!LayOutLegend(runs, layout))
        return;
    ObjectRef<ITextLayout> cross = removeBoxes != nullptr ? Layout(StringBuffer(u"\u00D7"), _legendFont) : nullptr;
    const float h = layout.textHeight;
    const float s = layout.removeSide;
    const Rect& box = layout.box;
    renderer.DrawRectangle(LookUpArgb(context, _borderColor, context.dimmed), LineStyle::Flat, 1.0f, box,
                           kLegendCorner);
    const Rect inner = Shrunk(box, 1.0f);
    const uint32_t boxFill = LookUpArgb(context, _backgroundColor, context.dimmed);
    // Two thirds of the background's own alpha, 255 becoming 170, so what lies beneath shows
    // faintly through.
    renderer.FillRectangle(WithAlpha(boxFill, 2 * AlphaOf(boxFill) / 3), LightingStyle::None, 0, FillPattern::Solid, 0,
                           inner, kSmallCorner);
    _drawnTexts.AddCover(StringBuffer(u"legend"), box, GetPlotArea());
    const uint32_t flash = LookUpArgb(context, GetFlashColor(), context.dimmed);
    if (removeBoxes != nullptr)
        removeBoxes->boxes.clear();
    const uint32_t background = LookUpArgb(context, _backgroundColor, context.dimmed);
    // Collects the text colours given out so far; each row's colour is chosen apart from these, so
    // the result depends on the order of the runs.
    std::vector<uint32_t> rowTexts;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = *runs[i];
        // Rows fill a column from top to bottom before the next begins: with five rows a column,
        // run 7 stands in column 1, row 2.
        const auto column = static_cast<float>(i / layout.rowsPerColumn);
        const auto row = static_cast<float>(i % layout.rowsPerColumn);
        const float rowTop = inner.y + kLegendPadding + row * layout.rowHeight;
        const float x0 = inner.x + column * layout.columnWidth;
        const uint32_t line = TraceArgb(context, run);
        const bool dashed = TraceDashed(context, run);
        const uint32_t fill = LookUpArgb(context, run.GetFillColor(), context.dimmed);
        _drawnTexts.AddGraphic(StringBuffer::MakeFormatted(u"legend swatch %s", run.GetTitle().c_str()),
                               Rect(x0 + kSwatchStart, rowTop, kSwatchEnd - kSwatchStart, h), line, boxFill, dashed);
        // The swatch is stroked as its curve is.
        const auto swatch = [&renderer, &run, line, dashed](float from, float to, float y) {
            if (dashed)
                renderer.DrawLine(line, LineStyle::Dashed, run.GetLineWidth(), from, y, CapStyle::Flat, 0.0f, to, y,
                                  CapStyle::Flat, 0.0f);
            else
                renderer.DrawPlainLine(line, from, y, to, y, run.GetLineWidth());
        };
        // A run without a fill shows its line at mid height. With one, the line moves up to a
        // quarter and a block reaches from its lower edge to three quarters: at a text height of
        // 16 and a pen of 2, the line lies at 4 and the block runs from 5 to 12.
        if (AlphaOf(fill) == 0) {
            swatch(x0 + kSwatchStart, x0 + kSwatchEnd, rowTop + h / 2);
        } else {
            const float lineY = rowTop + h / 4;
            swatch(x0 + kSwatchStart, x0 + kSwatchEnd, lineY);
            const float blockTop = lineY + run.GetLineWidth() / 2;
            renderer.FillRectangle(
                fill, LightingStyle::None, 0, FillPattern::Solid, 0,
                Rect(x0 + kSwatchStart, blockTop, kSwatchEnd - kSwatchStart, rowTop + 3 * h / 4 - blockTop), 0.0f);
        }
        // The text keeps the pen's hue, light or dark enough to read, and
        // apart from the rows before it as the curves are.
        const uint32_t text = ColorDifference::ApartFrom(ReadableOnBackground(context, line), rowTexts, background,
                                                         TextContrast::kMinTextRatio);
        rowTexts.push_back(text);
        if (layout.rows[i])
            DrawNotedText(renderer, *layout.rows[i], x0 + kSwatchEnd, rowTop, text, boxFill,
                          Rect(x0 + kSwatchEnd, rowTop, layout.textWidth, layout.rowHeight));
        // Only the runs from first up to but not including end get a box; the others keep the
        // empty room.
        if (removeBoxes == nullptr || !cross || i < removeBoxes->first || i >= removeBoxes->end)
            continue;
        const Rect button(box.x + column * layout.columnWidth + kLegendPadding + kSwatchEnd - kSwatchStart
                              + layout.textWidth + kLegendPadding,
                          box.y + kLegendPadding + row * layout.rowHeight, s, s);
        // A corner radius of half the side turns the square into a disc.
        renderer.FillRectangle(flash, LightingStyle::None, 0, FillPattern::Solid, 0, button, s / 2);
        DrawNotedText(renderer, *cross, button.x + (s - cross->GetWidth()) / 2, button.y + (s - cross->GetHeight()) / 2,
                      TextContrast::ReadableArgb(kRemoveCrossColor, flash, TextContrast::kMinTextRatio), flash, button);
        // The run is kept as a bare pointer, so an entry must not be used once that run has been
        // removed.
        removeBoxes->boxes.emplace_back(&run, button);
    }
}

// Draws the box beside the pointer with one time and each run's value there. Nothing is shown
// while the pointer is over the scroll bar or the plot is less than a pixel wide.
void TrendChart::DrawCursor(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs)
{
    if (runs.empty() || GetScrollBarRect().Contains(_cursorX, _cursorY))
        return;
    const float plotWidth = GetPlotRight() - GetPlotLeft();
    if (!(plotWidth >= 1.0f))
        return;
    int64_t start = 0;
    int64_t end = 0;
    if (!ComputeVisibleWindow(Now(), end, start, UsesFixedWindow()))
        return;
    // Turns the pointer's x into a time in proportion to the plot: 150 pixels into a plot of 600
    // with a window of 60 s is 15 s after the start.
    const int64_t cursorTime
        = start + static_cast<int64_t>(static_cast<double>(end - start) * (_cursorX - GetPlotLeft()) / plotWidth);
    // Follows the chart's duration, not the window shown: from a full day up, a time of day alone
    // would be ambiguous.
    const bool withDate = static_cast<int64_t>(_duration) >= kSecondsPerDay;
    const float fontSize = _legendFont._size;
    // One row for the time and one for each run. Three runs at font size 12 want four rows 22
    // apart; a plot 90 high allows (90 - 10) / 4 = 20, and one 50 high would allow 10, so the rows
    // stay at 12.
    const auto rows = static_cast<float>(runs.size() + 1);
    // In a plot too low for the box its rows close up, down to touching.
    const float rowStep = std::max(fontSize, std::min(fontSize + kMargin, (GetPlotBottom() - GetY() - kMargin) / rows));
    const float width = withDate ? kCursorBoxWidthWithDate : kCursorBoxWidth;
    const float height = rows * rowStep + kMargin;
    float x = _cursorX;
    float y = _cursorY;
    // The box normally opens to the right of and below the pointer; where it would pass an edge it
    // flips to the other side.
    if (x + width > GetPlotRight())
        x -= width;
    // The scroll bar's strip below the plot is painted after the box.
    if (y + height > GetPlotBottom())
        y -= height;
    // Flipped, a box of many runs would leave the chart at its top.
    x = std::max(x, GetX());
    // Applied after the flip, so a box too big for the chart keeps its top, with the time, in view
    // and overruns below.
    y = std::max(y, GetY());
    renderer.FillRectangle(LookUpArgb(context, Color::Background, context.dimmed), LightingStyle::None, 0,
                           FillPattern::Solid, 0, Rect(x, y, width, height), kSmallCorner);
    const float originX = x + kMargin;
    const float originY = y + kMargin;
    const uint32_t foreground = LookUpArgb(context, Color::Foreground, context.dimmed);
    // A text that cannot be laid out is skipped without affecting the other rows.
    auto drawText = [&](const StringBuffer& text, float tx, float ty) {
        ObjectRef<ITextLayout> layout;
        if (Application != nullptr
            && SUCCEEDED(Application->CreateTextFormat(layout, text.c_str(), -1, _legendFont, 0.0f, false)) && layout)
            renderer.DrawTextLayout(layout.Get(), tx, ty, foreground, Matrix(), nullptr, HorzAlignment::Left);
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = *runs[i];
        const LogValueSample* found = SampleAt(run, cursorTime);
        // The time shown is that of the first run's sample, not of the pointer. When that run has
        // no sample so early, the row stays blank even if other runs have values.
        if (i == 0 && found != nullptr) {
            const std::tm c = ShownCalendar(found->ticks + kCursorRoundingTicks);
            drawText(withDate ? StringBuffer::MakeFormatted(u"%d-%d-%d %d:%02d:%02d", c.tm_year + 1900, c.tm_mon + 1,
                                                            c.tm_mday, c.tm_hour, c.tm_min, c.tm_sec)
                              : StringBuffer::MakeFormatted(u"%d:%02d:%02d", c.tm_hour, c.tm_min, c.tm_sec),
                     originX, originY);
        }
        const float rowY = originY + static_cast<float>(i + 1) * rowStep;
        // The run's colour as its curve is drawn in the scheme.
        renderer.FillRectangle(TraceArgb(context, run), LightingStyle::None, 0, FillPattern::Solid, 0,
                               Rect(originX, rowY, fontSize, fontSize), kSmallCorner);
        // A run without a sample before the pointer's time reads 0.000, which looks the same as a
        // true zero.
        drawText(StringBuffer::MakeFormatted(u"%4.3f", found != nullptr ? static_cast<double>(found->value) : 0.0),
                 originX + kCursorValueIndent, rowY);
    }
}

} // namespace Drawing::Windows
