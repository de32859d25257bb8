#pragma once

namespace Drawing {

// Locale-independent number reading for the page-file text forms, with the C
// runtime's strtod rules: leading white space, an optional sign, decimal or
// hexadecimal digits with an optional exponent ("1e3", "0x1p4"), "inf",
// "infinity" and "nan". Overflow gives infinity and underflow zero. Answers
// the position after the number, or null when no number starts there.
const char16_t* ParseTextNumber(const char16_t* begin, const char16_t* end, double& value);

// The same, narrowed to float as the C runtime's float conversions do.
const char16_t* ParseTextFloat(const char16_t* begin, const char16_t* end, float& value);

} // namespace Drawing
