#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// How a map projects its content; kept in the page only.
enum class ProjectionType : int32_t {
    Orthographic = 0,
    Perspective = 1,
};

inline constexpr EnumNameValuePair kProjectionTypeNames[] = {
    {u"Orthographic", 0},
    {u"Perspective", 1},
    {nullptr, 0},
};
inline constexpr char16_t kProjectionTypeTypeName[] = u"ProjectionType";
using ProjectionTypePDTraits = EnumPDTraits<ProjectionType, kProjectionTypeNames, kProjectionTypeTypeName>;

} // namespace Drawing
