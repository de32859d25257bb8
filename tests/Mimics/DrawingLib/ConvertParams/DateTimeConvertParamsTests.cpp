/*
 * Checks two converters that turn numbers into date or time text: one takes a float holding a
 * packed date or a number of seconds, the other a 64-bit count of seconds since 1970. Both work in
 * one direction only, and reading text back gives 0. The tests set the format, and where it
 * matters the time zone, before they convert, because the text depends on both. Values that cannot
 * be shown give "----".
 */
#include "ConverterTestSupport.h"

#include "Mimics/DrawingLib/ConvertParams/DateTimeToStringConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/FloatToDateTimeStringConvertParams.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/CivilSeconds.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace DrawingTests {
namespace {

using namespace Drawing;
using TestSupport::UtcSeconds;

// Packs day, month and year as day + 32 * month + 512 * year, here 1033847 for 23 March 2019. That
// is below 2^24, so a float holds it exactly.
constexpr float kPackedDate = 23 + 32 * 3 + 512 * 2019;

TEST(DateTimeConvertParamsTest, FloatToDateTimeText)
{
    struct Case {
        TextInputType format;
        float value;
        const char* text;
    };
    // The row without a range check packs to 2976: the day is 2976 % 32 = 0, the month 2976 / 32 %
    // 16 = 13, the year 2976 / 512 = 5. Durations are rounded to whole seconds, so 59.5 becomes
    // one minute. Hours do not wrap at 24, so 90000 seconds give 25:00:00, and negative input is
    // shown as zero.
    const Case cases[] = {
        {TextInputType::DayMonthYear, kPackedDate, "23-03-2019"},
        {TextInputType::YearMonthDay, kPackedDate, "2019-03-23"},
        {TextInputType::MonthDayYear, kPackedDate, "03/23/2019"},
        // Rounded to the packed value before unpacking.
        {TextInputType::DayMonthYear, kPackedDate - 0.4f, "23-03-2019"},
        // No range check on the fields.
        {TextInputType::DayMonthYear, 13 * 32 + 512 * 5, "00-13-0005"},
        {TextInputType::Duration, 3725.4f, "01:02:05"},
        {TextInputType::Duration, 90000.0f, "25:00:00"},
        {TextInputType::Duration, 59.5f, "00:01:00"},
        {TextInputType::Duration, -20.0f, "00:00:00"},
        // A failed channel is not a time of 0, in any format.
        {TextInputType::Duration, std::numeric_limits<float>::quiet_NaN(), "----"},
        {TextInputType::DayMonthYear, std::numeric_limits<float>::quiet_NaN(), "----"},
        {TextInputType::YearMonthDay, std::numeric_limits<float>::quiet_NaN(), "----"},
        {TextInputType::MonthDayYear, std::numeric_limits<float>::quiet_NaN(), "----"},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            auto cp = MakeObject<FloatToDateTimeStringConvertParams>();
            cp->SetDateTimeFormat(c.format);
            StringBuffer out;
            cp->Convert(c.value, out);
            EXPECT_EQ(Utf8(out), c.text);
            // The start value of 7 proves that ConvertBack writes its result. It gives 0 whatever
            // the text says, so a date shown here cannot be read back.
            float back = 7.0f;
            cp->ConvertBack(out, back);
            EXPECT_EQ(back, 0.0f);
        }
    });
}

TEST(DateTimeConvertParamsTest, DateTimeToLocalText)
{
    // 2021-03-05 07:08:09 UTC
    constexpr int64_t kTime = 1614928089;
    struct Case {
        const char* zone;
        DateTimeFormat format;
        const char* text;
    };
    // New York is five hours behind UTC on this date and Auckland thirteen ahead, which gives
    // 02:08:09 and 20:08:09. The calendar day is the same in all three zones.
    const Case cases[] = {
        {"UTC", DateTimeFormat::Time, "07:08:09"},
        {"UTC", DateTimeFormat::DayMonthYear, "05.03.2021"},
        {"UTC", DateTimeFormat::MonthDayYear, "03/05/2021"},
        {"UTC", DateTimeFormat::YearMonthDay, "2021-03-05"},
        {"America/New_York", DateTimeFormat::Time, "02:08:09"},
        {"Pacific/Auckland", DateTimeFormat::YearMonthDay, "2021-03-05"},
        {"Pacific/Auckland", DateTimeFormat::Time, "20:08:09"},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.zone) + " " + c.text);
            // The zone is set before the conversion and held by a local of the loop body, so each
            // case gets its own.
            TestSupport::TimeZoneGuard zone(c.zone);
            auto cp = MakeObject<DateTimeToStringConvertParams>();
            DateTimeToStringConvertParams::FormatPD.SetValue(cp.Get(), c.format);
            StringBuffer out;
            cp->Convert(kTime, out);
            EXPECT_EQ(Utf8(out), c.text);
            int64_t back = 5;
            // The start value of 5 must be overwritten; the text is not parsed, and the result is
            // 0.
            cp->ConvertBack(out, back);
            EXPECT_EQ(back, 0);
        }
    });
}

