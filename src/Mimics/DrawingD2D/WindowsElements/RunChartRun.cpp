/*
 * Turns the samples of one data channel into the pixel points of a single chart line, and
 * publishes the line's settings as bindable properties. While the owning chart plays, the run
 * holds a value history from the host. UpdatePoints shifts the existing points left, appends new
 * samples, trims at the left edge and may then fit the value range. Points are stored already
 * mapped to pixels, so a change of range or history needs them rebuilt, while a change of colour
 * or title needs just a redraw. A run must be given a parent before it can attach history, and
 * must lose it before destruction.
 */
#include "Mimics/DrawingD2D/WindowsElements/RunChartRun.h"

#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace Drawing::Windows {

namespace {

constexpr int64_t kMillisecondsPerSecond = 1000;

// Gives null when Application is null or does not implement the editor interface; AttachHistory
// then leaves the run without a history.
IEditorZentavialApplication* RunHost() { return dynamic_cast<IEditorZentavialApplication*>(Application); }

} // namespace

// Works on the field directly, so no setter of this class runs when the property changes.
StaticValuePropertyDescriptor<BoolPDTraits> RunChartRun::RunShownPD(
    {.name = u"RunShown",
     .description = u"Setting this property to False will hide the line in the chart and the legend. This can be used "
                    u"to dynamically hide and unhide certain lines.The data will still be processed in the "
                    u"background, even if the line is not shown."},
    true, FieldAccessors<BoolPDTraits, &RunChartRun::_runShown>());
StaticValuePropertyDescriptor<TranslatableStringPDTraits> RunChartRun::TitlePD(
    {.name = u"Title", .description = u"The title of the run. This will be used in a legend area."},
    StringBuffer(u"(title)"),
    MemberAccessors<TranslatableStringPDTraits, &RunChartRun::GetTitle, &RunChartRun::SetTitle>());
StaticValuePropertyDescriptor<TranslatableStringPDTraits> RunChartRun::TAGNamePD(
    {.name = u"TAGName", .browsable = false}, StringBuffer(),
    MemberAccessors<TranslatableStringPDTraits, &RunChartRun::GetTagName, &RunChartRun::SetTagName>());
StaticValuePropertyDescriptor<ColorPDTraits>
    RunChartRun::LineColorPD({.name = u"LineColor"}, Color::Foreground,
                             MemberAccessors<ColorPDTraits, &RunChartRun::GetLineColor, &RunChartRun::SetLineColor>());
StaticValuePropertyDescriptor<CoordPDTraits>
    RunChartRun::LineWidthPD({.name = u"LineWidth"}, 3.0f,
                             MemberAccessors<CoordPDTraits, &RunChartRun::GetLineWidth, &RunChartRun::SetLineWidth>());
StaticValuePropertyDescriptor<ColorPDTraits>
    RunChartRun::FillColorPD({.name = u"FillColor"}, Color::Transparent,
                             MemberAccessors<ColorPDTraits, &RunChartRun::GetFillColor, &RunChartRun::SetFillColor>());
StaticValuePropertyDescriptor<FillPatternPDTraits>
    RunChartRun::FillPatternPD({.name = u"FillPattern"}, FillPattern::Solid,
                               FieldAccessors<FillPatternPDTraits, &RunChartRun::_fillPattern>());
StaticValuePropertyDescriptor<ColorPDTraits>
    RunChartRun::FillPatternColorPD({.name = u"FillPatternColor"}, Color::Foreground,
                                    FieldAccessors<ColorPDTraits, &RunChartRun::_fillPatternColor>());
StaticValuePropertyDescriptor<TimestampedFloatPDTraits> RunChartRun::ValuePD(
    {.name = u"Value",
     .description = u"The current value, which you normally bind to a data source such as a channel value.",
     .browsable = false,
     .serializable = false},
    MemberAccessors<TimestampedFloatPDTraits, &RunChartRun::GetValue, &RunChartRun::SetValue>());
