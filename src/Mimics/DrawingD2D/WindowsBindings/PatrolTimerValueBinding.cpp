/*
 * Implements a binding that reads one patrol timer number from the host, picked by the
 * TimerValueType property. The descriptor of that property supplies the default and routes reads
 * and writes through the accessors. Compute sends the stored choice to the host and converts the
 * signed answer to the unsigned value of the binding.
 */
#include "Mimics/DrawingD2D/WindowsBindings/PatrolTimerValueBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/AlarmCountFilters.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &PatrolTimerValueBinding::TimerValueTypePD,
};

} // namespace

StaticValuePropertyDescriptor<PatrolTimerValuePDTraits> PatrolTimerValueBinding::TimerValueTypePD(
    PropertyInfo{u"TimerValueType"}, PatrolTimerTimerValue,
    MemberAccessors<PatrolTimerValuePDTraits, &PatrolTimerValueBinding::GetTimerValueType,
                    &PatrolTimerValueBinding::SetTimerValueType>());

const TypeDescriptor PatrolTimerValueBinding::StaticType(u"PatrolTimerValueBinding", u"Patrol Timer Value",
                                                         &Binding::StaticType, &CreateObject<PatrolTimerValueBinding>,
                                                         kPropertyDescriptors);

// The default comes from the descriptor, which must therefore be constructed before the first
// binding.
PatrolTimerValueBinding::PatrolTimerValueBinding() noexcept
    : _timerValueType(TimerValueTypePD.GetDefaultValue())
{}

const TypeDescriptor* PatrolTimerValueBinding::GetType() const { return &StaticType; }

StringBuffer PatrolTimerValueBinding::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"Patrol Timer Value: %s",
                                       EnumNameOrNull(kPatrolTimerValueNames, _timerValueType));
}

const char16_t* PatrolTimerValueBinding::GetDescription() const
{
    return u"Binds the property to the Patrol Timer Value";
}

ObjectRef<Object> PatrolTimerValueBinding::Clone() const { return MakeObject<PatrolTimerValueBinding>(*this); }

void PatrolTimerValueBinding::SetTimerValueType(_ENUM_PATROLTIMERVALUE value)
{
    // Notified under its descriptor; the new choice reaches the host with the next Compute.
    SetNotified(_timerValueType, value, &TimerValueTypePD, InvalidationMode::None);
}

uint32_t PatrolTimerValueBinding::Compute(IEditorZentavialApplication& host)
{
    // The host answers 0 with its failure for a kind it does not keep; that
    // 0 is what the page shows.
    int32_t value = 0;
    host.GetPatrolTimerValue(_timerValueType, value);
    // Keeps numbers from 0 up as they are, so 90 stays 90; a negative one would wrap, -1 to
    // 4294967295.
    return static_cast<uint32_t>(value);
}

} // namespace Drawing::Windows
