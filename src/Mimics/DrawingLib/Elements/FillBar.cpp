/*
 * Draws a bar that fills a rectangle in one of four directions in proportion to a value within a
 * range, coloured by up to two limits that can also carry markers. Draw paints the border, the
 * background, the fill and then the markers, and skips the last two when the range can't be
 * divided by. DrawFill clamps the value, has ComputeFillRect turn it into a rectangle and
 * BuildBandStops turn the limits into gradient stops. Fields keep whatever the setters are given,
 * and clamping and finiteness checks happen at drawing time. The property descriptors connect
 * names to those getters and setters, and each setter passes its descriptor on with the change.
 */
#include "Mimics/DrawingLib/Elements/FillBar.h"

#include "Mimics/DrawingLib/Elements/ShapeColors.h"
#include "Mimics/DrawingLib/Graphics/Gradient.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace Drawing {

namespace {

// The highlight whitens the last pixels of the fill towards its value end.
constexpr float kHighlightLength = 10.0f;
// A fraction of the fill past its end at 1.0, so the fill stops before the white is full. A fill
// 100 long has stops at 0.9 and 1.1, which puts its end halfway between clear and opaque.
constexpr float kHighlightEnd = 1.1f;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// Has the same RGB as the opaque white, so only the alpha changes along the highlight and the
// blend picks up no grey.
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
constexpr float kMarkerOutlineWidth = 0.5f;
constexpr float kMaxArrowCap = 20.0f;

// A further name under which FindPropertyDescriptor finds an existing property. It points to the
// same descriptor, so both names read and write one field.
struct Alias {
    std::u16string_view name;
    PropertyDescriptor* pd;
};

} // namespace

// Each definition below joins a property's name and category to its default and its getter and
// setter. The default is the constant that the constructor also uses, so change it there and both
// stay equal.
StaticValuePropertyDescriptor<DirectionPDTraits> FillBar::FillDirectionPD(
    {.name = u"FillDirection", .category = u"COMMON"}, kFillDirectionDefault,
    MemberAccessors<DirectionPDTraits, &FillBar::GetFillDirection, &FillBar::SetFillDirection>());
StaticValuePropertyDescriptor<FloatPDTraits> FillBar::RangeBeginPD(
    {.name = u"RangeBegin",
     .description = u"The begin of the range. You would usually type a fixed value, or bind this to a channel's Range "
                    u"Low property.",
     .category = u"COMMON"},
    kRangeBeginDefault, MemberAccessors<FloatPDTraits, &FillBar::GetRangeBegin, &FillBar::SetRangeBegin>());
// The end may be smaller than the begin: a range from 100 to 0 fills as the value falls. Equal
// ends leave no extent to divide by, so neither fill nor markers are drawn.
StaticValuePropertyDescriptor<FloatPDTraits> FillBar::RangeEndPD(
    {.name = u"RangeEnd",
     .description = u"The end of the range. You would usually type a fixed value, or bind this to a channel's Range "
                    u"High property.",
     .category = u"COMMON"},
    kRangeEndDefault, MemberAccessors<FloatPDTraits, &FillBar::GetRangeEnd, &FillBar::SetRangeEnd>());
StaticValuePropertyDescriptor<LimitTypePDTraits> FillBar::LimitTypePD(
    {.name = u"LimitType",
     .description = u"The type of limits (VL/L, L/H etc.) You would usually select a fixed type, or bind this to a "
                    u"Channel Limit Type.",
     .category = u"COMMON"},
    kLimitTypeDefault, MemberAccessors<LimitTypePDTraits, &FillBar::GetLimitType, &FillBar::SetLimitType>());
StaticValuePropertyDescriptor<FloatPDTraits> FillBar::FirstLimitPD(
    {.name = u"FirstLimit",
     .description = u"The value of the first limit. You would usually type a fixed value, or bind this to a Channel "
                    u"1st Limit.",
     .category = u"COMMON"},
    kFirstLimitDefault, MemberAccessors<FloatPDTraits, &FillBar::GetFirstLimit, &FillBar::SetFirstLimit>());
// The bands are built on the first limit being nearer to RangeBegin than the second, and nothing
// here reorders them. For a range of 0 to 100 that is 20 and 80, for 100 to 0 it is 80 and 20.
StaticValuePropertyDescriptor<FloatPDTraits> FillBar::SecondLimitPD(
    {.name = u"SecondLimit",
     .description = u"The value of the second limit. You would usually type a fixed value, or bind this to a Channel "
                    u"2nd Limit.",
     .category = u"COMMON"},
    kSecondLimitDefault, MemberAccessors<FloatPDTraits, &FillBar::GetSecondLimit, &FillBar::SetSecondLimit>());
StaticValuePropertyDescriptor<FillBar::LimitMarkerTypePDTraits> FillBar::LimitMarkerTypePD(
    {.name = u"LimitMarkerType", .category = u"COMMON"}, kLimitMarkerTypeDefault,
    MemberAccessors<LimitMarkerTypePDTraits, &FillBar::GetLimitMarkerType, &FillBar::SetLimitMarkerType>());
