#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the simulated server tells of the installation's configuration:
// pages, the table configuration, the group names and the folders it names.
struct SimulatedConfiguration {
    struct Page {
        std::u16string file;
        std::u16string title;
    };
    std::map<int32_t, Page> pages;
    std::vector<std::pair<std::u16string, int32_t>> tableEntries; // in file order
    std::map<int32_t, std::u16string> groupNames;
    std::map<int32_t, std::u16string> paths; // by path number
};

// The simulator's configuration file: UTF-8 text in sections, "key = value"
// lines, '#' or ';' starting a comment line, keys and section names without
// regard to case, numbers in decimal.
//
//   [page <number>]   file = <file name>, title = <text>
//   [table]           <entry name> = <value>   one line per entry, in order
//   [group <number>]  name = <text>
//   [paths]           <path number> = <folder text>
class ConfigurationFile {
public:
    // False with "line N: reason" in error when the text is not a configuration file.
    static bool Parse(std::string_view text, SimulatedConfiguration& configuration, std::string& error);
    static bool Load(const std::filesystem::path& path, SimulatedConfiguration& configuration, std::string& error);
};
