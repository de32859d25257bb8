#pragma once

#include "Mimics/DrawingLib/Properties/EnumNameValuePair.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// How a value-compare event compares its value with its comperand.
enum class ComparatorType : int32_t {
    EqualsTo = 0,
    GreaterThan = 1,
    LessThan = 2,
};

inline constexpr EnumNameValuePair kComparatorTypeNames[]
    = {{u"Equals To", 0}, {u"Greater Than", 1}, {u"Less Than", 2}, {nullptr, 0}};
inline constexpr char16_t kComparatorTypeTypeName[] = u"ComparatorType";
using ComparatorTypePDTraits = EnumPDTraits<ComparatorType, kComparatorTypeNames, kComparatorTypeTypeName>;

} // namespace Drawing
