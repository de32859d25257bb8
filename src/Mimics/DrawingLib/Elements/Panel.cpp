/*
 * Draws a bordered, filled rectangle and hosts child elements in it through the ContainerElement
 * it holds as a member. Property descriptors and direct calls both end in the setters, which hand
 * the field to SetNotified with its descriptor and an invalidation mode. Draw paints only the
 * border and the fill, with the colours its context gives. Invalidate and GetClipRect get no
 * context, so they share FindShownColorTable and must cope with null when no play window shows the
 * page.
 */
#include "Mimics/DrawingLib/Elements/Panel.h"

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Elements/ShapeColors.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

using ElementHelpers::kFillOverlap;
using ElementHelpers::SelectedTheme;

namespace {

// Looks at the alpha byte alone: 0x00FFFFFF is transparent, while 0x01000000, though barely
// visible, is not.
bool IsTransparent(uint32_t argb) { return (argb & 0xFF000000u) == 0; }

} // namespace

StaticValuePropertyDescriptor<CoordPDTraits> Panel::BorderWidthPD(
    {.name = u"BorderWidth",
     .description = u"The width of the border, in pixels. This value is scaled by zooming in the application and by "
                    u"the Windows DPI setting.",
     .category = u"COMMON"},
    kBorderWidthDefault, MemberAccessors<CoordPDTraits, &Panel::GetBorderWidth, &Panel::SetBorderWidth>());
