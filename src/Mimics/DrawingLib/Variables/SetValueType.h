#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// The operations of the Float and Bool variable setters; each setter has its
// own name table. (The leading underscore of the historic names is dropped:
// such names are reserved in C++.)
enum class ENUM_SET_VARIABLE : int32_t {
    SetValue = 0,
    IncrementByValue = 1,
    DecrementByValue = 2,
    IncrementByPercent = 3,
    DecrementByPercent = 4,
    ToggleDigital = 5,
};

// The operations of the String variable setter.
enum class ENUM_SET_STRING : int32_t {
    SetString = 0,
    Clear = 1,
    Append = 2,
    InsertAtBeginning = 3,
};

inline constexpr EnumNameValuePair kFloatSetterNames[] = {
    {u"Set Value", 0},      {u"Increment by value", 1}, {u"Decrement by value", 2},
    {u"Increment by %", 3}, {u"Decrement by %", 4},     {u"Toggle Digital", 5},
    {nullptr, 0},
};
inline constexpr EnumNameValuePair kBoolSetterNames[] = {
    {u"Set Value", 0},
    {u"Toggle", 5},
    {nullptr, 0},
};
inline constexpr EnumNameValuePair kStringSetterNames[] = {
    {u"Set String", 0}, {u"Clear", 1}, {u"Append", 2}, {u"Insert at beginning", 3}, {nullptr, 0},
};
inline constexpr char16_t kSetValueTypeTypeName[] = u"SetValueType";

using FloatSetValueTypePDTraits = EnumPDTraits<ENUM_SET_VARIABLE, kFloatSetterNames, kSetValueTypeTypeName>;
using BoolSetValueTypePDTraits = EnumPDTraits<ENUM_SET_VARIABLE, kBoolSetterNames, kSetValueTypeTypeName>;
using StringSetValueTypePDTraits = EnumPDTraits<ENUM_SET_STRING, kStringSetterNames, kSetValueTypeTypeName>;

} // namespace Drawing
