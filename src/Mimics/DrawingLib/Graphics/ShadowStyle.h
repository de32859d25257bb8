/*
 * Defines the shadow placements and the name table from which EnumPDTraits builds their text
 * conversion.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// Where a frame's shadow lies.
enum class ShadowStyle : uint8_t {
    RightShadow = 0,
    LeftShadow = 1,
    SurroundingShadow = 2,
};

// The numbers repeat the enumerators' values, so both must change together.
inline constexpr EnumNameValuePair kShadowStyleNames[] = {
    {u"RightShadow", 0},
    {u"LeftShadow", 1},
    {u"SurroundingShadow", 2},
    {nullptr, 0},
};
inline constexpr char16_t kShadowStyleTypeName[] = u"ShadowStyle";
using ShadowStylePDTraits = EnumPDTraits<ShadowStyle, kShadowStyleNames, kShadowStyleTypeName>;

} // namespace Drawing
