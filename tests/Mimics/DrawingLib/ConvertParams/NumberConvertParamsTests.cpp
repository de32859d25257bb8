/*
 * Checks the converters between numbers and text, the linear range converter from float to
 * coordinate, and the one that passes strings through. Most tests are tables: each row gets a new
 * converter, its properties are set through their descriptors, and one conversion is compared with
 * the expected result. Text conversions are repeated for several locales, since the decimal point
 * must not depend on them. NaN stands for a missing number in both directions, and its text is
 * "----".
 */
#include "ConverterTestSupport.h"

#include "Mimics/DrawingLib/ConvertParams/FloatToCoordConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/NumberToStringConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/StringToTranslatableStringConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/UInt32ToStringConvertParams.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace DrawingTests {
namespace {

using namespace Drawing;

// Expected values that equal this need isnan, because a comparison with NaN is false even for NaN
// itself.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(NumberConvertParamsTest, FloatAndDoubleToText)
{
    struct Case {
        uint32_t decimals;
        const char16_t* prefix;
        const char16_t* suffix;
        double value;
        const char* text;
    };
    // Exact halves go to the even neighbour, so 2.5 gives "2" and 3.5 gives "4". Infinity is
    // printed as "inf" and, unlike NaN, does not get the failure text.
    const Case cases[] = {
        {2, u"", u"", 21.456, "21.46"},
        {2, u"", u"", std::numeric_limits<double>::quiet_NaN(), "----"},
        {1, u"T=", u" C", 21.456, "T=21.5 C"},
        {0, u"", u"", 2.5, "2"},
        {0, u"", u"", 3.5, "4"},
        {0, u"", u"", -7.0, "-7"},
        {3, u"", u"", 0.0, "0.000"},
        {2, u"", u"", std::numeric_limits<double>::infinity(), "inf"},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            auto d = MakeObject<DoubleToStringConvertParams>();
            auto f = MakeObject<FloatToStringConvertParams>();
            SetProperty(*d, DoubleToStringConvertParams::DecimalPlacesPD, c.decimals);
            SetProperty(*d, DoubleToStringConvertParams::PrefixPD, StringBuffer(c.prefix));
            SetProperty(*d, DoubleToStringConvertParams::SuffixPD, StringBuffer(c.suffix));
            SetProperty(*f, FloatToStringConvertParams::DecimalPlacesPD, c.decimals);
            SetProperty(*f, FloatToStringConvertParams::PrefixPD, StringBuffer(c.prefix));
            SetProperty(*f, FloatToStringConvertParams::SuffixPD, StringBuffer(c.suffix));
            StringBuffer out;
            d->Convert(c.value, out);
            EXPECT_EQ(Utf8(out), c.text);
            // The float converter must give the same text as the double one. The values are chosen
            // so that narrowing does not change the digits shown: 21.456 still rounds to 21.46.
            f->Convert(static_cast<float>(c.value), out);
            EXPECT_EQ(Utf8(out), c.text);
        }
    });
}

