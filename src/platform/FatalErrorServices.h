#pragma once

#include "platform/FatalErrorReporter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class IClipboard;
class ITaskDialog;
} // namespace platform

// What one report was raised with.
struct FatalErrorReport {
    std::u16string expression;
    std::u16string sourceFile;
    int32_t line = 0;
    int32_t kind = kFatalErrorAssertion;
    uint32_t code = 0;
};

// The services through which the reporter reaches the operator. The program
// installs the clipboard and the dialog at start-up; without a dialog a
// report logs and ends the process.
struct FatalErrorReporterConfig {
    platform::IClipboard* clipboard = nullptr;
    platform::ITaskDialog* taskDialog = nullptr;
    // Told of every report that is not dropped, before the dialog shows.
    std::function<void(const FatalErrorReport&)> observer;
    // The path the log's name is made from; unset: the running program's.
    // An empty path writes no log.
    std::optional<std::filesystem::path> programPath;
    // Ends the process at once with the exit code (Close Application, or
    // nobody to show the dialog to) and must not return; unset: std::_Exit.
    // The program lets go of what the operator holds first.
    std::function<void(int exitCode)> endAtOnce;
};

// Installs a configuration and answers the one it replaces.
FatalErrorReporterConfig SetFatalErrorReporterConfig(FatalErrorReporterConfig config);
FatalErrorReporterConfig GetFatalErrorReporterConfig();

// Answers of the error dialog.
constexpr int kFatalErrorCloseButtonId = 10;
constexpr int kFatalErrorIgnoreButtonId = 11;
constexpr int kFatalErrorDebugButtonId = 12;

inline constexpr char16_t kFatalErrorPreface[]
    = u"A copy of this error message has been placed to clipboard. Please paste it in an email and send "
      u"it to the application developers.\r\n\r\n";

// The exit code a report ends the process with (before the system cuts it
// to the 8 bits of a process exit status).
uint32_t FatalErrorExitCode(int32_t kind, uint32_t code);
// The line(s) naming the error code, empty for assertions.
std::u16string BuildFatalErrorDetail(int32_t kind, uint32_t code);
// The whole report text, with the program's command line and versions.
std::u16string BuildFatalErrorReport(const char16_t* expression, const char16_t* sourceFile, int32_t line, int32_t kind,
                                     uint32_t code);
// The log file that belongs to a program path; empty when none does.
std::filesystem::path FatalErrorLogPath(const std::filesystem::path& programPath);
