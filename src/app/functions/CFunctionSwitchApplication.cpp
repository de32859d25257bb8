/*
 * Brings a running program to the front or starts it as a detached process. Run first copies the
 * parameters into members, which the helper methods then read, so those helpers rely on Run having
 * filled them. It next looks the program up in a fresh process list: a match with switching on
 * ends in SwitchToRunning, anything else in a new process and PlaceStarted. Both paths take their
 * target rectangle from TargetArea. The host is needed for layout, windows and messages, but a
 * program is started without one too.
 */
#include "app/functions/CFunctionSwitchApplication.h"

#include "Mimics/DrawingD2D/WindowsUserActions/ShellCommandLine.h"
#include "SystemUtilities/CQORLog.h"
#include "app/functions/ClientFunctionCodes.h"
#include "app/functions/ClientFunctions.h"
#include "app/functions/IClientFunctionHost.h"
#include "platform/Utf.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <charconv>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kSwitchLogSource = "CFunctionSwitchApplication::Run";

// A parameter that is not there reads as empty text, so callers need no null check.
std::u16string ParameterText(const CQORParameterList& parameters, const std::u16string& name)
{
    const CQORParameter* parameter = parameters.Get(name);
    return parameter != nullptr ? parameter->GetValue() : std::u16string();
}

bool EndsWithSeparator(std::u16string_view folder)
{
    return !folder.empty() && (folder.back() == u'\\' || folder.back() == u'/');
}

} // namespace

CFunctionSwitchApplication::CFunctionSwitchApplication()
    : CQORFunctionSwitchApplication(ClientFunctionCodes::kSwitchApplication)
{
    AddToGlobalFunctionList();
}

std::u16string CFunctionSwitchApplication::CommandLine(const std::u16string& folder, const std::u16string& program,
                                                       const std::u16string& arguments)
{
    return folder + (EndsWithSeparator(folder) ? u"" : u"\\") + program + u" " + arguments;
}

// Reads four comma-separated whole numbers with optional spaces around them. The outputs are
// assigned only after all four have parsed, so a false result leaves the caller's values
// untouched.
bool CFunctionSwitchApplication::ParseRectangle(std::u16string_view text, int32_t& left, int32_t& top, int32_t& right,
                                                int32_t& bottom)
{
    if (text.size() < kMinRectangleText)
        return false;
    int32_t values[4] = {};
    std::string narrow;
    for (char16_t c : text) {
        // from_chars works on char, so the text is narrowed first; refusing anything beyond ASCII
        // keeps the cast from changing a character.
        if (c > 0x7f)
            return false;
        narrow.push_back(static_cast<char>(c));
    }
    const char* at = narrow.data();
    const char* end = narrow.data() + narrow.size();
    for (int i = 0; i < 4; ++i) {
        while (at < end && *at == ' ')
            ++at;
        const auto [next, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc())
            return false;
        at = next;
        while (at < end && *at == ' ')
            ++at;
        if (i < 3) {
            // A comma is demanded only between numbers, not after the fourth.
            if (at == end || *at != ',')
                return false;
            ++at;
        }
    }
    // The text gives a size while the result holds edges: "10, 20, 300, 400" becomes top 10, left
    // 20, bottom 10 + 300 = 310 and right 20 + 400 = 420.
    top = values[0];
    left = values[1];
    bottom = values[0] + values[2];
    right = values[1] + values[3];
    return true;
}

// Falls back to the working area when the rectangle text cannot be parsed, so callers get an area
// for every placement.
IDesktopWindows::Rect CFunctionSwitchApplication::TargetArea(const IClientFunctionHost& host) const
{
    IDesktopWindows::Rect area = host.WorkingArea();
    if (_placement == IDesktopWindows::kRectangle) {
        IDesktopWindows::Rect given;
        if (ParseRectangle(_rectangle, given.left, given.top, given.right, given.bottom))
            area = given;
    }
    return area;
}

void CFunctionSwitchApplication::PlaceStarted(IClientFunctionHost& host, int64_t processId)
{
    // The other placements leave a new window wherever the program itself opens it.
    if (_placement != IDesktopWindows::kWorkingArea && _placement != IDesktopWindows::kRectangle)
        return;
    IDesktopWindows* desktop = host.DesktopWindows();
    if (desktop != nullptr && desktop->Available())
        desktop->PlaceFirstWindow(processId, TargetArea(host));
}