TEST(NumberConvertParamsTest, DecimalPlacesBeyondEveryDoublesDigitsAreBounded)
{
    // 2^-1074, the smallest subnormal, has exactly 1074 decimals, ending in 5.
    constexpr std::size_t kExactPlaces = 1074;
    // The smallest double has the longest decimal expansion, so it shows that the bound of 1074
    // places loses no digit.
    const double smallest = std::numeric_limits<double>::denorm_min();
    struct Case {
        uint32_t decimals;
        double value;
        std::size_t length;
        char last;
    };
    // The length counts "0." plus the places, and one more for a minus sign. So -0.5 with
    // 999999999 places gives 3 + 1074 = 1077 characters. From 1075 places on the length no longer
    // grows, and the last two rows cover counts at and above the largest signed 32-bit value.
    const Case cases[] = {
        {1073, smallest, 2 + 1073, '2'}, // ...25 rounded half to even
        {1074, smallest, 2 + kExactPlaces, '5'},   {1075, smallest, 2 + kExactPlaces, '5'},
        {1075, 0.5, 2 + kExactPlaces, '0'},        {999999999, -0.5, 3 + kExactPlaces, '0'},
        {0x7FFFFFFFu, 0.5, 2 + kExactPlaces, '0'}, {0xFFFFFFFFu, 0.5, 2 + kExactPlaces, '0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " places of " << c.value);
        auto d = MakeObject<DoubleToStringConvertParams>();
        SetProperty(*d, DoubleToStringConvertParams::DecimalPlacesPD, c.decimals);
        StringBuffer out;
        d->Convert(c.value, out);
        const std::u16string_view text = out.View();
        // The length is asserted before back() is called, which needs text that is not empty.
        ASSERT_EQ(text.size(), c.length);
        EXPECT_EQ(text.back(), char16_t(c.last));
        // The stored property keeps what the page says.
        EXPECT_EQ(DoubleToStringConvertParams::DecimalPlacesPD.GetValue(d.Get()), c.decimals);
        // The smallest double would become 0 as a float, so its row is left out. 0.5 and -0.5 are
        // exact in both types and must give the same text.
        if (c.value != smallest) {
            auto f = MakeObject<FloatToStringConvertParams>();
            SetProperty(*f, FloatToStringConvertParams::DecimalPlacesPD, c.decimals);
            // The view in text still points at the double's buffer, so the float result needs a
            // buffer of its own.
            StringBuffer floatOut;
            f->Convert(static_cast<float>(c.value), floatOut);
            EXPECT_EQ(floatOut.View(), text);
        }
    }
}

TEST(NumberConvertParamsTest, TextBackToNumber)
{
    struct Case {
        const char16_t* prefix;
        const char16_t* text;
        float expected;
    };
    // After the prefix, leading blanks are skipped and reading stops at the first character that
    // is not part of a number: "T=21.5 C" gives 21.5 and "1,5" gives 1. When no number can be
    // read, the result is NaN.
    const Case cases[] = {
        {u"", u"21.46", 21.46f},
        {u"T=", u"T=21.5 C", 21.5f},
        {u"", u" 12.5abc", 12.5f},
        {u"", u"----", kNaN},
        {u"", u"abc", kNaN},
        {u"", u"", kNaN},
        // The prefix is skipped only when it matches exactly.
        {u"T=", u"t=4", kNaN},
        {u"", u"-3e2", -300.0f},
        {u"", u"1,5", 1.0f},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(Utf8(c.text));
            auto d = MakeObject<DoubleToStringConvertParams>();
            auto f = MakeObject<FloatToStringConvertParams>();
            SetProperty(*d, DoubleToStringConvertParams::PrefixPD, StringBuffer(c.prefix));
            SetProperty(*f, FloatToStringConvertParams::PrefixPD, StringBuffer(c.prefix));
            // 99 is not an expected result, so an output left unwritten fails, in the NaN rows
            // too.
            double dv = 99.0;
            float fv = 99.0f;
            d->ConvertBack(StringBuffer(c.text), dv);
            f->ConvertBack(StringBuffer(c.text), fv);
            if (std::isnan(c.expected)) {
                EXPECT_TRUE(std::isnan(dv));
                EXPECT_TRUE(std::isnan(fv));
            } else {
                // The double converter receives the single-precision value.
                EXPECT_EQ(dv, static_cast<double>(c.expected));
                EXPECT_EQ(fv, c.expected);
            }
        }
    });
}

