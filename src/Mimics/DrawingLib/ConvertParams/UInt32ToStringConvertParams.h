#pragma once

#include "Mimics/DrawingLib/ConvertParams/ConversionFormat.h"
#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// An unsigned number, or a count of seconds as a duration, between a prefix
// and a suffix.
class UInt32ToStringConvertParams : public TypedConvertParams<UInt32PDTraits, TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> PrefixPD;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> SuffixPD;
    static StaticValuePropertyDescriptor<ConversionFormatPDTraits> ConversionFormatPD;

    UInt32ToStringConvertParams();
    UInt32ToStringConvertParams(const UInt32ToStringConvertParams& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void Convert(const uint32_t& value, StringBuffer& result) override;
    // Only Generic reads a number back; no digits give 999, the time formats 0.
    void ConvertBack(const StringBuffer& value, uint32_t& result) override;

    ConversionFormat GetConversionFormat() const noexcept { return _conversionFormat; }
    void SetConversionFormat(ConversionFormat format);

private:
    StringBuffer _prefix;
    StringBuffer _suffix;
    ConversionFormat _conversionFormat;
};

} // namespace Drawing
