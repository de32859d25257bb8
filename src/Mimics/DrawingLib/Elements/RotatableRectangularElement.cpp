/*
 * Turns an element about a point inside its rectangle and decides when the map that holds it
 * should record a trail position. The transform is computed on request from the current geometry
 * and container, so setters only store a value and invalidate. Trail properties are listed while
 * the element sits in a map, which insertion and removal keep up to date. During play, position
 * updates pass through a counter and a timer adds further ticks. Both end in the container's
 * OnChildPositionSample. Samples live in the lazily made history, which stopping play clears
 * unless the container processes in the background.
 */
#include "Mimics/DrawingLib/Elements/RotatableRectangularElement.h"

#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace Drawing {

using ElementHelpers::EqualsName;

namespace {

// Independent of TrailPeriod, which counts position updates, not time: the timer ticks twice a
// second whatever that property says.
constexpr uint32_t kTrailTimerPeriodMs = 500;

// Whether the element is a map: every element placed in a container asks.
// The registry's answer for the name, and the answer for the last type
// asked about (the container of the elements before, most of the time), are
// kept while the registry stays.
bool IsMap(const Element* element)
{
    static constexpr std::u16string_view kMap = u"Map";
    // Each thread keeps its own cache, so no lock is needed here. The all-ones start value makes
    // the first call look the name up.
    thread_local uint64_t generation = ~uint64_t(0);
    thread_local const TypeDescriptor* map = nullptr;
    thread_local const TypeDescriptor* lastType = nullptr;
    thread_local bool lastAnswer = false;
    const uint64_t current = TypeDescriptor::GetRegistryGeneration();
    if (current != generation) {
        // A changed generation may mean that the map type was added or removed, so both the
        // pointer and the remembered answer are dropped. The null lastType forces the type test
        // below to run again.
        map = TypeDescriptor::FindTypeDescriptorByName(kMap.data(), kMap.data() + kMap.size());
        lastType = nullptr;
        generation = current;
    }
    const TypeDescriptor* type = element->GetType();
    if (type != lastType) {
        // Types derived from the map count as maps too. While no such type is registered the
        // answer is false for every element, and it is kept until the generation changes.
        lastAnswer = map != nullptr && TypeDescriptor::IsSameOrDerivedFrom(type, map);
        lastType = type;
    }
    return lastAnswer;
}

} // namespace

// An offset is a fraction of the size, not a distance: 0 is the left edge, 1 the right edge, and
// the default 0.5 turns the element about its centre.
StaticValuePropertyDescriptor<FloatPDTraits> RotatableRectangularElement::OriginOffsetXPD(
    {.name = u"OriginOffsetX", .category = u"LAYOUT"}, kOriginOffsetXDefault,
    MemberAccessors<FloatPDTraits, &RotatableRectangularElement::GetOriginOffsetX,
                    &RotatableRectangularElement::SetOriginOffsetX>());
StaticValuePropertyDescriptor<FloatPDTraits> RotatableRectangularElement::OriginOffsetYPD(
    {.name = u"OriginOffsetY", .category = u"LAYOUT"}, kOriginOffsetYDefault,
    MemberAccessors<FloatPDTraits, &RotatableRectangularElement::GetOriginOffsetY,
                    &RotatableRectangularElement::SetOriginOffsetY>());
// Computed from X, the width and the offset, so it has no field or default of its own and is not
// serialized. Setting it moves the element.
StaticValuePropertyDescriptor<CoordPDTraits>
    RotatableRectangularElement::OriginXPD({.name = u"OriginX", .category = u"LAYOUT", .serializable = false},
                                           MemberAccessors<CoordPDTraits, &RotatableRectangularElement::GetOriginX,
                                                           &RotatableRectangularElement::SetOriginX>());
StaticValuePropertyDescriptor<CoordPDTraits>
    RotatableRectangularElement::OriginYPD({.name = u"OriginY", .category = u"LAYOUT", .serializable = false},
                                           MemberAccessors<CoordPDTraits, &RotatableRectangularElement::GetOriginY,
                                                           &RotatableRectangularElement::SetOriginY>());