TEST(NumberConvertParamsTest, FloatToCoordRange)
{
    struct Case {
        float inLow, inHigh, outLow, outHigh;
        bool clamp;
        float value;
        float expected;
    };
    // The value maps to outLow + (value - inLow) / (inHigh - inLow) * (outHigh - outLow). For 2.5
    // in the range 0 to 10 onto 100 to 0 this is 100 - 25 = 75. A NaN input gives 0. With an empty
    // input range the division is 0 / 0 for value 5, which is NaN, and 1 / 0 for value 6, which is
    // infinity.
    const Case cases[] = {
        {-100, 100, -100, 100, false, 50, 50},
        {-100, 100, -100, 100, false, 150, 150},
        {-100, 100, -100, 100, true, 150, 100},
        {-100, 100, -100, 100, true, -150, -100},
        {0, 10, 100, 0, true, 20, 0},
        {0, 10, 100, 0, true, -5, 100},
        {0, 10, 100, 0, false, 2.5f, 75},
        {-100, 100, -100, 100, true, kNaN, 0},
        {5, 5, 0, 10, false, 5, kNaN},
        {5, 5, 0, 10, false, 6, kInf},
        // A NaN from an empty input range is not clamped away.
        {5, 5, 0, 10, true, 5, kNaN},
    };
    for (const Case& c : cases) {
        auto cp = MakeObject<FloatToCoordConvertParams>();
        SetProperty(*cp, FloatToCoordConvertParams::InRangeLowPD, c.inLow);
        SetProperty(*cp, FloatToCoordConvertParams::InRangeHighPD, c.inHigh);
        SetProperty(*cp, FloatToCoordConvertParams::OutRangeLowPD, c.outLow);
        SetProperty(*cp, FloatToCoordConvertParams::OutRangeHighPD, c.outHigh);
        SetProperty(*cp, FloatToCoordConvertParams::ClampPD, c.clamp);
        float out = -1.0f;
        cp->Convert(c.value, out);
        // NaN fails every equality check, so it needs its own branch. The other branch allows for
        // small rounding differences.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(out)) << c.value;
        else
            EXPECT_FLOAT_EQ(out, c.expected) << c.value;
    }

    // Back without clamping.
    auto cp = MakeObject<FloatToCoordConvertParams>();
    SetProperty(*cp, FloatToCoordConvertParams::InRangeLowPD, 0.0f);
    SetProperty(*cp, FloatToCoordConvertParams::InRangeHighPD, 10.0f);
    SetProperty(*cp, FloatToCoordConvertParams::OutRangeLowPD, 100.0f);
    SetProperty(*cp, FloatToCoordConvertParams::OutRangeHighPD, 0.0f);
    SetProperty(*cp, FloatToCoordConvertParams::ClampPD, true);
    float back = 0.0f;
    // The reverse mapping gives (-100 - 100) / (0 - 100) * 10 = 20. This lies outside the input
    // range of 0 to 10 and must stay there although Clamp is on.
    cp->ConvertBack(-100.0f, back);
    EXPECT_FLOAT_EQ(back, 20.0f);
}

TEST(NumberConvertParamsTest, UInt32ToText)
{
    struct Case {
        ConversionFormat format;
        uint32_t value;
        const char* text;
    };
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Minutes alone are rounded to the nearest,
    // so 89 gives 1 and 90 gives 2, while hours are cut off, so 7199 gives 1. The leading unit
    // does not wrap, as 62:05 and 25:00:00 show. An unknown format gives empty text without prefix
    // or suffix.
    const Case cases[] = {
        {ConversionFormat::Generic, 0, "<0>"},
        {ConversionFormat::Generic, 4294967295u, "<4294967295>"},
        {ConversionFormat::HoursMinutesSeconds, 3725, "<1:02:05>"},
        {ConversionFormat::HoursMinutesSeconds, 90000, "<25:00:00>"},
        {ConversionFormat::Minutes, 89, "<1>"},
        {ConversionFormat::Minutes, 90, "<2>"},
        {ConversionFormat::Minutes, 29, "<0>"},
        {ConversionFormat::MinutesSeconds, 3725, "<62:05>"},
        {ConversionFormat::Hours, 7199, "<1>"},
        {ConversionFormat::HoursMinutes, 3725, "<1:02>"},
        {static_cast<ConversionFormat>(9), 3725, ""},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            auto cp = MakeObject<UInt32ToStringConvertParams>();
            SetProperty(*cp, UInt32ToStringConvertParams::PrefixPD, StringBuffer(u"<"));
            SetProperty(*cp, UInt32ToStringConvertParams::SuffixPD, StringBuffer(u">"));
            cp->SetConversionFormat(c.format);
            // The old content shows that each conversion replaces the buffer, above all for the
            // unknown format, where the result must be empty.
            StringBuffer out(u"old");
            cp->Convert(c.value, out);
            EXPECT_EQ(Utf8(out), c.text);
        }
    });
}

