#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/PlayingTrendCharts.h"
#include "Mimics/DrawingD2D/WindowsElements/ChartBase.h"
#include "Mimics/DrawingD2D/WindowsElements/ITrendCollectionChart.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChartRun.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace Drawing {
class ITextLayout;
}

namespace Drawing::Windows {

class CCollectTrendData;
class LogValueHistory;
enum class TrendZoomAction : int32_t;

// The moment, in seconds since 1970 (UTC), that the station shows as a
// packed date (year << 9 | month << 5 | day) and a time of day in seconds,
// read in the display zone; 0 when the date is not one.
int64_t ComposeTrendDateTime(uint32_t packedDate, uint32_t secondsOfDay);

// The base of the group and log charts ("GroupOrLogChart"): curves of runs
// fed by a collection thread with trend samples, over either the newest
// duration, following the clock, or a fixed start-to-end window. The
// collection thread reaches the chart only through ITrendCollectionChart:
// it appends samples to the channel histories under the exclusive lock and
// reads a copy of the runs' kinds and channels under the shared lock; the
// runs it asks for are made on the GUI thread (at the next merge or tick,
// dropped once play stops). Everything else is GUI thread. The chart never
// holds its lock while it stops its collector, whose calls come under the
// collector's own link lock.
class TrendChart : public ChartBase, public ITrendCollectionChart, public IPlayingTrendChart {
public:
    using Run = TrendChartRunBase;

    static constexpr int64_t kTicksPerMs = 10'000;
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr uint32_t kMinimumDuration = 2;
    static constexpr uint32_t kChunkColumns = 12;
    static constexpr float kMargin = 10.0f;
    static constexpr float kLegendPadding = 5.0f;
    static constexpr float kTimeLabelFontSize = 12.0f;
    static constexpr int32_t kWheelNotch = 120;
    static constexpr int64_t kMinimumPageMs = 2000;
    // The least view a window far longer than the servers' answer opens on.
    static constexpr int64_t kFittedPageMs = 3600 * 1000;
    // More than the time synchronisation leaves between the station's clock
    // and its server's (5 s), and a row's second: a clock gone back by more
    // than this, past the newest row taken, was stepped back.
    static constexpr int64_t kClockStepSlackMs = 10'000;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> UseStartEndPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowMemoryTrendingPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> StartTimePD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> StartDatePD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> EndTimePD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> EndDatePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> BorderColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> VerticalLineColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> TrendBackGroundColorPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowLegendPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> LegendFontSizePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowDatePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowTimePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> ScrollBarSizePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> SmoothScrollingPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> TopOverrideValuePD;
    static StaticValuePropertyDescriptor<FloatPDTraits> BottomOverrideValuePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollBarFillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollButtonFillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollArrowFillColorPD;

    TrendChart();
    ~TrendChart() override;
    TrendChart(const TrendChart&) = delete;
    TrendChart& operator=(const TrendChart&) = delete;

    const TypeDescriptor* GetType() const override;
    // "BorderLineColor" answers BorderColor.
    PropertyDescriptor* FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd) override;
    ValuePropertyDescriptor* GetLineColorPD() override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void OnMouseMove(IPlayWindow* window, bool playMode, float x, float y) override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    // The read-out cursor and a scroll-bar press end as at a release where
    // the pointer was last.
    void OnCaptureLost(IPlayWindow* window) override;
    bool OnMouseWheel(IPlayWindow* window, bool playMode, float x, float y, int32_t wheelDelta) override;
    void StartPlaying() override;
    void StopPlaying() override;

    virtual void DrawLegend(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs);
    // A play-mode run; takes the exclusive lock. GUI thread.
    virtual void AddRun(Run* run);
    virtual void StartCollection() = 0;
    // GUI thread: merges the received samples into the shown ones and makes
    // the runs the collector asked for.
    void UpdateRuns() override;
    // The history of a channel, made on first request; the caller holds the
    // exclusive lock (or is the only thread about).
    virtual ObjectRef<IChannelValueLogHistory> GetChannelHistory(uint32_t channel);
    virtual void SyncWindowToView() {}
    // Whether the source answers only the window it is asked for (the log
    // storage), so that a chart following the clock asks it again at the
    // source's pace.
    virtual bool AsksAtSourcePace() const { return false; }
    virtual bool UsesFixedWindow() const = 0;
    virtual ValuePropertyDescriptor* GetTrendBackGroundColorPD();
    virtual ValuePropertyDescriptor* GetVerticalLineColorPD();
    virtual void SetDurationShown(uint32_t seconds);
    virtual void SetStartDate(uint32_t date);
    virtual void SetStartTime(uint32_t seconds);
    virtual void SetEndDate(uint32_t date);
    virtual void SetEndTime(uint32_t seconds);

