#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// What a value input expects: geographic positions, dates or a duration.
enum class TextInputType : int32_t {
    LatitudeDMM = 1,
    LatitudeDMS = 2,
    LongitudeDMM = 3,
    LongitudeDMS = 4,
    DayMonthYear = 5, // "dd-mm-yyyy"
    MonthDayYear = 6, // "mm/dd/yyyy"
    YearMonthDay = 7, // "yyyy-mm-dd"
    Duration = 8,     // "hh:mm:ss"
};

// Only the date and duration forms, in the order offered.
inline constexpr EnumNameValuePair kDateTextInputTypeNames[] = {
    {u"dd-mm-yyyy", 5}, {u"yyyy-mm-dd", 7}, {u"mm/dd/yyyy", 6}, {u"hh:mm:ss", 8}, {nullptr, 0},
};
inline constexpr char16_t kTextInputTypeName[] = u"_ENUM_TEXT_INPUT_TYPE";
using DateTextInputTypePDTraits = EnumPDTraits<TextInputType, kDateTextInputTypeNames, kTextInputTypeName>;

} // namespace Drawing
