/*
 * Writes a wrapped and scaled millisecond count to the bound property on each animation tick.
 * Activate connects OnTick to the application's tick source and Deactivate drops the connection,
 * so the two must be called in turn; _addedHandler records which state holds. Pausing through the
 * Running property leaves the connection in place.
 */
#include "Mimics/DrawingD2D/WindowsBindings/AnimationTickBinding.h"

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &AnimationTickBinding::RunningPD,
    &AnimationTickBinding::DivisorPD,
};

} // namespace

StaticValuePropertyDescriptor<BoolPDTraits> AnimationTickBinding::RunningPD(
    PropertyInfo{u"Running", u"Whether the value follows the clock; when false it keeps its last value."}, true,
    MemberAccessors<BoolPDTraits, &AnimationTickBinding::GetRunning, &AnimationTickBinding::SetRunning>());
// The default of 1 keeps milliseconds; 1000 would give seconds.
StaticValuePropertyDescriptor<FloatPDTraits> AnimationTickBinding::DivisorPD(
    PropertyInfo{u"Divisor", u"The millisecond count is divided by this number."}, 1.0f,
    MemberAccessors<FloatPDTraits, &AnimationTickBinding::GetDivisor, &AnimationTickBinding::SetDivisor>());

// Page files know it by the name it had before the class was renamed.
const TypeDescriptor AnimationTickBinding::StaticType(u"FastTickBinding", u"Animation Tick", &Binding::StaticType,
                                                      &CreateObject<AnimationTickBinding>, kPropertyDescriptors);

AnimationTickBinding::AnimationTickBinding() noexcept
    : _running(RunningPD.GetDefaultValue())
    , _divisor(DivisorPD.GetDefaultValue())
{}

// Copies the settings but not the connection or _addedHandler: the handler is registered with the
// address of the other object, so a copy needs its own Activate.
AnimationTickBinding::AnimationTickBinding(const AnimationTickBinding& other)
    : TypedBinding<FloatPDTraits>(other)
    , _running(other._running)
    , _divisor(other._divisor)
{}

const TypeDescriptor* AnimationTickBinding::GetType() const { return &StaticType; }

StringBuffer AnimationTickBinding::GetDisplayName() const { return StringBuffer(u"Animation Tick"); }

const char16_t* AnimationTickBinding::GetDescription() const
{
    return u"Binds the property to the current time, expressed as a millisecond count. The property will be set "
           u"periodically, about 30 times a second (provided the hardware can keep up). You can use this binding "
           u"for animations such as a rotating propeller.";
}

ObjectRef<Object> AnimationTickBinding::Clone() const { return MakeObject<AnimationTickBinding>(*this); }

void AnimationTickBinding::Activate()
{
    DRAWING_ASSERT(!_addedHandler);
    // Without an application nothing is connected and _addedHandler is not set.
    DRAWING_CHECK_OR_RETURN(Application != nullptr);
    // The lambda captures nothing and gets the object back from the context pointer, so the
    // connection must not outlive this object.
    _tick = ConnectEventHandler<AnimationTickEvent>(
        Application->GetAnimationTickEventSource(),
        [](void* context, uint64_t nowMs) { static_cast<AnimationTickBinding*>(context)->OnTick(nowMs); }, this);
    _addedHandler = true;
}

void AnimationTickBinding::Deactivate()
{
    DRAWING_ASSERT(_addedHandler);
    // Replacing the connection with an empty one releases the handler held until now.
    _tick = EventConnection();
    _addedHandler = false;
}

void AnimationTickBinding::SetRunning(bool value) { SetNotified(_running, value, &RunningPD, InvalidationMode::None); }

void AnimationTickBinding::SetDivisor(float value) { SetNotified(_divisor, value, &DivisorPD, InvalidationMode::None); }

void AnimationTickBinding::OnTick(uint64_t nowMs)
{
    // Returning before the write is what lets the property keep its last value while paused.
    if (!_running)
        return;
    // The remainder is taken on the 64-bit integer first, because a float holds whole numbers
    // exactly only up to 16,777,216 and a large count would lose single milliseconds. A remainder
    // of 2500 with a divisor of 1000 writes 2.5; the value starts again from 0 at each multiple of
    // kPeriodMs.
    WriteValueToBinding<FloatPDTraits>(*this, static_cast<float>(nowMs % kPeriodMs) / _divisor);
}

} // namespace Drawing::Windows
