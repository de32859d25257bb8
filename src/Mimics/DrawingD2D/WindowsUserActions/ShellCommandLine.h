#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Drawing::Windows {

// The texts of a page's shell command made into a program start: no shell
// ever sees them.
namespace ShellCommandLine {

// Each %NAME% replaced by the environment variable's value; a name that is
// not set, and a lone %, stay as written.
std::u16string ExpandEnvironment(std::u16string_view text);
// A path written with Windows separators, made native.
std::u16string NativePath(std::u16string_view path);
// The arguments of a Windows command line: blanks and tabs separate them,
// double quotes group, "" inside quotes is one quote, and backslashes are
// literal unless they come before a quote (2n backslashes: n and the quote
// groups; 2n + 1: n and a literal quote).
std::vector<std::u16string> SplitArguments(std::u16string_view parameters);

} // namespace ShellCommandLine

} // namespace Drawing::Windows
