#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// Which limits of a channel apply: the alarm zones a fill bar colours.
enum class LimitType : uint8_t {
    None = 0,
    VeryLowAndLow = 1,
    LowAndHigh = 2,
    HighAndVeryHigh = 3,
    OnlyLow = 4,
    OnlyHigh = 5,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kLimitTypeNames[] = {
    {u"None", 0},    {u"VeryLowAndLow", 1}, {u"LowAndHigh", 2}, {u"HighAndVeryHigh", 3},
    {u"OnlyLow", 4}, {u"OnlyHigh", 5},      {nullptr, 0},
};
inline constexpr char16_t kLimitTypeTypeName[] = u"LimitType";
using LimitTypePDTraits = EnumPDTraits<LimitType, kLimitTypeNames, kLimitTypeTypeName>;

} // namespace Drawing
