/*
 * Carries the main frame's commands and state queries to the application object, its lifecycle and
 * its started services. The lifecycle and the services record are fetched anew at the call and may
 * be null, so a command that comes while they are absent does nothing or answers false, zeros,
 * null or an empty path. Requests that go straight to the application object need no such check.
 * Callers therefore cannot tell a plain "no" from an application that is not started.
 */
#include "main/wiring/AppFrameCommandServices.h"

#include "SystemUtilities/CQORLog.h"
#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/EasState.h"
#include "app/station/AppFolders.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationServices.h"
#include "connection/LocalDevices/CMPCEASPanel.h"
#include "connection/LocalDevices/KeyboardFilter.h"

#include <QStandardPaths>
#include <QString>

namespace {

// Nothing is acknowledged beyond the alarm itself.
constexpr uint16_t kDeadManAcknowledgeMask = 0;

} // namespace

AppFrameCommandServices::AppFrameCommandServices(CZentavialApp& app)
    : _app(app)
{}

void AppFrameCommandServices::RequestStopHorn() { _app.RequestStopHorn(); }

bool AppFrameCommandServices::PrintPages(int32_t kind)
{
    int32_t job = 0;
    // Only S_OK counts as printed; another success code such as S_FALSE is reported as false too.
    return _app.PrintPages(kind, job, 0, 0) == S_OK;
}

void AppFrameCommandServices::LaunchConfigTool() { _app.LaunchConfigTool(0, 0); }

void AppFrameCommandServices::ExitApplication() { _app.OnAppExit(); }

bool AppFrameCommandServices::CheckConfigDatabase()
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    // Two things may be missing, the lifecycle and its accessor. Either one makes the check fail,
    // so a caller does not go on without a checked database.
    ConfigDatabaseAccess* access = lifecycle != nullptr ? lifecycle->ConfigDatabaseAccessor() : nullptr;
    return access != nullptr && access->CheckConfigDatabase();
}

void AppFrameCommandServices::EndConfigurationEdit()
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    // With no accessor there is no use of the database to end, and the call passes silently.
    if (ConfigDatabaseAccess* access = lifecycle != nullptr ? lifecycle->ConfigDatabaseAccessor() : nullptr)
        access->EndServerDatabaseUse();
}

// The configuration-database check, then the function-key editor.
bool AppFrameCommandServices::FunctionKeyAssign()
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    ConfigDatabaseAccess* access = lifecycle != nullptr ? lifecycle->ConfigDatabaseAccessor() : nullptr;
    if (access == nullptr)
        return false;
    // The true below says only that there was an accessor to call; how the check or the editor
    // ended is not reported.
    access->OnFunctionKeyAssign();
    return true;
}

void AppFrameCommandServices::ToggleKeyboardFilter()
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    KeyboardFilter* filter = lifecycle != nullptr ? lifecycle->GetKeyboardFilter() : nullptr;
    // Without a filter the key press has no effect and nothing is logged.
    if (filter != nullptr)
        filter->ToggleKeyboardFilter();
}

// Older pages have no renderer here, so none holds a lock.
std::filesystem::path AppFrameCommandServices::SnapshotFolder() const
{
    const AppFolders* folders = _app.Folders();
    // An empty path stands for "no folder known". Test for it before appending a file name, or the
    // result is relative to the working directory.
    return folders != nullptr ? folders->Snapshots() : std::filesystem::path();
}

std::string AppFrameCommandServices::FindProgram(const std::string& program) const
{
    // Searches the PATH directories and gives an empty string when nothing executable is found.
    return QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
}

bool AppFrameCommandServices::EasFunctionAvailable() const { return _app.IsEasFunctionAvailable(); }

bool AppFrameCommandServices::LastPagesAvailable() const
{
    // Start-up reads the job message before the services are handed over.
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // Language settings held by the lifecycle decide alone, even when they answer false. The
    // started services are asked only when the lifecycle or its settings are missing.
    if (const LanguageSettings* language = lifecycle != nullptr ? lifecycle->Language() : nullptr)
        return language->AreLastPagesAvailable();
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->language.AreLastPagesAvailable();
}

std::array<uint8_t, 2> AppFrameCommandServices::EasStatusBytes() const
{
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return {};
    // The first byte is the first alarm, the second byte the second one, each 1 or 0: with only
    // the second alarm raised the result is {0, 1}. Without services it is {0, 0}, the same as no
    // alarm.
    return {static_cast<uint8_t>(started->eas.IsFirstDeadManAlarm() ? 1 : 0),
            static_cast<uint8_t>(started->eas.IsSecondDeadManAlarm() ? 1 : 0)};
}

bool AppFrameCommandServices::ResetKubAllowed() const { return _app.IsResetKubAllowed(); }

void AppFrameCommandServices::AcknowledgeDeadMan(int32_t channel)
{
    // Without started services the acknowledgement is dropped, and the caller is not told.
    if (const CZentavialAppServices* started = _app.Started())
        started->acknowledge.AcknowledgeChannelRemote(channel, kDeadManAcknowledgeMask, false);
}

bool AppFrameCommandServices::AttendedResetPending() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->eas.IsAttendedResetPending();
}

void AppFrameCommandServices::ClearAttendedReset()
{
    if (const CZentavialAppServices* started = _app.Started())
        started->eas.ClearAttendedReset();
}

bool AppFrameCommandServices::EasCabinPanelInUse() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->stationServices.IsEasPanelActive();
}

void AppFrameCommandServices::SwitchOnEasCommandChannel()
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    CMPCEASPanel* panel = lifecycle != nullptr ? lifecycle->EasPanel() : nullptr;
    // The switching itself happens inside this condition, so it must stay a single call. An error
    // is logged only when a panel is there and refuses; a station without a panel passes silently.
    if (panel != nullptr && !panel->SwitchOnCommandChannel())
        CQORLog::AddLog("The EAS panel's command channel cannot be switched on", CQORLog::kReportError,
                        "CMainFrame::HandleAckButton");
}

ButtonFunctions* AppFrameCommandServices::Buttons() const
{
    // The lifecycle is looked up once for the test and once for the use, which relies on it not
    // changing in between on this thread. Callers must be ready for null.
    return _app.GetLifecycle() != nullptr ? _app.GetLifecycle()->Buttons() : nullptr;
}

KeyAssignment* AppFrameCommandServices::Keys() const
{
    return _app.GetLifecycle() != nullptr ? _app.GetLifecycle()->Keys() : nullptr;
}
