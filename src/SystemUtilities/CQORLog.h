#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The maker's log: one text file per day in the log folder, one line per
// entry. Thread-safe. Entries made before a folder was set are dropped.
class CQORLog {
public:
    static constexpr int32_t kReportError = 0;
    static constexpr int32_t kReportInformation = 2;

    // Makes the folder, with its parents, when it is missing.
    static void SetLogPath(const std::filesystem::path& folder);
    static std::filesystem::path LogPath();

    // source is "Class::Method"; the remaining fields are zero or empty at
    // every call the program makes.
    static void AddLog(std::string_view message, int32_t reportType, std::string_view source, int32_t action = 0,
                       int32_t value1 = 0, int32_t value2 = 0, int32_t value3 = 0, std::string_view text = {});

    // The file that entries of the given local day go to ("yyyymmdd.log").
    static std::filesystem::path FileForDay(int year, int month, int day);
};
