/*
 * Splits a text file held in memory into lines without copying: ReadFile loads it, NextLine cuts
 * views off the front, and Trim must come before IsBlankOrComment, which looks at the first
 * character only.
 */
#include "ioserver-sim/SimulatorFileText.h"

#include <algorithm>
#include <fstream>
#include <sstream>

bool SimulatorFileText::ReadFile(const std::filesystem::path& path, std::string& content, std::string& error)
{
    // Binary mode keeps the '\r' of CRLF files; Trim takes it off later.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path.string();
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    content = text.str();
    return true;
}

std::string_view SimulatorFileText::NextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // "a\nb" leaves "b", then nothing. A final '\n' yields no extra empty line, so a caller can
    // loop until text is empty.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

bool SimulatorFileText::IsBlankOrComment(std::string_view line)
{
    return line.empty() || line.front() == '#' || line.front() == ';';
}

std::string_view SimulatorFileText::Trim(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string SimulatorFileText::Lower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return result;
}