// The outer loop runs over the processes, so their order decides and not that of the windows: with
// processes 40 and 52 and windows listed for 52 and then 40, the window of 40 is raised. Only the
// windows FindTopWindows copies are searched.
bool CFunctionSwitchApplication::SwitchToRunning(IClientFunctionHost& host, const std::vector<int32_t>& processes)
{
    IDesktopWindows* desktop = host.DesktopWindows();
    if (desktop == nullptr || !desktop->Available())
        return false;
    std::vector<IDesktopWindows::Window> windows;
    CProcessList::FindTopWindows(*desktop, windows);
    const IDesktopWindows::Rect area = TargetArea(host);
    for (const int32_t process : processes) {
        for (const IDesktopWindows::Window& window : windows) {
            if (window.processId == process) {
                desktop->SwitchTo(window.id, _placement, area);
                return true;
            }
        }
    }
    // Still answered with true, because the desktop could be asked; Run then adds no second log
    // line and starts no second instance.
    CQORLog::AddLog(platform::ToUtf8(_program) + " runs, but without a window to switch to",
                    CQORLog::kReportInformation, kSwitchLogSource);
    return true;
}

int32_t CFunctionSwitchApplication::Run(CQORParameterList& parameters)
{
    // Parameters are found by the names the library describes at fixed positions: 0 program, 1
    // folder, 2 arguments, 3 placement, 4 switch, 5 re-layout, 6 rectangle. A changed order there
    // must be followed here.
    _program = ParameterText(parameters, GetParameterDescription(0));
    _arguments = ParameterText(parameters, GetParameterDescription(2));
    _folder = ParameterText(parameters, GetParameterDescription(1));
    const CQORParameter* switchFlag = parameters.Get(GetParameterDescription(4));
    const CQORParameter* relayoutFlag = parameters.Get(GetParameterDescription(5));
    _switch = switchFlag != nullptr && switchFlag->GetBoolValue();
    _relayout = relayoutFlag != nullptr && relayoutFlag->GetBoolValue();
    _rectangle = ParameterText(parameters, GetParameterDescription(6));
    const CQORParameter* placement = parameters.Get(GetParameterDescription(3));
    _placement = placement != nullptr ? GetOptionValue(placement->GetValue()) : IDesktopWindows::kKeepState;
    IClientFunctionHost* host = ClientFunctions::Host();
    // Done before any placement, so that the working area is asked for after the re-layout.
    if (_relayout && host != nullptr)
        host->RecalcLayout();

    std::u16string folder = Drawing::Windows::ShellCommandLine::ExpandEnvironment(_folder);
    // The limit applies to the expanded folder, since expansion can lengthen it; _folder keeps the
    // text as it was given.
    if (folder.size() > kMaxFolderLength)
        folder.resize(kMaxFolderLength);

    const std::string program = platform::ToUtf8(_program);
    // A failed snapshot counts as nothing found, so the program is then started.
    const std::vector<int32_t> found = _processes.Snapshot() ? _processes.FindByName(program) : std::vector<int32_t>();
    _processes.Clear();
    // With switching off a running instance is ignored and another one is started.
    if (!found.empty() && _switch) {
        if (host == nullptr || !SwitchToRunning(*host, found))
            CQORLog::AddLog(program + " runs already; its window is left to the desktop", CQORLog::kReportInformation,
                            kSwitchLogSource);
        return kDone;
    }

    // This joined text serves only the failure message; the start below uses the native path and
    // the separate argument list.
    _commandLine = CommandLine(folder, _program, _arguments);
    const std::u16string nativeFolder = Drawing::Windows::ShellCommandLine::NativePath(folder);
    std::u16string path = nativeFolder;
    if (!EndsWithSeparator(path))
        path += u"/";
    path += _program;
    QStringList arguments;
    for (const std::u16string& argument : Drawing::Windows::ShellCommandLine::SplitArguments(_arguments))
        arguments.push_back(QString::fromStdU16String(argument));
    // An argument vector: no shell sees the arguments.
    qint64 processId = 0;
    const bool started = QProcess::startDetached(QString::fromStdU16String(path), arguments,
                                                 QString::fromStdU16String(nativeFolder), &processId);
    // Without a host there is nobody to show a failure to and no desktop to place a window on, so
    // the result is kDone either way.
    if (host == nullptr)
        return kDone;
    if (!started)
        host->ShowMessage(u"Failed to start: " + _commandLine);
    else
        PlaceStarted(*host, processId);
    return kDone;
}
