/*
 * Paints a run chart into a renderer, splitting the work between one entry point and a painter for
 * each part. Draw measures the legend first, because its depth sets the top of the plot that
 * curves and scales are placed against, and then paints either the live runs or a sine preview.
 * DrawRuns settles one time window, has the runs bring their points up to date for it, and hands
 * them to the curve, axis and time grid painters. Curves are walked from the present back to the
 * oldest point, so the right edge is where their figures begin. What was painted is noted in
 * _drawnTexts, and the legend's button rectangles are left in _legendButtons.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelValueHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/ChartDrawingSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"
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
#include <numbers>

// The run chart's painting: background, curves, axes, time grid, legend,
// value box and the preview shown while the page does not play.

namespace Drawing::Windows {

using namespace ChartDrawing;

namespace {

// The wall clock counts in units of 100 ns, so this many make one second.
constexpr int64_t kHundredNanosecondsPerSecond = 10'000'000;
// The histories' clock counts nanoseconds; dividing by this turns a span of it into wall clock
// units.
constexpr int64_t kNanosecondsPerHundred = 100;
// Both offsets are measured from the plot's left edge and the chart's top, not from the legend
// box. A change to the margin, the padding or the swatch width has to be matched here, or the
// buttons leave their rows.
constexpr float kLegendButtonLeft = 50.0f;
constexpr float kLegendButtonTop = 15.0f;
// Half a second, added before the read-out drops the fraction, so that its time is rounded to the
// nearest second.
constexpr int64_t kCursorRoundingMs = 500;
// Radians added per position in the list, so that the preview waves do not all start at the same
// height.
constexpr double kPreviewPhaseShift = 123.456;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

} // namespace

// Paints nothing: this override leaves the chart as Draw painted it.
void RunChart::DrawLockOverlay(IRenderer&, const DrawContext&) {}

// Gives the painting order. Hidden runs are not filtered out here; DrawRuns tests GetRunShown
// itself. The sort is stable, so runs within the filled and the unfilled group keep their order,
// and with it their axis columns from one repaint to the next.
std::vector<RunChartRun*> RunChart::BuildDrawList(const DrawContext& context) const
{
    std::vector<RunChartRun*> list = AllRuns();
    // Filled runs first, so the lines of the others lie over their fills.
    std::stable_sort(list.begin(), list.end(), [&context](const RunChartRun* a, const RunChartRun* b) {
        // The looked-up colour decides, not the property: a fill whose alpha comes out as zero
        // counts as no fill.
        const bool aFilled = AlphaOf(LookUpArgb(context, a->GetFillColor(), context.dimmed)) != 0;
        const bool bFilled = AlphaOf(LookUpArgb(context, b->GetFillColor(), context.dimmed)) != 0;
        // True only for filled before unfilled. Two runs of the same kind must compare as equal,
        // since the sort needs a strict ordering.
        return aFilled && !bFilled;
    });
    return list;
}

// Lists the rows of the legend and the value box: shown design runs first, then the play-mode runs
// without a filter. DrawLegend finds the first play-mode row by subtracting the number of
// play-mode runs from the list's size, so leaving one out or mixing the two groups would put the
// remove buttons on the wrong rows.
std::vector<RunChartRun*> RunChart::BuildShownList() const
{
    std::vector<RunChartRun*> list;
    for (const ObjectRef<RunChartRun>& run : _runs) {
        if (run->GetRunShown())
            list.push_back(run.Get());
    }
    for (const ObjectRef<RunChartRun>& run : _playModeRuns)
        list.push_back(run.Get());
    return list;
}

// Paints the chart from back to front: fill, border, curves or preview, value box, legend. The
// scroll bar comes last and stands outside the update region test, which covers only the area
// above it.
void RunChart::Draw(IRenderer& renderer, const DrawContext& context)
{
    const Rect signal(GetX(), GetY(), GetWidth(), GetSignalBottom() - GetY());
    const Rect inner = Shrunk(signal, 1.0f);
    const Vector corners[4] = {{inner.x, inner.y},
                               {inner.x + inner.width, inner.y},
                               {inner.x + inner.width, inner.y + inner.height},
                               {inner.x, inner.y + inner.height}};
    if (renderer.IsInUpdateRegion(corners, 4)) {
        // The notes describe one painting, so they are dropped only when the plot is really
        // painted again.
        _drawnTexts.Clear();
        if (context.showFrameOutlines)
            renderer.DrawRectangle(LookUpArgb(context, Color::Grid, false), LineStyle::Flat, 1.0f, GetRect(), 0.0f);
        const std::vector<RunChartRun*> shownList = BuildShownList();
        // The curves and their scales keep below the legend: a curve under
        // its rows could not be read, nor the rows over it.
        const float legendDepth = _showLegend && !shownList.empty() ? kMargin + LegendHeight(shownList) : 0.0f;
        // The runs' points are placed below the legend, so a new depth makes the built ones stale.
        // They must be marked before DrawRuns calls UpdatePoints, or the curves would be drawn
        // once against the old top.
        if (legendDepth != _legendDepth) {
            _legendDepth = legendDepth;
            MarkRunsForRebuild();
        }
        const std::vector<RunChartRun*> drawList = BuildDrawList(context);
        if (!context.noFill) {
            renderer.FillRectangle(LookUpArgb(context, _fillColor, context.dimmed), LightingStyle::None, 0,
                                   FillPattern::Solid, 0, signal, 0.0f);
        }
        renderer.DrawRectangle(LookUpArgb(context, _borderColor, context.dimmed), LineStyle::Flat, 1.0f, signal, 0.0f);
        // The map is keyed by run pointers and filled again by DrawLegend. Clearing it here also
        // drops the buttons when the legend is switched off or a run has gone.
        _legendButtons.clear();
        if (IsPlaying()) {
            // PushClipRect gets the flag's address and PopClip its value, so the same variable has
            // to serve both calls.
            bool axisAligned = true;
            renderer.PushClipRect(GetRect(), &axisAligned);
            DrawRuns(renderer, context, drawList);
            renderer.PopClip(axisAligned);
            // Drawn after the clip is lifted, so the box may reach past the chart, and before the
            // legend, which therefore lies over it.
            if (_cursorActive)
                DrawCursor(renderer, context, shownList);
        } else {
            DrawPreview(renderer, context, drawList);
        }
        if (_showLegend)
            DrawLegend(renderer, context, shownList);
    }
    if (_scrollBarSize > 0.0f) {
        // Each window can have a scroll bar of its own; a window without an entry falls back to
        // the current one.
        const auto it = _scrollBars.find(context.window);
        ScrollBar* bar = it != _scrollBars.end() ? it->second.get() : _horizontalScrollBar;
        if (bar != nullptr)
            bar->Draw(renderer, context);
    }
}

// Paints the live runs for one time window. A run's axis is drawn straight after its curve, so
// later curves may lie over it, and the time grid comes after all of them.
void RunChart::DrawRuns(IRenderer& renderer, const DrawContext& context, const std::vector<RunChartRun*>& drawList)
{
    // The two clocks are read side by side: their pairing is what turns window times into wall
    // clock labels further down.
    const int64_t steadyNow = ChannelValueHistory::Now();
    const int64_t wallNow = WallNow();
    const auto it = _scrollBars.find(context.window);
    // ComputeVisibleWindow works from the current scroll bar, so that one must belong to the
    // window being painted; otherwise nothing is drawn.
    DRAWING_CHECK_OR_RETURN(it != _scrollBars.end() && it->second.get() == _horizontalScrollBar);
    int64_t start = 0;
    int64_t end = 0;
    ComputeVisibleWindow(steadyNow, start, end);
    // A plot narrower than a pixel has no room for a curve.
    const float signalWidth = GetSignalWidth();
    // Shared by the runs: DrawYAxisLabels moves it on only when it has drawn an axis, so runs
    // without one take up no column.
    int32_t axisIndex = 0;
    for (RunChartRun* run : drawList) {
        // Done for hidden runs as well, before any of the tests below look at the points.
        run->UpdatePoints(start, end);
        if (run->GetPoints().size() > 1 && run->GetRunShown() && signalWidth >= 1.0f) {
            // With more points than whole pixels, the curve is drawn by columns. In a plot 400.7
            // wide, 400 points are drawn one by one and 401 are aggregated.
            if (run->GetPoints().size() > static_cast<std::size_t>(signalWidth))
                DrawCurveAggregated(renderer, context, *run);
            else
                DrawCurve(renderer, context, *run);
        }
        if (run->GetRunShown())
            DrawYAxisLabels(renderer, context, *run, axisIndex);
    }
    _previousWindowEnd = end;
    // Goes back from the present by the same span on the other clock: a start 30 s ago is
    // 30,000,000,000 ns, which is 300,000,000 wall clock units before wallNow.
    const int64_t wallStart = wallNow - (steadyNow - start) / kNanosecondsPerHundred;
    const int64_t wallEnd = wallNow - (steadyNow - end) / kNanosecondsPerHundred;
    DrawTimeAxis(renderer, context, start, end, wallStart, wallEnd);
}

// Finds where a curve meets the right edge of the plot; the result's x is that edge whenever it
// returns true. If the newest point lies short of the edge the curve is carried on to it, and if
// it lies past the edge the curve is cut there. False means that there are no points, or only a
// single one beyond the edge.
bool RunChart::CurveStartPoint(const RunChartRun& run, RunChartRun::Point& start) const
{
    const std::deque<RunChartRun::Point>& points = run.GetPoints();
    if (points.empty())
        return false;
    const float right = GetEndSignalArea();
    const RunChartRun::Point& newest = points.back();
    if (newest.x <= right) {
        // Prediction continues the slope of the last two points. With points (90, 40) and (100,
        // 50) and the edge at 120, y becomes 50 + 10 * 20 / 10 = 70. Without prediction the last
        // value is held as a level line.
        if (run.GetPredictNextValue() && points.size() >= 2) {
            const RunChartRun::Point& previous = points[points.size() - 2];
            float y = newest.y;
            // Two points at the same x have no slope, and dividing by their distance would fail;
            // the newest y then stands as it is.
            if (newest.x != previous.x)
                y += (newest.y - previous.y) * (right - newest.x) / (newest.x - previous.x);
            // A steep slope can carry the prediction out of the plot, so it is held between the
            // plot's top and the time labels. The inner max keeps the bounds of clamp in order
            // when the plot is lower than the labels.
            const float lowest = GetSignalBottom() - (_showTime ? kTimeLabelFontSize : 0.0f);
            start = {right, std::clamp(y, GetPlotTop(), std::max(GetPlotTop(), lowest))};
        } else {
            start = {right, newest.y};
        }
        return true;
    }
    // One point past the edge gives no second point to cut the line with.
    if (points.size() < 2)
        return false;
    const RunChartRun::Point& previous = points[points.size() - 2];
    // Interpolates at the edge: with points (90, 40) and (110, 60) and the edge at 100, y is 40 +
    // 20 * 10 / 20 = 50.
    float y = previous.y;
    if (newest.x != previous.x)
        y += (newest.y - previous.y) * (right - previous.x) / (newest.x - previous.x);
    start = {right, y};
    return true;
}

namespace {

// A curve through points, filled down to the signal bottom as far as the
// chart's right edge, then its line on top.
void DrawOutline(IRenderer& renderer, const std::vector<Vector>& points, float signalBottom, float rightEdge,
                 const RunChartRun& run, const CurveColors& colors)
{
    // The points run from right to left and must not be empty. The figure goes down at the last,
    // leftmost point, along the bottom to the chart's right edge, and closes back to the first
    // point.
    if (colors.drawFill) {
        PathGeometry fill;
        fill.BeginFigure(points.front(), true);
        for (std::size_t i = 1; i < points.size(); ++i)
            fill.LineTo(points[i]);
        fill.LineTo({points.back().x, signalBottom});
        fill.LineTo({rightEdge, signalBottom});
        fill.EndFigure(true);
        renderer.FillGeometry(fill, renderer.CreateFillBrush(colors.fill, run.GetFillPattern(), colors.pattern));
    }
    // The line is an open figure of its own, so the sides and the bottom of the fill get no
    // stroke.
    if (colors.drawLine) {
        PathGeometry line;
        line.BeginFigure(points.front(), false);
        for (std::size_t i = 1; i < points.size(); ++i)
            line.LineTo(points[i]);
        line.EndFigure(false);
        renderer.DrawGeometry(line, Brush::MakeSolid(colors.line), run.GetLineWidth(), StrokeStyle::Solid());
    }
}

} // namespace

uint32_t RunChart::TraceArgb(const DrawContext& context, const RunChartRun& run) const
{
    // Curves that differ by day may dim to one colour: each is told apart
    // from those before it.
    const uint32_t fill = LookUpArgb(context, _fillColor, context.dimmed);
    // The curves, the preview and the legend swatches all ask here, so a run's swatch has the same
    // colour as its line. The whole run list goes in, since the answer depends on the runs that
    // come before this one.
    return TraceOfRun(AllRuns(), run, fill,
                      [&context](const auto& color) { return LookUpArgb(context, color, context.dimmed); })
        .argb;
}

// Records the whole plot as the trace's area, not the bounds of the curve. The curve painters call
// it only after a line has been drawn; a curve with a fill alone is not noted.
void RunChart::NoteTrace(const DrawContext& context, const RunChartRun& run, uint32_t lineArgb)
{
    const float left = GetStartSignalArea();
    _drawnTexts.AddGraphic(StringBuffer::MakeFormatted(u"trace %s", run.GetTitle().c_str()),
                           Rect(left, GetPlotTop(), GetEndSignalArea() - left, GetSignalBottom() - GetPlotTop()),
                           lineArgb, LookUpArgb(context, _fillColor, context.dimmed));
}

// Draws a curve with one vertex per point, for runs with no more points than the plot has pixels.
void RunChart::DrawCurve(IRenderer& renderer, const DrawContext& context, const RunChartRun& run)
{
    const CurveColors colors
        = CurveColorsOf(TraceArgb(context, run), LookUpArgb(context, run.GetFillColor(), context.dimmed),
                        LookUpArgb(context, run.GetFillPatternColor(), context.dimmed), run);
    if (!colors.drawLine && !colors.drawFill)
        return;
    const std::deque<RunChartRun::Point>& points = run.GetPoints();
    DRAWING_CHECK_OR_RETURN(!points.empty());
    RunChartRun::Point start{};
    if (!CurveStartPoint(run, start))
        return;
    const float right = GetEndSignalArea();
    // Starts at the right edge and goes back in time. Points past the edge are skipped, because
    // the start point already stands for the place where the line crosses it.
    std::vector<Vector> outline{{start.x, start.y}};
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        if (it->x <= right)
            outline.push_back({it->x, it->y});
    }
    // The last vertex is the oldest. The painter relies on UpdatePoints having kept the points
    // from reaching left of the plot, and draws nothing if one does.
    DRAWING_CHECK_OR_RETURN(outline.back().x >= GetStartSignalArea());
    DrawOutline(renderer, outline, GetSignalBottom(), GetX() + GetWidth(), run, colors);
    if (colors.drawLine)
        NoteTrace(context, run, colors.line);
}

// Draws a dense curve as a band: the points are gathered into columns about a pixel wide, and each
// column keeps its highest and lowest point, so short spikes stay visible although most samples
// are dropped.
void RunChart::DrawCurveAggregated(IRenderer& renderer, const DrawContext& context, const RunChartRun& run)
{
    const CurveColors colors
        = CurveColorsOf(TraceArgb(context, run), LookUpArgb(context, run.GetFillColor(), context.dimmed),
                        LookUpArgb(context, run.GetFillPatternColor(), context.dimmed), run);
    if (!colors.drawLine && !colors.drawFill)
        return;
    const std::deque<RunChartRun::Point>& points = run.GetPoints();
    DRAWING_CHECK_OR_RETURN(!points.empty());
    RunChartRun::Point start{};
    if (!CurveStartPoint(run, start))
        return;
    const float left = GetStartSignalArea();
    const float right = GetEndSignalArea();
    // y grows downwards, so top holds the smallest y. The two ends keep their own x, which may
    // differ within the pixel.
    struct Column {
        Vector top;
        Vector bottom;
    };
    // One column per pixel, from the present back: the path stays as long
    // as the plot is wide, however many samples there are.
    std::vector<Column> columns;
    // Signed, because the index runs down to -1 once the oldest point is used up.
    auto next = static_cast<std::ptrdiff_t>(points.size()) - 1;
    while (next >= 0 && points[static_cast<std::size_t>(next)].x > right)
        --next;
    Vector first{start.x, start.y};
    bool haveFirst = true;
    while (haveFirst) {
        Column column{first, first};
        // A column takes the points less than one pixel left of its first. With the first at 200,
        // points at 199.6 and 199.2 join it, while one at exactly 199 opens the next column. The
        // max stops the last column at the plot's left edge.
        const float threshold = std::max(left, first.x - 1.0f);
        while (next >= 0 && points[static_cast<std::size_t>(next)].x > threshold) {
            const RunChartRun::Point& p = points[static_cast<std::size_t>(next)];
            if (p.y < column.top.y)
                column.top = {p.x, p.y};
            if (p.y > column.bottom.y)
                column.bottom = {p.x, p.y};
            --next;
        }
        columns.push_back(column);
        // The point that ended the column becomes the first of the next one and is consumed here,
        // so each further pass uses up at least one point and the loop ends.
        haveFirst = next >= 0;
        if (haveFirst) {
            const RunChartRun::Point& p = points[static_cast<std::size_t>(next)];
            first = {p.x, p.y};
            --next;
        }
    }
    DRAWING_CHECK_OR_RETURN(columns.back().top.x >= left);

    if (colors.drawFill) {
        PathGeometry fill;
        // With a line, the fill starts at the column tops and so reaches up under the band.
        // Without one, it follows the bottoms and covers only what lies below the lowest point of
        // each column.
        const bool alongTop = colors.drawLine;
        fill.BeginFigure(alongTop ? columns.front().top : columns.front().bottom, true);
        for (std::size_t i = 1; i < columns.size(); ++i)
            fill.LineTo(alongTop ? columns[i].top : columns[i].bottom);
        // Taken from the vertex the figure ended on, so that its left side drops straight down.
        const float lastX = (alongTop ? columns.back().top : columns.back().bottom).x;
        fill.LineTo({lastX, GetSignalBottom()});
        fill.LineTo({GetX() + GetWidth(), GetSignalBottom()});
        fill.EndFigure(true);
        renderer.FillGeometry(fill, renderer.CreateFillBrush(colors.fill, run.GetFillPattern(), colors.pattern));
    }
    if (!colors.drawLine)
        return;
    PathGeometry upper;
    PathGeometry lower;
    // The band goes along the tops from right to left and returns along the bottoms, which closes
    // it around the spread of the samples. The two edges are stroked separately so that the curve
    // keeps its line width where that spread is nil.
    PathGeometry band;
    upper.BeginFigure(columns.front().top, false);
    lower.BeginFigure(columns.front().bottom, false);
    band.BeginFigure(columns.front().top, true);
    for (std::size_t i = 1; i < columns.size(); ++i) {
        upper.LineTo(columns[i].top);
        lower.LineTo(columns[i].bottom);
        band.LineTo(columns[i].top);
    }
    // Tests before it decrements, so the unsigned index reaches 0 without wrapping round.
    for (std::size_t i = columns.size(); i-- > 0;)
        band.LineTo(columns[i].bottom);
    upper.EndFigure(false);
    lower.EndFigure(false);
    band.EndFigure(true);
    const Brush brush = Brush::MakeSolid(colors.line);
    renderer.DrawGeometry(upper, brush, run.GetLineWidth(), StrokeStyle::Solid());
    renderer.DrawGeometry(lower, brush, run.GetLineWidth(), StrokeStyle::Solid());
    renderer.FillGeometry(band, brush);
    NoteTrace(context, run, colors.line);
}

// Draws one run's value scale in a column beside the plot and moves axisIndex on. The early
// returns leave the index alone, so the next run takes the column instead.
void RunChart::DrawYAxisLabels(IRenderer& renderer, const DrawContext& context, const RunChartRun& run,
                               int32_t& axisIndex)
{
    if (!run.GetShowYAxisInterval())
        return;
    const float top = run.GetTopValue();
    const float bottom = run.GetBottomValue();
    // Written as a negation so that a NaN limit is caught too, which a plain top < bottom would
    // let through.
    if (!(top >= bottom)) {
        DRAWING_ASSERT_TEXT("maxPoint >= minPoint");
        return;
    }
    // The run's own limits and step are used only with auto scale on and a step that is not zero;
    // in the other cases NiceScale picks them.
    RunChartRun::Scale scale{bottom, top, run.GetAxisStep()};
    if (!(run.GetAutoScale() && run.GetAxisStep() != 0.0f))
        scale = RunChartRun::NiceScale(bottom, top);
    // Axes alternate between the sides and move inwards: index 0 is the first column on the left,
    // 1 the first on the right, 2 the second on the left. With labels 60 wide, index 2 has its
    // edge 120 from the chart's left.
    const bool onLeft = axisIndex % 2 == 0;
    const auto column = static_cast<float>(axisIndex / 2 + 1);
    const float edge = onLeft ? GetX() + column * _axisLabelWidth : GetX() + GetWidth() - column * _axisLabelWidth;
    // The top of the plot stands for a value above scale.high, which leaves the uppermost label
    // some room. A scale of 0 to 100 over a span of 200 gives 100 + 100 * 10 / 200 = 105. The
    // labels and the axis line must use this same top to agree.
    const float span = GetSignalBottom() - kMargin - GetPlotTop();
    const float extendedTop = span > 0.0f ? scale.high + (scale.high - scale.low) * kMargin / span : scale.high;
    const uint32_t argb = LookUpArgb(context, run.GetLineColor(), context.dimmed);
    const uint32_t fill = LookUpArgb(context, _fillColor, context.dimmed);
    // The labels keep the pen's hue, light or dark enough to read.
    const uint32_t textArgb = TextContrast::ReadableArgb(argb, fill, TextContrast::kMinTextRatio);
    // Steps below 1 need decimals, or neighbouring labels would read the same. The padding puts
    // the dash on the side facing the plot.
    const bool fine = scale.step < 1.0f;
    const char16_t* format = onLeft ? (fine ? u"%7.3f -" : u"%7.0f -") : (fine ? u"- %-7.3f" : u"- %-7.0f");
    // Counted, and no more than the axis has pixels: near 10,000,000 a
    // float label value plus a small step is the same value again.
    const int32_t count = std::min(CountAxisLabels(scale.low, scale.high, scale.step),
                                   std::max(1, static_cast<int32_t>(GetCurveBottom() - GetPlotTop()) + 1));
    for (int32_t k = 0; k < count; ++k) {
        const float v = scale.low + static_cast<float>(k) * scale.step;
        const float y = ValueToAxisY(v, extendedTop, scale.low);
        ObjectRef<ITextLayout> layout = Layout(StringBuffer::MakeFormatted(format, static_cast<double>(v)), _axisFont);
        if (!layout)
            continue;
        // Labels on the left end at the axis edge and those on the right begin there.
        const float x = onLeft ? edge - layout->GetWidth() : edge;
        const float labelTop = y - layout->GetHeight() * 0.5f;
        DrawNotedText(renderer, *layout, x, labelTop, textArgb, fill,
                      Rect(onLeft ? edge - _axisLabelWidth : edge, labelTop, _axisLabelWidth, layout->GetHeight()));
    }
    const float highY = ValueToAxisY(scale.high, extendedTop, scale.low);
    const float lowY = ValueToAxisY(scale.low, extendedTop, scale.low);
    renderer.DrawPlainLine(argb, edge, highY, edge, lowY, 1.0f);
    // The scale its curve is read against: the labels' column.
    _drawnTexts.AddGraphic(
        StringBuffer::MakeFormatted(u"axis %s", run.GetTitle().c_str()),
        Rect(onLeft ? edge - _axisLabelWidth : edge, highY, _axisLabelWidth, std::max(0.0f, lowY - highY)), textArgb,
        fill);
    ++axisIndex;
}

// Draws the time grid from the newest line back to the oldest, with labels when they are switched
// on. Lines fall on wall clock times and are converted back to the histories' clock to find their
// x.
void RunChart::DrawTimeAxis(IRenderer& renderer, const DrawContext& context, int64_t start, int64_t end,
                            int64_t wallStart, int64_t wallEnd)
{
    ObjectRef<ITextLayout> widest = Layout(StringBuffer(u"00:00:00"), _timeFont);
    if (!widest || !(widest->GetWidth() > 0.0f))
        return;
    // The number of labels that fit when each gets one and a half times its width: 600 pixels with
    // labels 50 wide gives 8.
    const auto m = static_cast<int64_t>(std::floor(GetSignalWidth() / (1.5f * widest->GetWidth())));
    const float lineBottom = GetSignalBottom() - (_showTime ? widest->GetHeight() : 0.0f);
    const int64_t pageSeconds
        = (_horizontalScrollBar != nullptr ? _horizontalScrollBar->GetPageSize() : end - start) / kNanosecondsPerSecond;
    int64_t interval = 0;
    for (const int64_t candidate : kGridIntervalsSeconds) {
        // The first candidate with fewer steps than m wins, so the order of the table matters.
        // With a page of 60 s and m = 8, an interval of 5 s would give 12 and is refused, while 10
        // s would give 6 and is taken.
        if (pageSeconds / candidate < m) {
            interval = candidate;
            break;
        }
    }
    // Reached when the plot has no room for a label or the page is too long for the listed
    // intervals; no grid is drawn then.
    if (interval == 0)
        return;

    const int64_t firstLine = FirstGridLineTicks(wallEnd, interval);

    const uint32_t foreground = LookUpArgb(context, Color::Foreground, context.dimmed);
    // A grid line is three strokes half a pixel apart, and the outer two have an alpha of their
    // own. In the dimmed state all three use the looked-up foreground unchanged.
    uint32_t outer = foreground;
    uint32_t centre = foreground;
    if (!context.dimmed) {
        const uint32_t plain = LookUpArgb(context, Color::Foreground, false);
        outer = WithAlpha(plain, kOuterGridAlpha);
        centre = WithAlpha(plain, kCentreGridAlpha);
    }
    const uint32_t fill = LookUpArgb(context, _fillColor, context.dimmed);
    const uint32_t labelArgb = TextContrast::ReadableArgb(foreground, fill, TextContrast::kMinTextRatio);
    // A label stays whole inside the signal area, clear of its border: at the
    // edges it is moved in, and one that would then run into its right
    // neighbour is left out.
    const float areaLeft = GetStartSignalArea() + kLabelBorderClearance;
    const float areaRight = GetEndSignalArea() - kLabelBorderClearance;
    // Beyond the area on purpose: the first label has no right neighbour, so only the area itself
    // limits it.
    float labelsRight = areaRight + 1.0f;
    for (int64_t t = firstLine; t >= wallStart; t = PreviousGridLineTicks(t, interval)) {
        // The offset from the window's start is the same span on both clocks; only its unit has to
        // change.
        const float x = TimeToX(start + (t - wallStart) * kNanosecondsPerHundred, start, end);
        if (_showTime) {
            const std::tm label = ShownCalendar(t);
            ObjectRef<ITextLayout> layout = Layout(
                StringBuffer::MakeFormatted(u"%d:%02d:%02d", label.tm_hour, label.tm_min, label.tm_sec), _timeFont);
            if (layout) {
                const float w = layout->GetWidth();
                // Centres the label on its line and then moves it inside: with x = 103, a width of
                // 50 and the area starting at 100, it goes from 78 to 100. The inner max keeps the
                // bounds valid when the label is wider than the area.
                const float left = std::clamp(x - w * 0.5f, areaLeft, std::max(areaLeft, areaRight - w));
                // The first test keeps clear of the label to the right, the second refuses one
                // that is too wide for the area even after the move. The grid line is drawn in
                // either case.
                if (left + w <= labelsRight && left + w <= areaRight) {
                    DrawNotedText(renderer, *layout, left, lineBottom, labelArgb, fill,
                                  Rect(areaLeft, lineBottom, areaRight - areaLeft, layout->GetHeight()));
                    labelsRight = left - kTimeLabelGap;
                }
            }
        }
        renderer.DrawPlainLine(outer, x - 0.5f, GetY(), x - 0.5f, lineBottom, kGridLineWidth);
        renderer.DrawPlainLine(centre, x, GetY(), x, lineBottom, kGridLineWidth);
        renderer.DrawPlainLine(outer, x + 0.5f, GetY(), x + 0.5f, lineBottom, kGridLineWidth);
    }
}

// Both Draw and DrawLegend take the height from here, so the space kept free above the curves
// matches the box. Three rows of text 16 high need 3 * 18 + 10 = 64, to which Draw adds the margin
// above the box, making 74.
float RunChart::LegendHeight(const std::vector<RunChartRun*>& shownList)
{
    ObjectRef<ITextLayout> sample = Layout(StringBuffer(u"Ag"), _legendFont);
    if (!sample)
        return 0.0f;
    return static_cast<float>(shownList.size()) * (sample->GetHeight() + 2.0f) + kMargin;
}

// Draws the legend box with one row per shown run, and a round remove button on the play-mode
// rows. The row height must stay the same as in LegendHeight, or the rows would outgrow the box.
void RunChart::DrawLegend(IRenderer& renderer, const DrawContext& context, const std::vector<RunChartRun*>& shownList)
{
    if (shownList.empty())
        return;
    ObjectRef<ITextLayout> sample = Layout(StringBuffer(u"Ag"), _legendFont);
    ObjectRef<ITextLayout> cross = Layout(StringBuffer(u"\u00D7"), _legendFont);
    if (!sample || !cross)
        return;
    const float h = sample->GetHeight();
    const float rowHeight = h + 2.0f;
    // The button is square and large enough for the cross; its width is reserved in the box even
    // when no row has a button.
    const float b = std::max(h, cross->GetWidth() + 2.0f);
    std::vector<ObjectRef<ITextLayout>> rows;
    float w = 0.0f;
    for (const RunChartRun* run : shownList) {
        // A layout that could not be made is still added as null, because the rows are matched to
        // the runs by index.
        rows.push_back(Layout(StringBuffer::MakeFormatted(u" %-10s %05d - %s", run->GetTagName(),
                                                          run->GetChannelNumber(), run->GetTitle()),
                              _legendFont));
        if (rows.back())
            w = std::max(w, rows.back()->GetWidth());
    }
    const float left = GetStartSignalArea();
    const Rect box(left + kMargin, GetY() + kMargin, w + kSwatchEnd + kLegendPadding + b + kLegendPadding,
                   LegendHeight(shownList));
    renderer.DrawRectangle(LookUpArgb(context, _borderColor, context.dimmed), LineStyle::Flat, 1.0f, box,
                           kLegendCorner);
    const Rect inner = Shrunk(box, 1.0f);
    const uint32_t boxFill = LookUpArgb(context, _fillColor, context.dimmed);
    // Two thirds of the fill's own alpha, so an opaque 255 becomes 170 and a transparent fill
    // stays transparent.
    renderer.FillRectangle(WithAlpha(boxFill, 2 * AlphaOf(boxFill) / 3), LightingStyle::None, 0, FillPattern::Solid, 0,
                           inner, kSmallCorner);
    _drawnTexts.AddCover(StringBuffer(u"legend"), box,
                         Rect(left, GetY(), GetEndSignalArea() - left, GetSignalBottom() - GetY()));
    // Relies on the order of BuildShownList: with 5 rows and 2 play-mode runs, rows 0 to 2 are
    // design runs and rows 3 and 4 get buttons.
    const std::size_t designRows = shownList.size() - _playModeRuns.size();
    const uint32_t flash = LookUpArgb(context, GetFlashColor(), context.dimmed);
    for (std::size_t i = 0; i < shownList.size(); ++i) {
        const RunChartRun& run = *shownList[i];
        const float rowTop = inner.y + kLegendPadding + static_cast<float>(i) * rowHeight;
        const float x0 = inner.x;
        const uint32_t line = TraceArgb(context, run);
        const uint32_t fill = LookUpArgb(context, run.GetFillColor(), context.dimmed);
        _drawnTexts.AddGraphic(StringBuffer::MakeFormatted(u"legend swatch %s", run.GetTitle().c_str()),
                               Rect(x0 + kSwatchStart, rowTop, kSwatchEnd - kSwatchStart, h), line, boxFill);
        if (AlphaOf(fill) == 0) {
            renderer.DrawPlainLine(line, x0 + kSwatchStart, rowTop + h / 2, x0 + kSwatchEnd, rowTop + h / 2,
                                   run.GetLineWidth());
        } else {
            const float lineY = rowTop + h / 4;
            renderer.DrawPlainLine(line, x0 + kSwatchStart, lineY, x0 + kSwatchEnd, lineY, run.GetLineWidth());
            const float blockTop = lineY + run.GetLineWidth() / 2;
            renderer.FillRectangle(
                fill, LightingStyle::None, 0, FillPattern::Solid, 0,
                Rect(x0 + kSwatchStart, blockTop, kSwatchEnd - kSwatchStart, rowTop + 3 * h / 4 - blockTop), 0.0f);
        }
        if (rows[i])
            DrawNotedText(renderer, *rows[i], x0 + kSwatchEnd, rowTop,
                          TextContrast::ReadableArgb(line, boxFill, TextContrast::kMinTextRatio), boxFill,
                          Rect(x0 + kSwatchEnd, rowTop, w, rowHeight));
        if (i < designRows)
            continue;
        const Rect button(left + kLegendButtonLeft + w, GetY() + kLegendButtonTop + static_cast<float>(i) * rowHeight,
                          b, b);
        renderer.DrawRectangle(flash, LineStyle::Flat, 1.0f, button, b / 2);
        renderer.FillRectangle(flash, LightingStyle::None, 0, FillPattern::Solid, 0, button, b / 2);
        DrawNotedText(renderer, *cross, button.x + (b - cross->GetWidth()) / 2, button.y + (b - cross->GetHeight()) / 2,
                      TextContrast::ReadableArgb(kOpaqueWhite, flash, TextContrast::kMinTextRatio), flash, button);
        // Kept in the coordinates it was drawn at, so a position on the chart can be compared with
        // it directly.
        _legendButtons[&run] = button;
    }
}

// Draws the value box at the pointer: a time, then one row per shown run with its value at the
// pointer's place in the window. Nothing appears while the pointer is over the scroll bar.
void RunChart::DrawCursor(IRenderer& renderer, const DrawContext& context, const std::vector<RunChartRun*>& shownList)
{
    if (shownList.empty() || GetScrollBarRect().Contains(_lastPointerX, _lastPointerY))
        return;
    const float signalWidth = GetSignalWidth();
    if (!(signalWidth >= 1.0f))
        return;
    const int64_t steadyNow = ChannelValueHistory::Now();
    const int64_t wallNow = WallNow();
    int64_t start = 0;
    int64_t end = 0;
    ComputeVisibleWindow(steadyNow, start, end);
    // Maps the pointer linearly into the window: halfway across a plot of 60 s is 30 s after the
    // start. The product is formed in double, as a float cannot hold nanosecond spans finely
    // enough. A pointer outside the plot gives a time outside the window.
    const int64_t cursorTime = start
        + static_cast<int64_t>(static_cast<double>(end - start) * (_lastPointerX - GetStartSignalArea()) / signalWidth);
    // From a day of stored values on, a time of day alone would be ambiguous.
    const bool withDate = static_cast<int64_t>(_durationStored) >= kSecondsPerDay;
    const float fontSize = _legendFont._size;
    const float rowStep = fontSize + kMargin;
    const float width = withDate ? kCursorBoxWidthWithDate : kCursorBoxWidth;
    const float height = static_cast<float>(shownList.size() + 1) * rowStep + kMargin;
    float x = _lastPointerX;
    float y = _lastPointerY;
    // At the right or lower edge the box flips to the other side of the pointer.
    if (x + width > GetEndSignalArea())
        x -= width;
    if (y + height > GetY() + GetHeight())
        y -= height;
    renderer.FillRectangle(LookUpArgb(context, Color::Background, context.dimmed), LightingStyle::None, 0,
                           FillPattern::Solid, 0, Rect(x, y, width, height), kSmallCorner);
    const float originX = x + kMargin;
    const float originY = y + kMargin;
    const uint32_t foreground = LookUpArgb(context, Color::Foreground, context.dimmed);
    auto drawText = [&](const StringBuffer& text, float tx, float ty) {
        if (Application == nullptr)
            return;
        ObjectRef<ITextLayout> layout;
        if (SUCCEEDED(Application->CreateTextFormat(layout, text.c_str(), -1, _legendFont, 0.0f, false)) && layout)
            renderer.DrawTextLayout(layout.Get(), tx, ty, foreground, Matrix(), nullptr, HorzAlignment::Left);
    };
    for (std::size_t i = 0; i < shownList.size(); ++i) {
        const RunChartRun& run = *shownList[i];
        const ChannelValueSample* found = nullptr;
        if (IChannelValueHistory* history = run.GetHistory()) {
            const std::deque<ChannelValueSample>& samples = history->GetSamples();
            // Finds the first sample later than the pointer's time; the one before it is the value
            // then in force. With samples at 10, 20 and 30 and the pointer at 25, that is the one
            // at 20. The search needs the samples in ascending time order.
            auto it = std::upper_bound(samples.begin(), samples.end(), cursorTime,
                                       [](int64_t t, const ChannelValueSample& s) { return t < s.timeNs; });
            if (it != samples.begin())
                found = &*std::prev(it);
        }
        // The heading is the time of the first run's sample, not of the pointer, and stays empty
        // when that run has none.
        if (i == 0 && found != nullptr) {
            // The added half second rounds the printed time: a sample at 12:00:03.7 reads
            // 12:00:04.
            const int64_t wall = wallNow - (steadyNow - found->timeNs) / kNanosecondsPerHundred
                + kCursorRoundingMs * (kHundredNanosecondsPerSecond / 1000);
            const std::tm c = ShownCalendar(wall);
            drawText(withDate ? StringBuffer::MakeFormatted(u"%d-%d-%d %d:%02d:%02d", c.tm_year + 1900, c.tm_mon + 1,
                                                            c.tm_mday, c.tm_hour, c.tm_min, c.tm_sec)
                              : StringBuffer::MakeFormatted(u"%d:%02d:%02d", c.tm_hour, c.tm_min, c.tm_sec),
                     originX, originY);
        }
        const float rowY = originY + static_cast<float>(i + 1) * rowStep;
        renderer.FillRectangle(LookUpArgb(context, run.GetLineColor(), context.dimmed), LightingStyle::None, 0,
                               FillPattern::Solid, 0, Rect(originX, rowY, fontSize, fontSize), kSmallCorner);
        // A run without a history, or with no sample that early, reads 0.000.
        drawText(StringBuffer::MakeFormatted(u"%4.3f", found != nullptr ? static_cast<double>(found->value) : 0.0),
                 originX + kCursorValueIndent, rowY);
    }
}

// Draws a sine wave for each run in place of real values, so that colours, fills and line widths
// can be seen without play.
void RunChart::DrawPreview(IRenderer& renderer, const DrawContext& context, const std::vector<RunChartRun*>& drawList)
{
    const float signalWidth = GetSignalWidth();
    if (!(signalWidth >= 1.0f))
        return;
    const int64_t now = ChannelValueHistory::Now();
    const int64_t shownNs = static_cast<int64_t>(_durationShown) * kNanosecondsPerSecond;
    const int64_t start = now - shownNs;
    for (std::size_t i = 0; i < drawList.size(); ++i) {
        const RunChartRun& run = *drawList[i];
        const CurveColors colors
            = CurveColorsOf(TraceArgb(context, run), LookUpArgb(context, run.GetFillColor(), context.dimmed),
                            LookUpArgb(context, run.GetFillPatternColor(), context.dimmed), run);
        if (!colors.drawLine && !colors.drawFill)
            continue;
        // The larger of the sampling interval and the time one pixel covers, so there is at most
        // about one point per pixel: 60 s over 600 pixels is 100 ms, and an interval of 1000 ms
        // overrides it. The loop below needs a step above zero to end.
        const double stepMs = std::max(static_cast<double>(run.GetSamplingInterval()),
                                       static_cast<double>(_durationShown) * 1000.0 / signalWidth);
        const auto stepNs = static_cast<int64_t>(stepMs * 1'000'000.0);
        const float top = run.GetTopValue();
        const float bottom = run.GetBottomValue();
        std::vector<Vector> points;
        for (int64_t t = now; t >= start; t -= stepNs) {
            // Run i goes through i + 1 full waves across the window, which keeps the previews of
            // several runs apart.
            const double phase = 2.0 * std::numbers::pi * static_cast<double>(i + 1) * static_cast<double>(t - start)
                    / static_cast<double>(shownNs)
                + static_cast<double>(i) * kPreviewPhaseShift;
            // Swings about the middle of the run's range and just touches its limits: for 0 to 100
            // the wave runs from 50 - 50 to 50 + 50.
            const auto value = static_cast<float>((top + bottom) / 2.0 + std::sin(phase) * (top - bottom) / 2.0);
            points.push_back({TimeToX(t, start, now), ValueToAxisY(value, top, bottom)});
        }
        // A step longer than the window leaves only the point at the present, which makes no line.
        if (points.size() < 2)
            continue;
        DrawOutline(renderer, points, GetSignalBottom(), GetX() + GetWidth(), run, colors);
    }
}

} // namespace Drawing::Windows
