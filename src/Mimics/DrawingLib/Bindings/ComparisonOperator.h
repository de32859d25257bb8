/*
 * Defines the comparison choices and the table that ties each one to its text, for use as an
 * enumerated property type.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// How a value-compare binding compares its two values.
enum class ENUM_COMPARISON_OPERATOR : int32_t {
    Equal = 0,
    Less = 1,
    Greater = 2,
};

// The numbers must match the enumerators above; the entry with a null name closes the table.
inline constexpr EnumNameValuePair kComparisonOperatorNames[] = {
    {u"=", 0},
    {u"<", 1},
    {u">", 2},
    {nullptr, 0},
};
inline constexpr char16_t kComparisonOperatorTypeName[] = u"ComparisonOperator";
using ComparisonOperatorPDTraits
    = EnumPDTraits<ENUM_COMPARISON_OPERATOR, kComparisonOperatorNames, kComparisonOperatorTypeName>;

} // namespace Drawing
