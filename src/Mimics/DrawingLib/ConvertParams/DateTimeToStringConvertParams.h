#pragma once

#include "Mimics/DrawingLib/ConvertParams/DateTimeFormat.h"
#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// A moment (seconds since 1970, UTC) as the time or date the station shows:
// the display zone's reading (DisplayTime.h). There is no way back: reading
// back gives 0.
class DateTimeToStringConvertParams : public TypedConvertParams<DateTimePDTraits, TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<DateTimeFormatPDTraits> FormatPD;

    DateTimeToStringConvertParams();
    DateTimeToStringConvertParams(const DateTimeToStringConvertParams& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    // A time whose reading the C library cannot break down shows "----".
    void Convert(const int64_t& value, StringBuffer& result) override;
    void ConvertBack(const StringBuffer& value, int64_t& result) override;

private:
    DateTimeFormat _format;
};

} // namespace Drawing