StaticValuePropertyDescriptor<CoordPDTraits> FillBar::LimitMarkerSizePD(
    {.name = u"LimitMarkerSize",
     .description = u"The size of the limit markers. They are displayed only of LimitType specifies at least one "
                    u"limit. Use zero to hide them.",
     .category = u"COMMON"},
    kLimitMarkerSizeDefault,
    MemberAccessors<CoordPDTraits, &FillBar::GetLimitMarkerSize, &FillBar::SetLimitMarkerSize>());
StaticValuePropertyDescriptor<BoolPDTraits> FillBar::UseBeginValuePD(
    {.name = u"UseBeginValue",
     .description = u"True to fill from BeginValue to Value, False to fill RangeBegin to Value.",
     .category = u"COMMON"},
    kUseBeginValueDefault, MemberAccessors<BoolPDTraits, &FillBar::GetUseBeginValue, &FillBar::SetUseBeginValue>());
// Clamped to the range when drawn, as Value is. The fill may run from here towards either end of
// the range.
StaticValuePropertyDescriptor<FloatPDTraits>
    FillBar::BeginValuePD({.name = u"BeginValue",
                           .description = u"The value where the fill begins. Ignored if UseBeginValue=False.",
                           .category = u"COMMON"},
                          kBeginValueDefault,
                          MemberAccessors<FloatPDTraits, &FillBar::GetBeginValue, &FillBar::SetBeginValue>());
StaticValuePropertyDescriptor<FloatPDTraits> FillBar::ValuePD(
    {.name = u"Value",
     .description = u"Value to be displayed. You would usually bind this to a data source such as an IO Server "
                    u"Channel Value.",
     .category = u"COMMON"},
    kValueDefault, MemberAccessors<FloatPDTraits, &FillBar::GetValue, &FillBar::SetValue>());
StaticValuePropertyDescriptor<ColorPDTraits>
    FillBar::NormalColorPD({.name = u"NormalColor", .category = u"COLOR"}, kNormalColorDefault,
                           MemberAccessors<ColorPDTraits, &FillBar::GetNormalColor, &FillBar::SetNormalColor>());
// Belongs to the first limit in its marker, whatever LimitType says, just as LimitHighColor
// belongs to the second. With HighAndVeryHigh it therefore colours the stretch between the two
// limits.
StaticValuePropertyDescriptor<ColorPDTraits>
    FillBar::LimitLowColorPD({.name = u"LimitLowColor", .category = u"COLOR"}, kLimitLowColorDefault,
                             MemberAccessors<ColorPDTraits, &FillBar::GetLimitLowColor, &FillBar::SetLimitLowColor>());
StaticValuePropertyDescriptor<ColorPDTraits> FillBar::LimitHighColorPD(
    {.name = u"LimitHighColor", .category = u"COLOR"}, kLimitHighColorDefault,
    MemberAccessors<ColorPDTraits, &FillBar::GetLimitHighColor, &FillBar::SetLimitHighColor>());
StaticValuePropertyDescriptor<CoordPDTraits>
    FillBar::BorderWidthPD({.name = u"BorderWidth", .category = u"COMMON"}, kBorderWidthDefault,
                           MemberAccessors<CoordPDTraits, &FillBar::GetBorderWidth, &FillBar::SetBorderWidth>());
StaticValuePropertyDescriptor<ColorPDTraits>
    FillBar::BorderColorPD({.name = u"BorderColor", .category = u"COMMON"}, kBorderColorDefault,
                           MemberAccessors<ColorPDTraits, &FillBar::GetBorderColor, &FillBar::SetBorderColor>());
StaticValuePropertyDescriptor<LineStylePDTraits>
    FillBar::BorderStylePD({.name = u"BorderStyle", .category = u"COMMON"}, kBorderStyleDefault,
                           MemberAccessors<LineStylePDTraits, &FillBar::GetBorderStyle, &FillBar::SetBorderStyle>());
// Colours the background behind the fill, not the fill itself, which takes NormalColor and the two
// limit colours.
StaticValuePropertyDescriptor<ColorPDTraits>
    FillBar::FillColorPD({.name = u"FillColor", .category = u"COMMON"}, kFillColorDefault,
                         MemberAccessors<ColorPDTraits, &FillBar::GetFillColor, &FillBar::SetFillColor>());
StaticValuePropertyDescriptor<FillPatternPDTraits>
    FillBar::FillPatternPD({.name = u"FillPattern", .category = u"COMMON"}, kFillPatternDefault,
                           MemberAccessors<FillPatternPDTraits, &FillBar::GetFillPattern, &FillBar::SetFillPattern>());
