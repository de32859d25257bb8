#include "Mimics/DrawingLib/ConvertParams/DateTimeToStringConvertParams.h"

#include "Mimics/DrawingLib/Host/DisplayTime.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <chrono>
#include <ctime>
#include <limits>

namespace Drawing {

StaticValuePropertyDescriptor<DateTimeFormatPDTraits> DateTimeToStringConvertParams::FormatPD(
    {.name = u"Format"}, DateTimeFormat::Time,
    FieldAccessors<DateTimeFormatPDTraits, &DateTimeToStringConvertParams::_format>());

namespace {
PropertyDescriptor* const kDateTimeToStringPDs[] = {&DateTimeToStringConvertParams::FormatPD};
constexpr int32_t kTmYearBase = 1900;
} // namespace

const TypeDescriptor DateTimeToStringConvertParams::StaticType(u"DateTimeToStringConvertParams",
                                                               u"DateTimeToStringConvertParams",
                                                               &ConvertParams::StaticType,
                                                               CreateObject<DateTimeToStringConvertParams>,
                                                               kDateTimeToStringPDs);

DateTimeToStringConvertParams::DateTimeToStringConvertParams()
    : _format(FormatPD.GetDefaultValue())
{}

const TypeDescriptor* DateTimeToStringConvertParams::GetType() const { return &StaticType; }

ObjectRef<Object> DateTimeToStringConvertParams::Clone() const
{
    return MakeObject<DateTimeToStringConvertParams>(*this);
}

void DateTimeToStringConvertParams::Convert(const int64_t& value, StringBuffer& result)
{
    // The value is a moment; the text is the display zone's reading of it.
    const std::chrono::local_seconds reading
        = DisplayReading(DisplayHost(), std::chrono::sys_seconds{std::chrono::seconds{value}});
    const std::time_t seconds = static_cast<std::time_t>(reading.time_since_epoch().count());
    // The reading's calendar fields, no zone applied. GUI thread only, so
    // the runtime's shared result buffer is not raced.
    const std::tm* local = std::gmtime(&seconds);
    // The C library breaks down years up to INT_MAX + 1900; the full year
    // must still fit the int it is printed from.
    if (local == nullptr || local->tm_year > std::numeric_limits<int32_t>::max() - kTmYearBase) {
        result = u"----";
        return;
    }
    const int32_t day = local->tm_mday;
    const int32_t month = local->tm_mon + 1;
    const int32_t year = local->tm_year + kTmYearBase;
    switch (_format) {
    case DateTimeFormat::Time:
        result.Format(u"%02d:%02d:%02d", local->tm_hour, local->tm_min, local->tm_sec);
        return;
    case DateTimeFormat::DayMonthYear:
        result.Format(u"%02d.%02d.%d", day, month, year);
        return;
    case DateTimeFormat::MonthDayYear:
        result.Format(u"%02d/%02d/%d", month, day, year);
        return;
    case DateTimeFormat::YearMonthDay:
        result.Format(u"%d-%02d-%02d", year, month, day);
        return;
    }
    DRAWING_ASSERT_TEXT("Not implemented.");
}

void DateTimeToStringConvertParams::ConvertBack(const StringBuffer&, int64_t& result) { result = 0; }

} // namespace Drawing
