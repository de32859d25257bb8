#pragma once

#include <filesystem>
#include <string>

struct ThreadActivityRecord;

// The crash file that the open records of a dead program's thread activity
// table go to; shared by every program of the installation.
class ThreadActivityCrashFile {
public:
    // Appends the open records (state neither 0 nor 6) to the crash file; a
    // file above 2 MB, or a missing one, starts anew with the header line.
    // records may be null (a table that no longer exists): header only.
    static void Append(const ThreadActivityRecord* records, const std::string& instanceName,
                       const std::filesystem::path& crashFile);
};
