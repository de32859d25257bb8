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
PropertyDescriptor* const kMovablePDs[]
    = {&MovableSizableRectangularElement::XPD, &MovableSizableRectangularElement::YPD};
} // namespace

const TypeDescriptor MovableSizableRectangularElement::StaticType(u"MovableSizableRectangularElement", nullptr,
                                                                  &SizableRectangularElement::StaticType, nullptr,
                                                                  kMovablePDs);

const TypeDescriptor* MovableSizableRectangularElement::GetType() const { return &StaticType; }

void MovableSizableRectangularElement::AttachDataProvider(IDataProvider* provider)
{
    _unsampledAxes = 0;
    SizableRectangularElement::AttachDataProvider(provider);
}

Rect MovableSizableRectangularElement::GetRect() const { return {_x, _y, GetWidth(), GetHeight()}; }

void MovableSizableRectangularElement::OnPositionSample() {}

namespace {

// The axes of a pair of position updates still open after changed ones, and
// whether the change completes a move. Bindings write X and Y one after the
// other, and write only what changed: the second axis completes a move, and
// an axis changing again before the other one did means the move before was
// along it alone (sampled here, yet possibly the first half of the next pair).
// Taking every second write by turns instead would fall out of step after
// such a lone move and from then on sample half-made moves: trail points
// where the element never was.
inline uint8_t UnsampledAxesAfter(uint8_t unsampled, uint8_t changed, uint8_t bothAxes, bool& sample)
{
    sample = true;
    if (changed == bothAxes)
        return 0;
    if (unsampled == 0) {
        sample = false;
        return changed;
    }
    return (unsampled & changed) != 0 ? changed : 0;
}

} // namespace

void MovableSizableRectangularElement::SetPosition(float x, float y, bool notify)
{
    if (x == _x && y == _y)
        return;
    if (!notify) {
        _x = x;
        _y = y;
        NoteDrawBoundsChanged();
        return;
    }
    if (!IsReadingQuietly()) {
        SetPositionNotified(x, y);
        return;
    }
    // The pair is counted as ever; an element being read is in no container,
    // where a sample does nothing, so none is taken.
    const uint8_t changed = static_cast<uint8_t>((x != _x ? kAxisX : 0) | (y != _y ? kAxisY : 0));
    _x = x;
    _y = y;
    NoteDrawBoundsChanged();
    bool sample = false;
    _unsampledAxes = UnsampledAxesAfter(_unsampledAxes, changed, kAxisX | kAxisY, sample);
}

void MovableSizableRectangularElement::SetPositionNotified(float x, float y)
{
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
    CountPositionChange(xChanges, yChanges);
}

void MovableSizableRectangularElement::CountPositionChange(bool xChanged, bool yChanged)
{
    const uint8_t changed = static_cast<uint8_t>((xChanged ? kAxisX : 0) | (yChanged ? kAxisY : 0));
    bool sample = false;
    _unsampledAxes = UnsampledAxesAfter(_unsampledAxes, changed, kAxisX | kAxisY, sample);
    if (sample)
        OnPositionSample();
}

void MovableSizableRectangularElement::SetBounds(const Rect& bounds, bool notify)
{
    SetPosition(bounds.x, bounds.y, notify);
    SetSize(bounds.width, bounds.height, notify);
}

} // namespace Drawing