StaticValuePropertyDescriptor<ColorPDTraits> FillBar::FillPatternColorPD(
    {.name = u"FillPatternColor", .category = u"COMMON"}, kFillPatternColorDefault,
    MemberAccessors<ColorPDTraits, &FillBar::GetFillPatternColor, &FillBar::SetFillPatternColor>());
StaticValuePropertyDescriptor<ColorPDTraits> FillBar::ErrorOverlayColorPD(
    {.name = u"ErrorOverlayColor", .category = u"COLOR"}, kErrorOverlayColorDefault,
    MemberAccessors<ColorPDTraits, &FillBar::GetErrorOverlayColor, &FillBar::SetErrorOverlayColor>());
StaticValuePropertyDescriptor<CoordPDTraits> FillBar::CornerRoundRadiusPD(
    {.name = u"CornerRoundRadius", .category = u"LAYOUT"}, kCornerRoundRadiusDefault,
    MemberAccessors<CoordPDTraits, &FillBar::GetCornerRoundRadius, &FillBar::SetCornerRoundRadius>());

namespace {
// The type descriptor below gets FillBar's own properties from this array, so a new descriptor has
// to be entered here as well as defined above.
PropertyDescriptor* const kFillBarPDs[] = {
    &FillBar::FillDirectionPD,
    &FillBar::RangeBeginPD,
    &FillBar::RangeEndPD,
    &FillBar::LimitTypePD,
    &FillBar::FirstLimitPD,
    &FillBar::SecondLimitPD,
    &FillBar::LimitMarkerTypePD,
    &FillBar::LimitMarkerSizePD,
    &FillBar::UseBeginValuePD,
    &FillBar::BeginValuePD,
    &FillBar::ValuePD,
    &FillBar::NormalColorPD,
    &FillBar::LimitLowColorPD,
    &FillBar::LimitHighColorPD,
    &FillBar::BorderWidthPD,
    &FillBar::BorderColorPD,
    &FillBar::BorderStylePD,
    &FillBar::FillColorPD,
    &FillBar::FillPatternPD,
    &FillBar::FillPatternColorPD,
    &FillBar::ErrorOverlayColorPD,
    &FillBar::CornerRoundRadiusPD,
};
} // namespace

const TypeDescriptor FillBar::StaticType(u"FillBar", u"FillBar", &MovableSizableRectangularElement::StaticType,
                                         &FillBar::Create, kFillBarPDs);

Object* FillBar::Create() { return CreateObject<FillBar>(); }

// Starts each field at its descriptor's default, so a new element has no property that differs
// from its default.
FillBar::FillBar()
    : _fillDirection(kFillDirectionDefault)
    , _limitType(kLimitTypeDefault)
    , _limitMarkerType(kLimitMarkerTypeDefault)
    , _borderStyle(kBorderStyleDefault)
    , _fillPattern(kFillPatternDefault)
    , _useBeginValue(kUseBeginValueDefault)
    , _borderWidth(kBorderWidthDefault)
    , _cornerRoundRadius(kCornerRoundRadiusDefault)
    , _rangeBegin(kRangeBeginDefault)
    , _firstLimit(kFirstLimitDefault)
    , _secondLimit(kSecondLimitDefault)
    , _rangeEnd(kRangeEndDefault)
    , _limitLowColor(kLimitLowColorDefault)
    , _normalColor(kNormalColorDefault)
    , _limitHighColor(kLimitHighColorDefault)
    , _fillColor(kFillColorDefault)
    , _borderColor(kBorderColorDefault)
    , _fillPatternColor(kFillPatternColorDefault)
    , _errorOverlayColor(kErrorOverlayColorDefault)
    , _beginValue(kBeginValueDefault)
    , _value(kValueDefault)
    , _limitMarkerSize(kLimitMarkerSizeDefault)
{}

const TypeDescriptor* FillBar::GetType() const { return &StaticType; }

// Tries the aliases first and leaves other names to the base class. An alias therefore wins over a
// property of the same name, and the comparison is exact, including case.
PropertyDescriptor* FillBar::FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd)
{
    static const Alias kAliases[] = {
        {u"LimitLow", &FirstLimitPD},   {u"LimitHigh", &SecondLimitPD},
        {u"RangeLow", &RangeBeginPD},   {u"RangeHigh", &RangeEndPD},
        {u"EmptyColor", &FillColorPD},  {u"LineStyle", &BorderStylePD},
        {u"LineWidth", &BorderWidthPD}, {u"RoundingRadius", &CornerRoundRadiusPD},
    };
    // The name is given by its two ends and need not be terminated by a zero, so its length comes
    // from the pointers.
    const std::u16string_view name(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin));
    for (const Alias& alias : kAliases) {
        if (alias.name == name)
            return alias.pd;
    }
    return MovableSizableRectangularElement::FindPropertyDescriptor(nameBegin, nameEnd);
}