StaticValuePropertyDescriptor<FloatPDTraits> RunChartRun::BottomValuePD(
    {.name = u"BottomValue",
     .description = u"This is the value that's displayed at the bottom margin of the element. BottomValue and TopValue "
                    u"establish the range and scaling of the displayed curve."},
    kDefaultBottomValue, MemberAccessors<FloatPDTraits, &RunChartRun::GetBottomValue, &RunChartRun::SetBottomValue>());
StaticValuePropertyDescriptor<FloatPDTraits> RunChartRun::TopValuePD(
    {.name = u"TopValue",
     .description = u"This is the value that's displayed at the top margin of the element. BottomValue and TopValue "
                    u"establish the range and scaling of the displayed curve."},
    kDefaultTopValue, MemberAccessors<FloatPDTraits, &RunChartRun::GetTopValue, &RunChartRun::SetTopValue>());
StaticValuePropertyDescriptor<ChannelNumberPDTraits> RunChartRun::ChannelNumberPD(
    {.name = u"ChannelNumber"}, 0u,
    MemberAccessors<ChannelNumberPDTraits, &RunChartRun::GetChannelNumber, &RunChartRun::SetChannelNumber>());
StaticValuePropertyDescriptor<UInt32PDTraits> RunChartRun::SamplingIntervalPD(
    {.name = u"SamplingInterval",
     .description = u"The interval between successive samples, in milliseconds.",
     .browsable = false},
    250u, MemberAccessors<UInt32PDTraits, &RunChartRun::GetSamplingInterval, &RunChartRun::SetSamplingInterval>());
StaticValuePropertyDescriptor<BoolPDTraits> RunChartRun::PredictNextValuePD(
    {.name = u"PredictNextValue",
     .description = u"When True, the present-time value (drawn rightmost) is predicted from the most recent samples. "
                    u"When False, the present-time value is considered equal to the last sample."},
    false, FieldAccessors<BoolPDTraits, &RunChartRun::_predictNextValue>());
StaticValuePropertyDescriptor<BoolPDTraits> RunChartRun::AnglePlotPD(
    {.name = u"AnglePlot",
     .description
     = u"This can be used when plotting an angle that fluctuates around 360\u00B0 / 0\u00B0 and wraps around from a "
       u"'big' to a 'small' value, or visa versa. Normally this will cause lines across the whole chart from top to "
       u"bottom. This feature makes use of two other properties and use the user defaults (Black Text) and the "
       u"binding (Green Text) of \u2018TopValue\u2019 and \u2018BottomValue\u2019. For example, the user default of "
       u"\u2018BottomValue\u2019 is set to 0 and the current binding value is -10 and the user default \u2018Top "
       u"Value\u2019 is 360 and the current binding is 10. This feature will do the following: The to be plotted "
       u"value will be checked if it can be plotted inside the range of the chart (between -10 and 10). If it "
       u"can\u2019t "
       u"be plotted it will be added or subtracted with 360. For example, 355 is the to be plotted value. This cannot "
       u"be plotted in the -10 and 10 range, so 355 will be subtracted with 360, and this value can be plotted in this "
       u"range. "},
    false, FieldAccessors<BoolPDTraits, &RunChartRun::_anglePlot>());
StaticValuePropertyDescriptor<BoolPDTraits> RunChartRun::ShowYAxisIntervalPD(
    {.name = u"ShowYAxisInterval", .description = u"When this is true, the interval on Y Axis is shown."}, false,
    MemberAccessors<BoolPDTraits, &RunChartRun::GetShowYAxisInterval, &RunChartRun::SetShowYAxisInterval>());
StaticValuePropertyDescriptor<BoolPDTraits> RunChartRun::AutoScalePD(
    {.name = u"AutoScale",
     .description
     = u"When this is true and BindToRange is false, The top/bottom value will be changed to cover all points."},
    false, MemberAccessors<BoolPDTraits, &RunChartRun::GetAutoScale, &RunChartRun::SetAutoScale>());

