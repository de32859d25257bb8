#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The line reading the simulator's text files share: UTF-8 lines, '#' or ';'
// starting a comment line, keys without regard to case.
class SimulatorFileText {
public:
    // The whole file; false with "cannot open <path>" when it cannot be read.
    static bool ReadFile(const std::filesystem::path& path, std::string& content, std::string& error);

    // The next line, without its '\n', taken off the front of text.
    static std::string_view NextLine(std::string_view& text);

    // A trimmed line that carries nothing: empty or a comment.
    static bool IsBlankOrComment(std::string_view line);

    // Without spaces, tabs and line ends at either end.
    static std::string_view Trim(std::string_view text);

    // ASCII letters in lower case; other bytes kept.
    static std::string Lower(std::string_view text);
};
