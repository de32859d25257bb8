#include "Mimics/DrawingLib/Text/TextNumbers.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace Drawing {

namespace {

// The C runtime's white space in the "C" locale.
bool IsCSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'; }

// Every unit that can be part of a number, "nan(...)" included; copying stops
// at the first other one, where from_chars would stop anyway.
bool CanBePartOfNumber(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.' || c == u'+'
        || c == u'-' || c == u'_' || c == u'(' || c == u')';
}

bool IsExponentMark(char c, bool hex) { return hex ? (c == 'p' || c == 'P') : (c == 'e' || c == 'E'); }

// from_chars answers out of range for both overflow and underflow; the
// decimal (or binary) exponent of the first significant digit tells them apart.
double OutOfRangeMagnitude(const char* first, const char* last, bool hex)
{
    long integerDigits = 0;
    long leadingFractionZeros = 0;
    bool afterPoint = false;
    bool seenDigit = false;
    const char* q = first;
    for (; q != last && !IsExponentMark(*q, hex); ++q) {
        if (*q == '.') {
            afterPoint = true;
            continue;
        }
        seenDigit = seenDigit || *q != '0';
        if (!afterPoint && seenDigit)
            ++integerDigits;
        else if (afterPoint && !seenDigit)
            ++leadingFractionZeros;
    }
    long exponent = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    if (q != last) {
        ++q;
        const bool negativeExponent = q != last && *q == '-';
        if (q != last && (*q == '-' || *q == '+'))
            ++q;
        long explicitExponent = 0;
        for (; q != last && explicitExponent < 100000; ++q)
            explicitExponent = explicitExponent * 10 + (*q - '0');
        exponent += negativeExponent ? -explicitExponent : explicitExponent;
    }
    return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Plain decimals, the numbers a page holds, without from_chars: up to 15
// digits in all and one point with digits after it. Both the digits as an
// integer and the power of ten are exact doubles, so their quotient is the
// correctly rounded value from_chars gives. False for anything else.
bool ParsePlainDecimal(const char16_t* p, const char16_t* q, double& magnitude)
{
    static constexpr double kPowersOfTen[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::ptrdiff_t kMaxDigits = 15;
    if (q - p > kMaxDigits + 1)
        return false;
    uint64_t digits = 0;
    const char16_t* point = nullptr;
    for (const char16_t* r = p; r != q; ++r) {
        if (*r >= u'0' && *r <= u'9') {
            digits = digits * 10 + static_cast<uint64_t>(*r - u'0');
        } else if (*r == u'.' && point == nullptr) {
            point = r;
        } else {
            return false;
        }
    }
    const std::ptrdiff_t digitCount = (q - p) - (point != nullptr ? 1 : 0);
    if (digitCount == 0 || digitCount > kMaxDigits || (point != nullptr && point + 1 == q))
        return false;
    const std::ptrdiff_t fractionDigits = point != nullptr ? q - point - 1 : 0;
    magnitude = static_cast<double>(digits) / kPowersOfTen[fractionDigits];
    return true;
}

} // namespace

const char16_t* ParseTextNumber(const char16_t* begin, const char16_t* end, double& value)
{
    const char16_t* p = begin;
    while (p != end && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    // from_chars takes narrow text; only ASCII units can belong to a number.
    // Numbers of a page are short: they are narrowed on the stack.
    const char16_t* q = p;
    while (q != end && CanBePartOfNumber(*q))
        ++q;
    if (double magnitude = 0.0; ParsePlainDecimal(p, q, magnitude)) {
        value = negative ? -magnitude : magnitude;
        return q;
    }
    const auto length = static_cast<std::size_t>(q - p);
    char shortNarrow[64];
    std::string longNarrow;
    char* narrow = shortNarrow;
    if (length > sizeof shortNarrow) {
        longNarrow.resize(length);
        narrow = longNarrow.data();
    }
    for (std::size_t i = 0; i < length; ++i)
        narrow[i] = static_cast<char>(p[i]);
    if (length == 0 || narrow[0] == '+' || narrow[0] == '-')
        return nullptr;

    const char* const start = narrow;
    const char* const last = start + length;
    const char* first = start;
    double magnitude = 0.0;
    std::from_chars_result result{};
    bool hex = false;
    if (length > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X') && first[2] != '+' && first[2] != '-') {
        result = std::from_chars(first + 2, last, magnitude, std::chars_format::hex);
        hex = result.ec != std::errc::invalid_argument;
        if (hex)
            first += 2;
    }
    // Without hexadecimal digits after it, "0x" is the number 0 followed by text.
    if (!hex)
        result = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        magnitude = OutOfRangeMagnitude(first, result.ptr, hex);
    else if (result.ec != std::errc())
        return nullptr;
    value = negative ? -magnitude : magnitude;
    return p + (result.ptr - start);
}

const char16_t* ParseTextFloat(const char16_t* begin, const char16_t* end, float& value)
{
    double wide = 0.0;
    const char16_t* next = ParseTextNumber(begin, end, wide);
    if (next != nullptr)
        value = static_cast<float>(wide);
    return next;
}

} // namespace Drawing
