/*
 * Compares the versions of installed program files with a text table of expected versions, so that
 * start-up can stop at the first mismatch. LoadVersionFile has to run first: it fills _table
 * through ParseVersionFile, and a check made on an empty table fails with "not listed". Names are
 * keyed in upper case, so lookups pass through Upper or use a literal in capitals. An entry
 * holding one version is compared as text, while an entry holding two limits is compared as packed
 * 64-bit numbers. The outcome travels back as a Result, whose default state means passed.
 */
#include "app/station/ComponentVersionCheck.h"

#include "SystemUtilities/IniFile.h"
#include "SystemUtilities/PathMapping.h"

#include <fstream>
#include <sstream>

namespace {

// Changes the letters a to z and nothing else, whatever the locale, so a key made while parsing
// and a key made for a lookup come out alike.
std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

ComponentVersionCheck::Result Fail(std::string message) { return {false, std::move(message)}; }

std::string NotListed(std::string_view name)
{
    return "Unable to retreive version info of: " + std::string(name) + ", file not listed in versions.csv.";
}

} // namespace

ComponentVersionCheck::Result ComponentVersionCheck::LoadVersionFile(const std::filesystem::path& path)
{
    // Binary mode leaves carriage returns in the text; ParseVersionFile drops them.
    std::ifstream in(PathMapping::FindCaseInsensitive(path), std::ios::binary);
    std::ostringstream text;
    // Streaming an empty file inserts no characters, which sets the fail bit, so an empty file is
    // reported like a missing one.
    if (!in || !(text << in.rdbuf()))
        return Fail("Can NOT Load Version File Name: " + path.string() + ".");
    ParseVersionFile(text.str());
    return {};
}

void ComponentVersionCheck::ParseVersionFile(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line;
        for (char c : text.substr(start, end - start)) {
            if (c != ' ' && c != '\r')
                line += c;
        }
        start = end + 1;
        line = Upper(line);
        const std::size_t comma = line.find(',');
        std::string name = line.substr(0, comma);
        if (name.empty())
            continue;
        // Splitting at the first comma alone keeps a range together in the value. A line without a
        // comma is listed with an empty version.
        _table[std::move(name)] = comma == std::string::npos ? std::string() : line.substr(comma + 1);
    }
}

// The map's transparent comparison finds a string_view without building a string. The pointer
// refers into _table, so parsing again may change the text behind it.
const std::string* ComponentVersionCheck::Find(std::string_view upperName) const
{
    const auto it = _table.find(upperName);
    return it == _table.end() ? nullptr : &it->second;
}

std::uint64_t ComponentVersionCheck::VersionFromText(std::string_view text)
{
    std::uint64_t value = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        if (part.empty())
            break;
        value = value * 65536 + static_cast<std::uint64_t>(IniFile::ParseInt64(part));
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    return value;
}

std::string ComponentVersionCheck::FormatVersion(std::uint64_t version)
{
    std::string text;
    for (int shift = 48; shift >= 0; shift -= 16) {
        text += std::to_string((version >> shift) & 0xFFFF);
        if (shift > 0)
            text += '.';
    }
    return text;
}

std::uint64_t ComponentVersionCheck::OwnProductVersion()
{
    // The same packing as four parts in VersionFromText: 16 bits for each part, the major number
    // on top.
    return (std::uint64_t{ZV_VERSION_MAJOR + 0u} << 48) | (std::uint64_t{ZV_VERSION_MINOR + 0u} << 32)
        | (std::uint64_t{ZV_VERSION_PATCH + 0u} << 16) | std::uint64_t{ZV_VERSION_TWEAK + 0u};
}

ComponentVersionCheck::Result ComponentVersionCheck::CheckProductVersion(const ComponentInfo& file) const
{
    // The version is optional and is dereferenced further down, so this test has to stay ahead of
    // that.
    if (!file.productVersion)
        return Fail("GetProductVersion was not able to retreive versioninfo of File: " + file.path + ".");
    if (file.originalFileName.empty())
        return Fail("GetOriginalFileName was not able to retreive Original File Name: " + file.path + ".");
    // The lookup uses the name stored inside the file, so a renamed file is still compared with
    // its own entry.
    const std::string* entry = Find(Upper(file.originalFileName));
    if (!entry)
        return Fail(NotListed(file.path));
    const std::string version = FormatVersion(*file.productVersion);
    if (entry->find(',', 1) == std::string::npos) {
        if (*entry != version)
            return Fail("Productversion conflict " + file.path + ": " + version + " should be version: " + *entry);
        return {};
    }
    const std::size_t comma = entry->find(',');
    const std::string minimum = entry->substr(0, comma);
    const std::string maximum = entry->substr(comma + 1);
    if (*file.productVersion < VersionFromText(minimum) || *file.productVersion > VersionFromText(maximum)) {
        return Fail("Productversion conflict " + file.path + ": " + version + " should be version: >=" + minimum
                    + " AND <=" + maximum);
    }
    return {};
}

ComponentVersionCheck::Result
ComponentVersionCheck::CheckYoqMektVersion(const std::filesystem::path& yoqMektFolder) const
{
    // A missing file or key gives an empty text, which then fails against any entry that names a
    // version.
    std::string installed = IniFile(PathMapping::FindCaseInsensitive(yoqMektFolder / "YOQMEKTROM.ini"))
                                .GetString("INSTALL", "SetupSpecVersion", "")
                                .Or("");
    if (installed.size() > 24)
        installed.resize(24);
    const std::string* entry = Find("YOQMEKT.EXE");
    if (!entry)
        return Fail(NotListed("YOQMEKT.EXE"));
    if (installed != *entry)
        return Fail("Productversion conflict YOQMEKT.EXE: " + installed + " should be version: " + *entry);
    return {};
}

ComponentVersionCheck::Result ComponentVersionCheck::CheckStartupComponents(const StartupComponents& components,
                                                                            IComponentInfoReader& reader) const
{
    std::vector<std::string> names = {components.ownExecutable};
    if (components.redundantNetworkRunning)
        names.emplace_back("Vorlinet.exe");
    if (components.allowConfig)
        names.emplace_back("yoq.exe");
    if (components.allowEditor) {
        names.emplace_back("Editor.exe");
        names.emplace_back("KIVO.exe");
    }
    names.push_back(components.proxyStubLibrary);
    if (components.useDpKeyboard)
        names.push_back(components.dpKeyboardPlugin);
    // Stops at the first failure, so later files are not even read, and the YOQMEKT check below
    // runs after all of these have passed.
    for (const std::string& name : names) {
        Result result = CheckProductVersion(reader.Read(name));
        if (!result.passed)
            return result;
    }
    if (components.useCheckYoqMekt)
        return CheckYoqMektVersion(components.yoqMektFolder);
    return {};
}
