/*
 * Turns a failed check into a text report, copies it to the clipboard, appends it to a log beside
 * the program and asks the operator whether to close, ignore or debug. ReportFatalError drives
 * these steps in that order and takes its services from one mutex-guarded configuration, copied
 * once per report. FatalReportActive admits one report at a time for the whole process. Where no
 * dialog can be shown, the report goes to stderr and the process ends.
 */
#include "platform/FatalErrorReporter.h"

#include "platform/FatalErrorServices.h"
#include "platform/IClipboard.h"
#include "platform/ITaskDialog.h"
#include "platform/ProgramClock.h"
#include "platform/ProgramInfo.h"
#include "platform/SystemMessages.h"
#include "platform/Utf.h"
#include "platform/Win32Constants.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

std::atomic<bool> FatalReportActive{false};

namespace {

constexpr uint32_t kAssertionExitCode = ERROR_ASSERTION_FAILURE;
constexpr uint32_t kAssertionExitHResult = static_cast<uint32_t>(HRESULT_FROM_WIN32(ERROR_ASSERTION_FAILURE));

// Guards Config(). Both are function-local statics, made on first use, so a check that fails
// during the static initialisation of another file finds them constructed.
std::mutex& ConfigMutex()
{
    static std::mutex mutex;
    return mutex;
}

FatalErrorReporterConfig& Config()
{
    static FatalErrorReporterConfig config;
    return config;
}

// Digits come out lowest first and are then read back in reverse: 407 is stored as 7, 0, 4. The
// loop body runs once even for 0, which gives "0".
void AppendDecimal(std::u16string& out, int64_t value)
{
    if (value < 0) {
        out.push_back(u'-');
        value = -value;
    }
    char16_t digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        out.push_back(digits[--count]);
}

// Goes from the top four bits down and skips no leading zero, so 5 becomes 00000005.
void AppendHex8(std::u16string& out, uint32_t value)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    for (int shift = 28; shift >= 0; shift -= 4)
        out.push_back(kDigits[(value >> shift) & 0xF]);
}

void AppendTwoDigits(std::u16string& out, int value)
{
    out.push_back(static_cast<char16_t>(u'0' + value / 10 % 10));
    out.push_back(static_cast<char16_t>(u'0' + value % 10));
}

void AppendVersion(std::u16string& out, const platform::VersionNumber& version)
{
    for (size_t i = 0; i < version.size(); ++i) {
        if (i != 0)
            out.push_back(u'.');
        AppendDecimal(out, version[i]);
    }
}

std::u16string_view OrEmpty(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// The versions stand in for the executable's version block.
void GetExeFileVersion(platform::VersionNumber& fileVersion, platform::VersionNumber& productVersion)
{
    fileVersion = platform::ProgramInfo::FileVersion();
    productVersion = platform::ProgramInfo::ProductVersion();
}

void CopyTextToClipboard(platform::IClipboard* clipboard, const std::u16string& text)
{
    if (clipboard)
        clipboard->SetText(text);
}

// "\r\n\r\nMM/dd/yyyy  HH:mm:ss\r\n" in UTC.
std::u16string LogEntryHeading()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(platform::WallNow());
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::u16string heading = u"\r\n\r\n";
    AppendTwoDigits(heading, utc.tm_mon + 1);
    heading.push_back(u'/');
    AppendTwoDigits(heading, utc.tm_mday);
    heading.push_back(u'/');
    // tm_year counts from 1900, so 125 means 2025, written as the pairs 20 and 25.
    const int year = utc.tm_year + 1900;
    AppendTwoDigits(heading, year / 100);
    AppendTwoDigits(heading, year % 100);
    heading += u"  ";
    AppendTwoDigits(heading, utc.tm_hour);
    heading.push_back(u':');
    AppendTwoDigits(heading, utc.tm_min);
    heading.push_back(u':');
    AppendTwoDigits(heading, utc.tm_sec);
    heading += u"\r\n";
    return heading;
}

