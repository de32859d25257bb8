#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// How a channel value that encodes degrees and minutes is shown.
enum ENUM_GEO_COORDS_TYPE : int32_t {
    LatitudeDMM = 1,
    LatitudeDMS = 2,
    LongitudeDMM = 3,
    LongitudeDMS = 4,
};

inline constexpr EnumNameValuePair kGeoCoordsTypeNames[] = {
    {u"Latitude (DMM)", 1}, {u"Latitude (DMS)", 2}, {u"Longitude (DMM)", 3}, {u"Longitude (DMS)", 4}, {nullptr, 0},
};
inline constexpr char16_t kGeoCoordsTypeTypeName[] = u"Geo Coordinate Type";
using GeoCoordsTypePDTraits = EnumPDTraits<ENUM_GEO_COORDS_TYPE, kGeoCoordsTypeNames, kGeoCoordsTypeTypeName>;

} // namespace Drawing::Windows
