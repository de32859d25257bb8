/*
 * Turns a logged channel's samples into the curve points of one run in a trend chart, and exposes
 * the run's look and value range as described properties. The chart becomes the run's parent
 * through SetParent, and Attach then fetches the history for the channel number from it.
 * UpdatePoints slides the stored points along with the time window, appends new samples, trims the
 * left edge and may then rescale the range. Points hold finished coordinates, so a change of range
 * or history calls for a rebuild. ClearParent has to run before the run is destroyed.
 */
#include "Mimics/DrawingD2D/WindowsElements/TrendChartRun.h"

#include "Mimics/DrawingD2D/WindowsElements/RunChartRun.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChart.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Drawing::Windows {

StaticValuePropertyDescriptor<TranslatableStringPDTraits> TrendChartRunBase::TitlePD(
    {.name = u"Title", .description = u"The title of the run. This will be used in a legend area."},
    StringBuffer(u"(title)"),
    MemberAccessors<TranslatableStringPDTraits, &TrendChartRunBase::GetTitle, &TrendChartRunBase::SetTitle>());
StaticValuePropertyDescriptor<ColorPDTraits> TrendChartRunBase::LineColorPD(
    {.name = u"LineColor"}, Color::Foreground,
    MemberAccessors<ColorPDTraits, &TrendChartRunBase::GetLineColor, &TrendChartRunBase::SetLineColor>());
StaticValuePropertyDescriptor<CoordPDTraits> TrendChartRunBase::LineWidthPD(
    {.name = u"LineWidth"}, 1.0f,
    MemberAccessors<CoordPDTraits, &TrendChartRunBase::GetLineWidth, &TrendChartRunBase::SetLineWidth>());
StaticValuePropertyDescriptor<ColorPDTraits> TrendChartRunBase::FillColorPD(
    {.name = u"FillColor"}, Color::Transparent,
    MemberAccessors<ColorPDTraits, &TrendChartRunBase::GetFillColor, &TrendChartRunBase::SetFillColor>());
// Bound straight to the field, as is FillPatternColorPD, so setting it goes through no setter of
// this class, unlike the properties with MemberAccessors.
StaticValuePropertyDescriptor<FillPatternPDTraits>
    TrendChartRunBase::FillPatternPD({.name = u"FillPattern"}, FillPattern::Solid,
                                     FieldAccessors<FillPatternPDTraits, &TrendChartRunBase::_fillPattern>());
StaticValuePropertyDescriptor<ColorPDTraits>
    TrendChartRunBase::FillPatternColorPD({.name = u"FillPatternColor"}, Color::Foreground,
                                          FieldAccessors<ColorPDTraits, &TrendChartRunBase::_fillPatternColor>());
StaticValuePropertyDescriptor<FloatPDTraits> TrendChartRunBase::TopValuePD(
    {.name = u"TopValue",
     .description = u"This is the value that's displayed at the top margin of the element. BottomValue and TopValue "
                    u"establish the range and scaling of the displayed curve."},
    kDefaultTopValue,
    MemberAccessors<FloatPDTraits, &TrendChartRunBase::GetTopValue, &TrendChartRunBase::SetTopValue>());
StaticValuePropertyDescriptor<FloatPDTraits> TrendChartRunBase::BottomValuePD(
    {.name = u"BottomValue",
     .description = u"This is the value that's displayed at the bottom margin of the element. BottomValue and TopValue "
                    u"establish the range and scaling of the displayed curve."},
    kDefaultBottomValue,
    MemberAccessors<FloatPDTraits, &TrendChartRunBase::GetBottomValue, &TrendChartRunBase::SetBottomValue>());
StaticValuePropertyDescriptor<BoolPDTraits> TrendChartRunBase::ShowYAxisIntervalPD(
    {.name = u"ShowYAxisInterval", .description = u"When this is true, the interval on Y Axis is shown."}, false,
    MemberAccessors<BoolPDTraits, &TrendChartRunBase::GetShowYAxisInterval,
                    &TrendChartRunBase::SetShowYAxisInterval>());
