/*
 * Defines the field order setting for camera pictures and pairs it with its names for
 * EnumPDTraits.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// The field order of an interlaced camera picture.
enum class DeinterlaceType : uint8_t {
    Progressive = 0,
    TopFieldFirst = 1,
    BottomFieldFirst = 2,
};

// Each number equals the enumerator of that name; the null name stays last.
inline constexpr EnumNameValuePair kDeinterlaceTypeNames[] = {
    {u"Progressive", 0},
    {u"TopFieldFirst", 1},
    {u"BottomFieldFirst", 2},
    {nullptr, 0},
};
inline constexpr char16_t kDeinterlaceTypeTypeName[] = u"DeinterlaceType";
using DeinterlaceTypePDTraits = EnumPDTraits<DeinterlaceType, kDeinterlaceTypeNames, kDeinterlaceTypeTypeName>;

} // namespace Drawing::Windows