StaticValuePropertyDescriptor<LineStylePDTraits>
    Panel::BorderStylePD({.name = u"BorderStyle", .category = u"COMMON"}, kBorderStyleDefault,
                         MemberAccessors<LineStylePDTraits, &Panel::GetBorderStyle, &Panel::SetBorderStyle>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Panel::BorderColorPD({.name = u"BorderColor", .category = u"COMMON"}, kBorderColorDefault,
                         MemberAccessors<ColorPDTraits, &Panel::GetBorderColor, &Panel::SetBorderColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Panel::FillColorPD({.name = u"FillColor", .category = u"COMMON"}, kFillColorDefault,
                       MemberAccessors<ColorPDTraits, &Panel::GetFillColor, &Panel::SetFillColor>());
StaticValuePropertyDescriptor<FillPatternPDTraits>
    Panel::FillPatternPD({.name = u"FillPattern", .category = u"COMMON"}, kFillPatternDefault,
                         MemberAccessors<FillPatternPDTraits, &Panel::GetFillPattern, &Panel::SetFillPattern>());
StaticValuePropertyDescriptor<ColorPDTraits> Panel::FillPatternColorPD(
    {.name = u"FillPatternColor", .category = u"COMMON"}, kFillPatternColorDefault,
    MemberAccessors<ColorPDTraits, &Panel::GetFillPatternColor, &Panel::SetFillPatternColor>());
StaticValuePropertyDescriptor<LightingStylePDTraits> Panel::LightingStylePD(
    {.name = u"LightingStyle", .category = u"COMMON"}, kLightingStyleDefault,
    MemberAccessors<LightingStylePDTraits, &Panel::GetLightingStyle, &Panel::SetLightingStyle>());
StaticValuePropertyDescriptor<CoordPDTraits> Panel::CornerRoundRadiusPD(
    {.name = u"CornerRoundRadius", .category = u"LAYOUT"}, kCornerRoundRadiusDefault,
    MemberAccessors<CoordPDTraits, &Panel::GetCornerRoundRadius, &Panel::SetCornerRoundRadius>());

namespace {
// The container's descriptors are listed here by hand because the container is a member, not a
// base class, so the base type's descriptor does not bring them in.
PropertyDescriptor* const kPanelPDs[] = {
    &ContainerElement::ChildrenPD,
    &ContainerElement::GridSpacingPD,
    &ContainerElement::ClipToBoundsPD,
    &ContainerElement::CoordSysPlacementPD,
    &Panel::BorderWidthPD,
    &Panel::BorderStylePD,
    &Panel::BorderColorPD,
    &Panel::FillColorPD,
    &Panel::FillPatternPD,
    &Panel::FillPatternColorPD,
    &Panel::LightingStylePD,
    &ContainerElement::PermissionLevelRequestedPD,
    &ContainerElement::UserActionPasswordTimeoutPD,
    &Panel::CornerRoundRadiusPD,
};
} // namespace

const TypeDescriptor Panel::StaticType(u"Panel", u"Panel", &RotatableRectangularElement::StaticType, &Panel::Create,
                                       kPanelPDs);

Object* Panel::Create() { return CreateObject<Panel>(); }

// The container receives this while the panel is still being built, so at that point it may keep
// the pointer but not use the panel's fields.
Panel::Panel()
    : _containerElement(this)
    , _borderWidth(kBorderWidthDefault)
    , _borderStyle(kBorderStyleDefault)
    , _borderColor(kBorderColorDefault)
    , _fillColor(kFillColorDefault)
    , _fillPattern(kFillPatternDefault)
    , _fillPatternColor(kFillPatternColorDefault)
    , _lightingStyle(kLightingStyleDefault)
    , _cornerRoundRadius(kCornerRoundRadiusDefault)
{}

Panel::~Panel()
{
    // While the element is still whole, so the children can leave it cleanly.
    _containerElement.RemoveAllChildren();
}

const TypeDescriptor* Panel::GetType() const { return &StaticType; }

void Panel::Draw(IRenderer& renderer, const DrawContext& context)
{
    const Rect rect = GetRect();
    const auto corners = rect.GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;

    // Style and width start as the panel's own, and the helper may replace them for this drawing.
    // The stored fields stay as they are, and the fill below is measured from the stored width.
    uint32_t lineArgb = 0;
    LineStyle lineStyle = _borderStyle;
    float lineWidth = _borderWidth;
    if (GetEffectiveLineColor(context, _borderColor, _borderStyle, _borderWidth, lineArgb, lineStyle, lineWidth))
        renderer.DrawRectangle(lineArgb, lineStyle, lineWidth, rect, _cornerRoundRadius);

    uint32_t fillArgb = 0;
    uint32_t patternArgb = 0;
    // With no fill to draw the method ends here, but the border drawn above stays.
    if (!GetEffectiveFillColor(context, _fillColor, _fillPattern != FillPattern::Solid, _fillPatternColor, fillArgb,
                               patternArgb))
        return;
    // The fill stops short of the border's inner edge by design of the sum: a width of 3 shrinks
    // the rectangle by 3 - kFillOverlap, so the fill runs kFillOverlap into the border. As the
    // border is drawn first, the fill covers that strip.
    const Rect fillRect = rect.Inflated(-(_borderWidth - kFillOverlap));
    uint8_t intensity = 0;
    if (_lightingStyle != LightingStyle::None && context.colorTable != nullptr)
        intensity = static_cast<uint8_t>(context.colorTable->GetLuminance(Color::Intensity3DEffect, SelectedTheme()));
    // The inner corner follows the outer one at the border's distance: radius 10 with width 3
    // gives 7. Radius 2 with width 3 would give -1 and is held at 0, a square corner.
    const float fillRadius = _cornerRoundRadius - _borderWidth > 0.0f ? _cornerRoundRadius - _borderWidth : 0.0f;
    renderer.FillRectangle(fillArgb, _lightingStyle, intensity, _fillPattern, patternArgb, fillRect, fillRadius);
}

const ColorTable* Panel::FindShownColorTable() const
{
    // FindColorTableForInvalidate returns a reference and so cannot say "none"; the missing page
    // and the empty window list must be ruled out before it is called.
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame == nullptr || projectOrFrame->GetPlayWindows().empty())
        return nullptr;
    return &FindColorTableForInvalidate(*this);
}

void Panel::Invalidate()
{
    // The table serves two ends: null means that no window shows the panel, and otherwise its
    // colours decide below whether the panel itself is visible.
    const ColorTable* table = FindShownColorTable();
    if (table == nullptr)
        return;
    // Only without clipping are the children asked one by one. With clipping on, they show only
    // within the panel, so its own rectangle, invalidated below, covers them.
    if (!_containerElement.GetClipToBounds()) {
        // Children may reach outside the panel.
        InvalidateChildren();
        const int32_t theme = SelectedTheme();
        // A border counts only with both a width and a colour that is not transparent. If the fill
        // is transparent too, a panel in flash phase 0 has nothing of its own to redraw; in
        // another phase it goes on to the rectangle even so.
        const bool borderVisible = !IsTransparent(table->GetArgb(_borderColor, theme)) && _borderWidth > 0.0f;
        if (GetFlashPhase() == 0 && IsTransparent(table->GetArgb(_fillColor, theme)) && !borderVisible)
            return;
    }
    // The margin is 0 because the border lies inside the edge, so nothing the panel draws reaches
    // past these corners.
    const auto corners = GetRect().GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

// Not for derived types, which may do more.
bool Panel::ReadsQuietly() const { return GetType() == &StaticType; }

void Panel::OnGeometryChanging()
{
    // Runs while the old geometry still holds, so the children's old places are marked for redraw.
    // OnGeometryChanged does the same for the new places; without this half, moved children would
    // leave their old image behind.
    RotatableRectangularElement::OnGeometryChanging();
    InvalidateChildren();
}

void Panel::OnGeometryChanged()
{
    RotatableRectangularElement::OnGeometryChanged();
    InvalidateChildren();
}

Matrix Panel::GetChildTransform() const
{
    // Moves the children's origin only; rotation is not part of this matrix. A panel at X 10 with
    // width 100 puts a child's x of 0 at 60 when placed from the centre, and at 10 otherwise.
    if (_containerElement.GetCoordSysPlacement() == CoordSysPlacement::Center)
        return Matrix::Translation(GetX() + GetWidth() / 2.0f, GetY() + GetHeight() / 2.0f);
    return Matrix::Translation(GetX(), GetY());
}

Rect Panel::GetClipRect() const
{
    const Rect rect = GetRect();
    // Written as a negation so that a NaN width also takes this way out and never reaches the
    // inset below.
    if (!(_borderWidth > 0.0f))
        return rect;
    // Without a table the border's colour cannot be looked up, and the border is then taken as
    // visible: the clip rectangle is inset just as for an opaque border.
    if (const ColorTable* table = FindShownColorTable()) {
        if (IsTransparent(table->GetArgb(_borderColor, SelectedTheme())))
            return rect;
    }
    return rect.Inflated(-_borderWidth);
}

// These getters map the general line and fill properties to the panel's own: what is a line
// elsewhere is the border here.
ValuePropertyDescriptor* Panel::GetLineColorPD() { return &BorderColorPD; }
ValuePropertyDescriptor* Panel::GetFillColorPD() { return &FillColorPD; }
ValuePropertyDescriptor* Panel::GetFillPatternColorPD() { return &FillPatternColorPD; }
ValuePropertyDescriptor* Panel::GetLineWidthPD() { return &BorderWidthPD; }
ValuePropertyDescriptor* Panel::GetCornerRoundRadiusPD() { return &CornerRoundRadiusPD; }
ValuePropertyDescriptor* Panel::GetLineStylePD() { return &BorderStylePD; }
ValuePropertyDescriptor* Panel::GetFillPatternPD() { return &FillPatternPD; }
ValuePropertyDescriptor* Panel::GetLightingStylePD() { return &LightingStylePD; }

// The width also feeds GetClipRect, so a change moves the edge at which the children are cut off,
// not just the border itself.
void Panel::SetBorderWidth(float width) { SetNotified(_borderWidth, width, &BorderWidthPD, InvalidationMode::Subtree); }

void Panel::SetBorderStyle(LineStyle style)
{
    // The style is read only by Draw and changes neither the clip rectangle nor the visibility
    // test in Invalidate.
    SetNotified(_borderStyle, style, &BorderStylePD, InvalidationMode::Element);
}

// The colour's alpha decides in GetClipRect whether the border takes room from the children, so
// going to or from transparent changes their clip rectangle as well.
void Panel::SetBorderColor(Color color) { SetNotified(_borderColor, color, &BorderColorPD, InvalidationMode::Subtree); }

void Panel::SetFillColor(Color color) { SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::Subtree); }

void Panel::SetFillPattern(FillPattern pattern)
{
    SetNotified(_fillPattern, pattern, &FillPatternPD, InvalidationMode::Subtree);
}

void Panel::SetFillPatternColor(Color color)
{
    SetNotified(_fillPatternColor, color, &FillPatternColorPD, InvalidationMode::Subtree);
}

void Panel::SetLightingStyle(LightingStyle style)
{
    SetNotified(_lightingStyle, style, &LightingStylePD, InvalidationMode::Element);
}

void Panel::SetCornerRoundRadius(float radius)
{
    // Rounds only what Draw paints. GetClipRect remains a plain rectangle, whatever the radius.
    SetNotified(_cornerRoundRadius, radius, &CornerRoundRadiusPD, InvalidationMode::Element);
}

} // namespace Drawing