StaticValuePropertyDescriptor<BoolPDTraits> TrendChartRunBase::AutoScalePD(
    {.name = u"AutoScale",
     .description
     = u"When this is true and BindToRange is false, The top/bottom value will be changed to cover all points."},
    false, MemberAccessors<BoolPDTraits, &TrendChartRunBase::GetAutoScale, &TrendChartRunBase::SetAutoScale>());

StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    TrendChartChannelRun::TAGNamePD({.name = u"TAGName", .browsable = false}, StringBuffer(),
                                    MemberAccessors<TranslatableStringPDTraits, &TrendChartChannelRun::GetTagName,
                                                    &TrendChartChannelRun::SetTagName>());
StaticValuePropertyDescriptor<ChannelNumberPDTraits> TrendChartChannelRun::ChannelNumberPD(
    {.name = u"ChannelNumber"}, 0u,
    MemberAccessors<ChannelNumberPDTraits, &TrendChartChannelRun::GetChannelNumber,
                    &TrendChartChannelRun::SetChannelNumber>());

namespace {

// StaticType is given its properties from this table, so a new descriptor has to be listed here as
// well as defined above.
PropertyDescriptor* const kTrendChartRunBasePDs[] = {
    &TrendChartRunBase::TitlePD,     &TrendChartRunBase::LineColorPD,   &TrendChartRunBase::LineWidthPD,
    &TrendChartRunBase::FillColorPD, &TrendChartRunBase::FillPatternPD, &TrendChartRunBase::FillPatternColorPD,
    &TrendChartRunBase::TopValuePD,  &TrendChartRunBase::BottomValuePD, &TrendChartRunBase::ShowYAxisIntervalPD,
    &TrendChartRunBase::AutoScalePD,
};

PropertyDescriptor* const kTrendChartChannelRunPDs[] = {
    &TrendChartChannelRun::TAGNamePD,
    &TrendChartChannelRun::ChannelNumberPD,
};

} // namespace

const TypeDescriptor TrendChartRunBase::StaticType(u"TrendChartRunBase", u"TrendChartRunCommon",
                                                   &BindableObject::StaticType, &TrendChartRunBase::Create,
                                                   kTrendChartRunBasePDs);
// The first string is TrendChartRun, without the Channel of the class name; the base type carries
// its own class name there.
const TypeDescriptor TrendChartChannelRun::StaticType(u"TrendChartRun", u"TrendChart Run",
                                                      &TrendChartRunBase::StaticType, &TrendChartChannelRun::Create,
                                                      kTrendChartChannelRunPDs);

Object* TrendChartRunBase::Create() { return CreateObject<TrendChartRunBase>(); }

// Look defaults are read from the descriptors, so a new run starts with the same values they
// report as default.
TrendChartRunBase::TrendChartRunBase()
    : _title(TitlePD.GetDefaultValue())
    , _lineColor(LineColorPD.GetDefaultValue())
    , _fillColor(FillColorPD.GetDefaultValue())
    , _fillPatternColor(FillPatternColorPD.GetDefaultValue())
    , _fillPattern(FillPatternPD.GetDefaultValue())
    , _lineWidth(LineWidthPD.GetDefaultValue())
    , _topValue(kDefaultTopValue)
    , _bottomValue(kDefaultBottomValue)
    , _showYAxisInterval(false)
    , _autoScale(false)
{}

TrendChartRunBase::~TrendChartRunBase() { DRAWING_ASSERT(_parent == nullptr); }

const TypeDescriptor* TrendChartRunBase::GetType() const { return &StaticType; }

StringBuffer TrendChartRunBase::GetDisplayName() const { return _title; }

// Drops only the history. Points already built stay until a rebuild clears them.
void TrendChartRunBase::Detach() { _history = nullptr; }

// Forces a rebuild because the stored points came from the earlier history and must not be joined
// to samples of the new one. With a null history the next UpdatePoints clears the curve and adds
// nothing.
void TrendChartRunBase::KeepHistory(ObjectRef<IChannelValueLogHistory> history)
{
    _history = std::move(history);
    _rebuild = true;
}

// The setters pass InvalidationMode::None and use this instead, since it is the chart that has to
// be redrawn. A run without a chart has nothing to redraw.
void TrendChartRunBase::RedrawParent()
{
    if (_parent != nullptr)
        _parent->Invalidate();
}

