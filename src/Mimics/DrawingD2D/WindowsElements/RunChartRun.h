#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/TimestampedChannelValueBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/TimestampedFloat.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Host/IChannelValueHistory.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <deque>

namespace Drawing::Windows {

class RunChart;

// One curve of a run chart: its channel, its look, the value range mapped
// onto the chart's height, and the screen points the chart draws. While the
// chart plays the run holds its channel's value history and, at every
// frame, turns the samples new since the last frame into points, shifts the
// older ones left by the time gone by and drops those that left the plot.
// GUI thread only.
class RunChartRun : public BindableObject {
public:
    using TimestampedChannelValueBinding = Windows::TimestampedChannelValueBinding;

    struct Point {
        float x;
        float y;
    };
    struct Scale {
        float low;
        float high;
        float step;
    };

    static constexpr float kDefaultTopValue = 100.0f;
    static constexpr float kDefaultBottomValue = -100.0f;
    static constexpr uint32_t kMinimumSamplingIntervalMs = 100;
    // The angle the AnglePlot rule wraps by.
    static constexpr float kFullTurn = 360.0f;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> RunShownPD;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> TitlePD;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> TAGNamePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> LineColorPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> LineWidthPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<FillPatternPDTraits> FillPatternPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillPatternColorPD;
    static StaticValuePropertyDescriptor<TimestampedFloatPDTraits> ValuePD;
    static StaticValuePropertyDescriptor<FloatPDTraits> BottomValuePD;
    static StaticValuePropertyDescriptor<FloatPDTraits> TopValuePD;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> SamplingIntervalPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> PredictNextValuePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> AnglePlotPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowYAxisIntervalPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> AutoScalePD;

    static Object* Create();

    RunChartRun();
    // Must have left its chart.
    ~RunChartRun() override;
    RunChartRun(const RunChartRun&) = delete;
    RunChartRun& operator=(const RunChartRun&) = delete;

    const TypeDescriptor* GetType() const override;
    // The Title.
    StringBuffer GetDisplayName() const override;
    // A page file's range comes in as written: a BottomValue above the
    // default TopValue is applied after the file's TopValue.
    void OnAttributesRead(AttributeList& attributes) override;
    // A timestamped channel binding only sets ChannelNumber and is not kept.
    void OnBindingInserting(uint32_t index, Binding* binding, bool& handled) override;

    bool GetRunShown() const noexcept { return _runShown; }
    const StringBuffer& GetTitle() const noexcept { return _title; }
    void SetTitle(const StringBuffer& title);
    const StringBuffer& GetTagName() const noexcept { return _tagName; }
    void SetTagName(const StringBuffer& tagName);
    Color GetLineColor() const noexcept { return _lineColor; }
    void SetLineColor(Color color);
    float GetLineWidth() const noexcept { return _lineWidth; }
    void SetLineWidth(float width);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    Color GetFillPatternColor() const noexcept { return _fillPatternColor; }
    TimestampedFloat GetValue() const noexcept { return {}; }
    void SetValue(const TimestampedFloat&) noexcept {}
    float GetTopValue() const noexcept { return _topValue; }
    // NaN becomes the default; a value below BottomValue is ignored.
    void SetTopValue(float value);
    float GetBottomValue() const noexcept { return _bottomValue; }
    // NaN becomes the default; a value above TopValue is ignored.
    void SetBottomValue(float value);
    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channel);
    uint32_t GetSamplingInterval() const noexcept { return _samplingIntervalMs; }
    // At least kMinimumSamplingIntervalMs.
    void SetSamplingInterval(uint32_t intervalMs);
    bool GetPredictNextValue() const noexcept { return _predictNextValue; }
    bool GetAnglePlot() const noexcept { return _anglePlot; }
    bool GetShowYAxisInterval() const noexcept { return _showYAxisInterval; }
    void SetShowYAxisInterval(bool show);
    // AutoScale while the range does not follow the channel's range.
    bool GetAutoScale() const noexcept { return IsFlagPairActive(); }
    void SetAutoScale(bool autoScale);
    bool IsFlagPairActive() const noexcept { return _autoScale && !_boundToRange; }
    void SetBindToRange(bool bound) noexcept { _boundToRange = bound; }
    // The range the AnglePlot rule compares with: the values given while the
    // chart did not play (page file, editor, the adding action), else the
    // property defaults.
    float GetUserTopValue() const noexcept { return _userTopValue; }
    float GetUserBottomValue() const noexcept { return _userBottomValue; }
    // The step of the last auto-scaling; 0 before any.
    float GetAxisStep() const noexcept { return _axisStep; }

    RunChart* GetParent() const noexcept { return _parent; }
    void SetParent(RunChart* chart);
    void ClearParent();
    // Only while the chart plays: the channel's history, kept DurationStored.
    void AttachHistory();
    void ReleaseHistory();
    IChannelValueHistory* GetHistory() const noexcept { return _history.Get(); }

    // Once per drawn frame; times on the history's clock.
    void UpdatePoints(int64_t windowStart, int64_t windowEnd);
    void MarkForRebuild() noexcept { _rebuild = true; }
    const std::deque<Point>& GetPoints() const noexcept { return _points; }
    int64_t GetLastSampleTime() const noexcept { return _lastSampleTime; }

    // The range a..b widened to round steps of about a ninth of it.
    static Scale NiceScale(float a, float b);

private:
    void AppendPoints(int64_t windowStart, int64_t windowEnd);
    void TrimPoints(float left);
    void ApplyAutoScale();
    // The curve's vertical extent: below the top margin, above the time labels.
    float CurveTop() const;
    float CurveBottom() const;
    void RedrawParent();
    void RebuildParent();

    RunChart* _parent = nullptr;
    bool _runShown;
    StringBuffer _title;
    StringBuffer _tagName;
    Color _lineColor;
    Color _fillColor;
    Color _fillPatternColor;
    FillPattern _fillPattern;
    bool _predictNextValue;
    float _lineWidth;
    float _topValue;
    float _bottomValue;
    uint32_t _channelNumber;
    uint32_t _samplingIntervalMs;
    ObjectRef<IChannelValueHistory> _history;
    bool _showYAxisInterval;
    float _axisStep = 0.0f;
    bool _autoScale;
    bool _boundToRange = false;
    std::deque<Point> _points;
    int64_t _lastSampleTime = 0;
    bool _rebuild = false;
    bool _anglePlot;
    float _userTopValue;
    float _userBottomValue;
};

} // namespace Drawing::Windows
