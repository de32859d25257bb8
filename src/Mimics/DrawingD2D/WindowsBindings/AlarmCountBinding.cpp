/*
 * Supplies the host's alarm count as a bindable value, filtered by priority, group and acknowledge
 * status. The property descriptors reach the filters through the getters and setters, and Compute
 * passes all three to the host. The setters keep priority and group from both being narrowed at
 * once, so code that changes these fields should go through them.
 */
#include "Mimics/DrawingD2D/WindowsBindings/AlarmCountBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

// Only addresses are taken here, so the table may precede the definitions of the descriptors.
PropertyDescriptor* const kPropertyDescriptors[] = {
    &AlarmCountBinding::AlarmPriorityFilterPD,
    &AlarmCountBinding::AlarmAcknowledgedFilterPD,
    &AlarmCountBinding::AlarmGroupPD,
};

constexpr int32_t kAllGroups = -1;

} // namespace

StaticValuePropertyDescriptor<AlarmPriorityFilterPDTraits> AlarmCountBinding::AlarmPriorityFilterPD(
    PropertyInfo{u"AlarmPriorityFilter",
                 u"All Alarm Report Types is the default value. Non-default values are only available with "
                 u"\"AlarmGroup\": \"-1\""},
    AlarmTypeAllAlarms,
    MemberAccessors<AlarmPriorityFilterPDTraits, &AlarmCountBinding::GetAlarmPriorityFilter,
                    &AlarmCountBinding::SetAlarmPriorityFilter>());
StaticValuePropertyDescriptor<AlarmAckFilterPDTraits> AlarmCountBinding::AlarmAcknowledgedFilterPD(
    PropertyInfo{u"AlarmAcknowledgedFilter", u"All Acknowledge Statuses is the default value"},
    AlarmAckFilter::AllAlarms,
    MemberAccessors<AlarmAckFilterPDTraits, &AlarmCountBinding::GetAlarmAcknowledgedFilter,
                    &AlarmCountBinding::SetAlarmAcknowledgedFilter>());
StaticValuePropertyDescriptor<Int32PDTraits> AlarmCountBinding::AlarmGroupPD(
    PropertyInfo{u"AlarmGroup",
                 u"-1 is the default value; this fetches a total alarm count. Alarm groups start at "
                 u"\"0\". Non-default values are only available with \"AlarmPriorityFilter\" at default"},
    kAllGroups, MemberAccessors<Int32PDTraits, &AlarmCountBinding::GetAlarmGroup, &AlarmCountBinding::SetAlarmGroup>());

const TypeDescriptor AlarmCountBinding::StaticType(u"AlarmCountBinding", u"Alarm Count", &Binding::StaticType,
                                                   &CreateObject<AlarmCountBinding>, kPropertyDescriptors);

// Takes the starting values from the descriptors, so a new object and its property defaults cannot
// drift apart.
AlarmCountBinding::AlarmCountBinding() noexcept
    : _alarmPriorityFilter(AlarmPriorityFilterPD.GetDefaultValue())
    , _alarmAcknowledgedFilter(AlarmAcknowledgedFilterPD.GetDefaultValue())
    , _alarmGroup(AlarmGroupPD.GetDefaultValue())
{}

const TypeDescriptor* AlarmCountBinding::GetType() const { return &StaticType; }

StringBuffer AlarmCountBinding::GetDisplayName() const
{
    const char16_t* acknowledged = EnumNameOrNull(kAlarmAckFilterNames, static_cast<int32_t>(_alarmAcknowledgedFilter));
    // Group -1 with Warning and AcknowledgedAlarms gives "AlarmCount Warning AcknowledgedAlarms";
    // group 3 gives "AlarmCount (Only Group3 AcknowledgedAlarms)". The priority is left out there
    // because choosing a group resets it.
    if (_alarmGroup == kAllGroups) {
        return StringBuffer::MakeFormatted(u"AlarmCount %s %s", EnumNameOrNull(kAlarmTypeNames, _alarmPriorityFilter),
                                           acknowledged);
    }
    return StringBuffer::MakeFormatted(u"AlarmCount (Only Group%d %s)", _alarmGroup, acknowledged);
}

const char16_t* AlarmCountBinding::GetDescription() const
{
    return u"Binds the property to the number of alarms belonging to the assigned alarm type and group.";
}

ObjectRef<Object> AlarmCountBinding::Clone() const { return MakeObject<AlarmCountBinding>(*this); }

// The first notification goes out while the member still holds the old value, the second once it
// holds the new one.
template <class V>
void AlarmCountBinding::StoreNotified(V& member, V value, PropertyDescriptor* pd)
{
    OnPropertyChanging(pd, InvalidationMode::None);
    member = value;
    OnPropertyChanged(pd, InvalidationMode::None);
}

void AlarmCountBinding::SetAlarmPriorityFilter(ENUM_ALARM_TYPE value)
{
    StoreNotified(_alarmPriorityFilter, value, &AlarmPriorityFilterPD);
    // With group 3 set, choosing Warning stores the priority and then returns the group to -1,
    // with a pair of notifications for each. The group is stored directly, not through
    // SetAlarmGroup, which keeps the two setters from calling each other in turn.
    if (value != AlarmTypeAllAlarms)
        StoreNotified(_alarmGroup, kAllGroups, &AlarmGroupPD);
}

void AlarmCountBinding::SetAlarmAcknowledgedFilter(AlarmAckFilter value)
{
    StoreNotified(_alarmAcknowledgedFilter, value, &AlarmAcknowledgedFilterPD);
}

void AlarmCountBinding::SetAlarmGroup(int32_t value)
{
    StoreNotified(_alarmGroup, value, &AlarmGroupPD);
    // Choosing group 2 resets the priority through its setter. That call passes AllAlarms, so it
    // leaves the group just stored alone and the chain ends there.
    if (value != kAllGroups)
        SetAlarmPriorityFilter(AlarmTypeAllAlarms);
}

uint32_t AlarmCountBinding::Compute(IEditorZentavialApplication& host)
{
    return static_cast<uint32_t>(
        host.GetAlarmCount(_alarmGroup, _alarmPriorityFilter, static_cast<int32_t>(_alarmAcknowledgedFilter)));
}

} // namespace Drawing::Windows
