#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// Which lists an acknowledge button acknowledges; the values are stored in
// page files by name.
enum class AcknowledgeTargetAlarmList : int32_t {
    ClosestAlarmList = 0,
    AllAlarmLists = 1,
    SiblingAlarmLists = 2,
    ClosestGroupList = 3,
    SiblingGroupLists = 4,
    ClosestAlarmOrGroupList = 5,
    SiblingAlarmOrGroupLists = 6,
};

// In the order page authors see them, which is not that of the values.
inline constexpr EnumNameValuePair kAcknowledgeTargetNames[] = {
    {u"Closest AlarmList", 0},
    {u"Closest GroupList", 3},
    {u"Closest Alarm- or GroupList", 5},
    {u"Sibling AlarmLists", 2},
    {u"Sibling GroupLists", 4},
    {u"Sibling Alarm- or GroupLists", 6},
    {u"All AlarmLists", 1},
    {nullptr, 0},
};
inline constexpr char16_t kAcknowledgeTargetTypeName[] = u"AcknowledgeTarget";
using AcknowledgeTargetPDTraits
    = EnumPDTraits<AcknowledgeTargetAlarmList, kAcknowledgeTargetNames, kAcknowledgeTargetTypeName>;

} // namespace Drawing::Windows
