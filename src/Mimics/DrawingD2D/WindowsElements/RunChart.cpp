/*
 * Runs a scrolling trend chart: it keeps the runs, works out the stretch of time on show and moves
 * it with the clock, the wheel and the scroll bar. Runs of the page sit in _runs, runs added
 * during play in _playModeRuns, and AllRuns joins the two. The scroll bar itself holds the time
 * window, its position being the start and its page size the length. On a tick during play
 * ComputeVisibleWindow reads the window, UpdateScrollBarRange writes it back, and the chart is
 * repainted only if something moved. Mouse handlers mostly change state and set _redrawRequested,
 * which the next tick turns into a repaint. Sample and window times are in nanoseconds on the
 * clock of ChannelValueHistory; WallNow counts in units of 100 ns.
 */
#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelDescriptionBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelRangeHighBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelRangeLowBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelTagNameBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelValueHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/ChartCsvExport.h"
#include "Mimics/DrawingD2D/WindowsElements/ChartDrawingSupport.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/ContentError.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramClock.h"
#include "platform/Utf.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace Drawing::Windows {

using namespace ChartScrolling;

namespace {

// Handed out in this order by AddPlayModeRun, which starts again at the first colour after the
// last.
const Color kTrendLineColors[RunChart::kTrendColorCount] = {
    Color::ColorTrendLine01, Color::ColorTrendLine02, Color::ColorTrendLine03, Color::ColorTrendLine04,
    Color::ColorTrendLine05, Color::ColorTrendLine06, Color::ColorTrendLine07, Color::ColorTrendLine08,
    Color::ColorTrendLine09, Color::ColorTrendLine10, Color::ColorTrendLine11, Color::ColorTrendLine12,
};

// Null means the platform's clock. Atomic, so that setting it and reading it may happen on
// different threads.
std::atomic<RunChart::WallClock> wallClock{nullptr};

std::vector<const TypeDescriptor*> AllowedRunTypes(Object*) { return {&RunChartRun::StaticType}; }

uint32_t CountRuns(Object* object) { return static_cast<RunChart*>(object)->GetRunCount(); }

Object* RunAt(Object* object, uint32_t index) { return static_cast<RunChart*>(object)->GetRunAt(index); }

// The channel and the target are set before the binding is appended, so the run gets it complete.
// B has to offer a ChannelNumberPD, and target has to name a property of the run.
template <class B>
void AddChannelBinding(RunChartRun& run, uint32_t channel, const char16_t* target)
{
    ObjectRef<B> binding = MakeObject<B>();
    B::ChannelNumberPD.SetValue(binding.Get(), channel);
    binding->SetTargetPropertyName(StringBuffer(target));
    run.AppendBinding(binding.Get());
}

} // namespace

// The defaults given to these descriptors are also what the constructor reads, so a new chart
// starts on them without a second copy of the numbers.
StaticValuePropertyDescriptor<UInt32PDTraits> RunChart::DurationShownPD(
    {.name = u"DurationShown",
     .description = u"The number of seconds to show by default on the horizontal axis. The user can change this by "
                    u"zooming with the mouse wheel.",
     .category = u"COMMON"},
    30u, MemberAccessors<UInt32PDTraits, &RunChart::GetDurationShown, &RunChart::SetDurationShown>());
StaticValuePropertyDescriptor<UInt32PDTraits> RunChart::DurationStoredPD(
    {.name = u"DurationStored",
     .description = u"Specifies how long the application keeps samples in memory. Samples older than this number of "
                    u"seconds are discarded.",
     .category = u"COMMON"},
    300u, MemberAccessors<UInt32PDTraits, &RunChart::GetDurationStored, &RunChart::SetDurationStored>());
