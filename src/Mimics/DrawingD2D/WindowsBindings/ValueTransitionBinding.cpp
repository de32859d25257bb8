/*
 * Drives a number from one end value to the other in step with the application's animation ticks.
 * A change of the Activate property on a playing binding asks for a restart and connects to the
 * tick source; the first tick then fixes the start time, and later ticks write the interpolated
 * output until progress reaches 1. Activate() has to be called before such changes start a run.
 * The other setters only store and notify, so a new end value or duration shows from the next
 * tick.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ValueTransitionBinding.h"

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ValueTransitionBinding::ActivatePD,
    &ValueTransitionBinding::DefaultValuePD,
    &ValueTransitionBinding::ActivateValuePD,
    &ValueTransitionBinding::TransitionTimePD,
};

} // namespace

StaticValuePropertyDescriptor<BoolPDTraits> ValueTransitionBinding::ActivatePD(
    PropertyInfo{u"Activate"}, false,
    MemberAccessors<BoolPDTraits, &ValueTransitionBinding::GetActivate, &ValueTransitionBinding::SetActivate>());
StaticValuePropertyDescriptor<FloatPDTraits>
    ValueTransitionBinding::DefaultValuePD(PropertyInfo{u"DefaultValue"}, 0.0f,
                                           MemberAccessors<FloatPDTraits, &ValueTransitionBinding::GetDefaultValue,
                                                           &ValueTransitionBinding::SetDefaultValue>());
StaticValuePropertyDescriptor<FloatPDTraits>
    ValueTransitionBinding::ActivateValuePD(PropertyInfo{u"ActivateValue"}, 1.0f,
                                            MemberAccessors<FloatPDTraits, &ValueTransitionBinding::GetActivateValue,
                                                            &ValueTransitionBinding::SetActivateValue>());
StaticValuePropertyDescriptor<UInt32PDTraits>
    ValueTransitionBinding::TransitionTimePD(PropertyInfo{u"TransitionTime"}, 1000u,
                                             MemberAccessors<UInt32PDTraits, &ValueTransitionBinding::GetTransitionTime,
                                                             &ValueTransitionBinding::SetTransitionTime>());

const TypeDescriptor ValueTransitionBinding::StaticType(u"ValueTransitionBinding", u"Value Transition",
                                                        &Binding::StaticType, &CreateObject<ValueTransitionBinding>,
                                                        kPropertyDescriptors);

ValueTransitionBinding::ValueTransitionBinding() noexcept
    : _activate(ActivatePD.GetDefaultValue())
    , _defaultValue(DefaultValuePD.GetDefaultValue())
    , _activateValue(ActivateValuePD.GetDefaultValue())
    , _transitionTimeMs(TransitionTimePD.GetDefaultValue())
{}

// The state of a run is copied except for _playing and _tick, which take their defaults. A copied
// _restart has no effect, as SetActivate sets it anyway before it connects.
ValueTransitionBinding::ValueTransitionBinding(const ValueTransitionBinding& other)
    : TypedBinding<FloatPDTraits>(other)
    , _activate(other._activate)
    , _defaultValue(other._defaultValue)
    , _activateValue(other._activateValue)
    , _output(other._output)
    , _transitionTimeMs(other._transitionTimeMs)
    , _startMs(other._startMs)
    , _restart(other._restart)
{}

const TypeDescriptor* ValueTransitionBinding::GetType() const { return &StaticType; }

StringBuffer ValueTransitionBinding::GetDisplayName() const { return StringBuffer(u"Value Transition"); }

const char16_t* ValueTransitionBinding::GetDescription() const
{
    return u"Moves the property linearly between its default value and its activate value over the transition "
           u"time whenever Activate changes.";
}

ObjectRef<Object> ValueTransitionBinding::Clone() const { return MakeObject<ValueTransitionBinding>(*this); }

void ValueTransitionBinding::Activate() { _playing = true; }

void ValueTransitionBinding::Deactivate()
{
    // Assigning an empty connection ends the subscription, so a run is cut short where it stands:
    // the target keeps the last value written and is not taken to an end value.
    _tick = EventConnection();
    _playing = false;
}

void ValueTransitionBinding::SetActivate(bool value)
{
    if (!SetNotified(_activate, value, &ActivatePD, InvalidationMode::None))
        return;
    // Outside play the new flag is only stored. The second test skips a run with nothing to move:
    // the output and both ends are the same number, for example all 0.
    if (!_playing || (_output == _defaultValue && _activateValue == _output))
        return;
    // The start time is left to the next tick, because the ticks bring the only clock used here. A
    // run already under way keeps its connection and starts over in the new direction.
    _restart = true;
    if (_tick.IsConnected() || Application == nullptr)
        return;
    _tick = ConnectEventHandler<AnimationTickEvent>(
        Application->GetAnimationTickEventSource(),
        [](void* context, uint64_t nowMs) { static_cast<ValueTransitionBinding*>(context)->OnTick(nowMs); }, this);
}

void ValueTransitionBinding::SetDefaultValue(float value)
{
    SetNotified(_defaultValue, value, &DefaultValuePD, InvalidationMode::None);
}

void ValueTransitionBinding::SetActivateValue(float value)
{
    SetNotified(_activateValue, value, &ActivateValuePD, InvalidationMode::None);
}

void ValueTransitionBinding::SetTransitionTime(uint32_t value)
{
    SetNotified(_transitionTimeMs, value, &TransitionTimePD, InvalidationMode::None);
}

void ValueTransitionBinding::OnTick(uint64_t nowMs)
{
    const auto now = static_cast<int64_t>(nowMs);
    if (_restart) {
        _startMs = now;
        _restart = false;
    }
    // With a start at 5000 and a time of 1000, the tick at 5250 gives 0.25: between 0 and 10 the
    // output is 2.5 when activating and 7.5 when going back. The first tick of a run gives 0 and
    // so writes the end it starts from.
    float progress = static_cast<float>(now - _startMs) / static_cast<float>(_transitionTimeMs);
    // A late tick must not overshoot: 1100 ms out of 1000 counts as 1.
    if (progress > 1.0f)
        progress = 1.0f;
    _output = _activate ? _defaultValue + (_activateValue - _defaultValue) * progress
                        : _activateValue + (_defaultValue - _activateValue) * progress;
    // Stop listening before the write: a handler of the target may set Activate again.
    if (progress >= 1.0f)
        _tick = EventConnection();
    WriteValueToBinding<FloatPDTraits>(*this, _output);
}

} // namespace Drawing::Windows
