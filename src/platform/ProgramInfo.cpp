/*
 * Holds what the process knows about itself in one mutex-guarded state that the static methods
 * share. A command line or path that was set wins; otherwise the first question reads it from
 * /proc/self and keeps the result. Versions start from the build's macros. The debugger question
 * is answered from a fixed value, then from a recent reading, then from the status file. A reset
 * empties the optional values, so the next question reads the process again.
 */
#include "platform/ProgramInfo.h"

#include "platform/Utf.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// An empty version part (a project version with fewer than four parts) reads as 0.
#ifndef ZV_VERSION_MAJOR
#define ZV_VERSION_MAJOR 0
#endif
#ifndef ZV_VERSION_MINOR
#define ZV_VERSION_MINOR 0
#endif
#ifndef ZV_VERSION_PATCH
#define ZV_VERSION_PATCH 0
#endif
#ifndef ZV_VERSION_TWEAK
#define ZV_VERSION_TWEAK 0
#endif

namespace platform {

namespace {

// A macro that is defined but empty leaves just "+ 0", which still compiles as zero. The casts
// keep the low 16 bits of each part.
constexpr VersionNumber kBuildVersion
    = {static_cast<uint16_t>(ZV_VERSION_MAJOR + 0), static_cast<uint16_t>(ZV_VERSION_MINOR + 0),
       static_cast<uint16_t>(ZV_VERSION_PATCH + 0), static_cast<uint16_t>(ZV_VERSION_TWEAK + 0)};

constexpr const char* kLegalCopyright = "Copyright (C) Halvex";

struct State {
    std::mutex mutex;
    std::optional<std::u16string> commandLine;
    std::optional<std::filesystem::path> programPath;
    VersionNumber fileVersion = kBuildVersion;
    VersionNumber productVersion = kBuildVersion;
    std::optional<bool> debuggerPresent;
    // The last reading of /proc/self/status and when it was taken.
    std::optional<bool> tracedReading;
    std::chrono::steady_clock::time_point tracedReadAt;
};

// Never destroyed: a failed check in the quit steps, which run from the
// process's exit handler, reports the command line after the statics built
// later than that handler's registration are gone.
State& GetState()
{
    static auto* const state = new State;
    return *state;
}

void AppendArgument(std::u16string& line, std::u16string_view argument)
{
    if (!line.empty())
        line.push_back(u' ');
    // An empty argument is quoted so that it keeps its place: the arguments run, "a b" and an
    // empty one become run "a b" "".
    const bool quote = argument.empty() || argument.find_first_of(u" \t") != std::u16string_view::npos;
    if (!quote) {
        line.append(argument);
        return;
    }
    line.push_back(u'"');
    for (char16_t c : argument) {
        if (c == u'"')
            line.push_back(u'\\');
        line.push_back(c);
    }
    line.push_back(u'"');
}

std::u16string ReadProcessCommandLine()
{
    // The kernel ends each argument with a zero byte, so the file is read as binary and split
    // there. The bytes a, 0, 0, b, 0 give three arguments, the middle one empty.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string line;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        // A last argument without its zero byte runs to the end of the data.
        if (end == std::string::npos)
            end = raw.size();
        AppendArgument(line, ToUtf16(std::string_view(raw).substr(start, end - start)));
        start = end + 1;
    }
    return line;
}

std::filesystem::path ReadProcessPath()
{
    std::error_code error;
    // The error_code overload reports a failure without throwing. The empty path returned then is
    // kept by ProgramPath like any other result, so the link is not read again until a reset.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

} // namespace

std::u16string ProgramInfo::JoinArguments(int argc, const char* const* argv)
{
    std::u16string line;
    // Stops at the first null entry even when argc promises more.
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        AppendArgument(line, ToUtf16(argv[i]));
    return line;
}

void ProgramInfo::SetCommandLine(std::u16string commandLine)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.commandLine = std::move(commandLine);
}

void ProgramInfo::SetProgramPath(std::filesystem::path path)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.programPath = std::move(path);
}

void ProgramInfo::SetVersions(VersionNumber fileVersion, VersionNumber productVersion)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.fileVersion = fileVersion;
    state.productVersion = productVersion;
}

void ProgramInfo::ResetToDefaults()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.commandLine.reset();
    state.programPath.reset();
    state.fileVersion = kBuildVersion;
    state.productVersion = kBuildVersion;
    state.debuggerPresent.reset();
    // The time of the reading can stay as it is, since it is looked at only when a reading exists.
    state.tracedReading.reset();
}

bool ProgramInfo::IsDebuggerPresent()
{
    // Lists ask at every paint: read the status file at most once a second.
    constexpr auto kReadingLifetime = std::chrono::seconds(1);
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    // A fixed answer goes before any reading and holds until ResetToDefaults.
    if (state.debuggerPresent)
        return *state.debuggerPresent;
    // Taken from the machine's steady clock directly, so a replaced program clock does not change
    // how long a reading lasts.
    const auto now = std::chrono::steady_clock::now();
    if (state.tracedReading && now - state.tracedReadAt < kReadingLifetime)
        return *state.tracedReading;
    // Stays false when the file cannot be opened or has no such line, and that answer is kept for
    // the second too.
    bool traced = false;
    std::ifstream status("/proc/self/status");
    std::string line;
    constexpr std::string_view kTracer = "TracerPid:";
    while (std::getline(status, line)) {
        if (line.compare(0, kTracer.size(), kTracer) == 0) {
            // strtol skips the blanks after the colon. The kernel writes 0 when nothing traces the
            // process, so any other process id means it is traced.
            traced = std::strtol(line.c_str() + kTracer.size(), nullptr, 10) != 0;
            break;
        }
    }
    state.tracedReading = traced;
    state.tracedReadAt = now;
    return traced;
}

void ProgramInfo::SetDebuggerPresent(bool present)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.debuggerPresent = present;
}

std::u16string ProgramInfo::CommandLine()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    // Read while the lock is held, so threads asking together cause one reading and get the same
    // text.
    if (!state.commandLine)
        state.commandLine = ReadProcessCommandLine();
    return *state.commandLine;
}

std::filesystem::path ProgramInfo::ProgramPath()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    if (!state.programPath)
        state.programPath = ReadProcessPath();
    return *state.programPath;
}

VersionNumber ProgramInfo::FileVersion()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    return state.fileVersion;
}

std::string ProgramInfo::LegalCopyright() { return kLegalCopyright; }

VersionNumber ProgramInfo::ProductVersion()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    return state.productVersion;
}

} // namespace platform