StaticValuePropertyDescriptor<ColorPDTraits>
    RunChart::BorderColorPD({.name = u"BorderColor", .category = u"COLOR"}, Color::Grid,
                            MemberAccessors<ColorPDTraits, &RunChart::GetBorderColor, &RunChart::SetBorderColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    RunChart::FillColorPD({.name = u"FillColor", .category = u"COLOR"}, Color::Background,
                          MemberAccessors<ColorPDTraits, &RunChart::GetFillColor, &RunChart::SetFillColor>());
StaticValuePropertyDescriptor<BoolPDTraits>
    RunChart::ShowLegendPD({.name = u"ShowLegend", .category = u"COMMON"}, true,
                           MemberAccessors<BoolPDTraits, &RunChart::GetShowLegend, &RunChart::SetShowLegend>());
StaticValuePropertyDescriptor<CoordPDTraits> RunChart::LegendFontSizePD(
    {.name = u"LegendFontSize", .category = u"COMMON"}, 12.0f,
    MemberAccessors<CoordPDTraits, &RunChart::GetLegendFontSize, &RunChart::SetLegendFontSize>());
StaticValuePropertyDescriptor<BoolPDTraits>
    RunChart::ShowTimePD({.name = u"ShowTime", .category = u"COMMON"}, true,
                         MemberAccessors<BoolPDTraits, &RunChart::GetShowTime, &RunChart::SetShowTime>());
StaticValuePropertyDescriptor<CoordPDTraits> RunChart::ScrollBarSizePD(
    {.name = u"ScrollBarSize",
     .description = u"Height of the horizontal scroll bar. Set to zero to hide it.",
     .category = u"COMMON"},
    16.0f, MemberAccessors<CoordPDTraits, &RunChart::GetScrollBarSize, &RunChart::SetScrollBarSize>());
StaticValuePropertyDescriptor<BoolPDTraits> RunChart::SmoothScrollingPD(
    {.name = u"SmoothScrolling",
     .description = u"Set True for faster updates (half pixel motion instead of at least a whole pixel) at the expense "
                    u"of higher CPU usage.",
     .category = u"COMMON"},
    false, MemberAccessors<BoolPDTraits, &RunChart::GetSmoothScrolling, &RunChart::SetSmoothScrolling>());
// The collection is reached through static functions that take the chart as a plain Object.
// InsertRunItem is the one that checks the type of what is put in.
ObjectCollectionPropertyDescriptor RunChart::RunsPD({.name = u"Runs", .category = u"COMMON"}, &RunChart::InsertRunItem,
                                                    &RunChart::RemoveRunItem, &CountRuns, &RunAt, &AllowedRunTypes);
StaticValuePropertyDescriptor<ColorPDTraits> RunChart::ScrollBarFillColorPD(
    {.name = u"ScrollBarFillColor", .category = u"COLOR"}, Color::InactivePanelFace,
    MemberAccessors<ColorPDTraits, &RunChart::GetScrollBarFillColor, &RunChart::SetScrollBarFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits> RunChart::ScrollButtonFillColorPD(
    {.name = u"ScrollButtonFillColor", .category = u"COLOR"}, Color::ButtonFill,
    MemberAccessors<ColorPDTraits, &RunChart::GetScrollButtonFillColor, &RunChart::SetScrollButtonFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits> RunChart::ScrollArrowFillColorPD(
    {.name = u"ScrollArrowFillColor", .category = u"COLOR"}, Color::Foreground,
    MemberAccessors<ColorPDTraits, &RunChart::GetScrollArrowFillColor, &RunChart::SetScrollArrowFillColor>());

namespace {

// The properties StaticType publishes. LineColor is not among them, as FindPropertyDescriptor
// answers that name itself.
PropertyDescriptor* const kRunChartPDs[] = {
    &RunChart::DurationShownPD,
    &RunChart::DurationStoredPD,
    &RunChart::BorderColorPD,
    &RunChart::FillColorPD,
    &RunChart::ShowLegendPD,
    &RunChart::LegendFontSizePD,
    &RunChart::ShowTimePD,
    &RunChart::ScrollBarSizePD,
    &RunChart::SmoothScrollingPD,
    &RunChart::RunsPD,
    &RunChart::ScrollBarFillColorPD,
    &RunChart::ScrollButtonFillColorPD,
    &RunChart::ScrollArrowFillColorPD,
};

} // namespace

// The type goes by the name Trending, not by the name of the class.
const TypeDescriptor RunChart::StaticType(u"Trending", nullptr, &MovableSizableRectangularElement::StaticType,
                                          &RunChart::Create, kRunChartPDs);

Object* RunChart::Create() { return CreateObject<RunChart>(); }

RunChart::RunChart()
    : _fillColor(FillColorPD.GetDefaultValue())
    , _borderColor(BorderColorPD.GetDefaultValue())
    , _durationShown(DurationShownPD.GetDefaultValue())
    , _durationStored(DurationStoredPD.GetDefaultValue())
    , _timeFont(StringBuffer(u"Arial"), kTimeLabelFontSize)
    , _axisFont(StringBuffer(u"Courier New"), LegendFontSizePD.GetDefaultValue(), true)
    , _showLegend(ShowLegendPD.GetDefaultValue())
    , _showTime(ShowTimePD.GetDefaultValue())
    , _scrollBarSize(ScrollBarSizePD.GetDefaultValue())
    , _smoothScrolling(SmoothScrollingPD.GetDefaultValue())
    , _legendFont(StringBuffer(u"Arial"), LegendFontSizePD.GetDefaultValue(), true)
    , _scrollBarFillColor(ScrollBarFillColorPD.GetDefaultValue())
    , _scrollButtonFillColor(ScrollButtonFillColorPD.GetDefaultValue())
    , _scrollArrowFillColor(ScrollArrowFillColorPD.GetDefaultValue())
{
    // Without an application or a tick source the chart is still built, but nothing drives
    // OnAnimationTick.
    if (Application != nullptr) {
        if (const void* source = Application->GetAnimationTickEventSource())
            _animationTick = ConnectEventHandler<AnimationTickEvent>(source, &RunChart::OnAnimationTickEvent, this);
    }
    // The width of an axis column is measured once, on the text "  0.000 -". The axis font has a
    // fixed pitch, so any number of up to seven characters, such as 123.456, takes the same room.
    // If no layout can be made, the width keeps its initial value.
    if (ObjectRef<ITextLayout> layout = Layout(StringBuffer::MakeFormatted(u"%7.3f -", 0.0), _axisFont))
        _axisLabelWidth = layout->GetWidth() + 2.0f;
}

RunChart::~RunChart()
{
    // The export is waited for first, while all members are still alive.
    JoinExport();
    // The tick handler holds a bare pointer to this chart, so it is disconnected before the chart
    // is taken apart.
    _animationTick = EventConnection();
    // Runs are reference counted and may outlive the chart; one that did would otherwise keep a
    // parent pointer to freed memory.
    for (RunChartRun* run : AllRuns()) {
        if (run->GetParent() == this)
            run->ClearParent();
    }
}

const TypeDescriptor* RunChart::GetType() const { return &StaticType; }

// Answers the name LineColor with the border colour's descriptor, so both names read and write the
// same field. The match is exact, case included; other names go to the base class.
PropertyDescriptor* RunChart::FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd)
{
    static constexpr std::u16string_view kLineColor = u"LineColor";
    if (std::u16string_view(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin)) == kLineColor)
        return &BorderColorPD;
    return MovableSizableRectangularElement::FindPropertyDescriptor(nameBegin, nameEnd);
}

ValuePropertyDescriptor* RunChart::GetLineColorPD() { return &BorderColorPD; }

ValuePropertyDescriptor* RunChart::GetFillColorPD() { return &FillColorPD; }

// A snapshot, page runs first and then those added in play, which is also the order in which
// Export hands them on. The pointers hold no reference: they are good only until a run is taken
// out.
std::vector<RunChartRun*> RunChart::AllRuns() const
{
    std::vector<RunChartRun*> runs;
    runs.reserve(_runs.size() + _playModeRuns.size());
    for (const ObjectRef<RunChartRun>& run : _runs)
        runs.push_back(run.Get());
    for (const ObjectRef<RunChartRun>& run : _playModeRuns)
        runs.push_back(run.Get());
    return runs;
}

void RunChart::AttachDataProvider(IDataProvider* provider)
{
    MovableSizableRectangularElement::AttachDataProvider(provider);
    for (RunChartRun* run : AllRuns())
        run->AttachDataProvider(provider);
}

// Takes the reverse order of AttachDataProvider: the runs let go of the provider before the chart
// does.
void RunChart::DetachDataProvider(IDataProvider* provider)
{
    for (RunChartRun* run : AllRuns())
        run->DetachDataProvider(provider);
    MovableSizableRectangularElement::DetachDataProvider(provider);
}

// The cast gives null both for a child of another type and for a null child, so either one throws
// before the collection is touched.
void RunChart::InsertRunItem(Object* object, uint32_t index, Object* child)
{
    auto* run = dynamic_cast<RunChartRun*>(child);
    if (run == nullptr)
        throw ContentError(u"Only trending runs belong to a trending chart's runs.");
    static_cast<RunChart*>(object)->InsertRun(index, run);
}

void RunChart::RemoveRunItem(Object* object, uint32_t index) { static_cast<RunChart*>(object)->RemoveRun(index); }

int32_t RunChart::GetAxisColumnCount() const
{
    // Counted from the runs as they are: a run's flag may change after it
    // joined, and a count kept aside would drift from it.
    const std::vector<RunChartRun*> runs = AllRuns();
    return static_cast<int32_t>(
        std::count_if(runs.begin(), runs.end(), [](const RunChartRun* run) { return run->GetShowYAxisInterval(); }));
}

// The number of axis columns sets the left and right edge of the plot, so curves prepared for the
// old edges no longer fit.
void RunChart::YAxisShownChanged()
{
    MarkRunsForRebuild();
    Invalidate();
}

// An index equal to the number of runs appends. A run that already has a parent is refused, so it
// cannot sit in two charts. The changing and changed events carry the same description and enclose
// the insertion.
void RunChart::InsertRun(uint32_t index, RunChartRun* run)
{
    DRAWING_CHECK_OR_RETURN(index <= _runs.size());
    DRAWING_CHECK_OR_RETURN(run != nullptr);
    DRAWING_CHECK_OR_RETURN(run->GetParent() == nullptr);
    const PropertyChange change{&RunsPD, PropertyChange::kItemInserted, static_cast<int32_t>(index)};
    RaisePropertyChangingEvent(change);
    _runs.insert(_runs.begin() + index, ObjectRef<RunChartRun>(run));
    run->SetParent(this);
    // A run read back from a page file already has its tag-name binding; a
    // second one would be refused.
    if (run->FindBindingForProperty(&RunChartRun::TAGNamePD) == nullptr)
        AddChannelBinding<ChannelTagNameBinding>(*run, run->GetChannelNumber(), u"TAGName");
    RaisePropertyChangedEvent(change);
    Invalidate();
}

void RunChart::RemoveRun(uint32_t index)
{
    DRAWING_CHECK_OR_RETURN(index < _runs.size());
    const PropertyChange change{&RunsPD, PropertyChange::kItemRemoved, static_cast<int32_t>(index)};
    RaisePropertyChangingEvent(change);
    // The parent is cleared before the erase, because the erase may drop the last reference and
    // leave this pointer dangling.
    RunChartRun* run = _runs[index].Get();
    run->ClearParent();
    _runs.erase(_runs.begin() + index);
    RaisePropertyChangedEvent(change);
    Invalidate();
}

// Adds a run for the channel during play, titled "Ch 7" for channel 7. If the chart is not
// playing, AddPlayModeRun returns early and the run goes away with the local reference.
void RunChart::AddChannelRun(uint32_t channel, bool bindToRange, bool bindToDescription)
{
    ObjectRef<RunChartRun> run = MakeObject<RunChartRun>();
    AddChannelBinding<ChannelTagNameBinding>(*run, channel, u"TAGName");
    if (bindToDescription)
        AddChannelBinding<ChannelDescriptionBinding>(*run, channel, u"Title");
    run->SetTitle(StringBuffer::MakeFormatted(u"Ch %u", channel));
    run->SetChannelNumber(channel);
    if (bindToRange) {
        AddChannelBinding<ChannelRangeLowBinding>(*run, channel, u"BottomValue");
        AddChannelBinding<ChannelRangeHighBinding>(*run, channel, u"TopValue");
    }
    AddPlayModeRun(run.Get());
}

// With bindToRange the range comes from the channel's bindings and rangeLow and rangeHigh are
// ignored. The tag name and description are bound in either case.
void RunChart::AddChannelRunWithRange(uint32_t channel, bool bindToRange, float rangeLow, float rangeHigh,
                                      bool autoScale, bool showYAxisInterval)
{
    ObjectRef<RunChartRun> run = MakeObject<RunChartRun>();
    run->SetTitle(StringBuffer::MakeFormatted(u"Ch %u", channel));
    run->SetChannelNumber(channel);
    run->SetAutoScale(autoScale);
    run->SetShowYAxisInterval(showYAxisInterval);
    run->SetBindToRange(bindToRange);
    if (bindToRange) {
        AddChannelBinding<ChannelRangeLowBinding>(*run, channel, u"BottomValue");
        AddChannelBinding<ChannelRangeHighBinding>(*run, channel, u"TopValue");
    } else if (rangeLow > run->GetTopValue()) {
        // Bottom first would be refused above the default top.
        run->SetTopValue(rangeHigh);
        run->SetBottomValue(rangeLow);
    } else {
        // Here the new bottom is not above the present top, so it can go first. Taking -50 to -10
        // on a run that stands at 0 to 100, say, top first would for a moment put the top, -10,
        // under the bottom, 0.
        run->SetBottomValue(rangeLow);
        run->SetTopValue(rangeHigh);
    }
    AddChannelBinding<ChannelTagNameBinding>(*run, channel, u"TAGName");
    AddChannelBinding<ChannelDescriptionBinding>(*run, channel, u"Title");
    AddPlayModeRun(run.Get());
}

// Runs added in play are no part of the Runs property: no change events are raised for them. Each
// one gets its history at once, since StartPlaying, which does this for the page's runs, is
// already past.
void RunChart::AddPlayModeRun(RunChartRun* run)
{
    DRAWING_CHECK_OR_RETURN(IsPlaying());
    DRAWING_CHECK_OR_RETURN(run != nullptr && run->GetParent() == nullptr);
    run->SetLineColor(kTrendLineColors[_nextColorIndex]);
    _nextColorIndex = (_nextColorIndex + 1) % kTrendColorCount;
    _playModeRuns.push_back(ObjectRef<RunChartRun>(run));
    run->SetParent(this);
    run->AttachHistory();
    Invalidate();
}

// Takes the run out without asking for a repaint, which is left to the caller. The index must be
// valid, and indices behind it move down by one.
void RunChart::TakeOutPlayModeRun(std::size_t index)
{
    RunChartRun* run = _playModeRuns[index].Get();
    // The buttons are keyed by the run's address. An entry left behind could be taken for that of
    // a later run created at the same address.
    _legendButtons.erase(run);
    run->ClearParent();
    run->ReleaseHistory();
    // Last, as this may drop the final reference to the run used above.
    _playModeRuns.erase(_playModeRuns.begin() + static_cast<std::ptrdiff_t>(index));
}

void RunChart::RemoveChannelRuns(uint32_t channel)
{
    // Goes backwards so that an erase moves only entries already looked at. The test comes before
    // the decrement, which lets the unsigned index stop at zero.
    for (std::size_t i = _playModeRuns.size(); i-- > 0;) {
        if (_playModeRuns[i]->GetChannelNumber() == channel)
            TakeOutPlayModeRun(i);
    }
    Invalidate();
}

void RunChart::RemovePlayModeRuns()
{
    DRAWING_CHECK_OR_RETURN(IsPlaying());
    for (std::size_t i = _playModeRuns.size(); i-- > 0;)
        TakeOutPlayModeRun(i);
    Invalidate();
}

// Turns a zoom command into a wheel step at a chosen place: the left edge, the middle or the right
// edge is the point whose time OnMouseWheel tries to hold still. Outside play the wheel step does
// nothing.
void RunChart::Zoom(IPlayWindow* window, TrendZoomAction action)
{
    // Half the height less the scroll bar, to land in the plot and not on the bar, where the wheel
    // does not zoom.
    const float y = GetY() + GetHeight() * 0.5f - _scrollBarSize;
    float x = GetX();
    int32_t delta = kWheelNotch;
    switch (action) {
    case TrendZoomAction::ZoomReset: {
        const auto it = _scrollBars.find(window);
        if (it != _scrollBars.end())
            ResetScrollBar(*it->second);
        Invalidate();
        return;
    }
    case TrendZoomAction::ZoomLeftIn:
        break;
    case TrendZoomAction::ZoomLeftOut:
        delta = -kWheelNotch;
        break;
    case TrendZoomAction::ZoomMiddleIn:
        x = GetX() + GetWidth() * 0.5f;
        break;
    case TrendZoomAction::ZoomMiddleOut:
        x = GetX() + GetWidth() * 0.5f;
        delta = -kWheelNotch;
        break;
    case TrendZoomAction::ZoomRightIn:
        // One unit inside the edge, because OnMouseWheel turns away an x equal to the right edge.
        x = GetX() + GetWidth() - 1.0f;
        break;
    case TrendZoomAction::ZoomRightOut:
        x = GetX() + GetWidth() - 1.0f;
        delta = -kWheelNotch;
        break;
    default:
        return;
    }
    OnMouseWheel(window, IsPlaying(), x, y, delta);
}

// Values under kMinimumDuration are raised to it. A real change during play also resets the scroll
// bars, which drops the zoom and scroll position the user had chosen.
void RunChart::SetDurationShown(uint32_t seconds)
{
    if (SetNotified(_durationShown, std::max(seconds, kMinimumDuration), &DurationShownPD, InvalidationMode::None)
        && IsPlaying())
        ResetAllScrollBars();
    Invalidate();
}

void RunChart::SetDurationStored(uint32_t seconds)
{
    if (!SetNotified(_durationStored, std::max(seconds, kMinimumDuration), &DurationStoredPD, InvalidationMode::None)
        || !IsPlaying())
        return;
    // Runs added in play are dropped, not carried over. The page's runs let go of their history
    // and attach again, so that they ask for it under the new duration.
    RemovePlayModeRuns();
    for (const ObjectRef<RunChartRun>& run : _runs) {
        run->ReleaseHistory();
        run->AttachHistory();
    }
    ResetAllScrollBars();
}

void RunChart::SetBorderColor(Color color) { SetNotified(_borderColor, color, &BorderColorPD, InvalidationMode::None); }

void RunChart::SetFillColor(Color color) { SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::None); }

