// The byte forms of the number texts (FormatCoordText and the others, which
// a page writer puts straight into its output) against the traits' Format.

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Drawing;

// Narrows the UTF-16 text to bytes so that it can be compared with the byte writers.
template <class T>
std::string FormatText(const typename T::ValueType& value)
{
    StringBuffer text;
    T::Format(value, text);
    std::string narrow;
    for (char16_t unit : text.View()) {
        // Without this check the cast could hide a wrong unit: 0x131 would be cut to 0x31, the
        // digit "1".
        EXPECT_LT(unit, 0x80);
        narrow += static_cast<char>(unit);
    }
    return narrow;
}

// Value is deduced from both the writer and the argument, so the two must agree exactly. A double
// passed along with a float writer does not compile, hence the casts in the callers.
template <class Value>
std::string BytesOf(char* (*format)(Value, char*), Value value)
{
    // Bytes beyond the room would show as a changed guard.
    char room[kNumberTextRoom + 8];
    // The mark is a character that does not occur in number texts, so a stray write into the last
    // eight bytes shows.
    std::fill(std::begin(room), std::end(room), '#');
    char* const end = format(value, room);
    // The writer returns the position after its last byte, so the difference is the length of the
    // text.
    EXPECT_LE(end - room, static_cast<std::ptrdiff_t>(kNumberTextRoom));
    for (std::size_t i = kNumberTextRoom; i < sizeof room; ++i)
        EXPECT_EQ(room[i], '#');
    // Built from the two pointers; the writer need not add a terminating zero.
    return std::string(room, end);
}

// The reference form: "%g" writes up to six significant digits and drops trailing zeros. The
// longest results, such as "-1.23457e+308" with 13 characters, fit the buffer easily. The decimal
// mark follows the C locale in force.
std::string PrintfGeneral(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Whole numbers, hundredths and their limits, values just beside them,
// the signed zeros, exponents both ways, long mantissas, the extremes.
std::vector<double> SampleValues()
{
    // Holds no NaN, because its text is not the one printf gives; the tests treat it apart.
    std::vector<double> values = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        9.0,
        10.0,
        99.0,
        100.0,
        999999.0,
        -999999.0,
        1000000.0,
        -1000000.0,
        1234567.0,
        0.5,
        -0.5,
        0.25,
        6.25,
        10.5,
        0.01,
        -0.01,
        0.1,
        0.05,
        0.99,
        9999.99,
        -9999.99,
        10000.5,
        10000.25,
        9999.995,
        0.001,
        0.0001,
        1e-5,
        1.5e-7,
        123456.5,
        12345.67,
        1234.567,
        0.333333,
        1.0 / 3,
        2.0 / 3,
        3.14159265,
        2.5e10,
        -2.5e10,
        1e100,
        1e-100,
        4.2e-310,
        1e21,
        2147483647.0,
        -2147483648.0,
        2147483648.0,
        4294967296.0,
        1e15,
        123456789.0,
        0.1 + 0.2,
        100.01,
        100.1,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
    };
    // Steps of seven hundredths, from -300, -299.93 and so on up to 299.97, give varied last
    // digits without testing every hundredth.
    for (int i = -30000; i <= 30000; i += 7)
        values.push_back(i / 100.0);
    // Quarters from -100 to 100 are exact in binary, unlike most hundredths.
    for (int i = -400; i <= 400; ++i)
        values.push_back(i * 0.25);
    // The fixed seed makes the engine deliver the same sequence in each run, so a failure can be
    // repeated.
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> near(-20000.0, 20000.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int i = 0; i < 4000; ++i) {
        values.push_back(near(random));
        // Scales by a power of two between 2^-40 and 2^40, which reaches the exponent form at both
        // ends.
        values.push_back(std::ldexp(near(random), exponent(random)));
        // Gives the double nearest to a hundredth: 1234.5678 becomes 123456.78, is rounded to
        // 123457 and ends as 1234.57.
        values.push_back(std::round(near(random) * 100.0) / 100.0);
    }
    return values;
}

