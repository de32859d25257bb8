#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What every older-page object reads its configuration with: the
// '@'-separated fields of its dynamic's data source, the limit words, the
// object names and the X-style font names. Loox texts are narrow (UTF-8, the
// thread's code page here); objects work on UTF-16.

// Takes the field before the first '@' off the front of source (all of it
// when there is none); reading past the end gives empty fields.
void ReadNextField(std::u16string& field, std::u16string& source);
// The next field by the run-time's atoi rules: leading blanks, a sign,
// digits up to the first other character; 0 without digits.
int32_t ReadNextInt(std::u16string& source);
// The next field by strtod rules; 0.0 when it does not start with a number.
double ReadNextDouble(std::u16string& source);
// The text before the first of the separators; the rest loses that
// separator and its leading white space.
void ExtractNextToken(std::u16string& token, std::u16string& source, std::u16string_view separators);

// "LIM_VLOWLOW" 1, "LIM_LOWHIGH" 2, "LIM_HIGHVHIGH" 3, "LIM_LOW" 4,
// "LIM_HIGH" 5, any case; anything else 0.
int32_t ParseLimitType(std::u16string_view word);

// MO:BG:0042 gives 42, BG42 gives 42; shorter names 0.
int32_t ObjectNumberOf(std::u16string_view name);
// The first six characters of an "MO:" name, else the first two.
std::u16string NamePrefixOf(std::u16string_view name);
// "%6s%04d" for an "MO:" prefix, else "%2s%d".
std::u16string MakeNumberedName(std::u16string_view prefix, int32_t number);

// -*-Arial-bold-r-normal-*-12-*-*-*-p-*-iso8859-1: the family, the pixel
// size, the weight (100..900), the slant and the Windows character set.
// Outputs whose part is missing or unknown keep the caller's values.
void ParseX11FontName(std::u16string_view name, std::u16string& family, int32_t& size, int32_t& weight, int32_t& italic,
                      int32_t& charset);

// Loox texts are UTF-8; null reads as empty.
std::u16string FromLooxText(const char* narrow);
std::string ToLooxText(std::u16string_view wide);