    // ITrendCollectionChart, on the collection thread.
    uint32_t GetRunsSize() override;
    TrendRunInfo GetRunInfo(uint32_t index) override;
    void AddChannelRun(const TrendChannelRunSettings& settings) override;
    void SetChannelRunTexts(uint32_t index, const std::u16string& tag, const std::u16string& title) override;
    bool ReceiveTrendChunk(TrendSampleChunk& chunk) override;
    void DropSamples() override;

    // Runs on the GUI thread: design, play-mode, then symbol runs.
    uint32_t GetRunCount() const noexcept;
    Run* GetRun(uint32_t index) const;
    // The caller holds the exclusive lock; only while playing.
    void RemovePlayModeRuns();
    void Zoom(IPlayWindow* window, TrendZoomAction action);

    uint32_t GetDuration() const noexcept { return _duration; }
    bool GetUseStartEnd() const noexcept { return _useStartEnd; }
    void SetUseStartEnd(bool use);
    bool GetShowMemoryTrending() const noexcept { return _showMemoryTrending; }
    void SetShowMemoryTrending(bool show);
    uint32_t GetStartDate() const noexcept { return _startDate; }
    uint32_t GetStartTime() const noexcept { return _startTimeOfDay; }
    uint32_t GetEndDate() const noexcept { return _endDate; }
    uint32_t GetEndTime() const noexcept { return _endTimeOfDay; }
    // Seconds since 1970, 0 when not set.
    int64_t GetComposedStart() const noexcept { return _startSeconds; }
    int64_t GetComposedEnd() const noexcept { return _endSeconds; }
    Color GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(Color color);
    Color GetVerticalLineColor() const noexcept { return _verticalLineColor; }
    void SetVerticalLineColor(Color color);
    Color GetTrendBackGroundColor() const noexcept { return _backgroundColor; }
    void SetTrendBackGroundColor(Color color);
    bool GetShowLegend() const noexcept { return _showLegend; }
    void SetShowLegend(bool show);
    float GetLegendFontSize() const noexcept { return _legendFont._size; }
    void SetLegendFontSize(float size);
    bool GetShowDate() const noexcept { return _showDate; }
    void SetShowDate(bool show);
    bool GetShowTime() const noexcept { return _showTime; }
    void SetShowTime(bool show);
    float GetScrollBarSize() const noexcept { return _scrollBarSize; }
    void SetScrollBarSize(float size);
    bool GetSmoothScrolling() const noexcept { return _smoothScrolling; }
    void SetSmoothScrolling(bool smooth);
    float GetTopOverrideValue() const noexcept { return _topOverride; }
    void SetTopOverrideValue(float value);
    float GetBottomOverrideValue() const noexcept { return _bottomOverride; }
    void SetBottomOverrideValue(float value);
    Color GetScrollBarFillColor() const noexcept { return _scrollBarFillColor; }
    void SetScrollBarFillColor(Color color);
    Color GetScrollButtonFillColor() const noexcept { return _scrollButtonFillColor; }
    void SetScrollButtonFillColor(Color color);
    Color GetScrollArrowFillColor() const noexcept { return _scrollArrowFillColor; }
    void SetScrollArrowFillColor(Color color);

    // Geometry of the plot, element coordinates.
    float GetPlotLeft() const noexcept;
    float GetPlotRight() const noexcept;
    float GetPlotWidth() const noexcept;
    float GetPlotBottom() const noexcept { return GetY() + GetHeight() - _scrollBarSize; }
    float GetCurveBottom() const noexcept;
    Rect GetScrollBarRect() const override;
    float TimeToX(int64_t ticks, int64_t windowStart, int64_t windowEnd) const;

