#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Where a thread activity table and the program registry live. Tests give
// their own prefix and folders so they never meet an installation's objects.
struct ThreadActivityOptions {
    // The shared tables' files are lockFolder / (prefix + name).
    std::string namePrefix;
    // Holds the shared tables, the alive flags (locked files) and the
    // registry's lock files; made owner-only when missing, refused when
    // another account can write it.
    std::filesystem::path lockFolder;
    // Folder of crash.txt, made when a dump needs it; Defaults() gives the
    // fixed one of this machine's user. Empty: dead programs' tables are
    // freed without being written.
    std::filesystem::path crashFolder;
    // Empty: the base name of the running executable.
    std::string programName;
    // Seconds since 1970 UTC; empty: the system clock.
    std::function<int64_t()> clock;

    // Prefix "halvex-<uid>-", lock folder PrivateFolder::UserRuntimeFolder
    // ("halvex"), crash folder DefaultCrashFolder().
    static ThreadActivityOptions Defaults();
    // $XDG_STATE_HOME/halvex, else $HOME/.local/state/halvex: one folder for
    // every program that shares this user's registry.
    static std::filesystem::path DefaultCrashFolder();
};
