#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Where a thread activity table and the program registry live. Tests give
// their own prefix and folders so they never meet an installation's objects.
struct ThreadActivityOptions {
    // Shared-memory names are "/" + prefix + name.
    std::string namePrefix;
    // Holds the alive flags (locked files) and the registry's lock files.
    std::filesystem::path lockFolder;
    // Folder of crash.txt (the diagnostic-log folder); empty: dead programs'
    // tables are freed without being written.
    std::filesystem::path crashFolder;
    // Empty: the base name of the running executable.
    std::string programName;
    // Seconds since 1970 UTC; empty: the system clock.
    std::function<int64_t()> clock;

    // Prefix "halvex-<uid>-", lock folder $XDG_RUNTIME_DIR (else /tmp).
    static ThreadActivityOptions Defaults();
};
