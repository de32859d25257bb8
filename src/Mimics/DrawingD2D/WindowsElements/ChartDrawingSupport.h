#pragma once

#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Graphics/ColorDifference.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Host/DisplayTime.h"
#include "platform/TimeBases.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

// What the run chart's and the trend charts' painting share: the grid and
// legend measures, colour helpers, the calendar of a time and the grid's
// first line.
namespace Drawing::Windows::ChartDrawing {

inline constexpr int64_t kSecondsPerMinute = 60;
inline constexpr int64_t kSecondsPerHour = 3600;
inline constexpr int64_t kSecondsPerDay = 86'400;
// From an hour on, parts of a day and whole days, so that the lines fall on
// the same hours every day and on midnights.
inline constexpr int64_t kGridIntervalsSeconds[] = {
    1,    2,     5,     10,    30,    60,     120,    300,    600,     1800,    3600,
    7200, 10800, 21600, 43200, 86400, 172800, 345600, 604800, 1209600, 2419200,
};
inline constexpr uint32_t kOuterGridAlpha = 0x40;
inline constexpr uint32_t kCentreGridAlpha = 0x80;
inline constexpr float kGridLineWidth = 0.5f;
// The least room between two time labels.
inline constexpr float kTimeLabelGap = 2.0f;
// A time label keeps clear of the border line (a pixel wide) round the area
// it is drawn in.
inline constexpr float kLabelBorderClearance = 2.0f;
inline constexpr float kSwatchStart = 5.0f;
inline constexpr float kSwatchEnd = 35.0f;
inline constexpr float kLegendCorner = 5.0f;
inline constexpr float kSmallCorner = 4.0f;
inline constexpr float kCursorBoxWidth = 100.0f;
inline constexpr float kCursorBoxWidthWithDate = 140.0f;
inline constexpr float kCursorValueIndent = 25.0f;

inline uint32_t AlphaOf(uint32_t argb) { return argb >> 24; }

inline uint32_t WithAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0x00FFFFFFu) | (alpha << 24); }

// A pen's colour as drawn on a plot of fill: its hue, light or dark enough
// to stand out from the fill. A pen not drawn, or a fill that shows the page
// through, is left as it is.
inline uint32_t VisibleOnPlot(uint32_t pen, uint32_t fill)
{
    if (AlphaOf(pen) == 0 || AlphaOf(fill) != 0xFF)
        return pen;
    return TextContrast::ReadableArgb(pen, fill, TextContrast::kMinGraphicRatio);
}

// A curve as drawn: its colour and whether its line (and its legend
// swatch) is dashed.
struct Trace {
    uint32_t argb = 0;
    bool dashed = false;
};

// On a dark plot a curve is told from those before it by its hue first: one
// whose hue family an earlier curve shows takes the nearest family none
// shows; once every family shows, it is dashed, in its own family while no
// dashed curve shows that, else in the nearest family whose dashed line is
// free. With every pair taken it stays as it is.
inline Trace ApartByHue(uint32_t argb, const std::vector<Trace>& earlier, uint32_t fill)
{
    const auto shows = [&earlier](int family, std::optional<bool> dashed) {
        return std::any_of(earlier.begin(), earlier.end(), [family, dashed](const Trace& trace) {
            return ColorDifference::HueFamily(trace.argb) == family && (!dashed || trace.dashed == *dashed);
        });
    };
    const int own = ColorDifference::HueFamily(argb);
    if (!shows(own, false))
        return {argb, false};
    // The families in order of their nearness to own round the hue circle;
    // a grey is near all alike.
    std::vector<int> nearest;
    if (own == ColorDifference::kGreyFamily) {
        for (int family = 0; family < ColorDifference::kHueFamilies; ++family)
            nearest.push_back(family);
    } else {
        for (int step = 1; step <= ColorDifference::kHueFamilies / 2; ++step) {
            nearest.push_back((own + step) % ColorDifference::kHueFamilies);
            nearest.push_back((own - step + ColorDifference::kHueFamilies) % ColorDifference::kHueFamilies);
        }
    }
    const auto inFamily
        = [argb, fill](int family) { return VisibleOnPlot(ColorDifference::InHueFamily(family, argb), fill); };
    for (const int family : nearest) {
        if (!shows(family, std::nullopt) && ColorDifference::HueFamily(inFamily(family)) == family)
            return {inFamily(family), false};
    }
    if (!shows(own, true))
        return {argb, true};
    for (const int family : nearest) {
        if (!shows(family, true) && ColorDifference::HueFamily(inFamily(family)) == family)
            return {inFamily(family), true};
    }
    return {argb, false};
}

// The curves of one plot as drawn, in the runs' order: each pen visible on
// the fill and told apart from the curves before it, on a dark plot by its
// hue and dash first; the curve at index.
inline Trace TraceAmong(const std::vector<uint32_t>& pens, std::size_t index, uint32_t fill)
{
    std::vector<Trace> drawn;
    std::vector<uint32_t> colours;
    for (std::size_t i = 0; i < pens.size() && i <= index; ++i) {
        Trace shown{VisibleOnPlot(pens[i], fill), false};
        if (AlphaOf(shown.argb) != 0 && AlphaOf(fill) == 0xFF) {
            // On a dark plot lightness moves a curve only within its family.
            const bool dark = TextContrast::LuminanceOfArgb(fill) < ColorDifference::kDarkGroundLuminance;
            if (dark)
                shown = ApartByHue(shown.argb, drawn, fill);
            shown.argb = ColorDifference::ApartFrom(shown.argb, colours, fill, TextContrast::kMinGraphicRatio, dark);
        }
        if (i == index)
            return shown;
        if (AlphaOf(shown.argb) != 0) {
            drawn.push_back(shown);
            colours.push_back(shown.argb);
        }
    }
    return {};
}

