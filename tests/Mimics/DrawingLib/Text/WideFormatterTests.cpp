/*
 * Feeds format strings and typed argument lists to the formatter and checks the text, the length
 * and the refusal of invalid formats. The case tables go through RunCases, which formats into a
 * StringBuffer, measures the same input separately and requires both results to agree, under each
 * locale it is called back for. The remaining tests call Measure and Write directly for long
 * fields and for destinations that are too small.
 */
#include "Mimics/DrawingLib/Text/WideFormatter.h"

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Drawing {
namespace {

struct FormatCase {
    const char16_t* format;
    std::vector<FormatArgument> args;
    const char16_t* expected; // nullptr: the format is invalid
};

// Makes text printable in failure messages. Different non-ASCII characters all become "?", so
// RunCases also compares the exact text.
std::string Narrow(std::u16string_view text)
{
    std::string result;
    for (char16_t c : text)
        result += c < 0x80 ? static_cast<char>(c) : '?';
    return result;
}

void RunCases(const std::vector<FormatCase>& cases)
{
    TestSupport::ForEachTextFormLocale([&] {
        for (const FormatCase& c : cases) {
            SCOPED_TRACE(Narrow(c.format));
            // Starts with known text, so a refused format that still touched the target is
            // noticed.
            StringBuffer s(u"unchanged");
            const bool ok = s.FormatList(c.format, c.args.data(), c.args.size());
            const int64_t measured = WideFormatter::Measure(c.format, c.args.data(), c.args.size());
            if (c.expected == nullptr) {
                EXPECT_FALSE(ok);
                // -1 marks an invalid format; 0 is a valid length, as for the empty format.
                EXPECT_EQ(measured, -1);
                EXPECT_EQ(s.View(), u"unchanged");
            } else {
                EXPECT_TRUE(ok);
                EXPECT_EQ(Narrow(s.View()), Narrow(c.expected));
                EXPECT_EQ(s.View(), std::u16string_view(c.expected));
                EXPECT_EQ(measured, static_cast<int64_t>(s.GetStrLen()));
            }
        }
    });
}

TEST(WideFormatterTest, Integers)
{
    // The argument's own type decides width and sign: the largest uint64_t prints in full through
    // %d, and int16_t -1 through %u gives 65535. A precision switches zero fill off, so %05.2d of
    // 5 gives three spaces and "05", and precision 0 prints no digits for zero. A negative star
    // width aligns left: -3 with the value 2 gives "2" and two spaces.
    RunCases({
        {u"%d", {42}, u"42"},
        {u"%i", {-42}, u"-42"},
        {u"%5d|", {42}, u"   42|"},
        {u"%-5d|", {42}, u"42   |"},
        {u"%05d", {-42}, u"-0042"},
        {u"%02d:%02d", {7, 5}, u"07:05"},
        {u"%+d %+d", {5, -5}, u"+5 -5"},
        {u"% d", {5}, u" 5"},
        {u"%.3d", {7}, u"007"},
        {u"%8.3d", {-7}, u"    -007"},
        {u"%05.2d", {5}, u"   05"},
        {u"%-08d|", {5}, u"5       |"},
        {u"[%.0d]", {0}, u"[]"},
        {u"%u", {4000000000u}, u"4000000000"},
        {u"%d", {uint64_t{18446744073709551615u}}, u"18446744073709551615"},
        {u"%lld", {std::numeric_limits<int64_t>::min()}, u"-9223372036854775808"},
        {u"%I64d %I32u %zu %ld %hd %hhu %jd",
         {int64_t{1234567890123}, 5u, std::size_t{7}, 3L, short{-3}, uint8_t{200}, intmax_t{9}},
         u"1234567890123 5 7 3 -3 200 9"},
        {u"%x %X", {255, 255}, u"ff FF"},
        {u"%#x %#X %#x", {255, 255, 0}, u"0xff 0XFF 0"},
        {u"%08X", {int32_t(0x80004005)}, u"80004005"},
        {u"%x", {int64_t{-1}}, u"ffffffffffffffff"},
        {u"%u", {int16_t{-1}}, u"65535"},
        {u"%o %#o %#o", {8, 8, 0}, u"10 010 0"},
        {u"%*d|%-*d|%*d|", {5, 42, 3, 1, -3, 2}, u"   42|1  |2  |"},
        {u"%d", {true}, u"1"},
        {u"%d", {u'A'}, u"65"},
    });
}

TEST(WideFormatterTest, CharactersTextsAndPointers)
{
    // Typed as a text pointer, unlike the bare nullptr used below; %s prints "(null)" for both.
    const char16_t* nullText = nullptr;
    const StringBuffer longText(u"a text longer than fifteen");
    // The view over "abcdef" has length 3 and no terminator there, so its length must be obeyed.
    // Zero fill applies to text too, "%5%" ignores its width, and surplus arguments are no error.
    // %p writes sixteen uppercase digits without a prefix.
    RunCases({
        {u"%c%c%c",
         {u'A', 0x263A, 66},
         u"A\x263A"
         u"B"},
        {u"%3c|%-3c|", {u'x', u'y'}, u"  x|y  |"},
        {u"%s", {u"abc"}, u"abc"},
        {u"%S", {u"abc"}, u"abc"},
        {u"%5s|%-5s|", {u"abc", u"abc"}, u"  abc|abc  |"},
        {u"%.2s|%.*s", {u"abc", 1, u"xyz"}, u"ab|x"},
        {u"%05s", {u"ab"}, u"000ab"},
        {u"%s", {std::u16string_view(u"abcdef", 3)}, u"abc"},
        {u"%s", {MakeFormatArgument(longText)}, u"a text longer than fifteen"},
        {u"%s", {nullText}, u"(null)"},
        {u"%s|%p", {nullptr, nullptr}, u"(null)|0000000000000000"},
        {u"%s", {u"\x00E9t\x00E9"}, u"\x00E9t\x00E9"},
        {u"100%% %5%", {}, u"100% %"},
        {u"%p", {reinterpret_cast<const void*>(uintptr_t{0x1234ABCD})}, u"000000001234ABCD"},
        {u"%20p|", {reinterpret_cast<const void*>(uintptr_t{0xff})}, u"    00000000000000FF|"},
        {u"plain", {5}, u"plain"},
        {u"", {}, u""},
    });
}

TEST(WideFormatterTest, FloatingPoint)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 2.675 is stored slightly below its decimal value and gives 2.67, while the exact ties 2.5
    // and 3.5 round to the even 2 and 4. %g keeps 0.0001 but turns 0.00001 into 1e-05. Infinity is
    // padded with spaces even under a zero flag, and a negated NaN prints no sign.
    RunCases({
        {u"%g", {1.5}, u"1.5"},
        {u"%g %g %g", {0.0001, 0.00001, 100000.0}, u"0.0001 1e-05 100000"},
        {u"%g %g", {123456789.0, 1e6}, u"1.23457e+08 1e+06"},
        {u"%G", {1e-10}, u"1E-10"},
        {u"%.3g %.0g", {3.14159, 123.0}, u"3.14 1e+02"},
        {u"%#g %#.3g", {1.0, 100.0}, u"1.00000 100."},
        {u"%g %g", {0.0, -0.0}, u"0 -0"},
        {u"%g", {0.1f}, u"0.1"},
        {u"%f", {3.14159}, u"3.141590"},
        {u"%.2f %.0f %.0f", {2.675, 2.5, 3.5}, u"2.67 2 4"},
        {u"%#.0f", {3.0}, u"3."},
        {u"%8.3f|%-8.3f|%08.3f", {-1.5, -1.5, -1.5}, u"  -1.500|-1.500  |-001.500"},
        {u"%+.1f % .1f", {2.0, 2.0}, u"+2.0  2.0"},
        {u"%F", {1.0}, u"1.000000"},
        {u"%f", {1e20}, u"100000000000000000000.000000"},
        {u"%.40f", {0.1}, u"0.1000000000000000055511151231257827021182"},
        {u"%e", {12345.678}, u"1.234568e+04"},
        {u"%E", {0.0}, u"0.000000E+00"},
        {u"%.2e %#.0e", {1e-300, 5.0}, u"1.00e-300 5.e+00"},
        {u"%10.1e|", {1.0}, u"   1.0e+00|"},
        {u"%f %F %E %G", {nan, nan, -nan, nan}, u"nan NAN NAN NAN"},
        {u"%f %F %g %e", {inf, inf, -inf, -inf}, u"inf INF -inf -inf"},
        {u"%5.1f|%05f|%+f|%-5f|", {inf, -inf, inf, nan}, u"  inf| -inf|+inf|nan  |"},
    });
}

TEST(WideFormatterTest, InvalidFormats)
{
    // Refused are arguments of the wrong kind, even an integer for %f, missing arguments, and
    // unknown or unfinished conversions. In "%.*d" the star uses up the only argument and leaves
    // no value. The last width does not fit in 32 bits and must fail instead of wrapping.
    RunCases({
        {u"%d", {u"text"}, nullptr},
        {u"%s", {5}, nullptr},
        {u"%f", {5}, nullptr},
        {u"%d", {1.5}, nullptr},
        {u"%c", {u"x"}, nullptr},
        {u"%p", {5}, nullptr},
        {u"%d", {}, nullptr},
        {u"%s %s", {u"one"}, nullptr},
        {u"%q", {1}, nullptr},
        {u"%n", {1}, nullptr},
        {u"%a", {1.0}, nullptr},
        {u"abc%", {}, nullptr},
        {u"%5", {1}, nullptr},
        {u"%*d", {u"5", 1}, nullptr},
        {u"%.*d", {1}, nullptr},
        {u"%99999999999d", {1}, nullptr},
    });
}

TEST(WideFormatterTest, LongFieldsMeasureAndWriteTheSameLength)
{
    const FormatArgument args[] = {1.0, 7};
    const int64_t measured = WideFormatter::Measure(u"%.600f%300d", args, 2);
    // 1.0 with 600 decimals takes 1 + 1 + 600 = 602 characters, and the 7 is padded to 300.
    EXPECT_EQ(measured, 602 + 300);
    StringBuffer s;
    ASSERT_TRUE(s.FormatList(u"%.600f%300d", args, 2));
    EXPECT_EQ(s.GetStrLen(), 902u);
    EXPECT_EQ(s.View().substr(0, 4), u"1.00");
    // The last 902 - 890 = 12 characters: eleven spaces of padding and the digit.
    EXPECT_EQ(s.View().substr(890), u"           7");
}

TEST(WideFormatterTest, WriteStopsAtTheDestinationSize)
{
    const FormatArgument args[] = {u"abcdef", 42};
    char16_t destination[6];
    std::char_traits<char16_t>::assign(destination, 6, u'#');
    // Returns the full length, 6 + 2 = 8, although size 5 leaves room for four characters and the
    // terminator. A caller detects truncation by a result not below the size.
    EXPECT_EQ(WideFormatter::Write(u"%s%d", args, 2, destination, 5), 8);
    EXPECT_EQ(std::u16string(destination), u"abcd");
    // The array is one unit larger than the size passed, so a write past the end would show here.
    EXPECT_EQ(destination[5], u'#');

    char16_t single[1] = {u'#'};
    // args + 1 skips the text and starts at 42. A single unit holds just the terminator, yet the
    // result is still 2.
    EXPECT_EQ(WideFormatter::Write(u"%d", args + 1, 1, single, 1), 2);
    EXPECT_EQ(single[0], u'\0');
}

} // namespace
} // namespace Drawing
