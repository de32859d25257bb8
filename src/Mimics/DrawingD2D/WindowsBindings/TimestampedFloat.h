#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// A run chart run's live value: a value with the time it was taken.
struct TimestampedFloat {
    int64_t timeStamp = 0;
    float value = 0.0f;

    friend bool operator==(const TimestampedFloat& a, const TimestampedFloat& b) noexcept
    {
        return a.timeStamp == b.timeStamp && a.value == b.value;
    }
};

// Written as the value ("%g"); there is no text form to read one from.
struct TimestampedFloatPDTraits : PDTraitsBase<TimestampedFloat> {
    static const char16_t* GetDataTypeName() { return u"TimestampedFloat"; }
    static void Format(const TimestampedFloat& value, StringBuffer& text);
    static bool Parse(const char16_t* begin, const char16_t* end, TimestampedFloat& value);
};

} // namespace Drawing::Windows
