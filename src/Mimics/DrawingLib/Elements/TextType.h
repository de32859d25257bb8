#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// What a text box holds: user names and passwords take keyboard input
// without any action, and a password is shown masked.
enum class _TEXT_ENUM_TYPE : uint8_t {
    Default = 0,
    UserName = 1,
    PassWord = 2,
};

// Page-file names, read without regard to letter case.
inline constexpr EnumNameValuePair kTextTypeNames[] = {
    {u"Default", 0},
    {u"UserName", 1},
    {u"PassWord", 2},
    {nullptr, 0},
};
inline constexpr char16_t kTextTypeTypeName[] = u"TextType";
using TextTypePDTraits = EnumPDTraits<_TEXT_ENUM_TYPE, kTextTypeNames, kTextTypeTypeName>;

} // namespace Drawing