TEST(NumberTextTest, CoordBytesEqualTheFormattedText)
{
    for (double sample : SampleValues()) {
        // The cast changes some samples: 1e-100 is too small for a float and becomes zero.
        const auto value = static_cast<float>(sample);
        SCOPED_TRACE(PrintfGeneral(value));
        const std::string bytes = BytesOf(&FormatCoordText, value);
        EXPECT_EQ(bytes, FormatText<CoordPDTraits>(value));
        // The C runtimes spell NaN in different ways, so printf can serve as reference only for
        // the other values.
        if (!std::isnan(value)) {
            // Passing the float as a double is exact, so both sides round the same number to six
            // digits.
            EXPECT_EQ(bytes, PrintfGeneral(value));
        }
    }
}

TEST(NumberTextTest, FloatBytesEqualTheFormattedText)
{
    for (double sample : SampleValues()) {
        const auto value = static_cast<float>(sample);
        SCOPED_TRACE(PrintfGeneral(value));
        EXPECT_EQ(BytesOf(&FormatFloatText, value), FormatText<FloatPDTraits>(value));
    }
    EXPECT_EQ(BytesOf(&FormatFloatText, std::numeric_limits<float>::quiet_NaN()), "----");
    // The sign of a NaN must not appear in the text.
    EXPECT_EQ(BytesOf(&FormatFloatText, -std::numeric_limits<float>::quiet_NaN()), "----");
}

TEST(NumberTextTest, DoubleBytesEqualTheFormattedText)
{
    for (double value : SampleValues()) {
        SCOPED_TRACE(PrintfGeneral(value));
        const std::string bytes = BytesOf(&FormatDoubleText, value);
        EXPECT_EQ(bytes, FormatText<DoublePDTraits>(value));
        // The infinities are among the samples, so their spelling has to match printf as well.
        EXPECT_EQ(bytes, PrintfGeneral(value));
    }
    EXPECT_EQ(BytesOf(&FormatDoubleText, std::numeric_limits<double>::quiet_NaN()), "----");
}

TEST(NumberTextTest, CoordNotANumberIsWrittenAsFormatWritesIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only agreement between the two writers is required here; unlike the float and double tests,
    // no text is fixed.
    EXPECT_EQ(BytesOf(&FormatCoordText, nan), FormatText<CoordPDTraits>(nan));
    // The negated value is tried too, since a general number writer may show the sign of a NaN.
    EXPECT_EQ(BytesOf(&FormatCoordText, -nan), FormatText<CoordPDTraits>(-nan));
}

TEST(NumberTextTest, IntegerBytesEqualTheFormattedText)
{
    // 64 bits are needed to hold both the smallest int32_t and the largest uint32_t in one list.
    std::vector<int64_t> values = {0,
                                   1,
                                   -1,
                                   9,
                                   10,
                                   -10,
                                   99,
                                   100,
                                   65535,
                                   65536,
                                   999999,
                                   1000000,
                                   std::numeric_limits<int32_t>::max(),
                                   std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<uint32_t>::max()};
    std::mt19937 random(7);
    // The engine yields 32 random bits, so about half of these values are negative after the cast.
    for (int i = 0; i < 2000; ++i)
        values.push_back(static_cast<int32_t>(random()));
    for (int64_t value : values) {
        SCOPED_TRACE(value);
        // Each value serves both writers, wrapping where it does not fit: 4294967295 is tested as
        // signed -1, and -1 as unsigned 4294967295.
        const auto signedValue = static_cast<int32_t>(value);
        const auto unsignedValue = static_cast<uint32_t>(value);
        EXPECT_EQ(BytesOf(&FormatInt32Text, signedValue), FormatText<Int32PDTraits>(signedValue));
        EXPECT_EQ(BytesOf(&FormatUInt32Text, unsignedValue), FormatText<UInt32PDTraits>(unsignedValue));
    }
}

} // namespace
