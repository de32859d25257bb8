/*
 * Defines the camera moves a map action can make, with the names used to display them.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// What a map pan, zoom or rotate action does.
enum class MAP_PZR : int32_t {
    PanUp = 0,
    PanDown = 1,
    PanLeft = 2,
    PanRight = 3,
    ZoomIn = 4,
    ZoomOut = 5,
    RotateClockwise = 6,
    RotateAntiClockwise = 7,
};

// The values must match the enum's numbers. The null name ends the table, and lookups stop there
// before comparing its value, which repeats that of Pan Up.
inline constexpr EnumNameValuePair kMapPZRNames[] = {
    {u"Pan Up", 0},  {u"Pan Down", 1}, {u"Pan Left", 2},         {u"Pan Right", 3},
    {u"Zoom In", 4}, {u"Zoom Out", 5}, {u"Rotate Clockwise", 6}, {u"Rotate Anti-Clockwise", 7},
    {nullptr, 0},
};
inline constexpr char16_t kMapPZRTypeName[] = u"MapPZActionType";
using MapPZRPDTraits = EnumPDTraits<MAP_PZR, kMapPZRNames, kMapPZRTypeName>;

} // namespace Drawing