StaticValuePropertyDescriptor<CoordPDTraits>
    RotatableRectangularElement::RotationPD({.name = u"Rotation", .category = u"LAYOUT"}, kRotationDefault,
                                            MemberAccessors<CoordPDTraits, &RotatableRectangularElement::GetRotation,
                                                            &RotatableRectangularElement::SetRotation>());
StaticValuePropertyDescriptor<BoolPDTraits> RotatableRectangularElement::RevertContainerRotationPD(
    {.name = u"RevertContainerRotation", .category = u"LAYOUT"}, kRevertContainerRotationDefault,
    MemberAccessors<BoolPDTraits, &RotatableRectangularElement::GetRevertContainerRotation,
                    &RotatableRectangularElement::SetRevertContainerRotation>());
StaticValuePropertyDescriptor<BoolPDTraits> RotatableRectangularElement::RevertContainerScalingPD(
    {.name = u"RevertContainerScaling", .category = u"LAYOUT"}, kRevertContainerScalingDefault,
    MemberAccessors<BoolPDTraits, &RotatableRectangularElement::GetRevertContainerScaling,
                    &RotatableRectangularElement::SetRevertContainerScaling>());

// With the default of zero, position updates record nothing, even in a map, until a period is set.
StaticValuePropertyDescriptor<UInt32PDTraits> RotatableRectangularElement::TrailPeriodPD(
    {.name = u"TrailPeriod",
     .description = u"Trail sampling period. One is fastest (every location update). Zero disables it.",
     .category = u"SNAIL TRAIL"},
    kTrailPeriodDefault,
    MemberAccessors<UInt32PDTraits, &RotatableRectangularElement::GetTrailPeriod,
                    &RotatableRectangularElement::SetTrailPeriod>());
StaticValuePropertyDescriptor<UInt32PDTraits> RotatableRectangularElement::TrailLengthPD(
    {.name = u"TrailLength", .description = u"Trail length in seconds.", .category = u"SNAIL TRAIL"},
    kTrailLengthDefault,
    MemberAccessors<UInt32PDTraits, &RotatableRectangularElement::GetTrailLength,
                    &RotatableRectangularElement::SetTrailLength>());
StaticValuePropertyDescriptor<TrailTypePDTraits> RotatableRectangularElement::TrailTypePD(
    {.name = u"TrailType",
     .description = u"Type of trail. (To see the trail for an element on the map, you must set that element's "
                    u"TrailColor property.)",
     .category = u"SNAIL TRAIL"},
    kTrailTypeDefault,
    MemberAccessors<TrailTypePDTraits, &RotatableRectangularElement::GetTrailType,
                    &RotatableRectangularElement::SetTrailType>());
StaticValuePropertyDescriptor<ColorPDTraits> RotatableRectangularElement::TrailColorPD(
    {.name = u"TrailColor", .category = u"SNAIL TRAIL"}, kTrailColorDefault,
    MemberAccessors<ColorPDTraits, &RotatableRectangularElement::GetTrailColor,
                    &RotatableRectangularElement::SetTrailColor>());
StaticValuePropertyDescriptor<BoolPDTraits> RotatableRectangularElement::TrailHiddenPD(
    {.name = u"TrailHidden",
     .description = u"Trail positions are collected even if it's hidden.",
     .category = u"SNAIL TRAIL"},
    kTrailHiddenDefault,
    MemberAccessors<BoolPDTraits, &RotatableRectangularElement::GetTrailHidden,
                    &RotatableRectangularElement::SetTrailHidden>());
