#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <string_view>

namespace Drawing {

// Path text as page files hold it: authored on Windows, so "\" and "/" both
// separate, and "C:" names a drive. The host maps the result to a native
// path; these functions only work on the text.

// False for a path that starts with a separator or a drive ("C:").
bool PathIsRelative(std::u16string_view path) noexcept;
// Removes the last component and its separator, keeping a root ("C:\",
// "\"); answers whether anything was removed. "p.vemx" becomes empty.
bool PathRemoveFileSpec(StringBuffer& path);
// file taken relative to directory unless it is absolute (a path rooted
// without drive takes the drive of directory); "." and ".." components are
// resolved, never above the root.
StringBuffer PathCombine(std::u16string_view directory, std::u16string_view file);
// Whether a segment after the root is "." or "..": PathCombine joins a
// relative file without one to a non-empty directory without one as they
// are, with PathJoinSeparator(directory) between them.
bool PathHasDotSegment(std::u16string_view path) noexcept;
// The separator PathCombine puts between directory and a relative file: the
// one directory uses, or none (0) when directory ends in a separator.
char16_t PathJoinSeparator(std::u16string_view directory) noexcept;
// directory, separator (none when 0) and file one after the other, as
// PathCombine joins them; file is not empty.
StringBuffer PathJoin(std::u16string_view directory, char16_t separator, std::u16string_view file);

} // namespace Drawing
