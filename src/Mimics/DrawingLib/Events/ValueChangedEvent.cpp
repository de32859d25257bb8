/*
 * Watches one float and triggers when a batch of binding writes leaves a different number in it.
 * OnBeforeWriteToBindings saves the value and OnAfterWriteToBindings compares against that copy,
 * so the two have to run around the writes in this order. Rounding is done as the value is stored,
 * so the comparison sees numbers already rounded.
 */
#include "Mimics/DrawingLib/Events/ValueChangedEvent.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>
#include <limits>

namespace Drawing {

namespace {

PropertyDescriptor* const kValueChangedEventPDs[] = {&ValueChangedEvent::ValuePD, &ValueChangedEvent::RoundToIntegerPD};

} // namespace

StaticValuePropertyDescriptor<FloatPDTraits> ValueChangedEvent::ValuePD(
    PropertyInfo{u"Value",
                 u"The value to be monitored for change. You would usually bind this to things such as a channel "
                 u"value. If value is derived from binding leave the default to \"----\"",
                 nullptr, true, true},
    MemberAccessors<FloatPDTraits, &ValueChangedEvent::GetValue, &ValueChangedEvent::SetValue>());

// The default of true matches what the constructor gives _roundToInteger; change both together.
StaticValuePropertyDescriptor<BoolPDTraits> ValueChangedEvent::RoundToIntegerPD(
    PropertyInfo{u"RoundToInteger", u"When True, the value is round to the nearest integer before comparison.", nullptr,
                 true, true},
    true,
    MemberAccessors<BoolPDTraits, &ValueChangedEvent::GetRoundToInteger, &ValueChangedEvent::SetRoundToInteger>());

// The base is AppEvent's descriptor because TypedAppEvent declares none of its own.
const TypeDescriptor ValueChangedEvent::StaticType(u"ValueChangedEvent", nullptr, &AppEvent::StaticType,
                                                   CreateObject<ValueChangedEvent>, kValueChangedEventPDs);

ValueChangedEvent::ValueChangedEvent() noexcept
    : _value(std::numeric_limits<float>::quiet_NaN())
    , _roundToInteger(true)
    , _valueBeforeBatch(std::numeric_limits<float>::quiet_NaN())
{}

const TypeDescriptor* ValueChangedEvent::GetType() const { return &StaticType; }

void ValueChangedEvent::AttachDataProvider(IDataProvider* provider) { AttachToBatches(provider); }

void ValueChangedEvent::DetachDataProvider(IDataProvider* provider) { DetachFromBatches(provider); }

void ValueChangedEvent::OnBeforeWriteToBindings() { _valueBeforeBatch = _value; }

void ValueChangedEvent::OnAfterWriteToBindings()
{
    // With rounding on, going from 2.6 to 3.4 stores 3 both times and stays silent, while 3.4 to
    // 3.6 stores 3 then 4 and triggers.
    if (std::isnan(_value) || std::isnan(_valueBeforeBatch) || _value == _valueBeforeBatch)
        return;
    RaiseTriggeredEvent();
}

void ValueChangedEvent::SetValue(float value) { SetRounded(_value, value, _roundToInteger, &ValuePD); }

// Leaves _value as stored; the new setting takes effect at the next SetValue.
void ValueChangedEvent::SetRoundToInteger(bool roundToInteger)
{
    SetNotified(_roundToInteger, roundToInteger, &RoundToIntegerPD, InvalidationMode::None);
}

} // namespace Drawing
