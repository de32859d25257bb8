/*
 * Holds the look of a rectangle shape as nine plain values, each paired with a getter, a setter
 * and a static property descriptor. Draw passes the stored values to DrawBorder and DrawFill; both
 * are public and take the look as arguments, so another element can draw its body with different
 * values. The rectangle and the line position still come from this object.
 */
#pragma once

#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/LinePosition.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"

namespace Drawing {

class ColorTable;

// The page's rectangular shape: a border and a fill, optionally with
// rounded corners. Takes no pointer input. Text boxes draw their body with
// its border and fill operations.
class Rectangle : public MovableSizableRectangularElement {
public:
    // A derived type needs its own descriptor and GetType override, as GetDrawTestRect and
    // ReadsQuietly compare GetType with this address to detect a plain rectangle.
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> BorderWidthPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> BorderStylePD;
    static StaticValuePropertyDescriptor<LinePositionPDTraits> LinePositionPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> BorderColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<FillPatternPDTraits> FillPatternPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillPatternColorPD;
    static StaticValuePropertyDescriptor<LightingStylePDTraits> LightingStylePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CornerRoundRadiusPD;

    static Object* Create();

    // Starts from the constants below rather than from the descriptors, which take the same
    // constants as their defaults, so a new rectangle matches what the descriptors report. The
    // initialisers follow the order of the fields, which is the order in which they run.
    Rectangle()
        : _borderStyle(kBorderStyleDefault)
        , _fillPattern(kFillPatternDefault)
        , _lightingStyle(kLightingStyleDefault)
        , _borderColor(kBorderColorDefault)
        , _fillColor(kFillColorDefault)
        , _fillPatternColor(kFillPatternColorDefault)
        , _borderWidth(kBorderWidthDefault)
        , _cornerRoundRadius(kCornerRoundRadiusDefault)
        , _linePosition(kLinePositionDefault)
    {}
    // Copies the nine appearance fields directly, without running their setters.
    Rectangle(const Rectangle& other) = default;

    const TypeDescriptor* GetType() const override;

    bool GetDrawTestRect(Rect& rect) override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    // Skipped while nothing of the element can show (see the colour rule).
    void Invalidate() override;
    bool ReadsQuietly() const override;

    // These let code that knows an element just by its base reach a property by its role; the
    // border plays the part of the line.
    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetFillColorPD() override;
    ValuePropertyDescriptor* GetFillPatternColorPD() override;
    ValuePropertyDescriptor* GetLinePositionPD() override;
    ValuePropertyDescriptor* GetLineWidthPD() override;
    ValuePropertyDescriptor* GetCornerRoundRadiusPD() override;
    ValuePropertyDescriptor* GetLineStylePD() override;
    ValuePropertyDescriptor* GetFillPatternPD() override;
    ValuePropertyDescriptor* GetLightingStylePD() override;

    // The element's rectangle grown by the part of the border lying outside
    // it; throws NotImplementedException for an unknown LinePosition.
    Rect GetOuterRect() const;
    // The border around GetOuterRect, stroked inside it.
    void DrawBorder(IRenderer& renderer, const DrawContext& context, float width, Color color, LineStyle lineStyle,
                    float cornerRadius) const;
    // The fill, reaching 0.07 under the inner edge of a border of borderWidth.
    void DrawFill(IRenderer& renderer, const DrawContext& context, float borderWidth, Color fillColor,
                  FillPattern fillPattern, Color patternColor, LightingStyle lightingStyle, float cornerRadius) const;

    float GetBorderWidth() const noexcept { return _borderWidth; }
    // The setters go through SetNotified, so a field must not be assigned directly once the
    // element is in use, or bindings and the screen miss the change.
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
    float GetCornerRoundRadius() const noexcept { return _cornerRoundRadius; }
    void SetCornerRoundRadius(float radius);

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr LineStyle kBorderStyleDefault = LineStyle::Flat;
    static constexpr FillPattern kFillPatternDefault = FillPattern::Solid;
    static constexpr LightingStyle kLightingStyleDefault = LightingStyle::None;
    static constexpr Color kBorderColorDefault = Color::Foreground;
    static constexpr Color kFillColorDefault = Color::Background;
    static constexpr Color kFillPatternColorDefault = Color::Foreground;
    static constexpr float kBorderWidthDefault = 1.0f;
    static constexpr float kCornerRoundRadiusDefault = 0.0f;
    // Inside keeps the border within the element's rectangle, so by default GetOuterRect equals
    // GetRect for a rectangle of positive size.
    static constexpr LinePosition kLinePositionDefault = LinePosition::Inside;

    LineStyle _borderStyle;
    FillPattern _fillPattern;
    LightingStyle _lightingStyle;
    Color _borderColor;
    Color _fillColor;
    Color _fillPatternColor;
    // Widens the outer rectangle unless the line position is Inside, and reduces the fill's corner
    // radius for all three positions.
    float _borderWidth;
    // Radius of the border's corners; the fill uses this less the border width, but no less than
    // 0.
    float _cornerRoundRadius;
    // Must be one of the three known values: GetOuterRect and DrawFill throw on another.
    LinePosition _linePosition;
};

} // namespace Drawing
