/*
 * Builds the services for the main frame's start and settings commands: server choice,
 * configuration lock, configuration tool, mouse state, language, time zone and colours. Three
 * small helpers find the lifecycle, the connection and the station services anew on each call, so
 * the table can be built before start-up is complete. Until those objects exist, queries answer 0,
 * false or an empty text and most commands do nothing. Failures to lock or unlock the
 * configuration or to select a colour scheme go to the log, not back to the caller.
 */
#include "frame/AppStartCommandServices.h"

#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "SystemUtilities/CQORLog.h"
#include "app/CZentavialApp.h"
#include "app/ChildPrograms.h"
#include "app/DpKeyboardPlugin.h"
#include "app/LanguageSettings.h"
#include "app/ShellLifecycle.h"
#include "app/StationServices.h"
#include "connection/CServerConnection.h"
#include "frame/CZentavialColorSchemes.h"
#include "platform/IMessageBox.h"

#include <filesystem>

namespace {

constexpr const char* kSource = "CMainFrame";

} // namespace

StartCommandServices MakeAppStartCommandServices(CZentavialApp& app, platform::IMessageBox& messageBox)
{
    auto lifecycle = [&app] { return app.GetLifecycle(); };
    // The connection comes from the lifecycle alone, with no fallback to the services table as in
    // the timer services. The station services, in turn, come from the services table alone.
    auto connection = [&app]() -> CServerConnection* {
        return app.GetLifecycle() != nullptr ? app.GetLifecycle()->Connection() : nullptr;
    };
    auto station = [&app] { return app.GetServices().stationServices; };

    StartCommandServices services;
    // Without a connection the answer is 0, so a caller can't tell that case from a server that
    // reports 0.
    services.preferredServer = [connection]() -> int32_t {
        const CServerConnection* server = connection();
        return server != nullptr ? server->GetPreferredServer() : 0;
    };
    services.setPreferredServer = [connection](int32_t preferred) {
        if (CServerConnection* server = connection())
            server->SetPreferredServer(preferred);
    };
    // Index 2 is the third slot, the one serverAddress calls slot 3.
    services.hasLocalServer = [lifecycle] {
        const ShellLifecycle* shell = lifecycle();
        return shell != nullptr && shell->ServerSlots()[2].set;
    };
    services.serverAddress = [lifecycle](int32_t slot) -> std::u16string {
        const ShellLifecycle* shell = lifecycle();
        // Slots count from 1 here but from 0 in the list, so slot 1 reads index 0. The check must
        // come before the subtraction is used as an index: slot 0, or one above kSlotCount, gives
        // an empty text.
        if (shell == nullptr || slot < 1 || slot > static_cast<int32_t>(ServerList::kSlotCount))
            return {};
        return std::filesystem::path(shell->ServerSlots()[static_cast<std::size_t>(slot - 1)].address).u16string();
    };
    services.readDeskKeyboardSection = [lifecycle](int32_t server) {
        const ShellLifecycle* shell = lifecycle();
        if (shell != nullptr && shell->DpKeyboard() != nullptr)
            shell->DpKeyboard()->ReadDpKeyboardSection(server);
    };
    services.setChannelData = [&app](int32_t channel, double value) {
        return app.SetChannelValueDouble(channel, value) == S_OK;
    };
    services.raisePanelPcAlarm = [lifecycle] {
        if (ShellLifecycle* shell = lifecycle())
            shell->RaisePanelPcAlarm();
    };
    // Any answer other than kIdYes counts as no.
    services.askYesNo = [&messageBox](const std::u16string& text) {
        return messageBox.Show(text, platform::kMbYesNo | platform::kMbIconError) == platform::kIdYes;
    };

    // 0 stands for no known tool process, and also for a lifecycle or child list that doesn't
    // exist yet.
    services.configToolProcessId = [lifecycle]() -> int64_t {
        const ShellLifecycle* shell = lifecycle();
        return shell != nullptr && shell->Children() != nullptr ? shell->Children()->ConfigToolProcessId() : 0;
    };
    services.forgetConfigTool = [lifecycle] {
        const ShellLifecycle* shell = lifecycle();
        if (shell != nullptr && shell->Children() != nullptr)
            shell->Children()->ForgetConfigTool();
    };
    // The caller isn't told whether the lock was obtained. A missing lifecycle is logged in the
    // same way as a refused lock, and unlockConfig follows the same pattern.
    services.lockConfig = [lifecycle] {
        ShellLifecycle* shell = lifecycle();
        if (shell == nullptr || !shell->LockServerConfig())
            CQORLog::AddLog("The server configuration cannot be locked", CQORLog::kReportError, kSource);
    };
    services.unlockConfig = [lifecycle] {
        ShellLifecycle* shell = lifecycle();
        if (shell == nullptr || !shell->UnlockServerConfig())
            CQORLog::AddLog("The server configuration cannot be unlocked", CQORLog::kReportError, kSource);
    };

    services.mouseMoving = [station] { return station() != nullptr && station()->IsMouseMoving(); };
    services.setMouseMoving = [station](bool moving) {
        // Inside this closure the name services means the station services and hides the table
        // being built outside.
        if (StationServices* services = station())
            services->SetMouseMoving(moving);
    };
    services.markMouseMoveChange = [station] {
        if (StationServices* services = station())
            services->MarkMouseMoveChange();
    };

    // Tells whether the job message names an alternative language, not whether that language is in
    // use. Any nonzero value counts.
    services.offersAltLanguage = [lifecycle] {
        const ShellLifecycle* shell = lifecycle();
        return shell != nullptr && shell->Language() != nullptr
            && shell->Language()->GetJobMessage().alternativeLanguage != 0;
    };
    services.writeUseAltLanguage = [lifecycle](int32_t value) {
        if (ShellLifecycle* shell = lifecycle())
            shell->WriteUseAltLanguage(value);
    };
    services.reloadGroups = [&app] {
        app.LoadServerGroups();
        app.LoadGroupConfig();
    };
    // True says only that there was a connection to ask; the answer is passed on as the server
    // gave it. On false the caller's answer stays unchanged.
    services.queryPageLanguage = [connection](int32_t page, int32_t& answer) {
        CServerConnection* server = connection();
        if (server == nullptr)
            return false;
        answer = server->QueryPageState(page);
        return true;
    };
    // The drawing dictionary is a single shared instance, so the switch affects all drawing that
    // uses it and needs neither app nor a lifecycle.
    services.setEngineLanguage = [](int32_t useAltLanguage) {
        Drawing::Dictionary::Instance().SetCurrentLanguage(useAltLanguage);
    };

    services.requestTimeZoneCheck = [connection] {
        if (CServerConnection* server = connection())
            server->ForceTimeZoneCheck();
    };
    services.isServerMachine = [station] { return station() != nullptr && station()->IsServerMachine(); };

    // Selecting and reloading are separate steps: the selection needs no lifecycle, the reload
    // does. The selection runs first so that the reload finds the new scheme. An unknown index is
    // logged, and the reload still follows.
    services.selectColorScheme = [lifecycle](int32_t index) {
        if (!SelectColorScheme(index))
            CQORLog::AddLog("No colour scheme with this index", CQORLog::kReportError, "CMainFrame::OnSelectColorScheme",
                            index);
        if (ShellLifecycle* shell = lifecycle())
            shell->ReloadColorTables();
    };
    services.writeDimming = [lifecycle](int32_t value) {
        if (ShellLifecycle* shell = lifecycle())
            shell->WriteDimming(value);
    };
    services.reapplySystemColors = [lifecycle] {
        if (ShellLifecycle* shell = lifecycle())
            shell->ApplyDimmedSystemColors();
    };
    return services;
}
