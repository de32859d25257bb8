#pragma once

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Geometry/VectorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/CapStyle.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"

#include <array>

namespace Drawing {

// A straight segment from P0 to P1 with a cap at each end. The end point is
// stored Cartesian; the polar form (length and clockwise angle around P0) is
// computed on every read. Takes no pointer input.
class Line : public Element {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> WidthPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ColorPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> LineStylePD;
    static StaticValuePropertyDescriptor<VectorPDTraits> P0PD;
    static StaticValuePropertyDescriptor<VectorPDTraits> P1PD;
    static StaticValuePropertyDescriptor<CoordPDTraits> X0PD;
    static StaticValuePropertyDescriptor<CoordPDTraits> Y0PD;
    static StaticValuePropertyDescriptor<CoordPDTraits> X1PD;
    static StaticValuePropertyDescriptor<CoordPDTraits> Y1PD;
    static StaticValuePropertyDescriptor<CoordPDTraits> PolarLengthPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> PolarAnglePD;
    static StaticValuePropertyDescriptor<CapStylePDTraits> P0CapStylePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> P0CapSizePD;
    static StaticValuePropertyDescriptor<CapStylePDTraits> P1CapStylePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> P1CapSizePD;

    static Object* Create();

    Line();
    Line(const Line& other) = default;

    const TypeDescriptor* GetType() const override;

    // Nothing for a segment of no length or with a coordinate that is not a
    // finite number.
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void DrawLockOverlay(IRenderer& renderer, const DrawContext& context) override;
    // Skipped for a transparent colour unless the line flashes.
    void Invalidate() override;
    // Reads quietly: its notifications only redraw and raise events.
    bool ReadsQuietly() const override;

    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetLineWidthPD() override;
    ValuePropertyDescriptor* GetLineStylePD() override;
    ValuePropertyDescriptor* GetP0CapStylePD() override;
    ValuePropertyDescriptor* GetP1CapStylePD() override;
    ValuePropertyDescriptor* GetP0CapSizePD() override;
    ValuePropertyDescriptor* GetP1CapSizePD() override;

    // The segment widened by half the larger of width and cap size on each
    // side; the caps lie inside the segment, so nothing beyond its ends.
    std::array<Vector, 4> GetBoundingQuad() const;
    // All four at once: redraws the old and new area, with the events of the
    // changed coordinates and of the polar form.
    void SetPoints(float x0, float y0, float x1, float y1);

    float GetWidth() const noexcept { return _width; }
    void SetWidth(float width);
    Color GetColor() const noexcept { return _color; }
    void SetColor(Color color);
    LineStyle GetLineStyle() const noexcept { return _lineStyle; }
    void SetLineStyle(LineStyle style);
    Vector GetP0() const noexcept { return {_x0, _y0}; }
    void SetP0(const Vector& p) { SetPoints(p.x, p.y, _x1, _y1); }
    Vector GetP1() const noexcept { return {_x1, _y1}; }
    void SetP1(const Vector& p) { SetPoints(_x0, _y0, p.x, p.y); }
    float GetX0() const noexcept { return _x0; }
    void SetX0(float x) { SetPoints(x, _y0, _x1, _y1); }
    float GetY0() const noexcept { return _y0; }
    void SetY0(float y) { SetPoints(_x0, y, _x1, _y1); }
    float GetX1() const noexcept { return _x1; }
    void SetX1(float x) { SetPoints(_x0, _y0, x, _y1); }
    float GetY1() const noexcept { return _y1; }
    void SetY1(float y) { SetPoints(_x0, _y0, _x1, y); }
    float GetPolarLength() const;
    void SetPolarLength(float length);
    // Degrees, -180 to 180; positive turns clockwise on screen.
    float GetPolarAngle() const;
    void SetPolarAngle(float degrees);
    CapStyle GetP0CapStyle() const noexcept { return _p0CapStyle; }
    void SetP0CapStyle(CapStyle style);
    float GetP0CapSize() const noexcept { return _p0CapSize; }
    void SetP0CapSize(float size);
    CapStyle GetP1CapStyle() const noexcept { return _p1CapStyle; }
    void SetP1CapStyle(CapStyle style);
    float GetP1CapSize() const noexcept { return _p1CapSize; }
    void SetP1CapSize(float size);

private:
    // Out of line, so that points stored while the line is read run only a
    // few instructions of code.
    [[gnu::noinline]] void SetPointsNotified(float x0, float y0, float x1, float y1);

    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr Color kColorDefault = Color::Foreground;
    static constexpr LineStyle kLineStyleDefault = LineStyle::Flat;
    static constexpr float kP0CapSizeDefault = 10.0f;
    static constexpr CapStyle kP0CapStyleDefault = CapStyle::Flat;
    static constexpr float kP1CapSizeDefault = 10.0f;
    static constexpr CapStyle kP1CapStyleDefault = CapStyle::Flat;
    static constexpr float kWidthDefault = 1.0f;

    bool HasFiniteGeometry() const;

    float _width;
    float _x0;
    float _y0;
    float _x1;
    float _y1;
    float _p0CapSize;
    float _p1CapSize;
    CapStyle _p0CapStyle;
    CapStyle _p1CapStyle;
    Color _color;
    LineStyle _lineStyle;
};

} // namespace Drawing