// Acts as a command more than a state, so it is not serialized. It must go back to False before it
// can clear the trail again.
StaticValuePropertyDescriptor<BoolPDTraits> RotatableRectangularElement::TrailResetPD(
    {.name = u"TrailReset",
     .description = u"Trail is cleared only when value goes from False to True (edge triggered).",
     .category = u"SNAIL TRAIL",
     .serializable = false},
    kTrailResetDefault,
    MemberAccessors<BoolPDTraits, &RotatableRectangularElement::GetTrailReset,
                    &RotatableRectangularElement::SetTrailReset>());
StaticValuePropertyDescriptor<BoolPDTraits>
    RotatableRectangularElement::TrailOnTopPD({.name = u"TrailOnTop", .category = u"SNAIL TRAIL"}, kTrailOnTopDefault,
                                              MemberAccessors<BoolPDTraits, &RotatableRectangularElement::GetTrailOnTop,
                                                              &RotatableRectangularElement::SetTrailOnTop>());

namespace {

// These apply to every instance, in a map or not. The trail descriptors are kept apart below
// because their listing depends on the container.
PropertyDescriptor* const kRotatablePDs[] = {
    &RotatableRectangularElement::OriginOffsetXPD,
    &RotatableRectangularElement::OriginOffsetYPD,
    &RotatableRectangularElement::OriginXPD,
    &RotatableRectangularElement::OriginYPD,
    &RotatableRectangularElement::RotationPD,
    &RotatableRectangularElement::RevertContainerRotationPD,
    &RotatableRectangularElement::RevertContainerScalingPD,
};

PropertyDescriptor* const kTrailPDs[] = {
    &RotatableRectangularElement::TrailPeriodPD, &RotatableRectangularElement::TrailLengthPD,
    &RotatableRectangularElement::TrailTypePD,   &RotatableRectangularElement::TrailColorPD,
    &RotatableRectangularElement::TrailHiddenPD, &RotatableRectangularElement::TrailResetPD,
    &RotatableRectangularElement::TrailOnTopPD,
};

} // namespace

// The fixed list goes in directly, while the two callbacks answer per object from its map
// descriptors. HasDynamicPDs can tell whether there are any without copying the list.
const TypeDescriptor RotatableRectangularElement::StaticType(u"RotatableRectangularElement", nullptr,
                                                             &MovableSizableRectangularElement::StaticType, nullptr,
                                                             kRotatablePDs, &RotatableRectangularElement::GetDynamicPDs,
                                                             nullptr, &RotatableRectangularElement::HasDynamicPDs);

// Uses the same constants as the descriptors, so a new element's values equal the declared
// defaults. Change a default at the constant, not here.
RotatableRectangularElement::RotatableRectangularElement()
    : _originOffsetX(kOriginOffsetXDefault)
    , _originOffsetY(kOriginOffsetYDefault)
    , _rotation(kRotationDefault)
    , _revertContainerRotation(kRevertContainerRotationDefault)
    , _revertContainerScaling(kRevertContainerScalingDefault)
    , _trailSampleCounter(0)
    , _trailPeriod(kTrailPeriodDefault)
    , _trailLength(kTrailLengthDefault)
    , _trailType(kTrailTypeDefault)
    , _trailColor(kTrailColorDefault)
    , _trailHidden(kTrailHiddenDefault)
    , _trailReset(kTrailResetDefault)
    , _trailOnTop(kTrailOnTopDefault)
{}

// A new field must be added here by hand, or the copy silently misses it. The map descriptors are
// left out because the copy is in no container yet; it gets them when it is inserted into a map.
RotatableRectangularElement::RotatableRectangularElement(const RotatableRectangularElement& other)
    : MovableSizableRectangularElement(other)
    , _originOffsetX(other._originOffsetX)
    , _originOffsetY(other._originOffsetY)
    , _rotation(other._rotation)
    , _revertContainerRotation(other._revertContainerRotation)
    , _revertContainerScaling(other._revertContainerScaling)
    , _trailSampleCounter(0)
    , _trailPeriod(other._trailPeriod)
    , _trailLength(other._trailLength)
    , _trailType(other._trailType)
    , _trailColor(other._trailColor)
    , _trailHidden(other._trailHidden)
    , _trailReset(other._trailReset)
    , _trailOnTop(other._trailOnTop)
{}

