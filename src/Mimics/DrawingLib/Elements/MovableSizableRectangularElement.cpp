#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

StaticValuePropertyDescriptor<CoordPDTraits> MovableSizableRectangularElement::XPD(
    {.name = u"X", .description = u"X location of this element within its container.", .category = u"LAYOUT"},
    kXDefault,
    MemberAccessors<CoordPDTraits, &MovableSizableRectangularElement::GetX, &MovableSizableRectangularElement::SetX>());
StaticValuePropertyDescriptor<CoordPDTraits> MovableSizableRectangularElement::YPD(
    {.name = u"Y", .description = u"Y location of this element within its container.", .category = u"LAYOUT"},
    kYDefault,
    MemberAccessors<CoordPDTraits, &MovableSizableRectangularElement::GetY, &MovableSizableRectangularElement::SetY>());

namespace {
PropertyDescriptor* const kMovablePDs[] = {&MovableSizableRectangularElement::XPD,
                                           &MovableSizableRectangularElement::YPD};
} // namespace

const TypeDescriptor MovableSizableRectangularElement::StaticType(u"MovableSizableRectangularElement", nullptr,
                                                                  &SizableRectangularElement::StaticType, nullptr,
                                                                  kMovablePDs);

const TypeDescriptor* MovableSizableRectangularElement::GetType() const
{
    return &StaticType;
}

void MovableSizableRectangularElement::AttachDataProvider(IDataProvider* provider)
{
    _sampleToggle = true;
    SizableRectangularElement::AttachDataProvider(provider);
}

Rect MovableSizableRectangularElement::GetRect() const
{
    return {_x, _y, GetWidth(), GetHeight()};
}

void MovableSizableRectangularElement::OnPositionSample()
{
}

void MovableSizableRectangularElement::SetPosition(float x, float y, bool notify)
{
    if (x == _x && y == _y)
        return;
    if (!notify) {
        _x = x;
        _y = y;
        return;
    }
    if (IsReadingQuietly()) {
        _x = x;
        _y = y;
        _sampleToggle = !_sampleToggle;
        if (_sampleToggle)
            OnPositionSample();
        return;
    }
    const bool xChanges = x != _x;
    const bool yChanges = y != _y;
    const PropertyChange xChange = PropertyChange::ValueChange(&XPD);
    const PropertyChange yChange = PropertyChange::ValueChange(&YPD);
    Invalidate();
    OnGeometryChanging();
    if (xChanges)
        RaisePropertyChangingEvent(xChange);
    if (yChanges)
        RaisePropertyChangingEvent(yChange);
    _x = x;
    _y = y;
    if (yChanges)
        RaisePropertyChangedEvent(yChange);
    if (xChanges)
        RaisePropertyChangedEvent(xChange);
    OnGeometryChanged();
    Invalidate();
    // Bindings write X and Y one after the other: sample once per pair.
    _sampleToggle = !_sampleToggle;
    if (_sampleToggle)
        OnPositionSample();
}

void MovableSizableRectangularElement::SetBounds(const Rect& bounds, bool notify)
{
    SetPosition(bounds.x, bounds.y, notify);
    SetSize(bounds.width, bounds.height, notify);
}

} // namespace Drawing
