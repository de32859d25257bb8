/*
 * Moves properties of objects from start to end values in step with the time passed to it. Values
 * are added first, then Start records the time and switches to running, and each Update derives a
 * fraction from the time since then, writes the interpolated values and finishes at fraction 1.
 * SetValues may swap the end points in between; a lock shared with Update keeps it from changing
 * them halfway through a pass. No timer runs here, so progress depends on the owner's calls.
 */
#include "Mimics/DrawingLib/Elements/Animation.h"

#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptors.h"
#include "platform/FatalErrorReporter.h"

#include <utility>

namespace Drawing {

namespace {

// The member of rect that a rectangle descriptor animates, or null.
const float* RectMember(const Rect& rect, const ValuePropertyDescriptor* pd)
{
    // Descriptors are static objects, so comparing addresses identifies the property.
    if (pd == &MovableSizableRectangularElement::XPD)
        return &rect.x;
    if (pd == &MovableSizableRectangularElement::YPD)
        return &rect.y;
    if (pd == &MovableSizableRectangularElement::WidthPD)
        return &rect.width;
    if (pd == &MovableSizableRectangularElement::HeightPD)
        return &rect.height;
    return nullptr;
}

} // namespace

Animation::Animation(int32_t durationMs)
    : _startTimeMs(0)
    , _durationMs(static_cast<uint32_t>(durationMs))
    , _state(State::AddingValues)
{}

Animation::~Animation() = default;

std::unique_ptr<Animation> Animation::Create(const Rect& from, const Rect& to, int32_t durationMs,
                                             MovableSizableRectangularElement* element)
{
    auto animation = std::make_unique<Animation>(durationMs);
    animation->AddValue(element, &MovableSizableRectangularElement::XPD, from.x, to.x);
    animation->AddValue(element, &MovableSizableRectangularElement::YPD, from.y, to.y);
    animation->AddValue(element, &MovableSizableRectangularElement::WidthPD, from.width, to.width);
    animation->AddValue(element, &MovableSizableRectangularElement::HeightPD, from.height, to.height);
    return animation;
}

void Animation::AddValue(Object* object, ValuePropertyDescriptor* pd, float startValue, float endValue)
{
    DRAWING_ASSERT(_state == State::AddingValues);
    // Update can write through these two descriptor kinds alone, so another kind is caught here,
    // when it is added.
    DRAWING_ASSERT((dynamic_cast<const CoordPropertyDescriptor*>(pd) != nullptr)
                   || (dynamic_cast<const FloatPropertyDescriptor*>(pd) != nullptr));
    _values.push_back(AnimatedValue{ObjectRef<Object>(object), pd, startValue, endValue});
}

void Animation::Start(uint64_t nowMs)
{
    DRAWING_ASSERT(_state == State::AddingValues);
    _startTimeMs = nowMs;
    _state = State::Running;
}

void Animation::SetValues(const Rect& from, const Rect& to)
{
    std::lock_guard lock(_valuesLock);
    for (AnimatedValue& value : _values) {
        const float* start = RectMember(from, value.pd);
        if (start == nullptr)
            continue;
        value.startValue = *start;
        // Cannot be null, as the lookup depends on the descriptor alone and already succeeded for
        // from.
        value.endValue = *RectMember(to, value.pd);
    }
}

void Animation::Update(uint64_t nowMs)
{
    DRAWING_ASSERT(_state == State::Running);
    if (_state == State::AddingValues)
        return;
    const uint64_t elapsedMs = nowMs - _startTimeMs;
    const float elapsed = static_cast<float>(static_cast<double>(elapsedMs));
    const float duration = static_cast<float>(static_cast<double>(_durationMs));
    // A zero duration jumps to the end at once.
    float fraction = _durationMs == 0 ? 1.0f : elapsed / duration;
    // Late ticks stop at the end values: 250 ms into 200 ms gives 1.25, cut to 1.
    if (fraction > 1.0f)
        fraction = 1.0f;
    {
        // The lock is not recursive and stays held during SetValue, so nothing that runs from
        // there may call SetValues on this animation.
        std::lock_guard lock(_valuesLock);
        for (AnimatedValue& value : _values) {
            // From 10 to 30, 50 ms into 200 ms: 20 * 0.25 + 10 = 15.
            const float v = (value.endValue - value.startValue) * fraction + value.startValue;
            if (auto* coordPD = dynamic_cast<CoordPropertyDescriptor*>(value.pd))
                coordPD->SetValue(value.object.Get(), v);
            else if (auto* floatPD = dynamic_cast<FloatPropertyDescriptor*>(value.pd))
                floatPD->SetValue(value.object.Get(), v);
            else
                DRAWING_ASSERT_TEXT("false");
        }
    }
    // Set after the loop, so the finishing update has written the end values first.
    if (fraction >= 1.0f)
        _state = State::Finished;
}

} // namespace Drawing
