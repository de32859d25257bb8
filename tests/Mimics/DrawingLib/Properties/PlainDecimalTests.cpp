#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Text/TextNumbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Drawing;

// What the general parser alone answers for the whole text: the value the
// shorter road for plain decimals must give to the last bit.
bool ParseGenerally(std::u16string_view text, double& value)
{
    double parsed = 0.0;
    const char16_t* const end = text.data() + text.size();
    const char16_t* next = ParseTextNumber(text.data(), end, parsed);
    if (next == nullptr || next != end)
        return false;
    value = parsed;
    return true;
}

template <class T>
bool ParseAs(std::u16string_view text, typename T::ValueType& value)
{
    return T::Parse(text.data(), text.data() + text.size(), value);
}

// Each traits' answer for the text equals the general parser's, to the last
// bit; a failed parse leaves the value as it was.
void ExpectAgreement(std::u16string_view original)
{
    SCOPED_TRACE(::testing::PrintToString(std::u16string(original)));
    // A copy of exactly the text's length, so that a read past its end falls
    // outside the block for a memory checker.
    const std::vector<char16_t> copy(original.begin(), original.end());
    const std::u16string_view text(copy.data(), copy.size());
    double expected = 0.0;
    const bool parses = ParseGenerally(text, expected);

    double wide = -1.0;
    ASSERT_EQ(ParseAs<DoublePDTraits>(text, wide), parses);
    float coord = -1.0f;
    ASSERT_EQ(ParseAs<CoordPDTraits>(text, coord), parses);
    float narrow = -1.0f;
    ASSERT_EQ(ParseAs<FloatPDTraits>(text, narrow), parses);
    if (!parses) {
        EXPECT_EQ(wide, -1.0);
        EXPECT_EQ(coord, -1.0f);
        EXPECT_EQ(narrow, -1.0f);
        return;
    }
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(wide));
        EXPECT_TRUE(std::isnan(coord));
        return;
    }
    EXPECT_EQ(wide, expected);
    EXPECT_EQ(std::signbit(wide), std::signbit(expected));
    EXPECT_EQ(coord, static_cast<float>(expected));
    EXPECT_EQ(std::signbit(coord), std::signbit(expected));
    EXPECT_EQ(narrow, static_cast<float>(expected));
}

TEST(PlainDecimalTest, AgreesWithTheGeneralParser)
{
    const char16_t* const texts[]
        = {// Plain forms.
           u"0", u"-0", u"0.0", u"-0.0", u"7", u"10", u"6.25", u"-3.5", u"1039.5", u"1890", u"007", u"0.1", u"0.3",
           u"2.675", u"9999.99", u"0.000001", u"-0.07", u"16777217", u"16777217.5", u"3.4028235e38",
           // The longest plain forms and one unit beyond.
           u"123456789012345", u"999999999999999", u"1234567890123456", u"9999999999999999", u"12345678901234.5",
           u"99999999999999.9", u"0.12345678901234", u"0.123456789012345", u"0.1234567890123456", u"-123456789012345",
           u"-99999999999999.9", u"1.00000000000001", u"1.000000000000001",
           // Forms left to the general parser.
           u"+4.5", u"+0", u".5", u"-.5", u"5.", u"-5.", u"1e3", u"1E-3", u"2.5e1", u"0x10", u"inf", u"-inf", u"nan",
           u" 12", u"\t12", u"12 ", u"12\r\n", u"1,5", u"1..2", u"1.2.3", u"--1", u"1-2", u"-", u"-.", u".", u"",
           u"12px", u"1e400", u"1e-400", u"\u0661\u0662", u"\uFF11\uFF12", u"1\u00A0"};
    for (const char16_t* text : texts)
        ExpectAgreement(text);
}