namespace {

// BottomValue stands before TopValue here, and OnAttributesRead corrects for that order when a
// page is loaded. Check that method before moving either entry.
PropertyDescriptor* const kRunChartRunPDs[] = {
    &RunChartRun::RunShownPD,
    &RunChartRun::TitlePD,
    &RunChartRun::TAGNamePD,
    &RunChartRun::LineColorPD,
    &RunChartRun::LineWidthPD,
    &RunChartRun::FillColorPD,
    &RunChartRun::FillPatternPD,
    &RunChartRun::FillPatternColorPD,
    &RunChartRun::ValuePD,
    &RunChartRun::BottomValuePD,
    &RunChartRun::TopValuePD,
    &RunChartRun::ChannelNumberPD,
    &RunChartRun::SamplingIntervalPD,
    &RunChartRun::PredictNextValuePD,
    &RunChartRun::AnglePlotPD,
    &RunChartRun::ShowYAxisIntervalPD,
    &RunChartRun::AutoScalePD,
};

} // namespace

const TypeDescriptor RunChartRun::StaticType(u"TrendingRun", u"Trending Run", &BindableObject::StaticType,
                                             &RunChartRun::Create, kRunChartRunPDs);

Object* RunChartRun::Create() { return CreateObject<RunChartRun>(); }

// Starts from the descriptor defaults, so a new run agrees with what the properties report as
// default. The user range begins equal to the current range, which keeps the AnglePlot wrap in
// AppendPoints inactive until the current range reaches beyond it.
RunChartRun::RunChartRun()
    : _runShown(RunShownPD.GetDefaultValue())
    , _title(TitlePD.GetDefaultValue())
    , _lineColor(LineColorPD.GetDefaultValue())
    , _fillColor(FillColorPD.GetDefaultValue())
    , _fillPatternColor(FillPatternColorPD.GetDefaultValue())
    , _fillPattern(FillPatternPD.GetDefaultValue())
    , _predictNextValue(PredictNextValuePD.GetDefaultValue())
    , _lineWidth(LineWidthPD.GetDefaultValue())
    , _topValue(kDefaultTopValue)
    , _bottomValue(kDefaultBottomValue)
    , _channelNumber(0)
    , _samplingIntervalMs(SamplingIntervalPD.GetDefaultValue())
    , _showYAxisInterval(false)
    , _autoScale(false)
    , _anglePlot(false)
    , _userTopValue(kDefaultTopValue)
    , _userBottomValue(kDefaultBottomValue)
{}

// ClearParent has to run before the last reference goes away, because the chart would otherwise
// still count this run as its own.
RunChartRun::~RunChartRun() { DRAWING_ASSERT(_parent == nullptr); }

const TypeDescriptor* RunChartRun::GetType() const { return &StaticType; }

StringBuffer RunChartRun::GetDisplayName() const { return _title; }

// Swaps the two range entries when the bottom has to be applied after the top. Suppose the current
// top is 100 and the page holds bottom 500, then top 900: SetBottomValue(500) would be ignored for
// lying above 100. With the entries swapped, 900 is accepted first and 500 then fits below it.
void RunChartRun::OnAttributesRead(AttributeList& attributes)
{
    BindableObject::OnAttributesRead(attributes);
    auto named = [&attributes](const char16_t* name) {
        return std::find_if(attributes.begin(), attributes.end(),
                            [name](const auto& attribute) { return attribute.first == name; });
    };
    const auto bottom = named(BottomValuePD.GetName());
    const auto top = named(TopValuePD.GetName());
    // The last test compares positions in the list, not values: if the top already comes first,
    // there is nothing to swap.
    if (bottom == attributes.end() || top == attributes.end() || top < bottom)
        return;
    float value = 0.0f;
    // The bottom is parsed here just to choose the order. Text that does not parse leaves the list
    // as it was.
    const auto [begin, end] = bottom->second.GetRange();
    // Written bottom first, as the registration orders them: a bottom above
    // the default top would be refused before the top is raised.
    if (FloatPDTraits::Parse(begin, end, value) && value > _topValue)
        std::iter_swap(bottom, top);
}