// On the station the value is a moment (the one-second tick's) and the text
// the display zone's reading of it: the PC's zone under local time, UTC
// under GMT, taken once.
TEST(DateTimeConvertParamsTest, OnTheStationTheTextIsTheDisplayZonesReading)
{
    // 2021-03-05 07:08:09 UTC
    constexpr int64_t kTime = 1614928089;
    struct Case {
        const char* zone;
        bool localDisplay;
        const char* text;
    };
    // Kathmandu is 5:45 ahead of UTC, so 07:08:09 becomes 12:53:09, which catches code that
    // handles whole hours only. With local display off, the PC's zone must have no effect, as the
    // Berlin and St. John's rows show.
    const Case cases[] = {
        {"Europe/Berlin", true, "08:08:09"},
        {"Europe/Berlin", false, "07:08:09"},
        {"Asia/Kathmandu", true, "12:53:09"},
        {"America/St_Johns", false, "07:08:09"},
    };
    TestSupport::FakeDrawingApplication host;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + (c.localDisplay ? " local" : " GMT"));
        TestSupport::TimeZoneGuard zone(c.zone);
        // One host serves all cases, so the flag has to be set again in each round before the
        // conversion.
        host.localDisplay = c.localDisplay;
        auto cp = MakeObject<DateTimeToStringConvertParams>();
        DateTimeToStringConvertParams::FormatPD.SetValue(cp.Get(), DateTimeFormat::Time);
        StringBuffer out;
        cp->Convert(kTime, out);
        EXPECT_EQ(Utf8(out), c.text);
    }
}

TEST(DateTimeConvertParamsTest, TimesWhoseYearDoesNotFitShowTheFailureText)
{
    constexpr int64_t kLastSecond = 86399;
    // Held in 64 bits so that the years beyond it in the table, such as kMaxYear + 1901, do not
    // overflow.
    constexpr int64_t kMaxYear = std::numeric_limits<int32_t>::max();
    // The C library stores the year as an int counted from 1900, so the smallest year it can
    // express is -2147483648 + 1900 = -2147481748.
    constexpr int64_t kMinYear = int64_t(std::numeric_limits<int32_t>::min()) + 1900;
    struct Case {
        const char* label;
        int64_t time;
        const char* dayMonthYear;
        const char* time24;
    };
    // Two limits meet here. The C library can break down years up to INT32_MAX + 1900, but the
    // year shown must itself fit in 32 bits, so year 2^31 already fails. The time of day fails
    // along with the date, although hours and minutes alone could be shown.
    const Case cases[] = {
        {"last second of year INT32_MAX", UtcSeconds(kMaxYear, 12, 31, kLastSecond), "31.12.2147483647", "23:59:59"},
        {"first second of year 2^31", UtcSeconds(kMaxYear + 1, 1, 1, 0), "----", "----"},
        {"last year the C library breaks down", UtcSeconds(kMaxYear + 1900, 6, 1, 0), "----", "----"},
        {"beyond the C library", UtcSeconds(kMaxYear + 1901, 1, 1, 0), "----", "----"},
        {"first second the C library breaks down", UtcSeconds(kMinYear, 1, 1, 0), "01.01.-2147481748", "00:00:00"},
        {"before the C library", UtcSeconds(kMinYear, 1, 1, 0) - 1, "----", "----"},
        {"largest time", std::numeric_limits<int64_t>::max(), "----", "----"},
        {"smallest time", std::numeric_limits<int64_t>::min(), "----", "----"},
    };
    TestSupport::TimeZoneGuard zone("UTC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto cp = MakeObject<DateTimeToStringConvertParams>();
        StringBuffer out;
        // One converter is used for both formats, so the second result also shows that a changed
        // format takes effect on the next conversion.
        DateTimeToStringConvertParams::FormatPD.SetValue(cp.Get(), DateTimeFormat::DayMonthYear);
        cp->Convert(c.time, out);
        EXPECT_EQ(Utf8(out), c.dayMonthYear);
        DateTimeToStringConvertParams::FormatPD.SetValue(cp.Get(), DateTimeFormat::Time);
        cp->Convert(c.time, out);
        EXPECT_EQ(Utf8(out), c.time24);
    }
}

TEST(DateTimeConvertParamsTest, FormatNamesAndDefaults)
{
    auto dt = MakeObject<DateTimeToStringConvertParams>();
    // With no format set, the converter shows the time of day, and the property gives its value as
    // the name a user would pick.
    EXPECT_EQ(Utf8(GetValueAsString(&DateTimeToStringConvertParams::FormatPD, dt.Get())), "hh:mm:ss");
    auto f = MakeObject<FloatToDateTimeStringConvertParams>();
    EXPECT_EQ(f->GetDateTimeFormat(), TextInputType::DayMonthYear);
    EXPECT_EQ(Utf8(GetValueAsString(&FloatToDateTimeStringConvertParams::DateTimeFormatPD, f.Get())), "dd-mm-yyyy");
    EXPECT_EQ(Utf8(FloatToDateTimeStringConvertParams::DateTimeFormatPD.GetDescription()),
              "Select the required date format");
    // The geographic input types are not offered here.
    TextInputType parsed = TextInputType::DayMonthYear;
    const std::u16string_view latitude = u"Latitude (DMM)";
    // Parse gets a begin and an end pointer and must refuse a name that is not among the date
    // formats.
    EXPECT_FALSE(DateTextInputTypePDTraits::Parse(latitude.data(), latitude.data() + latitude.size(), parsed));
}

} // namespace
} // namespace DrawingTests