// The short texts are read four units to a word: every length up to and
// beyond the longest such text, with and without a minus, digits of every
// weight, a point at every place, and units next to the digits and the
// point, or near the lane limits, at every place.
TEST(PlainDecimalTest, ShortFormsAgreeWithTheGeneralParserAtEveryLengthAndPlace)
{
    constexpr std::size_t kLongest = 16;
    const std::u16string digitRuns[]
        = {u"1234567890123456", u"9999999999999999", u"0000000000000000", u"8076543210987654", u"0000000000000001"};
    const std::u16string signs[] = {u"", u"-"};
    for (const std::u16string& sign : signs) {
        for (std::size_t length = 1; length <= kLongest; ++length) {
            for (const std::u16string& run : digitRuns) {
                const std::u16string digits = run.substr(0, length);
                ExpectAgreement(sign + digits);
                // A point before each unit and after the last.
                for (std::size_t place = 0; place <= length; ++place)
                    ExpectAgreement(sign + digits.substr(0, place) + u"." + digits.substr(place));
                // Two points.
                for (std::size_t first = 0; first < length; ++first) {
                    for (std::size_t second = first + 1; second <= length; ++second)
                        ExpectAgreement(sign + digits.substr(0, first) + u"." + digits.substr(first, second - first)
                                        + u"." + digits.substr(second));
                }
            }
        }
    }
    // Units that are no digits: next to '0' and '9', the point's and the
    // minus's neighbours, the exponent and space, and units whose lanes
    // reach the limits of the lane arithmetic ('0' ^ unit at 0x7FFF, 0x8000,
    // 0xFFFA to 0xFFFF).
    const char16_t others[]
        = {u'/',      u':',      u';',      u'?',      u'.',      u'-',      u'+',      u',',      u'e',
           u'E',      u' ',      u'\t',     u'\0',     u'\x1E',   u'\x1D',   u'\u0130', u'\u0660', u'\uFF10',
           u'\u7FCF', u'\u8030', u'\u803A', u'\uFFCA', u'\uFFCD', u'\uFFCF', u'\uFFFF'};
    for (const std::u16string& sign : signs) {
        for (std::size_t length = 1; length <= 10; ++length) {
            const std::u16string digits = digitRuns[0].substr(0, length);
            std::vector<std::u16string> bases = {digits};
            // With a point as well, before the last unit and in the middle.
            if (length >= 2) {
                bases.push_back(digits.substr(0, length - 1) + u"." + digits.substr(length - 1));
                bases.push_back(digits.substr(0, length / 2) + u"." + digits.substr(length / 2));
            }
            for (const std::u16string& base : bases) {
                for (std::size_t place = 0; place < base.size(); ++place) {
                    for (char16_t other : others) {
                        std::u16string text = sign + base;
                        text[sign.size() + place] = other;
                        ExpectAgreement(text);
                    }
                }
            }
        }
    }
    const char16_t* const edges[]
        = {u"",    u"-",        u".",        u"-.",        u".5",       u"-.5",      u"5.",   u"-5.",
           u"1e3", u" 1",       u"1 ",       u"+1",        u"+.5",      u"--5",      u"-.-",  u"..",
           u".55", u".555",     u"5.555",    u"-5.555",    u"55.5.",    u"-0",       u"-0.0", u"-0000000",
           u"0.5", u"-9999999", u"9999.999", u"-999.9999", u"99999999", u"999999999"};
    for (const char16_t* text : edges)
        ExpectAgreement(text);
}

// The number reader's own road for plain decimals gives what from_chars
// gives for the same text, to the last bit, and stops where it stops.
void ExpectSameAsFromChars(const std::u16string& text)
{
    SCOPED_TRACE(::testing::PrintToString(text));
    const bool negative = !text.empty() && text[0] == u'-';
    const std::string narrow(text.begin() + (negative ? 1 : 0), text.end());
    double expected = 0.0;
    const std::from_chars_result result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), expected);
    double parsed = -1.0;
    const char16_t* next = ParseTextNumber(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc()) {
        EXPECT_EQ(next, nullptr);
        return;
    }
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next - text.data(), (result.ptr - narrow.data()) + (negative ? 1 : 0));
    if (negative)
        expected = -expected;
    EXPECT_EQ(parsed, expected);
    EXPECT_EQ(std::signbit(parsed), std::signbit(expected));
}

TEST(PlainDecimalTest, TextNumbersAgreeWithFromCharsAtEveryLengthAndPointPlace)
{
    const std::u16string digitRuns[] = {u"12345678901234567", u"99999999999999999", u"00000000000000000",
                                        u"80765432109876543", u"00000000000000001", u"33333333333333333"};
    for (const std::u16string sign : {u"", u"-"}) {
        for (std::size_t length = 1; length <= 17; ++length) {
            for (const std::u16string& run : digitRuns) {
                const std::u16string digits = run.substr(0, length);
                ExpectSameAsFromChars(sign + digits);
                for (std::size_t place = 0; place <= length; ++place)
                    ExpectSameAsFromChars(sign + digits.substr(0, place) + u"." + digits.substr(place));
            }
        }
    }
    // Values a page's coordinates take, and what follows a number in a pair.
    for (int hundredths = 0; hundredths <= 200000; hundredths += 7) {
        const std::string text
            = std::to_string(hundredths / 100) + "." + std::to_string(100 + hundredths % 100).substr(1);
        ExpectSameAsFromChars(std::u16string(text.begin(), text.end()));
    }
    for (const char16_t* text : {u"1.5,2", u"10;3", u"7 ", u"2.5e1", u"1.2.3", u"5.", u".5", u"12px"})
        ExpectSameAsFromChars(text);
}

} // namespace
