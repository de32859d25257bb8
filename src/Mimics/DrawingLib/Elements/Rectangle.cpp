/*
 * Draws a rectangle as a border plus a fill and publishes its look as bindable properties. The
 * stored border width and line position feed GetOuterRect, which Draw uses to skip work outside
 * the update region, DrawBorder to place the stroke and Invalidate to choose the area to redraw.
 * DrawFill works inward from GetRect instead. The setters hand the field, the new value and its
 * descriptor to SetNotified, with a mode for the redraw.
 */
#include "Mimics/DrawingLib/Elements/Rectangle.h"

#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Elements/ShapeColors.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/NotImplementedException.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

using ElementHelpers::kFillOverlap;

namespace {} // namespace

StaticValuePropertyDescriptor<CoordPDTraits> Rectangle::BorderWidthPD(
    {.name = u"BorderWidth",
     .description = u"The width of the border, in pixels. This value is scaled by zooming in the application and by "
                    u"the Windows DPI setting.",
     .category = u"COMMON"},
    kBorderWidthDefault, MemberAccessors<CoordPDTraits, &Rectangle::GetBorderWidth, &Rectangle::SetBorderWidth>());
StaticValuePropertyDescriptor<LineStylePDTraits> Rectangle::BorderStylePD(
    {.name = u"BorderStyle", .category = u"COMMON"}, kBorderStyleDefault,
    MemberAccessors<LineStylePDTraits, &Rectangle::GetBorderStyle, &Rectangle::SetBorderStyle>());
