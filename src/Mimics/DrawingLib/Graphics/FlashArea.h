#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// Which colour of an element takes the flash colour.
enum class FlashArea : uint8_t {
    FillOnly = 0,
    OutlineOnly = 1,
    FillAndOutLine = 2,
    TextOnly = 3,
};

// The data type name differs from the enumeration's: page files and
// exported properties know it as "FlashType".
inline constexpr EnumNameValuePair kFlashAreaNames[] = {
    {u"FillOnly", 0}, {u"OutlineOnly", 1}, {u"FillAndOutLine", 2}, {u"TextOnly", 3}, {nullptr, 0},
};
inline constexpr char16_t kFlashAreaTypeName[] = u"FlashType";
using FlashAreaPDTraits = EnumPDTraits<FlashArea, kFlashAreaNames, kFlashAreaTypeName>;

} // namespace Drawing