void RunChart::SetShowLegend(bool show) { SetNotified(_showLegend, show, &ShowLegendPD, InvalidationMode::Element); }

void RunChart::SetLegendFontSize(float size)
{
    SetNotified(_legendFont._size, size, &LegendFontSizePD, InvalidationMode::None);
    Invalidate();
}

void RunChart::SetShowTime(bool show)
{
    // The time labels take their height from the curves, so the curves have to be prepared again
    // for the new bottom.
    if (SetNotified(_showTime, show, &ShowTimePD, InvalidationMode::Element))
        MarkRunsForRebuild();
}

// A negative size becomes zero, which hides the bar. The bars are laid out anew and the curves
// rebuilt, since the plot ends where the bar begins.
void RunChart::SetScrollBarSize(float size)
{
    SetNotified(_scrollBarSize, std::max(size, 0.0f), &ScrollBarSizePD, InvalidationMode::None);
    LayoutScrollBars();
    MarkRunsForRebuild();
    Invalidate();
}

void RunChart::SetSmoothScrolling(bool smooth)
{
    SetNotified(_smoothScrolling, smooth, &SmoothScrollingPD, InvalidationMode::None);
}

void RunChart::SetScrollBarFillColor(Color color)
{
    SetNotified(_scrollBarFillColor, color, &ScrollBarFillColorPD, InvalidationMode::None);
    // A bar already in use takes the colour at once; otherwise ResetScrollBar passes it on from
    // the field.
    if (_horizontalScrollBar != nullptr)
        _horizontalScrollBar->SetTrackColor(color);
}

