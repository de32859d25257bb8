#pragma once

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/RadarChartPoint.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"

#include <cstdint>
#include <vector>

namespace Drawing {

// A polar plot: a closed, filled polygon through points given by amplitude
// and polar angle around (X, Y), over optional concentric scale circles.
// Angle 0 points up and angles grow clockwise on the screen. Takes no
// pointer input. GUI thread only.
class RadarChart : public Element {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> XPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> YPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> WidthPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> LineColorPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> LineStylePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowScalePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScaleColorPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> ScaleStylePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> ScaleBoundsPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> ScaleStepPD;
    static ObjectCollectionPropertyDescriptor PointsPD;

    static Object* Create();

    RadarChart();
    // Must be detached; releases its points.
    ~RadarChart() override;
    RadarChart(const RadarChart&) = delete;
    RadarChart& operator=(const RadarChart&) = delete;

    const TypeDescriptor* GetType() const override;

    // The chart's own bindings first, then every point in order.
    void AttachDataProvider(IDataProvider* provider) override;
    // Every point first, then the chart's own bindings.
    void DetachDataProvider(IDataProvider* provider) override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void DrawLockOverlay(IRenderer& renderer, const DrawContext& context) override;
    // The polygon grown by half the width; the scale is not part of it.
    void Invalidate() override;

    // The point must belong to no chart.
    void InsertPoint(uint32_t index, RadarChartPoint* point);
    void RemovePointAt(uint32_t index);
    uint32_t GetPointCount() const noexcept { return static_cast<uint32_t>(_points.size()); }
    RadarChartPoint* GetPointAt(uint32_t index) const { return _points.at(index).Get(); }
    // Where a point of this amplitude and angle lies.
    Vector GetPointPosition(float amplitude, float polarAngle) const;

    float GetX() const noexcept { return _x; }
    void SetX(float x);
    float GetY() const noexcept { return _y; }
    void SetY(float y);
    float GetWidth() const noexcept { return _width; }
    void SetWidth(float width);
    LineStyle GetLineStyle() const noexcept { return _lineStyle; }
    void SetLineStyle(LineStyle style);
    Color GetLineColor() const noexcept { return _lineColor; }
    void SetLineColor(Color color);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    bool GetShowScale() const noexcept { return _showScale; }
    void SetShowScale(bool show);
    float GetScaleBounds() const noexcept { return _scaleBounds; }
    void SetScaleBounds(float radius);
    uint32_t GetScaleStep() const noexcept { return _scaleStep; }
    void SetScaleStep(uint32_t count);
    Color GetScaleColor() const noexcept { return _scaleColor; }
    void SetScaleColor(Color color);
    LineStyle GetScaleStyle() const noexcept { return _scaleStyle; }
    void SetScaleStyle(LineStyle style);

private:
    static void InsertPointItem(Object* object, uint32_t index, Object* child);
    static void RemovePointItem(Object* object, uint32_t index);
    std::vector<Vector> GetPointPositions() const;

    float _x;
    float _y;
    float _width;
    LineStyle _lineStyle;
    Color _lineColor;
    Color _fillColor;
    bool _showScale;
    float _scaleBounds;
    uint32_t _scaleStep;
    Color _scaleColor;
    LineStyle _scaleStyle;
    std::vector<ObjectRef<RadarChartPoint>> _points;
};

} // namespace Drawing
