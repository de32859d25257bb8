/*
 * Checks the text helpers that take page source apart. The field and token readers consume the
 * string they are given, so successive calls walk through it from the left and their order decides
 * what each one returns. The other tests cover limit words, numbered object names, X11 font names
 * and the conversion to and from UTF-8 text.
 */
#include "MimicServer/MimicDataSource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each read removes one field together with its @ from the source. An empty field and an exhausted
// source both read as 0, so a caller cannot tell them from a real 0.
TEST(MimicDataSource, FieldsAreReadFromLeftToRight)
{
    std::u16string source = u"2@1204@-10.5@@7";
    EXPECT_EQ(ReadNextInt(source), 2);
    EXPECT_EQ(ReadNextInt(source), 1204);
    EXPECT_EQ(ReadNextDouble(source), -10.5);
    EXPECT_EQ(ReadNextInt(source), 0);
    EXPECT_EQ(ReadNextInt(source), 7);
    EXPECT_EQ(ReadNextInt(source), 0);
    EXPECT_TRUE(source.empty());

    struct Case {
        const char16_t* source;
        const char16_t* field;
        const char16_t* rest;
    };
    const Case cases[]
        = {{u"abc", u"abc", u""}, {u"@x", u"", u"x"}, {u"", u"", u""}, {u"a@", u"a", u""}, {u"a@b@c", u"a", u"b@c"}};
    for (const Case& c : cases) {
        std::u16string rest = c.source;
        // A non-empty start value proves that an empty field clears the target.
        std::u16string field = u"old";
        ReadNextField(field, rest);
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(rest, c.rest);
    }
}

// Leading spaces are skipped and reading stops at the first character that does not fit, so 1e3 is
// 1 as an integer but 1000 as a double. Integers that are too large stop at the 32-bit limits,
// whereas a double that overflows becomes 0.
TEST(MimicDataSource, NumbersFollowTheRunTimesRules)
{
    struct Case {
        const char16_t* field;
        int32_t integer;
        double number;
    };
    const Case cases[] = {{u"  12abc", 12, 12},
                          {u"+7", 7, 7},
                          {u"-3.9", -3, -3.9},
                          {u"x1", 0, 0},
                          {u"", 0, 0},
                          {u"1e3", 1, 1000},
                          {u"99999999999", 2147483647, 99999999999.0},
                          {u"-99999999999", -2147483647 - 1, -99999999999.0},
                          {u"1e999", 1, 0}};
    for (const Case& c : cases) {
        std::u16string a = c.field;
        std::u16string b = c.field;
        EXPECT_EQ(ReadNextInt(a), c.integer);
        EXPECT_EQ(ReadNextDouble(b), c.number);
    }
}

TEST(MimicDataSource, TokensLimitWordsAndNames)
{
    std::u16string source = u"one,  two;three";
    std::u16string token;
    // Each character of the last argument is a delimiter by itself. The spaces after the comma go
    // too, so the rest starts at two.
    ExtractNextToken(token, source, u",;");
    EXPECT_EQ(token, u"one");
    EXPECT_EQ(source, u"two;three");
    ExtractNextToken(token, source, u",;");
    EXPECT_EQ(token, u"two");
    ExtractNextToken(token, source, u",;");
    EXPECT_EQ(token, u"three");
    EXPECT_TRUE(source.empty());

    // The whole word has to match, in either case; an extra letter or a leading space gives 0.
    const std::pair<const char16_t*, int32_t> limits[] = {{u"LIM_VLOWLOW", 1},
                                                          {u"LIM_LOWHIGH", 2},
                                                          {u"lim_highvhigh", 3},
                                                          {u"LIM_LOW", 4},
                                                          {u"lim_high", 5},
                                                          {u"LIM_HIGHX", 0},
                                                          {u"", 0},
                                                          {u" LIM_LOW", 0}};
    for (const auto& [word, value] : limits)
        EXPECT_EQ(ParseLimitType(word), value);

    const std::pair<const char16_t*, int32_t> numbers[]
        = {{u"MO:BG:0042", 42}, {u"MO:BG:", 0}, {u"MO:BG:0007", 7}, {u"BG42", 42}, {u"BG", 0}, {u"", 0}};
    for (const auto& [name, number] : numbers)
        EXPECT_EQ(ObjectNumberOf(name), number) << std::string(name, name + std::char_traits<char16_t>::length(name));

    // Numbers after the MO:BG: prefix are padded to four digits but never cut, while BG gets no
    // padding. The one-letter prefix gains a leading space.
    EXPECT_EQ(NamePrefixOf(u"MO:BG:0042"), u"MO:BG:");
    EXPECT_EQ(NamePrefixOf(u"BG42"), u"BG");
    EXPECT_EQ(MakeNumberedName(u"MO:BG:", 42), u"MO:BG:0042");
    EXPECT_EQ(MakeNumberedName(u"BG", 42), u"BG42");
    EXPECT_EQ(MakeNumberedName(u"MO:BG:", 123456), u"MO:BG:123456");
    EXPECT_EQ(MakeNumberedName(u"B", 5), u" B5");
}

TEST(MimicDataSource, X11FontNames)
{
    std::u16string family = u"keep";
    // Starting at -1 shows that the first call sets all four numbers.
    int32_t size = -1;
    int32_t weight = -1;
    int32_t italic = -1;
    int32_t charset = -1;
    ParseX11FontName(u"-*-arial-bold-i-normal-*-14-*-*-*-*-*-iso8859-2", family, size, weight, italic, charset);
    EXPECT_EQ(family, u"arial");
    EXPECT_EQ(weight, 700);
    EXPECT_EQ(italic, 1);
    EXPECT_EQ(size, 14);
    EXPECT_EQ(charset, 238);

    ParseX11FontName(u"-*-Courier-regular-r-normal-*-9-*-*-*-p-*-iso8859-1", family, size, weight, italic, charset);
    EXPECT_EQ(family, u"Courier");
    EXPECT_EQ(weight, 400);
    EXPECT_EQ(italic, 0);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(charset, 0);

    // Unknown words and missing parts keep the caller's values.
    ParseX11FontName(u"-*-Times-fat-x", family, size, weight, italic, charset);
    EXPECT_EQ(family, u"Times");
    EXPECT_EQ(weight, 400);
    EXPECT_EQ(italic, 0);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(charset, 0);
    // Without hyphens there is no family part, so Times stays from the call before.
    ParseX11FontName(u"nothing", family, size, weight, italic, charset);
    EXPECT_EQ(family, u"Times");
}

TEST(MimicDataSource, LooxTextsAreUtf8)
{
    EXPECT_EQ(FromLooxText(nullptr), u"");
    EXPECT_EQ(ToLooxText(u"\u00e9"), "\xc3\xa9");
}

} // namespace
