/*
 * Answers which version an installed component has, without opening the component itself. A name
 * equal to one of the two built-in ones gets the running build's version; any other is resolved to
 * a file, whose small text record beside it is then read and parsed. Each step that fails returns
 * what is known so far, so the caller always gets at least the path it asked for.
 */
#include "app/station/InstalledComponentInfoReader.h"

#include "SystemUtilities/IniFile.h"
#include "SystemUtilities/PathMapping.h"
#include "app/station/ComponentVersionCheck.h"

#include <system_error>
#include <utility>

InstalledComponentInfoReader::InstalledComponentInfoReader(std::filesystem::path programsFolder,
                                                           std::string ownExecutable, std::string builtInLibrary)
    : _programsFolder(std::move(programsFolder))
    , _ownExecutable(std::move(ownExecutable))
    , _builtInLibrary(std::move(builtInLibrary))
{}

ComponentInfo InstalledComponentInfoReader::Read(const std::string& name)
{
    ComponentInfo info;
    info.path = name;
    // The comparison is exact, including case and any folder in the name.
    if (name == _ownExecutable || name == _builtInLibrary) {
        info.productVersion = ComponentVersionCheck::OwnProductVersion();
        info.originalFileName = name;
        return info;
    }
    const std::filesystem::path named(name);
    const std::filesystem::path component
        = PathMapping::FindCaseInsensitive(named.is_absolute() ? named : _programsFolder / named);
    std::error_code error;
    if (!std::filesystem::is_regular_file(component, error))
        return info;
    std::filesystem::path record = component;
    // Appending with += extends the file name itself, so "yoq.exe" becomes "yoq.exe.version"; the
    // extension is not replaced.
    record += std::string(kRecordSuffix);
    record = PathMapping::FindCaseInsensitive(record);
    const std::uintmax_t size = std::filesystem::file_size(record, error);
    // A missing record ends here through the error code, before the file is parsed.
    if (error || size > kMaxRecordBytes)
        return info;
    const IniFile text(record);
    // A record that cannot be read names no version, as an empty one.
    info.productVersion = ParseProductVersion(text.GetString(kRecordSection, "ProductVersion", "").Or(""));
    info.originalFileName = text.GetString(kRecordSection, "OriginalFileName", "").Or("");
    return info;
}

std::optional<std::uint64_t> InstalledComponentInfoReader::ParseProductVersion(std::string_view text)
{
    std::uint64_t version = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text.empty() || text.front() != '.')
                return std::nullopt;
            text.remove_prefix(1);
        }
        std::uint32_t value = 0;
        std::size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            // Checking after each digit keeps the value far below the 32-bit limit however long
            // the text is: 65535 passes and 65536 is refused.
            value = value * 10 + static_cast<std::uint32_t>(text[digits] - '0');
            if (value > 0xFFFF)
                return std::nullopt;
            ++digits;
        }
        if (digits == 0)
            return std::nullopt;
        text.remove_prefix(digits);
        version = (version << 16) | value;
    }
    // Refuses leftovers, such as the ".5" of "1.2.3.4.5".
    if (!text.empty())
        return std::nullopt;
    return version;
}