StaticValuePropertyDescriptor<LinePositionPDTraits> Rectangle::LinePositionPD(
    {.name = u"LinePosition", .category = u"COMMON"}, kLinePositionDefault,
    MemberAccessors<LinePositionPDTraits, &Rectangle::GetLinePosition, &Rectangle::SetLinePosition>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Rectangle::BorderColorPD({.name = u"BorderColor", .category = u"COMMON"}, kBorderColorDefault,
                             MemberAccessors<ColorPDTraits, &Rectangle::GetBorderColor, &Rectangle::SetBorderColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Rectangle::FillColorPD({.name = u"FillColor", .category = u"COMMON"}, kFillColorDefault,
                           MemberAccessors<ColorPDTraits, &Rectangle::GetFillColor, &Rectangle::SetFillColor>());
StaticValuePropertyDescriptor<FillPatternPDTraits> Rectangle::FillPatternPD(
    {.name = u"FillPattern", .category = u"COMMON"}, kFillPatternDefault,
    MemberAccessors<FillPatternPDTraits, &Rectangle::GetFillPattern, &Rectangle::SetFillPattern>());
StaticValuePropertyDescriptor<ColorPDTraits> Rectangle::FillPatternColorPD(
    {.name = u"FillPatternColor", .category = u"COMMON"}, kFillPatternColorDefault,
    MemberAccessors<ColorPDTraits, &Rectangle::GetFillPatternColor, &Rectangle::SetFillPatternColor>());
StaticValuePropertyDescriptor<LightingStylePDTraits> Rectangle::LightingStylePD(
    {.name = u"LightingStyle", .category = u"COMMON"}, kLightingStyleDefault,
    MemberAccessors<LightingStylePDTraits, &Rectangle::GetLightingStyle, &Rectangle::SetLightingStyle>());
StaticValuePropertyDescriptor<CoordPDTraits> Rectangle::CornerRoundRadiusPD(
    {.name = u"CornerRoundRadius", .category = u"LAYOUT"}, kCornerRoundRadiusDefault,
    MemberAccessors<CoordPDTraits, &Rectangle::GetCornerRoundRadius, &Rectangle::SetCornerRoundRadius>());

namespace {
// StaticType publishes the properties listed here, so a new descriptor has to be added to this
// table as well. It holds addresses, which are valid before the descriptors are constructed.
PropertyDescriptor* const kRectanglePDs[] = {
    &Rectangle::BorderWidthPD,      &Rectangle::BorderStylePD,   &Rectangle::LinePositionPD,
    &Rectangle::BorderColorPD,      &Rectangle::FillColorPD,     &Rectangle::FillPatternPD,
    &Rectangle::FillPatternColorPD, &Rectangle::LightingStylePD, &Rectangle::CornerRoundRadiusPD,
};
} // namespace

const TypeDescriptor Rectangle::StaticType(u"Rectangle", u"Rectangle", &MovableSizableRectangularElement::StaticType,
                                           &Rectangle::Create, kRectanglePDs);

Object* Rectangle::Create() { return CreateObject<Rectangle>(); }

const TypeDescriptor* Rectangle::GetType() const { return &StaticType; }

// Moves each side out by half of growth. For a rectangle at 10, 10 of 100 by 50 with a border of
// 4, Centered gives 8, 8, 104, 54 and Outside gives 6, 6, 108, 58; Inside leaves it unchanged.
Rect Rectangle::GetOuterRect() const
{
    float growth = 0.0f;
    switch (_linePosition) {
    case LinePosition::Inside:
        break;
    case LinePosition::Centered:
        growth = _borderWidth;
        break;
    case LinePosition::Outside:
        growth = 2.0f * _borderWidth;
        break;
    default:
        throw NotImplementedException();
    }
    const Rect rect = GetRect();
    // Compared with the growth itself, not clamped: a rectangle no larger
    // than its border collapses to nothing.
    return {rect.x - growth / 2.0f, rect.y - growth / 2.0f, rect.width > growth ? rect.width + growth : 0.0f,
            rect.height > growth ? rect.height + growth : 0.0f};
}

bool Rectangle::GetDrawTestRect(Rect& rect)
{
    // Compares the exact type: a derived type may draw something other than this rectangle, so it
    // gets false and rect is left untouched.
    if (GetType() != &StaticType)
        return false;
    rect = GetOuterRect();
    return true;
}

void Rectangle::Draw(IRenderer& renderer, const DrawContext& context)
{
    // The outer rectangle is tested, since a Centered or Outside border can be visible while the
    // element's own rectangle is not.
    const auto corners = GetOuterRect().GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    // Border first: the fill reaches kFillOverlap into the border, so that no gap shows between
    // the two.
    DrawBorder(renderer, context, _borderWidth, _borderColor, _borderStyle, _cornerRoundRadius);
    DrawFill(renderer, context, _borderWidth, _fillColor, _fillPattern, _fillPatternColor, _lightingStyle,
             _cornerRoundRadius);
}

void Rectangle::DrawBorder(IRenderer& renderer, const DrawContext& context, float width, Color color,
                           LineStyle lineStyle, float cornerRadius) const
{
    // GetEffectiveLineColor fills in the colour, style and width to draw with, or returns false
    // when there is no line to draw.
    uint32_t argb = 0;
    LineStyle style = lineStyle;
    float resolvedWidth = width;
    if (!GetEffectiveLineColor(context, color, lineStyle, width, argb, style, resolvedWidth))
        return;
    // GetOuterRect goes by the stored border width and line position; the width passed in affects
    // just the stroke.
    renderer.DrawRectangle(argb, style, resolvedWidth, GetOuterRect(), cornerRadius);
}

void Rectangle::DrawFill(IRenderer& renderer, const DrawContext& context, float borderWidth, Color fillColor,
                         FillPattern fillPattern, Color patternColor, LightingStyle lightingStyle,
                         float cornerRadius) const
{
    uint32_t fillArgb = 0;
    uint32_t patternArgb = 0;
    if (!GetEffectiveFillColor(context, fillColor, fillPattern != FillPattern::Solid, patternColor, fillArgb,
                               patternArgb))
        return;
    // The inset per side that makes room for the border. With a border of 4 and an overlap of
    // 0.07, Inside gives 3.93 and Centered 1.93, as half the stroke lies outside the rectangle.
    // Outside keeps 0, because the border covers none of the interior.
    float shrink = 0.0f;
    switch (_linePosition) {
    case LinePosition::Inside:
        shrink = borderWidth - kFillOverlap;
        break;
    case LinePosition::Centered:
        shrink = borderWidth / 2.0f - kFillOverlap;
        break;
    case LinePosition::Outside:
        break;
    default:
        throw NotImplementedException();
    }
    const Rect fillRect = GetRect().Inflated(-shrink);
    const uint8_t intensity = lightingStyle != LightingStyle::None ? GetIntensity3DEffect(context) : 0;
    // The fill's corner follows the border's inner edge: radius 10 with a border of 4 gives 6,
    // while radius 3 gives 0 instead of a negative radius.
    const float fillRadius = cornerRadius - borderWidth > 0.0f ? cornerRadius - borderWidth : 0.0f;
    renderer.FillRectangle(fillArgb, lightingStyle, intensity, fillPattern, patternArgb, fillRect, fillRadius);
}

void Rectangle::Invalidate()
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame == nullptr || projectOrFrame->GetPlayWindows().empty())
        return;
    const uint32_t borderArgb = LookUpArgbForInvalidate(*this, _borderColor);
    const uint32_t fillArgb = LookUpArgbForInvalidate(*this, _fillColor);
    // A border of zero width or with a transparent colour does not count as shown. The redraw is
    // skipped when the fill is transparent too and the flash phase is 0; another phase asks for it
    // regardless of the colours.
    const bool borderShown = _borderWidth > 0.0f && !IsTransparentArgb(borderArgb);
    if (GetFlashPhase() == 0 && IsTransparentArgb(fillArgb) && !borderShown)
        return;
    const auto corners = GetOuterRect().GetCorners();
    // No extra margin is needed, as the corners already include the border's outer part.
    InvalidatePolygon(0.0f, corners.data(), 4);
}