void RunChart::SetScrollButtonFillColor(Color color)
{
    SetNotified(_scrollButtonFillColor, color, &ScrollButtonFillColorPD, InvalidationMode::None);
    if (_horizontalScrollBar != nullptr)
        _horizontalScrollBar->SetFaceColor(color);
}

void RunChart::SetScrollArrowFillColor(Color color)
{
    SetNotified(_scrollArrowFillColor, color, &ScrollArrowFillColorPD, InvalidationMode::None);
    if (_horizontalScrollBar != nullptr)
        _horizontalScrollBar->SetArrowColor(color);
}

// Axis columns are shared between the two sides, the odd one going left. With three columns, (3 +
// 1) / 2 = 2 stand on the left and 3 / 2 = 1 on the right.
float RunChart::GetStartSignalArea() const noexcept
{
    return GetX() + static_cast<float>((GetAxisColumnCount() + 1) / 2) * _axisLabelWidth;
}

float RunChart::GetEndSignalArea() const noexcept
{
    return GetX() + GetWidth() - static_cast<float>(GetAxisColumnCount() / 2) * _axisLabelWidth;
}

float RunChart::GetCurveBottom() const noexcept
{
    return GetSignalBottom() - kMargin - (_showTime ? kTimeLabelFontSize : 0.0f);
}

