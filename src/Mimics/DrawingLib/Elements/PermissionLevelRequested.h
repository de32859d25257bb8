#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// The login level a container asks for before its elements take user
// actions; None asks for nothing.
enum class PermissionLevelRequested : int32_t {
    Master = -1,
    Level0 = 0,
    Level1 = 1,
    Level2 = 2,
    Level3 = 3,
    None = 100,
};

inline constexpr EnumNameValuePair kPermissionLevelRequestedNames[] = {
    {u"Master", -1}, {u"0", 0}, {u"1", 1}, {u"2", 2}, {u"3", 3}, {u"None", 100}, {nullptr, 0},
};
inline constexpr char16_t kPermissionLevelRequestedTypeName[] = u"PermissionLevelRequested";
using PermissionLevelRequestedPDTraits
    = EnumPDTraits<PermissionLevelRequested, kPermissionLevelRequestedNames, kPermissionLevelRequestedTypeName>;

} // namespace Drawing
