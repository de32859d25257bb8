#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// UTF-16 (the engine's text) to and from UTF-8 (files, Qt, logs). Unpaired
// surrogates and malformed UTF-8 become U+FFFD, one for each maximal
// ill-formed subsequence, so a bad byte never swallows good text after it.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);
// Whether text is well-formed UTF-8, so that ToUtf16 replaces nothing.
bool IsUtf8(std::string_view text);

// The longest start of UTF-8 text that makes at most maxUnits UTF-16 units,
// counted as ToUtf16 counts them; never ends inside a sequence, so a
// character that would need a surrogate pair past the limit is left out.
std::string_view CutUtf8ToUtf16Units(std::string_view text, std::size_t maxUnits);

// The text of a fixed-size UTF-16 field of a record: up to its first NUL, or
// the whole field when it has none.
std::u16string_view TextOfField(const char16_t* units, std::size_t capacity);
template <std::size_t N>
std::u16string_view TextOfField(const char16_t (&field)[N])
{
    return TextOfField(field, N);
}

} // namespace platform