void AppendFatalErrorLog(const std::filesystem::path& programPath, const std::u16string& report)
{
    const std::filesystem::path logPath = FatalErrorLogPath(programPath);
    if (logPath.empty())
        return;
    const std::u16string entry = LogEntryHeading() + report;
    std::string bytes;
    bytes.reserve(entry.size() * 2);
    // UTF-16 with the low byte first, whatever the machine's byte order: 'A' is stored as 41 00.
    for (char16_t c : entry) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    // O_APPEND keeps entries of concurrent writers whole and never truncates.
    const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    size_t written = 0;
    // write may take just part of the data, so the loop resumes behind the bytes already taken. An
    // interrupted call is repeated; another error drops the rest of the entry silently.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        written += static_cast<size_t>(n);
    }
    ::close(fd);
}

// Linux puts the tracing process's id on the TracerPid line, 0 when there is none. An unreadable
// status file counts as no debugger.
bool DebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    constexpr std::string_view kTracer = "TracerPid:";
    while (std::getline(status, line)) {
        if (line.compare(0, kTracer.size(), kTracer) == 0)
            return std::atoi(line.c_str() + kTracer.size()) != 0;
    }
    return false;
}

// SIGTRAP without a debugger would end the process, so the break happens
// only when one is attached.
void BreakIntoDebugger()
{
    if (DebuggerAttached())
        std::raise(SIGTRAP);
}

[[noreturn]] void EndProcess(const FatalErrorReporterConfig& config, uint32_t exitCode)
{
    // No clean-up, as when the operator closes the program from the dialog.
    // A process exit status keeps only the low 8 bits (668 is seen as 156).
    if (config.endAtOnce)
        config.endAtOnce(static_cast<int>(exitCode));
    // Also reached when an endAtOnce hook returns, which keeps the noreturn promise.
    std::_Exit(static_cast<int>(exitCode));
}

// Without a dialog the operator sees nothing, so the report goes to stderr.
[[noreturn]] void EndProcessUnseen(const FatalErrorReporterConfig& config, const std::u16string& report,
                                   uint32_t exitCode)
{
    const std::string text = platform::ToUtf8(report);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    EndProcess(config, exitCode);
}

void ShowFatalErrorDialog(const FatalErrorReporterConfig& reporting, const std::u16string& report, uint32_t exitCode)
{
    platform::ITaskDialog* dialog = reporting.taskDialog;
    if (!dialog)
        EndProcessUnseen(reporting, report, exitCode);
    platform::TaskDialogConfig config;
    config.mainInstruction = u"Application Error";
    config.content = kFatalErrorPreface + report;
    config.icon = platform::TaskDialogIcon::Error;
    config.commandLinks = true;
    config.buttons = {
        {kFatalErrorCloseButtonId, u"Close Application\nYou will lose unsaved work."},
        {kFatalErrorIgnoreButtonId, u"Ignore Error\nApplication might eventually crash."},
        {kFatalErrorDebugButtonId, u"Debug Application"},
    };
    config.defaultButtonId = kFatalErrorCloseButtonId;
    const int result = dialog->Show(config);
    switch (result) {
    case platform::ITaskDialog::kCannotShow:
        // Does not return, so control cannot fall into the ignore case.
        EndProcessUnseen(reporting, report, exitCode);
    case kFatalErrorIgnoreButtonId:
        return;
    case kFatalErrorDebugButtonId:
    // Cancelling counts as debugging: with no tracer attached, BreakIntoDebugger does nothing and
    // the program goes on.
    case IDCANCEL:
        BreakIntoDebugger();
        return;
    default:
        EndProcess(reporting, exitCode);
    }
}

} // namespace

// The swap leaves the former configuration in the parameter, which is returned so that a caller
// can restore it later.
FatalErrorReporterConfig SetFatalErrorReporterConfig(FatalErrorReporterConfig config)
{
    std::lock_guard lock(ConfigMutex());
    std::swap(Config(), config);
    return config;
}

FatalErrorReporterConfig GetFatalErrorReporterConfig()
{
    // The caller gets a copy, so the lock is free again before an observer, clipboard or dialog is
    // called; one of them may then change the configuration without a deadlock.
    std::lock_guard lock(ConfigMutex());
    return Config();
}

// A failed call that left code 0 would otherwise exit with 0, which reads as success; the
// assertion code takes its place. The default case passes the code through unchanged.
uint32_t FatalErrorExitCode(int32_t kind, uint32_t code)
{
    switch (kind) {
    case kFatalErrorAssertion:
        return kAssertionExitCode;
    case kFatalErrorSystemCode:
        return code != 0 ? code : kAssertionExitCode;
    case kFatalErrorHResult:
        return code != 0 ? code : kAssertionExitHResult;
    default:
        return code;
    }
}