Rect RunChart::GetScrollBarRect() const
{
    return Rect(GetX(), GetY() + GetHeight() - _scrollBarSize, GetWidth(), _scrollBarSize);
}

// Maps a time linearly onto the plot: with the plot from 100 to 500 and a window of 30 s, a sample
// 15 s after the start lies at 300. Times outside the window give an x outside the plot, as
// nothing is clamped here.
float RunChart::TimeToX(int64_t time, int64_t windowStart, int64_t windowEnd) const
{
    const float left = GetStartSignalArea();
    const float right = GetEndSignalArea();
    // An empty window would divide by zero.
    if (windowEnd == windowStart)
        return right;
    return static_cast<float>(left
                              + static_cast<double>(right - left) * static_cast<double>(time - windowStart)
                                  / static_cast<double>(windowEnd - windowStart));
}

// High values lie at the top, where y is small. With the plot from 100 to 300 and a range of 0 to
// 50, the value 40 gives 100 + 200 * 10 / 50 = 140. Values beyond the range stick to the nearer
// edge, and an empty range gives the middle.
float RunChart::ValueToAxisY(float value, float high, float low) const
{
    const float bottom = GetCurveBottom();
    const float top = GetPlotTop();
    if (high == low)
        return (top + bottom) * 0.5f;
    const float y = top + (bottom - top) * (high - value) / (high - low);
    // In a very low chart the bottom can lie above the top; the inner max keeps the bounds in the
    // order std::clamp requires.
    return std::clamp(y, top, std::max(top, bottom));
}