// The timer was given a raw pointer to this element, so its handle is released while the fields
// that the callback reads still exist.
RotatableRectangularElement::~RotatableRectangularElement() { _trailTimer.reset(); }

const TypeDescriptor* RotatableRectangularElement::GetType() const { return &StaticType; }

std::vector<PropertyDescriptor*> RotatableRectangularElement::GetDynamicPDs(Object* object)
{
    // Returns a copy, so a caller's list stays intact when the element later enters or leaves a
    // map.
    return static_cast<RotatableRectangularElement*>(object)->_mapPDs;
}

bool RotatableRectangularElement::HasDynamicPDs(const Object* object)
{
    return !static_cast<const RotatableRectangularElement*>(object)->_mapPDs.empty();
}

PropertyDescriptor* RotatableRectangularElement::FindPropertyDescriptor(const char16_t* nameBegin,
                                                                        const char16_t* nameEnd)
{
    if (EqualsName(nameBegin, nameEnd, u"ChildrenRotation"))
        return &RotationPD;
    // Searches the fixed trail list, not the element's own map descriptors, so a trail property
    // can be set before the element is inserted into a map.
    for (PropertyDescriptor* pd : kTrailPDs) {
        if (EqualsName(nameBegin, nameEnd, pd->GetName()))
            return pd;
    }
    return MovableSizableRectangularElement::FindPropertyDescriptor(nameBegin, nameEnd);
}

Matrix RotatableRectangularElement::GetTransform() const
{
    // The origin in the container's coordinates: with X 10, width 40 and offset 0.5 it is 0.5 * 40
    // + 10 = 30.
    const float originX = _originOffsetX * GetWidth() + GetX();
    const float originY = _originOffsetY * GetHeight() + GetY();
    IContainer* container = GetContainer();
    // Without a container there is nothing to revert, so only the element's own rotation counts,
    // even with the revert flags set.
    if ((!_revertContainerRotation && !_revertContainerScaling) || container == nullptr) {
        if (_rotation == 0.0f)
            return Matrix::Identity();
        return Matrix::Rotation(_rotation, originX, originY);
    }
    const Matrix childTransform = container->GetChildTransform();
    // Takes the container's turn out of the element's own: with Rotation 45 in a container turned
    // by 30, the angle is 15, and the two together give 45 again.
    const float angle = _revertContainerRotation ? _rotation - childTransform.GetRotationAngle() : _rotation;
    Matrix result = Matrix::Rotation(angle, originX, originY);
    if (_revertContainerScaling) {
        const Vector scale = childTransform.GetScaleFactors();
        // The reciprocal factors cancel the container's scaling: factors 2 and 4 give 0.5 and
        // 0.25. Scaling and rotation share one origin, so that point stays in place.
        result = Matrix::Scale(1.0f / scale.x, 1.0f / scale.y, originX, originY) * result;
    }
    return result;
}

void RotatableRectangularElement::StartPlaying()
{
    IContainer* container = GetContainer();
    // Samples may be left from an earlier run only if the container processes in the background,
    // because StopPlaying clears them otherwise.
    DRAWING_ASSERT(!_history || _history->empty() || (container && container->GetBackgroundProcessing()));
    // Makes the first position update after the start a recorded one, whatever count the last run
    // ended with.
    _trailSampleCounter = 0;
    // The timer is made only for an element that can show a trail now. The tick tests most of
    // these conditions again, since they can change during play.
    if (!_trailHidden && _trailPeriod != 0 && _trailLength != 0 && GetVisible() && IsInMap()) {
        IScheduler* scheduler = Application != nullptr ? Application->GetScheduler() : nullptr;
        DRAWING_ASSERT(scheduler != nullptr);
        if (scheduler != nullptr)
            _trailTimer
                = scheduler->CreateTimer(&RotatableRectangularElement::OnTrailTimer, this, kTrailTimerPeriodMs, false);
    }
    MovableSizableRectangularElement::StartPlaying();
}

