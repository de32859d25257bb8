/*
 * Draws an ellipse, or an arc or sector of one, and publishes its geometry and colours as named
 * properties. Centre, radii and arc angles give the nominal shape; the line position and border
 * width decide how far outline, fill and bounds lie from it, through three radius methods that
 * have to agree. Draw paints the fill first, then lighting, border, bevel and design guide over
 * it. A whole turn goes to the renderer's ellipse calls, a shorter one through a path made by
 * BuildArc. The setters test no ranges; Draw and Invalidate turn away non-finite geometry
 * themselves.
 */
#include "Mimics/DrawingLib/Elements/Ellipse.h"

#include "Mimics/DrawingLib/Elements/ShapeColors.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/NotImplementedException.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

namespace Drawing {

namespace {

constexpr float kWholeTurnDegrees = 360.0f;
constexpr float kHalfTurnDegrees = 180.0f;
// Beyond three quarters of a turn either way the design guide is left out.
constexpr float kGuideLimitDegrees = 270.0f;

} // namespace

StaticValuePropertyDescriptor<CoordPDTraits> Ellipse::BorderWidthPD(
    {.name = u"BorderWidth",
     .description = u"The width of the border, in pixels. This value is scaled by zooming in the application and by "
                    u"the Windows DPI setting.",
     .category = u"COMMON"},
    kBorderWidthDefault, MemberAccessors<CoordPDTraits, &Ellipse::GetBorderWidth, &Ellipse::SetBorderWidth>());
StaticValuePropertyDescriptor<LineStylePDTraits>
    Ellipse::BorderStylePD({.name = u"BorderStyle", .category = u"COMMON"}, kBorderStyleDefault,
                           MemberAccessors<LineStylePDTraits, &Ellipse::GetBorderStyle, &Ellipse::SetBorderStyle>());
StaticValuePropertyDescriptor<LinePositionPDTraits> Ellipse::LinePositionPD(
    {.name = u"LinePosition", .category = u"COMMON"}, kLinePositionDefault,
    MemberAccessors<LinePositionPDTraits, &Ellipse::GetLinePosition, &Ellipse::SetLinePosition>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Ellipse::BorderColorPD({.name = u"BorderColor", .category = u"COMMON"}, kBorderColorDefault,
                           MemberAccessors<ColorPDTraits, &Ellipse::GetBorderColor, &Ellipse::SetBorderColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Ellipse::FillColorPD({.name = u"FillColor", .category = u"COMMON"}, kFillColorDefault,
                         MemberAccessors<ColorPDTraits, &Ellipse::GetFillColor, &Ellipse::SetFillColor>());
StaticValuePropertyDescriptor<FillPatternPDTraits>
    Ellipse::FillPatternPD({.name = u"FillPattern", .category = u"COMMON"}, kFillPatternDefault,
                           MemberAccessors<FillPatternPDTraits, &Ellipse::GetFillPattern, &Ellipse::SetFillPattern>());
StaticValuePropertyDescriptor<ColorPDTraits> Ellipse::FillPatternColorPD(
    {.name = u"FillPatternColor", .category = u"COMMON"}, kFillPatternColorDefault,
    MemberAccessors<ColorPDTraits, &Ellipse::GetFillPatternColor, &Ellipse::SetFillPatternColor>());
StaticValuePropertyDescriptor<LightingStylePDTraits> Ellipse::LightingStylePD(
    {.name = u"LightingStyle", .category = u"COMMON"}, kLightingStyleDefault,
    MemberAccessors<LightingStylePDTraits, &Ellipse::GetLightingStyle, &Ellipse::SetLightingStyle>());
// Center and Radius are vector views of the four scalar coordinates, with no storage of their own
// in the setters. They are neither browsable nor serializable, so the same value is not shown or
// written twice.
StaticValuePropertyDescriptor<VectorPDTraits>
    Ellipse::CenterPD({.name = u"Center", .browsable = false, .serializable = false},
                      MemberAccessors<VectorPDTraits, &Ellipse::GetCenter, &Ellipse::SetCenter>());
StaticValuePropertyDescriptor<VectorPDTraits>
    Ellipse::RadiusPD({.name = u"Radius", .browsable = false, .serializable = false},
                      MemberAccessors<VectorPDTraits, &Ellipse::GetRadius, &Ellipse::SetRadius>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Ellipse::CenterXPD({.name = u"CenterX", .category = u"LAYOUT"},
                       MemberAccessors<CoordPDTraits, &Ellipse::GetCenterX, &Ellipse::SetCenterX>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Ellipse::CenterYPD({.name = u"CenterY", .category = u"LAYOUT"},
                       MemberAccessors<CoordPDTraits, &Ellipse::GetCenterY, &Ellipse::SetCenterY>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Ellipse::RadiusXPD({.name = u"RadiusX", .category = u"LAYOUT"},
                       MemberAccessors<CoordPDTraits, &Ellipse::GetRadiusX, &Ellipse::SetRadiusX>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Ellipse::RadiusYPD({.name = u"RadiusY", .category = u"LAYOUT"},
                       MemberAccessors<CoordPDTraits, &Ellipse::GetRadiusY, &Ellipse::SetRadiusY>());
StaticValuePropertyDescriptor<CoordPDTraits> Ellipse::ArcBeginPD(
    {.name = u"ArcBegin",
     .description = u"For an arc or sector, the angle where the arc begins, measured clockwise in degrees from the "
                    u"rightmost point.",
     .category = u"LAYOUT"},
    kArcBeginDefault, MemberAccessors<CoordPDTraits, &Ellipse::GetArcBegin, &Ellipse::SetArcBegin>());
// Setting ArcEnd stores a length, not an angle: see SetArcEnd. The default is written out here and
// not computed from kArcBeginDefault and kArcLengthDefault, so a change to those does not reach
// it.
StaticValuePropertyDescriptor<CoordPDTraits> Ellipse::ArcEndPD(
    {.name = u"ArcEnd",
     .description = u"For an arc or sector, the angle where the arc ends, measured clockwise in degrees from the "
                    u"rightmost point. You can use either ArcLength or ArcEnd.",
     .category = u"LAYOUT"},
    360.0f, MemberAccessors<CoordPDTraits, &Ellipse::GetArcEnd, &Ellipse::SetArcEnd>());
StaticValuePropertyDescriptor<CoordPDTraits> Ellipse::ArcLengthPD(
    {.name = u"ArcLength",
     .description = u"For an arc or sector, the length of the arc, measured clockwise in degrees starting from "
                    u"ArcBegin. You can use either ArcLength or ArcEnd.",
     .category = u"LAYOUT"},
    kArcLengthDefault, MemberAccessors<CoordPDTraits, &Ellipse::GetArcLength, &Ellipse::SetArcLength>());
StaticValuePropertyDescriptor<ArcCloseStylePDTraits> Ellipse::ArcCloseStylePD(
    {.name = u"ArcCloseStyle",
     .description = u"For an arc, specifies whether to close it with a line between the ends of the arc, or with two "
                    u"lines going to the center.",
     .category = u"LAYOUT"},
    kArcCloseStyleDefault,
    MemberAccessors<ArcCloseStylePDTraits, &Ellipse::GetArcCloseStyle, &Ellipse::SetArcCloseStyle>());
StaticValuePropertyDescriptor<BoolPDTraits> Ellipse::OutlineClosedPD(
    {.name = u"OutlineClosed",
     .description = u"For an arc, specifies whether to close the outline (also see the ArcCloseStyle property).",
     .category = u"LAYOUT"},
    kOutlineClosedDefault, MemberAccessors<BoolPDTraits, &Ellipse::GetOutlineClosed, &Ellipse::SetOutlineClosed>());

namespace {
// The list handed to StaticType below. A new descriptor has to be added here as well as defined
// above, or the type is not told of it.
PropertyDescriptor* const kEllipsePDs[] = {
    &Ellipse::BorderWidthPD, &Ellipse::BorderStylePD,   &Ellipse::LinePositionPD,     &Ellipse::BorderColorPD,
    &Ellipse::FillColorPD,   &Ellipse::FillPatternPD,   &Ellipse::FillPatternColorPD, &Ellipse::LightingStylePD,
    &Ellipse::CenterPD,      &Ellipse::RadiusPD,        &Ellipse::CenterXPD,          &Ellipse::CenterYPD,
    &Ellipse::RadiusXPD,     &Ellipse::RadiusYPD,       &Ellipse::ArcBeginPD,         &Ellipse::ArcEndPD,
    &Ellipse::ArcLengthPD,   &Ellipse::ArcCloseStylePD, &Ellipse::OutlineClosedPD,
};
} // namespace

const TypeDescriptor Ellipse::StaticType(u"Ellipse", u"Ellipse", &Element::StaticType, &Ellipse::Create, kEllipsePDs);

Object* Ellipse::Create() { return CreateObject<Ellipse>(); }

// Starts from the same constants as the descriptors, so a new ellipse agrees with the defaults
// they state. The fields are set directly, without the notifications of the setters.
Ellipse::Ellipse()
    : _centerX(0.0f)
    , _centerY(0.0f)
    , _radiusX(0.0f)
    , _radiusY(0.0f)
    , _arcBegin(kArcBeginDefault)
    , _arcLength(kArcLengthDefault)
    , _outlineClosed(kOutlineClosedDefault)
    , _arcCloseStyle(kArcCloseStyleDefault)
    , _borderStyle(kBorderStyleDefault)
    , _fillPattern(kFillPatternDefault)
    , _lightingStyle(kLightingStyleDefault)
    , _linePosition(kLinePositionDefault)
    , _borderWidth(kBorderWidthDefault)
    , _borderColor(kBorderColorDefault)
    , _fillColor(kFillColorDefault)
    , _fillPatternColor(kFillPatternColorDefault)
{}

const TypeDescriptor* Ellipse::GetType() const { return &StaticType; }

// Accepts AngleStart and AngleLength as second names for ArcBegin and ArcLength; other names go to
// the base class. The name is a range, not a terminated string, so its length comes from the two
// pointers. The comparison is exact, including case.
PropertyDescriptor* Ellipse::FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd)
{
    const std::u16string_view name(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin));
    if (name == u"AngleStart")
        return &ArcBeginPD;
    if (name == u"AngleLength")
        return &ArcLengthPD;
    return Element::FindPropertyDescriptor(nameBegin, nameEnd);
}

// One NaN or infinity here would spread through the radii into the corner points and the path. The
// setters do not stop such values, so this has to be asked before any geometry is computed.
bool Ellipse::HasFiniteGeometry() const
{
    return std::isfinite(_centerX) && std::isfinite(_centerY) && std::isfinite(_radiusX) && std::isfinite(_radiusY)
        && std::isfinite(_borderWidth) && std::isfinite(_arcBegin) && std::isfinite(_arcLength);
}

// Counts in both directions: 360, 400 and -360 are whole, 359 is not. At a full turn an arc's
// start and end fall on the same point, which an arc segment cannot describe, so Draw must not
// take the path route then.
bool Ellipse::IsWholeEllipse() const noexcept
{
    return _arcLength <= -kWholeTurnDegrees || _arcLength >= kWholeTurnDegrees;
}

// Half-extents from the centre to the outer edge of the border. With radius 10 and width 4 they
// are 10 for Inside (8 + 2), 12 for Centered and 14 for Outside (12 + 2). The absolute value
// covers a stroke line that has passed the centre: radius 1 and width 4, Inside, gives |1 - 2| + 2
// = 3, more than the radius itself.
Vector Ellipse::GetOuterRadii() const
{
    const float w = _borderWidth;
    float shift = 0.0f;
    switch (_linePosition) {
    case LinePosition::Inside:
        shift = -w / 2.0f;
        break;
    case LinePosition::Centered:
        break;
    case LinePosition::Outside:
        shift = w / 2.0f;
        break;
    default:
        throw NotImplementedException();
    }
    return {std::abs(_radiusX + shift) + w / 2.0f, std::abs(_radiusY + shift) + w / 2.0f};
}

// Covers the full ellipse even for a short arc, so it may be larger than what is painted. Draw
// tests this rectangle and Invalidate reports it; the two must stay the same or changed parts
// could be left unpainted.
Rect Ellipse::GetBounds() const
{
    const Vector outer = GetOuterRadii();
    return {_centerX - outer.x, _centerY - outer.y, 2.0f * outer.x, 2.0f * outer.y};
}

// Radii of the middle of the stroke, since a stroke spreads half its width to each side. Radius 10
// and width 4 give 8, 10 and 12 for Inside, Centered and Outside. The width is a parameter because
// Draw may stroke with another width than the stored one. The result can be negative, which
// BuildArc allows for.
Vector Ellipse::GetOutlineRadii(float width) const
{
    switch (_linePosition) {
    case LinePosition::Inside:
        return {_radiusX - width / 2.0f, _radiusY - width / 2.0f};
    case LinePosition::Centered:
        return {_radiusX, _radiusY};
    case LinePosition::Outside:
        return {_radiusX + width / 2.0f, _radiusY + width / 2.0f};
    default:
        throw NotImplementedException();
    }
}

// Radii of the border's inner edge, where the fill ends: radius 10 and width 4 give 6, 8 and 10
// for Inside, Centered and Outside. It reads the stored width, not the one Draw settles on for the
// stroke.
Vector Ellipse::GetFillRadii() const
{
    switch (_linePosition) {
    case LinePosition::Inside:
        return {_radiusX - _borderWidth, _radiusY - _borderWidth};
    case LinePosition::Centered:
        return {_radiusX - _borderWidth / 2.0f, _radiusY - _borderWidth / 2.0f};
    case LinePosition::Outside:
        return {_radiusX, _radiusY};
    default:
        throw NotImplementedException();
    }
}

// The angle is applied before the radii stretch the circle, so on an unequal ellipse it is not the
// angle seen from the centre. With radii 20 and 10, 45 degrees gives an offset of about (14.1,
// 7.1), seen at some 27 degrees. As y grows downwards, 90 degrees is the lowest point.
Vector Ellipse::PointAt(float degrees, float rx, float ry) const
{
    const float r = degrees * std::numbers::pi_v<float> / kHalfTurnDegrees;
    return {_centerX + rx * std::cos(r), _centerY + ry * std::sin(r)};
}

// Begins a figure and adds the arc, but leaves the figure open: the caller adds the line to the
// centre, if wanted, and must end it. Both radii may be negative.
void Ellipse::BuildArc(float rx, float ry, bool filledFigure, PathGeometry& geometry) const
{
    const Vector start = PointAt(_arcBegin, rx, ry);
    const Vector end = PointAt(_arcBegin + _arcLength, rx, ry);
    // Y grows downwards, so a positive length turns clockwise; a negative
    // radius mirrors the ellipse and with it the turn.
    const bool clockwise = ((_arcLength >= 0.0f) != (ry < 0.0f)) != (rx < 0.0f);
    // Two end points and two radii still fit several arcs; direction and this flag pick one. From
    // 0 with length 270 the arc ends at the top, and without the flag the quarter turn's size
    // would be asked for. At exactly 180 both halves are equal and the direction alone decides.
    const bool largeArc = _arcLength < -kHalfTurnDegrees || _arcLength > kHalfTurnDegrees;
    geometry.BeginFigure(start, filledFigure);
    // The segment takes sizes without a sign. The mirroring of a negative radius is already in the
    // two end points and in the direction.
    geometry.ArcTo(end, {std::abs(rx), std::abs(ry)}, 0.0f, clockwise, largeArc);
}

// An open outline is the bare arc, whatever the close style. When closed, EndFigure draws the last
// line back to the start: directly from the arc's end as a chord, or from the centre for Pie,
// which makes the two straight sides of a sector.
PathGeometry Ellipse::BuildOutlineGeometry(float width) const
{
    const Vector radii = GetOutlineRadii(width);
    PathGeometry geometry;
    BuildArc(radii.x, radii.y, false, geometry);
    if (_outlineClosed && _arcCloseStyle == ArcCloseStyle::Pie)
        geometry.LineTo({_centerX, _centerY});
    geometry.EndFigure(_outlineClosed);
    return geometry;
}

// Unlike the outline, the fill is closed in any case: OutlineClosed affects the border alone, so
// an arc with an open outline still has a filled chord or sector.
PathGeometry Ellipse::BuildFillGeometry() const
{
    const Vector radii = GetFillRadii();
    PathGeometry geometry;
    BuildArc(radii.x, radii.y, true, geometry);
    if (_arcCloseStyle == ArcCloseStyle::Pie)
        geometry.LineTo({_centerX, _centerY});
    geometry.EndFigure(true);
    return geometry;
}

// The order of the steps is the stacking order, as each paints over the one before. The geometry
// test has to come first because the bounds are computed from the same values.
void Ellipse::Draw(IRenderer& renderer, const DrawContext& context)
{
    if (!HasFiniteGeometry())
        return;
    const auto corners = GetBounds().GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    const Vector center(_centerX, _centerY);
    const bool whole = IsWholeEllipse();

    uint32_t fillArgb = 0;
    uint32_t patternArgb = 0;
    if (GetEffectiveFillColor(context, _fillColor, _fillPattern != FillPattern::Solid, _fillPatternColor, fillArgb,
                              patternArgb)) {
        const Vector radii = GetFillRadii();
        std::optional<PathGeometry> region;
        // Built once and shared by the colour and lighting passes. It stays empty for a whole
        // ellipse, so the lambda may dereference it only on its other branch.
        if (!whole)
            region = BuildFillGeometry();
        auto fill = [&](const Brush& brush) {
            if (whole)
                renderer.FillEllipse(center, radii.x, radii.y, brush);
            else
                renderer.FillGeometry(*region, brush);
        };
        fill(renderer.CreateFillBrush(fillArgb, _fillPattern, patternArgb));
        // Laid over the colour just painted, with the same fill region. The image is placed by the
        // nominal radii, not the smaller fill radii, so a thicker border does not rescale the
        // lighting.
        if (_lightingStyle == LightingStyle::Radial)
            fill(renderer.CreateImageBrush(GetIntensity3DEffect(context), _centerX, _centerY, _radiusX, _radiusY));
    }

    uint32_t argb = 0;
    LineStyle style = _borderStyle;
    float width = _borderWidth;
    // From here on argb, style and width are what counts, not the members: the outline radii below
    // depend on the width used for the stroke.
    if (GetEffectiveLineColor(context, _borderColor, _borderStyle, _borderWidth, argb, style, width)) {
        const StrokeStyle stroke = style == LineStyle::Dashed ? StrokeStyle::Dashed() : StrokeStyle::Solid();
        const Vector radii = GetOutlineRadii(width);
        std::optional<PathGeometry> outline;
        if (!whole)
            outline = BuildOutlineGeometry(width);
        auto strokeWith = [&](const Brush& brush, StrokeStyle strokeStyle) {
            if (whole)
                renderer.DrawEllipse(center, radii.x, radii.y, brush, width, strokeStyle);
            else
                renderer.DrawGeometry(*outline, brush, width, strokeStyle);
        };
        strokeWith(Brush::MakeSolid(argb), stroke);
        // A bevel goes over the solid border already drawn. If the renderer has no brush for it,
        // that plain border is what remains.
        if (style == LineStyle::Sunken || style == LineStyle::Raised) {
            if (const std::optional<Brush> bevel
                = renderer.CreateBevelBrush(_centerX, _centerY, _radiusX, _radiusY, style))
                strokeWith(*bevel, StrokeStyle::Solid());
        }
    }

    // Shows the complete nominal ellipse behind an arc, one unit wide and independent of the line
    // position. A length of 90 or -270 gets the guide; 300 or a whole turn does not.
    if (context.showFrameOutlines && _arcLength >= -kGuideLimitDegrees && _arcLength <= kGuideLimitDegrees)
        renderer.DrawEllipse(center, _radiusX, _radiusY, Brush::MakeSolid(LookUpArgb(context, Color::Grid, false)),
                             1.0f, StrokeStyle::FixedWidth());
}

// Empty on purpose of the override: the tree painter calls this for a locked element after drawing
// it, and an ellipse adds nothing on top.
void Ellipse::DrawLockOverlay(IRenderer&, const DrawContext&) {}

// Non-finite geometry has no usable bounds, and Draw paints nothing for it either.
void Ellipse::Invalidate()
{
    if (!HasFiniteGeometry() || !NeedsShapeRedraw(*this, _borderColor, _borderWidth, _fillColor))
        return;
    const auto corners = GetBounds().GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

// Not for derived types, which may do more.
bool Ellipse::ReadsQuietly() const { return GetType() == &StaticType; }

// These answer the general shape questions with the ellipse's own properties; what is called line
// there is the border here.
ValuePropertyDescriptor* Ellipse::GetLineColorPD() { return &BorderColorPD; }
ValuePropertyDescriptor* Ellipse::GetFillColorPD() { return &FillColorPD; }
ValuePropertyDescriptor* Ellipse::GetFillPatternColorPD() { return &FillPatternColorPD; }
ValuePropertyDescriptor* Ellipse::GetLineWidthPD() { return &BorderWidthPD; }
ValuePropertyDescriptor* Ellipse::GetLineStylePD() { return &BorderStylePD; }
ValuePropertyDescriptor* Ellipse::GetFillPatternPD() { return &FillPatternPD; }
ValuePropertyDescriptor* Ellipse::GetLightingStylePD() { return &LightingStylePD; }

// The setters share one pattern: SetNotified gets the field, the new value and the descriptor of
// that same property. A mismatched descriptor would announce the wrong property.
void Ellipse::SetBorderWidth(float width)
{
    SetNotified(_borderWidth, width, &BorderWidthPD, InvalidationMode::Subtree);
}
// Uses the Element mode, as LightingStyle and OutlineClosed do. The values that Invalidate itself
// names or measures, such as colours, width and radii, are set with Subtree.
void Ellipse::SetBorderStyle(LineStyle style)
{
    SetNotified(_borderStyle, style, &BorderStylePD, InvalidationMode::Element);
}
void Ellipse::SetLinePosition(LinePosition position)
{
    SetNotified(_linePosition, position, &LinePositionPD, InvalidationMode::Subtree);
}
void Ellipse::SetBorderColor(Color color)
{
    SetNotified(_borderColor, color, &BorderColorPD, InvalidationMode::Subtree);
}
void Ellipse::SetFillColor(Color color) { SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::Subtree); }
void Ellipse::SetFillPattern(FillPattern pattern)
{
    SetNotified(_fillPattern, pattern, &FillPatternPD, InvalidationMode::Subtree);
}
void Ellipse::SetFillPatternColor(Color color)
{
    SetNotified(_fillPatternColor, color, &FillPatternColorPD, InvalidationMode::Subtree);
}
void Ellipse::SetLightingStyle(LightingStyle style)
{
    SetNotified(_lightingStyle, style, &LightingStylePD, InvalidationMode::Element);
}
// Runs as two separate changes, each under its own scalar descriptor. Between them the ellipse has
// the new x with the old y, so code reacting to the first must not take the centre as final.
void Ellipse::SetCenter(const Vector& center)
{
    SetCenterX(center.x);
    SetCenterY(center.y);
}
void Ellipse::SetRadius(const Vector& radius)
{
    SetRadiusX(radius.x);
    SetRadiusY(radius.y);
}
void Ellipse::SetCenterX(float x) { SetNotified(_centerX, x, &CenterXPD, InvalidationMode::Subtree); }
void Ellipse::SetCenterY(float y) { SetNotified(_centerY, y, &CenterYPD, InvalidationMode::Subtree); }
void Ellipse::SetRadiusX(float r) { SetNotified(_radiusX, r, &RadiusXPD, InvalidationMode::Subtree); }
void Ellipse::SetRadiusY(float r) { SetNotified(_radiusY, r, &RadiusYPD, InvalidationMode::Subtree); }
// Keeps the length, so the arc turns as a whole: 0 to 90 becomes 30 to 120 when the beginning is
// set to 30.
void Ellipse::SetArcBegin(float degrees) { SetNotified(_arcBegin, degrees, &ArcBeginPD, InvalidationMode::Subtree); }
// Depends on the current ArcBegin, so set that first when changing both. The difference is not
// wrapped: beginning 330 and end 30 give -300, a long arc counterclockwise, while end 390 gives
// the short one of 60. The change is announced as ArcLength.
void Ellipse::SetArcEnd(float degrees) { SetArcLength(degrees - _arcBegin); }
void Ellipse::SetArcLength(float degrees) { SetNotified(_arcLength, degrees, &ArcLengthPD, InvalidationMode::Subtree); }
void Ellipse::SetArcCloseStyle(ArcCloseStyle style)
{
    SetNotified(_arcCloseStyle, style, &ArcCloseStylePD, InvalidationMode::Subtree);
}
void Ellipse::SetOutlineClosed(bool closed)
{
    SetNotified(_outlineClosed, closed, &OutlineClosedPD, InvalidationMode::Element);
}

} // namespace Drawing