// Without a container a rectangle redraws nothing, and its setters do no
// more than that and the events. Types derived from it may do more: they
// keep their notifications.
bool Rectangle::ReadsQuietly() const { return GetType() == &StaticType; }

// These overrides answer requests for an element's line and fill properties with the rectangle's
// own descriptors; the line ones map to the border, so the line width is BorderWidthPD.
ValuePropertyDescriptor* Rectangle::GetLineColorPD() { return &BorderColorPD; }
ValuePropertyDescriptor* Rectangle::GetFillColorPD() { return &FillColorPD; }
ValuePropertyDescriptor* Rectangle::GetFillPatternColorPD() { return &FillPatternColorPD; }
ValuePropertyDescriptor* Rectangle::GetLinePositionPD() { return &LinePositionPD; }
ValuePropertyDescriptor* Rectangle::GetLineWidthPD() { return &BorderWidthPD; }
ValuePropertyDescriptor* Rectangle::GetCornerRoundRadiusPD() { return &CornerRoundRadiusPD; }
ValuePropertyDescriptor* Rectangle::GetLineStylePD() { return &BorderStylePD; }
ValuePropertyDescriptor* Rectangle::GetFillPatternPD() { return &FillPatternPD; }
ValuePropertyDescriptor* Rectangle::GetLightingStylePD() { return &LightingStylePD; }

void Rectangle::SetBorderWidth(float width)
{
    SetNotified(_borderWidth, width, &BorderWidthPD, InvalidationMode::Subtree);
}

void Rectangle::SetBorderStyle(LineStyle style)
{
    SetNotified(_borderStyle, style, &BorderStylePD, InvalidationMode::Element);
}

void Rectangle::SetLinePosition(LinePosition position)
{
    // Changes the outer edge and the fill's inset at once: with a border of 4, going from Inside
    // to Outside adds 4 on each side and lets the fill widen by 3.93 per side.
    SetNotified(_linePosition, position, &LinePositionPD, InvalidationMode::Subtree);
}

void Rectangle::SetBorderColor(Color color)
{
    SetNotified(_borderColor, color, &BorderColorPD, InvalidationMode::Subtree);
}

void Rectangle::SetFillColor(Color color) { SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::Subtree); }

void Rectangle::SetFillPattern(FillPattern pattern)
{
    SetNotified(_fillPattern, pattern, &FillPatternPD, InvalidationMode::Subtree);
}

void Rectangle::SetFillPatternColor(Color color)
{
    SetNotified(_fillPatternColor, color, &FillPatternColorPD, InvalidationMode::Subtree);
}

void Rectangle::SetLightingStyle(LightingStyle style)
{
    SetNotified(_lightingStyle, style, &LightingStylePD, InvalidationMode::Element);
}

void Rectangle::SetCornerRoundRadius(float radius)
{
    // The radius rounds corners within the same outer rectangle, so the area Invalidate covers
    // does not change.
    SetNotified(_cornerRoundRadius, radius, &CornerRoundRadiusPD, InvalidationMode::Element);
}

} // namespace Drawing
