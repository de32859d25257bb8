#pragma once

#include "Mimics/DrawingD2D/WindowsElements/ChartBase.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChartRun.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Drawing {
class ITextLayout;
}

namespace Drawing::Windows {

class ChartCsvExport;

// The zoom commands of the trend actions.
enum class TrendZoomAction : int32_t {
    ZoomReset = 0,
    ZoomLeftIn = 1,
    ZoomLeftOut = 2,
    ZoomMiddleIn = 3,
    ZoomMiddleOut = 4,
    ZoomRightIn = 5,
    ZoomRightOut = 6,
};

// Scrolling curves of the recent values of channels ("Trending" in page
// files). Each run draws from its channel's value history, which the
// channel collector extends on every hand-off; the chart shows the last
// DurationShown seconds, following the present, and the operator scrolls
// back with a horizontal scroll bar and zooms with the wheel. Times are the
// histories' clock (ChannelValueHistory::Now); labels are the wall clock in
// the current zone. Design runs come from the page file; play-mode runs are
// added by the trend actions and go when play stops. GUI thread only.
class RunChart : public ChartBase {
public:
    using WallClock = int64_t (*)(); // 100-nanosecond units since 1970, UTC

    static constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
    static constexpr uint32_t kMinimumDuration = 2;
    static constexpr uint32_t kTrendColorCount = 12;
    static constexpr float kMargin = 10.0f;
    static constexpr float kLegendPadding = 5.0f;
    static constexpr float kTimeLabelFontSize = 12.0f;
    static constexpr int32_t kWheelNotch = 120;
    // Axis labels are counted, not added up: a float v + step can equal v.
    static constexpr int32_t kMaximumAxisLabels = 1000;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> DurationShownPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> DurationStoredPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> BorderColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowLegendPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> LegendFontSizePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowTimePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> ScrollBarSizePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> SmoothScrollingPD;
    static ObjectCollectionPropertyDescriptor RunsPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollBarFillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollButtonFillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollArrowFillColorPD;

    static Object* Create();

    RunChart();
    ~RunChart() override;
    RunChart(const RunChart&) = delete;
    RunChart& operator=(const RunChart&) = delete;

    const TypeDescriptor* GetType() const override;
    // "LineColor" answers BorderColor.
    PropertyDescriptor* FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd) override;
    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetFillColorPD() override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void DrawLockOverlay(IRenderer& renderer, const DrawContext& context) override;
    void OnMouseMove(IPlayWindow* window, bool playMode, float x, float y) override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    // The read-out cursor and a scroll-bar press end as at a release where
    // the pointer was last.
    void OnCaptureLost(IPlayWindow* window) override;
    bool OnMouseWheel(IPlayWindow* window, bool playMode, float x, float y, int32_t wheelDelta) override;
    void StartPlaying() override;
    void StopPlaying() override;

    // Design runs.
    void InsertRun(uint32_t index, RunChartRun* run);
    void RemoveRun(uint32_t index);
    uint32_t GetRunCount() const noexcept { return static_cast<uint32_t>(_runs.size()); }
    RunChartRun* GetRunAt(uint32_t index) const { return _runs.at(index).Get(); }
    // Play-mode runs, for the trend actions.
    void AddChannelRun(uint32_t channel, bool bindToRange, bool bindToDescription);
    void AddChannelRunWithRange(uint32_t channel, bool bindToRange, float rangeLow, float rangeHigh, bool autoScale,
                                bool showYAxisInterval);
    void AddPlayModeRun(RunChartRun* run);
    void RemoveChannelRuns(uint32_t channel);
    void RemovePlayModeRuns();
    const std::vector<ObjectRef<RunChartRun>>& GetPlayModeRuns() const noexcept { return _playModeRuns; }
    void Zoom(IPlayWindow* window, TrendZoomAction action);
    // The runs' stored values as a CSV file, as the log chart writes its
    // own; the writer is waited for, never left running on its own.
    int32_t Export(const std::u16string& path, std::function<void(const std::u16string&)> completion);
    // Waits for the export's writer. For tests.
    void JoinExport();

    uint32_t GetDurationShown() const noexcept { return _durationShown; }
    void SetDurationShown(uint32_t seconds);
    uint32_t GetDurationStored() const noexcept { return _durationStored; }
    void SetDurationStored(uint32_t seconds);
    Color GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(Color color);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    bool GetShowLegend() const noexcept { return _showLegend; }
    void SetShowLegend(bool show);
    float GetLegendFontSize() const noexcept { return _legendFont._size; }
    void SetLegendFontSize(float size);
    bool GetShowTime() const noexcept { return _showTime; }
    void SetShowTime(bool show);
    float GetScrollBarSize() const noexcept { return _scrollBarSize; }
    void SetScrollBarSize(float size);
    bool GetSmoothScrolling() const noexcept { return _smoothScrolling; }
    void SetSmoothScrolling(bool smooth);
    Color GetScrollBarFillColor() const noexcept { return _scrollBarFillColor; }
    void SetScrollBarFillColor(Color color);
    Color GetScrollButtonFillColor() const noexcept { return _scrollButtonFillColor; }
    void SetScrollButtonFillColor(Color color);
    Color GetScrollArrowFillColor() const noexcept { return _scrollArrowFillColor; }
    void SetScrollArrowFillColor(Color color);

