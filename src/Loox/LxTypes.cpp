/*
 * Converts the font names, colours and numbers of pages and scripts. Texts are cut up by position,
 * and their digits are read with std::from_chars, which ignores the locale. A colour or number
 * that is refused leaves the caller's output as it was, while a font name is never refused: its
 * unreadable fields keep their defaults.
 */
#include "Loox/LxTypes.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// The whole text must be hex digits. "1G" gives false although value already holds 1, so callers
// parse into locals first.
bool ParseHexByte(std::string_view text, uint32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

LxFontSpec LxParseFontName(std::string_view xName)
{
    LxFontSpec spec;
    // The leading dash makes field 0 empty: "-*-Arial-bold-i-normal-*-14" has Arial at 2, bold at
    // 3, i at 4 and 14 at 7.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dash = xName.find('-', start);
        fields.push_back(xName.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
        if (dash == std::string_view::npos)
            break;
        start = dash + 1;
    }
    if (fields.size() > 2 && !fields[2].empty() && fields[2] != "*")
        spec.family = std::string(fields[2]);
    if (fields.size() > 3)
        spec.bold = fields[3] == "bold" || fields[3] == "demibold" || fields[3] == "black";
    if (fields.size() > 4)
        spec.italic = fields[4] == "i" || fields[4] == "o";
    if (fields.size() > 7) {
        int size = 0;
        const auto [end, error] = std::from_chars(fields[7].data(), fields[7].data() + fields[7].size(), size);
        // "14px", "*" and "0" all fail here and keep the default size.
        if (error == std::errc() && end == fields[7].data() + fields[7].size() && size > 0 && size <= 1000)
            spec.pixelSize = size;
    }
    return spec;
}

bool LxParseColor(std::string_view text, uint32_t& color)
{
    if (text.empty() || text[0] != '#')
        return false;
    text.remove_prefix(1);
    uint32_t r = 0;
    uint32_t g = 0;
    uint32_t b = 0;
    if (text.size() == 6) {
        if (!ParseHexByte(text.substr(0, 2), r) || !ParseHexByte(text.substr(2, 2), g)
            || !ParseHexByte(text.substr(4, 2), b))
            return false;
    } else if (text.size() == 12) {
        // Sixteen bits a channel, of which the high byte counts.
        if (!ParseHexByte(text.substr(0, 2), r) || !ParseHexByte(text.substr(4, 2), g)
            || !ParseHexByte(text.substr(8, 2), b))
            return false;
        uint32_t low = 0;
        // The low bytes are dropped but must still be hex digits, or the text is no colour.
        for (std::size_t at : {2u, 6u, 10u}) {
            if (!ParseHexByte(text.substr(at, 2), low))
                return false;
        }
    } else {
        return false;
    }
    color = r | (g << 8) | (b << 16);
    return true;
}

std::string LxFormatColor(uint32_t color)
{
    // Takes 14 bytes with the final zero. 0x000080FF gives "#FF0080000000"; bits above 23 are
    // ignored.
    char text[16];
    std::snprintf(text, sizeof text, "#%02X00%02X00%02X00", color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu);
    return text;
}

bool LxWholeNumber(double value, int& whole)
{
    // Compared before the cast: a cast of a value out of range is undefined.
    constexpr double kBelow = static_cast<double>(std::numeric_limits<int>::min()) - 1.0;
    // Both bounds are exclusive, so that fractions beside the limits pass: 2147483647.5 truncates
    // to 2147483647.
    constexpr double kAbove = static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
    if (!std::isfinite(value) || value <= kBelow || value >= kAbove)
        return false;
    whole = static_cast<int>(value);
    return true;
}
