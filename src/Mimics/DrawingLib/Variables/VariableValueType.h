#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// The kind of a page variable's value; a system variable is a text the host
// keeps, without the length limit of the others.
enum class VariableValueType : int32_t {
    Bool = 0,
    Float = 1,
    String = 2,
    System = 3,
};

// System has no name: it never comes from a page file.
inline constexpr EnumNameValuePair kVariableValueTypeNames[] = {
    {u"Bool", 0},
    {u"Float", 1},
    {u"String", 2},
    {nullptr, 0},
};
inline constexpr char16_t kVariableValueTypeTypeName[] = u"VariableValueType";
using VariableValueTypePDTraits = EnumPDTraits<VariableValueType, kVariableValueTypeNames, kVariableValueTypeTypeName>;

} // namespace Drawing
