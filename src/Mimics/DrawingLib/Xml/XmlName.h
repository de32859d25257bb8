#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Drawing {

namespace XmlNameClasses {

constexpr uint8_t kStart = 1;
constexpr uint8_t kName = 2;

// The classes of the units below 0x80, the bulk of every file: the tests
// below answer them without a walk over the ranges.
inline constexpr std::array<uint8_t, 0x80> kAscii = [] {
    std::array<uint8_t, 0x80> classes{};
    for (int c = 0; c < 0x80; ++c) {
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ':' || c == '_';
        const bool name = start || c == '-' || c == '.' || (c >= '0' && c <= '9');
        classes[c] = static_cast<uint8_t>((start ? kStart : 0) | (name ? kName : 0));
    }
    return classes;
}();

bool IsNonAsciiNameStartChar(char16_t unit) noexcept;
bool IsNonAsciiNameChar(char16_t unit) noexcept;

} // namespace XmlNameClasses

// The XML 1.0 name characters of the Basic Multilingual Plane.
inline bool IsXmlNameStartChar(char16_t unit) noexcept
{
    return unit < 0x80 ? (XmlNameClasses::kAscii[unit] & XmlNameClasses::kStart) != 0
                       : XmlNameClasses::IsNonAsciiNameStartChar(unit);
}

inline bool IsXmlNameChar(char16_t unit) noexcept
{
    return unit < 0x80 ? (XmlNameClasses::kAscii[unit] & XmlNameClasses::kName) != 0
                       : XmlNameClasses::IsNonAsciiNameChar(unit);
}

// A name the writer may write: not empty, proper characters, and not
// starting with "xml" in any case.
bool IsValidXmlName(std::u16string_view name) noexcept;

} // namespace Drawing
