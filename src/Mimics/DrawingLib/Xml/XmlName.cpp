/*
 * Tests UTF-16 units above ASCII for XML names, and whole names on top of that.
 */
#include "Mimics/DrawingLib/Xml/XmlName.h"

namespace Drawing {

namespace XmlNameClasses {

bool IsNonAsciiNameStartChar(char16_t c) noexcept
{
    // Surrogates (0xD800 to 0xDFFF) fall between two ranges, so a name with characters beyond the
    // Basic Multilingual Plane is refused.
    return (c >= 0x00C0 && c <= 0x00D6) || (c >= 0x00D8 && c <= 0x00F6) || (c >= 0x00F8 && c <= 0x02FF)
        || (c >= 0x0370 && c <= 0x037D) || (c >= 0x037F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
        || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
        || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD);
}

bool IsNonAsciiNameChar(char16_t c) noexcept
{
    return IsNonAsciiNameStartChar(c) || c == 0x00B7 || (c >= 0x0300 && c <= 0x036F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace XmlNameClasses

bool IsValidXmlName(std::u16string_view name) noexcept
{
    // The empty test must come first: name[0] and substr(1) need a unit.
    if (name.empty() || !IsXmlNameStartChar(name[0]))
        return false;
    for (char16_t c : name.substr(1)) {
        if (!IsXmlNameChar(c))
            return false;
    }
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    // "XmlData" and "xml" itself are refused; "xm" passes.
    return !(name.size() >= 3 && lower(name[0]) == u'x' && lower(name[1]) == u'm' && lower(name[2]) == u'l');
}

} // namespace Drawing
