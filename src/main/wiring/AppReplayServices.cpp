/*
 * Gives the replay windows their server calls, time conversions, paths, settings and messages.
 * Server calls, captions and stored settings come from the started services, while the share root,
 * screen position and main frame come from the lifecycle. Each is looked up per call, and a
 * missing one gives a failure, a default or no action. Paths are mapped between server and local
 * form with the same share root in both directions.
 */
#include "main/wiring/AppReplayServices.h"

#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "SystemUtilities/PathMapping.h"
#include "SystemUtilities/TimeConversions.h"
#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/desktop/IMainFrame.h"
#include "app/host/CZentavialAppServices.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/AppFolders.h"
#include "app/station/ScreenInstance.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "connection/CServerConnection.h"
#include "frame/CMainFrame.h"
#include "platform/IMessageBox.h"
#include "platform/ProgramClock.h"
#include "platform/Utf.h"

#include <chrono>

AppReplayServices::AppReplayServices(CZentavialApp& app, platform::IMessageBox& messageBox)
    : _app(app)
    , _messageBox(messageBox)
{}

namespace {

// The started shell's settings, or the defaults before start-up.
const StationSettings& SettingsOf(const CZentavialApp& app)
{
    // Static because a reference to it is returned, which has to stay valid after the call.
    static const StationSettings kDefaults{};
    const CZentavialAppServices* started = app.Started();
    return started != nullptr ? started->settings : kDefaults;
}

// The shell's share root, or the default one before start-up.
std::filesystem::path ShareRootOf(const CZentavialApp& app)
{
    const ShellLifecycle* lifecycle = app.GetLifecycle();
    return lifecycle != nullptr ? lifecycle->ShareRoot() : std::filesystem::path(PathMapping::kDefaultShareRoot);
}

} // namespace

// Only the started services are consulted here; the lifecycle is not. The forwarding methods below
// return false when this is null.
CServerConnection* AppReplayServices::Connection() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? &started->connection : nullptr;
}

// Points into the started services, so the result is fetched for each call and not stored.
ServerCallWrappers* AppReplayServices::ServerCalls() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? &started->serverCalls : nullptr;
}

bool AppReplayServices::ForceCommand(int32_t command, int32_t argument)
{
    CServerConnection* server = Connection();
    return server != nullptr && server->ForceCommand(command, argument, 0);
}

bool AppReplayServices::SetReplayServerSingleFile(std::u16string_view path)
{
    CServerConnection* server = Connection();
    return server != nullptr && server->SetReplayServerSingleFile(path);
}

bool AppReplayServices::SetReplayTime(int32_t item, int64_t value)
{
    CServerConnection* server = Connection();
    return server != nullptr && server->SetReplayTime(item, value);
}

// With no connection, value and bias are left as the caller set them.
bool AppReplayServices::GetReplayTime(int32_t item, int64_t& value, int32_t& bias)
{
    CServerConnection* server = Connection();
    return server != nullptr && server->GetReplayTime(item, value, bias);
}

bool AppReplayServices::RefreshServerDetails(IoServerDetails& details)
{
    ServerCallWrappers* calls = ServerCalls();
    return calls != nullptr && calls->RefreshServerDetails(details);
}

bool AppReplayServices::GetGroupLogPath(int32_t pathNumber, std::u16string& path)
{
    ServerCallWrappers* calls = ServerCalls();
    return calls != nullptr && calls->GetGroupLogPathRemote(pathNumber, path);
}

int32_t AppReplayServices::DisplayLocalTime() const
{
    const CZentavialAppServices* started = _app.Started();
    // The conditional covers the whole "or": before start-up the result is 1, local time, and
    // afterwards it follows the printing texts.
    return started == nullptr || started->printTexts.LocalTime() ? 1 : 0;
}

// A static conversion that needs no server connection, so it also works before start-up.
int64_t AppReplayServices::ToLocalMs(int64_t utcMs) const { return ServerCallWrappers::ShiftTimeToLocalMs(utcMs); }

int64_t AppReplayServices::FromLocalMs(int64_t localMs) const { return ServerCallWrappers::LocalTimeToMs(localMs); }

int64_t AppReplayServices::NowUtcMs() const { return platform::WallNowMs(); }

