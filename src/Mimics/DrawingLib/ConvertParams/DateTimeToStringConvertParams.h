#pragma once

#include "Mimics/DrawingLib/ConvertParams/DateTimeFormat.h"
#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// A point in time as the local time or date of the program's time zone.
// There is no way back: reading back gives 0.
class DateTimeToStringConvertParams : public TypedConvertParams<DateTimePDTraits, TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<DateTimeFormatPDTraits> FormatPD;

    DateTimeToStringConvertParams();
    DateTimeToStringConvertParams(const DateTimeToStringConvertParams& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    // A time the local-time conversion cannot break down shows "----".
    void Convert(const int64_t& value, StringBuffer& result) override;
    void ConvertBack(const StringBuffer& value, int64_t& result) override;

private:
    DateTimeFormat _format;
};

} // namespace Drawing
