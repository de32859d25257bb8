#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

// The kinds of value the host bindings of the patrol timer, the top buttons,
// the screen and the host's texts choose from.

namespace Drawing::Windows {

// Which number of the patrol timer a value binding shows.
enum _ENUM_PATROLTIMERVALUE : int32_t {
    PatrolTimerTimerValue = 0,
    PatrolTimerWarningLimit = 1,
    PatrolTimerMaxValue = 2,
};

inline constexpr EnumNameValuePair kPatrolTimerValueNames[] = {
    {u"TimerValue", 0},
    {u"WarningLimit", 1},
    {u"MaxValue", 2},
    {nullptr, 0},
};
inline constexpr char16_t kPatrolTimerValueTypeName[] = u"PatrolTimerValueType";
using PatrolTimerValuePDTraits
    = EnumPDTraits<_ENUM_PATROLTIMERVALUE, kPatrolTimerValueNames, kPatrolTimerValueTypeName>;

// Which state bit of a top button a status binding shows.
enum _ENUM_TOPBUTTON_STATUS_ID : int32_t {
    TopButtonAlarmStatus = 0,
    TopButtonNewAlarmStatus = 1,
    TopButtonEasStatus = 2,
};

inline constexpr EnumNameValuePair kTopButtonStatusNames[] = {
    {u"Alarm Status", 0},
    {u"New Alarm Status", 1},
    {u"EAS Status", 2},
    {nullptr, 0},
};
inline constexpr char16_t kTopButtonStatusTypeName[] = u"ButtonID";
using TopButtonStatusPDTraits
    = EnumPDTraits<_ENUM_TOPBUTTON_STATUS_ID, kTopButtonStatusNames, kTopButtonStatusTypeName>;

// What a screen resolution binding returns.
enum ENUM_SCREEN_RES_BINDING : int32_t {
    ScreenResolutionX = 0,
    ScreenResolutionY = 1,
    ScreenAspectRatio = 2,
};

inline constexpr EnumNameValuePair kScreenResolutionNames[] = {
    {u"X Resolution", 0},
    {u"Y Resolution", 1},
    {u"Aspect Ratio", 2},
    {nullptr, 0},
};
inline constexpr char16_t kScreenResolutionTypeName[] = u"ReturnType";
using ScreenResolutionPDTraits
    = EnumPDTraits<ENUM_SCREEN_RES_BINDING, kScreenResolutionNames, kScreenResolutionTypeName>;

// Which of the host's time texts a miscellaneous string binding shows.
enum _ENUM_MISC_STRING_BINDING : int32_t {
    MiscStringTimeType = 0,
    MiscStringDateTime = 1,
};

inline constexpr EnumNameValuePair kMiscStringNames[] = {
    {u"TimeType", 0},
    {u"ZVDateTime", 1},
    {nullptr, 0},
};
inline constexpr char16_t kMiscStringTypeName[] = u"GetText";
using MiscStringPDTraits = EnumPDTraits<_ENUM_MISC_STRING_BINDING, kMiscStringNames, kMiscStringTypeName>;

// Which client text a client string binding shows.
enum _ENUM_ZENTAVIALSTRING : int32_t {
    ZentavialStringActiveLanguage = 0,
};

inline constexpr EnumNameValuePair kZentavialStringNames[] = {
    {u"ActiveLanguage", 0},
    {nullptr, 0},
};
inline constexpr char16_t kZentavialStringTypeName[] = u"GetZVText";
using ZentavialStringPDTraits = EnumPDTraits<_ENUM_ZENTAVIALSTRING, kZentavialStringNames, kZentavialStringTypeName>;

} // namespace Drawing::Windows
