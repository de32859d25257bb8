/*
 * Formats a packed version number and a file's modification time, in local time, as text.
 */
#include "SystemUtilities/FileInfo.h"

#include <sys/stat.h>

#include <charconv>
#include <ctime>

std::string FormatVersionQuad(uint64_t version)
{
    std::string text;
    for (int shift = 48; shift >= 0; shift -= 16) {
        char digits[8];
        const auto result = std::to_chars(digits, digits + sizeof(digits), static_cast<int>(version >> shift & 0xFFFF));
        text.append(digits, result.ptr);
        if (shift != 0)
            text += '.';
    }
    return text;
}

bool GetFileModifiedText(const std::filesystem::path& path, std::string& text)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return false;
    std::tm parts{};
    char buffer[32];
    if (localtime_r(&status.st_mtime, &parts) == nullptr
        || std::strftime(buffer, sizeof(buffer), "%Y-%m-%d %H:%M", &parts) == 0)
        return false;
    // Reached only when every step worked; on failure the caller's text is unchanged.
    text = buffer;
    return true;
}