TEST(NumberConvertParamsTest, TextBackToUInt32)
{
    struct Case {
        ConversionFormat format;
        const char16_t* text;
        uint32_t expected;
    };
    // The prefix is optional when reading back, and blanks and a sign may follow it. -1 wraps to
    // the largest value, and a number that is too large stops there as well. Text without a number
    // gives 999 in the generic format. The HoursMinutes format is not read back and gives 0 for
    // any text.
    const Case cases[] = {
        {ConversionFormat::Generic, u"#42 s", 42},
        {ConversionFormat::Generic, u"#  +7", 7},
        {ConversionFormat::Generic, u"#-1", 4294967295u},
        {ConversionFormat::Generic, u"#abc", 999},
        {ConversionFormat::Generic, u"", 999},
        {ConversionFormat::Generic, u"99999999999", 4294967295u},
        {ConversionFormat::HoursMinutes, u"#1:02", 0},
        {ConversionFormat::HoursMinutes, u"anything", 0},
    };
    for (const Case& c : cases) {
        auto cp = MakeObject<UInt32ToStringConvertParams>();
        SetProperty(*cp, UInt32ToStringConvertParams::PrefixPD, StringBuffer(u"#"));
        cp->SetConversionFormat(c.format);
        // 123 appears in no row, so a result that is not written is noticed.
        uint32_t n = 123;
        cp->ConvertBack(StringBuffer(c.text), n);
        EXPECT_EQ(n, c.expected) << Utf8(c.text);
    }
}

TEST(NumberConvertParamsTest, SameConversionFormatRaisesNoEvents)
{
    auto cp = MakeObject<UInt32ToStringConvertParams>();
    int changes = 0;
    // A lambda without captures can serve as a plain function pointer, so the counter has to come
    // in through the context argument.
    const EventConnection connection = ConnectEventHandler<PropertyChangedEvent>(
        cp.Get(), [](void* context, Object*, const PropertyChange&) { ++*static_cast<int*>(context); }, &changes);
    // A new converter already has the generic format, so this call changes nothing and must stay
    // silent. The switch to hours below raises exactly one event.
    cp->SetConversionFormat(ConversionFormat::Generic);
    EXPECT_EQ(changes, 0);
    cp->SetConversionFormat(ConversionFormat::Hours);
    EXPECT_EQ(changes, 1);
}

TEST(NumberConvertParamsTest, StringPassesUnchanged)
{
    auto cp = MakeObject<StringToTranslatableStringConvertParams>();
    StringBuffer out;
    cp->Convert(StringBuffer(u"Pump 1"), out);
    EXPECT_EQ(Utf8(out), "Pump 1");
    // Both sides are strings, so the same buffer can take the result of either direction, and
    // "Pump 1" must be replaced completely.
    cp->ConvertBack(StringBuffer(u"Pump 2"), out);
    EXPECT_EQ(Utf8(out), "Pump 2");
    EXPECT_EQ(Utf8(StringToTranslatableStringConvertParams::StaticType.GetDisplayName()),
              "String to translatable string");
    EXPECT_EQ(Utf8(FloatToCoordConvertParams::StaticType.GetDisplayName()), "Range Converter (Float to Coord)");
}

} // namespace
} // namespace DrawingTests
