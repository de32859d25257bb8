#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// How a point in time is shown: its local time or its local date.
enum class DateTimeFormat : int32_t {
    Time = 0,         // "hh:mm:ss"
    DayMonthYear = 1, // "d.mm.yyyy"
    MonthDayYear = 2, // "m/dd/yyyy"
    YearMonthDay = 3, // "yyyy-mm-dd"
};

inline constexpr EnumNameValuePair kDateTimeFormatNames[] = {
    {u"hh:mm:ss", 0}, {u"d.mm.yyyy", 1}, {u"m/dd/yyyy", 2}, {u"yyyy-mm-dd", 3}, {nullptr, 0},
};
inline constexpr char16_t kDateTimeFormatTypeName[] = u"DateTimeFormat";
using DateTimeFormatPDTraits = EnumPDTraits<DateTimeFormat, kDateTimeFormatNames, kDateTimeFormatTypeName>;

} // namespace Drawing