void RotatableRectangularElement::StopPlaying()
{
    MovableSizableRectangularElement::StopPlaying();
    // With background processing the samples stay and more may arrive while stopped, so the trail
    // continues at the next start. The timer is released in either case.
    if (!GetContainerBackgroundProcessing())
        ClearTrail();
    _trailTimer.reset();
}

void RotatableRectangularElement::OnTrailTimer(void* context, bool final)
{
    // Calls the container directly and not through OnPositionSample, so a tick neither advances
    // the sample counter nor waits for the trail period. IsInMap comes first in the test below and
    // also guarantees that the container is not null.
    auto* self = static_cast<RotatableRectangularElement*>(context);
    if (final) {
        self->_trailTimer.reset();
        return;
    }
    // Keeps the trail's time window moving while the element stands still.
    if (self->IsInMap() && !self->_trailHidden && self->_trailPeriod != 0 && self->_trailLength != 0 && self->_history
        && self->_history->size() > 1)
        self->GetContainer()->OnChildPositionSample(self);
}

void RotatableRectangularElement::OnInsertedIntoContainer(IContainer* container, uint32_t index, int32_t reserved)
{
    MovableSizableRectangularElement::OnInsertedIntoContainer(container, index, reserved);
    // The base class runs first on insertion and last on removal. Each insertion into a map
    // appends the whole list, so it must be paired with a removal, or the descriptors would be
    // listed twice.
    if (container != nullptr && IsMap(container->GetElement()))
        _mapPDs.insert(_mapPDs.end(), std::begin(kTrailPDs), std::end(kTrailPDs));
}

void RotatableRectangularElement::OnRemovingFromContainer(IContainer* container, uint32_t index, int32_t reserved)
{
    if (container != nullptr && IsMap(container->GetElement()))
        _mapPDs.clear();
    MovableSizableRectangularElement::OnRemovingFromContainer(container, index, reserved);
}

void RotatableRectangularElement::OnPositionSample()
{
    IContainer* container = GetContainer();
    // Updates outside play are not even counted, unless the container processes in the background.
    if (!IsPlaying() && !GetContainerBackgroundProcessing())
        return;
    // The zero test must stay ahead of the modulo below, which would otherwise divide by zero.
    // TrailHidden is not tested, so a hidden trail goes on collecting.
    if (_trailPeriod == 0 || container == nullptr)
        return;
    // The count before the increment decides, so the first update is always taken after a clear:
    // with period 3, the counts 0, 3 and 6 pass, which are the first, fourth and seventh updates.
    const int32_t before = _trailSampleCounter++;
    if (static_cast<uint32_t>(before) % _trailPeriod == 0)
        container->OnChildPositionSample(this);
}

void RotatableRectangularElement::SetOriginOffsetX(float offset)
{
    // The origin is part of the transform, so moving it shifts a rotated element together with its
    // children, and the whole subtree is redrawn.
    SetNotified(_originOffsetX, offset, &OriginOffsetXPD, InvalidationMode::Subtree);
}

void RotatableRectangularElement::SetOriginOffsetY(float offset)
{
    SetNotified(_originOffsetY, offset, &OriginOffsetYPD, InvalidationMode::Subtree);
}

float RotatableRectangularElement::GetOriginX() const { return GetX() + _originOffsetX * GetWidth(); }

// The inverse of the getter: origin 30 with width 40 and offset 0.5 gives X 10. The size and the
// offset stay as they are, and the change goes through SetX.
void RotatableRectangularElement::SetOriginX(float originX) { SetX(originX - _originOffsetX * GetWidth()); }

float RotatableRectangularElement::GetOriginY() const { return GetY() + _originOffsetY * GetHeight(); }

void RotatableRectangularElement::SetOriginY(float originY) { SetY(originY - _originOffsetY * GetHeight()); }

