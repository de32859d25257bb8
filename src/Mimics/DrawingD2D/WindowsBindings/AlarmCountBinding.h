#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/AlarmCountFilters.h"
#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The number of alarms the client holds, narrowed to one priority or one
// group (the one set last wins) and to an acknowledge status.
class AlarmCountBinding : public HostBinding<UInt32PDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<AlarmPriorityFilterPDTraits> AlarmPriorityFilterPD; // "AlarmPriorityFilter"
    static StaticValuePropertyDescriptor<AlarmAckFilterPDTraits> AlarmAcknowledgedFilterPD; // "AlarmAcknowledgedFilter"
    static StaticValuePropertyDescriptor<Int32PDTraits> AlarmGroupPD;                       // "AlarmGroup"

    AlarmCountBinding() noexcept;
    AlarmCountBinding(const AlarmCountBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    ENUM_ALARM_TYPE GetAlarmPriorityFilter() const noexcept { return _alarmPriorityFilter; }
    // Any priority but AllAlarms sends the group back to -1.
    void SetAlarmPriorityFilter(ENUM_ALARM_TYPE value);
    AlarmAckFilter GetAlarmAcknowledgedFilter() const noexcept { return _alarmAcknowledgedFilter; }
    void SetAlarmAcknowledgedFilter(AlarmAckFilter value);
    int32_t GetAlarmGroup() const noexcept { return _alarmGroup; }
    // Any group but -1 sends the priority back to AllAlarms.
    void SetAlarmGroup(int32_t value);

protected:
    uint32_t Compute(IEditorZentavialApplication& host) override;

private:
    // These setters notify even an unchanged value.
    template <class V>
    void StoreNotified(V& member, V value, PropertyDescriptor* pd);

    ENUM_ALARM_TYPE _alarmPriorityFilter;
    AlarmAckFilter _alarmAcknowledgedFilter;
    int32_t _alarmGroup;
};

} // namespace Drawing::Windows
