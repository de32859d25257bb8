#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// Alarm priority of a count; AllAlarms counts every priority.
enum ENUM_ALARM_TYPE : int32_t {
    AlarmTypeAllAlarms = 0,
    AlarmTypeEmergency = 1,
    AlarmTypeAlarm = 2,
    AlarmTypeWarning = 3,
    AlarmTypeCaution = 4,
};

inline constexpr EnumNameValuePair kAlarmTypeNames[] = {
    {u"AllAlarms", 0}, {u"Emergency", 1}, {u"Alarm", 2}, {u"Warning", 3}, {u"Caution", 4}, {nullptr, 0},
};
inline constexpr char16_t kAlarmPriorityFilterTypeName[] = u"AlarmPriorityFilter";
using AlarmPriorityFilterPDTraits = EnumPDTraits<ENUM_ALARM_TYPE, kAlarmTypeNames, kAlarmPriorityFilterTypeName>;

// Acknowledge status of a count.
enum class AlarmAckFilter : uint8_t {
    AllAlarms = 0,
    AcknowledgedAlarms = 1,
    UnAcknowledgedAlarms = 2,
};

inline constexpr EnumNameValuePair kAlarmAckFilterNames[] = {
    {u"AllAlarms", 0},
    {u"AcknowledgedAlarms", 1},
    {u"UnAcknowledgedAlarms", 2},
    {nullptr, 0},
};
inline constexpr char16_t kAlarmAckFilterTypeName[] = u"AcknowledgedStatusFilter";
using AlarmAckFilterPDTraits = EnumPDTraits<AlarmAckFilter, kAlarmAckFilterNames, kAlarmAckFilterTypeName>;

// The operator operation an allowance check asks about.
enum ENUM_ALLOW_WHAT : int32_t {
    AllowChannelConfigChange = 0,
    AllowAcknowledgeChannel = 1,
    AllowMouseMenu = 2,
};

inline constexpr EnumNameValuePair kAllowWhatNames[] = {
    {u"Channel Config Change", 0},
    {u"Acknowledge Channel", 1},
    {u"Mouse Menu Allowed", 2},
    {nullptr, 0},
};
inline constexpr char16_t kAllowWhatTypeName[] = u"AllowWhat";
using AllowWhatPDTraits = EnumPDTraits<ENUM_ALLOW_WHAT, kAllowWhatNames, kAllowWhatTypeName>;

// The name of value in table, or null after the failed check "false".
const char16_t* EnumNameOrNull(const EnumNameValuePair* table, int32_t value);

} // namespace Drawing::Windows