int32_t RunChart::CountAxisLabels(float low, float high, float step)
{
    // Written as a negation so that a step of NaN is caught too. Without a usable step there is
    // one label, or none if the range is upside down or not a number.
    if (!(step > 0.0f) || !std::isfinite(step) || !std::isfinite(low) || !std::isfinite(high))
        return high >= low ? 1 : 0;
    // k counts v = low + k * step while v < high + step / 2.
    const double n = (static_cast<double>(high) - static_cast<double>(low)) / static_cast<double>(step) + 0.5;
    if (!(n > 0.0))
        return 0;
    // For 0 to 10 in steps of 2, n is 5.5 and the count 6, for the labels 0, 2, 4, 6, 8 and 10.
    // The half step keeps the top label despite rounding, and the cap is applied before the cast,
    // so a tiny step cannot overflow the integer.
    return static_cast<int32_t>(std::min(std::ceil(n), static_cast<double>(kMaximumAxisLabels)));
}

// A clock set here has to count as WallNow does, in units of 100 ns. Null goes back to the
// platform's clock.
void RunChart::SetWallClock(WallClock clock) noexcept { wallClock.store(clock); }

int64_t RunChart::WallNow()
{
    // Loaded once, so the pointer tested is the pointer called even if the clock is changed
    // meanwhile.
    if (const WallClock clock = wallClock.load())
        return clock();
    const auto sinceEpoch = platform::WallNow().time_since_epoch();
    // One second is 1,000,000,000 ns and comes out as 10,000,000.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

// Decides between following the clock and standing still. A window that reaches the bar's maximum
// ends at now and moves on with it; one scrolled back keeps its start and end while new samples
// come in.
void RunChart::ComputeVisibleWindow(int64_t now, int64_t& start, int64_t& end) const
{
    if (_horizontalScrollBar == nullptr) {
        end = now;
        start = now - static_cast<int64_t>(_durationShown) * kNanosecondsPerSecond;
        return;
    }
    const int64_t position = _horizontalScrollBar->GetPosition();
    const int64_t page = _horizontalScrollBar->GetPageSize();
    // The maximum is still that of the last tick, so a window that ended there counts as following
    // although now has moved on.
    if (position + page >= _horizontalScrollBar->GetMaximum()) {
        end = now;
        start = now - page;
    } else {
        start = position;
        end = position + page;
    }
}

void RunChart::ResetScrollBar(ScrollBar& scrollBar)
{
    const int64_t stored = static_cast<int64_t>(_durationStored) * kNanosecondsPerSecond;
    const int64_t shown = static_cast<int64_t>(_durationShown) * kNanosecondsPerSecond;
    // Puts the window at the very end. With 300 s stored and 30 s shown the position is 270 s, and
    // 270 + 30 reaches the maximum, so ComputeVisibleWindow follows the clock. The range starting
    // at zero is provisional; the next tick puts real times in.
    scrollBar.SetValues(0, stored, std::max<int64_t>(stored - shown, 0), shown / kSmallStepsPerPage, shown, true);
    scrollBar.SetTrackColor(_scrollBarFillColor);
    scrollBar.SetFaceColor(_scrollButtonFillColor);
    scrollBar.SetArrowColor(_scrollArrowFillColor);
    MarkRunsForRebuild();
}

void RunChart::MarkRunsForRebuild()
{
    for (RunChartRun* run : AllRuns())
        run->MarkForRebuild();
}

// Stretches the bar from the oldest sample worth scrolling to up to now, leaving the window where
// it is. With 300 s stored, a first sample 310 s old lets the bar begin 300 s back, and one 40 s
// old lets it begin 40 s back.
void RunChart::UpdateScrollBarRange(int64_t now, int64_t windowStart, int64_t windowEnd)
{
    if (_horizontalScrollBar == nullptr)
        return;
    const int64_t stalest = now - static_cast<int64_t>(_durationStored) * kNanosecondsPerSecond;
    int64_t oldest = windowStart;
    for (RunChartRun* run : AllRuns()) {
        IChannelValueHistory* history = run->GetHistory();
        if (history == nullptr || history->GetSamples().empty())
            continue;
        const int64_t first = history->GetSamples().front().timeNs;
        if (first < oldest)
            oldest = first;
        // Once one run reaches past the stored duration the range is as long as it may get, so the
        // other runs need no look.
        if (first < stalest) {
            oldest = stalest;
            break;
        }
    }
    // The window may start before that limit; the range has to include it or the position would
    // lie outside the bar.
    oldest = std::min(oldest, windowStart);
    const int64_t page = windowEnd - windowStart;
    _horizontalScrollBar->SetValues(oldest, now, windowStart, page / kSmallStepsPerPage, page, false);
}

void RunChart::OnAnimationTickEvent(void* context, uint64_t) { static_cast<RunChart*>(context)->OnAnimationTick(); }

void RunChart::OnAnimationTick()
{
    if (!IsPlaying())
        return;
    const int64_t now = ChannelValueHistory::Now();
    int64_t start = 0;
    int64_t end = 0;
    // Has to come before UpdateScrollBarRange, which raises the maximum to now: the test for
    // following needs the old one.
    ComputeVisibleWindow(now, start, end);
    UpdateScrollBarRange(now, start, end);
    // Requests gathered from the mouse handlers since the last tick end in a single repaint.
    if (_redrawRequested) {
        Invalidate();
        _redrawRequested = false;
        return;
    }
    const float signalWidth = GetSignalWidth();
    if (signalWidth >= 1.0f) {
        // The time one pixel stands for: 30 s over 600 pixels is 50 ms. The chart is repainted
        // only once the window's end has moved by more than that, or by more than 25 ms with
        // smooth scrolling. A window scrolled back does not move and so costs no full repaint.
        int64_t step = static_cast<int64_t>(static_cast<double>(end - start) / static_cast<double>(signalWidth));
        if (_smoothScrolling)
            step /= 2;
        if (end - _previousWindowEnd > step) {
            Invalidate();
            return;
        }
    }
    // With the curves unmoved the bar may still have changed, as its range grows with the clock.
    // Then its strip alone is repainted, and the state is cached so that the next tick does not
    // paint it again.
    if (ScrollBarChanged()) {
        const Rect bar = GetScrollBarRect();
        const Vector corners[4] = {{bar.x, bar.y},
                                   {bar.x + bar.width, bar.y},
                                   {bar.x + bar.width, bar.y + bar.height},
                                   {bar.x, bar.y + bar.height}};
        InvalidatePolygon(0.0f, corners, 4);
        CacheScrollBarState();
    }
}

// Zooms around the time under the pointer. Inside the chart the result is true even where nothing
// is zoomed, as over the scroll bar; false means the wheel was turned outside the chart or outside
// play.
bool RunChart::OnMouseWheel(IPlayWindow*, bool playMode, float x, float y, int32_t wheelDelta)
{
    if (!playMode || !GetRect().Contains(x, y))
        return false;
    if (x < GetX() || x >= GetX() + GetWidth() || y < GetY() || y >= GetSignalBottom())
        return true;
    ScrollBar* bar = _horizontalScrollBar;
    if (bar == nullptr || GetWidth() <= 0.0f)
        return true;
    const bool zoomIn = wheelDelta > 0;
    // Down uses the inverse of the ratio for up, so a step in and a step out cancel, apart from
    // rounding and the limits below. The size of wheelDelta does not matter, only its sign.
    const int64_t numerator = zoomIn ? kZoomInNumerator : kZoomInDenominator;
    const int64_t denominator = zoomIn ? kZoomInDenominator : kZoomInNumerator;
    const int64_t value = bar->GetPosition();
    const int64_t page = bar->GetPageSize();
    const int64_t maximum = bar->GetMaximum();
    const int64_t stored = static_cast<int64_t>(_durationStored) * kNanosecondsPerSecond;
    // The time under the pointer, reckoned over the chart's whole width.
    const int64_t anchor
        = value + static_cast<int64_t>(static_cast<double>(page) * static_cast<double>(x - GetX()) / GetWidth());
    const int64_t newPage
        = std::clamp(page * numerator / denominator, static_cast<int64_t>(kMinimumDuration) * kNanosecondsPerSecond,
                     std::max(stored, static_cast<int64_t>(kMinimumDuration) * kNanosecondsPerSecond));
    if (newPage == page)
        return true;
    int64_t newStart = 0;
    const bool atEnd = value + page >= maximum;
    // With the window at the end and the pointer far enough to the right, the end is held instead
    // of the pointer's time. At a maximum of 300 s a new page of 24 s starts at 276 s, still
    // reaches the maximum, and the chart goes on following the clock.
    if (atEnd && anchor >= value + page * kFollowNumerator / kFollowDenominator)
        newStart = maximum - newPage;
    else
        newStart = anchor - (anchor - value) * numerator / denominator;
    // Nothing older than the stored duration can be shown, so the start is held back to it.
    newStart = std::max(newStart, maximum - stored);
    // The minimum is only a stand-by until the next tick, when UpdateScrollBarRange sets it from
    // the samples.
    bar->SetValues(newStart, maximum, newStart, newPage / kSmallStepsPerPage, newPage, false);
    MarkRunsForRebuild();
    _redrawRequested = true;
    return true;
}

// The scroll bar gets the press first; elsewhere the press may hit a legend button, and it starts
// the cursor that lasts until release. The chart captures the mouse so that it also gets moves and
// the release from outside its rectangle.
void RunChart::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (!playMode || !GetRect().Contains(x, y))
        return;
    const auto it = _scrollBars.find(window);
    ScrollBar* bar = it != _scrollBars.end() ? it->second.get() : nullptr;
    if (GetScrollBarRect().Contains(x, y)) {
        if (bar == nullptr)
            return;
        bar->OnMouseDown(x, y);
        if (bar->GetPressedPart() != ScrollBar::kPartNone) {
            capturingElementOut = this;
            Invalidate();
        }
        return;
    }
    for (std::size_t i = 0; i < _playModeRuns.size(); ++i) {
        const auto button = _legendButtons.find(_playModeRuns[i].Get());
        if (button != _legendButtons.end() && button->second.Contains(x, y)) {
            TakeOutPlayModeRun(i);
            // Taking the run out has erased the button found and moved the indices, so the loop
            // must not go on.
            break;
        }
    }
    capturingElementOut = this;
    _lastPointerX = x;
    _lastPointerY = y;
    _cursorActive = true;
    _redrawRequested = true;
}

