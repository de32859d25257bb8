#pragma once

#include "Mimics/DrawingLib/Geometry/VectorPDTraits.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

class PolyLine;

// One vertex of a polyline, bindable on its own so that each vertex can
// follow a data source. Not an element: its owner draws and redraws it.
// Starts without coordinates (NaN). GUI thread only.
class Point : public BindableObject {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> XPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> YPD;
    static StaticValuePropertyDescriptor<VectorPDTraits> CoordPD;

    static Object* Create();

    Point();

    const TypeDescriptor* GetType() const override;
    bool TakesAttributeList() const override;
    bool ReadsQuietly() const override;
    // "X:%g Y:%g".
    StringBuffer GetDisplayName() const override;

    float GetX() const noexcept { return _x; }
    void SetX(float x) { SetCoord(x, _y); }
    float GetY() const noexcept { return _y; }
    void SetY(float y) { SetCoord(_x, y); }
    Vector GetCoord() const noexcept { return {_x, _y}; }
    void SetCoord(const Vector& coord) { SetCoord(coord.x, coord.y); }
    // Redraws the owner before and after; NaN never equals, so it always notifies.
    void SetCoord(float x, float y);
    bool HasCoordinates() const noexcept;

    // The owner's data provider, when it has one, takes the point's bindings.
    void AttachToOwner(PolyLine* owner);
    void DetachFromOwner(PolyLine* owner);
    PolyLine* GetOwner() const noexcept { return _owner; }

private:
    // Out of line, so that a point being read runs only a few instructions.
    [[gnu::noinline]] void SetCoordNotified(float x, float y);

    float _x;
    float _y;
    PolyLine* _owner;
};

} // namespace Drawing
