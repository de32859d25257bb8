#pragma once

#include <cstddef>
#include <string_view>

namespace Drawing {

// A run of UTF-16 units inside a text that outlives the range; an empty
// range is the "no match" answer of the parsers.
struct TextRange {
    const char16_t* begin = nullptr;
    const char16_t* end = nullptr;

    bool IsEmpty() const noexcept { return begin == end; }
    std::size_t Length() const noexcept { return static_cast<std::size_t>(end - begin); }
    std::u16string_view View() const noexcept { return {begin, Length()}; }
};

} // namespace Drawing
