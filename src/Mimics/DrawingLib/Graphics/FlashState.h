#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// The flash phase of an element as one value: off, flashing, or steady in
// the flash colour.
enum class FlashState : uint8_t {
    Off = 0,
    Flashing = 1,
    SteadyOn = 2,
};

inline constexpr EnumNameValuePair kFlashStateNames[] = {
    {u"Off", 0},
    {u"Flashing", 1},
    {u"SteadyOn", 2},
    {nullptr, 0},
};
inline constexpr char16_t kFlashStateTypeName[] = u"FlashState";
using FlashStatePDTraits = EnumPDTraits<FlashState, kFlashStateNames, kFlashStateTypeName>;

} // namespace Drawing
