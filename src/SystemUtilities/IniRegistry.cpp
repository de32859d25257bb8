/*
 * Maps registry-style keys and values onto the sections and entries of one INI file. Reads, writes
 * and deletions turn root and key path into a section name through SectionName, then work through
 * an IniFile made for that call, so only the path is kept between calls. Numbers travel as text:
 * WriteDword builds the form that ParseDword recognises when Read fetches it.
 */
#include "SystemUtilities/IniRegistry.h"

#include "SystemUtilities/IniFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <system_error>

namespace {

constexpr std::string_view kDwordPrefix = "dword:";

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Takes the prefix in either case and exactly eight hex digits: "dword:0000000a" gives 10, while
// "dword:a" has 7 characters instead of 14 and stays text.
std::optional<uint32_t> ParseDword(std::string_view text)
{
    if (text.size() != kDwordPrefix.size() + 8
        || !EqualsIgnoringCase(text.substr(0, kDwordPrefix.size()), kDwordPrefix))
        return std::nullopt;
    uint32_t value = 0;
    const char* first = text.data() + kDwordPrefix.size();
    const auto result = std::from_chars(first, text.data() + text.size(), value, 16);
    // from_chars stops without an error at the first character that is no hex digit, so the end
    // must be reached too: "dword:12x45678" stops after 12 and is refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Key paths may come with a leading or trailing backslash.
std::string_view TrimSeparators(std::string_view path)
{
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    return path;
}

} // namespace

std::filesystem::path IniRegistry::DefaultPath()
{
    if (const char* path = std::getenv("HALVEX_REGISTRY"); path != nullptr && path[0] != 0)
        return path;
    std::filesystem::path folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] != 0)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr)
        folder = std::filesystem::path(home) / ".config";
    return folder / "halvex" / "registry.ini";
}

IniRegistry::IniRegistry()
    : _path(DefaultPath())
{}

IniRegistry::IniRegistry(std::filesystem::path path)
    : _path(std::move(path))
{}

std::string IniRegistry::SectionName(Root root, std::string_view keyPath)
{
    // Trimmed first, so that "\A\B\" and "A\B" name the same section; backslashes inside the path
    // stay.
    const std::string_view path = TrimSeparators(keyPath);
    switch (root) {
    case Root::kLocalMachine:
        return "HKEY_LOCAL_MACHINE\\" + std::string(path);
    case Root::kCurrentConfig:
        return "HKEY_CURRENT_CONFIG\\" + std::string(path);
    case Root::kCurrentUser:
        break;
    }
    return std::string(path);
}

IniValue<bool> IniRegistry::KeyExists(Root root, std::string_view keyPath) const
{
    const std::string section = SectionName(root, keyPath);
    // The whole section name must match: with only [A\B] in the file, key A does not exist. Map
    // keeps an unreadable file apart from a missing key.
    return IniFile(_path).SectionNames().Map([&](const std::vector<std::string>& sections) {
        return std::any_of(sections.begin(), sections.end(),
                           [&](const std::string& name) { return EqualsIgnoringCase(name, section); });
    });
}

IniValue<std::optional<RegistryValue>> IniRegistry::Read(Root root, std::string_view keyPath,
                                                         std::string_view valueName) const
{
    using Result = IniValue<std::optional<RegistryValue>>;
    const IniRead stored = IniFile(_path).Find(SectionName(root, keyPath), valueName);
    if (stored.IsUnreadable())
        return Result::Unreadable();
    if (stored.IsAbsent())
        return Result(std::nullopt);
    RegistryValue value;
    if (const std::optional<uint32_t> number = ParseDword(stored.Text())) {
        value.type = RegistryValue::Type::kDword;
        value.dword = *number;
    }
    // The stored text is kept for a number as well; the type alone tells the two apart.
    value.text = stored.Text();
    return Result(value);
}

bool IniRegistry::WriteString(Root root, std::string_view keyPath, std::string_view valueName, std::string_view text)
{
    // A path that is a bare file name has an empty parent, so an error here must not stop the
    // write; the caller gets the result of the write itself.
    std::error_code ignored;
    std::filesystem::create_directories(_path.parent_path(), ignored);
    return IniFile(_path).WriteString(SectionName(root, keyPath), valueName, text);
}

bool IniRegistry::WriteDword(Root root, std::string_view keyPath, std::string_view valueName, uint32_t value)
{
    // Eight digits hold the largest 32-bit value, so to_chars cannot run out of room. 255 gives
    // "ff", padded to "dword:000000ff", the length ParseDword insists on.
    char digits[8];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value, 16);
    const std::string hex(digits, result.ptr);
    return WriteString(root, keyPath, valueName, std::string(kDwordPrefix) + std::string(8 - hex.size(), '0') + hex);
}

bool IniRegistry::DeleteValue(Root root, std::string_view keyPath, std::string_view valueName)
{
    return IniFile(_path).DeleteKey(SectionName(root, keyPath), valueName);
}
