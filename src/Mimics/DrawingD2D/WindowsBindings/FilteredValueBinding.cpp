/*
 * Smooths a changing number: SetValue sets a new goal, and animation ticks move the output towards
 * it in equal steps. SetValue only records the goal and the starting point; OnTick does the
 * writing, through WriteOutput. The step count follows from the transition time, and _step tells
 * how far the glide has come. Subclasses change the path by overriding Interpolate. Without
 * Activate no tick arrives and nothing is written.
 */
#include "Mimics/DrawingD2D/WindowsBindings/FilteredValueBinding.h"

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cmath>

namespace Drawing::Windows {

namespace {

// One step per 30 ms tick, counted in the float the step count always came from.
constexpr float kStepMs = 33.333332f;
// Changes of Value this small are noise and start no transition.
constexpr float kValueTolerance = 0.001f;

// The cast drops the fraction: 1000 ms gives 30 steps, 50 ms gives 1, and 33 ms or less gives 0.
int32_t StepsFor(uint32_t transitionTimeMs)
{
    return static_cast<int32_t>(static_cast<float>(transitionTimeMs) / kStepMs);
}

PropertyDescriptor* const kPropertyDescriptors[] = {
    &FilteredValueBinding::ValuePD,
    &FilteredValueBinding::TransitionTimePD,
    &FilteredValueBinding::DisabledPD,
};

} // namespace

StaticValuePropertyDescriptor<FloatPDTraits> FilteredValueBinding::ValuePD(
    PropertyInfo{u"Value"}, 0.0f,
    MemberAccessors<FloatPDTraits, &FilteredValueBinding::GetValue, &FilteredValueBinding::SetValue>());
StaticValuePropertyDescriptor<UInt32PDTraits>
    FilteredValueBinding::TransitionTimePD(PropertyInfo{u"TransitionTime"}, 1000u,
                                           MemberAccessors<UInt32PDTraits, &FilteredValueBinding::GetTransitionTime,
                                                           &FilteredValueBinding::SetTransitionTime>());
StaticValuePropertyDescriptor<BoolPDTraits> FilteredValueBinding::DisabledPD(
    PropertyInfo{u"Disabled", u"Specifies whether to skip the smooth transition"}, false,
    MemberAccessors<BoolPDTraits, &FilteredValueBinding::GetDisabled, &FilteredValueBinding::SetDisabled>());

const TypeDescriptor FilteredValueBinding::StaticType(u"FilteredValueBinding", u"Filtered Value Transition",
                                                      &Binding::StaticType, &CreateObject<FilteredValueBinding>,
                                                      kPropertyDescriptors);

// _stepCount is computed from _transitionTimeMs, so that field must stay declared before it. The
// default of 1000 ms gives 30 steps.
FilteredValueBinding::FilteredValueBinding() noexcept
    : _transitionTimeMs(TransitionTimePD.GetDefaultValue())
    , _stepCount(StepsFor(_transitionTimeMs))
    , _from(ValuePD.GetDefaultValue())
    , _value(ValuePD.GetDefaultValue())
    , _output(ValuePD.GetDefaultValue())
    , _disabled(DisabledPD.GetDefaultValue())
{}

// _addedHandler and _tick are left out on purpose and keep their initial values. The glide's
// position is copied, so a clone that is activated continues from the same step.
FilteredValueBinding::FilteredValueBinding(const FilteredValueBinding& other)
    : TypedBinding<FloatPDTraits>(other)
    , _transitionTimeMs(other._transitionTimeMs)
    , _running(other._running)
    , _step(other._step)
    , _stepCount(other._stepCount)
    , _from(other._from)
    , _value(other._value)
    , _output(other._output)
    , _initial(other._initial)
    , _disabled(other._disabled)
{}

const TypeDescriptor* FilteredValueBinding::GetType() const { return &StaticType; }

StringBuffer FilteredValueBinding::GetDisplayName() const { return StringBuffer(u"Filtered Value Value"); }

const char16_t* FilteredValueBinding::GetDescription() const
{
    return u"Takes an input value and binds the output value to a linear interpolated value over the transition "
           u"time You can use this binding for smooth transitions for rotating animations.";
}

ObjectRef<Object> FilteredValueBinding::Clone() const { return MakeObject<FilteredValueBinding>(*this); }

void FilteredValueBinding::Activate()
{
    // Must not be called twice without a Deactivate between. With no Application it returns before
    // connecting and _addedHandler stays false. Nothing is written here; the first tick does that.
    DRAWING_ASSERT(!_addedHandler);
    DRAWING_CHECK_OR_RETURN(Application != nullptr);
    _tick = ConnectEventHandler<AnimationTickEvent>(
        Application->GetAnimationTickEventSource(),
        [](void* context, uint64_t) { static_cast<FilteredValueBinding*>(context)->OnTick(); }, this);
    _addedHandler = true;
}

void FilteredValueBinding::Deactivate()
{
    DRAWING_ASSERT(_addedHandler);
    // Assigning an empty connection drops the old one and with it the handler, which holds a raw
    // pointer to this object. The glide's state stays and resumes after a new Activate.
    _tick = EventConnection();
    _addedHandler = false;
}

void FilteredValueBinding::SetValue(float value)
{
    // The negated test also turns away NaN. Since _value stays put on a return, small changes add
    // up: from 0, inputs of 0.0004 and 0.0008 are ignored, but 0.0012 starts a glide.
    if (!(std::fabs(value - _value) > kValueTolerance))
        return;
    OnPropertyChanging(&ValuePD, InvalidationMode::None);
    // Starts from the last written output, not the old goal, so a new value in mid-glide causes no
    // jump. With _step back at 0 the new glide takes the full time.
    _from = _output;
    _running = true;
    _value = value;
    _step = 0;
    OnPropertyChanged(&ValuePD, InvalidationMode::None);
}

void FilteredValueBinding::SetTransitionTime(uint32_t value)
{
    SetNotified(_transitionTimeMs, value, &TransitionTimePD, InvalidationMode::None);
    // Has to follow SetNotified, which stores the new time. The minimum of 1 covers times too
    // short for a step. A glide under way keeps its _step and goes on against the new count.
    _stepCount = std::max(1, StepsFor(_transitionTimeMs));
}

void FilteredValueBinding::SetDisabled(bool value)
{
    SetNotified(_disabled, value, &DisabledPD, InvalidationMode::None);
}

float FilteredValueBinding::Interpolate(float from, float to, int32_t step, int32_t steps) const
{
    // Weighted mean of both ends: from 0 to 10, step 15 of 30 gives (15 * 0 + 15 * 10) / 30 = 5.
    // OnTick calls this only with at least 2 steps, so the divisor is not zero.
    return (static_cast<float>(steps - step) * from + static_cast<float>(step) * to) / static_cast<float>(steps);
}

void FilteredValueBinding::OnTick()
{
    // The first tick writes Value directly, so the output does not glide up from the default.
    // While disabled, Value is written on each tick, and a glide cut short this way does not
    // resume.
    if (_disabled || _initial) {
        _running = false;
        _initial = false;
        WriteOutput(_value);
        return;
    }
    if (!_running)
        return;
    // With 30 steps, ticks 1 to 29 interpolate and the 30th lands here, writing the goal itself
    // free of rounding error. With 1 step the first tick lands here.
    if (_step >= _stepCount - 1) {
        _running = false;
        WriteOutput(_value);
        return;
    }
    ++_step;
    WriteOutput(Interpolate(_from, _value, _step, _stepCount));
}

void FilteredValueBinding::WriteOutput(float value)
{
    // Kept because SetValue takes it as the start of the next glide.
    _output = value;
    WriteValueToBinding<FloatPDTraits>(*this, value);
}

} // namespace Drawing::Windows
