#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Text/TextNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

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
bool Parse(std::u16string_view text, typename T::ValueType& value)
{
    return T::Parse(text.data(), text.data() + text.size(), value);
}

TEST(PlainDecimalTest, AgreesWithTheGeneralParser)
{
    const char16_t* const texts[] = {
        // Plain forms.
        u"0", u"-0", u"0.0", u"-0.0", u"7", u"10", u"6.25", u"-3.5", u"1039.5", u"1890", u"007", u"0.1", u"0.3",
        u"2.675", u"9999.99", u"0.000001", u"-0.07", u"16777217", u"16777217.5", u"3.4028235e38",
        // The longest plain forms and one unit beyond.
        u"123456789012345", u"999999999999999", u"1234567890123456", u"9999999999999999", u"12345678901234.5",
        u"99999999999999.9", u"0.12345678901234", u"0.123456789012345", u"0.1234567890123456",
        u"-123456789012345", u"-99999999999999.9", u"1.00000000000001", u"1.000000000000001",
        // Forms left to the general parser.
        u"+4.5", u"+0", u".5", u"-.5", u"5.", u"-5.", u"1e3", u"1E-3", u"2.5e1", u"0x10", u"inf", u"-inf", u"nan",
        u" 12", u"\t12", u"12 ", u"12\r\n", u"1,5", u"1..2", u"1.2.3", u"--1", u"1-2", u"-", u"-.", u".", u"",
        u"12px", u"1e400", u"1e-400", u"\u0661\u0662", u"\uFF11\uFF12", u"1\u00A0"};
    for (const char16_t* text : texts) {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        double expected = 0.0;
        const bool parses = ParseGenerally(text, expected);

        double wide = -1.0;
        ASSERT_EQ(Parse<DoublePDTraits>(text, wide), parses);
        float coord = -1.0f;
        ASSERT_EQ(Parse<CoordPDTraits>(text, coord), parses);
        float narrow = -1.0f;
        ASSERT_EQ(Parse<FloatPDTraits>(text, narrow), parses);
        if (!parses) {
            // A failed parse leaves the value as it was.
            EXPECT_EQ(wide, -1.0);
            EXPECT_EQ(coord, -1.0f);
            EXPECT_EQ(narrow, -1.0f);
            continue;
        }
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(wide));
            EXPECT_TRUE(std::isnan(coord));
            continue;
        }
        EXPECT_EQ(wide, expected);
        EXPECT_EQ(std::signbit(wide), std::signbit(expected));
        EXPECT_EQ(coord, static_cast<float>(expected));
        EXPECT_EQ(std::signbit(coord), std::signbit(expected));
        EXPECT_EQ(narrow, static_cast<float>(expected));
    }
}

} // namespace
