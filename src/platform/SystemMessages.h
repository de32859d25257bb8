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
// code's text; unknown codes get "Unknown error 0x" and eight hex digits.
std::u16string HResultErrorText(uint32_t hr);

} // namespace platform
