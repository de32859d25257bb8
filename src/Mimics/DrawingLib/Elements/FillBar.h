#pragma once

#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Graphics/Direction.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LimitType.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"

namespace Drawing {

class Gradient;

// A value shown as a bar filled over a range in one of four directions,
// coloured in bands by the channel's limit scheme, with markers where the
// limits lie and a white highlight at the leading edge of the fill. Takes
// no pointer input.
class FillBar : public MovableSizableRectangularElement {
public:
    enum class LimitMarkerType : uint8_t {
        None = 0,
        Triangle = 1,
        TriangleAndLine = 2,
    };
    static constexpr EnumNameValuePair kLimitMarkerTypeNames[] = {
        {u"None", 0},
        {u"Triangle", 1},
        {u"TriangleAndLine", 2},
        {nullptr, 0},
    };
    static constexpr char16_t kLimitMarkerTypeTypeName[] = u"LimitMarkerType";
    using LimitMarkerTypePDTraits = EnumPDTraits<LimitMarkerType, kLimitMarkerTypeNames, kLimitMarkerTypeTypeName>;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<DirectionPDTraits> FillDirectionPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> RangeBeginPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> RangeEndPD;
    static StaticValuePropertyDescriptor<LimitTypePDTraits> LimitTypePD;
    static StaticValuePropertyDescriptor<FloatPDTraits> FirstLimitPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> SecondLimitPD;
    static StaticValuePropertyDescriptor<LimitMarkerTypePDTraits> LimitMarkerTypePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> LimitMarkerSizePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> UseBeginValuePD;
    static StaticValuePropertyDescriptor<FloatPDTraits> BeginValuePD;
    static StaticValuePropertyDescriptor<FloatPDTraits> ValuePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> NormalColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> LimitLowColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> LimitHighColorPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> BorderWidthPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> BorderColorPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> BorderStylePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<FillPatternPDTraits> FillPatternPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillPatternColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ErrorOverlayColorPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CornerRoundRadiusPD;

    // Half the width of a soft colour transition, as a fraction of the fill.
    static constexpr float kBlendHalfWidth = 0.05f;

    static Object* Create();

    FillBar();
    FillBar(const FillBar& other) = default;

    const TypeDescriptor* GetType() const override;
    // Older pages' names ("RangeLow", "LimitHigh", "EmptyColor", ...).
    PropertyDescriptor* FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd) override;

    // A range whose begin equals its end (or is not a finite number) has no
    // positions: border and background only. Nothing at all for a rectangle,
    // border or marker size that is not a finite number.
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    // The rectangle, grown by the markers when they are shown, whatever the colours.
    void Invalidate() override;
    // Reads quietly: its notifications only redraw and raise events.
    bool ReadsQuietly() const override;

    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetFillColorPD() override;
    ValuePropertyDescriptor* GetFillPatternColorPD() override;
    ValuePropertyDescriptor* GetLineWidthPD() override;
    ValuePropertyDescriptor* GetCornerRoundRadiusPD() override;
    ValuePropertyDescriptor* GetLineStylePD() override;
    ValuePropertyDescriptor* GetFillPatternPD() override;

    // v held inside the range; NaN gives the range end (increasing) or begin.
    float ClampToRange(float v) const;
    // In the range's direction; strict for a decreasing range.
    bool IsAtOrBefore(float p, float q) const;
    bool IsAtOrAfter(float p, float q) const;
    static bool IsInHalfOpenRange(float x, float lo, float hi);
    // The drawing and redraw area: the rectangle, grown by the markers.
    Rect GetArea() const;
    // The colour stops of the fill, with a and b the limits' fractions of
    // it; turns both gradients around for a fill that runs backwards.
    void BuildBandStops(float a, float b, float begin, float v, uint32_t normalArgb, uint32_t lowArgb,
                        uint32_t highArgb, Gradient& band, Gradient& highlight) const;