void RunChart::OnMouseMove(IPlayWindow* window, bool playMode, float x, float y)
{
    // Kept for OnCaptureLost, which is given no position of its own.
    _lastPointerX = x;
    _lastPointerY = y;
    const auto it = _scrollBars.find(window);
    if (playMode && it != _scrollBars.end() && it->second->GetPressedPart() != ScrollBar::kPartNone)
        it->second->OnMouseMove(x, y);
    if (_cursorActive)
        _redrawRequested = true;
}

// Play mode is not asked for here, so a cursor or a drag begun in play is ended even if play is
// over by the time of the release.
void RunChart::OnMouseUp(IPlayWindow* window, bool, float x, float y)
{
    if (_cursorActive) {
        _redrawRequested = true;
        _cursorActive = false;
    }
    const auto it = _scrollBars.find(window);
    if (it != _scrollBars.end() && it->second->GetPressedPart() != ScrollBar::kPartNone)
        it->second->OnMouseUp(x, y);
}

void RunChart::OnCaptureLost(IPlayWindow* window)
{
    // Ends the drag as a release at the last known position would. The qualified name calls this
    // class's version even if a derived class overrides OnMouseUp.
    RunChart::OnMouseUp(window, IsPlaying(), _lastPointerX, _lastPointerY);
}

