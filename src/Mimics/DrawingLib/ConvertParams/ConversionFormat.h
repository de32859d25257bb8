#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// How a count of seconds is written as text; Generic writes the number.
enum class ConversionFormat : int32_t {
    Generic = 0,
    Minutes = 1,
    MinutesSeconds = 2,
    Hours = 3,
    HoursMinutes = 4,
    HoursMinutesSeconds = 5,
};

inline constexpr EnumNameValuePair kConversionFormatNames[] = {
    {u"Generic", 0}, {u"mm", 1}, {u"mm:ss", 2}, {u"hh", 3}, {u"hh:mm", 4}, {u"hh:mm:ss", 5}, {nullptr, 0},
};
inline constexpr char16_t kConversionFormatTypeName[] = u"ConversionFormat";
using ConversionFormatPDTraits = EnumPDTraits<ConversionFormat, kConversionFormatNames, kConversionFormatTypeName>;

} // namespace Drawing
