/*
 * Turns an unsigned number into text between a prefix and a suffix, either as it stands or as a
 * count of seconds laid out as a duration, and reads plain numbers back. Convert picks the layout
 * from the conversion format. ConvertBack skips a leading prefix and hands the rest to a parser
 * that follows C rules and stops at the first character after the number that is not a digit,
 * which is how a suffix such as " V" drops out. Prefix and suffix are bound to their fields, while
 * the format goes through a notifying setter.
 */
#include "Mimics/DrawingLib/ConvertParams/UInt32ToStringConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

namespace {

// Tab to carriage return also covers line feed, vertical tab and form feed.
bool IsCSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The C library's unsigned conversion of a 32-bit long: white space, a sign,
// decimal digits; a minus negates modulo 2^32 and overflow saturates.
bool ParseCUnsigned(const char16_t* p, const char16_t* end, uint32_t& value)
{
    while (p != end && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    uint64_t number = 0;
    bool anyDigit = false;
    bool overflow = false;
    for (; p != end && *p >= u'0' && *p <= u'9'; ++p) {
        anyDigit = true;
        number = number * 10 + static_cast<uint64_t>(*p - u'0');
        // The 64-bit total cannot wrap, since it is held at 4294967295 before the next digit
        // multiplies it. Once over, each further digit goes over again.
        if (number > 0xFFFFFFFFull) {
            overflow = true;
            number = 0xFFFFFFFFull;
        }
    }
    // A lone sign or an empty text fails and leaves value untouched.
    if (!anyDigit)
        return false;
    // Overflow wins over the sign: "-5" gives 4294967291, but "-4294967296" gives 4294967295.
    if (overflow)
        value = 0xFFFFFFFFu;
    else
        value = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(number)) : static_cast<uint32_t>(number);
    return true;
}

} // namespace

StaticValuePropertyDescriptor<TranslatableStringPDTraits> UInt32ToStringConvertParams::PrefixPD(
    {.name = u"Prefix"}, StringBuffer(),
    FieldAccessors<TranslatableStringPDTraits, &UInt32ToStringConvertParams::_prefix>());
StaticValuePropertyDescriptor<TranslatableStringPDTraits> UInt32ToStringConvertParams::SuffixPD(
    {.name = u"Suffix"}, StringBuffer(),
    FieldAccessors<TranslatableStringPDTraits, &UInt32ToStringConvertParams::_suffix>());
StaticValuePropertyDescriptor<ConversionFormatPDTraits> UInt32ToStringConvertParams::ConversionFormatPD(
    {.name = u"ConversionFormat"}, ConversionFormat::Generic,
    MemberAccessors<ConversionFormatPDTraits, &UInt32ToStringConvertParams::GetConversionFormat,
                    &UInt32ToStringConvertParams::SetConversionFormat>());

namespace {
PropertyDescriptor* const kUInt32ToStringPDs[]
    = {&UInt32ToStringConvertParams::PrefixPD, &UInt32ToStringConvertParams::SuffixPD,
       &UInt32ToStringConvertParams::ConversionFormatPD};
} // namespace

const TypeDescriptor UInt32ToStringConvertParams::StaticType(u"UInt32ToStringConvertParams",
                                                             u"UInt32ToStringConvertParams", &ConvertParams::StaticType,
                                                             CreateObject<UInt32ToStringConvertParams>,
                                                             kUInt32ToStringPDs);

UInt32ToStringConvertParams::UInt32ToStringConvertParams()
    : _prefix(PrefixPD.GetDefaultValue())
    , _suffix(SuffixPD.GetDefaultValue())
    , _conversionFormat(ConversionFormatPD.GetDefaultValue())
{}

const TypeDescriptor* UInt32ToStringConvertParams::GetType() const { return &StaticType; }

ObjectRef<Object> UInt32ToStringConvertParams::Clone() const { return MakeObject<UInt32ToStringConvertParams>(*this); }

void UInt32ToStringConvertParams::SetConversionFormat(ConversionFormat format)
{
    SetNotified(_conversionFormat, format, &ConversionFormatPD, InvalidationMode::None);
}

void UInt32ToStringConvertParams::Convert(const uint32_t& value, StringBuffer& result)
{
    const uint32_t n = value;
    switch (_conversionFormat) {
    case ConversionFormat::Generic:
        result.Format(u"%s%u%s", _prefix, n, _suffix);
        return;
    // Rounds to the nearest minute, half up: 89 seconds give 1, 90 give 2.
    case ConversionFormat::Minutes:
        // 64-bit so that the rounding cannot wrap near the top of the range.
        result.Format(u"%s%u%s", _prefix, static_cast<uint32_t>((static_cast<uint64_t>(n) + 30) / 60), _suffix);
        return;
    // Minutes run past 59, as there is no hour field: 3725 seconds give 62:05.
    case ConversionFormat::MinutesSeconds:
        result.Format(u"%s%u:%02u%s", _prefix, n / 60, n % 60, _suffix);
        return;
    // Whole hours, cut off rather than rounded: 7199 seconds give 1.
    case ConversionFormat::Hours:
        result.Format(u"%s%u%s", _prefix, n / 3600, _suffix);
        return;
    // Leftover seconds are dropped: 3725 gives 1:02.
    case ConversionFormat::HoursMinutes:
        result.Format(u"%s%u:%02u%s", _prefix, n / 3600, (n / 60) % 60, _suffix);
        return;
    case ConversionFormat::HoursMinutesSeconds:
        result.Format(u"%s%u:%02u:%02u%s", _prefix, n / 3600, (n / 60) % 60, n % 60, _suffix);
        return;
    }
    // Reached only by a format value outside the cases above; the text is then empty.
    result.Clear();
}

void UInt32ToStringConvertParams::ConvertBack(const StringBuffer& value, uint32_t& result)
{
    const std::u16string_view text = value.View();
    std::size_t start = 0;
    // An empty prefix matches with length 0. With prefix "No. ", the text "No. 42 m" is parsed
    // from "42 m" and gives 42.
    if (text.starts_with(_prefix.View()))
        start = _prefix.GetStrLen();
    if (_conversionFormat != ConversionFormat::Generic) {
        result = 0;
        return;
    }
    if (!ParseCUnsigned(text.data() + start, text.data() + text.size(), result))
        result = 999;
}

} // namespace Drawing
