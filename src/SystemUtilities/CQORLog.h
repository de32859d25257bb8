#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The maker's log: one text file per day in the log folder, one line per
// entry. Thread-safe. Entries made while no folder is set are dropped, or,
// while an EarlyEntries lives, kept until the folder is known.
class CQORLog {
public:
    static constexpr int32_t kReportError = 0;
    static constexpr int32_t kReportInformation = 2;
    // How many entries an EarlyEntries keeps; the rest are counted.
    static constexpr std::size_t kMaxEarlyEntries = 500;

    // Start-up logs before it has read where the log goes: from its making
    // until SetLogPath names a folder, entries are kept and then written
    // there, in their order and before any later one. Entries still kept
    // when it goes are dropped.
    class EarlyEntries {
    public:
        EarlyEntries();
        ~EarlyEntries();
        EarlyEntries(const EarlyEntries&) = delete;
        EarlyEntries& operator=(const EarlyEntries&) = delete;
    };

    // Makes the folder, with its parents, when it is missing; writes the
    // entries kept for it.
    static void SetLogPath(const std::filesystem::path& folder);
    static std::filesystem::path LogPath();

    // source is "Class::Method"; the remaining fields are zero or empty at
    // every call the program makes.
    static void AddLog(std::string_view message, int32_t reportType, std::string_view source, int32_t action = 0,
                       int32_t value1 = 0, int32_t value2 = 0, int32_t value3 = 0, std::string_view text = {});

    // The file that entries of the given local day go to ("yyyymmdd.log").
    static std::filesystem::path FileForDay(int year, int month, int day);
};
