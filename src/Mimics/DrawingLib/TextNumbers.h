#pragma once

namespace Drawing {

// Locale-independent float reading for the page-file text forms: skips
// leading blanks like the C runtime conversion, then reads a decimal or
// exponent form ("1e3", "-0.5", "inf", "nan"). Answers the position after
// the number, or null when no number starts there.
const char16_t* ParseTextFloat(const char16_t* begin, const char16_t* end, float& value);

} // namespace Drawing