// Returns the whole status bar form, or only its date or time half. Before start-up the form is
// put together here in the same shape, so that the splitting below works for both sources.
std::u16string AppReplayServices::TimeFormat(TimeForm form) const
{
    const CZentavialAppServices* started = _app.Started();
    const std::u16string dateTime = started != nullptr
        ? started->mainFrame.GetDateTimeFormat()
        : u": " + platform::ToUtf16(Drawing::Windows::StationDateFormat::Pattern()) + u"  %H:%M:%S";
    // The date and the time are the two halves of the status bar's form,
    // which leads with ": " and parts them by two blanks; the date's own
    // separator may be a blank too ("%d %m %Y").
    std::u16string_view parts(dateTime);
    // Only the view is shortened; dateTime keeps its leading ": ", which a DateTime request
    // therefore returns too.
    if (parts.starts_with(u": "))
        parts.remove_prefix(2);
    // For ": %d %m %Y  %H:%M:%S" the view is "%d %m %Y  %H:%M:%S". The single blanks at 2 and 5 do
    // not match, so gap is 8 and time is 10; the date is the first 8 characters and the time
    // starts at "%H".
    const std::size_t gap = parts.find(u"  ");
    const std::size_t time = gap != std::u16string_view::npos ? parts.find_first_not_of(u' ', gap) : gap;
    // If there is no double blank, or nothing but blanks after it, the form cannot be split and is
    // returned whole for every request.
    if (form == TimeForm::DateTime || time == std::u16string_view::npos)
        return dateTime;
    // The view points into the local dateTime, so the half is copied into a string of its own
    // before returning.
    return std::u16string(form == TimeForm::Date ? parts.substr(0, gap) : parts.substr(time));
}

std::u16string AppReplayServices::CaptionText(int32_t id, std::u16string_view fallback) const
{
    const CZentavialAppServices* started = _app.Started();
    std::u16string text = started != nullptr ? started->mainFrame.GetCaption(id) : std::u16string();
    // An empty caption is treated like a missing one, so the fallback also covers an id without
    // text.
    return text.empty() ? std::u16string(fallback) : text;
}

// Gives an empty path while the application has no folders, as GroupLogFolder does too.
std::filesystem::path AppReplayServices::MimicsFolder() const
{
    const AppFolders* folders = _app.Folders();
    return folders != nullptr ? folders->Mimics() : std::filesystem::path();
}

std::filesystem::path AppReplayServices::GroupLogFolder() const
{
    const AppFolders* folders = _app.Folders();
    return folders != nullptr ? folders->GroupLog() : std::filesystem::path();
}

std::filesystem::path AppReplayServices::NativePath(std::u16string_view serverPath) const
{
    // The path is mapped onto the share root first and then looked up without regard to case,
    // since a server path may differ in case from the name on a case-sensitive file system.
    return PathMapping::FindCaseInsensitive(PathMapping::ToNative(platform::ToUtf8(serverPath), ShareRootOf(_app)));
}

// The reverse mapping of NativePath, without the case lookup.
std::u16string AppReplayServices::ServerPath(const std::filesystem::path& local) const
{
    return platform::ToUtf16(PathMapping::ToServer(local, ShareRootOf(_app)));
}

void AppReplayServices::ReturnButtonPosition(int32_t& x, int32_t& y) const
{
    const StationSettings& settings = SettingsOf(_app);
    // The stored position is relative to the screen. With a setting of x = 20 and a screen whose
    // left edge is 1920, the result is 1940; while no screen rectangle is available it stays 20.
    x = settings.returnReplayDlgX;
    y = settings.returnReplayDlgY;
    // On the station's own screen, once the frame has placed itself there.
    ScreenInstance::ScreenRect screen;
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (lifecycle != nullptr && lifecycle->Screen().GetScreenRect(screen)) {
        x += screen.left;
        y += screen.top;
    }
}

void AppReplayServices::OnTimeChange()
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // The lifecycle gives the frame by its interface, while OnTimeChange is called on CMainFrame.
    // The cast gives null for a null frame or one of another type, and then nothing happens.
    if (auto* frame = lifecycle != nullptr ? dynamic_cast<CMainFrame*>(lifecycle->MainFrame()) : nullptr)
        frame->OnTimeChange();
}

void AppReplayServices::ShowMessage(std::u16string_view message)
{
    _messageBox.Show(std::u16string(message), platform::kMbOk | platform::kMbIconError);
}

// This and the next two getters read the default settings until the application has started.
int32_t AppReplayServices::RefreshTimeMs() const { return SettingsOf(_app).refreshTime; }

int32_t AppReplayServices::StartStopLogChannel() const { return SettingsOf(_app).startStopLogChannel; }

int32_t AppReplayServices::NmeaReplayComPort() const { return SettingsOf(_app).nmeaInReplayServerComPort; }

// The lifecycle does the writing; without one the values are dropped and the caller is not told.
void AppReplayServices::SaveReplaySettings(int32_t startStopLogChannel, int32_t nmeaComPort)
{
    if (ShellLifecycle* lifecycle = _app.GetLifecycle())
        lifecycle->WriteReplaySettings(startStopLogChannel, nmeaComPort);
}

// Before start-up the view is not remembered, so it has to be set again once the services exist.
void AppReplayServices::SetNmeaView(IReplayServerView* view)
{
    if (const CZentavialAppServices* started = _app.Started())
        started->stationServices.SetReplayView(view);
}

bool AppReplayServices::NmeaComError() const
{
    const CZentavialAppServices* started = _app.Started();
    // No started services means no error is reported, so false does not prove that the port is
    // working.
    return started != nullptr && started->stationServices.IsReplayInputComError();
}
