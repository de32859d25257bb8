#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// The kinds of locally retained values; None: no kind chosen yet.
enum class RetainValueType : int32_t {
    Bool = 0,
    Float = 1,
    String = 2,
    None = 3,
};

inline constexpr EnumNameValuePair kRetainValueTypeNames[]
    = {{u"Bool", 0}, {u"Float", 1}, {u"String", 2}, {nullptr, 0}};
inline constexpr char16_t kRetainValueTypeTypeName[] = u"RetainValueType";
using RetainValueTypePDTraits = EnumPDTraits<RetainValueType, kRetainValueTypeNames, kRetainValueTypeTypeName>;

} // namespace Drawing::Windows
