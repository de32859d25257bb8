#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// Which value a pulse writes first; any other value pulses low.
enum class PulseType : int32_t {
    PulseTypeHigh = 0,
    PulseTypeLow = 1,
};

inline constexpr EnumNameValuePair kPulseTypeNames[] = {
    {u"PulseTypeHigh", 0},
    {u"PulseTypeLow", 1},
    {nullptr, 0},
};
inline constexpr char16_t kPulseTypeTypeName[] = u"PulseType";
using PulseTypePDTraits = EnumPDTraits<PulseType, kPulseTypeNames, kPulseTypeTypeName>;

} // namespace Drawing::Windows
