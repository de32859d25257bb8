/*
 * Declares one converter template for float and double sources, with three settings: decimals,
 * prefix and suffix. Convert and ConvertBack are defined in the source file and instantiated there
 * for those two types only, so another S would need its own instantiation and its own set of
 * static descriptors. ConvertBack parses in single precision for doubles too, so a double may lose
 * digits on the way through text.
 */
#pragma once

#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {

// A number as prefix, fixed decimals and suffix; NaN shows "----". Reading
// back skips the prefix and parses a single-precision number, ignoring the
// rest; no digits read back as NaN. S is Float or Double.
template <class S>
class NumberToStringConvertParams : public TypedConvertParams<S, TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> DecimalPlacesPD;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> PrefixPD;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> SuffixPD;

    // Reads the static descriptors, so these must be initialised before the first instance is
    // made.
    NumberToStringConvertParams()
        : _decimalPlaces(DecimalPlacesPD.GetDefaultValue())
        , _prefix(PrefixPD.GetDefaultValue())
        , _suffix(SuffixPD.GetDefaultValue())
    {}
    NumberToStringConvertParams(const NumberToStringConvertParams& other) = default;

    const TypeDescriptor* GetType() const override { return &StaticType; }
    ObjectRef<Object> Clone() const override { return MakeObject<NumberToStringConvertParams>(*this); }
    void Convert(const typename S::ValueType& value, StringBuffer& result) override;
    void ConvertBack(const StringBuffer& value, typename S::ValueType& result) override;

private:
    // Holds the setting as written; the cap on decimals is applied in Convert, not when the
    // property is set.
    uint32_t _decimalPlaces;
    StringBuffer _prefix;
    // Only written, never matched when reading back: parsing simply ends before it.
    StringBuffer _suffix;
};

using DoubleToStringConvertParams = NumberToStringConvertParams<DoublePDTraits>;
using FloatToStringConvertParams = NumberToStringConvertParams<FloatPDTraits>;

// Without an initialiser these are declarations, not definitions. They tell every includer that
// the static members are specialised in the source file, and must come before anything that would
// instantiate them, including the extern templates below.
template <>
const TypeDescriptor DoubleToStringConvertParams::StaticType;
template <>
StaticValuePropertyDescriptor<UInt32PDTraits> DoubleToStringConvertParams::DecimalPlacesPD;
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits> DoubleToStringConvertParams::PrefixPD;
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits> DoubleToStringConvertParams::SuffixPD;
template <>
const TypeDescriptor FloatToStringConvertParams::StaticType;
template <>
StaticValuePropertyDescriptor<UInt32PDTraits> FloatToStringConvertParams::DecimalPlacesPD;
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits> FloatToStringConvertParams::PrefixPD;
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits> FloatToStringConvertParams::SuffixPD;

// Keeps includers from instantiating the class themselves; they link to the instantiations in the
// source file.
extern template class NumberToStringConvertParams<DoublePDTraits>;
extern template class NumberToStringConvertParams<FloatPDTraits>;

} // namespace Drawing
