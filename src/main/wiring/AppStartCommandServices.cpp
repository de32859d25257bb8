/*
 * Carries out start and settings work for the main frame: server preference, config tool,
 * mouse-move flags and language. Lifecycle() and Connection() are the lookups behind the server
 * and tool calls, while the mouse flags live in the started services. A language change is split
 * over separate calls that do not call each other: WriteUseAltLanguage() hands the value to the
 * lifecycle, TellPageLanguage() to the active page's project and SetEngineLanguage() to the
 * drawing dictionary.
 */
#include "main/wiring/AppStartCommandServices.h"

#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "SystemUtilities/CQORLog.h"
#include "app/CZentavialApp.h"
#include "app/DpKeyboardPlugin.h"
#include "app/ShellLifecycle.h"
#include "app/servers/ChildPrograms.h"
#include "app/station/RedundancyMode.h"
#include "app/station/StationServices.h"
#include "connection/CServerConnection.h"
#include "frame/pages/MimicPageWindows.h"

#include <filesystem>

namespace {

constexpr const char* kSource = "CMainFrame";

} // namespace

AppStartCommandServices::AppStartCommandServices(CZentavialApp& app)
    : _app(app)
{}

ShellLifecycle* AppStartCommandServices::Lifecycle() const { return _app.GetLifecycle(); }

// Null without a lifecycle or while the lifecycle has no connection; the two preferred-server
// methods pass it on as it is, QueryPageLanguage() tests it.
CServerConnection* AppStartCommandServices::Connection() const
{
    return Lifecycle() != nullptr ? Lifecycle()->Connection() : nullptr;
}

int32_t AppStartCommandServices::PreferredServer() const { return GetRedundancyPreferredServer(Connection()); }

// The server selection tells the application itself (desk keyboard section,
// timer pass, older page) once the choice is made.
void AppStartCommandServices::SetPreferredServer(const ServerSwitchKey& key, int32_t preferred)
{
    SetRedundancyPreferredServer(Connection(), key, preferred, {});
}

bool AppStartCommandServices::HasLocalServer() const
{
    const ShellLifecycle* shell = Lifecycle();
    // Index 2 is the slot ServerAddress() knows as 3, since its slots count from 1.
    return shell != nullptr && shell->ServerSlots()[2].set;
}

std::u16string AppStartCommandServices::ServerAddress(int32_t slot) const
{
    const ShellLifecycle* shell = Lifecycle();
    // Slots run from 1 to kSlotCount and are shifted to the array's index, so slot 1 reads entry
    // 0. Slot 0 must be turned away: its -1 would become a huge index once cast to size_t.
    if (shell == nullptr || slot < 1 || slot > static_cast<int32_t>(ServerList::kSlotCount))
        return {};
    return std::filesystem::path(shell->ServerSlots()[static_cast<std::size_t>(slot - 1)].address).u16string();
}

void AppStartCommandServices::ReadDeskKeyboardSection(int32_t server)
{
    const ShellLifecycle* shell = Lifecycle();
    if (shell != nullptr && shell->DpKeyboard() != nullptr)
        shell->DpKeyboard()->ReadDpKeyboardSection(server);
}

void AppStartCommandServices::RaisePanelPcAlarm()
{
    if (ShellLifecycle* shell = Lifecycle())
        shell->RaisePanelPcAlarm();
}

int64_t AppStartCommandServices::ConfigToolProcessId() const
{
    const ShellLifecycle* shell = Lifecycle();
    // 0 also covers the time when there is no lifecycle or it has no child programs to ask.
    return shell != nullptr && shell->Children() != nullptr ? shell->Children()->ConfigToolProcessId() : 0;
}

void AppStartCommandServices::ForgetConfigTool()
{
    const ShellLifecycle* shell = Lifecycle();
    if (shell != nullptr && shell->Children() != nullptr)
        shell->Children()->ForgetConfigTool();
}

void AppStartCommandServices::LockConfig()
{
    ShellLifecycle* shell = Lifecycle();
    // A missing lifecycle counts as a failed lock; the caller gets no result, so the failure goes
    // to the log.
    if (shell == nullptr || !shell->LockServerConfig())
        CQORLog::AddLog("The server configuration cannot be locked", CQORLog::kReportError, kSource);
}

void AppStartCommandServices::UnlockConfig()
{
    ShellLifecycle* shell = Lifecycle();
    if (shell == nullptr || !shell->UnlockServerConfig())
        CQORLog::AddLog("The server configuration cannot be unlocked", CQORLog::kReportError, kSource);
}

bool AppStartCommandServices::MouseMoving() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->stationServices.IsMouseMoving();
}

void AppStartCommandServices::SetMouseMoving(bool moving)
{
    if (const CZentavialAppServices* started = _app.Started())
        started->stationServices.SetMouseMoving(moving);
}

void AppStartCommandServices::MarkMouseMoveChange()
{
    if (const CZentavialAppServices* started = _app.Started())
        started->stationServices.MarkMouseMoveChange();
}

void AppStartCommandServices::WriteUseAltLanguage(int32_t value)
{
    if (ShellLifecycle* shell = Lifecycle())
        shell->WriteUseAltLanguage(value);
}

// False means there was no connection, and answer is left as it was; true says only that the
// server was asked, with its reply passed on as it came.
bool AppStartCommandServices::QueryPageLanguage(int32_t page, int32_t& answer)
{
    CServerConnection* server = Connection();
    if (server == nullptr)
        return false;
    answer = server->QueryPageState(page);
    return true;
}

void AppStartCommandServices::TellPageLanguage(int32_t useAltLanguage)
{
    // The page windows, an active view or a project in its document may each be missing, and then
    // no page is told.
    CMimicViewNew* view = _pages != nullptr ? _pages->GetActiveView() : nullptr;
    if (view != nullptr && view->GetDocument().GetProject() != nullptr)
        view->GetDocument().GetProject()->SetLanguage(useAltLanguage);
}

void AppStartCommandServices::SetEngineLanguage(int32_t useAltLanguage)
{
    Drawing::Dictionary::Instance().SetCurrentLanguage(useAltLanguage);
}