// A timestamped channel binding is reduced to its channel number: the run reads samples through
// its history instead of receiving single values. The base class goes first, and a binding it has
// handled is left alone.
void RunChartRun::OnBindingInserting(uint32_t index, Binding* binding, bool& handled)
{
    BindableObject::OnBindingInserting(index, binding, handled);
    if (handled)
        return;
    if (auto* timestamped = dynamic_cast<TimestampedChannelValueBinding*>(binding)) {
        SetChannelNumber(timestamped->GetChannelNumber());
        handled = true;
    }
}

// Enough for changes that leave the stored pixel positions valid, such as colour, width or title.
void RunChartRun::RedrawParent()
{
    if (_parent != nullptr)
        _parent->Invalidate();
}

// Needed when the stored pixel positions no longer fit, as after a change of range. The chart is
// asked to mark its runs as well as to repaint; repainting alone would show points mapped with the
// old range.
void RunChartRun::RebuildParent()
{
    if (_parent != nullptr) {
        _parent->MarkRunsForRebuild();
        _parent->Invalidate();
    }
}

// The run passes InvalidationMode::None and asks the chart to repaint instead, since the chart
// draws the line. The other appearance setters follow the same pattern.
void RunChartRun::SetTitle(const StringBuffer& title)
{
    if (SetNotified(_title, title, &TitlePD, InvalidationMode::None))
        RedrawParent();
}

void RunChartRun::SetTagName(const StringBuffer& tagName)
{
    if (SetNotified(_tagName, tagName, &TAGNamePD, InvalidationMode::None))
        RedrawParent();
}

void RunChartRun::SetLineColor(Color color)
{
    if (SetNotified(_lineColor, color, &LineColorPD, InvalidationMode::None))
        RedrawParent();
}

void RunChartRun::SetLineWidth(float width)
{
    if (SetNotified(_lineWidth, width, &LineWidthPD, InvalidationMode::None))
        RedrawParent();
}

void RunChartRun::SetFillColor(Color color)
{
    if (SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::None))
        RedrawParent();
}

void RunChartRun::SetTopValue(float value)
{
    // What the page file or the editor gives is the AnglePlot rule's range;
    // while the chart plays, bindings, actions and auto-scaling move only
    // the current one.
    if (_parent == nullptr || !_parent->IsPlaying())
        _userTopValue = value;
    // NaN compares false with everything, so it would slip through the range check below and spoil
    // each later mapping to pixels.
    if (std::isnan(value))
        value = kDefaultTopValue;
    // Keeps the bottom at or below the top. With a bottom of 20, a new top of 10 is ignored, while
    // 20 is accepted and gives an empty range, which AppendPoints handles.
    if (value == _topValue || value < _bottomValue)
        return;
    if (SetNotified(_topValue, value, &TopValuePD, InvalidationMode::None))
        RebuildParent();
}

void RunChartRun::SetBottomValue(float value)
{
    // Same rule as in SetTopValue: outside playback the value also becomes the user's bottom,
    // against which the AnglePlot wrap is judged.
    if (_parent == nullptr || !_parent->IsPlaying())
        _userBottomValue = value;
    if (std::isnan(value))
        value = kDefaultBottomValue;
    // Mirror of the check in SetTopValue. When both ends move upwards past the old top, the top
    // has to be set first.
    if (value == _bottomValue || value > _topValue)
        return;
    if (SetNotified(_bottomValue, value, &BottomValuePD, InvalidationMode::None))
        RebuildParent();
}

// The old history is released before the number changes and the new one attached after it, because
// AttachHistory reads _channelNumber. Outside playback just the number is stored, as AttachHistory
// requires a playing chart.
void RunChartRun::SetChannelNumber(uint32_t channel)
{
    if (channel == _channelNumber)
        return;
    const bool playing = _parent != nullptr && _parent->IsPlaying();
    OnPropertyChanging(&ChannelNumberPD, InvalidationMode::None);
    if (playing)
        ReleaseHistory();
    _channelNumber = channel;
    if (playing)
        AttachHistory();
    OnPropertyChanged(&ChannelNumberPD, InvalidationMode::None);
}