    Direction GetFillDirection() const noexcept { return _fillDirection; }
    void SetFillDirection(Direction direction);
    float GetRangeBegin() const noexcept { return _rangeBegin; }
    void SetRangeBegin(float value);
    float GetRangeEnd() const noexcept { return _rangeEnd; }
    void SetRangeEnd(float value);
    LimitType GetLimitType() const noexcept { return _limitType; }
    void SetLimitType(LimitType type);
    float GetFirstLimit() const noexcept { return _firstLimit; }
    void SetFirstLimit(float value);
    float GetSecondLimit() const noexcept { return _secondLimit; }
    void SetSecondLimit(float value);
    LimitMarkerType GetLimitMarkerType() const noexcept { return _limitMarkerType; }
    void SetLimitMarkerType(LimitMarkerType type);
    float GetLimitMarkerSize() const noexcept { return _limitMarkerSize; }
    void SetLimitMarkerSize(float size);
    bool GetUseBeginValue() const noexcept { return _useBeginValue; }
    void SetUseBeginValue(bool use);
    float GetBeginValue() const noexcept { return _beginValue; }
    void SetBeginValue(float value);
    float GetValue() const noexcept { return _value; }
    void SetValue(float value);
    Color GetNormalColor() const noexcept { return _normalColor; }
    void SetNormalColor(Color color);
    Color GetLimitLowColor() const noexcept { return _limitLowColor; }
    void SetLimitLowColor(Color color);
    Color GetLimitHighColor() const noexcept { return _limitHighColor; }
    void SetLimitHighColor(Color color);
    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float width);
    Color GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(Color color);
    LineStyle GetBorderStyle() const noexcept { return _borderStyle; }
    void SetBorderStyle(LineStyle style);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern pattern);
    Color GetFillPatternColor() const noexcept { return _fillPatternColor; }
    void SetFillPatternColor(Color color);
    Color GetErrorOverlayColor() const noexcept { return _errorOverlayColor; }
    void SetErrorOverlayColor(Color color);
    float GetCornerRoundRadius() const noexcept { return _cornerRoundRadius; }
    void SetCornerRoundRadius(float radius);

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr float kBeginValueDefault = 0.0f;
    static constexpr Color kBorderColorDefault = Color::Foreground;
    static constexpr LineStyle kBorderStyleDefault = LineStyle::Flat;
    static constexpr float kBorderWidthDefault = 2.0f;
    static constexpr float kCornerRoundRadiusDefault = 5.0f;
    static constexpr Color kErrorOverlayColorDefault = Color::Magenta;
    static constexpr Color kFillColorDefault = Color::Transparent;
    static constexpr Direction kFillDirectionDefault = Direction::LeftToRight;
    static constexpr FillPattern kFillPatternDefault = FillPattern::Solid;
    static constexpr Color kFillPatternColorDefault = Color::Foreground;
    static constexpr float kFirstLimitDefault = 25.0f;
    static constexpr Color kLimitHighColorDefault = Color::AlarmRed;
    static constexpr Color kLimitLowColorDefault = Color::AlarmRed;
    static constexpr float kLimitMarkerSizeDefault = 10.0f;
    static constexpr LimitMarkerType kLimitMarkerTypeDefault = LimitMarkerType::TriangleAndLine;
    static constexpr LimitType kLimitTypeDefault = LimitType::LowAndHigh;
    static constexpr Color kNormalColorDefault = Color::NoAlarmGreen;
    static constexpr float kRangeBeginDefault = 0.0f;
    static constexpr float kRangeEndDefault = 100.0f;
    static constexpr float kSecondLimitDefault = 75.0f;
    static constexpr bool kUseBeginValueDefault = false;
    static constexpr float kValueDefault = 50.0f;

    bool HasUsableRange() const;
    bool HasFiniteGeometry() const;
    bool IsHorizontal() const noexcept;
    void DrawBorder(IRenderer& renderer, const DrawContext& context);
    void DrawBackground(IRenderer& renderer, const DrawContext& context, const Rect& inner, float innerRadius);
    void DrawFill(IRenderer& renderer, const DrawContext& context, const Rect& inner, float innerRadius);
    // False for a direction outside the enumeration.
    bool ComputeFillRect(const Rect& inner, float begin, float v, Rect& fill, Vector& start, Vector& end,
                         int32_t& gradientDirection) const;
    void DrawLimitMarker(IRenderer& renderer, const DrawContext& context, const Rect& inner, float w, uint32_t argb);

    Direction _fillDirection;
    LimitType _limitType;
    LimitMarkerType _limitMarkerType;
    LineStyle _borderStyle;
    FillPattern _fillPattern;
    bool _useBeginValue;
    float _borderWidth;
    float _cornerRoundRadius;
    float _rangeBegin;
    float _firstLimit;
    float _secondLimit;
    float _rangeEnd;
    Color _limitLowColor;
    Color _normalColor;
    Color _limitHighColor;
    Color _fillColor;
    Color _borderColor;
    Color _fillPatternColor;
    Color _errorOverlayColor;
    float _beginValue;
    float _value;
    float _limitMarkerSize;
};

} // namespace Drawing