void RotatableRectangularElement::SetRotation(float degrees)
{
    // The old area must be redrawn too, children included.
    SetNotified(_rotation, degrees, &RotationPD, InvalidationMode::Subtree);
}

void RotatableRectangularElement::SetRevertContainerRotation(bool revert)
{
    SetNotified(_revertContainerRotation, revert, &RevertContainerRotationPD, InvalidationMode::Subtree);
}

void RotatableRectangularElement::SetRevertContainerScaling(bool revert)
{
    SetNotified(_revertContainerScaling, revert, &RevertContainerScalingPD, InvalidationMode::Subtree);
}

void RotatableRectangularElement::SetTrailPeriod(uint32_t period)
{
    if (!SetNotified(_trailPeriod, period, &TrailPeriodPD, InvalidationMode::Element))
        return;
    // Any other period keeps the samples and the running count. Going from 3 to 5 at count 4 skips
    // the next update and records the one after it, at count 5.
    if (period == 0) {
        ClearTrail();
        InvalidateContainerElement();
    }
}

void RotatableRectangularElement::SetTrailLength(uint32_t seconds)
{
    if (!SetNotified(_trailLength, seconds, &TrailLengthPD, InvalidationMode::Element))
        return;
    // Zero switches the trail off and discards its samples. Other lengths leave the history as it
    // is here.
    if (seconds == 0) {
        ClearTrail();
        InvalidateContainerElement();
    }
}

void RotatableRectangularElement::SetTrailType(TrailType type)
{
    SetNotified(_trailType, type, &TrailTypePD, InvalidationMode::Element);
}

void RotatableRectangularElement::SetTrailColor(Color color)
{
    SetNotified(_trailColor, color, &TrailColorPD, InvalidationMode::Element);
}

void RotatableRectangularElement::SetTrailHidden(bool hidden)
{
    if (!SetNotified(_trailHidden, hidden, &TrailHiddenPD, InvalidationMode::Element))
        return;
    // The history is kept, so showing the trail again brings back the positions collected
    // meanwhile. The container is redrawn because the map draws the trail.
    InvalidateContainerElement();
}

void RotatableRectangularElement::SetTrailReset(bool reset)
{
    if (!SetNotified(_trailReset, reset, &TrailResetPD, InvalidationMode::Element))
        return;
    // Setting True again ends at the test above, and going to False leaves the trail alone, so
    // only the rising edge clears.
    if (reset) {
        ClearTrail();
        InvalidateContainerElement();
    }
}

void RotatableRectangularElement::SetTrailOnTop(bool onTop)
{
    SetNotified(_trailOnTop, onTop, &TrailOnTopPD, InvalidationMode::Element);
}

// Restarts the count as well, so the next update is recorded at once. It does not redraw; callers
// that need this invalidate the container themselves.
void RotatableRectangularElement::ClearTrail()
{
    if (_history)
        _history->clear();
    _trailSampleCounter = 0;
}

std::deque<RotatableRectangularElement::TrailSample>& RotatableRectangularElement::GetHistory()
{
    // Clearing empties the deque but never frees it, so a returned reference stays valid as long
    // as the element lives.
    if (!_history)
        _history = std::make_unique<std::deque<TrailSample>>();
    return *_history;
}

bool RotatableRectangularElement::IsInMap() const
{
    IContainer* container = GetContainer();
    return container != nullptr && IsMap(container->GetElement());
}

bool RotatableRectangularElement::GetContainerBackgroundProcessing() const
{
    IContainer* container = GetContainer();
    // An element without a container counts as having no background processing, so its trail is
    // cleared when play stops.
    return container != nullptr && container->GetBackgroundProcessing();
}

void RotatableRectangularElement::InvalidateContainerElement()
{
    // Does nothing outside a container, so the trail setters can be called on a free element.
    if (IContainer* container = GetContainer())
        container->GetElement()->Invalidate();
}

} // namespace Drawing
