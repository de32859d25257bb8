/*
 * Ties the EAS flags a binding can ask the host for to the texts that stand for them in the
 * property system. EnumPDTraits joins the enum, the name table and the type name into one traits
 * type for property descriptors.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// A button (or state) of an EAS cabin panel; the host's group-flag kinds.
enum _ENUM_EAS_BUTTON_ID : int32_t {
    // The status binding passes these values to the host unchanged, so they must not be
    // renumbered.
    EasDutySelect = 0,
    EasStandbyDuty = 1,
    EasStandbyEngActive = 2,
    EasCall = 3,
    EasIsCabinnrValid = 4,
    EasIsCabinnrFailure = 5,
    EasCallAll = 6,
    EasSetAttended = 7,
    EasSetUnattended = 8,
    EasSetAlongside = 9,
    EasSetSailing = 10,
    EasFollowDhvRules = 11,
    EasUnattRequestPending = 12,
    EasOndutyAlarmPending = 13,
};

// Must match the enum value for value. The null name closes the table; its 0 is not a second
// DutySelect.
inline constexpr EnumNameValuePair kEasButtonIdNames[] = {
    {u"DutySelect", 0},
    {u"StandbyDuty", 1},
    {u"StandbyEngActive", 2},
    {u"Call", 3},
    {u"IsCabinnrValid", 4},
    {u"IsCabinnrFailure", 5},
    {u"CallAll", 6},
    {u"SetAttended", 7},
    {u"SetUnattended", 8},
    {u"SetAlongside", 9},
    {u"SetSailing", 10},
    {u"FollowDhvRules", 11},
    {u"UnattRequestPending", 12},
    {u"OndutyAlarmPending", 13},
    {nullptr, 0},
};
inline constexpr char16_t kEasButtonIdTypeName[] = u"ButtonID";
using EasButtonIdPDTraits = EnumPDTraits<_ENUM_EAS_BUTTON_ID, kEasButtonIdNames, kEasButtonIdTypeName>;

} // namespace Drawing::Windows
