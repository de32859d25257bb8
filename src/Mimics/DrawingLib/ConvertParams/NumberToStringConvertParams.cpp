/*
 * Turns floats and doubles into text with a prefix, fixed decimals and a suffix, and parses such
 * text back. The conversion bodies are written once as templates and instantiated here for the two
 * number types, while the descriptors and type descriptors are spelled out for each. Both
 * directions use NaN for a missing number: Convert shows it as dashes, and ConvertBack returns it
 * when parsing fails.
 */
#include "Mimics/DrawingLib/ConvertParams/NumberToStringConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/TextNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Drawing {

namespace {

// Every double's fixed form ends within this many decimals (the smallest
// subnormal, 2^-1074, has exactly 1074): more would only add zeros, up to a
// gigabyte of them on each update for a page's stray value.
constexpr uint32_t kMaxDecimalPlaces
    = static_cast<uint32_t>(std::numeric_limits<double>::digits - std::numeric_limits<double>::min_exponent);

} // namespace

template <class S>
void NumberToStringConvertParams<S>::Convert(const typename S::ValueType& value, StringBuffer& result)
{
    // Tested before formatting, so NaN appears as bare dashes without prefix or suffix.
    if (std::isnan(value)) {
        result = u"----";
        return;
    }
    // The limit works out as 53 + 1021 = 1074. It has to be applied before the cast: a huge
    // unsigned setting would otherwise turn negative as int32_t, and printf-style formatting
    // treats a negative precision as if none were given.
    const auto places = static_cast<int32_t>(std::min(_decimalPlaces, kMaxDecimalPlaces));
    // The star takes the number of decimals from the places argument. With prefix "T=", one
    // decimal and suffix " C", 21.46 becomes "T=21.5 C".
    result.Format(u"%s%.*f%s", _prefix, places, static_cast<double>(value), _suffix);
}

template <class S>
void NumberToStringConvertParams<S>::ConvertBack(const StringBuffer& value, typename S::ValueType& result)
{
    const std::u16string_view text = value.View();
    const std::u16string_view prefix = _prefix.View();
    std::size_t start = 0;
    // The prefix is optional on input: with prefix "T=", both "T=21.5" and "21.5" are parsed from
    // the first digit. The match is exact, including case.
    if (text.starts_with(prefix))
        start = prefix.size();
    float parsed = 0.0f;
    // A null return means that no number was read, so NaN is stored instead of the initial 0,
    // which would look like a real reading.
    if (ParseTextFloat(text.data() + start, text.data() + text.size(), parsed) == nullptr)
        parsed = std::numeric_limits<float>::quiet_NaN();
    result = parsed;
}

// These emit the code that the extern template declarations in the header promise to other source
// files.
template class NumberToStringConvertParams<DoublePDTraits>;
template class NumberToStringConvertParams<FloatPDTraits>;

using DoubleCPs = DoubleToStringConvertParams;
using FloatCPs = FloatToStringConvertParams;

// The float descriptors below repeat these names and defaults, so keep the two sets in step. With
// the default of 0 decimals, 21.46 is shown as 21.
template <>
StaticValuePropertyDescriptor<UInt32PDTraits>
    DoubleCPs::DecimalPlacesPD({.name = u"DecimalPlaces"}, 0u,
                               FieldAccessors<UInt32PDTraits, &DoubleCPs::_decimalPlaces>());
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    DoubleCPs::PrefixPD({.name = u"Prefix"}, StringBuffer(),
                        FieldAccessors<TranslatableStringPDTraits, &DoubleCPs::_prefix>());
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    DoubleCPs::SuffixPD({.name = u"Suffix"}, StringBuffer(),
                        FieldAccessors<TranslatableStringPDTraits, &DoubleCPs::_suffix>());
template <>
StaticValuePropertyDescriptor<UInt32PDTraits>
    FloatCPs::DecimalPlacesPD({.name = u"DecimalPlaces"}, 0u,
                              FieldAccessors<UInt32PDTraits, &FloatCPs::_decimalPlaces>());
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    FloatCPs::PrefixPD({.name = u"Prefix"}, StringBuffer(),
                       FieldAccessors<TranslatableStringPDTraits, &FloatCPs::_prefix>());
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    FloatCPs::SuffixPD({.name = u"Suffix"}, StringBuffer(),
                       FieldAccessors<TranslatableStringPDTraits, &FloatCPs::_suffix>());

namespace {
PropertyDescriptor* const kDoublePDs[] = {&DoubleCPs::DecimalPlacesPD, &DoubleCPs::PrefixPD, &DoubleCPs::SuffixPD};
PropertyDescriptor* const kFloatPDs[] = {&FloatCPs::DecimalPlacesPD, &FloatCPs::PrefixPD, &FloatCPs::SuffixPD};
} // namespace

template <>
const TypeDescriptor DoubleCPs::StaticType(u"DoubleToStringConvertParams", u"DoubleToStringConvertParams",
                                           &ConvertParams::StaticType, CreateObject<DoubleCPs>, kDoublePDs);
template <>
const TypeDescriptor FloatCPs::StaticType(u"FloatToStringConvertParams", u"FloatToStringConvertParams",
                                          &ConvertParams::StaticType, CreateObject<FloatCPs>, kFloatPDs);

} // namespace Drawing
