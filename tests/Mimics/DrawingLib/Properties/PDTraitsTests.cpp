/*
 * Fixes the text forms of the basic property kinds: booleans, integers, floating numbers, strings,
 * dates and enumerations. Tables of cases go through two generic checkers, which call the static
 * Parse and Format of the traits and repeat the whole table under several locales. Parsing must
 * take the entire text or fail and leave the target as it was. Values that equality cannot judge,
 * such as NaN and the sign of zero, and failed checks caught by the recorder have tests of their
 * own.
 */
#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using namespace Drawing;

// Hands over a begin and end pointer and no terminator, so the traits see exactly the units of the
// view.
template <class T>
bool ParseText(std::u16string_view text, typename T::ValueType& value)
{
    return T::Parse(text.data(), text.data() + text.size(), value);
}

template <class T>
std::u16string FormatText(const typename T::ValueType& value)
{
    StringBuffer text;
    T::Format(value, text);
    // Copies the characters, since the buffer ends with this function.
    return std::u16string(text.View());
}

// One row of a parse table. For a refused text the checker ignores expected, and the tables simply
// put a zero value there.
template <class Value>
struct ParseCase {
    const char16_t* text;
    bool ok;
    Value expected;
};

// Runs every row under each locale. The table type depends on T, so callers write bare braces and
// name only the traits.
template <class T>
void CheckParseCases(std::initializer_list<ParseCase<typename T::ValueType>> cases)
{
    TestSupport::ForEachTextFormLocale([&] {
        for (const auto& c : cases) {
            // Names the failing row in the output. Each unit is cut to one byte, which is enough
            // for the ASCII texts in the tables.
            SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
            typename T::ValueType value{};
            // Kept as the reference for refused texts, where the parser must not store a partial
            // result.
            const typename T::ValueType untouched = value;
            const bool ok = ParseText<T>(c.text, value);
            EXPECT_EQ(ok, c.ok);
            // The comparison uses ==, so a NaN can't be an expected value in these tables: it
            // would differ even from itself.
            if (c.ok)
                EXPECT_EQ(value, c.expected);
            else
                EXPECT_EQ(value, untouched);
        }
    });
}

// One row of a format table, with the value first and the text second, the reverse of ParseCase.
template <class Value>
struct FormatCase {
    Value value;
    const char16_t* text;
};

template <class T>
void CheckFormatCases(std::initializer_list<FormatCase<typename T::ValueType>> cases)
{
    TestSupport::ForEachTextFormLocale([&] {
        for (const auto& c : cases)
            EXPECT_EQ(FormatText<T>(c.value), std::u16string(c.text));
    });
}

TEST(PDTraitsTest, BoolTextForms)
{
    // Letter case is ignored, but nothing else: spaces at either end, shortened words, "1" and
    // "Yes" are refused.
    CheckParseCases<BoolPDTraits>({
        {u"True", true, true},
        {u"true", true, true},
        {u"TRUE", true, true},
        {u"False", true, false},
        {u"fALSE", true, false},
        {u"Yes", false, false},
        {u"1", false, false},
        {u"True ", false, false},
        {u" True", false, false},
        {u"Tru", false, false},
        {u"", false, false},
    });
    CheckFormatCases<BoolPDTraits>({{true, u"True"}, {false, u"False"}});
}

TEST(PDTraitsTest, UInt32FollowsTheCRuntimeUnsignedConversion)
{
    // Too large a number is held at 4294967295 and still counts as success. A minus sign negates
    // modulo 2^32, so "-4294967295" gives 1, while "-4294967296" is out of range before the
    // negation and gives the maximum. Leading white space is skipped but trailing space is
    // refused. The base is ten, so "007" is 7 and "0x10" stops at the x.
    CheckParseCases<UInt32PDTraits>({
        {u"0", true, 0u},
        {u"4294967295", true, 4294967295u},
        {u"4294967296", true, 4294967295u},
        {u"99999999999999999999999", true, 4294967295u},
        {u"-1", true, 4294967295u},
        {u"-4294967295", true, 1u},
        {u"-4294967296", true, 4294967295u},
        {u"+12", true, 12u},
        {u" \t12", true, 12u},
        {u"007", true, 7u},
        {u"12abc", false, 0u},
        {u"12 ", false, 0u},
        {u"", false, 0u},
        {u"  ", false, 0u},
        {u"-", false, 0u},
        {u"1.5", false, 0u},
        {u"1,000", false, 0u},
        {u"0x10", false, 0u},
    });
    CheckFormatCases<UInt32PDTraits>({{0u, u"0"}, {1234567u, u"1234567"}, {4294967295u, u"4294967295"}});
    // Channel numbers follow the same rules, including the wrap of "-1" to the maximum.
    CheckParseCases<ChannelNumberPDTraits>({{u"12345", true, 12345u}, {u"-1", true, 4294967295u}, {u"x", false, 0u}});
    CheckFormatCases<ChannelNumberPDTraits>({{12345u, u"12345"}});
}

