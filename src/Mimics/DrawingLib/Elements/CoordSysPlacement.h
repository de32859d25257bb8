/*
 * Defines the two origins a container can give its child coordinates, with the names its property
 * type uses for them.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// Where a container's child coordinates start.
enum class CoordSysPlacement : int32_t {
    TopLeft = 0,
    Center = 1,
};

// Each number must equal its enumerator's value above; the null name closes the table.
inline constexpr EnumNameValuePair kCoordSysPlacementNames[] = {
    {u"TopLeft", 0},
    {u"Center", 1},
    {nullptr, 0},
};
inline constexpr char16_t kCoordSysPlacementTypeName[] = u"CoordSysPlacement";
using CoordSysPlacementPDTraits = EnumPDTraits<CoordSysPlacement, kCoordSysPlacementNames, kCoordSysPlacementTypeName>;

} // namespace Drawing
