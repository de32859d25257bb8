/*
 * Holds one x and y pair that reports its own changes and has its polyline redraw around them.
 * Every setter ends in SetCoord(float, float), which drops equal values, stores directly during a
 * quiet read and otherwise goes through SetCoordNotified. The owner is a plain pointer, so a
 * polyline must attach itself once and detach before it goes away.
 */
#include "Mimics/DrawingLib/Elements/Point.h"

#include "Mimics/DrawingLib/Elements/PolyLine.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>
#include <limits>

namespace Drawing {

StaticValuePropertyDescriptor<CoordPDTraits> Point::XPD({.name = u"X", .serializable = false},
                                                        MemberAccessors<CoordPDTraits, &Point::GetX, &Point::SetX>());
StaticValuePropertyDescriptor<CoordPDTraits> Point::YPD({.name = u"Y", .serializable = false},
                                                        MemberAccessors<CoordPDTraits, &Point::GetY, &Point::SetY>());
// The cast picks the Vector overload; the bare name SetCoord would be ambiguous as a template
// argument.
StaticValuePropertyDescriptor<VectorPDTraits> Point::CoordPD(
    {.name = u"Coord", .browsable = false},
    MemberAccessors<VectorPDTraits, &Point::GetCoord, static_cast<void (Point::*)(const Vector&)>(&Point::SetCoord)>());

namespace {
PropertyDescriptor* const kPointPDs[] = {&Point::XPD, &Point::YPD, &Point::CoordPD};
} // namespace

const TypeDescriptor Point::StaticType(u"Point", u"Point", &BindableObject::StaticType, &Point::Create, kPointPDs);

Object* Point::Create() { return CreateObject<Point>(); }

Point::Point()
    : _x(std::numeric_limits<float>::quiet_NaN())
    , _y(std::numeric_limits<float>::quiet_NaN())
    , _owner(nullptr)
{}

const TypeDescriptor* Point::GetType() const { return &StaticType; }

bool Point::TakesAttributeList() const { return false; }

// Not for derived types, which may do more.
bool Point::ReadsQuietly() const { return GetType() == &StaticType; }

StringBuffer Point::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"X:%g Y:%g", static_cast<double>(_x), static_cast<double>(_y));
}

// Both are needed: after SetX(5) on a new point, y is still NaN and the point counts as unplaced.
bool Point::HasCoordinates() const noexcept { return !std::isnan(_x) && !std::isnan(_y); }

void Point::SetCoord(float x, float y)
{
    if (x == _x && y == _y)
        return;
    // Read quietly, a point has no owner yet and nothing listens to it.
    if (IsReadingQuietly()) {
        _x = x;
        _y = y;
        return;
    }
    SetCoordNotified(x, y);
}

void Point::SetCoordNotified(float x, float y)
{
    // The first call marks the shape with the old coordinates, so it must come before they change;
    // the one at the end marks the new shape.
    if (_owner != nullptr)
        _owner->Invalidate();
    // Each axis is announced on its own: going from (10, 20) to (10, 25) raises events for Y
    // alone. When both change, a listener to X still sees the old y. Coord raises no event itself.
    if (!(x == _x)) {
        RaisePropertyChangingEvent(PropertyChange::ValueChange(&XPD));
        _x = x;
        RaisePropertyChangedEvent(PropertyChange::ValueChange(&XPD));
    }
    if (!(y == _y)) {
        RaisePropertyChangingEvent(PropertyChange::ValueChange(&YPD));
        _y = y;
        RaisePropertyChangedEvent(PropertyChange::ValueChange(&YPD));
    }
    if (_owner != nullptr)
        _owner->Invalidate();
}

void Point::AttachToOwner(PolyLine* owner)
{
    // A point belongs to one polyline at a time and must be detached before another can take it.
    DRAWING_CHECK_OR_RETURN(_owner == nullptr);
    DRAWING_CHECK_OR_RETURN(owner != nullptr);
    _owner = owner;
    if (IDataProvider* provider = owner->GetDataProvider())
        AttachDataProvider(provider);
}

void Point::DetachFromOwner(PolyLine* owner)
{
    DRAWING_CHECK_OR_RETURN(_owner != nullptr);
    DRAWING_CHECK_OR_RETURN(_owner == owner);
    // The provider is reached through the owner, so the owner is cleared last.
    if (IDataProvider* provider = owner->GetDataProvider())
        DetachDataProvider(provider);
    _owner = nullptr;
}

} // namespace Drawing