// Works for ranges running either way: 120 becomes 100 both in 0 to 100 and in 100 to 0. A NaN
// becomes the numerically larger end, which is why DrawFill tests the value for NaN before it
// calls this.
float FillBar::ClampToRange(float v) const
{
    if (_rangeEnd > _rangeBegin)
        return std::isnan(v) ? _rangeEnd : std::max(_rangeBegin, std::min(_rangeEnd, v));
    return std::isnan(v) ? _rangeBegin : std::max(_rangeEnd, std::min(_rangeBegin, v));
}

// Compares by position along the range, not by size. In a range from 100 to 0, 80 comes before 20.
bool FillBar::IsAtOrBefore(float p, float q) const { return _rangeEnd > _rangeBegin ? p <= q : p > q; }

bool FillBar::IsAtOrAfter(float p, float q) const { return _rangeEnd > _rangeBegin ? p >= q : p < q; }

// Takes its bounds in either order, includes the smaller and excludes the larger: 20 is within 20
// and 80, 80 is not. A NaN is never within, so a limit that is NaN adds no colour change.
bool FillBar::IsInHalfOpenRange(float x, float lo, float hi) { return std::min(lo, hi) <= x && x < std::max(lo, hi); }

bool FillBar::HasUsableRange() const
{
    // Every position divides by the range's extent.
    return std::isfinite(_rangeBegin) && std::isfinite(_rangeEnd) && _rangeBegin != _rangeEnd;
}

bool FillBar::IsHorizontal() const noexcept
{
    return _fillDirection == Direction::LeftToRight || _fillDirection == Direction::RightToLeft;
}

// The element's rectangle widened to take in the markers, which stick out by the marker size at
// one side and half of it at the other. The extra 0.5 leaves room for their outline. Draw and
// Invalidate both use it, so what is invalidated matches what is tested against the update region.
Rect FillBar::GetArea() const
{
    Rect r = GetRect();
    if (_limitMarkerType != LimitMarkerType::None)
        r.Inflate(_limitMarkerSize + 0.5f);
    return r;
}

// Covers only the numbers that shape the element on the page. The range has its own check in
// HasUsableRange, and a value that is NaN just leaves out the fill.
bool FillBar::HasFiniteGeometry() const
{
    const Rect r = GetRect();
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height)
        && std::isfinite(_borderWidth) && std::isfinite(_cornerRoundRadius) && std::isfinite(_limitMarkerSize);
}

void FillBar::Draw(IRenderer& renderer, const DrawContext& context)
{
    if (!HasFiniteGeometry())
        return;
    // Tests the widened area and not the bare rectangle, or a marker would be missed when only the
    // part outside the bar needs redrawing.
    const auto corners = GetArea().GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    const Rect rect = GetRect();
    // The space within the border, on which background, fill and marker positions are based. A
    // rectangle 100 wide with a border of 3 leaves 94, starting 3 further in.
    const Rect inner(rect.x + _borderWidth, rect.y + _borderWidth, rect.width - 2.0f * _borderWidth,
                     rect.height - 2.0f * _borderWidth);
    // Keeps the inner corners concentric with the outer ones: radius 8 and border 3 give 5. A
    // border at least as wide as the radius gives square inner corners.
    const float innerRadius = _cornerRoundRadius > _borderWidth ? _cornerRoundRadius - _borderWidth : 0.0f;
    DrawBorder(renderer, context);
    DrawBackground(renderer, context, inner, innerRadius);
    // Has to come before the fill and the markers, since both divide by the range. Border and
    // background don't depend on it and are already drawn, so a bar with an unusable range shows
    // empty.
    if (!HasUsableRange())
        return;
    DrawFill(renderer, context, inner, innerRadius);

    // The three types with two limits show both markers, OnlyLow just the first and OnlyHigh just
    // the second. With None neither is drawn.
    const bool low = _limitType == LimitType::VeryLowAndLow || _limitType == LimitType::LowAndHigh
        || _limitType == LimitType::HighAndVeryHigh || _limitType == LimitType::OnlyLow;
    const bool high = _limitType == LimitType::VeryLowAndLow || _limitType == LimitType::LowAndHigh
        || _limitType == LimitType::HighAndVeryHigh || _limitType == LimitType::OnlyHigh;
    // A limit outside the range has its marker at the nearer end of the bar: 120 in a range of 0
    // to 100 is marked at 100.
    if (low)
        DrawLimitMarker(renderer, context, inner, ClampToRange(_firstLimit),
                        LookUpArgb(context, _limitLowColor, context.dimmed));
    if (high)
        DrawLimitMarker(renderer, context, inner, ClampToRange(_secondLimit),
                        LookUpArgb(context, _limitHighColor, context.dimmed));
}

void FillBar::DrawBorder(IRenderer& renderer, const DrawContext& context)
{
    // Local copies of the border's own settings, handed to GetEffectiveLineColor along with the
    // colour so that the values used for this drawing come back without the fields being changed.
    // When it returns false no border is drawn.
    uint32_t argb = 0;
    LineStyle style = _borderStyle;
    float width = _borderWidth;
    if (GetEffectiveLineColor(context, _borderColor, _borderStyle, _borderWidth, argb, style, width))
        renderer.DrawRectangle(argb, style, width, GetRect(), _cornerRoundRadius);
}