    // Geometry of the plot.
    float GetStartSignalArea() const noexcept;
    float GetEndSignalArea() const noexcept;
    float GetSignalWidth() const noexcept { return GetEndSignalArea() - GetStartSignalArea(); }
    float GetSignalBottom() const noexcept { return GetY() + GetHeight() - _scrollBarSize; }
    float GetCurveBottom() const noexcept;
    // Where the curves and their scales begin: below the legend when one
    // is shown.
    float GetPlotTop() const noexcept { return GetY() + _legendDepth; }
    Rect GetScrollBarRect() const override;
    // The runs that show a value axis of their own.
    int32_t GetAxisColumnCount() const;
    // A run's axis came or went: the plot's width changes with it.
    void YAxisShownChanged();
    float GetAxisLabelWidth() const noexcept { return _axisLabelWidth; }
    float TimeToX(int64_t time, int64_t windowStart, int64_t windowEnd) const;
    // y of v on the axis scale high..low, held inside the plot.
    float ValueToAxisY(float value, float high, float low) const;

    // [start, end] on the histories' clock, from the current scroll bar.
    void ComputeVisibleWindow(int64_t now, int64_t& start, int64_t& end) const;
    void ResetScrollBar(ScrollBar& scrollBar) override;
    int64_t GetPreviousWindowEnd() const noexcept { return _previousWindowEnd; }
    void MarkRunsForRebuild() override;
    // One animation tick, as the host's 30 ms event runs it.
    void OnAnimationTick();
    bool IsRedrawRequested() const noexcept { return _redrawRequested; }
    bool IsCursorActive() const noexcept { return _cursorActive; }
    const std::map<const RunChartRun*, Rect>& GetLegendButtons() const noexcept { return _legendButtons; }

    // The labels of an axis from low to high by step, at most count of them.
    static int32_t CountAxisLabels(float low, float high, float step);
    // The wall clock; null puts the system clock back. For tests.
    static void SetWallClock(WallClock clock) noexcept;
    static int64_t WallNow();

private:
    static void InsertRunItem(Object* object, uint32_t index, Object* child);
    static void RemoveRunItem(Object* object, uint32_t index);
    static void OnAnimationTickEvent(void* context, uint64_t nowMs);

    void UpdateScrollBarRange(int64_t now, int64_t windowStart, int64_t windowEnd);
    void TakeOutPlayModeRun(std::size_t index);
    std::vector<RunChartRun*> AllRuns() const;

    std::vector<RunChartRun*> BuildDrawList(const DrawContext& context) const;
    std::vector<RunChartRun*> BuildShownList() const;
    void DrawRuns(IRenderer& renderer, const DrawContext& context, const std::vector<RunChartRun*>& drawList);
    void DrawCurve(IRenderer& renderer, const DrawContext& context, const RunChartRun& run);
    void DrawCurveAggregated(IRenderer& renderer, const DrawContext& context, const RunChartRun& run);
    void DrawYAxisLabels(IRenderer& renderer, const DrawContext& context, const RunChartRun& run, int32_t& axisIndex);
    void DrawTimeAxis(IRenderer& renderer, const DrawContext& context, int64_t start, int64_t end, int64_t wallStart,
                      int64_t wallEnd);
    void DrawLegend(IRenderer& renderer, const DrawContext& context, const std::vector<RunChartRun*>& shownList);
    // The legend box's height for its rows.
    float LegendHeight(const std::vector<RunChartRun*>& shownList);
    void DrawCursor(IRenderer& renderer, const DrawContext& context, const std::vector<RunChartRun*>& shownList);
    void DrawPreview(IRenderer& renderer, const DrawContext& context, const std::vector<RunChartRun*>& drawList);
    // The present end of a curve and whether there is one.
    bool CurveStartPoint(const RunChartRun& run, RunChartRun::Point& start) const;
    // A run's line as drawn: its pen, standing out from the chart's fill.
    uint32_t TraceArgb(const DrawContext& context, const RunChartRun& run) const;
    // Notes a run's curve as drawn over the signal area.
    void NoteTrace(const DrawContext& context, const RunChartRun& run, uint32_t lineArgb);

    Color _fillColor;
    Color _borderColor;
    uint32_t _durationShown;
    uint32_t _durationStored;
    Font _timeFont;
    Font _axisFont;
    bool _showLegend;
    bool _showTime;
    float _scrollBarSize;
    bool _smoothScrolling;
    Font _legendFont;
    float _lastPointerX = 0.0f;
    float _lastPointerY = 0.0f;
    bool _cursorActive = false;
    bool _redrawRequested = false;
    uint32_t _nextColorIndex = 0;
    std::vector<ObjectRef<RunChartRun>> _runs;
    std::vector<ObjectRef<RunChartRun>> _playModeRuns;
    EventConnection _animationTick;
    int64_t _previousWindowEnd = 0;
    std::map<const RunChartRun*, Rect> _legendButtons;
    float _axisLabelWidth = 0.0f;
    // How far the legend reaches down from the chart's top, as last drawn.
    float _legendDepth = 0.0f;
    Color _scrollBarFillColor;
    Color _scrollButtonFillColor;
    Color _scrollArrowFillColor;
    // Last, so that it goes first: its writer is waited for before the rest.
    std::unique_ptr<ChartCsvExport> _export;
};

} // namespace Drawing::Windows