    // The chart's present in ticks since 1970 (UTC), the samples' base: the
    // wall clock, lowered to the fixed window's end once it has one.
    int64_t Now() const;
    bool ComputeVisibleWindow(int64_t now, int64_t& end, int64_t& start, bool force) const;
    void ResetScrollBar(ScrollBar& scrollBar) override;
    void UpdateScrollBarRange(int64_t start, int64_t end, int64_t lower, int64_t now);
    void MarkRunsForRebuild() override;
    // A run of the chart began or stopped showing its value axis.
    void YAxisShownChanged(bool shown);
    // The caller holds the exclusive lock.
    void ResetHistories();
    // What the collection thread sees of the runs; the caller holds the
    // exclusive lock.
    void RefreshRunInfos();
    int64_t GetLastDrawnEnd() const noexcept { return _lastDrawnEnd; }
    int64_t GetLastReceivedMs() const noexcept { return _lastReceivedMs; }
    bool IsRepaintRequested() const noexcept { return _repaintRequested.load(); }
    CCollectTrendData* GetCollector() const noexcept { return _collector.get(); }
    std::shared_mutex& GetLock() noexcept { return _lock; }
    // One animation tick, as the host's 30 ms event runs it.
    void OnAnimationTick();

protected:
    // The legend's remove boxes of the runs first..end (run indices), as
    // the last legend drawing placed them.
    struct LegendRemoveBoxes {
        std::size_t first = 0;
        std::size_t end = 0;
        std::vector<std::pair<const Run*, Rect>> boxes;
    };
    // Whether the legend's rows carry remove boxes (and so room for them).
    virtual bool HasLegendRemoveBoxes() const { return false; }
    // The legend; with remove boxes, rows leave room for them.
    void DrawLegendWith(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs,
                        LegendRemoveBoxes* removeBoxes);
    void SetCollector(std::unique_ptr<CCollectTrendData> collector);
    // Stops and deletes the collector; never under the chart's lock.
    void DeleteCollector();
    // Drops runs asked for before and not yet made; the caller holds the
    // exclusive lock.
    void ForgetPendingRuns();
    // The property that shows the duration, when there is one.
    virtual PropertyDescriptor* GetDurationPD() { return nullptr; }
    // A log chart's chunks each hold the whole window: every chunk replaces
    // the received samples instead of adding the newer ones.
    virtual bool ChunksReplaceSamples() const { return false; }
    // The history that takes chunk column index; the caller holds the
    // exclusive lock.
    virtual IChannelValueLogHistory* FindChunkHistory(std::size_t index);
    // The chunk's value column that holds run index's data; -1 when none
    // came for it. Under the exclusive lock.
    int32_t ChunkColumnOf(std::size_t index, const TrendSampleChunk& chunk) const;
    IChannelValueLogHistory* FindChannelHistory(uint32_t channel) const;
    // For a run that shows its value axis, joining (+1) or leaving (-1).
    void CountYAxisRun(const Run& run, int32_t delta) noexcept
    {
        if (run.GetShowYAxisInterval())
            _yAxisRunCount += delta;
    }

    std::vector<ObjectRef<Run>> _designRuns;
    std::vector<ObjectRef<Run>> _playModeRuns;
    std::vector<ObjectRef<Run>> _symbolRuns;

private:
    struct PendingTexts {
        uint32_t index;
        std::u16string tag;
        std::u16string title;
    };

    static void OnAnimationTickEvent(void* context, uint64_t nowMs);

    std::vector<Run*> AllRuns() const;
    void AddRunLocked(Run* run);
    void MakePendingRuns();
    void PublishGuiState();
    void ComposeStart();
    void ComposeEnd();
    void ApplyWindowBound(bool start);
    // A fixed window's view, once the first samples came: from the oldest
    // of them to the window's end, when that is shorter than the page.
    void FitViewToFirstAnswer();
    // The samples and the newest time taken, the runs left alone; the
    // caller holds the exclusive lock.
    void ClearHistories();
    // Every history of the runs and channels; the caller holds the
    // exclusive lock.
    void ForEachHistory(const std::function<void(LogValueHistory&)>& action);
    // A chart that follows the clock reads its source again while the
    // newest row it took lies ahead of now (the clock stepped back past it):
    // newer rows would wait for the clock to pass that one, and the window,
    // which ends at now, would stay empty as long.
    void StartOverAfterClockStepBack(int64_t now);
    // The window asked for again once a source period passed, while the
    // chart follows the clock and its source wants asking.
    void AskAtSourcePace();
    // The ticks of the oldest point any run holds; false while none holds one.
    bool OldestPointTicks(int64_t& oldest);

