#pragma once

#include <string_view>

// ASCII-only case folding for INI keys, section names and path parts, which
// compare without case the way the platform did, whatever the process locale.
namespace AsciiText {

constexpr char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToUpper(a[i]) != ToUpper(b[i]))
            return false;
    }
    return true;
}

} // namespace AsciiText
