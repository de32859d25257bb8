#pragma once

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Geometry/PathGeometry.h"
#include "Mimics/DrawingLib/Geometry/VectorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/ArcCloseStyle.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/LinePosition.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"

namespace Drawing {

// Ellipses, circles, elliptic arcs, pie sectors and chord segments: a centre,
// two radii, an arc from a begin angle over a signed length (degrees,
// clockwise on screen from the rightmost point), a border inside, centred
// on or outside the outline, a patterned fill with optional radial lighting.
// Takes no pointer input.
class Ellipse : public Element {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> BorderWidthPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> BorderStylePD;
    static StaticValuePropertyDescriptor<LinePositionPDTraits> LinePositionPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> BorderColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<FillPatternPDTraits> FillPatternPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillPatternColorPD;
    static StaticValuePropertyDescriptor<LightingStylePDTraits> LightingStylePD;
    static StaticValuePropertyDescriptor<VectorPDTraits> CenterPD;
    static StaticValuePropertyDescriptor<VectorPDTraits> RadiusPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CenterXPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CenterYPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> RadiusXPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> RadiusYPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> ArcBeginPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> ArcEndPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> ArcLengthPD;
    static StaticValuePropertyDescriptor<ArcCloseStylePDTraits> ArcCloseStylePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> OutlineClosedPD;

    static Object* Create();

    Ellipse();
    Ellipse(const Ellipse& other) = default;

    const TypeDescriptor* GetType() const override;
    // Older pages: "AngleStart" is ArcBegin, "AngleLength" ArcLength.
    PropertyDescriptor* FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd) override;

    // Nothing for a centre, radius or width that is not a finite number.
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void DrawLockOverlay(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    // Reads quietly: its notifications only redraw and raise events.
    bool ReadsQuietly() const override;

    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetFillColorPD() override;
    ValuePropertyDescriptor* GetFillPatternColorPD() override;
    ValuePropertyDescriptor* GetLineWidthPD() override;
    ValuePropertyDescriptor* GetLineStylePD() override;
    ValuePropertyDescriptor* GetFillPatternPD() override;
    ValuePropertyDescriptor* GetLightingStylePD() override;

    // Half the size of all the border can cover; throws
    // NotImplementedException for an unknown LinePosition.
    Vector GetOuterRadii() const;
    // The whole ellipse's outer box, also for arcs.
    Rect GetBounds() const;
    bool IsWholeEllipse() const noexcept;
    // Begins a figure at the arc's start and adds the arc to its end.
    void BuildArc(float rx, float ry, bool filledFigure, PathGeometry& geometry) const;
    // The outline stroked at width (an arc only; a whole ellipse is drawn
    // as an ellipse with GetOutlineRadii).
    PathGeometry BuildOutlineGeometry(float width) const;
    // The pie or chord region of an arc, whatever OutlineClosed says.
    PathGeometry BuildFillGeometry() const;
    Vector GetOutlineRadii(float width) const;
    Vector GetFillRadii() const;

    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float width);
    LineStyle GetBorderStyle() const noexcept { return _borderStyle; }
    void SetBorderStyle(LineStyle style);
    LinePosition GetLinePosition() const noexcept { return _linePosition; }
    void SetLinePosition(LinePosition position);
    Color GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(Color color);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern pattern);
    Color GetFillPatternColor() const noexcept { return _fillPatternColor; }
    void SetFillPatternColor(Color color);
    LightingStyle GetLightingStyle() const noexcept { return _lightingStyle; }
    void SetLightingStyle(LightingStyle style);
    Vector GetCenter() const noexcept { return {_centerX, _centerY}; }
    void SetCenter(const Vector& center);
    Vector GetRadius() const noexcept { return {_radiusX, _radiusY}; }
    void SetRadius(const Vector& radius);
    float GetCenterX() const noexcept { return _centerX; }
    void SetCenterX(float x);
    float GetCenterY() const noexcept { return _centerY; }
    void SetCenterY(float y);
    float GetRadiusX() const noexcept { return _radiusX; }
    void SetRadiusX(float r);
    float GetRadiusY() const noexcept { return _radiusY; }
    void SetRadiusY(float r);
    float GetArcBegin() const noexcept { return _arcBegin; }
    // The end angle moves with it.
    void SetArcBegin(float degrees);
    float GetArcEnd() const noexcept { return _arcBegin + _arcLength; }
    // Sets ArcLength to the difference.
    void SetArcEnd(float degrees);
    float GetArcLength() const noexcept { return _arcLength; }
    void SetArcLength(float degrees);
    ArcCloseStyle GetArcCloseStyle() const noexcept { return _arcCloseStyle; }
    void SetArcCloseStyle(ArcCloseStyle style);
    bool GetOutlineClosed() const noexcept { return _outlineClosed; }
    void SetOutlineClosed(bool closed);

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr float kArcBeginDefault = 0.0f;
    static constexpr ArcCloseStyle kArcCloseStyleDefault = ArcCloseStyle::Pie;
    static constexpr float kArcLengthDefault = 360.0f;
    static constexpr Color kBorderColorDefault = Color::Foreground;
    static constexpr LineStyle kBorderStyleDefault = LineStyle::Flat;
    static constexpr float kBorderWidthDefault = 1.0f;
    static constexpr Color kFillColorDefault = Color::Background;
    static constexpr FillPattern kFillPatternDefault = FillPattern::Solid;
    static constexpr Color kFillPatternColorDefault = Color::Foreground;
    static constexpr LightingStyle kLightingStyleDefault = LightingStyle::None;
    static constexpr LinePosition kLinePositionDefault = LinePosition::Inside;
    static constexpr bool kOutlineClosedDefault = false;

    bool HasFiniteGeometry() const;
    Vector PointAt(float degrees, float rx, float ry) const;

    float _centerX;
    float _centerY;
    float _radiusX;
    float _radiusY;
    float _arcBegin;
    float _arcLength;
    bool _outlineClosed;
    ArcCloseStyle _arcCloseStyle;
    LineStyle _borderStyle;
    FillPattern _fillPattern;
    LightingStyle _lightingStyle;
    LinePosition _linePosition;
    float _borderWidth;
    Color _borderColor;
    Color _fillColor;
    Color _fillPatternColor;
};

} // namespace Drawing
