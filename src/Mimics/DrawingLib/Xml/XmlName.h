#pragma once

#include <string_view>

namespace Drawing {

// The XML 1.0 name characters of the Basic Multilingual Plane.
bool IsXmlNameStartChar(char16_t unit) noexcept;
bool IsXmlNameChar(char16_t unit) noexcept;
// A name the writer may write: not empty, proper characters, and not
// starting with "xml" in any case.
bool IsValidXmlName(std::u16string_view name) noexcept;

} // namespace Drawing
