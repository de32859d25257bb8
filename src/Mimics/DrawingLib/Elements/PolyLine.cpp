/*
 * Keeps an ordered list of points and draws it as a filled polygon with a line and end caps over
 * it. Points come in through the Points property or InsertPoint, and each is attached to the
 * polyline before StorePoint puts it in the list. From then on a moved point calls the polyline's
 * Invalidate by itself. Draw and Invalidate both take their coordinates from CopyDrawablePoints,
 * so a single unplaced point keeps the whole shape from being drawn or invalidated.
 */
#include "Mimics/DrawingLib/Elements/PolyLine.h"

#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Elements/ShapeColors.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/ContentError.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>
#include <typeinfo>

namespace Drawing {

using ElementHelpers::kLineWidthDescription;

namespace {

// Room a polyline gets with its first point.
constexpr std::size_t kFirstPolyLinePointRoom = 4;

std::vector<const TypeDescriptor*> AllowedPointTypes(Object*)
{
    return TypeDescriptor::GetCreatableDerivedTypes(&Point::StaticType);
}

// The casts here and in PointAt are unchecked: PointsPD may be used on a PolyLine only.
uint32_t CountPoints(Object* object) { return static_cast<PolyLine*>(object)->GetPointCount(); }

Object* PointAt(Object* object, uint32_t index) { return static_cast<PolyLine*>(object)->GetPointAt(index); }

} // namespace

StaticValuePropertyDescriptor<CoordPDTraits>
    PolyLine::WidthPD({.name = u"Width", .description = kLineWidthDescription, .category = u"COMMON"}, kWidthDefault,
                      MemberAccessors<CoordPDTraits, &PolyLine::GetWidth, &PolyLine::SetWidth>());
StaticValuePropertyDescriptor<ColorPDTraits>
    PolyLine::LineColorPD({.name = u"LineColor", .category = u"COMMON"}, kLineColorDefault,
                          MemberAccessors<ColorPDTraits, &PolyLine::GetLineColor, &PolyLine::SetLineColor>());
StaticValuePropertyDescriptor<LineStylePDTraits>
    PolyLine::LineStylePD({.name = u"LineStyle", .category = u"COMMON"}, kLineStyleDefault,
                          MemberAccessors<LineStylePDTraits, &PolyLine::GetLineStyle, &PolyLine::SetLineStyle>());
StaticValuePropertyDescriptor<BoolPDTraits> PolyLine::ClosedOutlinePD(
    {.name = u"ClosedOutline",
     .description = u"Specifies whether to draw an additional line from the last point to the first point.",
     .category = u"COMMON"},
    kClosedOutlineDefault, MemberAccessors<BoolPDTraits, &PolyLine::GetClosedOutline, &PolyLine::SetClosedOutline>());
// Changes through this property go by InsertPointItem and RemovePointItem, which add checks of
// their own before they reach InsertPoint and RemovePointAt.
ObjectCollectionPropertyDescriptor PolyLine::PointsPD({.name = u"Points", .category = u"COMMON"},
                                                      &PolyLine::InsertPointItem, &PolyLine::RemovePointItem,
                                                      &CountPoints, &PointAt, &AllowedPointTypes);
StaticValuePropertyDescriptor<ColorPDTraits>
    PolyLine::FillColorPD({.name = u"FillColor", .category = u"COMMON"}, kFillColorDefault,
                          MemberAccessors<ColorPDTraits, &PolyLine::GetFillColor, &PolyLine::SetFillColor>());
StaticValuePropertyDescriptor<FillPatternPDTraits> PolyLine::FillPatternPD(
    {.name = u"FillPattern", .category = u"COMMON"}, kFillPatternDefault,
    MemberAccessors<FillPatternPDTraits, &PolyLine::GetFillPattern, &PolyLine::SetFillPattern>());
StaticValuePropertyDescriptor<ColorPDTraits> PolyLine::FillPatternColorPD(
    {.name = u"FillPatternColor", .category = u"COMMON"}, kFillPatternColorDefault,
    MemberAccessors<ColorPDTraits, &PolyLine::GetFillPatternColor, &PolyLine::SetFillPatternColor>());
StaticValuePropertyDescriptor<CapStylePDTraits> PolyLine::BeginCapStylePD(
    {.name = u"BeginCapStyle", .category = u"COMMON"}, kBeginCapStyleDefault,
    MemberAccessors<CapStylePDTraits, &PolyLine::GetBeginCapStyle, &PolyLine::SetBeginCapStyle>());
StaticValuePropertyDescriptor<CoordPDTraits>
    PolyLine::BeginCapSizePD({.name = u"BeginCapSize", .category = u"COMMON"}, kBeginCapSizeDefault,
                             MemberAccessors<CoordPDTraits, &PolyLine::GetBeginCapSize, &PolyLine::SetBeginCapSize>());
StaticValuePropertyDescriptor<CapStylePDTraits>
    PolyLine::EndCapStylePD({.name = u"EndCapStyle", .category = u"COMMON"}, kEndCapStyleDefault,
                            MemberAccessors<CapStylePDTraits, &PolyLine::GetEndCapStyle, &PolyLine::SetEndCapStyle>());
StaticValuePropertyDescriptor<CoordPDTraits>
    PolyLine::EndCapSizePD({.name = u"EndCapSize", .category = u"COMMON"}, kEndCapSizeDefault,
                           MemberAccessors<CoordPDTraits, &PolyLine::GetEndCapSize, &PolyLine::SetEndCapSize>());

namespace {
PropertyDescriptor* const kPolyLinePDs[] = {
    &PolyLine::WidthPD,         &PolyLine::LineColorPD,    &PolyLine::LineStylePD,   &PolyLine::ClosedOutlinePD,
    &PolyLine::PointsPD,        &PolyLine::FillColorPD,    &PolyLine::FillPatternPD, &PolyLine::FillPatternColorPD,
    &PolyLine::BeginCapStylePD, &PolyLine::BeginCapSizePD, &PolyLine::EndCapStylePD, &PolyLine::EndCapSizePD,
};
} // namespace

const TypeDescriptor PolyLine::StaticType(u"Polyline", nullptr, &Element::StaticType, &PolyLine::Create, kPolyLinePDs);

Object* PolyLine::Create() { return CreateObject<PolyLine>(); }

PolyLine::PolyLine()
    : _lineColor(kLineColorDefault)
    , _fillColor(kFillColorDefault)
    , _fillPatternColor(kFillPatternColorDefault)
    , _width(kWidthDefault)
    , _closedOutline(kClosedOutlineDefault)
    , _fillPattern(kFillPatternDefault)
    , _lineStyle(kLineStyleDefault)
    , _beginCapSize(kBeginCapSizeDefault)
    , _endCapSize(kEndCapSizeDefault)
    , _beginCapStyle(kBeginCapStyleDefault)
    , _endCapStyle(kEndCapStyleDefault)
{}

PolyLine::~PolyLine()
{
    // A point may be held elsewhere and outlive the polyline, so its plain owner pointer must be
    // cleared here. The owner test comes first because DetachFromOwner accepts only the current
    // owner.
    for (const ObjectRef<Point>& point : _points) {
        if (point->GetOwner() == this)
            point->DetachFromOwner(this);
    }
}

const TypeDescriptor* PolyLine::GetType() const { return &StaticType; }

void PolyLine::AttachDataProvider(IDataProvider* provider)
{
    // Points are not elements of the tree, so the provider has to be handed on to them here. A
    // point added later gets it in AttachToOwner instead.
    for (const ObjectRef<Point>& point : _points)
        point->AttachDataProvider(provider);
    Element::AttachDataProvider(provider);
}

void PolyLine::DetachDataProvider(IDataProvider* provider)
{
    for (const ObjectRef<Point>& point : _points)
        point->DetachDataProvider(provider);
    Element::DetachDataProvider(provider);
}

void PolyLine::InsertPointItem(Object* object, uint32_t index, Object* child)
{
    auto* polyLine = static_cast<PolyLine*>(object);
    // An index equal to the size is valid and means appending; for removal below it is not.
    DRAWING_CHECK_OR_RETURN(index <= polyLine->_points.size());
    // Nearly always a point itself: told without the general cast.
    auto* point = child != nullptr && &typeid(*child) == &typeid(Point) ? static_cast<Point*>(child)
                                                                        : dynamic_cast<Point*>(child);
    // Covers a null child as well as an object of another type, since both leave the pointer null.
    if (point == nullptr)
        throw ContentError(u"Only points belong to a polyline's points.");
    polyLine->InsertPoint(index, point);
}

void PolyLine::RemovePointItem(Object* object, uint32_t index)
{
    auto* polyLine = static_cast<PolyLine*>(object);
    DRAWING_CHECK_OR_RETURN(index < polyLine->_points.size());
    // A polyline never drops below two points this way.
    if (polyLine->_points.size() < 3)
        return;
    // Holds the point through the removal: erasing it from the list may drop the last other
    // reference while the events are still being raised.
    const ObjectRef<Point> kept = polyLine->_points[index];
    polyLine->RemovePointAt(index);
}

void PolyLine::InsertPoint(uint32_t index, Point* point)
{
    // Must precede everything else, as both ways below use the point at once.
    DRAWING_CHECK_OR_RETURN(point != nullptr);
    // Outside any tree and unwatched, as while its page is read, a polyline
    // has no one to tell and nothing to redraw: a point with coordinates is
    // only stored. Not for derived types, which may do more (told by the
    // type information's address: a false no only takes the long way).
    if (point->HasCoordinates() && GetContainer() == nullptr && !EventBus::MayHaveHandlers(this)
        && &typeid(*this) == &typeid(PolyLine)) {
        // This short way raises no events, asks for no redraw and keeps the index as given. The
        // point is still attached first, as on the long way, so that it knows its owner and gets
        // its data provider.
        point->AttachToOwner(this);
        StorePoint(index, point);
        return;
    }
    // Carries the index that was asked for. The event after the insertion carries the final one,
    // which differs when the point is placed below, so a listener must not rely on the two being
    // equal.
    RaisePropertyChangingEvent({&PointsPD, PropertyChange::kItemInserted, static_cast<int32_t>(index)});
    const std::size_t n = _points.size();
    // Without two neighbours there is nothing to place a point by: it stays
    // without coordinates, and the polyline draws nothing until it gets some.
    if (!point->HasCoordinates() && n >= 2) {
        // Reads the points already in the list; the new one is not among them yet, so n is the old
        // count.
        auto p = [this](std::size_t i) { return _points[i]->GetCoord(); };
        Vector at;
        uint32_t placedIndex = 0;
        if (index + 1 < n) {
            // Halfway between the point at the index and the next one, and stored between them.
            // For (0, 0), (10, 0), (20, 4) and index 0 this gives (5, 0) at index 1.
            at = (p(index) + p(index + 1)) * 0.5f;
            placedIndex = index + 1;
        } else if (index + 1 == n) {
            // At the last point the line is carried on by half its final segment. For (0, 0), (10,
            // 0) and index 1 this gives (15, 0), appended at index 2.
            at = p(index) + (p(index) - p(index - 1)) * 0.5f;
            placedIndex = static_cast<uint32_t>(n);
        } else {
            // An index past the last point extends the line at its start instead. For (0, 0), (10,
            // 0) and index 2 this gives (-5, 0), stored at index 0.
            at = p(0) + (p(0) - p(1)) * 0.5f;
            placedIndex = 0;
        }
        // Neighbours without coordinates give none: the point then keeps
        // the place it was given, or every load of such a page would turn
        // its points round by one.
        if (!std::isnan(at.x) && !std::isnan(at.y)) {
            index = placedIndex;
            // Rounds up to whole numbers: (7.5, -2.5) becomes (8, -2). The point has no owner yet,
            // so setting its coordinates does not make this polyline redraw; that follows once the
            // point is in the list.
            point->SetCoord(std::ceil(at.x), std::ceil(at.y));
        }
    }
    point->AttachToOwner(this);
    StorePoint(index, point);
    RaisePropertyChangedEvent({&PointsPD, PropertyChange::kItemInserted, static_cast<int32_t>(index)});
    Invalidate();
}

// Only puts the point in the list. Attaching it, raising the events and redrawing are left to
// InsertPoint, which does so differently on its two ways.
void PolyLine::StorePoint(uint32_t index, Point* point)
{
    // A polyline has a few points: room for them at once, not by doubling.
    if (_points.capacity() == 0)
        _points.reserve(kFirstPolyLinePointRoom);
    if (index == _points.size())
        _points.emplace_back(point);
    else
        _points.insert(_points.begin() + index, ObjectRef<Point>(point));
}

void PolyLine::RemovePointAt(uint32_t index)
{
    // The same lower limit as in RemovePointItem, here as a precondition: a direct caller must
    // make sure that at least three points exist.
    DRAWING_CHECK_OR_RETURN(_points.size() >= 3);
    DRAWING_CHECK_OR_RETURN(index < _points.size());
    // Built once, so that both events carry the same index, the place the point had before it was
    // removed.
    const PropertyChange change{&PointsPD, PropertyChange::kItemRemoved, static_cast<int32_t>(index)};
    RaisePropertyChangingEvent(change);
    // Must come before the erase, which gives up the list's reference; afterwards the index names
    // the next point or none.
    _points[index]->DetachFromOwner(this);
    _points.erase(_points.begin() + index);
    RaisePropertyChangedEvent(change);
    Invalidate();
}

// Fills the vector with every point's coordinates, or returns false if the shape cannot be drawn.
// After false the vector may hold only the first few points and must not be used.
bool PolyLine::CopyDrawablePoints(std::vector<Vector>& points) const
{
    if (_points.size() < 2)
        return false;
    points.clear();
    for (const ObjectRef<Point>& point : _points) {
        const Vector p = point->GetCoord();
        // Stricter than HasCoordinates, which rules out only NaN: infinite coordinates are refused
        // here too, and one such point is enough to refuse the whole shape.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        points.push_back(p);
    }
    return true;
}

void PolyLine::Draw(IRenderer& renderer, const DrawContext& context)
{
    std::vector<Vector> points;
    if (!CopyDrawablePoints(points))
        return;
    const uint32_t count = static_cast<uint32_t>(points.size());
    // The upright box around all points stands for the shape in this test, so a polyline of many
    // points is checked with just four corners.
    const auto corners = Rect::FromPoints(points.data(), count).GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    uint32_t fillArgb = 0;
    uint32_t patternArgb = 0;
    // The fill goes first so that the line lies on top of its edge. It does not depend on the
    // closed outline setting, which affects only the line: an open polyline is filled as well.
    if (GetEffectiveFillColor(context, _fillColor, _fillPattern != FillPattern::Solid, _fillPatternColor, fillArgb,
                              patternArgb))
        renderer.FillPolygon(fillArgb, 0, _fillPattern, patternArgb, points.data(), count);
    uint32_t argb = 0;
    // Style and width start as the polyline's own, and the helper may replace them for this
    // drawing without touching the fields.
    LineStyle style = _lineStyle;
    float width = _width;
    if (GetEffectiveLineColor(context, _lineColor, _lineStyle, _width, argb, style, width))
        renderer.DrawPolyline(argb, style, width, points.data(), count, _closedOutline, {_beginCapStyle, _beginCapSize},
                              {_endCapStyle, _endCapSize});
}

// The empty body takes the place of the base's overlay, so a polyline draws none.
void PolyLine::DrawLockOverlay(IRenderer&, const DrawContext&) {}

void PolyLine::Invalidate()
{
    // Outside any tree (as while its page is read, its points too) nothing
    // shows it.
    if (GetContainer() == nullptr || !NeedsShapeRedraw(*this, _lineColor, _width, _fillColor))
        return;
    std::vector<Vector> points;
    if (!CopyDrawablePoints(points))
        return;
    // The line is centred on the points, so half its width reaches out on either side: a width of
    // 6 needs a margin of 3.
    InvalidatePolygon(_width / 2.0f, points.data(), static_cast<uint32_t>(points.size()));
}

// Not for derived types, which may do more.
bool PolyLine::ReadsQuietly() const { return GetType() == &StaticType; }

// The general line and fill properties lead to the polyline's own here, the line width under the
// name Width.
ValuePropertyDescriptor* PolyLine::GetLineColorPD() { return &LineColorPD; }
ValuePropertyDescriptor* PolyLine::GetFillColorPD() { return &FillColorPD; }
ValuePropertyDescriptor* PolyLine::GetFillPatternColorPD() { return &FillPatternColorPD; }
ValuePropertyDescriptor* PolyLine::GetLineWidthPD() { return &WidthPD; }
ValuePropertyDescriptor* PolyLine::GetLineStylePD() { return &LineStylePD; }
ValuePropertyDescriptor* PolyLine::GetFillPatternPD() { return &FillPatternPD; }

// The width sets the margin in Invalidate and is also passed to NeedsShapeRedraw. Going from 2 to
// 10 widens the margin from 1 to 5.
void PolyLine::SetWidth(float width) { SetNotified(_width, width, &WidthPD, InvalidationMode::Subtree); }
void PolyLine::SetLineColor(Color color) { SetNotified(_lineColor, color, &LineColorPD, InvalidationMode::Subtree); }
void PolyLine::SetLineStyle(LineStyle style)
{
    SetNotified(_lineStyle, style, &LineStylePD, InvalidationMode::Element);
}
void PolyLine::SetClosedOutline(bool closed)
{
    // The extra line joins the last point to the first, which is an edge of the polygon that
    // Invalidate hands over in any case, so the area to redraw stays the same.
    SetNotified(_closedOutline, closed, &ClosedOutlinePD, InvalidationMode::Element);
}
void PolyLine::SetFillColor(Color color) { SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::Subtree); }
void PolyLine::SetFillPattern(FillPattern pattern)
{
    SetNotified(_fillPattern, pattern, &FillPatternPD, InvalidationMode::Subtree);
}
void PolyLine::SetFillPatternColor(Color color)
{
    SetNotified(_fillPatternColor, color, &FillPatternColorPD, InvalidationMode::Subtree);
}
void PolyLine::SetBeginCapStyle(CapStyle style)
{
    // Cap style and size are separate properties, each with its own notification, but Draw passes
    // them to the renderer as one pair per end.
    SetNotified(_beginCapStyle, style, &BeginCapStylePD, InvalidationMode::Subtree);
}
void PolyLine::SetBeginCapSize(float size)
{
    SetNotified(_beginCapSize, size, &BeginCapSizePD, InvalidationMode::Subtree);
}
void PolyLine::SetEndCapStyle(CapStyle style)
{
    SetNotified(_endCapStyle, style, &EndCapStylePD, InvalidationMode::Subtree);
}
void PolyLine::SetEndCapSize(float size) { SetNotified(_endCapSize, size, &EndCapSizePD, InvalidationMode::Subtree); }

} // namespace Drawing
