#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <string_view>

namespace Drawing {

// path written relative to the folder, with ".." where it leaves it, in the
// separator the folder uses. False (result untouched) when either is
// relative or they have different roots. Components compare without case,
// as on the system the pages are authored on.
bool PathMakeRelative(std::u16string_view folder, std::u16string_view path, StringBuffer& result);

} // namespace Drawing
