#pragma once

#include "Mimics/DrawingD2D/WindowsElements/IChannelValueLogHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <deque>

namespace Drawing::Windows {

class TrendChart;

// One curve of a group or log chart: its look, its value range and the
// screen points the chart draws, made frame by frame from the shown samples
// of its channel history. Properties, parent and points belong to the GUI
// thread; the points are built by the chart's drawing under its shared lock.
class TrendChartRunBase : public BindableObject {
public:
    struct Point {
        float x;
        float y;
    };

    static constexpr float kDefaultTopValue = 100.0f;
    static constexpr float kDefaultBottomValue = -100.0f;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> TitlePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> LineColorPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> LineWidthPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<FillPatternPDTraits> FillPatternPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillPatternColorPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> TopValuePD;
    static StaticValuePropertyDescriptor<FloatPDTraits> BottomValuePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowYAxisIntervalPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> AutoScalePD;

    static Object* Create();

    TrendChartRunBase();
    // Must have left its chart.
    ~TrendChartRunBase() override;
    TrendChartRunBase(const TrendChartRunBase&) = delete;
    TrendChartRunBase& operator=(const TrendChartRunBase&) = delete;

    const TypeDescriptor* GetType() const override;
    // The Title.
    StringBuffer GetDisplayName() const override;

    // The chart asks for its channel's history; only while it plays.
    virtual void Attach() {}
    virtual void Detach();
    // What the collection asks the servers for on the run's behalf.
    virtual TrendRunInfo GetRunInfo() const { return {}; }

    const StringBuffer& GetTitle() const noexcept { return _title; }
    void SetTitle(const StringBuffer& title);
    Color GetLineColor() const noexcept { return _lineColor; }
    void SetLineColor(Color color);
    float GetLineWidth() const noexcept { return _lineWidth; }
    void SetLineWidth(float width);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    Color GetFillPatternColor() const noexcept { return _fillPatternColor; }
    float GetTopValue() const noexcept { return _topValue; }
    // The chart's TopOverrideValue when it is a number, else NaN becomes the
    // default; refused below BottomValue.
    void SetTopValue(float value);
    float GetBottomValue() const noexcept { return _bottomValue; }
    void SetBottomValue(float value);
    bool GetShowYAxisInterval() const noexcept { return _showYAxisInterval; }
    void SetShowYAxisInterval(bool show);
    // AutoScale while the range does not follow the channel's range.
    bool GetAutoScale() const noexcept { return _autoScale && !_bindToRange; }
    void SetAutoScale(bool autoScale);
    void SetBindToRange(bool bind) noexcept { _bindToRange = bind; }
    float GetAxisStep() const noexcept { return _axisStep; }

    TrendChart* GetParent() const noexcept { return _parent; }
    void SetParent(TrendChart* chart);
    void ClearParent();
    IChannelValueLogHistory* GetHistory() const noexcept { return _history.Get(); }

    // Window in 100-ns ticks; under the chart's shared lock.
    void UpdatePoints(int64_t windowStart, int64_t windowEnd);
    void MarkForRebuild() noexcept { _rebuild = true; }
    const std::deque<Point>& GetPoints() const noexcept { return _points; }

protected:
    void KeepHistory(ObjectRef<IChannelValueLogHistory> history);
    void RedrawParent();

private:
    void AppendPoints(int64_t windowStart, int64_t windowEnd);
    void TrimPoints(float left);
    void ApplyAutoScale();
    float CurveTop() const;
    float CurveBottom() const;

    TrendChart* _parent = nullptr;
    StringBuffer _title;
    Color _lineColor;
    Color _fillColor;
    Color _fillPatternColor;
    FillPattern _fillPattern;
    float _lineWidth;
    float _topValue;
    float _bottomValue;
    bool _showYAxisInterval;
    float _axisStep = 0.0f;
    bool _autoScale;
    bool _bindToRange = false;
    ObjectRef<IChannelValueLogHistory> _history;
    std::deque<Point> _points;
    int64_t _lastPointTime = 0;
    bool _rebuild = false;
};

// A run of one channel ("TrendChartRun" in page files).
class TrendChartChannelRun : public TrendChartRunBase {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> TAGNamePD;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;

    static Object* Create();

    TrendChartChannelRun();

    const TypeDescriptor* GetType() const override;
    void Attach() override;
    TrendRunInfo GetRunInfo() const override { return {TrendRunKind::Channel, _channelNumber, {}}; }

    const StringBuffer& GetTagName() const noexcept { return _tagName; }
    void SetTagName(const StringBuffer& tagName);
    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channel);

private:
    StringBuffer _tagName;
    uint32_t _channelNumber = 0;
};

} // namespace Drawing::Windows