void FillBar::DrawBackground(IRenderer& renderer, const DrawContext& context, const Rect& inner, float innerRadius)
{
    // The lighting follows the fill direction and is not a property of its own.
    const LightingStyle lighting = IsHorizontal() ? LightingStyle::Horizontal : LightingStyle::Vertical;
    renderer.FillRectangle(LookUpArgb(context, _fillColor, context.dimmed), lighting, GetIntensity3DEffect(context),
                           _fillPattern, LookUpArgb(context, _fillPatternColor, context.dimmed), inner, innerRadius);
}

// Maps begin and v to distances from the end where the bar starts filling, and lays the rectangle
// and its centre line out from there. The rectangle's width or height is pV - pB, so it is
// negative when v lies before begin. Returns false for a direction it doesn't know, and DrawFill
// then draws nothing. Needs HasUsableRange.
bool FillBar::ComputeFillRect(const Rect& inner, float begin, float v, Rect& fill, Vector& start, Vector& end,
                              int32_t& gradientDirection) const
{
    const float length = IsHorizontal() ? inner.width : inner.height;
    // With a range of 0 to 100 and a length of 200, begin 20 gives 40 and v 70 gives 140. In a
    // range from 100 to 0 both differences change sign, so 75 gives (75 - 100) * 200 / (0 - 100) =
    // 50.
    const float pB = (begin - _rangeBegin) * length / (_rangeEnd - _rangeBegin);
    const float pV = (v - _rangeBegin) * length / (_rangeEnd - _rangeBegin);
    const float midX = inner.x + inner.width / 2.0f;
    const float midY = inner.y + inner.height / 2.0f;
    switch (_fillDirection) {
    case Direction::LeftToRight:
        fill = {inner.x + pB, inner.y, pV - pB, inner.height};
        start = {inner.x + pB, midY};
        end = {inner.x + pV, midY};
        gradientDirection = Gradient::LeftToRight;
        return true;
    case Direction::RightToLeft:
        // Measured back from the right edge, so the rectangle's left side is where the value ends.
        // With pB 40 and pV 140 it runs from 140 to 40 before the right edge and is 100 wide.
        fill = {inner.GetRight() - pV, inner.y, pV - pB, inner.height};
        start = {inner.GetRight() - pB, midY};
        end = {inner.GetRight() - pV, midY};
        gradientDirection = Gradient::RightToLeft;
        return true;
    case Direction::TopToBottom:
        fill = {inner.x, inner.y + pB, inner.width, pV - pB};
        start = {midX, inner.y + pB};
        end = {midX, inner.y + pV};
        gradientDirection = Gradient::TopToBottom;
        return true;
    case Direction::BottomToTop:
        fill = {inner.x, inner.GetBottom() - pV, inner.width, pV - pB};
        start = {midX, inner.GetBottom() - pB};
        end = {midX, inner.GetBottom() - pV};
        gradientDirection = Gradient::BottomToTop;
        return true;
    }
    DRAWING_ASSERT_TEXT("Not implemented.");
    return false;
}

void FillBar::DrawFill(IRenderer& renderer, const DrawContext& context, const Rect& inner, float innerRadius)
{
    // The NaN test must come before the clamping, which would turn a NaN into an end of the range
    // and show it as a real reading. Infinite values pass and are clamped to an end.
    if (context.noFill || std::isnan(_value))
        return;
    const float begin = _useBeginValue ? ClampToRange(_beginValue) : _rangeBegin;
    const float v = ClampToRange(_value);
    Rect fill;
    Vector start;
    Vector end;
    int32_t direction = 0;
    if (!ComputeFillRect(inner, begin, v, fill, start, end, direction))
        return;
    // Negative when the value lies before the begin, so the highlight below uses its absolute
    // value. It can be 0 although v differs from begin, when the border leaves no inner length, so
    // both tests are needed.
    const float extent = IsHorizontal() ? fill.width : fill.height;
    // A fill without extent shows nothing, and its fractions would divide by zero.
    if (!(extent != 0.0f) || v == begin)
        return;

    Gradient band(direction);
    Gradient highlight(direction);
    // Turns the highlight's fixed length into a fraction of this fill: 10 of 200 starts it at
    // 0.95. For a fill shorter than 10 the fraction is negative, and the highlight is already
    // under way where the fill begins.
    highlight.AddStop(1.0f - kHighlightLength / std::abs(extent), kClearWhite);
    highlight.AddStop(kHighlightEnd, kOpaqueWhite);
    // Where the limits fall along the fill, with 0 at begin and 1 at v. From 0 to 80, limits of 20
    // and 60 give 0.25 and 0.75, and from 80 to 20 a limit of 50 gives 0.5. The limits are not
    // clamped here, so one that the fill doesn't reach lands outside 0 to 1 and is dropped by
    // BuildBandStops.
    const float a = (_firstLimit - begin) / (v - begin);
    const float b = (_secondLimit - begin) / (v - begin);
    BuildBandStops(a, b, begin, v, LookUpArgb(context, _normalColor, false), LookUpArgb(context, _limitLowColor, false),
                   LookUpArgb(context, _limitHighColor, false), band, highlight);
    // The highlight is mostly transparent and has to be painted over the bands.
    renderer.FillRectangleGradient(band, fill, innerRadius);
    renderer.FillRectangleGradient(highlight, fill, innerRadius);

    // An arrow along the centre line from begin to value, shown only with frame outlines.
    if (context.showFrameOutlines) {
        const float dx = end.x - start.x;
        const float dy = end.y - start.y;
        const float arrowLength = std::sqrt(dx * dx + dy * dy);
        // The cap takes at most half the arrow and half the bar's thickness, so it fits short and
        // thin fills. An arrow of 60 in a bar of 100 by 30 gives the smallest of 30, 15 and 20,
        // which is 15.
        const float capSize = std::min({arrowLength / 2.0f, std::min(inner.width, inner.height) / 2.0f, kMaxArrowCap});
        renderer.DrawLine(LookUpArgb(context, Color::Foreground, true), LineStyle::Sunken, 1.0f, start.x, start.y,
                          CapStyle::Flat, 0.0f, end.x, end.y, CapStyle::Arrow, capSize);
    }
}

