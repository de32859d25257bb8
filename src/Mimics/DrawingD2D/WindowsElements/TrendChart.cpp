/*
 * Keeps a trend chart running while its page plays: sample chunks from a collection thread go into
 * histories, and the GUI thread merges them, makes the runs asked for and moves the visible window
 * with the clock. The lists of runs, the histories and the requests are shared between the two
 * threads under _lock, while small flags such as _repaintRequested pass without it. The animation
 * tick drives the GUI side and invalidates the chart when there is something new to show. The
 * scroll bar holds the view in milliseconds, whereas window computations use ticks, and a bar
 * standing at its right end means that the view follows the clock. The collector has to be stopped
 * with _lock free, before the runs are taken apart.
 */
#include "Mimics/DrawingD2D/WindowsElements/TrendChart.h"

#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendData.h"
#include "Mimics/DrawingD2D/WindowsElements/ChartDrawingSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/LogValueHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Host/DisplayTime.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramClock.h"
#include "platform/TimeBases.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <utility>

namespace Drawing::Windows {

using namespace ChartScrolling;

namespace {

constexpr int64_t kChartMsPerSecond = 1000;
constexpr int kFirstYear = 1900;

} // namespace

// Unpacks a date with the day in bits 0 to 4, the month in bits 5 to 8 and the year above them,
// and joins it with the seconds since midnight. 1037711 is 2026 * 512 + 12 * 32 + 15, the 15th of
// December 2026, and 45296 seconds are 12:34:56. The result counts seconds since the epoch; 0
// means no usable date, and the callers treat it as a bound that is not set.
int64_t ComposeTrendDateTime(uint32_t packedDate, uint32_t secondsOfDay)
{
    const auto year = static_cast<int>(packedDate >> 9);
    const auto month = static_cast<int>((packedDate >> 5) & 15u);
    const auto day = static_cast<int>(packedDate & 31u);
    const auto hour = static_cast<int>(secondsOfDay / 3600);
    // Four bits can hold months 13 to 15, and 86400 seconds or more give an hour above 23, so both
    // are refused here. An unset date of 0 has year 0 and ends here too.
    if (year <= 1899 || month < 1 || month > 12 || day == 0 || hour > 23)
        return 0;
    std::tm calendar{};
    calendar.tm_year = year - kFirstYear;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = static_cast<int>(secondsOfDay % 3600 / 60);
    calendar.tm_sec = static_cast<int>(secondsOfDay % 60);
    // The operator gives the date and time as the station shows them.
    return DisplayMoment(DisplayHost(), platform::ReadingOf(calendar)).time_since_epoch().count();
}

// The constructor reads the default from this descriptor instead of repeating it, so the value a
// new chart starts with and the declared default stay the same.
StaticValuePropertyDescriptor<BoolPDTraits> TrendChart::UseStartEndPD(
    {.name = u"UseStartEnd",
     .description = u"If true data to display from Start Date Time to End Date Time if false Last DurationShown "
                    u"seconds are displayed untill last data collected. This only can be used with File Trend Display",
     .category = u"COMMON"},
    false, MemberAccessors<BoolPDTraits, &TrendChart::GetUseStartEnd, &TrendChart::SetUseStartEnd>());
StaticValuePropertyDescriptor<BoolPDTraits> TrendChart::ShowMemoryTrendingPD(
    {.name = u"ShowMemoryTrending",
     .description = u"Specifies what data to display true: from the Group Memory Trending or false: from the Group "
                    u"Log file(s).",
     .category = u"COMMON"},
    true, MemberAccessors<BoolPDTraits, &TrendChart::GetShowMemoryTrending, &TrendChart::SetShowMemoryTrending>());
StaticValuePropertyDescriptor<UInt32PDTraits> TrendChart::StartTimePD(
    {.name = u"StartTime",
     .description = u"Start Time to be displayed Only used for FileTrending. The user can change this by zooming with "
                    u"the mouse wheel.",
     .category = u"COMMON"},
    0u, MemberAccessors<UInt32PDTraits, &TrendChart::GetStartTime, &TrendChart::SetStartTime>());
StaticValuePropertyDescriptor<UInt32PDTraits> TrendChart::StartDatePD(
    {.name = u"StartDate",
     .description = u"Start Date to be displayed Only used for FileTrending. The user can change this by zooming with "
                    u"the mouse wheel.",
     .category = u"COMMON"},
    0u, MemberAccessors<UInt32PDTraits, &TrendChart::GetStartDate, &TrendChart::SetStartDate>());
StaticValuePropertyDescriptor<UInt32PDTraits> TrendChart::EndTimePD(
    {.name = u"EndTime",
     .description = u"End Time to be displayed Only used for FileTrending. The user can change this by zooming with "
                    u"the mouse wheel.",
     .category = u"COMMON"},
    0u, MemberAccessors<UInt32PDTraits, &TrendChart::GetEndTime, &TrendChart::SetEndTime>());
StaticValuePropertyDescriptor<UInt32PDTraits> TrendChart::EndDatePD(
    {.name = u"EndDate",
     .description = u"End Date to be displayed Only used for FileTrending. The user can change this by zooming with "
                    u"the mouse wheel.",
     .category = u"COMMON"},
    0u, MemberAccessors<UInt32PDTraits, &TrendChart::GetEndDate, &TrendChart::SetEndDate>());
StaticValuePropertyDescriptor<ColorPDTraits> TrendChart::BorderColorPD(
    {.name = u"BorderColor", .category = u"COMMON"}, Color::ColorTrendBorderLine,
    MemberAccessors<ColorPDTraits, &TrendChart::GetBorderColor, &TrendChart::SetBorderColor>());
StaticValuePropertyDescriptor<ColorPDTraits> TrendChart::VerticalLineColorPD(
    {.name = u"VerticalLineColor",
     .description = u"If the Vertical Line color needs to be changed Edit the 'ColorVerticalTrendLines', the color is "
                    u"also used to display the time on bottom of the vertical Line, this is common for all trend "
                    u"charts",
     .category = u"COLOR"},
    Color::ColorVerticalTrendLines,
    MemberAccessors<ColorPDTraits, &TrendChart::GetVerticalLineColor, &TrendChart::SetVerticalLineColor>());
StaticValuePropertyDescriptor<ColorPDTraits> TrendChart::TrendBackGroundColorPD(
    {.name = u"TrendBackGroundColor",
     .description = u"If the Background color needs to be changed Edit the 'ColorTrendBackGround' this is common for "
                    u"all trend charts",
     .category = u"COLOR"},
    Color::ColorTrendBackGround,
    MemberAccessors<ColorPDTraits, &TrendChart::GetTrendBackGroundColor, &TrendChart::SetTrendBackGroundColor>());
StaticValuePropertyDescriptor<BoolPDTraits>
    TrendChart::ShowLegendPD({.name = u"ShowLegend", .category = u"COMMON"}, true,
                             MemberAccessors<BoolPDTraits, &TrendChart::GetShowLegend, &TrendChart::SetShowLegend>());
StaticValuePropertyDescriptor<CoordPDTraits> TrendChart::LegendFontSizePD(
    {.name = u"LegendFontSize", .category = u"COMMON"}, 12.0f,
    MemberAccessors<CoordPDTraits, &TrendChart::GetLegendFontSize, &TrendChart::SetLegendFontSize>());
StaticValuePropertyDescriptor<BoolPDTraits> TrendChart::ShowDatePD(
    {.name = u"ShowDate",
     .description = u"If true the date will be displayed at bottom side of Vertical Lines, if false this space is used "
                    u"to display trend info",
     .category = u"COMMON"},
    false, MemberAccessors<BoolPDTraits, &TrendChart::GetShowDate, &TrendChart::SetShowDate>());
StaticValuePropertyDescriptor<BoolPDTraits> TrendChart::ShowTimePD(
    {.name = u"ShowTime",
     .description = u"If true the time will be displayed at bottom side of Vertical Lines, if false this space is used "
                    u"to display trend info",
     .category = u"COMMON"},
    true, MemberAccessors<BoolPDTraits, &TrendChart::GetShowTime, &TrendChart::SetShowTime>());
StaticValuePropertyDescriptor<CoordPDTraits> TrendChart::ScrollBarSizePD(
    {.name = u"ScrollBarSize",
     .description = u"Height of the horizontal scroll bar. Set to zero to hide it.",
     .category = u"COMMON"},
    16.0f, MemberAccessors<CoordPDTraits, &TrendChart::GetScrollBarSize, &TrendChart::SetScrollBarSize>());
StaticValuePropertyDescriptor<BoolPDTraits> TrendChart::SmoothScrollingPD(
    {.name = u"SmoothScrolling",
     .description = u"Set True for faster updates (half pixel motion instead of at least a whole pixel) at the expense "
                    u"of higher CPU usage.",
     .category = u"COMMON"},
    false, MemberAccessors<BoolPDTraits, &TrendChart::GetSmoothScrolling, &TrendChart::SetSmoothScrolling>());
StaticValuePropertyDescriptor<FloatPDTraits> TrendChart::TopOverrideValuePD(
    {.name = u"TopOverrideValue",
     .description = u"This value overrides each run value that's displayed at the top margin of the element. "
                    u"BottomValue and TopValue establish the range and scaling of the displayed curve. Use NaN or 4 "
                    u"dashes to disable it.",
     .category = u"COMMON"},
    std::numeric_limits<float>::quiet_NaN(),
    MemberAccessors<FloatPDTraits, &TrendChart::GetTopOverrideValue, &TrendChart::SetTopOverrideValue>());
StaticValuePropertyDescriptor<FloatPDTraits> TrendChart::BottomOverrideValuePD(
    {.name = u"BottomOverrideValue",
     .description = u"This value overrides each run value that's are displayed at the bottom margin of the element. "
                    u"BottomValue and TopValue establish the range and scaling of the displayed curve. Use NaN or 4 "
                    u"dashes to disable it.",
     .category = u"COMMON"},
    std::numeric_limits<float>::quiet_NaN(),
    MemberAccessors<FloatPDTraits, &TrendChart::GetBottomOverrideValue, &TrendChart::SetBottomOverrideValue>());
StaticValuePropertyDescriptor<ColorPDTraits> TrendChart::ScrollBarFillColorPD(
    {.name = u"ScrollBarFillColor", .category = u"COLOR"}, Color::InactivePanelFace,
    MemberAccessors<ColorPDTraits, &TrendChart::GetScrollBarFillColor, &TrendChart::SetScrollBarFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits> TrendChart::ScrollButtonFillColorPD(
    {.name = u"ScrollButtonFillColor", .category = u"COLOR"}, Color::ButtonFill,
    MemberAccessors<ColorPDTraits, &TrendChart::GetScrollButtonFillColor, &TrendChart::SetScrollButtonFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits> TrendChart::ScrollArrowFillColorPD(
    {.name = u"ScrollArrowFillColor", .category = u"COLOR"}, Color::Foreground,
    MemberAccessors<ColorPDTraits, &TrendChart::GetScrollArrowFillColor, &TrendChart::SetScrollArrowFillColor>());

namespace {

// StaticType hands this list on as the chart's own properties, so a new descriptor has to be
// entered here as well as defined above.
PropertyDescriptor* const kTrendChartPDs[] = {
    &TrendChart::UseStartEndPD,
    &TrendChart::ShowMemoryTrendingPD,
    &TrendChart::StartTimePD,
    &TrendChart::StartDatePD,
    &TrendChart::EndTimePD,
    &TrendChart::EndDatePD,
    &TrendChart::BorderColorPD,
    &TrendChart::VerticalLineColorPD,
    &TrendChart::TrendBackGroundColorPD,
    &TrendChart::ShowLegendPD,
    &TrendChart::LegendFontSizePD,
    &TrendChart::ShowDatePD,
    &TrendChart::ShowTimePD,
    &TrendChart::ScrollBarSizePD,
    &TrendChart::SmoothScrollingPD,
    &TrendChart::TopOverrideValuePD,
    &TrendChart::BottomOverrideValuePD,
    &TrendChart::ScrollBarFillColorPD,
    &TrendChart::ScrollButtonFillColorPD,
    &TrendChart::ScrollArrowFillColorPD,
};

} // namespace

const TypeDescriptor TrendChart::StaticType(u"GroupOrLogChart", nullptr, &MovableSizableRectangularElement::StaticType,
                                            nullptr, kTrendChartPDs);

// Colours, flags and sizes start from the descriptors' defaults. The window bounds start at 0, not
// set, and both override values at NaN, not in use.
TrendChart::TrendChart()
    : _borderColor(BorderColorPD.GetDefaultValue())
    , _backgroundColor(TrendBackGroundColorPD.GetDefaultValue())
    , _verticalLineColor(VerticalLineColorPD.GetDefaultValue())
    , _showMemoryTrending(ShowMemoryTrendingPD.GetDefaultValue())
    , _useStartEnd(UseStartEndPD.GetDefaultValue())
    , _startDate(0)
    , _startTimeOfDay(0)
    , _endDate(0)
    , _endTimeOfDay(0)
    , _topOverride(std::numeric_limits<float>::quiet_NaN())
    , _bottomOverride(std::numeric_limits<float>::quiet_NaN())
    , _timeFont(StringBuffer(u"Arial"), kTimeLabelFontSize)
    , _showLegend(ShowLegendPD.GetDefaultValue())
    , _showTime(ShowTimePD.GetDefaultValue())
    , _showDate(ShowDatePD.GetDefaultValue())
    , _scrollBarSize(ScrollBarSizePD.GetDefaultValue())
    , _smoothScrolling(SmoothScrollingPD.GetDefaultValue())
    , _legendFont(StringBuffer(u"Arial"), LegendFontSizePD.GetDefaultValue(), true)
    , _axisFont(StringBuffer(u"Courier New"), LegendFontSizePD.GetDefaultValue(), true)
    , _scrollBarFillColor(ScrollBarFillColorPD.GetDefaultValue())
    , _scrollButtonFillColor(ScrollButtonFillColorPD.GetDefaultValue())
    , _scrollArrowFillColor(ScrollArrowFillColorPD.GetDefaultValue())
{
    if (Application != nullptr) {
        // The connection is kept in _animationTick, which the destructor clears first. With no
        // application or no tick source the chart is built all the same and simply gets no ticks.
        if (const void* source = Application->GetAnimationTickEventSource())
            _animationTick = ConnectEventHandler<AnimationTickEvent>(source, &TrendChart::OnAnimationTickEvent, this);
    }
    // One axis column is as wide as a sample label in the axis font plus 2 for a gap. GetPlotLeft,
    // GetPlotRight and GetPlotWidth reckon in these columns.
    if (ObjectRef<ITextLayout> layout = Layout(StringBuffer::MakeFormatted(u"%7.3f -", 0.0), _axisFont))
        _labelColumnWidth = layout->GetWidth() + 2.0f;
}

TrendChart::~TrendChart()
{
    // Ticks are cut off first, so that none reaches a chart being taken apart. The collector goes
    // next, before _lock is taken, because its thread calls into the chart and waits for that
    // lock.
    _animationTick = EventConnection();
    UnregisterTrendChart(this);
    DeleteCollector();
    {
        std::unique_lock lock(_lock);
        for (Run* run : AllRuns()) {
            run->Detach();
            // A run that no longer names this chart as its parent is detached but keeps the parent
            // it has.
            if (run->GetParent() == this)
                run->ClearParent();
        }
        _designRuns.clear();
        _playModeRuns.clear();
        _symbolRuns.clear();
        _histories.clear();
        _pendingRuns.clear();
        _pendingTexts.clear();
        _runInfos.clear();
    }
}

const TypeDescriptor* TrendChart::GetType() const { return &StaticType; }

// Answers the older name BorderLineColor with the BorderColor descriptor, so both names reach the
// same value. The name is the half-open range from nameBegin to nameEnd and needs no terminating
// zero.
PropertyDescriptor* TrendChart::FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd)
{
    static constexpr std::u16string_view kOlderName = u"BorderLineColor";
    if (std::u16string_view(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin)) == kOlderName)
        return &BorderColorPD;
    return MovableSizableRectangularElement::FindPropertyDescriptor(nameBegin, nameEnd);
}

ValuePropertyDescriptor* TrendChart::GetLineColorPD() { return &BorderColorPD; }

ValuePropertyDescriptor* TrendChart::GetTrendBackGroundColorPD() { return &TrendBackGroundColorPD; }

ValuePropertyDescriptor* TrendChart::GetVerticalLineColorPD() { return &VerticalLineColorPD; }

// Gathers plain pointers in the order design, play-mode, symbol, the same order GetRun counts in.
// The lists keep the ownership, so the result must not outlive a change to them. No lock is taken
// here; where the collection thread may be at work the caller has to hold it.
std::vector<TrendChart::Run*> TrendChart::AllRuns() const
{
    std::vector<Run*> runs;
    runs.reserve(GetRunCount());
    for (const auto* list : {&_designRuns, &_playModeRuns, &_symbolRuns}) {
        for (const ObjectRef<Run>& run : *list)
            runs.push_back(run.Get());
    }
    return runs;
}

uint32_t TrendChart::GetRunCount() const noexcept
{
    return static_cast<uint32_t>(_designRuns.size() + _playModeRuns.size() + _symbolRuns.size());
}

// Walks the three lists as if they were one. With 2 design runs and 3 play-mode runs, index 4
// becomes 4 - 2 = 2 and names the third play-mode run. An index past the symbol runs fails the
// check and gives null.
TrendChart::Run* TrendChart::GetRun(uint32_t index) const
{
    if (index < _designRuns.size())
        return _designRuns[index].Get();
    index -= static_cast<uint32_t>(_designRuns.size());
    if (index < _playModeRuns.size())
        return _playModeRuns[index].Get();
    index -= static_cast<uint32_t>(_playModeRuns.size());
    DRAWING_CHECK_OR_RETURN(index < _symbolRuns.size(), nullptr);
    return _symbolRuns[index].Get();
}

void TrendChart::AttachDataProvider(IDataProvider* provider)
{
    // The element gets the provider before its runs do, and DetachDataProvider goes the other way
    // round, so a run holds the provider just while its chart does.
    MovableSizableRectangularElement::AttachDataProvider(provider);
    for (Run* run : AllRuns())
        run->AttachDataProvider(provider);
}

void TrendChart::DetachDataProvider(IDataProvider* provider)
{
    for (Run* run : AllRuns())
        run->DetachDataProvider(provider);
    MovableSizableRectangularElement::DetachDataProvider(provider);
}

// The collection thread's view of the runs.

void TrendChart::RefreshRunInfos()
{
    // Rebuilds the list by which the collection thread numbers the runs; the caller holds _lock
    // exclusively. Pending requests stand between the play-mode and the symbol runs, where they
    // will be once made: with one run of each kind and one request, the request is index 2 now and
    // still index 2 after MakePendingRuns has turned it into a play-mode run.
    _runInfos.clear();
    auto add = [this](const Run* run) { _runInfos.push_back(run->GetRunInfo()); };
    for (const ObjectRef<Run>& run : _designRuns)
        add(run.Get());
    for (const ObjectRef<Run>& run : _playModeRuns)
        add(run.Get());
    // Asked for and not yet made: their samples already go to the histories.
    for (const TrendChannelRunSettings& settings : _pendingRuns)
        _runInfos.push_back({TrendRunKind::Channel, settings.channel, {}});
    for (const ObjectRef<Run>& run : _symbolRuns)
        add(run.Get());
}

// Counts the requested runs too, unlike GetRunCount, which counts those already made. The lock is
// released on return, so the number may be out of date by the next call.
uint32_t TrendChart::GetRunsSize()
{
    std::shared_lock lock(_lock);
    return static_cast<uint32_t>(_runInfos.size());
}

TrendRunInfo TrendChart::GetRunInfo(uint32_t index)
{
    std::shared_lock lock(_lock);
    // The list may have shrunk since the caller asked for its size, so an index past the end gives
    // an empty description instead of an error.
    return index < _runInfos.size() ? _runInfos[index] : TrendRunInfo{};
}

// Notes down a run that the collection side wants and leaves the making to MakePendingRuns on the
// GUI thread. Outside play the request is dropped.
void TrendChart::AddChannelRun(const TrendChannelRunSettings& settings)
{
    std::unique_lock lock(_lock);
    if (!_acceptingRuns)
        return;
    // Called for its effect, not its result: the history has to exist at once, so that samples
    // arriving before the run is made have a place to go.
    GetChannelHistory(settings.channel);
    _pendingRuns.push_back(settings);
    RefreshRunInfos();
    _repaintRequested = true;
}

// The index counts as in RefreshRunInfos. A run still waiting has the texts of its request changed
// on the spot; for one already made the change is queued, as a run in the chart is altered on the
// GUI thread.
void TrendChart::SetChannelRunTexts(uint32_t index, const std::u16string& tag, const std::u16string& title)
{
    std::unique_lock lock(_lock);
    if (!_acceptingRuns)
        return;
    const std::size_t made = _designRuns.size() + _playModeRuns.size();
    // With 2 runs made and 3 pending, index 3 is the pending entry 3 - 2 = 1.
    if (index >= made && index - made < _pendingRuns.size()) {
        _pendingRuns[index - made].tag = tag;
        _pendingRuns[index - made].title = title;
        return;
    }
    _pendingTexts.push_back({index, tag, title});
    _repaintRequested = true;
}

// Takes one chunk from the collection thread into the histories of its channels and returns the
// language flag last published by the GUI thread. A count below 0 or above the capacity leaves the
// samples alone, but the language is still answered. The lock is held for the whole intake, so the
// GUI thread does not see a chunk half stored.
bool TrendChart::ReceiveTrendChunk(TrendSampleChunk& chunk)
{
    if (chunk.count >= 0 && chunk.count <= TrendSampleChunk::kCapacity) {
        std::unique_lock lock(_lock);
        if (chunk.count > 0) {
            // The newest by moment: a source's rows need not come in order.
            const auto last = chunk.records.begin() + chunk.count;
            const int64_t newest = std::max_element(chunk.records.begin(), last, [](const auto& a, const auto& b) {
                                       return a.time < b.time;
                                   })->time;
            const bool replace = ChunksReplaceSamples();
            // A chunk with nothing newer than what was received before is passed over, unless
            // chunks replace what is held: then even an older answer counts.
            if (replace || newest > _lastReceivedMs) {
                const std::size_t columns = std::min<std::size_t>(_runInfos.size(), kChunkColumns);
                for (std::size_t i = 0; i < columns; ++i) {
                    // A run whose data did not come in this chunk keeps what it has.
                    const int32_t column = ChunkColumnOf(i, chunk);
                    auto* history = column >= 0 ? static_cast<LogValueHistory*>(FindChunkHistory(i)) : nullptr;
                    if (history == nullptr)
                        continue;
                    // What is shown stays until the GUI thread merges this
                    // answer in its place.
                    if (replace)
                        history->DropReceived();
                    history->AppendSampleColumn(column, replace ? 0 : _lastReceivedMs, chunk);
                }
                // Moved on after the loop, not inside it: the columns above are handed the
                // previous moment as their limit, and the first column would otherwise spoil it
                // for the ones after it.
                _lastReceivedMs = newest;
                chunk.lastSampleTime = newest;
                // PublishGuiState leaves the bar's right end here in milliseconds, or -1 for a
                // view scrolled away from it. In that second case the chunk asks for no repaint by
                // itself.
                const int64_t following = _followingUntilMs.load();
                if (following >= 0 && following > newest)
                    _repaintRequested = true;
            }
        }
        // A source read again from its beginning has answered all it holds
        // once a chunk comes short.
        if (_replacePending && chunk.count < std::min(chunk.maxRecords, TrendSampleChunk::kCapacity)) {
            // A chunk without rows is short as well, so a source that holds nothing also brings
            // the replacement to its end and the old samples go.
            _replacePending = false;
            ForEachHistory([](LogValueHistory& history) { history.CompleteReplace(); });
            _repaintRequested = true;
        }
    }
    // The dictionary belongs to the GUI thread, which publishes its choice.
    const bool language = _dictionaryLanguage.load();
    // On a change the wish for a memory refresh is only noted. PublishGuiState passes it on from
    // the GUI thread, so this call does not reach back into the collector that may be making it.
    if (language != _alternativeLanguage.load()) {
        _alternativeLanguage = language;
        _memoryRefreshWanted = true;
    }
    return _alternativeLanguage.load();
}

// Prepares for a source that is read again from its beginning. The histories are told that a
// replacement begins, and ReceiveTrendChunk completes it with the first short chunk. The lock is
// taken here, so the caller must not hold it.
void TrendChart::DropSamples()
{
    {
        std::unique_lock lock(_lock);
        ForEachHistory([](LogValueHistory& history) { history.BeginReplace(); });
        // Without this the rows read again would count as old and be turned away by
        // ReceiveTrendChunk.
        _lastReceivedMs = 0;
        _replacePending = true;
    }
    _repaintRequested = true;
}

// Visits the histories held by the runs and then those in the channel map. A history held in both
// places, or shared by two runs, is visited more than once, so the action must do no harm when
// repeated. The caller holds _lock.
void TrendChart::ForEachHistory(const std::function<void(LogValueHistory&)>& action)
{
    for (Run* run : AllRuns()) {
        if (auto* history = dynamic_cast<LogValueHistory*>(run->GetHistory()))
            action(*history);
    }
    for (auto& [channel, history] : _histories)
        action(*static_cast<LogValueHistory*>(history.Get()));
}

// Tells which column of the chunk belongs to the run at this index, or -1 for none. A negative
// namedColumns means the columns stand in the order of the runs. Otherwise they are looked up by
// description, so a chunk asked for before the runs changed does not end up in the wrong curve.
int32_t TrendChart::ChunkColumnOf(std::size_t index, const TrendSampleChunk& chunk) const
{
    if (chunk.namedColumns < 0)
        return static_cast<int32_t>(index);
    if (index >= _runInfos.size())
        return -1;
    const int32_t named = std::min<int32_t>(chunk.namedColumns, static_cast<int32_t>(chunk.columns.size()));
    for (int32_t c = 0; c < named; ++c) {
        if (chunk.columns[static_cast<std::size_t>(c)].SameColumn(_runInfos[index]))
            return c;
    }
    return -1;
}

IChannelValueLogHistory* TrendChart::FindChunkHistory(std::size_t index)
{
    // Runs of other kinds have no history in the channel map and give null, which makes
    // ReceiveTrendChunk skip them.
    if (index >= _runInfos.size() || _runInfos[index].kind != TrendRunKind::Channel)
        return nullptr;
    return FindChannelHistory(_runInfos[index].channel);
}

IChannelValueLogHistory* TrendChart::FindChannelHistory(uint32_t channel) const
{
    const auto it = _histories.find(channel);
    return it != _histories.end() ? it->second.Get() : nullptr;
}

// Makes the history at the first request for a channel and returns the same one from then on, so
// two runs on one channel can share it. Its length is the chart's duration in milliseconds: 3600
// seconds give 3600000. It may insert into the map, so the lock has to be held exclusively.
ObjectRef<IChannelValueLogHistory> TrendChart::GetChannelHistory(uint32_t channel)
{
    auto it = _histories.find(channel);
    if (it == _histories.end()) {
        it = _histories
                 .emplace(channel,
                          ObjectRef<IChannelValueLogHistory>::Adopt(
                              new LogValueHistory(static_cast<int64_t>(_duration) * kChartMsPerSecond)))
                 .first;
    }
    return it->second;
}

// Leaves for the collection thread what it must not read from GUI objects itself: the dictionary's
// language and whether the view follows the clock. It runs on each tick in play and at the start
// of UpdateRuns.
void TrendChart::PublishGuiState()
{
    _dictionaryLanguage = Dictionary::Instance().GetCurrentLanguage() != 0;
    // The exchange clears the wish as it is read, so one change of language leads to one refresh.
    if (_memoryRefreshWanted.exchange(false) && _collector)
        _collector->RequestMemoryRefresh();
    // The view follows when position plus page reach the maximum: 400 + 600 against 1000 follows
    // and publishes 1000, while 300 + 600 publishes -1.
    int64_t following = -1;
    if (_horizontalScrollBar != nullptr
        && _horizontalScrollBar->GetPosition() + _horizontalScrollBar->GetPageSize()
            >= _horizontalScrollBar->GetMaximum())
        following = _horizontalScrollBar->GetMaximum();
    _followingUntilMs = following;
}

// Turns the requests of the collection thread into runs, in three steps: copy the requests under
// the lock, build the runs without it, then take the lock again to enter them. _runGeneration
// tells the last step whether the requests were thrown away in between.
void TrendChart::MakePendingRuns()
{
    std::vector<TrendChannelRunSettings> wanted;
    std::vector<PendingTexts> texts;
    uint64_t generation = 0;
    {
        std::shared_lock lock(_lock);
        if (!_acceptingRuns)
            return;
        wanted = _pendingRuns;
        generation = _runGeneration;
    }
    {
        std::unique_lock lock(_lock);
        texts.swap(_pendingTexts);
    }
    for (const PendingTexts& change : texts) {
        if (change.index >= GetRunCount())
            continue;
        // Texts belong to channel runs; an index that names another kind of run is passed over.
        if (auto* run = dynamic_cast<TrendChartChannelRun*>(GetRun(change.index))) {
            run->SetTagName(StringBuffer(change.tag.c_str()));
            run->SetTitle(StringBuffer(change.title.c_str()));
        }
    }
    if (wanted.empty())
        return;
    // Made and set up without the lock: a run out of the chart is the GUI
    // thread's alone.
    std::vector<ObjectRef<Run>> made;
    for (const TrendChannelRunSettings& settings : wanted) {
        ObjectRef<TrendChartChannelRun> run = MakeObject<TrendChartChannelRun>();
        run->SetTagName(StringBuffer(settings.tag.c_str()));
        run->SetTitle(StringBuffer(settings.title.c_str()));
        run->SetLineColor(Color::FromName(settings.lineColorName));
        run->SetChannelNumber(settings.channel);
        // The order keeps the bottom from passing the top on the way. With a run whose top is 100,
        // a range of 200 to 300 sets the top to 300 first and then the bottom to 200; a range of
        // -500 to -300 sets the bottom first.
        if (settings.bottom > run->GetTopValue()) {
            run->SetTopValue(settings.top);
            run->SetBottomValue(settings.bottom);
        } else {
            run->SetBottomValue(settings.bottom);
            run->SetTopValue(settings.top);
        }
        made.push_back(ObjectRef<Run>(run.Get()));
    }
    {
        std::unique_lock lock(_lock);
        // Play stopped or the group changed meanwhile: what was asked for
        // then is gone.
        if (!_acceptingRuns || generation != _runGeneration || _pendingRuns.size() < made.size())
            return;
        for (const ObjectRef<Run>& run : made)
            AddRunLocked(run.Get());
        // New requests are added at the end, and clearing them changes the generation, so the
        // first made.size() entries are the ones just built. Later ones stay for the next call.
        _pendingRuns.erase(_pendingRuns.begin(), _pendingRuns.begin() + static_cast<std::ptrdiff_t>(made.size()));
        // The new runs take the places their requests had, so the numbering used by the collection
        // thread does not move.
        RefreshRunInfos();
    }
    Invalidate();
}

void TrendChart::ForgetPendingRuns()
{
    // A MakePendingRuns that has already copied the requests sees the changed number and drops
    // what it built. The caller holds _lock exclusively.
    ++_runGeneration;
    _pendingRuns.clear();
    _pendingTexts.clear();
    RefreshRunInfos();
}

// Brings the runs up to date on the GUI thread: makes those asked for, merges the received samples
// into what is shown and marks the runs whose points no longer fit. The shared lock keeps the
// collection thread, which stores under an exclusive one, out of the histories meanwhile.
void TrendChart::UpdateRuns()
{
    PublishGuiState();
    MakePendingRuns();
    bool arrived = false;
    {
        std::shared_lock lock(_lock);
        const bool fixed = UsesFixedWindow();
        const int64_t now = Now();
        std::vector<const LogValueHistory*> rebuilt;
        for (Run* run : AllRuns()) {
            if (auto* history = dynamic_cast<LogValueHistory*>(run->GetHistory())) {
                // Asked before the merge below, which is what takes up the received samples.
                arrived = arrived || !history->GetReceived().empty();
                history->MergeLive(fixed, now);
                // The histories are collected first and the runs marked in a second pass, so that
                // with two runs on one channel both are rebuilt, even if the history reports the
                // change just to the first that asks.
                if (history->TakeShownRebuilt())
                    rebuilt.push_back(history);
            }
        }
        // Runs may share a history.
        for (Run* run : AllRuns()) {
            if (std::find(rebuilt.begin(), rebuilt.end(), run->GetHistory()) != rebuilt.end()) {
                run->MarkForRebuild();
                arrived = true;
            }
        }
    }
    // OldestPointTicks takes the lock itself, so the block above has to be closed before this
    // call.
    FitViewToFirstAnswer();
    // What arrived is drawn now: a long window moves on a pixel only every
    // few hours, and a paint between a chunk and this merge found nothing.
    if (_firstDrawPending || arrived)
        Invalidate();
}

// Narrows the view of a long fixed window to the stretch for which there are samples. It waits
// until a first point exists and then acts once; ResetScrollBar clears _viewFitted, after which
// the next answer is fitted again.
void TrendChart::FitViewToFirstAnswer()
{
    if (_viewFitted || !UsesFixedWindow() || !IsPlaying() || _horizontalScrollBar == nullptr)
        return;
    int64_t oldest = 0;
    if (!OldestPointTicks(oldest))
        return;
    _viewFitted = true;
    // A window far longer than the servers keep would show their answer as
    // a sliver at its right edge and no time grid at all: the view opens on
    // what they answered, a little more; zooming out still shows it whole.
    const int64_t nowMs = Now() / kTicksPerMs;
    // Points from ahead of the clock would make the span negative, so it is held at 0 and the page
    // falls back to kFittedPageMs.
    const int64_t spanMs = std::max<int64_t>(0, nowMs - oldest / kTicksPerMs);
    const int64_t pageMs = std::max(kFittedPageMs, spanMs + spanMs / kSmallStepsPerPage);
    // A page as long as the window has nothing to narrow. _viewFitted is set by now, so the
    // question is not asked again at the next update.
    if (pageMs >= (_endSeconds - _startSeconds) * kChartMsPerSecond)
        return;
    // In times, as the ticks keep the bars. The page leaves a quarter of
    // itself after now for what the servers log next, within the window.
    int64_t endMs = nowMs + pageMs / 4;
    // The empty quarter must not reach past the window's end. With a page of 8000000 ms the view
    // would end 2000000 ms after now; if the window closes 500000 ms after now, it ends there and
    // starts correspondingly earlier.
    if (_endSeconds > 0)
        endMs = std::min(endMs, _endSeconds * kTicksPerSecond / kTicksPerMs);
    // Position plus page equals the maximum, so the bars stand at their right end and the view
    // goes on following. The minimum is the oldest point or the page's start, whichever is
    // earlier.
    for (auto& [window, bar] : _scrollBars)
        bar->SetValues(std::min(oldest / kTicksPerMs, endMs - pageMs), endMs, endMs - pageMs,
                       pageMs / kSmallStepsPerPage, pageMs, true);
    MarkRunsForRebuild();
    SyncWindowToView();
    Invalidate();
}

void TrendChart::AddRun(Run* run)
{
    {
        std::unique_lock lock(_lock);
        AddRunLocked(run);
        RefreshRunInfos();
    }
    Invalidate();
}

// Enters a run into the play-mode list with _lock already held by the caller, who also has to call
// RefreshRunInfos afterwards. The chart and its project must both be playing, and the run must not
// belong to a chart yet.
void TrendChart::AddRunLocked(Run* run)
{
    DRAWING_CHECK_OR_RETURN(IsPlaying() && TryGetProjectOrFrame() != nullptr && TryGetProjectOrFrame()->IsPlaying());
    DRAWING_CHECK_OR_RETURN(run != nullptr && run->GetParent() == nullptr);
    _playModeRuns.push_back(ObjectRef<Run>(run));
    if (run->GetShowYAxisInterval())
        ++_yAxisRunCount;
    // The parent is set before Attach, so the run knows its chart by the time it is attached.
    run->SetParent(this);
    run->Attach();
}

// Takes out the runs added during play; the design runs stay. It relies on the caller for the
// lock, and it must run before the base class leaves play, as the check asks for IsPlaying.
void TrendChart::RemovePlayModeRuns()
{
    DRAWING_CHECK_OR_RETURN(IsPlaying());
    // Going backwards, an erase does not shift the entries still to come.
    for (std::size_t i = _playModeRuns.size(); i-- > 0;) {
        Run* run = _playModeRuns[i].Get();
        if (run->GetShowYAxisInterval())
            --_yAxisRunCount;
        run->Detach();
        run->ClearParent();
        // The list may hold the last reference, so the run is not touched after this.
        _playModeRuns.erase(_playModeRuns.begin() + static_cast<std::ptrdiff_t>(i));
    }
    RefreshRunInfos();
    Invalidate();
}

// Empties the histories and has the runs build their points anew, since points made from the old
// samples would otherwise stay on the screen. The caller holds _lock.
void TrendChart::ResetHistories()
{
    ClearHistories();
    MarkRunsForRebuild();
}

void TrendChart::ClearHistories()
{
    ForEachHistory([](LogValueHistory& history) { history.ClearSamples(); });
    // Goes together with the clearing: with the old moment kept, a source sending the same rows
    // again would be ignored.
    _lastReceivedMs = 0;
}

void TrendChart::SetCollector(std::unique_ptr<CCollectTrendData> collector)
{
    // The former collector is stopped before the new one moves in, so the chart does not hold two
    // at a time.
    DeleteCollector();
    _collector = std::move(collector);
}

void TrendChart::DeleteCollector()
{
    // Its thread's calls come under its link lock, which the stop takes: the
    // chart's lock must be free here.
    std::unique_ptr<CCollectTrendData> collector = std::move(_collector);
    // The pointer was moved out of _collector beforehand, so the member is already empty while the
    // collector's thread is being stopped.
    collector.reset();
}

// Properties.

void TrendChart::SetUseStartEnd(bool use) { SetNotified(_useStartEnd, use, &UseStartEndPD, InvalidationMode::None); }

void TrendChart::SetShowMemoryTrending(bool show)
{
    SetNotified(_showMemoryTrending, show, &ShowMemoryTrendingPD, InvalidationMode::None);
}

void TrendChart::ComposeStart() { _startSeconds = ComposeTrendDateTime(_startDate, _startTimeOfDay); }

void TrendChart::ComposeEnd() { _endSeconds = ComposeTrendDateTime(_endDate, _endTimeOfDay); }

// Called when a date or time of the fixed window has changed. It works out the bound, tells the
// collector, empties the histories of samples from the old window and, once both bounds are known,
// takes their distance as the duration.
void TrendChart::ApplyWindowBound(bool start)
{
    if (start)
        ComposeStart();
    else
        ComposeEnd();
    const int64_t value = start ? _startSeconds : _endSeconds;
    // Outside play the bound is just worked out; StartPlaying composes both again before
    // collection starts. A 0 is an incomplete or refused date and must not reach the collector.
    if (!_collector || !IsPlaying() || value == 0)
        return;
    if (start)
        _collector->SetStartTime(value);
    else
        _collector->SetEndTime(value);
    {
        // The collector was called before this lock is taken: it has a lock of its own, under
        // which its thread calls into the chart.
        std::unique_lock lock(_lock);
        ResetHistories();
    }
    const int64_t other = start ? _endSeconds : _startSeconds;
    // A start at 1000 and an end at 4600 give 3600 seconds. An end before the start gives 0
    // instead of wrapping round in the unsigned type, and SetDurationShown raises that to its
    // minimum.
    if (other > 0)
        SetDurationShown(static_cast<uint32_t>(std::max<int64_t>(_endSeconds - _startSeconds, 0)));
}

void TrendChart::SetStartDate(uint32_t date)
{
    // Without a fixed window the value is ignored, not stored for later.
    if (!UsesFixedWindow() || date == _startDate)
        return;
    _startDate = date;
    ApplyWindowBound(true);
}

void TrendChart::SetStartTime(uint32_t seconds)
{
    if (!UsesFixedWindow() || seconds == _startTimeOfDay)
        return;
    _startTimeOfDay = seconds;
    // A time without a date names no moment. It is kept, and SetStartDate joins it in when the
    // date arrives.
    if (_startDate == 0)
        return;
    ApplyWindowBound(true);
}

void TrendChart::SetEndDate(uint32_t date)
{
    if (!UsesFixedWindow() || date == _endDate)
        return;
    _endDate = date;
    ApplyWindowBound(false);
}

void TrendChart::SetEndTime(uint32_t seconds)
{
    if (!UsesFixedWindow() || seconds == _endTimeOfDay)
        return;
    _endTimeOfDay = seconds;
    // As for the start: the time waits in its field until an end date is there.
    if (_endDate == 0)
        return;
    ApplyWindowBound(false);
}

void TrendChart::SetDurationShown(uint32_t seconds)
{
    // Limited before the comparison, so a value below the minimum on a chart already at the
    // minimum changes nothing and sends no notice.
    seconds = std::max(seconds, kMinimumDuration);
    if (seconds == _duration)
        return;
    PropertyDescriptor* descriptor = GetDurationPD();
    // Observers hear of the change before and after it. A chart whose GetDurationPD gives null
    // changes without notice.
    if (descriptor != nullptr)
        OnPropertyChanging(descriptor, InvalidationMode::None);
    _duration = seconds;
    if (descriptor != nullptr)
        OnPropertyChanged(descriptor, InvalidationMode::None);
    // The bars' range and page are derived from the duration, so in play they start over with the
    // new one.
    if (IsPlaying())
        ResetAllScrollBars();
    Invalidate();
}

void TrendChart::SetBorderColor(Color color)
{
    SetNotified(_borderColor, color, &BorderColorPD, InvalidationMode::Element);
}

void TrendChart::SetVerticalLineColor(Color color)
{
    SetNotified(_verticalLineColor, color, &VerticalLineColorPD, InvalidationMode::Element);
}

void TrendChart::SetTrendBackGroundColor(Color color)
{
    SetNotified(_backgroundColor, color, &TrendBackGroundColorPD, InvalidationMode::Element);
}

void TrendChart::SetShowLegend(bool show) { SetNotified(_showLegend, show, &ShowLegendPD, InvalidationMode::Element); }

void TrendChart::SetLegendFontSize(float size)
{
    if (SetNotified(_legendFont._size, size, &LegendFontSizePD, InvalidationMode::None))
        Invalidate();
}

void TrendChart::SetShowDate(bool show)
{
    // The date line takes height from the curves, see GetCurveBottom, so points already made would
    // sit at the wrong height. The same holds for the time line below.
    if (SetNotified(_showDate, show, &ShowDatePD, InvalidationMode::Element))
        MarkRunsForRebuild();
}

void TrendChart::SetShowTime(bool show)
{
    if (SetNotified(_showTime, show, &ShowTimePD, InvalidationMode::Element))
        MarkRunsForRebuild();
}

void TrendChart::SetScrollBarSize(float size)
{
    // A negative height becomes 0, the value that hides the bar. The plot's height changes with
    // it, hence the new layout and the rebuilding of the points.
    if (!SetNotified(_scrollBarSize, std::max(size, 0.0f), &ScrollBarSizePD, InvalidationMode::None))
        return;
    LayoutScrollBars();
    MarkRunsForRebuild();
    Invalidate();
}

void TrendChart::SetSmoothScrolling(bool smooth)
{
    SetNotified(_smoothScrolling, smooth, &SmoothScrollingPD, InvalidationMode::None);
}

void TrendChart::SetTopOverrideValue(float value)
{
    // NaN never equals itself: setting it always runs, so the runs take
    // their defaults again.
    if (value == _topOverride)
        return;
    OnPropertyChanging(&TopOverrideValuePD, InvalidationMode::None);
    _topOverride = value;
    // The value goes straight into the runs' own ranges, so an override changes the scaling of the
    // curves too, not just the figures at the margin.
    for (Run* run : AllRuns())
        run->SetTopValue(value);
    OnPropertyChanged(&TopOverrideValuePD, InvalidationMode::None);
}

void TrendChart::SetBottomOverrideValue(float value)
{
    if (value == _bottomOverride)
        return;
    OnPropertyChanging(&BottomOverrideValuePD, InvalidationMode::None);
    _bottomOverride = value;
    for (Run* run : AllRuns())
        run->SetBottomValue(value);
    OnPropertyChanged(&BottomOverrideValuePD, InvalidationMode::None);
}

void TrendChart::SetScrollBarFillColor(Color color)
{
    SetNotified(_scrollBarFillColor, color, &ScrollBarFillColorPD, InvalidationMode::None);
    // The stored colour reaches a bar in two ways: here for the current one, and in ResetScrollBar
    // for a bar that starts over. The button and arrow colours work alike.
    if (_horizontalScrollBar != nullptr)
        _horizontalScrollBar->SetTrackColor(color);
}

void TrendChart::SetScrollButtonFillColor(Color color)
{
    SetNotified(_scrollButtonFillColor, color, &ScrollButtonFillColorPD, InvalidationMode::None);
    if (_horizontalScrollBar != nullptr)
        _horizontalScrollBar->SetFaceColor(color);
}

void TrendChart::SetScrollArrowFillColor(Color color)
{
    SetNotified(_scrollArrowFillColor, color, &ScrollArrowFillColorPD, InvalidationMode::None);
    if (_horizontalScrollBar != nullptr)
        _horizontalScrollBar->SetArrowColor(color);
}

// Geometry and time.

float TrendChart::GetPlotLeft() const noexcept
{
    // The axis columns are shared out left and right, with the odd one going left. Three columns
    // of width 50 put 2 on the left, 100 in all, and 1 on the right, so the plot is 150 narrower
    // than the chart.
    return GetX() + static_cast<float>((AxisColumns() + 1) / 2) * _labelColumnWidth;
}

float TrendChart::GetPlotRight() const noexcept
{
    return GetX() + GetWidth() - static_cast<float>(AxisColumns() / 2) * _labelColumnWidth;
}

float TrendChart::GetPlotWidth() const noexcept
{
    return GetWidth() - static_cast<float>(AxisColumns()) * _labelColumnWidth;
}

// The lowest point a curve may reach: above the margin and one text line each for time and date
// where they are shown. What changes this height has to mark the runs for rebuilding.
float TrendChart::GetCurveBottom() const noexcept
{
    return GetPlotBottom() - kMargin - (_showTime ? kTimeLabelFontSize : 0.0f)
        - (_showDate ? kTimeLabelFontSize : 0.0f);
}

Rect TrendChart::GetScrollBarRect() const
{
    return Rect(GetX(), GetY() + GetHeight() - _scrollBarSize, GetWidth(), _scrollBarSize);
}

// Maps a moment linearly onto the plot: with the left edge at 10, a width of 400 and a window from
// 1000 to 2000, the moment 1250 lands at 110. Moments outside the window give positions outside
// the plot. The difference is taken in whole ticks first, as large tick counts would lose digits
// in floating point.
float TrendChart::TimeToX(int64_t ticks, int64_t windowStart, int64_t windowEnd) const
{
    const float left = GetPlotLeft();
    // An empty window would divide by zero; its moments are put at the right edge.
    if (windowEnd == windowStart)
        return GetPlotRight();
    return static_cast<float>(left
                              + static_cast<double>(GetPlotWidth()) * static_cast<double>(ticks - windowStart)
                                  / static_cast<double>(windowEnd - windowStart));
}

// The moment the chart treats as the present. With a fixed window that has already ended it stands
// still at the window's end, so a past window does not scroll on.
int64_t TrendChart::Now() const
{
    int64_t now = RunChart::WallNow();
    if (UsesFixedWindow() && _endSeconds > 0 && _endSeconds * kTicksPerSecond < now)
        now = _endSeconds * kTicksPerSecond;
    return now;
}

// Translates the bar's milliseconds into the window in ticks. A bar at its right end gives a
// window ending at now, whatever its position says; force takes the position literally even then.
// Without a bar it returns false and leaves the outputs alone.
bool TrendChart::ComputeVisibleWindow(int64_t now, int64_t& end, int64_t& start, bool force) const
{
    if (_horizontalScrollBar == nullptr)
        return false;
    const int64_t value = _horizontalScrollBar->GetPosition();
    const int64_t page = _horizontalScrollBar->GetPageSize();
    if (value + page >= _horizontalScrollBar->GetMaximum() && !force) {
        end = now;
        start = now - page * kTicksPerMs;
        return true;
    }
    start = value * kTicksPerMs;
    end = (value + page) * kTicksPerMs;
    // A view left scrolled back must not fall out of the kept duration as time passes. In seconds,
    // with now at 1000 and a duration of 600, a window from 350 to 450 is pushed to 400 to 500: it
    // moves along and keeps its length.
    const int64_t oldest = now - static_cast<int64_t>(_duration) * kTicksPerSecond;
    if (!UsesFixedWindow() && start < oldest) {
        end += oldest - start;
        start = oldest;
    }
    return true;
}

// Puts the bar back to showing the whole duration: position 0 and a page as long as the range,
// which also counts as standing at the right end. The range is provisional, from 0 to the
// duration; the next tick writes real times into it through UpdateScrollBarRange.
void TrendChart::ResetScrollBar(ScrollBar& scrollBar)
{
    // Lets FitViewToFirstAnswer choose an opening view again.
    _viewFitted = false;
    const int64_t d = static_cast<int64_t>(_duration) * kChartMsPerSecond;
    scrollBar.SetValues(0, d, 0, d / kSmallStepsPerPage, d, true);
    const Rect bounds = scrollBar.GetBounds();
    const Vector corners[4] = {{bounds.x, bounds.y},
                               {bounds.x + bounds.width, bounds.y},
                               {bounds.x + bounds.width, bounds.y + bounds.height},
                               {bounds.x, bounds.y + bounds.height}};
    InvalidatePolygon(0.0f, corners, 4);
    scrollBar.SetTrackColor(_scrollBarFillColor);
    scrollBar.SetFaceColor(_scrollButtonFillColor);
    scrollBar.SetArrowColor(_scrollArrowFillColor);
    MarkRunsForRebuild();
}

void TrendChart::YAxisShownChanged(bool shown)
{
    // Keeps the count in step for runs already in the chart. AddRunLocked and RemovePlayModeRuns
    // count runs that come and go.
    _yAxisRunCount += shown ? 1 : -1;
    MarkRunsForRebuild();
    Invalidate();
}

void TrendChart::MarkRunsForRebuild()
{
    for (Run* run : AllRuns())
        run->MarkForRebuild();
}

// Finds the earliest first point among the runs and returns false, with oldest untouched, if there
// is no point yet. Just the front of a history is looked at, so the points must be in order of
// time. It takes the lock itself and is called without it.
bool TrendChart::OldestPointTicks(int64_t& oldest)
{
    // The log chart's collection thread clears these histories under the lock.
    std::shared_lock lock(_lock);
    bool any = false;
    for (Run* run : AllRuns()) {
        IChannelValueLogHistory* history = run->GetHistory();
        if (history == nullptr || history->GetPoints().empty())
            continue;
        const int64_t first = history->GetPoints().front().ticks;
        oldest = any ? std::min(oldest, first) : first;
        any = true;
    }
    return any;
}

// Writes the current window into the bar, with now as the right end. While the view follows,
// position plus page equal the maximum again, so it goes on following; a view scrolled back keeps
// its position and the range grows away from it.
void TrendChart::UpdateScrollBarRange(int64_t start, int64_t end, int64_t lower, int64_t now)
{
    if (_horizontalScrollBar == nullptr)
        return;
    // The bar reaches back to the oldest point shown, but not before lower.
    int64_t oldest = start;
    if (int64_t first = 0; OldestPointTicks(first) && first < start)
        oldest = std::max(first, lower);
    const int64_t page = (end - start) / kTicksPerMs;
    // In a fixed window lower can lie after start, which would put the minimum to the right of the
    // position; the smaller of the two is taken.
    _horizontalScrollBar->SetValues(std::min(oldest, start) / kTicksPerMs, now / kTicksPerMs, start / kTicksPerMs,
                                    page / kSmallStepsPerPage, page, false);
}

// Notices when the samples held lie ahead of the clock, as after the clock was set back, and has
// them read again. A fixed window whose source is not asked at its own pace is left out.
void TrendChart::StartOverAfterClockStepBack(int64_t now)
{
    if (UsesFixedWindow() && !AsksAtSourcePace())
        return;
    const int64_t slack = kClockStepSlackMs * kTicksPerMs;
    // On the first tick of a play _lastTickNow is 0 and there is nothing to compare. A step
    // smaller than the slack does not count as one.
    if (_lastTickNow != 0 && now < _lastTickNow - slack)
        _clockWentBack = true;
    _lastTickNow = now;
    int64_t newestMs = 0;
    bool replacing = false;
    {
        std::shared_lock lock(_lock);
        newestMs = _lastReceivedMs;
        replacing = _replacePending;
    }
    // Rows held from ahead of the clock may be the source's no more (a
    // clock stepped back, the source not yet written over them): the chart
    // reads again, at the source's pace and once the last reading is all
    // in, until what it holds ends at now.
    if (newestMs * kTicksPerMs <= now + slack || replacing || !_collector)
        return;
    const std::chrono::steady_clock::time_point steady = platform::SteadyNow();
    // Ticks come far more often than a source can answer, so between two fresh starts at least one
    // collection period has to pass. The steady clock is used because the wall clock is the very
    // thing that jumped.
    if (_startedOverAt != std::chrono::steady_clock::time_point{}
        && steady - _startedOverAt < std::chrono::milliseconds(_collector->GetPeriodMs()))
        return;
    _startedOverAt = steady;
    if (AsksAtSourcePace()) {
        // Each answer is the whole window: the one asked for at once takes
        // the place of what is held, without its rows from ahead of now.
        {
            std::unique_lock lock(_lock);
            for (Run* run : AllRuns()) {
                if (auto* history = dynamic_cast<LogValueHistory*>(run->GetHistory()))
                    history->DropAfter(now);
            }
            // With the old moment from ahead of now kept here, this condition would be met again
            // after each period.
            _lastReceivedMs = 0;
        }
        MarkRunsForRebuild();
        // Forgets when the source was last asked, so that AskAtSourcePace, which the same tick
        // calls later, need not wait out the period.
        _askedAt = {};
        Invalidate();
        return;
    }
    if (!_collector->StartOver())
        return;
    // The view starts over as when first shown once per step.
    if (std::exchange(_clockWentBack, false)) {
        // Set here, and not at each fresh start, so the user's zoom is lost once per step of the
        // clock while the reading may be repeated.
        _firstDrawPending = true;
        ResetAllScrollBars();
    }
    Invalidate();
}

// Asks for the window again once per collection period, for sources that have to be asked. A view
// scrolled back does not ask here; its window is passed on when the user moves it.
void TrendChart::AskAtSourcePace()
{
    // While following the clock, whatever it did: an answer that fits, or a
    // clock stepped back under the rows held, must not end the asking.
    if (!AsksAtSourcePace() || !_collector || _horizontalScrollBar == nullptr
        || _horizontalScrollBar->GetPosition() + _horizontalScrollBar->GetPageSize()
            < _horizontalScrollBar->GetMaximum())
        return;
    // Measured on the steady clock, so that setting the wall clock neither stalls the asking nor
    // hurries it.
    const std::chrono::steady_clock::time_point steady = platform::SteadyNow();
    if (steady - _askedAt < std::chrono::milliseconds(_collector->GetPeriodMs()))
        return;
    _askedAt = steady;
    SyncWindowToView();
}

void TrendChart::OnAnimationTickEvent(void* context, uint64_t) { static_cast<TrendChart*>(context)->OnAnimationTick(); }

// One step of the GUI side. Runs are made first, then the clock is checked and the bar brought up
// to now, and after that the first reason found decides what is painted: a request, a curve moved
// by more than a pixel, or a change of the scroll bar alone.
void TrendChart::OnAnimationTick()
{
    if (!IsPlaying())
        return;
    PublishGuiState();
    MakePendingRuns();
    int64_t now = Now();
    // A fixed window needs both bounds in the right order; until then there is no stretch of time
    // to show.
    if (UsesFixedWindow() && (_endSeconds == 0 || _startSeconds == 0 || _endSeconds <= _startSeconds))
        return;
    StartOverAfterClockStepBack(now);
    int64_t start = 0;
    int64_t end = 0;
    if (!ComputeVisibleWindow(now, end, start, false))
        return;
    const int64_t lower = now - static_cast<int64_t>(_duration) * kTicksPerSecond;
    UpdateScrollBarRange(start, end, lower, now);
    AskAtSourcePace();
    // The exchange takes the request and clears it in one step, so one made by another thread just
    // afterwards is kept for the next tick.
    if (_repaintRequested.exchange(false)) {
        SyncWindowToView();
        Invalidate();
        return;
    }
    const auto plotWidth = static_cast<int64_t>(GetPlotWidth());
    // A plot narrower than one pixel has nothing to move and would make the division below fail.
    if (plotWidth < 1)
        return;
    // One hour across 600 pixels is 6 seconds per pixel, so the chart is painted about every 6
    // seconds, or about every 3 with smooth scrolling.
    int64_t ticksPerPixel = (end - start) / plotWidth;
    if (_smoothScrolling)
        ticksPerPixel /= 2;
    if (end - _lastDrawnEnd > ticksPerPixel) {
        Invalidate();
        return;
    }
    // The curves stand still but the bar looks different: just its strip is painted, and its state
    // is remembered so that the next tick finds no change.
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

// Pointer input.

bool TrendChart::OnMouseWheel(IPlayWindow* window, bool playMode, float x, float y, int32_t wheelDelta)
{
    // Zooms the bar of the window the pointer is in, around the moment under the pointer. True
    // means the wheel was used up, also over the scroll bar or at a limit where nothing changes;
    // false lets others have it.
    if (!playMode || !GetRect().Contains(x, y))
        return false;
    if (x < GetX() || x >= GetX() + GetWidth() || y < GetY() || y >= GetPlotBottom())
        return true;
    const auto it = _scrollBars.find(window);
    DRAWING_CHECK_OR_RETURN(it != _scrollBars.end(), true);
    ScrollBar& bar = *it->second;
    const bool zoomIn = wheelDelta > 0;
    // Zooming out uses the reciprocal of the ratio for zooming in, so one notch each way comes
    // back to about the same page, apart from rounding and the limits.
    const int64_t numerator = zoomIn ? kZoomInNumerator : kZoomInDenominator;
    const int64_t denominator = zoomIn ? kZoomInDenominator : kZoomInNumerator;
    const int64_t v = bar.GetPosition();
    const int64_t p = bar.GetPageSize();
    const int64_t m = bar.GetMaximum();
    const int64_t durationMs = static_cast<int64_t>(_duration) * kChartMsPerSecond;
    const auto anchor = static_cast<int64_t>(static_cast<double>(v)
                                             + static_cast<double>(p) * static_cast<double>(x - GetX()) / GetWidth());
    // The page stays between kMinimumPageMs and the whole duration, and the duration wins if the
    // two conflict.
    const int64_t newPage = std::min(std::max(p * numerator / denominator, kMinimumPageMs), durationMs);
    if (newPage == p)
        return true;
    int64_t newValue = 0;
    // With the view following and the pointer near its right end, the new page is set against the
    // maximum, so zooming there does not stop the following. Elsewhere the anchor keeps its place:
    // at a ratio of one half, position 1000, page 800 and anchor 1400 give 1400 - 400 / 2 = 1200,
    // and 1400 is still in the middle of 1200 to 1600.
    if (v + p >= m && anchor >= v + p * kFollowNumerator / kFollowDenominator)
        newValue = m - newPage;
    else
        newValue = anchor - (anchor - v) * numerator / denominator;
    // Zooming out near the left end must not show more of the past than the duration covers.
    newValue = std::max(newValue, m - durationMs);
    bar.SetValues(bar.GetMinimum(), m, newValue, newPage / kSmallStepsPerPage, newPage, false);
    MarkRunsForRebuild();
    _repaintRequested = true;
    return true;
}

// Carries out a zoom command by playing a wheel notch at a chosen spot. 0 resets the view; odd
// values zoom in and even ones out, with 1 and 2 at the left edge, 3 and 4 in the middle, 5 and 6
// at the right. Action 4 thus zooms out around the middle.
void TrendChart::Zoom(IPlayWindow* window, TrendZoomAction action)
{
    const auto value = static_cast<int32_t>(action);
    if (value == 0) {
        const auto it = _scrollBars.find(window);
        DRAWING_CHECK_OR_RETURN(it != _scrollBars.end());
        ResetScrollBar(*it->second);
        Invalidate();
        return;
    }
    if (value < 1 || value > 6)
        return;
    const int32_t delta = value % 2 == 1 ? kWheelNotch : -kWheelNotch;
    // Half the height less the bar's size, to keep the spot in the plot and off the scroll bar,
    // where the wheel does nothing.
    const float y = GetY() + GetHeight() * 0.5f - _scrollBarSize;
    float x = GetX();
    if (value == 3 || value == 4)
        x = GetX() + GetWidth() * 0.5f;
    else if (value == 5 || value == 6)
        x = GetX() + GetWidth() - 1.0f;
    OnMouseWheel(window, IsPlaying(), x, y, delta);
}

// A press on the scroll bar goes to the bar of that window, and the mouse is captured just when a
// part of it was hit. A press elsewhere in the chart captures the mouse and shows the cursor until
// the release.
void TrendChart::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (!playMode || !GetRect().Contains(x, y))
        return;
    if (GetScrollBarRect().Contains(x, y)) {
        const auto it = _scrollBars.find(window);
        DRAWING_CHECK_OR_RETURN(it != _scrollBars.end());
        it->second->OnMouseDown(x, y);
        if (it->second->GetPressedPart() != ScrollBar::kPartNone) {
            capturingElementOut = this;
            Invalidate();
        }
        return;
    }
    capturingElementOut = this;
    _cursorX = x;
    _cursorY = y;
    _cursorShown = true;
    _repaintRequested = true;
}

void TrendChart::OnMouseMove(IPlayWindow* window, bool playMode, float x, float y)
{
    // Remembered even when nothing is pressed, because OnCaptureLost has no position of its own
    // and uses this one.
    _cursorX = x;
    _cursorY = y;
    const auto it = _scrollBars.find(window);
    if (playMode && it != _scrollBars.end() && it->second->GetPressedPart() != ScrollBar::kPartNone)
        it->second->OnMouseMove(x, y);
    if (_cursorShown)
        _repaintRequested = true;
}

void TrendChart::OnMouseUp(IPlayWindow* window, bool playMode, float x, float y)
{
    if (_cursorShown)
        _repaintRequested = true;
    _cursorShown = false;
    const auto it = _scrollBars.find(window);
    if (playMode && it != _scrollBars.end() && it->second->GetPressedPart() != ScrollBar::kPartNone) {
        it->second->OnMouseUp(x, y);
        // The window is passed on at the release, once the bar has its final position, and not for
        // each step of the drag.
        SyncWindowToView();
    }
}

// Losing the capture ends the press like a release at the last known position, so neither the
// cursor nor a bar part stays stuck. The qualified name calls this class's version even if a
// derived class overrides OnMouseUp.
void TrendChart::OnCaptureLost(IPlayWindow* window) { TrendChart::OnMouseUp(window, IsPlaying(), _cursorX, _cursorY); }

// Play.

void TrendChart::StartPlaying()
{
    // The order matters from here on: the marks of an earlier play are cleared, runs are accepted
    // and the window is composed before StartCollection, because the collection thread may call in
    // as soon as it runs.
    MovableSizableRectangularElement::StartPlaying();
    _firstDrawPending = true;
    _lastTickNow = 0;
    _clockWentBack = false;
    _startedOverAt = {};
    {
        std::unique_lock lock(_lock);
        // Set too late, this would make AddChannelRun drop the first requests without a word.
        _acceptingRuns = true;
        _lastReceivedMs = 0;
        _replacePending = false;
    }
    ComposeStart();
    ComposeEnd();
    StartCollection();
    {
        // Collection has begun, so attaching the design runs and renewing the run list need the
        // lock.
        std::unique_lock lock(_lock);
        for (const ObjectRef<Run>& run : _designRuns)
            run->Attach();
        RefreshRunInfos();
    }
    ResetAllScrollBars();
    RegisterTrendChart(this);
}

void TrendChart::StopPlaying()
{
    // Stopped first and without the lock, so its thread delivers nothing more and cannot be left
    // waiting for a lock held here.
    DeleteCollector();
    UnregisterTrendChart(this);
    {
        std::unique_lock lock(_lock);
        _acceptingRuns = false;
        ForgetPendingRuns();
        for (Run* run : AllRuns())
            run->Detach();
        // Has to come before the base class ends play, as RemovePlayModeRuns checks for it. The
        // play-mode runs were detached just above and are detached again there, so Detach must
        // bear a second call.
        if (IsPlaying())
            RemovePlayModeRuns();
        MovableSizableRectangularElement::StopPlaying();
    }
    ResetAllScrollBars();
}

} // namespace Drawing::Windows