    void DrawRuns(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs);
    void DrawCurve(IRenderer& renderer, const DrawContext& context, const Run& run);
    void DrawCurveAggregated(IRenderer& renderer, const DrawContext& context, const Run& run);
    void DrawYAxisLabels(IRenderer& renderer, const DrawContext& context, const Run& run, int32_t& axisIndex);
    // Curves that show no axis of their own are read against one scale in
    // the left margin: their values where they share one range, else the
    // share of each run's range (the legend names the ranges).
    void DrawCommonScale(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs);
    static bool ShareOneRange(const std::vector<Run*>& runs);
    // The label columns beside the plot: the runs' own axes and the common
    // scale.
    int32_t AxisColumns() const noexcept { return _yAxisRunCount + (_commonScale ? 1 : 0); }
    void DrawTimeAxis(IRenderer& renderer, const DrawContext& context, int64_t start, int64_t end);
    void DrawCursor(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs);
    bool CurveStartPoint(const Run& run, Run::Point& start) const;
    // Drawing: the plot area the curves are clipped to; the legend's height
    // (0 without one), which the curves and axis labels make room for; a
    // run point's y with that room made.
    Rect GetPlotArea() const;
    // The legend as it is drawn: its rows' texts, set in as many columns as
    // keep it within a third of the plot's height, and its box.
    struct LegendLayout {
        std::vector<ObjectRef<ITextLayout>> rows;
        float textHeight = 0.0f;
        float rowHeight = 0.0f;
        float textWidth = 0.0f;
        float columnWidth = 0.0f;
        float removeSide = 0.0f;
        std::size_t rowsPerColumn = 1;
        Rect box;
    };
    bool LayOutLegend(const std::vector<Run*>& runs, LegendLayout& layout);
    float LegendHeight(const std::vector<Run*>& runs);
    // A text colour of the chart that reads on its background, hue kept.
    uint32_t ReadableOnBackground(const DrawContext& context, uint32_t argb) const;
    // A run's line as drawn: its pen, standing out from the chart's background.
    uint32_t TraceArgb(const DrawContext& context, const Run& run) const;
    // Whether a run's line and legend swatch are dashed: on a dark plot,
    // once every hue shows.
    bool TraceDashed(const DrawContext& context, const Run& run) const;
    float CurveY(float y) const;
    // Where the curves are drawn: the plot below the legend.
    Rect GetCurveArea() const;

    Color _borderColor;
    Color _backgroundColor;
    Color _verticalLineColor;
    // Read by the collection thread when it asks for a run.
    std::atomic<uint32_t> _duration{1000};
    bool _showMemoryTrending;
    bool _useStartEnd;
    uint32_t _startDate;
    uint32_t _startTimeOfDay;
    uint32_t _endDate;
    uint32_t _endTimeOfDay;
    int64_t _startSeconds = 0;
    int64_t _endSeconds = 0;
    float _topOverride;
    float _bottomOverride;
    Font _timeFont;
    bool _showLegend;
    bool _showTime;
    bool _showDate;
    float _scrollBarSize;
    bool _smoothScrolling;
    Font _legendFont;
    Font _axisFont;
    float _cursorX = 0.0f;
    float _cursorY = 0.0f;
    bool _cursorShown = false;
    std::atomic<bool> _repaintRequested{false};
    EventConnection _animationTick;
    int64_t _lastDrawnEnd = 0;
    int32_t _yAxisRunCount = 0;
    float _labelColumnWidth = 0.0f;
    bool _firstDrawPending = false;
    // The top of the curves in the paint under way: below the legend.
    float _curveTop = 0.0f;
    bool _commonScale = false;
    // Whether the fixed window's view was fitted to the first answer since
    // the scroll bars were last reset.
    bool _viewFitted = false;
    // The now of the last tick, and whether the clock went back since the
    // chart last started over.
    int64_t _lastTickNow = 0;
    bool _clockWentBack = false;
    // When the source was last asked at its pace, and last read again.
    std::chrono::steady_clock::time_point _askedAt{};
    std::chrono::steady_clock::time_point _startedOverAt{};
    std::unique_ptr<CCollectTrendData> _collector;
    // Guarded by the lock (exclusive to write).
    int64_t _lastReceivedMs = 0;
    std::shared_mutex _lock;
    std::atomic<bool> _alternativeLanguage{false};
    Color _scrollBarFillColor;
    Color _scrollButtonFillColor;
    Color _scrollArrowFillColor;
    // Guarded by the lock: the histories, what the collection thread sees
    // of the runs, and what it asked for.
    std::unordered_map<uint32_t, ObjectRef<IChannelValueLogHistory>> _histories;
    std::vector<TrendRunInfo> _runInfos;
    std::vector<TrendChannelRunSettings> _pendingRuns;
    std::vector<PendingTexts> _pendingTexts;
    bool _acceptingRuns = false;
    uint64_t _runGeneration = 0;
    // Published by the GUI thread for the collection thread.
    std::atomic<bool> _dictionaryLanguage{false};
    std::atomic<bool> _memoryRefreshWanted{false};
    // Guarded by the lock: a source read again whose answer is not all in.
    bool _replacePending = false;
    std::atomic<int64_t> _followingUntilMs{-1};
};

} // namespace Drawing::Windows
