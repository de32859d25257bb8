#include "ioserver-sim/ConfigurationFile.h"

#include "ioserver-sim/SimulatorText.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace {

std::string_view Trim(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return result;
}

bool ParseInt(std::string_view text, int32_t& value)
{
    text = Trim(text);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

enum class Section { None, Page, Table, Group, Paths };

} // namespace

bool ConfigurationFile::Parse(std::string_view text, SimulatedConfiguration& configuration, std::string& error)
{
    SimulatedConfiguration result;
    Section section = Section::None;
    int32_t number = 0;
    int lineNumber = 0;
    const auto fail = [&](const std::string& reason) {
        error = "line " + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                return fail("unterminated section name");
            const std::string name = Lower(Trim(line.substr(1, line.size() - 2)));
            const std::size_t space = name.find(' ');
            const std::string kind = name.substr(0, space);
            if (kind == "table" && space == std::string::npos) {
                section = Section::Table;
            } else if (kind == "paths" && space == std::string::npos) {
                section = Section::Paths;
            } else if ((kind == "page" || kind == "group") && space != std::string::npos) {
                if (!ParseInt(std::string_view(name).substr(space + 1), number))
                    return fail("not a number: " + name.substr(space + 1));
                section = kind == "page" ? Section::Page : Section::Group;
                if (section == Section::Page)
                    result.pages[number];
            } else {
                return fail("unknown section: " + name);
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return fail("expected key = value");
        const std::string_view rawKey = Trim(line.substr(0, equals));
        const std::string key = Lower(rawKey);
        const std::string_view value = Trim(line.substr(equals + 1));
        switch (section) {
        case Section::None:
            return fail("key outside a section");
        case Section::Page:
            if (key == "file")
                result.pages[number].file = SimulatorText::FromUtf8(value);
            else if (key == "title")
                result.pages[number].title = SimulatorText::FromUtf8(value);
            else
                return fail("unknown page key: " + key);
            break;
        case Section::Table: {
            int32_t entryValue = 0;
            if (!ParseInt(value, entryValue))
                return fail("not a number: " + std::string(value));
            result.tableEntries.emplace_back(SimulatorText::FromUtf8(rawKey), entryValue);
            break;
        }
        case Section::Group:
            if (key != "name")
                return fail("unknown group key: " + key);
            result.groupNames[number] = SimulatorText::FromUtf8(value);
            break;
        case Section::Paths: {
            int32_t pathNumber = 0;
            if (!ParseInt(key, pathNumber))
                return fail("not a path number: " + key);
            result.paths[pathNumber] = SimulatorText::FromUtf8(value);
            break;
        }
        }
    }
    configuration = std::move(result);
    return true;
}

bool ConfigurationFile::Load(const std::filesystem::path& path, SimulatedConfiguration& configuration,
                             std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path.string();
        return false;
    }
    std::stringstream content;
    content << file.rdbuf();
    return Parse(content.str(), configuration, error);
}