// Chooses the band colours from where begin and v lie relative to the limits. Here a and b are the
// fractions of the first and second limit along the fill, and n, lo and hi the normal, low and
// high colours. Each case sets the colour at begin and then offers the changes on the way to v,
// and those outside the fill drop out. The highlight is passed only so that it can be turned round
// with the band.
void FillBar::BuildBandStops(float a, float b, float begin, float v, uint32_t n, uint32_t lo, uint32_t hi,
                             Gradient& band, Gradient& highlight) const
{
    // The fill can run backwards only when it starts at BeginValue. Both gradients are reversed
    // together so that the highlight stays matched to the bands.
    if (_useBeginValue && IsAtOrBefore(_value, _beginValue)) {
        band.Reverse();
        highlight.Reverse();
    }
    // A change of colour at a fraction of the fill, made only where it falls
    // inside the fill: a hard step, or a blend over kBlendHalfWidth either side.
    auto step = [&band](float at, uint32_t from, uint32_t to) {
        // Includes 0 but not 1, so a value exactly on a limit doesn't yet add that limit's colour
        // at the tip.
        if (!IsInHalfOpenRange(at, 0.0f, 1.0f))
            return;
        // Two stops at the same place make the edge hard.
        band.AddStop(at, from);
        band.AddStop(at, to);
    };
    auto blend = [&band](float at, uint32_t from, uint32_t to) {
        // Only the centre of the blend is tested, so its two stops may lie slightly outside the
        // fill.
        if (!IsInHalfOpenRange(at, 0.0f, 1.0f))
            return;
        band.AddStop(at - kBlendHalfWidth, from);
        band.AddStop(at + kBlendHalfWidth, to);
    };
    const float fl = _firstLimit;
    const float sl = _secondLimit;
    switch (_limitType) {
    case LimitType::None:
        band.AddStop(0.0f, n);
        return;
    case LimitType::VeryLowAndLow:
        // Once the value has reached the second limit the whole fill is normal, including the part
        // below the limits. With limits 10 and 20 and begin 0, a value of 30 is all normal, while
        // 15 starts low and blends to high around 10 / 15 = 0.67.
        if (IsAtOrAfter(v, sl)) {
            band.AddStop(0.0f, n);
        } else if (IsAtOrBefore(begin, fl)) {
            band.AddStop(0.0f, lo);
            blend(a, lo, hi);
            step(b, hi, n);
        } else if (IsInHalfOpenRange(begin, fl, sl)) {
            band.AddStop(0.0f, hi);
            blend(a, hi, lo);
            step(b, hi, n);
        } else {
            // Reached when the fill starts beyond the second limit and comes back under it. From
            // 50 down to 5 with limits 10 and 20, b is 0.67 and a is 0.89: normal, then high, then
            // low.
            band.AddStop(0.0f, n);
            blend(a, hi, lo);
            step(b, n, hi);
        }
        return;
    case LimitType::LowAndHigh:
        // The low colour is shown only while the value itself is below the first limit. With
        // limits 20 and 80 and begin 0, a value of 10 is all low, 50 all normal, and 90 normal up
        // to 0.89 and high after it.
        if (IsAtOrBefore(begin, fl)) {
            if (IsAtOrAfter(v, fl)) {
                band.AddStop(0.0f, n);
            } else {
                band.AddStop(0.0f, lo);
                step(a, lo, n);
            }
            step(b, n, hi);
        } else if (IsInHalfOpenRange(begin, fl, sl)) {
            // The fill leaves the normal band on one side at most, so no more than one of the two
            // steps applies. From 50 to 90 with limits 20 and 80, b is 0.75 and a is -0.75, which
            // is dropped.
            band.AddStop(0.0f, n);
            step(a, n, lo);
            step(b, n, hi);
        } else {
            // Starts beyond the second limit and may cross both on the way back. From 90 to 10
            // with limits 20 and 80 it changes to normal at 0.125 and to low at 0.875.
            band.AddStop(0.0f, hi);
            step(b, hi, n);
            step(a, n, lo);
        }
        return;
    case LimitType::HighAndVeryHigh:
        if (IsAtOrBefore(begin, fl)) {
            // Unlike the low limits, the normal part stays visible below the first limit. From 0
            // to 100 with limits 80 and 90 it is normal up to 0.8, then low, and blends to high
            // around 0.9.
            band.AddStop(0.0f, n);
            step(a, n, lo);
            blend(b, lo, hi);
        } else if (IsInHalfOpenRange(begin, fl, sl)) {
            band.AddStop(0.0f, lo);
            step(a, lo, n);
            blend(b, lo, hi);
        } else {
            band.AddStop(0.0f, hi);
            step(a, lo, n);
            blend(b, hi, lo);
        }
        return;
    case LimitType::OnlyLow:
        if (IsAtOrBefore(begin, fl)) {
            // As with LowAndHigh, the colour of the whole fill depends on the value: with a limit
            // of 20 and begin 0, 15 is all low and 30 all normal.
            if (IsAtOrAfter(v, fl)) {
                band.AddStop(0.0f, n);
            } else {
                band.AddStop(0.0f, lo);
                step(a, lo, n);
            }
        } else {
            band.AddStop(0.0f, n);
            step(a, n, lo);
        }
        return;
    case LimitType::OnlyHigh:
        // Uses the second limit, as its marker does, and ignores the first.
        if (IsAtOrBefore(begin, sl)) {
            band.AddStop(0.0f, n);
            step(b, n, hi);
        } else {
            band.AddStop(0.0f, hi);
            step(b, hi, n);
        }
        return;
    }
    DRAWING_ASSERT_TEXT("Not implemented.");
}