void RunChartRun::SetSamplingInterval(uint32_t intervalMs)
{
    // Raised to the minimum before the comparison, so a too small request on a run already at the
    // minimum changes nothing and sends no notification.
    intervalMs = std::max(intervalMs, kMinimumSamplingIntervalMs);
    if (intervalMs == _samplingIntervalMs)
        return;
    const bool playing = _parent != nullptr && _parent->IsPlaying();
    OnPropertyChanging(&SamplingIntervalPD, InvalidationMode::None);
    if (playing)
        ReleaseHistory();
    _samplingIntervalMs = intervalMs;
    if (playing)
        AttachHistory();
    OnPropertyChanged(&SamplingIntervalPD, InvalidationMode::None);
    RebuildParent();
}

void RunChartRun::SetShowYAxisInterval(bool show)
{
    if (SetNotified(_showYAxisInterval, show, &ShowYAxisIntervalPD, InvalidationMode::None) && _parent != nullptr)
        _parent->YAxisShownChanged();
}

void RunChartRun::SetAutoScale(bool autoScale)
{
    SetNotified(_autoScale, autoScale, &AutoScalePD, InvalidationMode::None);
}

// A run belongs to one chart at a time; moving it to another requires ClearParent first. If the
// chart already has a data provider, the run joins it at once.
void RunChartRun::SetParent(RunChart* chart)
{
    DRAWING_CHECK_OR_RETURN(_parent == nullptr);
    DRAWING_CHECK_OR_RETURN(chart != nullptr);
    _parent = chart;
    if (IDataProvider* provider = chart->GetDataProvider())
        AttachDataProvider(provider);
}

// Undoes SetParent in reverse order: the provider is detached while the parent is still set.
void RunChartRun::ClearParent()
{
    DRAWING_CHECK_OR_RETURN(_parent != nullptr);
    if (IDataProvider* provider = GetDataProvider())
        DetachDataProvider(provider);
    _parent = nullptr;
}

// Fetches the history for the current channel, long enough for the duration the chart stores.
// Without a host the history becomes null, and AppendPoints then adds nothing.
void RunChartRun::AttachHistory()
{
    DRAWING_CHECK_OR_RETURN(_parent != nullptr && _parent->IsPlaying());
    ObjectRef<IChannelValueHistory> history;
    if (IEditorZentavialApplication* host = RunHost()) {
        // The duration is widened before the multiplication: 3,000,000 seconds become
        // 3,000,000,000 milliseconds, which no longer fits in a signed 32-bit integer.
        history
            = host->GetChannelValueHistory(static_cast<int32_t>(_channelNumber),
                                           static_cast<int64_t>(_parent->GetDurationStored()) * kMillisecondsPerSecond);
    }
    _history = std::move(history);
    // Points taken from the previous history must not be joined to the new one, so the next
    // UpdatePoints starts from an empty list.
    _rebuild = true;
}

void RunChartRun::ReleaseHistory() { _history = nullptr; }

// Uses _parent without a check; UpdatePoints has already returned if there is none.
float RunChartRun::CurveTop() const { return _parent->GetPlotTop() + RunChart::kMargin; }

float RunChartRun::CurveBottom() const { return _parent->GetCurveBottom(); }

// Brings the points in line with a new time window. The order matters: old points move first so
// that they share the new window's scale with the appended ones, trimming needs the new points to
// interpolate towards, and auto-scaling measures what is left. The chart's previous window end
// must still be that of the last update when this runs.
void RunChartRun::UpdatePoints(int64_t windowStart, int64_t windowEnd)
{
    if (_parent == nullptr)
        return;
    if (_rebuild) {
        _rebuild = false;
        _points.clear();
        // Moves the reading position back to the window start, so AppendPoints fetches the whole
        // window again.
        _lastSampleTime = windowStart;
    }
    const double windowLength = static_cast<double>(windowEnd - windowStart);
    const float signalWidth = _parent->GetSignalWidth();
    if (windowLength <= 0.0)
        return;
    // The points move left by the share of the window that has passed. With a signal width of 600
    // pixels and a window of 60 seconds, an end that moved 1 second gives 600 * 1 / 60 = 10
    // pixels.
    const double moved = static_cast<double>(windowEnd - _parent->GetPreviousWindowEnd());
    const auto shift = static_cast<float>(static_cast<double>(signalWidth) * moved / windowLength);
    if (shift != 0.0f) {
        for (Point& point : _points)
            point.x -= shift;
    }
    AppendPoints(windowStart, windowEnd);
    TrimPoints(_parent->GetStartSignalArea());
    if (IsFlagPairActive())
        ApplyAutoScale();
}

