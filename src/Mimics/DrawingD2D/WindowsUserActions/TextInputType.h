#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// How a text box's text is read: the coordinate layouts of the geographic
// action (1 to 4); the date and time formats share the enumeration from 5 on.
enum ENUM_TEXT_INPUT_TYPE : int32_t {
    TextInputLatitudeDMM = 1,
    TextInputLatitudeDMS = 2,
    TextInputLongitudeDMM = 3,
    TextInputLongitudeDMS = 4,
    TextInputDateDayMonthYear = 5,
    TextInputDateMonthDayYear = 6,
    TextInputDateYearMonthDay = 7,
    TextInputTime = 8,
};

inline constexpr EnumNameValuePair kGeoTextInputTypeNames[] = {
    {u"Latitude (DMM)", 1}, {u"Latitude (DMS)", 2}, {u"Longitude (DMM)", 3}, {u"Longitude (DMS)", 4}, {nullptr, 0},
};
inline constexpr char16_t kTextInputTypeTypeName[] = u"TextInputType";
using GeoTextInputTypePDTraits = EnumPDTraits<ENUM_TEXT_INPUT_TYPE, kGeoTextInputTypeNames, kTextInputTypeTypeName>;

inline constexpr EnumNameValuePair kDateTimeInputTypeNames[] = {
    {u"dd-mm-yyyy", 5}, {u"yyyy-mm-dd", 7}, {u"mm/dd/yyyy", 6}, {u"hh:mm:ss", 8}, {nullptr, 0},
};
inline constexpr char16_t kDateTimeInputTypeTypeName[] = u"Date/Time Format";
using DateTimeInputTypePDTraits
    = EnumPDTraits<ENUM_TEXT_INPUT_TYPE, kDateTimeInputTypeNames, kDateTimeInputTypeTypeName>;

} // namespace Drawing::Windows
