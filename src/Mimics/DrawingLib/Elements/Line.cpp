/*
 * Draws a straight segment with caps and offers its geometry in two forms, as end points and as
 * polar length and angle. Only the end points are stored: the polar getters compute their values
 * from them, and the polar setters work out a new second point and pass it to SetPoints. SetPoints
 * either stores quietly or raises the events of the affected properties between two invalidations.
 * Draw and Invalidate use the same bounding quad, so the area tested against the update region
 * matches the area invalidated.
 */
#include "Mimics/DrawingLib/Elements/Line.h"

#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Elements/ShapeColors.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>
#include <numbers>

namespace Drawing {

using ElementHelpers::kLineWidthDescription;

namespace {

// A new line runs from (0, 0) to (100, 100), so it has a length and a direction from the start and
// can be drawn.
constexpr float kInitialEnd = 100.0f;

} // namespace

StaticValuePropertyDescriptor<CoordPDTraits>
    Line::WidthPD({.name = u"Width", .description = kLineWidthDescription, .category = u"COMMON"}, kWidthDefault,
                  MemberAccessors<CoordPDTraits, &Line::GetWidth, &Line::SetWidth>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Line::ColorPD({.name = u"Color", .category = u"COMMON"}, kColorDefault,
                  MemberAccessors<ColorPDTraits, &Line::GetColor, &Line::SetColor>());
StaticValuePropertyDescriptor<LineStylePDTraits>
    Line::LineStylePD({.name = u"LineStyle", .category = u"COMMON"}, kLineStyleDefault,
                      MemberAccessors<LineStylePDTraits, &Line::GetLineStyle, &Line::SetLineStyle>());
// P0 and P1 repeat the values of X0, Y0, X1 and Y1. Those four are the ones saved and browsed, so
// the vector forms are kept out of both.
StaticValuePropertyDescriptor<VectorPDTraits>
    Line::P0PD({.name = u"P0", .category = u"COMMON", .browsable = false, .serializable = false},
               MemberAccessors<VectorPDTraits, &Line::GetP0, &Line::SetP0>());
StaticValuePropertyDescriptor<VectorPDTraits>
    Line::P1PD({.name = u"P1", .category = u"COMMON", .browsable = false, .serializable = false},
               MemberAccessors<VectorPDTraits, &Line::GetP1, &Line::SetP1>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Line::X0PD({.name = u"X0", .description = u"The X coordinate of the start of the line.", .category = u"COMMON"},
               MemberAccessors<CoordPDTraits, &Line::GetX0, &Line::SetX0>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Line::Y0PD({.name = u"Y0", .description = u"The Y coordinate of the start of the line.", .category = u"COMMON"},
               MemberAccessors<CoordPDTraits, &Line::GetY0, &Line::SetY0>());
StaticValuePropertyDescriptor<CoordPDTraits> Line::X1PD(
    {.name = u"X1",
     .description = u"The X coordinate of the end of the line. You can either use X1/Y1, or PolarLength/PolarAngle.",
     .category = u"COMMON"},
    MemberAccessors<CoordPDTraits, &Line::GetX1, &Line::SetX1>());
StaticValuePropertyDescriptor<CoordPDTraits> Line::Y1PD(
    {.name = u"Y1",
     .description = u"The Y coordinate of the end of the line. You can either use X1/Y1, or PolarLength/PolarAngle.",
     .category = u"COMMON"},
    MemberAccessors<CoordPDTraits, &Line::GetY1, &Line::SetY1>());
// The polar pair is derived from the end points, so it isn't serialized; otherwise the second
// point would be stored in two forms.
StaticValuePropertyDescriptor<CoordPDTraits>
    Line::PolarLengthPD({.name = u"PolarLength",
                         .description = u"The length of the line. You can either use X1/Y1, or PolarLength/PolarAngle.",
                         .category = u"COMMON",
                         .serializable = false},
                        MemberAccessors<CoordPDTraits, &Line::GetPolarLength, &Line::SetPolarLength>());
StaticValuePropertyDescriptor<CoordPDTraits> Line::PolarAnglePD(
    {.name = u"PolarAngle",
     .description = u"The angle of the line in degrees, measure clockwise from the right. You can either use X1/Y1, "
                    u"or PolarLength/PolarAngle.",
     .category = u"COMMON",
     .serializable = false},
    MemberAccessors<CoordPDTraits, &Line::GetPolarAngle, &Line::SetPolarAngle>());
StaticValuePropertyDescriptor<CapStylePDTraits>
    Line::P0CapStylePD({.name = u"P0CapStyle", .category = u"COMMON"}, kP0CapStyleDefault,
                       MemberAccessors<CapStylePDTraits, &Line::GetP0CapStyle, &Line::SetP0CapStyle>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Line::P0CapSizePD({.name = u"P0CapSize", .category = u"COMMON"}, kP0CapSizeDefault,
                      MemberAccessors<CoordPDTraits, &Line::GetP0CapSize, &Line::SetP0CapSize>());
StaticValuePropertyDescriptor<CapStylePDTraits>
    Line::P1CapStylePD({.name = u"P1CapStyle", .category = u"COMMON"}, kP1CapStyleDefault,
                       MemberAccessors<CapStylePDTraits, &Line::GetP1CapStyle, &Line::SetP1CapStyle>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Line::P1CapSizePD({.name = u"P1CapSize", .category = u"COMMON"}, kP1CapSizeDefault,
                      MemberAccessors<CoordPDTraits, &Line::GetP1CapSize, &Line::SetP1CapSize>());

namespace {
// StaticType takes its property list from this table, so a new descriptor has to be entered here
// as well to belong to the type.
PropertyDescriptor* const kLinePDs[] = {
    &Line::WidthPD,      &Line::ColorPD,      &Line::LineStylePD, &Line::P0PD,         &Line::P1PD,
    &Line::X0PD,         &Line::Y0PD,         &Line::X1PD,        &Line::Y1PD,         &Line::PolarLengthPD,
    &Line::PolarAnglePD, &Line::P0CapStylePD, &Line::P0CapSizePD, &Line::P1CapStylePD, &Line::P1CapSizePD,
};
} // namespace

const TypeDescriptor Line::StaticType(u"Line", u"Line", &Element::StaticType, &Line::Create, kLinePDs);

Object* Line::Create() { return CreateObject<Line>(); }

Line::Line()
    : _width(kWidthDefault)
    , _x0(0.0f)
    , _y0(0.0f)
    , _x1(kInitialEnd)
    , _y1(kInitialEnd)
    , _p0CapSize(kP0CapSizeDefault)
    , _p1CapSize(kP1CapSizeDefault)
    , _p0CapStyle(kP0CapStyleDefault)
    , _p1CapStyle(kP1CapStyleDefault)
    , _color(kColorDefault)
    , _lineStyle(kLineStyleDefault)
{}

const TypeDescriptor* Line::GetType() const { return &StaticType; }

bool Line::HasFiniteGeometry() const
{
    // A NaN or an infinity in one of these values would spread through the sine, cosine and corner
    // sums of the quad, so Draw and Invalidate return early on it.
    return std::isfinite(_x0) && std::isfinite(_y0) && std::isfinite(_x1) && std::isfinite(_y1) && std::isfinite(_width)
        && std::isfinite(_p0CapSize) && std::isfinite(_p1CapSize);
}

std::array<Vector, 4> Line::GetBoundingQuad() const
{
    // The larger of the line width and the bigger cap decides how far the quad reaches to each
    // side; h is half of that.
    const float c = _p1CapSize > _p0CapSize ? _p1CapSize : _p0CapSize;
    const float h = _width > c ? _width / 2.0f : c / 2.0f;
    const float a = std::atan2(_y1 - _y0, _x1 - _x0);
    const float s = std::sin(a);
    const float k = std::cos(a);
    // (s, -k) is the unit vector at right angles to the line, and each end point is shifted by h
    // along it both ways. A line from (0, 0) to (100, 0) with width 4 and caps of 10 and 6 has h =
    // 5 and the corners (0, -5), (100, -5), (100, 5) and (0, 5).
    return {Vector{_x0 + s * h, _y0 - k * h}, Vector{_x1 + s * h, _y1 - k * h}, Vector{_x1 - s * h, _y1 + k * h},
            Vector{_x0 - s * h, _y0 + k * h}};
}

void Line::Draw(IRenderer& renderer, const DrawContext& context)
{
    // A segment of no length has no direction for its caps.
    if (!HasFiniteGeometry() || (_x0 == _x1 && _y0 == _y1))
        return;
    const std::array<Vector, 4> quad = GetBoundingQuad();
    if (!renderer.IsInUpdateRegion(quad.data(), 4))
        return;
    uint32_t argb = 0;
    LineStyle style = _lineStyle;
    float width = _width;
    // The helper gets the line's own colour, style and width and may change what is drawn through
    // the last three arguments. On false the line isn't drawn at all.
    if (!GetEffectiveLineColor(context, _color, _lineStyle, _width, argb, style, width))
        return;
    renderer.DrawLine(argb, style, width, _x0, _y0, _p0CapStyle, _p0CapSize, _x1, _y1, _p1CapStyle, _p1CapSize);
}

// Overridden to do nothing, so a line shows no lock overlay.
void Line::DrawLockOverlay(IRenderer&, const DrawContext&) {}

void Line::Invalidate()
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    // Without a play window there is nothing on screen to repaint.
    if (projectOrFrame == nullptr || projectOrFrame->GetPlayWindows().empty() || !HasFiniteGeometry())
        return;
    // A transparent line needs no repaint, unless it has a flash set: then its own colour doesn't
    // settle alone what is seen.
    if (!GetFlash() && IsTransparentArgb(LookUpArgbForInvalidate(*this, _color)))
        return;
    const std::array<Vector, 4> quad = GetBoundingQuad();
    InvalidatePolygon(0.0f, quad.data(), 4);
}

// Not for derived types, which may do more.
bool Line::ReadsQuietly() const { return GetType() == &StaticType; }

void Line::SetPoints(float x0, float y0, float x1, float y1)
{
    // NaN never equals itself, so setting a NaN coordinate again still counts as a change.
    if (x0 == _x0 && y0 == _y0 && x1 == _x1 && y1 == _y1)
        return;
    if (!IsReadingQuietly()) {
        SetPointsNotified(x0, y0, x1, y1);
        return;
    }
    // While reading quietly, the points are stored without property events or invalidation; only
    // the change of the draw bounds is noted.
    _x0 = x0;
    _y0 = y0;
    _x1 = x1;
    _y1 = y1;
    NoteDrawBoundsChanged();
}

void Line::SetPointsNotified(float x0, float y0, float x1, float y1)
{
    // The flags must be taken before the fields are overwritten, since both rounds of events below
    // depend on them.
    const bool x0Changed = !(x0 == _x0);
    const bool y0Changed = !(y0 == _y0);
    const bool x1Changed = !(x1 == _x1);
    const bool y1Changed = !(y1 == _y1);
    // Covers the area of the old position; the call at the end covers the new one. Leaving out
    // either could keep a stale or missing line on screen.
    Invalidate();
    if (x0Changed)
        RaisePropertyChangingEvent(PropertyChange::ValueChange(&X0PD));
    if (y0Changed)
        RaisePropertyChangingEvent(PropertyChange::ValueChange(&Y0PD));
    if (x1Changed)
        RaisePropertyChangingEvent(PropertyChange::ValueChange(&X1PD));
    if (y1Changed)
        RaisePropertyChangingEvent(PropertyChange::ValueChange(&Y1PD));
    // Both polar events are raised for every change of the points, even when a value stays the
    // same, as when both ends move by the same offset.
    RaisePropertyChangingEvent(PropertyChange::ValueChange(&PolarLengthPD));
    RaisePropertyChangingEvent(PropertyChange::ValueChange(&PolarAnglePD));
    _x0 = x0;
    _y0 = y0;
    _x1 = x1;
    _y1 = y1;
    // All four coordinates are stored by now, so listeners see a consistent line. The changed
    // events run in the reverse order of the changing events, which makes the pairs nest.
    RaisePropertyChangedEvent(PropertyChange::ValueChange(&PolarAnglePD));
    RaisePropertyChangedEvent(PropertyChange::ValueChange(&PolarLengthPD));
    if (y1Changed)
        RaisePropertyChangedEvent(PropertyChange::ValueChange(&Y1PD));
    if (x1Changed)
        RaisePropertyChangedEvent(PropertyChange::ValueChange(&X1PD));
    if (y0Changed)
        RaisePropertyChangedEvent(PropertyChange::ValueChange(&Y0PD));
    if (x0Changed)
        RaisePropertyChangedEvent(PropertyChange::ValueChange(&X0PD));
    Invalidate();
}

float Line::GetPolarLength() const
{
    const float dx = _x1 - _x0;
    const float dy = _y1 - _y0;
    return std::sqrt(dx * dx + dy * dy);
}

void Line::SetPolarLength(float length)
{
    // Keeps the start and the direction and moves only the end: for a line from (0, 0) to (30,
    // 40), a length of 100 puts the end at about (60, 80). With both points equal, atan2 yields 0
    // and the line grows to the right. A negative length puts the end on the opposite side of the
    // start.
    const float a = std::atan2(_y1 - _y0, _x1 - _x0);
    SetPoints(_x0, _y0, _x0 + length * std::cos(a), _y0 + length * std::sin(a));
}

// The result lies between -180 and 180, so an angle set as 270 reads back as about -90.
float Line::GetPolarAngle() const { return std::atan2(_y1 - _y0, _x1 - _x0) * 180.0f / std::numbers::pi_v<float>; }

void Line::SetPolarAngle(float degrees)
{
    // Turns the line about its start with the length kept. A line of no length stays a point, and
    // the angle given is lost, because only the end points are stored.
    const float length = GetPolarLength();
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    SetPoints(_x0, _y0, _x0 + length * std::cos(r), _y0 + length * std::sin(r));
}

ValuePropertyDescriptor* Line::GetLineColorPD() { return &ColorPD; }
ValuePropertyDescriptor* Line::GetLineWidthPD() { return &WidthPD; }
ValuePropertyDescriptor* Line::GetLineStylePD() { return &LineStylePD; }
ValuePropertyDescriptor* Line::GetP0CapStylePD() { return &P0CapStylePD; }
ValuePropertyDescriptor* Line::GetP1CapStylePD() { return &P1CapStylePD; }
ValuePropertyDescriptor* Line::GetP0CapSizePD() { return &P0CapSizePD; }
ValuePropertyDescriptor* Line::GetP1CapSizePD() { return &P1CapSizePD; }

// Unlike a coordinate, which also affects the polar values, each value set below backs a single
// property, so SetNotified needs just one descriptor for it.
void Line::SetWidth(float width) { SetNotified(_width, width, &WidthPD, InvalidationMode::Subtree); }
void Line::SetColor(Color color) { SetNotified(_color, color, &ColorPD, InvalidationMode::Subtree); }
void Line::SetLineStyle(LineStyle style) { SetNotified(_lineStyle, style, &LineStylePD, InvalidationMode::Element); }
void Line::SetP0CapStyle(CapStyle style) { SetNotified(_p0CapStyle, style, &P0CapStylePD, InvalidationMode::Subtree); }
void Line::SetP0CapSize(float size) { SetNotified(_p0CapSize, size, &P0CapSizePD, InvalidationMode::Subtree); }
void Line::SetP1CapStyle(CapStyle style) { SetNotified(_p1CapStyle, style, &P1CapStylePD, InvalidationMode::Subtree); }
void Line::SetP1CapSize(float size) { SetNotified(_p1CapSize, size, &P1CapSizePD, InvalidationMode::Subtree); }

} // namespace Drawing