void FillBar::DrawLimitMarker(IRenderer& renderer, const DrawContext& context, const Rect& inner, float w,
                              uint32_t argb)
{
    if (_limitMarkerType == LimitMarkerType::None)
        return;
    const float s = _limitMarkerSize;
    const bool horizontal = IsHorizontal();
    const bool triangleOnly = _limitMarkerType == LimitMarkerType::Triangle;
    // The marker is built across and along the fill, then laid on the page.
    const float p = (w - _rangeBegin) * (horizontal ? inner.width : inner.height) / (_rangeEnd - _rangeBegin);
    // The position on the page, counted from the same side as the fill, so that a marker meets the
    // tip of the fill when the value equals the limit.
    float at = 0.0f;
    if (horizontal)
        at = _fillDirection == Direction::LeftToRight ? inner.x + p : inner.GetRight() - p;
    else
        at = _fillDirection == Direction::TopToBottom ? inner.y + p : inner.GetBottom() - p;
    // Measured on the outer rectangle and not the inner one, so the marker crosses the border too.
    // With a top of 100, a height of 20 and size 9, the triangle spans 91 to 100 and the line ends
    // at 124.5.
    const float edge = horizontal ? GetY() : GetX();
    const float farSide = edge + (horizontal ? GetHeight() : GetWidth()) + s / 2.0f;
    // Swaps the coordinates for horizontal bars, so that one list of points serves all four
    // directions.
    auto point = [horizontal](float across, float along) {
        return horizontal ? Vector(along, across) : Vector(across, along);
    };
    std::vector<Vector> points;
    if (triangleOnly)
        points = {point(edge, at), point(edge - s, at - 2.0f * s / 3.0f), point(edge - s, at + 2.0f * s / 3.0f)};
    else
        points = {point(edge, at - 1.0f),
                  point(edge - s, at - 2.0f * s / 3.0f),
                  point(edge - s, at + 2.0f * s / 3.0f),
                  point(edge, at + 1.0f),
                  point(farSide, at + 1.0f),
                  point(farSide, at - 1.0f)};
    const uint32_t count = static_cast<uint32_t>(points.size());
    renderer.FillPolygon(argb, 0, FillPattern::Solid, 0, points.data(), count);
    renderer.DrawPolyline(LookUpArgb(context, _borderColor, context.dimmed), LineStyle::Flat, kMarkerOutlineWidth,
                          points.data(), count, true, {}, {});
}

// Does nothing without a project or frame, or while it has no play windows. Geometry that is not
// finite is left out here as in Draw, since its corners would not form a usable polygon.
void FillBar::Invalidate()
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame == nullptr || projectOrFrame->GetPlayWindows().empty() || !HasFiniteGeometry())
        return;
    const auto corners = GetArea().GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

