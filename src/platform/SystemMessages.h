#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Message texts for the error codes that our reports show. The texts carry
// no trailing line break; callers add their own.

// The text for a system error code, or nothing when the code is unknown.
std::optional<std::u16string> SystemMessageText(uint32_t code);

// The text for an HRESULT. Codes wrapping a system error code use that
// code's text; an unknown code of the dispatch range 0x80040200..0x8004FFFF
// gets "IDispatch error #" and its low 16 bits less 0x200 in decimal, any
// other unknown code "Unknown error 0x" and eight hex digits.
std::u16string HResultErrorText(uint32_t hr);

} // namespace platform
