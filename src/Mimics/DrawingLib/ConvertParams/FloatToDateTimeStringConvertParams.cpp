/*
 * Shows a float as a date or a duration. Convert rounds the value to an unsigned 32-bit integer,
 * then the selected format decides whether the integer is read as packed date fields or as a count
 * of seconds. The format is changed through a setter, so that the change is reported against its
 * descriptor.
 */
#include "Mimics/DrawingLib/ConvertParams/FloatToDateTimeStringConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>

namespace Drawing {

// Uses the getter and setter instead of direct field access, so that writes through the property
// go through SetNotified as well.
StaticValuePropertyDescriptor<DateTextInputTypePDTraits> FloatToDateTimeStringConvertParams::DateTimeFormatPD(
    {.name = u"DateTimeFormat", .description = u"Select the required date format"}, TextInputType::DayMonthYear,
    MemberAccessors<DateTextInputTypePDTraits, &FloatToDateTimeStringConvertParams::GetDateTimeFormat,
                    &FloatToDateTimeStringConvertParams::SetDateTimeFormat>());

namespace {

PropertyDescriptor* const kFloatToDateTimeStringPDs[] = {&FloatToDateTimeStringConvertParams::DateTimeFormatPD};

// Rounds halves up, so 2.5 gives 3. The negated comparison sends NaN to 0 along with zero and
// negative values. Finite values from 2^32 up wrap modulo 2^32, because converting an out-of-range
// double straight to uint32_t is undefined: 4294967808 gives 512.
uint32_t RoundToUnsigned(float value)
{
    const double rounded = std::floor(static_cast<double>(value + 0.5f));
    if (!(rounded > 0.0))
        return 0;
    if (rounded >= 4294967296.0)
        return static_cast<uint32_t>(static_cast<uint64_t>(std::fmod(rounded, 4294967296.0)));
    return static_cast<uint32_t>(rounded);
}

} // namespace

const TypeDescriptor FloatToDateTimeStringConvertParams::StaticType(u"FloatToDateTimeStringConvertParams",
                                                                    u"FloatToDateTimeStringConvertParams",
                                                                    &ConvertParams::StaticType,
                                                                    CreateObject<FloatToDateTimeStringConvertParams>,
                                                                    kFloatToDateTimeStringPDs);

FloatToDateTimeStringConvertParams::FloatToDateTimeStringConvertParams()
    : _format(DateTimeFormatPD.GetDefaultValue())
{}

const TypeDescriptor* FloatToDateTimeStringConvertParams::GetType() const { return &StaticType; }

ObjectRef<Object> FloatToDateTimeStringConvertParams::Clone() const
{
    return MakeObject<FloatToDateTimeStringConvertParams>(*this);
}

void FloatToDateTimeStringConvertParams::SetDateTimeFormat(TextInputType format)
{
    SetNotified(_format, format, &DateTimeFormatPD, InvalidationMode::None);
}

void FloatToDateTimeStringConvertParams::Convert(const float& value, StringBuffer& result)
{
    // A failed channel reads not-a-number: shown as the number converters show it, never as a time of 0.
    if (std::isnan(value)) {
        result = u"----";
        return;
    }
    const uint32_t v = RoundToUnsigned(value);
    // Unpacks the date: 15 March 2024 is 2024 * 512 + 3 * 32 + 15 = 1036399, which splits back
    // into 15, 3 and 2024. The fields aren't checked against a calendar, so 0 shows as 00-00-0000
    // in day-first order.
    const auto day = static_cast<int32_t>(v & 31u);
    const auto month = static_cast<int32_t>((v / 32u) & 15u);
    const auto year = static_cast<int32_t>(v / 512u);
    switch (_format) {
    case TextInputType::DayMonthYear:
        result.Format(u"%02d-%02d-%04d", day, month, year);
        return;
    case TextInputType::YearMonthDay:
        result.Format(u"%04d-%02d-%02d", year, month, day);
        return;
    case TextInputType::MonthDayYear:
        result.Format(u"%02d/%02d/%04d", month, day, year);
        return;
    // Here the same integer is a count of seconds and the date fields go unused. 3661 gives
    // 01:01:01; hours don't wrap at a day, so 90000 gives 25:00:00.
    case TextInputType::Duration:
        result.Format(u"%02d:%02d:%02d", static_cast<int32_t>(v / 3600u), static_cast<int32_t>((v / 60u) % 60u),
                      static_cast<int32_t>(v % 60u));
        return;
    // A format without a case above reaches the assert, and result keeps what the caller passed
    // in.
    default:
        break;
    }
    DRAWING_ASSERT_TEXT("Not implemented.");
}

void FloatToDateTimeStringConvertParams::ConvertBack(const StringBuffer&, float& result) { result = 0.0f; }

} // namespace Drawing
