#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Shared small types of the Loox library. Colours are 0x00BBGGRR, positions
// page units, texts UTF-8.

struct LxBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool contains(double px, double py) const { return px >= x && py >= y && px <= x + width && py <= y + height; }
};

// A text element's font as its X-style name gives it.
struct LxFontSpec {
    std::string family = "Arial";
    bool bold = false;
    bool italic = false;
    double pixelSize = 12;
};

// Measures texts for layout. The program measures with the real fonts;
// tests give fixed widths so that layout does not depend on the machine.
class ILxTextMetrics {
public:
    virtual ~ILxTextMetrics() = default;
    virtual double textWidth(const LxFontSpec& font, std::string_view utf8) = 0;
    virtual double lineHeight(const LxFontSpec& font) = 0;
};

// "-*-Arial-bold-i-normal-*-14-*-*-*-p-*-iso8859-1": family, weight, slant
// and pixel size; anything unreadable keeps the default.
LxFontSpec LxParseFontName(std::string_view xName);

// "#RRGGBB" or "#RR00GG00BB00" to 0x00BBGGRR; false for anything else.
bool LxParseColor(std::string_view text, uint32_t& color);
// The long form, "#RR00GG00BB00".
std::string LxFormatColor(uint32_t color);

// A number of a page or a script as a whole number (truncated), false when
// it is not finite or lies outside int; nothing is cast then.
bool LxWholeNumber(double value, int& whole);