void TrendChartRunBase::SetTitle(const StringBuffer& title)
{
    if (SetNotified(_title, title, &TitlePD, InvalidationMode::None))
        RedrawParent();
}

void TrendChartRunBase::SetLineColor(Color color)
{
    if (SetNotified(_lineColor, color, &LineColorPD, InvalidationMode::None))
        RedrawParent();
}

void TrendChartRunBase::SetLineWidth(float width)
{
    if (SetNotified(_lineWidth, width, &LineWidthPD, InvalidationMode::None))
        RedrawParent();
}

void TrendChartRunBase::SetFillColor(Color color)
{
    if (SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::None))
        RedrawParent();
}

void TrendChartRunBase::SetTopValue(float value)
{
    // A bound forced by the chart wins over whatever the caller passes; NaN from the chart means
    // that none is forced. A NaN argument falls back to the default.
    if (_parent != nullptr && !std::isnan(_parent->GetTopOverrideValue()))
        value = _parent->GetTopOverrideValue();
    else if (std::isnan(value))
        value = kDefaultTopValue;
    // A top below the current bottom is dropped without notification, which keeps _topValue >=
    // _bottomValue. Equality passes, so the range may be empty. To move both bounds, set first the
    // one that widens the range.
    if (value == _topValue || value < _bottomValue)
        return;
    // The y of each stored point was computed with the old range, so a redraw alone would show a
    // stale curve.
    if (SetNotified(_topValue, value, &TopValuePD, InvalidationMode::None) && _parent != nullptr) {
        _parent->MarkRunsForRebuild();
        _parent->Invalidate();
    }
}

void TrendChartRunBase::SetBottomValue(float value)
{
    if (_parent != nullptr && !std::isnan(_parent->GetBottomOverrideValue()))
        value = _parent->GetBottomOverrideValue();
    else if (std::isnan(value))
        value = kDefaultBottomValue;
    // Mirror of the check in SetTopValue: a bottom above the current top is dropped.
    if (value == _bottomValue || value > _topValue)
        return;
    if (SetNotified(_bottomValue, value, &BottomValuePD, InvalidationMode::None) && _parent != nullptr) {
        _parent->MarkRunsForRebuild();
        _parent->Invalidate();
    }
}

void TrendChartRunBase::SetShowYAxisInterval(bool show)
{
    // The chart counted the run's axis, or not, as it joined: it is told.
    if (SetNotified(_showYAxisInterval, show, &ShowYAxisIntervalPD, InvalidationMode::None) && _parent != nullptr)
        _parent->YAxisShownChanged(show);
}

void TrendChartRunBase::SetAutoScale(bool autoScale)
{
    // Takes effect in the next UpdatePoints, where it turns off the clamping of new points and
    // lets ApplyAutoScale move the range.
    SetNotified(_autoScale, autoScale, &AutoScalePD, InvalidationMode::None);
}

void TrendChartRunBase::SetParent(TrendChart* chart)
{
    DRAWING_CHECK_OR_RETURN(_parent == nullptr);
    DRAWING_CHECK_OR_RETURN(chart != nullptr);
    // The chart's forced bounds hold for every run it gets, also one read
    // from a page or made by the collection worker after they were set; the
    // order lets both through where the run's own range lies beyond them.
    const float top = chart->GetTopOverrideValue();
    const float bottom = chart->GetBottomOverrideValue();
    // With a run at 0 to 100 and forced bounds 200 to 300, bottom 200 would be refused while the
    // top is still 100, so the top goes first. With forced bounds -50 to -10 the bottom goes
    // first, since top -10 would be refused against bottom 0.
    const bool topFirst = !std::isnan(bottom) && bottom > _topValue;
    if (topFirst && !std::isnan(top))
        SetTopValue(top);
    if (!std::isnan(bottom))
        SetBottomValue(bottom);
    if (!topFirst && !std::isnan(top))
        SetTopValue(top);
    // Set only after the bounds, so the setters above had no chart to notify, and before the
    // provider is attached, because Attach in the channel run needs the parent.
    _parent = chart;
    if (IDataProvider* provider = chart->GetDataProvider())
        AttachDataProvider(provider);
}

