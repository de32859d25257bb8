/*
 * Parses the text forms that page objects are configured with. ReadNextInt and ReadNextDouble take
 * a field off the front through ReadNextField and then convert it, so fields must be read in their
 * order and each read shortens the caller's string. The conversions report no errors: a field
 * without a number simply gives 0. The name functions share one split, six characters for "MO:"
 * names and two for others, and the font name is taken apart by its hyphens and stars.
 */
#include "MimicServer/MimicDataSource.h"

#include "platform/Utf.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// atoi over UTF-16, saturating instead of overflowing.
int32_t WideToInt(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Holding the value at 2147483648 keeps a long run of digits from overflowing the 64-bit
        // sum. The one above INT32_MAX is needed so that -2147483648 still comes out exactly;
        // without a minus it becomes INT32_MAX below.
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value);
}

double WideToDouble(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    std::string narrow;
    // The copy ends at the first character outside ASCII, since from_chars works on narrow text.
    for (; i < text.size() && text[i] < 0x80; ++i)
        narrow.push_back(static_cast<char>(text[i]));
    const char* begin = narrow.data();
    const char* end = begin + narrow.size();
    // from_chars does not take a leading plus.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    // from_chars also reads words such as "inf" and "nan", so the finite test turns these into
    // 0.0, as is done for a number out of range.
    if (error != std::errc() || !std::isfinite(value))
        return 0.0;
    (void)ptr;
    return value;
}

} // namespace

void ReadNextField(std::u16string& field, std::u16string& source)
{
    const auto at = source.find(u'@');
    field = source.substr(0, at);
    // A field shorter than the source means that an '@' was found, and the extra 1 drops it.
    // "12@@7" gives "12", then an empty field, then "7".
    if (field.size() < source.size())
        source.erase(0, field.size() + 1);
    else
        source.clear();
}

int32_t ReadNextInt(std::u16string& source)
{
    std::u16string field;
    ReadNextField(field, source);
    return WideToInt(field);
}

double ReadNextDouble(std::u16string& source)
{
    std::u16string field;
    ReadNextField(field, source);
    return WideToDouble(field);
}

void ExtractNextToken(std::u16string& token, std::u16string& source, std::u16string_view separators)
{
    const auto at = source.find_first_of(separators);
    token = source.substr(0, at);
    if (token.size() < source.size()) {
        // Just one separator is dropped, so two in a row give an empty token: "a,, b" split at
        // commas gives "a", "" and "b".
        source.erase(0, token.size() + 1);
        std::size_t blanks = 0;
        while (blanks < source.size() && IsBlank(source[blanks]))
            ++blanks;
        source.erase(0, blanks);
    } else {
        source.clear();
    }
}

int32_t ParseLimitType(std::u16string_view word)
{
    std::u16string upper(word);
    for (char16_t& c : upper)
        c = Upper(c);
    if (upper == u"LIM_VLOWLOW")
        return 1;
    if (upper == u"LIM_LOWHIGH")
        return 2;
    if (upper == u"LIM_HIGHVHIGH")
        return 3;
    if (upper == u"LIM_LOW")
        return 4;
    if (upper == u"LIM_HIGH")
        return 5;
    return 0;
}

int32_t ObjectNumberOf(std::u16string_view name)
{
    // At least one character must follow the six of the prefix. A bare "MO:BG:" falls through to
    // the next test, where ":BG:" has no digits and gives 0.
    if (name.size() >= 7 && name.substr(0, 3) == u"MO:")
        return WideToInt(name.substr(6));
    if (name.size() >= 3)
        return WideToInt(name.substr(2));
    return 0;
}

std::u16string NamePrefixOf(std::u16string_view name)
{
    // substr stops at the end of a shorter name, so no length check is needed.
    return std::u16string(name.substr(0, name.substr(0, 3) == u"MO:" ? 6 : 2));
}

std::u16string MakeNumberedName(std::u16string_view prefix, int32_t number)
{
    const bool mimicObject = prefix.substr(0, 3) == u"MO:";
    const std::size_t width = mimicObject ? 6 : 2;
    std::u16string name;
    // Short prefixes are padded on the left, as %6s and %2s would do: "B" with 7 gives " B7",
    // while "MO:BG:" with 42 gives "MO:BG:0042".
    if (prefix.size() < width)
        name.assign(width - prefix.size(), u' ');
    name += prefix;
    char digits[16];
    std::snprintf(digits, sizeof digits, mimicObject ? "%04d" : "%d", number);
    for (const char* p = digits; *p != '\0'; ++p)
        name.push_back(static_cast<char16_t>(*p));
    return name;
}

void ParseX11FontName(std::u16string_view name, std::u16string& family, int32_t& size, int32_t& weight, int32_t& italic,
                      int32_t& charset)
{
    constexpr auto npos = std::u16string_view::npos;
    // In the header's example a is the opening "-*-", b the hyphen after Arial and c the one after
    // bold, with the slant letter right behind it. d is the "-*-" after normal and e the one after
    // 12, so the size lies between them. Each search starts from the one before, and a miss
    // carries npos on to the rest.
    const std::size_t a = name.find(u"-*-");
    const std::size_t b = a == npos ? npos : name.find(u'-', a + 3);
    const std::size_t c = b == npos ? npos : name.find(u'-', b + 1);
    const std::size_t d = c == npos ? npos : name.find(u"-*-", c + 3);
    const std::size_t e = d == npos ? npos : name.find(u"-*-", d + 3);
    const std::size_t s = name.rfind(u'*');

    if (a != npos && b != npos)
        family = std::u16string(name.substr(a + 3, b - (a + 3)));
    if (b != npos && c != npos) {
        // A "*" sets the weight to 0, while a word not in the table leaves the caller's weight
        // alone.
        const std::u16string_view word = name.substr(b + 1, c - (b + 1));
        static constexpr std::pair<std::u16string_view, int32_t> kWeights[]
            = {{u"*", 0},           {u"thin", 100},   {u"extralight", 200}, {u"light", 300},    {u"regular", 400},
               {u"normal", 400},    {u"medium", 500}, {u"demibold", 600},   {u"semibold", 600}, {u"bold", 700},
               {u"extrabold", 800}, {u"black", 900},  {u"heavy", 900}};
        for (const auto& [text, value] : kWeights)
            if (word == text)
                weight = value;
        if (c + 1 < name.size()) {
            if (name[c + 1] == u'i')
                italic = 1;
            else if (name[c + 1] == u'r')
                italic = 0;
        }
    }
    if (d != npos && e != npos)
        size = WideToInt(name.substr(d + 3, e - (d + 3)));
    if (s != npos) {
        // The character set starts two places after the last star, past the hyphen. The length
        // test matters for a name that ends in the star, where substr would throw.
        const std::u16string_view word = s + 2 <= name.size() ? name.substr(s + 2) : std::u16string_view();
        static constexpr std::pair<std::u16string_view, int32_t> kSets[]
            = {{u"iso8859-1", 0},   {u"iso8859-2", 238}, {u"iso8859-4", 186}, {u"iso8859-5", 204}, {u"iso8859-6", 178},
               {u"iso8859-7", 161}, {u"iso8859-8", 177}, {u"iso8859-9", 162}, {u"iso8859-11", 222}};
        for (const auto& [text, value] : kSets)
            if (word == text)
                charset = value;
    }
}

std::u16string FromLooxText(const char* narrow) { return narrow != nullptr ? platform::ToUtf16(narrow) : u""; }

std::string ToLooxText(std::u16string_view wide) { return platform::ToUtf8(wide); }
