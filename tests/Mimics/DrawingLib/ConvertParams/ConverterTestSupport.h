#pragma once

// Helpers shared by the converter tables: texts as UTF-8 for readable
// failures, and setting a converter's property through its descriptor.

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <string>

namespace DrawingTests {

inline std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

inline std::string Utf8(const char16_t* text)
{
    return text == nullptr ? std::string("(null)") : Utf8(std::u16string_view(text));
}

inline std::string Utf8(const Drawing::StringBuffer& text) { return Utf8(text.View()); }

template <class T>
void SetProperty(Drawing::Object& object, Drawing::StaticValuePropertyDescriptor<T>& pd,
                 const typename T::ValueType& value)
{
    pd.SetValue(&object, value);
}

} // namespace DrawingTests