void TrendChartRunBase::ClearParent()
{
    DRAWING_CHECK_OR_RETURN(_parent != nullptr);
    // The provider is detached while _parent is still set, the reverse of the order in SetParent.
    if (IDataProvider* provider = GetDataProvider())
        DetachDataProvider(provider);
    _parent = nullptr;
}

// Needs a parent; callers check for one first.
float TrendChartRunBase::CurveTop() const { return _parent->GetY() + TrendChart::kMargin; }

float TrendChartRunBase::CurveBottom() const { return _parent->GetCurveBottom(); }

void TrendChartRunBase::UpdatePoints(int64_t windowStart, int64_t windowEnd)
{
    if (_parent == nullptr)
        return;
    // Starting again from windowStart makes AppendPoints pick up the whole visible window instead
    // of only what came after the last point.
    if (_rebuild) {
        _rebuild = false;
        _points.clear();
        _lastPointTime = windowStart;
    }
    // An empty window would make the divisions by its length meaningless.
    if (windowEnd <= windowStart)
        return;
    const double windowLength = static_cast<double>(windowEnd - windowStart);
    // Pixels the window has moved since the last drawing. With a plot 300 wide, a window of 6000
    // ticks and an end 200 ticks later, the points move left by 10. The chart must still hold the
    // previous end here, or the shift comes out as zero.
    const auto shift = static_cast<float>(static_cast<double>(_parent->GetPlotWidth())
                                          * static_cast<double>(windowEnd - _parent->GetLastDrawnEnd()) / windowLength);
    if (shift != 0.0f) {
        for (Point& point : _points)
            point.x -= shift;
    }
    AppendPoints(windowStart, windowEnd);
    TrimPoints(_parent->GetPlotLeft());
    if (GetAutoScale())
        ApplyAutoScale();
}

void TrendChartRunBase::AppendPoints(int64_t windowStart, int64_t windowEnd)
{
    if (!_history)
        return;
    // The deque is read in place, so it must not change while this method runs.
    const std::deque<LogValueSample>& samples = _history->GetPoints();
    // If the last point already lies at or beyond the window's end, the curve reaches the right
    // edge and needs nothing more yet.
    if (samples.empty() || windowEnd <= _lastPointTime)
        return;
    // Finds the first sample strictly later than the last one taken, so none is added twice. This
    // relies on samples being sorted by ticks.
    auto it = std::upper_bound(samples.begin(), samples.end(), _lastPointTime,
                               [](int64_t time, const LogValueSample& sample) { return time < sample.ticks; });
    // A fresh curve also takes the sample before the window, so that its line enters from the left
    // edge; TrimPoints later moves that point onto the edge.
    if (_points.empty() && it != samples.begin())
        --it;
    if (it == samples.end())
        return;
    const float top = CurveTop();
    const float bottom = CurveBottom();
    const float range = _topValue - _bottomValue;
    // Auto scaling works values back out of the points' y, so clamped points would hide how far
    // the values really reach.
    const bool clamp = !GetAutoScale();
    const float left = _parent->GetPlotLeft();
    const float right = _parent->GetPlotRight();
    const double windowLength = static_cast<double>(windowEnd - windowStart);
    // Time maps linearly to x, and y grows downwards. With top 10, bottom 110 and a range of 0 to
    // 100, a value of 75 gives 10 + 25 * 100 / 100 = 35.
    for (; it != samples.end(); ++it) {
        const auto x = static_cast<float>(
            left + static_cast<double>(right - left) * static_cast<double>(it->ticks - windowStart) / windowLength);
        // An empty range (allowed) puts every value at mid-height.
        float y = range == 0.0f ? (top + bottom) * 0.5f : top + (_topValue - it->value) * (bottom - top) / range;
        // Values above the range may enter the top margin up to the chart's edge, but low ones
        // stop at the curve's bottom. The max keeps the upper limit from falling below the lower
        // one, which std::clamp requires.
        if (clamp)
            y = std::clamp(y, _parent->GetY(), std::max(_parent->GetY(), bottom));
        _points.push_back({x, y});
        _lastPointTime = it->ticks;
        // Stops after, not before, the first sample at or past the end, so the line runs right up
        // to the edge.
        if (it->ticks >= windowEnd)
            break;
    }
}

