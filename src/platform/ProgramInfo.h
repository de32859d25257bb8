#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// Four 16-bit parts: major, minor, patch, build.
using VersionNumber = std::array<uint16_t, 4>;

// What the process knows about itself: its command line, the path of its
// executable and its version. Defaults come from /proc/self and the build's
// project version; tests set their own.
// Safe to use from any thread.
class ProgramInfo {
public:
    static void SetCommandLine(std::u16string commandLine);
    static void SetProgramPath(std::filesystem::path path);
    static void SetVersions(VersionNumber fileVersion, VersionNumber productVersion);
    // Back to the values read from the process and the build.
    static void ResetToDefaults();

    static std::u16string CommandLine();
    // The absolute path of the running executable (the command line's first
    // word may be a bare name found through PATH, so it is not used).
    static std::filesystem::path ProgramPath();
    static VersionNumber FileVersion();
    static VersionNumber ProductVersion();
    // The program's legal notice: a Linux executable carries no version
    // resource, so the build's own text stands in for its LegalCopyright.
    static std::string LegalCopyright();
    // Whether a debugger traces the process (TracerPid in /proc/self/status,
    // read at most once a second);
    // tests fix the answer with SetDebuggerPresent.
    static bool IsDebuggerPresent();
    static void SetDebuggerPresent(bool present);

    // Joins arguments as one command line; an argument that is empty or holds
    // a blank or tab is quoted, and its quotes are escaped.
    static std::u16string JoinArguments(int argc, const char* const* argv);
};

} // namespace platform