// The curve of run as drawn among a chart's runs on fill (TraceAmong);
// penOf gives a line colour's ARGB in the scheme. A run not among them is
// only made visible on the fill.
template <class RunType, class PenOf>
Trace TraceOfRun(const std::vector<RunType*>& runs, const RunType& run, uint32_t fill, PenOf penOf)
{
    std::vector<uint32_t> pens;
    std::size_t index = runs.size();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        pens.push_back(penOf(runs[i]->GetLineColor()));
        if (runs[i] == &run)
            index = i;
    }
    if (index == runs.size())
        return {VisibleOnPlot(penOf(run.GetLineColor()), fill), false};
    return TraceAmong(pens, index, fill);
}

inline Rect Shrunk(const Rect& rect, float by)
{
    return Rect(rect.x + by, rect.y + by, rect.width - 2 * by, rect.height - 2 * by);
}

inline std::tm LocalCalendar(int64_t seconds)
{
    const auto t = static_cast<std::time_t>(seconds);
    std::tm calendar{};
    localtime_r(&t, &calendar);
    return calendar;
}

// The charts' times count 100-nanosecond units since 1970, UTC.
inline constexpr int64_t kChartTicksPerSecond = 10'000'000;

inline std::chrono::sys_seconds ChartSecond(int64_t ticks)
{
    return std::chrono::sys_seconds{std::chrono::seconds{ticks / kChartTicksPerSecond}};
}

// What the labels and the value box show of a chart time: the display zone's
// reading.
inline std::tm ShownCalendar(int64_t ticks)
{
    return platform::CalendarOf(DisplayReading(DisplayHost(), ChartSecond(ticks)));
}

// The newest grid line at or before a chart time on the calendar the labels
// show, back as a chart time.
inline int64_t FirstGridLineTicks(int64_t endTicks, int64_t intervalSeconds)
{
    const std::chrono::sys_seconds endSecond = ChartSecond(endTicks);
    const std::chrono::local_seconds shown = DisplayReading(DisplayHost(), endSecond);
    std::tm calendar = platform::CalendarOf(shown);
    if (intervalSeconds < kSecondsPerMinute) {
        calendar.tm_sec -= calendar.tm_sec % static_cast<int>(intervalSeconds);
    } else if (intervalSeconds < kSecondsPerHour) {
        calendar.tm_sec = 0;
        calendar.tm_min -= calendar.tm_min % static_cast<int>(intervalSeconds / kSecondsPerMinute);
    } else {
        calendar.tm_sec = 0;
        calendar.tm_min = 0;
        calendar.tm_hour -= calendar.tm_hour % static_cast<int>(intervalSeconds / kSecondsPerHour);
    }
    // Back through the zone, not by the readings' difference: a change of
    // the offset may lie between the line and the end.
    std::chrono::sys_seconds firstSecond = DisplayMoment(DisplayHost(), platform::ReadingOf(calendar));
    if (firstSecond > endSecond)
        firstSecond = endSecond - (shown - platform::ReadingOf(calendar));
    return firstSecond.time_since_epoch().count() * kChartTicksPerSecond;
}

// The grid line before a line at a chart time: lines of an hour or more lie
// on the hours the labels show, also across a change of the offset; shorter
// ones an interval apart.
inline int64_t PreviousGridLineTicks(int64_t lineTicks, int64_t intervalSeconds)
{
    const int64_t step = intervalSeconds * kChartTicksPerSecond;
    if (intervalSeconds < kSecondsPerHour)
        return lineTicks - step;
    if (kSecondsPerDay % intervalSeconds == 0) {
        const int64_t previous = FirstGridLineTicks(lineTicks - kChartTicksPerSecond, intervalSeconds);
        return previous < lineTicks ? previous : lineTicks - step;
    }
    // An interval the day does not divide is counted back on the shown
    // calendar: rounded down within the day, a line of days would fall on
    // every midnight, the labels a day apart however long the window.
    const std::chrono::local_seconds shown
        = DisplayReading(DisplayHost(), ChartSecond(lineTicks)) - std::chrono::seconds{intervalSeconds};
    const int64_t previous = DisplayMoment(DisplayHost(), shown).time_since_epoch().count() * kChartTicksPerSecond;
    return previous < lineTicks ? previous : lineTicks - step;
}

struct CurveColors {
    uint32_t line = 0;
    uint32_t fill = 0;
    uint32_t pattern = 0;
    bool drawLine = false;
    bool drawFill = false;
};

// A run's resolved colours and whether its line and its fill show.
template <class Run>
CurveColors CurveColorsOf(uint32_t line, uint32_t fill, uint32_t pattern, const Run& run)
{
    CurveColors colors{line, fill, pattern};
    colors.drawLine = AlphaOf(line) != 0 && run.GetLineWidth() > 0.0f;
    colors.drawFill = AlphaOf(fill) != 0 || (run.GetFillPattern() != FillPattern::Solid && AlphaOf(pattern) != 0);
    return colors;
}

} // namespace Drawing::Windows::ChartDrawing

// The zoom and scroll-bar steps the run chart and the trend charts share.
namespace Drawing::Windows::ChartScrolling {

inline constexpr int64_t kZoomInNumerator = 4;
inline constexpr int64_t kZoomInDenominator = 5;
// The pointer in the window's last fifth keeps a zoom following the present.
inline constexpr int64_t kFollowNumerator = 4;
inline constexpr int64_t kFollowDenominator = 5;
inline constexpr int64_t kSmallStepsPerPage = 20;

} // namespace Drawing::Windows::ChartScrolling