void RunChart::StartPlaying()
{
    MovableSizableRectangularElement::StartPlaying();
    for (const ObjectRef<RunChartRun>& run : _runs)
        run->AttachHistory();
    // Holds because AddPlayModeRun takes runs only during play and StopPlaying removes them.
    DRAWING_ASSERT(_playModeRuns.empty());
    ResetAllScrollBars();
}

// Runs added in play are released here and again when they are taken out, so ReleaseHistory has to
// bear a second call.
void RunChart::StopPlaying()
{
    for (RunChartRun* run : AllRuns())
        run->ReleaseHistory();
    // Before the base class ends play, since RemovePlayModeRuns refuses to work once IsPlaying is
    // false.
    if (IsPlaying())
        RemovePlayModeRuns();
    MovableSizableRectangularElement::StopPlaying();
    ResetAllScrollBars();
}

namespace {

int64_t RunChartSampleClock() { return ChannelValueHistory::Now(); }

} // namespace

// Copies headings and samples here, so the export works on its own data while the histories go on
// changing. A run titled "Flow" on channel 7 is headed "Flow (7)"; one without a history keeps its
// heading and has no samples. The result is 0 in either case, and with no runs the completion is
// not called.
int32_t RunChart::Export(const std::u16string& path, std::function<void(const std::u16string&)> completion)
{
    std::vector<ChartExportRun> runs;
    for (const RunChartRun* run : AllRuns()) {
        ChartExportRun copy;
        copy.heading = platform::ToUtf8(
            StringBuffer::MakeFormatted(u"%s (%u)", run->GetTitle(), run->GetChannelNumber()).View());
        if (const IChannelValueHistory* history = run->GetHistory()) {
            for (const ChannelValueSample& sample : history->GetSamples())
                copy.samples.push_back({sample.timeNs, sample.value});
        }
        runs.push_back(std::move(copy));
    }
    if (runs.empty())
        return 0;
    // Made at the first export and kept for later ones, so JoinExport has one object to wait for.
    if (!_export) {
        constexpr int64_t kNanosecondsPerMs = 1'000'000;
        _export = std::make_unique<ChartCsvExport>(&RunChartSampleClock, kNanosecondsPerMs, &RunChart::WallNow);
    }
    // The samples lie on the clock they were dated on.
    _export->Export(path, std::move(runs), std::move(completion),
                    dynamic_cast<IEditorZentavialApplication*>(Application));
    return 0;
}

// Does nothing if no export was ever started.
void RunChart::JoinExport()
{
    if (_export)
        _export->Join();
}

} // namespace Drawing::Windows