// Adds the samples between _lastSampleTime and the window end. A sample is mapped with the range
// in force at this moment and is not mapped again until a rebuild.
void RunChartRun::AppendPoints(int64_t windowStart, int64_t windowEnd)
{
    if (!_history)
        return;
    const std::deque<ChannelValueSample>& samples = _history->GetSamples();
    if (samples.empty() || windowEnd <= _lastSampleTime)
        return;
    // Finds the first sample strictly later than the last one plotted, so none is added twice. The
    // search relies on samples sorted by time.
    auto it = std::upper_bound(samples.begin(), samples.end(), _lastSampleTime,
                               [](int64_t time, const ChannelValueSample& sample) { return time < sample.timeNs; });
    // With no points yet, the sample before the window is taken too. It lands left of the signal
    // area, where TrimPoints uses it to let the line start at the edge instead of at the first
    // sample inside.
    if (_points.empty() && it != samples.begin())
        --it;
    if (it == samples.end())
        return;

    // Pixel y grows downwards, so the top value gets the smaller y. With yTop 10, yBottom 210 and
    // a range of 0 to 100, the value 75 maps to 10 + 200 * 25 / 100 = 60.
    const float yTop = CurveTop();
    const float yBottom = CurveBottom();
    const float range = _topValue - _bottomValue;
    // An empty range (allowed) maps every value to mid-height.
    auto yOf = [&](float v) {
        if (range == 0.0f)
            return (yTop + yBottom) * 0.5f;
        return yTop + (yBottom - yTop) * (_topValue - v) / range;
    };
    // Wrapping applies when the current range reaches past the user's range on either side. With a
    // user range of 0 to 360 and a current range of 350 to 370, the angle 5 falls below the bottom
    // and is drawn as 365. A single turn is tried, and the result is not tested again.
    const bool wraps = _anglePlot && (_topValue > _userTopValue || _bottomValue < _userBottomValue);
    // ApplyAutoScale calculates values back from pixel positions, so points outside the plot must
    // keep their true position while it is active. Otherwise they are held at the plot's edges.
    const bool clamp = !IsFlagPairActive();
    const float left = _parent->GetStartSignalArea();
    const float right = _parent->GetEndSignalArea();
    const double windowLength = static_cast<double>(windowEnd - windowStart);
    // A sample exactly at the window end is left for a later pass; _lastSampleTime stays before
    // it, so it is not lost.
    for (; it != samples.end() && it->timeNs < windowEnd; ++it) {
        // Calculated in double because nanosecond differences exceed what a float holds exactly.
        // With left 50, right 650 and a 60 second window, a sample 15 seconds in gets 50 + 15 *
        // 600 / 60 = 200.
        const auto x = static_cast<float>(
            left + static_cast<double>(it->timeNs - windowStart) * static_cast<double>(right - left) / windowLength);
        float y = yOf(it->value);
        if (wraps) {
            if (y < yTop)
                y = yOf(it->value - kFullTurn);
            else if (y > yBottom)
                y = yOf(it->value + kFullTurn);
        }
        // The upper bound is raised to the plot top if needed, because std::clamp has undefined
        // behaviour when its bounds are reversed.
        if (clamp)
            y = std::clamp(y, _parent->GetPlotTop(), std::max(_parent->GetPlotTop(), yBottom));
        _points.push_back({x, y});
        _lastSampleTime = it->timeNs;
    }
}