TEST(PDTraitsTest, Int32SaturatesAtItsLimits)
{
    // Out-of-range numbers stop at the nearer limit and do not wrap: "3000000000" gives
    // 2147483647, where a plain cast to 32 bits would give -1294967296.
    CheckParseCases<Int32PDTraits>({
        {u"-5", true, -5},
        {u"2147483647", true, 2147483647},
        {u"3000000000", true, 2147483647},
        {u"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {u"-3000000000", true, std::numeric_limits<int32_t>::min()},
        {u"  +42", true, 42},
        {u"4x", false, 0},
        {u"", false, 0},
        {u"1e3", false, 0},
    });
    // The minimum has no positive counterpart in 32 bits, so a writer that simply negates the
    // value and prints the digits would overflow on it.
    CheckFormatCases<Int32PDTraits>({{-5, u"-5"}, {0, u"0"}, {std::numeric_limits<int32_t>::min(), u"-2147483648"}});
}

TEST(PDTraitsTest, FloatParsesCForms)
{
    // A number outside the float range still succeeds: "1e39" becomes infinity and "1e-60" zero. A
    // comma is refused even where the locale uses it as decimal mark, and an exponent mark needs
    // digits after it. Only exactly four dashes stand for NaN, so the rows with three and five
    // dashes fail.
    CheckParseCases<FloatPDTraits>({
        {u"1.5", true, 1.5f},
        {u"1e3", true, 1000.0f},
        {u"  -0.25", true, -0.25f},
        {u"+2", true, 2.0f},
        {u".5", true, 0.5f},
        {u"5.", true, 5.0f},
        {u"1E-2", true, 0.01f},
        {u"1e39", true, std::numeric_limits<float>::infinity()},
        {u"1e-60", true, 0.0f},
        {u"1,5", false, 0.0f},
        {u"1.5 ", false, 0.0f},
        {u"---", false, 0.0f},
        {u"-----", false, 0.0f},
        {u"", false, 0.0f},
        {u"abc", false, 0.0f},
        {u"1e", false, 0.0f},
        {u"--1", false, 0.0f},
    });
}

TEST(PDTraitsTest, FloatNotANumberIsFourDashes)
{
    TestSupport::ForEachTextFormLocale([] {
        float value = 0.0f;
        ASSERT_TRUE(ParseText<FloatPDTraits>(u"----", value));
        // NaN is unequal to everything, so it has to be recognised by isnan and not by a
        // comparison.
        EXPECT_TRUE(std::isnan(value));
        EXPECT_EQ(FormatText<FloatPDTraits>(std::numeric_limits<float>::quiet_NaN()), u"----");
        double wide = 0.0;
        ASSERT_TRUE(ParseText<DoublePDTraits>(u"----", wide));
        EXPECT_TRUE(std::isnan(wide));
        // Coordinates do not know the four dashes. The start value of 3 would reveal a parser that
        // stored something before refusing.
        float coord = 3.0f;
        EXPECT_FALSE(ParseText<CoordPDTraits>(u"----", coord));
        EXPECT_EQ(coord, 3.0f);
    });
}

TEST(PDTraitsTest, FloatingFormatsWriteSixSignificantDigits)
{
    // The value is first rounded to six significant digits; exponent form then applies from 1e+06
    // upward and below 0.0001. So 123456 stays as it is, 1234567 becomes 1.23457e+06, and 0.00001
    // becomes 1e-05.
    CheckFormatCases<FloatPDTraits>({
        {1.0f, u"1"},
        {0.5f, u"0.5"},
        {1e6f, u"1e+06"},
        {0.1234567f, u"0.123457"},
        {-2.25f, u"-2.25"},
        {123456.0f, u"123456"},
        {1234567.0f, u"1.23457e+06"},
        {0.0001f, u"0.0001"},
        {0.00001f, u"1e-05"},
    });
    // Whole numbers around the six-digit edge, and the zeros.
    CheckFormatCases<CoordPDTraits>({{10.0f, u"10"},
                                     {12.5f, u"12.5"},
                                     {-0.75f, u"-0.75"},
                                     {0.0f, u"0"},
                                     {-0.0f, u"-0"},
                                     {-15.0f, u"-15"},
                                     {999999.0f, u"999999"},
                                     {-999999.0f, u"-999999"},
                                     {-1e6f, u"-1e+06"},
                                     {1000001.0f, u"1e+06"},
                                     // Hundredths, and values near them that are not.
                                     {6.25f, u"6.25"},
                                     {1039.5f, u"1039.5"},
                                     {-0.25f, u"-0.25"},
                                     {9999.75f, u"9999.75"},
                                     {10000.5f, u"10000.5"},
                                     {0.05f, u"0.05"},
                                     {1234.56f, u"1234.56"},
                                     {0.3f, u"0.3"},
                                     {-9999.99f, u"-9999.99"}});
    // 999999.5 has seven significant digits; rounding to six carries it to 1000000, which moves it
    // into exponent form. Values such as 0.29 guard the hundredths: in binary 0.29 * 100 is
    // slightly below 29, so cutting off instead of rounding would yield 0.28.
    CheckFormatCases<DoublePDTraits>({{0.1, u"0.1"},
                                      {1.0 / 3.0, u"0.333333"},
                                      {2.5e10, u"2.5e+10"},
                                      {999999.5, u"1e+06"},
                                      {-123456.0, u"-123456"},
                                      {0.07, u"0.07"},
                                      {0.29, u"0.29"},
                                      {12.345, u"12.345"},
                                      {-0.5, u"-0.5"},
                                      {0.01, u"0.01"},
                                      {-0.09, u"-0.09"},
                                      {9999.99, u"9999.99"},
                                      {1.1, u"1.1"}});
    // Unlike the integer kinds, double accepts hexadecimal: "0x1p4" is 1 * 2^4 = 16. In
    // "0x1ep5000" the digits 1e are 30, and the power of two drives the result to infinity, or to
    // zero with the negative exponent. A sign is not allowed after the prefix. The last text is a
    // 1 with 70 zeros and ".5", where the half is far below the precision of a double, so 1e70 is
    // the exact expectation.
    CheckParseCases<DoublePDTraits>({{u"0.1", true, 0.1},
                                     {u" 1e3", true, 1000.0},
                                     {u"1e400", true, HUGE_VAL},
                                     {u"-1e400", true, -HUGE_VAL},
                                     {u"0,1", false, 0.0},
                                     {u"0x1p4", true, 16.0},
                                     // In hexadecimal "e" is a digit, not the exponent mark.
                                     {u"0x1ep5000", true, HUGE_VAL},
                                     {u"0x1ep-5000", true, 0.0},
                                     {u"0xg", false, 0.0},
                                     {u"0x-1", false, 0.0},
                                     // Longer than any number a page writes.
                                     {u"1"
                                      "0000000000"
                                      "0000000000"
                                      "0000000000"
                                      "0000000000"
                                      "0000000000"
                                      "0000000000"
                                      u"0000000000.5",
                                      true, 1e70}});
}

TEST(PDTraitsTest, CoordParsesLikeFloat)
{
    // A unit after the number is refused, not skipped.
    CheckParseCases<CoordPDTraits>({{u"10", true, 10.0f}, {u" 2.5e1", true, 25.0f}, {u"10px", false, 0.0f}});
}

// Plain decimals take a shorter road; it must give the C runtime's value to
// the last bit, and leave every other form to the general parser.
TEST(PDTraitsTest, PlainDecimalsParseAsTheCRuntimeDoes)
{
    // strtod reads the decimal mark of the current locale, so the reference is only valid with "C"
    // in force. Under a comma locale it would stop at the point of "10.5".
    const TestSupport::LocaleGuard locale("C");
    // The list mixes plain decimals on both sides of fifteen digits with forms that are not plain:
    // signs, exponents, spaces and broken numbers. Every integer of up to fifteen digits is exact
    // in a double, which makes that length a natural edge for a shorter calculation.
    const char* const texts[] = {"0",
                                 "-0",
                                 "7",
                                 "007",
                                 "10.5",
                                 "-12.25",
                                 "0.1",
                                 "0.3",
                                 "1.1",
                                 "9999.99",
                                 "123456789012345",
                                 "12345678901234.5",
                                 "0.000000000000001",
                                 "1234567890123456",
                                 "0.1234567890123456",
                                 "99999999999999.9",
                                 "-0.07",
                                 "3.",
                                 ".5",
                                 "1.2.3",
                                 "-",
                                 "-.",
                                 "+4.5",
                                 "1e3",
                                 "12 ",
                                 " 12",
                                 "--1",
                                 "1-2"};
    for (const char* narrow : texts) {
        SCOPED_TRACE(narrow);
        // Widens unit by unit, which is correct because the texts are pure ASCII.
        const std::u16string text(narrow, narrow + std::char_traits<char>::length(narrow));
        char* end = nullptr;
        const double expected = std::strtod(narrow, &end);
        // True only if strtod read something and reached the end. For "1.2.3" it stops at the
        // second point, and for "-" it reads nothing, so both must be refused by the traits too.
        const bool whole = end != narrow && *end == 0;
        double wide = 0.0;
        ASSERT_EQ(ParseText<DoublePDTraits>(text, wide), whole);
        float coord = 0.0f;
        ASSERT_EQ(ParseText<CoordPDTraits>(text, coord), whole);
        // For refused texts the agreement on failure is all there is to compare.
        if (!whole)
            continue;
        // Needed for "-0": 0.0 and -0.0 compare equal, so the next check alone would miss a lost
        // sign.
        EXPECT_EQ(std::signbit(wide), std::signbit(expected));
        EXPECT_EQ(wide, expected);
        // The expected coordinate is the double rounded to float, not the result of a separate
        // conversion straight to float.
        EXPECT_EQ(coord, static_cast<float>(expected));
    }
}

TEST(PDTraitsTest, StringKindsTakeTheTextAsItIs)
{
    TestSupport::ForEachTextFormLocale([] {
        // The earlier content shows that parsing replaces the text, and that an empty text clears
        // it instead of being refused.
        StringBuffer value(u"previous");
        ASSERT_TRUE(ParseText<StringPDTraits>(u"", value));
        EXPECT_TRUE(value.IsEmpty());
        ASSERT_TRUE(ParseText<PathPDTraits>(u" C:\\Pages\\a.vemx ", value));
        // Leading and trailing spaces belong to the value and must not be trimmed.
        EXPECT_EQ(value, u" C:\\Pages\\a.vemx ");
        ASSERT_TRUE(ParseText<TranslatableStringPDTraits>(u"Pump 1", value));
        EXPECT_EQ(FormatText<TranslatableStringPDTraits>(value), u"Pump 1");
        // A semicolon is ordinary text here; the string is written without quoting or escaping.
        EXPECT_EQ(FormatText<StringPDTraits>(StringBuffer(u"a;b")), u"a;b");
    });
}

TEST(PDTraitsTest, DateTimeIsNeverCarriedInPages)
{
    // A nonzero start proves that parsing really stores zero. Any text succeeds, a readable date
    // as well as an empty one, and it is set again before the second call for the same reason.
    int64_t value = 12345;
    ASSERT_TRUE(ParseText<DateTimePDTraits>(u"2024-01-01 10:00", value));
    EXPECT_EQ(value, 0);
    value = 12345;
    ASSERT_TRUE(ParseText<DateTimePDTraits>(u"", value));
    EXPECT_EQ(value, 0);
    // Writing gives an empty text even for a nonzero time, so a time does not survive being
    // written and read back.
    EXPECT_EQ(FormatText<DateTimePDTraits>(1700000000), u"");
}

// Unnamed has no entry in the table below, which gives the test of an unwritable value something
// to fail on.
enum class SampleFlash : int32_t { Off = 0, Flashing = 1, SteadyOn = 2, Unnamed = 7 };
// The null name ends the table. Value 2 has two names: both are accepted in reading, and the order
// decides which is written, so "SteadyOn" must stay ahead of "Steady".
constexpr EnumNameValuePair kSampleFlashNames[]
    = {{u"Off", 0}, {u"Flashing", 1}, {u"SteadyOn", 2}, {u"Steady", 2}, {nullptr, 0}};
// A named array with static storage, because a string literal can't be a template argument itself.
constexpr char16_t kSampleFlashTypeName[] = u"SampleFlash";
using SampleFlashPDTraits = EnumPDTraits<SampleFlash, kSampleFlashNames, kSampleFlashTypeName>;

TEST(PDTraitsTest, EnumerationNamesIgnoreLetterCase)
{
    // The whole name must match apart from letter case. "Stead" and "SteadyOnn" lie just beside
    // the valid "Steady" and "SteadyOn", and a numeral such as "2" is not accepted for its value.
    CheckParseCases<SampleFlashPDTraits>({
        {u"SteadyOn", true, SampleFlash::SteadyOn},
        {u"steadyon", true, SampleFlash::SteadyOn},
        {u"Steady", true, SampleFlash::SteadyOn},
        {u"OFF", true, SampleFlash::Off},
        {u"Steady On", false, SampleFlash::Off},
        // Neither a name's start nor a name with more after it.
        {u"Stead", false, SampleFlash::Off},
        {u"SteadyOnn", false, SampleFlash::Off},
        {u"Of", false, SampleFlash::Off},
        {u"2", false, SampleFlash::Off},
        {u"", false, SampleFlash::Off},
    });
    // Writing uses the first name of the value.
    CheckFormatCases<SampleFlashPDTraits>({{SampleFlash::SteadyOn, u"SteadyOn"}, {SampleFlash::Off, u"Off"}});
    EXPECT_STREQ(reinterpret_cast<const char*>(SampleFlashPDTraits::GetDataTypeName()),
                 reinterpret_cast<const char*>(kSampleFlashTypeName));
    // Compares addresses: the traits hand out the table itself, not a copy.
    EXPECT_EQ(SampleFlashPDTraits::GetEnumNameValuePairs(), kSampleFlashNames);
}

TEST(PDTraitsTest, EnumerationValueWithoutNameIsReported)
{
    // Has to exist before Format is called, so that the failed check is recorded.
    TestSupport::RecordingFatalReporter recorder;
    StringBuffer text(u"kept");
    SampleFlashPDTraits::Format(SampleFlash::Unnamed, text);
    EXPECT_EQ(text, u"kept");
    // Exactly one report is expected, and the assertion stops the test before the element access
    // below when there is none.
    ASSERT_EQ(recorder.Expressions().size(), 1u);
    // The recorded expression is the literal false, so the report itself does not say which value
    // lacked a name.
    EXPECT_EQ(recorder.Expressions()[0], u"false");
}

TEST(PDTraitsTest, ComparisonsAndZeroValues)
{
    // Equality follows the floating-point rules, so a NaN property never equals another NaN, not
    // even after being written and read back as "----".
    EXPECT_FALSE(FloatPDTraits::Equals(std::nanf(""), std::nanf("")));
    // The two zeros are equal although their texts differ: coordinates write them as "0" and "-0".
    EXPECT_TRUE(FloatPDTraits::Equals(0.0f, -0.0f));
    EXPECT_TRUE(StringPDTraits::Equals(StringBuffer(u"a"), StringBuffer(u"a")));
    // String values respect letter case, in contrast to the names of enumerations and booleans.
    EXPECT_FALSE(StringPDTraits::Equals(StringBuffer(u"a"), StringBuffer(u"A")));
    EXPECT_EQ(StringPDTraits::Zero(), StringBuffer());
    EXPECT_EQ(FloatPDTraits::Zero(), 0.0f);
    // The zero of an enumeration is the member with value 0, here Off.
    EXPECT_EQ(SampleFlashPDTraits::Zero(), SampleFlash::Off);
}

} // namespace
