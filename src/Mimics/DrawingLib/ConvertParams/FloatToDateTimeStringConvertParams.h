#pragma once

#include "Mimics/DrawingLib/ConvertParams/TextInputType.h"
#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// A number carrying a packed date (day in bits 0-4, month in bits 5-8, the
// year above) or a count of seconds, as text. Reading back gives 0.
class FloatToDateTimeStringConvertParams : public TypedConvertParams<FloatPDTraits, TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<DateTextInputTypePDTraits> DateTimeFormatPD;

    FloatToDateTimeStringConvertParams();
    FloatToDateTimeStringConvertParams(const FloatToDateTimeStringConvertParams& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    // Not-a-number (a failed channel) shows "----"; negative values count as 0.
    void Convert(const float& value, StringBuffer& result) override;
    void ConvertBack(const StringBuffer& value, float& result) override;

    TextInputType GetDateTimeFormat() const noexcept { return _format; }
    void SetDateTimeFormat(TextInputType format);

private:
    TextInputType _format;
};

} // namespace Drawing