void TrendChartRunBase::TrimPoints(float left)
{
    if (_points.empty())
        return;
    const auto first = std::find_if(_points.begin(), _points.end(), [left](const Point& p) { return p.x >= left; });
    if (first == _points.begin())
        return;
    // All points lie left of the plot. The newest is kept unmoved as the start of the line to the
    // next sample.
    if (first == _points.end()) {
        _points.erase(_points.begin(), std::prev(_points.end()));
        return;
    }
    // The number of points to erase: if the first visible one has index 3, two go and the one just
    // before it becomes _points[0].
    const std::size_t keep = static_cast<std::size_t>(std::distance(_points.begin(), first)) - 1;
    _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(keep));
    Point& older = _points[0];
    const Point& next = _points[1];
    // Interpolates where the line crosses the edge. From (-10, 20) to (10, 40) with left at 0, y
    // becomes 20 + 20 * 10 / 20 = 30.
    if (next.x != older.x)
        older.y += (next.y - older.y) * (left - older.x) / (next.x - older.x);
    older.x = left;
}

// Works out the values the visible points span and fits the range to them.
void TrendChartRunBase::ApplyAutoScale()
{
    if (_points.empty())
        return;
    const float top = CurveTop();
    const float bottom = CurveBottom();
    if (!(bottom > top))
        return;
    float yMin = _points.front().y;
    float yMax = yMin;
    for (const Point& point : _points) {
        yMin = std::min(yMin, point.y);
        yMax = std::max(yMax, point.y);
    }
    const float range = _topValue - _bottomValue;
    // Inverse of the y formula in AppendPoints, so the smallest y gives the highest value. With
    // top 10, bottom 110 and a range of 0 to 100, y from 30 to 90 gives high 80 and low 20.
    const float high = _topValue - (yMin - top) / (bottom - top) * range;
    const float low = _topValue - (yMax - top) / (bottom - top) * range;
    // A flat curve or an empty range offers nothing to scale to, so the present range stays.
    if (high == low || !std::isfinite(high) || !std::isfinite(low))
        return;
    const RunChartRun::Scale scale = RunChartRun::NiceScale(low, high);
    if (!std::isfinite(scale.low) || !std::isfinite(scale.high))
        return;
    _axisStep = scale.step;
    // Going through the setters keeps the chart's forced bounds in charge and requests the rebuild
    // that redraws the points at the new scale.
    if (scale.high != _topValue)
        SetTopValue(scale.high);
    if (scale.low != _bottomValue)
        SetBottomValue(scale.low);
}

Object* TrendChartChannelRun::Create() { return CreateObject<TrendChartChannelRun>(); }

TrendChartChannelRun::TrendChartChannelRun() = default;

const TypeDescriptor* TrendChartChannelRun::GetType() const { return &StaticType; }

// Needs a parent chart that is playing. SetChannelNumber calls it with the chart's lock held.
void TrendChartChannelRun::Attach()
{
    TrendChart* chart = GetParent();
    DRAWING_CHECK_OR_RETURN(chart != nullptr && chart->IsPlaying());
    KeepHistory(chart->GetChannelHistory(_channelNumber));
}

void TrendChartChannelRun::SetTagName(const StringBuffer& tagName)
{
    if (SetNotified(_tagName, tagName, &TAGNamePD, InvalidationMode::None))
        RedrawParent();
}

void TrendChartChannelRun::SetChannelNumber(uint32_t channel)
{
    if (channel == _channelNumber)
        return;
    TrendChart* chart = GetParent();
    const bool playing = chart != nullptr && chart->IsPlaying();
    // Announced before the lock is taken, and the change is reported after it is released, so
    // listeners do not run under the chart's lock.
    OnPropertyChanging(&ChannelNumberPD, InvalidationMode::None);
    if (playing) {
        // The histories and their counts are the collection thread's too.
        std::unique_lock lock(chart->GetLock());
        // The old history is let go before the number changes, and Attach reads the new number, so
        // this order matters.
        Detach();
        _channelNumber = channel;
        Attach();
        chart->RefreshRunInfos();
    } else {
        // Storing the number is enough here, as Attach reads it when it runs.
        _channelNumber = channel;
    }
    OnPropertyChanged(&ChannelNumberPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
