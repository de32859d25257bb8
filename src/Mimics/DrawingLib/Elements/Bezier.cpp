/*
 * Draws a chain of cubic Bezier curves with an outline, an optional closing line and a fill. The
 * stored points are compact: after the first segment a segment leaves out its first control point,
 * and ExpandControlPoints works it out again for both drawing and invalidation. Points come in
 * through InsertPoint, which notifies and redraws unless the curve is outside any tree and
 * unwatched, and the property setters go through SetNotified. Draw and Invalidate both ask
 * HasDrawablePoints, so a curve with too few or non-finite points is neither drawn nor
 * invalidated.
 */
#include "Mimics/DrawingLib/Elements/Bezier.h"

#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Elements/ShapeColors.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>
#include <typeinfo>

namespace Drawing {

using ElementHelpers::kLineWidthDescription;

namespace {

// Room a curve gets with its first point.
constexpr std::size_t kFirstBezierPointRoom = 4;

// The construction handles are drawn in the grid colour at this alpha.
constexpr uint32_t kHandleAlpha = 0x40;

} // namespace

// MemberAccessors route reads and writes through GetWidth and SetWidth, so a write through the
// descriptor notifies like a direct call.
StaticValuePropertyDescriptor<CoordPDTraits>
    Bezier::WidthPD({.name = u"Width", .description = kLineWidthDescription, .category = u"COMMON"}, kWidthDefault,
                    MemberAccessors<CoordPDTraits, &Bezier::GetWidth, &Bezier::SetWidth>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Bezier::LineColorPD({.name = u"LineColor", .category = u"COMMON"}, kLineColorDefault,
                        MemberAccessors<ColorPDTraits, &Bezier::GetLineColor, &Bezier::SetLineColor>());
StaticValuePropertyDescriptor<LineStylePDTraits>
    Bezier::LineStylePD({.name = u"LineStyle", .category = u"COMMON"}, kLineStyleDefault,
                        MemberAccessors<LineStylePDTraits, &Bezier::GetLineStyle, &Bezier::SetLineStyle>());
StaticValuePropertyDescriptor<BoolPDTraits> Bezier::ClosedOutlinePD(
    {.name = u"ClosedOutline",
     .description = u"Specifies whether to draw an additional line from the last point to the first point.",
     .category = u"COMMON"},
    kClosedOutlineDefault, MemberAccessors<BoolPDTraits, &Bezier::GetClosedOutline, &Bezier::SetClosedOutline>());
// Points are reached by index: count, insert and read. InsertPoint refuses an insert index past
// the end, and at() checks the index of a read.
TypedValueCollectionPropertyDescriptor<VectorPDTraits> Bezier::PointsPD(
    {.name = u"Points", .category = u"COMMON", .browsable = false},
    [](Object* object) { return static_cast<uint32_t>(static_cast<Bezier*>(object)->GetPoints().size()); }, nullptr,
    u"Point", u"Coord",
    [](Object* object, uint32_t index, const Vector& value) {
        static_cast<Bezier*>(object)->InsertPoint(index, value);
    },
    [](Object* object, uint32_t index) { return static_cast<Bezier*>(object)->GetPoints().at(index); });
StaticValuePropertyDescriptor<ColorPDTraits>
    Bezier::FillColorPD({.name = u"FillColor", .category = u"COMMON"}, kFillColorDefault,
                        MemberAccessors<ColorPDTraits, &Bezier::GetFillColor, &Bezier::SetFillColor>());
StaticValuePropertyDescriptor<FillPatternPDTraits>
    Bezier::FillPatternPD({.name = u"FillPattern", .category = u"COMMON"}, kFillPatternDefault,
                          MemberAccessors<FillPatternPDTraits, &Bezier::GetFillPattern, &Bezier::SetFillPattern>());
StaticValuePropertyDescriptor<ColorPDTraits> Bezier::FillPatternColorPD(
    {.name = u"FillPatternColor", .category = u"COMMON"}, kFillPatternColorDefault,
    MemberAccessors<ColorPDTraits, &Bezier::GetFillPatternColor, &Bezier::SetFillPatternColor>());

namespace {
PropertyDescriptor* const kBezierPDs[] = {
    &Bezier::WidthPD,  &Bezier::LineColorPD, &Bezier::LineStylePD,   &Bezier::ClosedOutlinePD,
    &Bezier::PointsPD, &Bezier::FillColorPD, &Bezier::FillPatternPD, &Bezier::FillPatternColorPD,
};
} // namespace

const TypeDescriptor Bezier::StaticType(u"Bezier", nullptr, &Element::StaticType, &Bezier::Create, kBezierPDs);

Object* Bezier::Create() { return CreateObject<Bezier>(); }

// Same constants as the descriptors' defaults, so a new curve starts with its properties at their
// defaults and with no points.
Bezier::Bezier()
    : _lineStyle(kLineStyleDefault)
    , _fillPattern(kFillPatternDefault)
    , _lineColor(kLineColorDefault)
    , _fillColor(kFillColorDefault)
    , _fillPatternColor(kFillPatternColorDefault)
    , _width(kWidthDefault)
    , _closedOutline(kClosedOutlineDefault)
{}

const TypeDescriptor* Bezier::GetType() const { return &StaticType; }

// Rebuilds the full list of start, control, control, end, control, control, end and so on. The
// caller gets a fresh vector; box, if not null, receives the bounds of the points in it.
std::vector<Vector> Bezier::ExpandControlPoints(Rect* box) const
{
    std::vector<Vector> c;
    // Enough for the inserted points too: eight stored points become ten, within 8 + 4 + 1 = 13.
    c.reserve(_points.size() + _points.size() / 2 + 1);
    if (box != nullptr)
        *box = _points.empty() ? Rect() : Rect(_points[0], Vector());
    auto append = [&](const Vector& p) {
        c.push_back(p);
        if (box != nullptr)
            box->Include(p);
    };
    for (const Vector& s : _points) {
        const std::size_t i = c.size();
        // At sizes 4, 7, 10 and so on a segment has just been completed. The next control point
        // then mirrors the last one about the joint, which keeps the direction smooth there:
        // control (2, 3) and joint (5, 3) give (8, 3).
        if (i >= 4 && i % 3 == 1)
            append(c[i - 1] * 2.0f - c[i - 2]);
        append(s);
    }
    return c;
}

void Bezier::InsertPoint(uint32_t index, const Vector& point)
{
    // An index equal to the size is allowed and appends; a larger one leaves the curve as it is.
    DRAWING_CHECK_OR_RETURN(index <= _points.size());
    // Outside any tree and unwatched, as while its page is read, a curve has
    // no one to tell and nothing to redraw. Not for derived types, which may
    // do more (told by the type information's address: a false no only takes
    // the long way).
    if (GetContainer() == nullptr && !EventBus::MayHaveHandlers(this) && &typeid(*this) == &typeid(Bezier)) {
        StorePoint(index, point);
        return;
    }
    const PropertyChange change = PropertyChange::ValueChange(&PointsPD);
    // Handlers of the first event still see the old points, those of the second the new ones;
    // Invalidate then works from the new list.
    RaisePropertyChangingEvent(change);
    StorePoint(index, point);
    RaisePropertyChangedEvent(change);
    Invalidate();
}

// Stores without notifying; index must not exceed the size, which InsertPoint has checked.
void Bezier::StorePoint(uint32_t index, const Vector& point)
{
    // A curve has a few points: room for them at once, not by doubling.
    if (_points.capacity() == 0)
        _points.reserve(kFirstBezierPointRoom);
    if (index == _points.size())
        _points.push_back(point);
    else
        _points.insert(_points.begin() + index, point);
}

bool Bezier::HasDrawablePoints() const
{
    // Two points are enough to pass, although a full segment takes four. One non-finite coordinate
    // rejects the whole curve, since it would spread into the bounds and the mirrored points.
    if (_points.size() < 2)
        return false;
    for (const Vector& p : _points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    }
    return true;
}

void Bezier::Draw(IRenderer& renderer, const DrawContext& context)
{
    // One point is a figure with only a start: nothing to show.
    if (!HasDrawablePoints())
        return;
    Rect box;
    // A Bezier curve stays within the hull of its control points, so bounds taken over them
    // enclose the curve itself and can decide below whether to draw at all.
    const std::vector<Vector> c = ExpandControlPoints(&box);
    const uint32_t count = static_cast<uint32_t>(c.size());
    const auto corners = box.GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    uint32_t fillArgb = 0;
    uint32_t patternArgb = 0;
    // Filled before the line is drawn, so the outline lies on top.
    if (GetEffectiveFillColor(context, _fillColor, _fillPattern != FillPattern::Solid, _fillPatternColor, fillArgb,
                              patternArgb))
        renderer.FillPath(fillArgb, 0, _fillPattern, patternArgb, c.data(), count);
    // Local copies, so what the helper decides for this context does not alter the curve's own
    // settings.
    uint32_t argb = 0;
    LineStyle style = _lineStyle;
    float width = _width;
    if (GetEffectiveLineColor(context, _lineColor, _lineStyle, _width, argb, style, width))
        renderer.DrawBezier(argb, style, width, c.data(), count, _closedOutline);
    if (context.showFrameOutlines) {
        // Keeps the colour and replaces the alpha: 0xFF808080 becomes 0x40808080.
        const uint32_t handleArgb
            = (LookUpArgb(context, Color::Grid, context.dimmed) & 0x00FFFFFFu) | (kHandleAlpha << 24);
        // With 7 points this draws 0-1, 2-3, 3-4 and 5-6, joining the end points to their control
        // points. With 3 points the last pair, 1-2, is drawn too.
        for (uint32_t i = 1; i < count; ++i) {
            // Not between a segment's two control points, except in a last partial segment.
            if (i % 3 == 2 && i != count - 1)
                continue;
            renderer.DrawPlainLine(handleArgb, c[i - 1].x, c[i - 1].y, c[i].x, c[i].y, 1.0f);
        }
    }
}

void Bezier::DrawLockOverlay(IRenderer&, const DrawContext&) {}

void Bezier::Invalidate()
{
    // Outside any tree (as while its page is read) nothing shows it.
    if (GetContainer() == nullptr || !HasDrawablePoints() || !NeedsShapeRedraw(*this, _lineColor, _width, _fillColor))
        return;
    const std::vector<Vector> c = ExpandControlPoints();
    // The line straddles the path, so half its width reaches outside the points.
    InvalidatePolygon(_width / 2.0f, c.data(), static_cast<uint32_t>(c.size()));
}

// Not for derived types, which may do more.
bool Bezier::ReadsQuietly() const { return GetType() == &StaticType; }

ValuePropertyDescriptor* Bezier::GetLineColorPD() { return &LineColorPD; }
ValuePropertyDescriptor* Bezier::GetFillColorPD() { return &FillColorPD; }
ValuePropertyDescriptor* Bezier::GetFillPatternColorPD() { return &FillPatternColorPD; }
ValuePropertyDescriptor* Bezier::GetLineWidthPD() { return &WidthPD; }
ValuePropertyDescriptor* Bezier::GetLineStylePD() { return &LineStylePD; }
ValuePropertyDescriptor* Bezier::GetFillPatternPD() { return &FillPatternPD; }

// The descriptor passed must be that of the field, as it names the changed property to handlers.
// Line style and closed outline ask for Element invalidation, the other setters for Subtree.
void Bezier::SetWidth(float width) { SetNotified(_width, width, &WidthPD, InvalidationMode::Subtree); }
void Bezier::SetLineColor(Color color) { SetNotified(_lineColor, color, &LineColorPD, InvalidationMode::Subtree); }
void Bezier::SetLineStyle(LineStyle style) { SetNotified(_lineStyle, style, &LineStylePD, InvalidationMode::Element); }
void Bezier::SetClosedOutline(bool closed)
{
    SetNotified(_closedOutline, closed, &ClosedOutlinePD, InvalidationMode::Element);
}
void Bezier::SetFillColor(Color color) { SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::Subtree); }
void Bezier::SetFillPattern(FillPattern pattern)
{
    SetNotified(_fillPattern, pattern, &FillPatternPD, InvalidationMode::Subtree);
}
void Bezier::SetFillPatternColor(Color color)
{
    SetNotified(_fillPatternColor, color, &FillPatternColorPD, InvalidationMode::Subtree);
}

} // namespace Drawing
