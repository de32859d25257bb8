#pragma once

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Geometry/VectorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"
#include "Mimics/DrawingLib/Properties/TypedValueCollectionPropertyDescriptor.h"

#include <cstdint>
#include <vector>

namespace Drawing {

// A smooth curve of joined cubic Bézier segments through the stored points,
// optionally closed, with the enclosed area filled. Only the placed points
// are stored; every segment after the first mirrors the previous second
// control point through the joint. Takes no pointer input.
class Bezier : public Element {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> WidthPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> LineColorPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> LineStylePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ClosedOutlinePD;
    static TypedValueCollectionPropertyDescriptor<VectorPDTraits> PointsPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<FillPatternPDTraits> FillPatternPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillPatternColorPD;

    static Object* Create();

    Bezier();
    Bezier(const Bezier& other) = default;

    const TypeDescriptor* GetType() const override;

    // Nothing with fewer than two points or with a coordinate that is not a
    // finite number.
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void DrawLockOverlay(IRenderer& renderer, const DrawContext& context) override;
    // The control points' box grown by half the width: the curve lies in
    // the hull of its control points.
    void Invalidate() override;
    // Reads quietly: its notifications only redraw and raise events.
    bool ReadsQuietly() const override;

    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetFillColorPD() override;
    ValuePropertyDescriptor* GetFillPatternColorPD() override;
    ValuePropertyDescriptor* GetLineWidthPD() override;
    ValuePropertyDescriptor* GetLineStylePD() override;
    ValuePropertyDescriptor* GetFillPatternPD() override;

    // The control points for the renderer: the stored points with the
    // mirrored first control point put in before every segment after the
    // first; box (when given) grows from the first point over all of them.
    std::vector<Vector> ExpandControlPoints(Rect* box = nullptr) const;
    void InsertPoint(uint32_t index, const Vector& point);
    const std::vector<Vector>& GetPoints() const noexcept { return _points; }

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

private:
    void StorePoint(uint32_t index, const Vector& point);

    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr bool kClosedOutlineDefault = false;
    static constexpr Color kFillColorDefault = Color::PanelFace;
    static constexpr FillPattern kFillPatternDefault = FillPattern::Solid;
    static constexpr Color kFillPatternColorDefault = Color::Foreground;
    static constexpr Color kLineColorDefault = Color::Foreground;
    static constexpr LineStyle kLineStyleDefault = LineStyle::Flat;
    static constexpr float kWidthDefault = 1.0f;

    bool HasDrawablePoints() const;

    std::vector<Vector> _points;
    LineStyle _lineStyle;
    FillPattern _fillPattern;
    Color _lineColor;
    Color _fillColor;
    Color _fillPatternColor;
    float _width;
    bool _closedOutline;
};

} // namespace Drawing
