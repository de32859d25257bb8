/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. UTF-8 input goes through
 * DecodeUtf8, which hands back a code point and the number of bytes it took; its callers step
 * forward by that number, so it must stay at least 1 or their loops would not end. The two append
 * helpers write whatever code point they are given without checking it, so bad input has to be
 * replaced before it reaches them. The UTF-8 check and the cut rest on the same decoder, and so
 * agree with the conversion.
 */
#include "platform/Utf.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC: the top 4 bits, then 6, then 6.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // Taking off 0x10000 leaves 20 bits, ten for each half: U+1F600 gives 0xF600, then D83D
        // and DE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

struct Decoded {
    char32_t codePoint;
    size_t length;
};

// The character at text[at], or U+FFFD for the maximal ill-formed
// subsequence there, with the bytes it takes.
Decoded DecodeUtf8(std::string_view text, size_t at)
{
    // The caller must keep at below text.size(); there is no check here.
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80)
        return {lead, 1};
    int trailing = 0;
    char32_t cp = 0;
    // Allowed range of the first continuation byte; the narrower ranges
    // rule out overlong forms, surrogates and values above U+10FFFF.
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        // A stray continuation byte, C0, C1 or anything above F4 cannot start a sequence, so it is
        // replaced alone.
        return {kReplacement, 1};
    }
    size_t i = at + 1;
    for (int k = 0; k < trailing; ++k) {
        if (i >= text.size())
            return {kReplacement, i - at};
        const uint8_t b = static_cast<uint8_t>(text[i]);
        const uint8_t lo = k == 0 ? low : 0x80;
        const uint8_t hi = k == 0 ? high : 0xBF;
        // The byte that does not fit is left out of the length and decoded next on its own: E2 41
        // gives U+FFFD for one byte, then "A".
        if (b < lo || b > hi)
            return {kReplacement, i - at};
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return {cp, i - at};
}

} // namespace

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            const char32_t cp
                = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            // Steps over the low half; the loop's own step takes the high one.
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::u16string ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input, as no sequence makes more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Decoded decoded = DecodeUtf8(text, i);
        AppendUtf16(out, decoded.codePoint);
        i += decoded.length;
    }
    return out;
}

std::u16string_view TextOfField(const char16_t* units, std::size_t capacity)
{
    // The capacity is tested before the unit is read, so a field without a NUL is not read past
    // its end.
    std::size_t length = 0;
    while (length < capacity && units[length] != u'\0')
        ++length;
    return {units, length};
}

bool IsUtf8(std::string_view text)
{
    // Every ill-formed sequence becomes U+FFFD, which no longer encodes as
    // the bytes it replaced.
    return ToUtf8(ToUtf16(text)) == text;
}

std::string_view CutUtf8ToUtf16Units(std::string_view text, std::size_t maxUnits)
{
    std::size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const Decoded decoded = DecodeUtf8(text, i);
        units += decoded.codePoint < 0x10000 ? 1 : 2;
        // Here i still points at the start of the character that did not fit: an "a" before a
        // surrogate pair, cut to 2 units, keeps only the "a".
        if (units > maxUnits)
            break;
        i += decoded.length;
    }
    return text.substr(0, i);
}

} // namespace platform
