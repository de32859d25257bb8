/*
 * Strips blanks and the sign itself, then lets std::from_chars parse a narrow copy of the rest and
 * maps the end back to the UTF-16 text.
 */
#include "Mimics/DrawingLib/TextNumbers.h"

#include <charconv>
#include <system_error>

namespace Drawing {

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

constexpr int kMaxNumberUnits = 64;

} // namespace

const char16_t* ParseTextFloat(const char16_t* begin, const char16_t* end, float& value)
{
    const char16_t* p = begin;
    while (p != end && IsBlank(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    // from_chars takes narrow text; only ASCII units can belong to a number.
    char narrow[kMaxNumberUnits];
    int count = 0;
    const char16_t* digits = p;
    for (; p != end && count < kMaxNumberUnits && *p < 0x80; ++p)
        narrow[count++] = static_cast<char>(*p);
    // The sign is already taken, and from_chars would accept another minus; this makes "--5" and
    // "+-5" fail.
    if (count == 0 || narrow[0] == '+' || narrow[0] == '-')
        return nullptr;

    float parsed = 0.0f;
    auto [last, error] = std::from_chars(narrow, narrow + count, parsed);
    // Beyond float but within double, "1e-50" becomes 0 through the narrowing; "1e400" exceeds
    // double too and gives null.
    if (error == std::errc::result_out_of_range) {
        double wide = 0.0;
        auto [wideLast, wideError] = std::from_chars(narrow, narrow + count, wide);
        if (wideError != std::errc())
            return nullptr;
        parsed = static_cast<float>(wide);
        last = wideLast;
    } else if (error != std::errc()) {
        return nullptr;
    }
    value = negative ? -parsed : parsed;
    // One unit became one char, so offsets agree: "-1.5x" stops 3 units after the sign, at the x.
    return digits + (last - narrow);
}

} // namespace Drawing
