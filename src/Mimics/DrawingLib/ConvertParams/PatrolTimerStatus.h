/*
 * Defines the patrol timer's states, with the name table and traits that make them a property
 * type.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// The four states of the host's patrol timer.
enum class PatrolTimerStatus : int32_t {
    Off = 0,
    Running = 1,
    Warning = 2,
    Alarm = 3,
};

// The numbers repeat the enum's and must change with them; the null name ends the list.
inline constexpr EnumNameValuePair kPatrolTimerStatusNames[] = {
    {u"Off", 0}, {u"Running", 1}, {u"Warning", 2}, {u"Alarm", 3}, {nullptr, 0},
};
inline constexpr char16_t kPatrolTimerStatusTypeName[] = u"PatrolTimerStatus";
using PatrolTimerStatusPDTraits = EnumPDTraits<PatrolTimerStatus, kPatrolTimerStatusNames, kPatrolTimerStatusTypeName>;

} // namespace Drawing
