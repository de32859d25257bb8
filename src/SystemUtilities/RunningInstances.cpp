/*
 * Counts other processes by walking the numeric entries of /proc and comparing the file name
 * behind each "exe" link with the wanted name, stopping as soon as enough are found.
 */
#include "SystemUtilities/RunningInstances.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, so bytes above 127 must
               // pass through unsigned char.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool CountRunningInstances(std::string_view moduleBaseName, int n)
{
    std::error_code error;
    std::filesystem::directory_iterator processes("/proc", error);
    if (error)
        return false;
    const pid_t self = getpid();
    int count = 0;
    for (const auto& item : processes) {
        const std::string name = item.path().filename().string();
        pid_t pid = 0;
        const auto parsed = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a number: "self" does not parse, and "12a" stops before its end,
        // so both are skipped.
        if (parsed.ec != std::errc() || parsed.ptr != name.data() + name.size() || pid == self)
            continue;
        std::error_code linkError;
        const std::filesystem::path executable = std::filesystem::read_symlink(item.path() / "exe", linkError);
        if (linkError)
            continue;
        if (EqualsIgnoringCase(executable.filename().string(), moduleBaseName) && ++count >= n)
            return true;
    }
    return false;
}