std::u16string BuildFatalErrorDetail(int32_t kind, uint32_t code)
{
    std::u16string detail;
    if (kind == kFatalErrorSystemCode) {
        detail = u"GetLastError() = ";
        // Printed as signed: 0xFFFFFFFF appears as -1.
        AppendDecimal(detail, static_cast<int32_t>(code));
        // For code 0 the text of the assertion code is looked up, while the number printed stays
        // 0.
        if (std::optional<std::u16string> text = platform::SystemMessageText(code != 0 ? code : kAssertionExitCode))
            detail += u" - " + *text;
        detail += u"\r\n";
    } else if (kind == kFatalErrorHResult) {
        detail = u"HRESULT = 0x";
        AppendHex8(detail, code);
        detail += u" - " + platform::HResultErrorText(code != 0 ? code : kAssertionExitHResult) + u"\r\n";
    }
    return detail;
}

std::u16string BuildFatalErrorReport(const char16_t* expression, const char16_t* sourceFile, int32_t line, int32_t kind,
                                     uint32_t code)
{
    platform::VersionNumber fileVersion{};
    platform::VersionNumber productVersion{};
    GetExeFileVersion(fileVersion, productVersion);

    std::u16string report = u"Assertion Failed.\r\nCommand Line: ";
    report += platform::ProgramInfo::CommandLine();
    report += u"\r\nFile Version: ";
    AppendVersion(report, fileVersion);
    report += u"\r\nProduct Version: ";
    AppendVersion(report, productVersion);
    report += u"\r\nFile: ";
    report += OrEmpty(sourceFile);
    report += u"\r\nLine: ";
    AppendDecimal(report, line);
    report += u"\r\nExpression: ";
    report += OrEmpty(expression);
    report += u"\r\n";
    report += BuildFatalErrorDetail(kind, code);
    return report;
}

std::filesystem::path FatalErrorLogPath(const std::filesystem::path& programPath)
{
    const std::string& path = programPath.native();
    if (path.empty())
        return {};
    // A dot counts as the start of an extension only within the file name: /opt/v1.2/view becomes
    // /opt/v1.2/view.error.log, and /opt/view.bin becomes /opt/view.error.log.
    const size_t nameStart = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
    size_t extension = path.find_last_of('.');
    if (extension == std::string::npos || extension < nameStart)
        extension = path.size();
    // A bare name such as .view leaves nothing before its dot, so there is no log path and
    // AppendFatalErrorLog writes nothing.
    if (extension == 0)
        return {};
    return std::filesystem::path(path.substr(0, extension) + ".error.log");
}

void ReportFatalError(const char16_t* expression, const char16_t* sourceFile, int32_t line, int32_t kind, uint32_t code)
{
    // The exchange tests and sets the flag in one step, so of two threads failing together one
    // reports and the other returns at once, its failure unrecorded. The same holds for a check
    // that fails inside the reporter, which would otherwise recurse.
    bool expected = false;
    if (!FatalReportActive.compare_exchange_strong(expected, true))
        return;

    const FatalErrorReporterConfig config = GetFatalErrorReporterConfig();
    if (config.observer)
        config.observer({std::u16string(OrEmpty(expression)), std::u16string(OrEmpty(sourceFile)), line, kind, code});

    const std::u16string report = BuildFatalErrorReport(expression, sourceFile, line, kind, code);
    // Clipboard and log come before the dialog because the dialog may end the process, and the
    // report has to be delivered by then.
    CopyTextToClipboard(config.clipboard, report);
    AppendFatalErrorLog(config.programPath ? *config.programPath : platform::ProgramInfo::ProgramPath(), report);
    ShowFatalErrorDialog(config, report, FatalErrorExitCode(kind, code));

    // Reached when the operator let the program go on; later failures can then be reported again.
    FatalReportActive = false;
}

void ReportAssertionFailure(const char16_t* expression, const char16_t* sourceFile, int32_t line)
{
    ReportFatalError(expression, sourceFile, line, kFatalErrorAssertion, 0);
}
