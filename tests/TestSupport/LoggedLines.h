#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace TestSupport {

// The diagnostic log's entries in a log folder, each as its report type,
// source and message apart by tabs, without the time it was made.
inline std::vector<std::string> LoggedLines(const std::filesystem::path& folder)
{
    std::vector<std::string> lines;
    std::error_code code;
    for (auto it = std::filesystem::directory_iterator(folder, code);
         !code && it != std::filesystem::directory_iterator(); it.increment(code)) {
        if (it->path().extension() != ".log")
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            const std::size_t tab = line.find('\t');
            lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
        }
    }
    return lines;
}

} // namespace TestSupport