// Not for derived types, which may do more.
bool FillBar::ReadsQuietly() const { return GetType() == &StaticType; }

ValuePropertyDescriptor* FillBar::GetLineColorPD() { return &BorderColorPD; }
// Returns the colour of the background, so code that asks for the fill colour doesn't reach the
// colour of the value's bar.
ValuePropertyDescriptor* FillBar::GetFillColorPD() { return &FillColorPD; }
ValuePropertyDescriptor* FillBar::GetFillPatternColorPD() { return &FillPatternColorPD; }
ValuePropertyDescriptor* FillBar::GetLineWidthPD() { return &BorderWidthPD; }
ValuePropertyDescriptor* FillBar::GetCornerRoundRadiusPD() { return &CornerRoundRadiusPD; }
ValuePropertyDescriptor* FillBar::GetLineStylePD() { return &BorderStylePD; }
ValuePropertyDescriptor* FillBar::GetFillPatternPD() { return &FillPatternPD; }

// The setters hand the field, the new value, the descriptor and the invalidation mode to
// SetNotified, and don't check or clamp the value themselves.
void FillBar::SetFillDirection(Direction direction)
{
    SetNotified(_fillDirection, direction, &FillDirectionPD, InvalidationMode::Element);
}
void FillBar::SetRangeBegin(float value) { SetNotified(_rangeBegin, value, &RangeBeginPD, InvalidationMode::Element); }
void FillBar::SetRangeEnd(float value) { SetNotified(_rangeEnd, value, &RangeEndPD, InvalidationMode::Element); }
void FillBar::SetLimitType(LimitType type) { SetNotified(_limitType, type, &LimitTypePD, InvalidationMode::Element); }
void FillBar::SetFirstLimit(float value) { SetNotified(_firstLimit, value, &FirstLimitPD, InvalidationMode::Element); }
void FillBar::SetSecondLimit(float value)
{
    SetNotified(_secondLimit, value, &SecondLimitPD, InvalidationMode::Element);
}
// Marker type and size change how far GetArea reaches beyond the rectangle. Their setters pass
// Subtree, while the others here pass Element.
void FillBar::SetLimitMarkerType(LimitMarkerType type)
{
    SetNotified(_limitMarkerType, type, &LimitMarkerTypePD, InvalidationMode::Subtree);
}
void FillBar::SetLimitMarkerSize(float size)
{
    SetNotified(_limitMarkerSize, size, &LimitMarkerSizePD, InvalidationMode::Subtree);
}
void FillBar::SetUseBeginValue(bool use)
{
    SetNotified(_useBeginValue, use, &UseBeginValuePD, InvalidationMode::Element);
}
void FillBar::SetBeginValue(float value) { SetNotified(_beginValue, value, &BeginValuePD, InvalidationMode::Element); }
// Not clamped here, so 120 stays stored with a range of 0 to 100 and shows correctly if RangeEnd
// is later raised. Range and value can therefore be set in any order.
void FillBar::SetValue(float value) { SetNotified(_value, value, &ValuePD, InvalidationMode::Element); }
void FillBar::SetNormalColor(Color color)
{
    SetNotified(_normalColor, color, &NormalColorPD, InvalidationMode::Element);
}
void FillBar::SetLimitLowColor(Color color)
{
    SetNotified(_limitLowColor, color, &LimitLowColorPD, InvalidationMode::Element);
}
void FillBar::SetLimitHighColor(Color color)
{
    SetNotified(_limitHighColor, color, &LimitHighColorPD, InvalidationMode::Element);
}
void FillBar::SetBorderWidth(float width)
{
    SetNotified(_borderWidth, width, &BorderWidthPD, InvalidationMode::Element);
}
void FillBar::SetBorderColor(Color color)
{
    SetNotified(_borderColor, color, &BorderColorPD, InvalidationMode::Element);
}
void FillBar::SetBorderStyle(LineStyle style)
{
    SetNotified(_borderStyle, style, &BorderStylePD, InvalidationMode::Element);
}
void FillBar::SetFillColor(Color color) { SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::Element); }
void FillBar::SetFillPattern(FillPattern pattern)
{
    SetNotified(_fillPattern, pattern, &FillPatternPD, InvalidationMode::Element);
}
void FillBar::SetFillPatternColor(Color color)
{
    SetNotified(_fillPatternColor, color, &FillPatternColorPD, InvalidationMode::Element);
}
void FillBar::SetErrorOverlayColor(Color color)
{
    SetNotified(_errorOverlayColor, color, &ErrorOverlayColorPD, InvalidationMode::Element);
}
void FillBar::SetCornerRoundRadius(float radius)
{
    SetNotified(_cornerRoundRadius, radius, &CornerRoundRadiusPD, InvalidationMode::Element);
}

} // namespace Drawing
