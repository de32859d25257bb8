#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-16 (the engine's text) to and from UTF-8 (files, Qt, logs). Unpaired
// surrogates and malformed UTF-8 become U+FFFD, one for each maximal
// ill-formed subsequence, so a bad byte never swallows good text after it.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

} // namespace platform