// Cuts the line at the left edge without leaving a gap: the last point outside is moved onto the
// edge along its segment. With the edge at 50 and points at x 20, 40 and 60, the first is erased
// and the second goes to x 50. If its y was 100 and the next is 200, it becomes 100 + 100 * 10 /
// 20 = 150.
void RunChartRun::TrimPoints(float left)
{
    if (_points.empty())
        return;
    const auto first = std::find_if(_points.begin(), _points.end(), [left](const Point& p) { return p.x >= left; });
    if (first == _points.begin())
        return;
    // All points lie left of the edge. The newest is kept as the start of the segment to the next
    // sample.
    if (first == _points.end()) {
        _points.erase(_points.begin(), std::prev(_points.end()));
        return;
    }
    const std::size_t keep = static_cast<std::size_t>(std::distance(_points.begin(), first)) - 1;
    _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(keep));
    Point& older = _points[0];
    const Point& next = _points[1];
    // The divisor is positive, since next.x is at or right of the edge and older.x is left of it.
    // The y must be calculated before older.x is overwritten.
    older.y += (next.y - older.y) * (left - older.x) / (next.x - older.x);
    older.x = left;
}

// Fits the value range to the plotted points by reversing the mapping of AppendPoints. The new
// range takes effect through the setters, which ask for a rebuild because the present points were
// placed with the old one.
void RunChartRun::ApplyAutoScale()
{
    // Without points there is nothing to cover: the range stays.
    if (_points.empty())
        return;
    const float a = CurveTop();
    const float b = CurveBottom();
    // The height b - a is a divisor below, so an area without height, or a NaN, ends the attempt.
    if (!(b > a))
        return;
    float yMin = _points.front().y;
    float yMax = yMin;
    for (const Point& point : _points) {
        yMin = std::min(yMin, point.y);
        yMax = std::max(yMax, point.y);
    }
    const float range = _topValue - _bottomValue;
    // The smallest y belongs to the highest value. With a = 10, b = 210 and a range of 0 to 100, a
    // yMin of 60 gives 100 - 50 / 200 * 100 = 75.
    const float highest = _topValue - (yMin - a) / (b - a) * range;
    const float lowest = _topValue - (yMax - a) / (b - a) * range;
    // A flat line, or a current range that is empty, gives no span to scale to, so the range stays
    // as it is.
    if (highest == lowest || !std::isfinite(highest) || !std::isfinite(lowest))
        return;
    const Scale scale = NiceScale(lowest, highest);
    if (!std::isfinite(scale.low) || !std::isfinite(scale.high))
        return;
    _axisStep = scale.step;
    if (scale.high != _topValue)
        SetTopValue(scale.high);
    if (scale.low != _bottomValue)
        SetBottomValue(scale.low);
}

// Widens a range to round limits with a step of 1, 2, 5 or 10 times a power of ten. For 12 to 47
// the span 35 is rounded up to 50, and 50 / 9 is about 5.6, which gives a step of 5 and limits of
// 10 and 50.
RunChartRun::Scale RunChartRun::NiceScale(float a, float b)
{
    const float range = b - a;
    // Written as a negation so that NaN is caught too; log10 below needs a positive, finite span.
    // The limits come back unchanged with a step of 0.
    if (!(range > 0.0f) || !std::isfinite(range))
        return {a, b, 0.0f};
    const float e = std::floor(std::log10(range));
    const float f = range / std::pow(10.0f, e);
    float nice = 10.0f;
    if (f <= 1.0f)
        nice = 1.0f;
    else if (f <= 2.0f)
        nice = 2.0f;
    else if (f <= 5.0f)
        nice = 5.0f;
    const float niceRange = nice * std::pow(10.0f, e);
    // Nine intervals correspond to ten marks, counting both ends. This quotient is then rounded to
    // a near round number, whereas the span above was rounded up.
    const float g = niceRange / 9.0f;
    const float e2 = std::floor(std::log10(g));
    const float f2 = g / std::pow(10.0f, e2);
    float unit = 10.0f;
    if (f2 < 1.5f)
        unit = 1.0f;
    else if (f2 < 3.0f)
        unit = 2.0f;
    else if (f2 < 7.0f)
        unit = 5.0f;
    const float step = unit * std::pow(10.0f, e2);
    // Rounding outwards, down for the low end and up for the high one, puts both limits on
    // multiples of the step and keeps the data between them.
    return {std::floor(a / step) * step, std::ceil(b / step) * step, step};
}

} // namespace Drawing::Windows
