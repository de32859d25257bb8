#pragma once

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/Point.h"
#include "Mimics/DrawingLib/Graphics/CapStyle.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"

#include <cstdint>
#include <vector>

namespace Drawing {

// An open or closed chain of segments through bindable points, with the
// enclosed polygon filled and caps on an open chain's ends. Page files name
// it "Polyline". Takes no pointer input.
class PolyLine : public Element {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> WidthPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> LineColorPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> LineStylePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ClosedOutlinePD;
    static ObjectCollectionPropertyDescriptor PointsPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<FillPatternPDTraits> FillPatternPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillPatternColorPD;
    static StaticValuePropertyDescriptor<CapStylePDTraits> BeginCapStylePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> BeginCapSizePD;
    static StaticValuePropertyDescriptor<CapStylePDTraits> EndCapStylePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> EndCapSizePD;

    static Object* Create();

    PolyLine();
    // Must be detached; releases its points.
    ~PolyLine() override;

    const TypeDescriptor* GetType() const override;

    // Points first, then the polyline's own bindings.
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    // Nothing with fewer than two points or with a coordinate that is not a
    // finite number.
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void DrawLockOverlay(IRenderer& renderer, const DrawContext& context) override;
    // The points' box grown by half the width; the caps do not enlarge it.
    void Invalidate() override;
    // Reads quietly: its notifications only redraw and raise events.
    bool ReadsQuietly() const override;

    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetFillColorPD() override;
    ValuePropertyDescriptor* GetFillPatternColorPD() override;
    ValuePropertyDescriptor* GetLineWidthPD() override;
    ValuePropertyDescriptor* GetLineStylePD() override;
    ValuePropertyDescriptor* GetFillPatternPD() override;

    // A point without coordinates is placed from its neighbours (between
    // two, or half a segment beyond an end) and may land at another index.
    void InsertPoint(uint32_t index, Point* point);
    void RemovePointAt(uint32_t index);
    uint32_t GetPointCount() const noexcept { return static_cast<uint32_t>(_points.size()); }
    Point* GetPointAt(uint32_t index) const { return _points.at(index).Get(); }

    float GetWidth() const noexcept { return _width; }
    void SetWidth(float width);
    Color GetLineColor() const noexcept { return _lineColor; }
    void SetLineColor(Color color);
    LineStyle GetLineStyle() const noexcept { return _lineStyle; }
    void SetLineStyle(LineStyle style);
    bool GetClosedOutline() const noexcept { return _closedOutline; }
    void SetClosedOutline(bool closed);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern pattern);
    Color GetFillPatternColor() const noexcept { return _fillPatternColor; }
    void SetFillPatternColor(Color color);
    CapStyle GetBeginCapStyle() const noexcept { return _beginCapStyle; }
    void SetBeginCapStyle(CapStyle style);
    float GetBeginCapSize() const noexcept { return _beginCapSize; }
    void SetBeginCapSize(float size);
    CapStyle GetEndCapStyle() const noexcept { return _endCapStyle; }
    void SetEndCapStyle(CapStyle style);
    float GetEndCapSize() const noexcept { return _endCapSize; }
    void SetEndCapSize(float size);

private:
    void StorePoint(uint32_t index, Point* point);

    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr float kBeginCapSizeDefault = 10.0f;
    static constexpr CapStyle kBeginCapStyleDefault = CapStyle::Flat;
    static constexpr bool kClosedOutlineDefault = false;
    static constexpr float kEndCapSizeDefault = 10.0f;
    static constexpr CapStyle kEndCapStyleDefault = CapStyle::Flat;
    static constexpr Color kFillColorDefault = Color::PanelFace;
    static constexpr FillPattern kFillPatternDefault = FillPattern::Solid;
    static constexpr Color kFillPatternColorDefault = Color::Foreground;
    static constexpr Color kLineColorDefault = Color::Foreground;
    static constexpr LineStyle kLineStyleDefault = LineStyle::Flat;
    static constexpr float kWidthDefault = 1.0f;

    static void InsertPointItem(Object* object, uint32_t index, Object* child);
    static void RemovePointItem(Object* object, uint32_t index);
    // The vertices in order; false when fewer than two or one is not finite.
    bool CopyDrawablePoints(std::vector<Vector>& points) const;

    std::vector<ObjectRef<Point>> _points;
    Color _lineColor;
    Color _fillColor;
    Color _fillPatternColor;
    float _width;
    bool _closedOutline;
    FillPattern _fillPattern;
    LineStyle _lineStyle;
    float _beginCapSize;
    float _endCapSize;
    CapStyle _beginCapStyle;
    CapStyle _endCapStyle;
};

} // namespace Drawing
