/*
 * Fills the table of callbacks through which the frame's commands reach the application, the
 * server connection and the station's devices. Two small lookups, for the lifecycle and for the
 * connection, are copied into the callbacks that need them and run again at each call, so nothing
 * found early is kept. A missing object turns a command into no action and a question into a
 * default answer. The message box and the password prompt are the exception: their pointers are
 * fixed when the table is made.
 */
#include "frame/AppFrameCommandServices.h"

#include "SystemUtilities/CQORLog.h"
#include "app/AcknowledgeRequests.h"
#include "app/AppFolders.h"
#include "app/ButtonFunctions.h"
#include "app/CZentavialApp.h"
#include "app/EasState.h"
#include "app/IColorSchemeStore.h"
#include "app/IPasswordPrompt.h"
#include "app/KeyAssignment.h"
#include "app/LanguageSettings.h"
#include "app/PrintTexts.h"
#include "app/ShellLifecycle.h"
#include "app/StationServices.h"
#include "app/TextTable.h"
#include "connection/CServerConnection.h"
#include "connection/LocalDevices/CMPCEASPanel.h"
#include "connection/LocalDevices/KeyboardFilter.h"
#include "connection/ServerSelector.h"
#include "frame/CZentavialColorSchemes.h"

namespace {

// Nothing is acknowledged beyond the alarm itself.
constexpr uint16_t kDeadManAcknowledgeMask = 0;

} // namespace

FrameCommands::Services MakeAppFrameCommandServices(CZentavialApp& app, platform::IMessageBox* messageBox,
                                                    IPasswordPrompt* passwordPrompt)
{
    // The callbacks outlive this function, so they capture this lookup by value; inside it app is
    // held by reference and must outlive the table.
    auto lifecycle = [&app]() -> ShellLifecycle* { return app.GetLifecycle(); };
    auto connection = [&app]() -> CServerConnection* {
        // With a lifecycle its connection is the answer, even a null one; the application's own is
        // used only before or without a lifecycle.
        if (app.GetLifecycle() != nullptr)
            return app.GetLifecycle()->Connection();
        return app.GetServices().connection;
    };
    FrameCommands::Services services;
    services.settings = [lifecycle]() -> const StationSettings* {
        // Null without a lifecycle, where the bars' settings callback turns to the application's
        // services.
        return lifecycle() != nullptr ? &lifecycle()->Settings() : nullptr;
    };
    // Stored as given, null included. The table does not own it, so it must live as long as the
    // table is used.
    services.messageBox = messageBox;
    // Without a prompt the action is refused and cancelled keeps the caller's value.
    services.askPassword = [passwordPrompt](int32_t action, bool& cancelled) {
        // The dialog tells a refusal itself, as it does a cancel.
        return passwordPrompt != nullptr && passwordPrompt->Ask(action, cancelled);
    };
    services.text = [lifecycle](int32_t textId) {
        const TextTable* texts = lifecycle() != nullptr ? lifecycle()->Texts() : nullptr;
        // A missing table gives an empty text.
        return texts != nullptr ? texts->GetTextItem(textId, true) : std::u16string();
    };
    services.log = [](const std::string& text) { CQORLog::AddLog(text, CQORLog::kReportInformation, "CMainFrame"); };

    services.requestStopHorn = [&app] { app.RequestStopHorn(); };
    services.printPages = [&app](int32_t kind) {
        int32_t job = 0;
        // Success is S_OK alone, so another success code such as S_FALSE counts as failure. The
        // job number is not handed on.
        return app.PrintPages(kind, job, 0, 0) == S_OK;
    };
    services.forceCommand = [connection](int32_t command, int32_t argument) {
        CServerConnection* server = connection();
        return server != nullptr && server->ForceCommand(command, argument, 0);
    };
    services.launchConfigTool = [&app] { app.LaunchConfigTool(0, 0); };
    services.exitApplication = [&app] { app.OnAppExit(); };
    services.toggleKeyboardFilter = [lifecycle] {
        // The filter exists only through the lifecycle, so without one the command does nothing.
        KeyboardFilter* filter = lifecycle() != nullptr ? lifecycle()->GetKeyboardFilter() : nullptr;
        if (filter != nullptr)
            filter->ToggleKeyboardFilter();
    };
    services.toggleInverseMode = [connection] {
        if (CServerConnection* server = connection())
            server->ToggleInverseMode();
    };

    services.hasActiveServer = [connection] {
        const CServerConnection* server = connection();
        return server != nullptr && server->HasActiveServer(kSelectActive);
    };
    services.altLanguageOffered = [lifecycle] {
        const LanguageSettings* language = lifecycle() != nullptr ? lifecycle()->Language() : nullptr;
        return language != nullptr && language->GetJobMessage().alternativeLanguage != 0;
    };
    services.easStatusBytes = [&app] {
        const EasState* eas = app.GetServices().eas;
        // Without an EAS state both bytes are 0, as when no alarm is up.
        if (eas == nullptr)
            return std::array<uint8_t, 2>{};
        // Element 0 is the first alarm and element 1 the second, so both together give {1, 1}. The
        // bars' easDeadManReset folds them into one number and also asks for a permission, which
        // this does not.
        return std::array<uint8_t, 2>{static_cast<uint8_t>(eas->IsFirstDeadManAlarm() ? 1 : 0),
                                      static_cast<uint8_t>(eas->IsSecondDeadManAlarm() ? 1 : 0)};
    };
    services.acknowledgeDeadMan = [&app](int32_t channel) {
        if (AcknowledgeRequests* acknowledge = app.GetServices().acknowledge)
            acknowledge->AcknowledgeChannelRemote(channel, kDeadManAcknowledgeMask, false);
    };
    services.easCabinPanelInUse = [&app] {
        const StationServices* station = app.GetServices().stationServices;
        return station != nullptr && station->IsEasPanelActive();
    };
    services.switchOnEasCommandChannel = [lifecycle] {
        CMPCEASPanel* panel = lifecycle() != nullptr ? lifecycle()->EasPanel() : nullptr;
        // A missing panel is passed over silently. A panel that refuses is logged, and the caller
        // gets no result, so the log is where the failure shows.
        if (panel != nullptr && !panel->SwitchOnCommandChannel())
            CQORLog::AddLog("The EAS panel's command channel cannot be switched on", CQORLog::kReportError,
                            "CMainFrame::HandleAckButton");
    };

    // The table belongs to app, so this pointer is never null and stays valid as long as app does.
    services.alarmGroups = [&app]() -> const AlarmGroupTable* { return &app.AlarmGroups(); };
    // May be null, so callers have to test the result at each call.
    services.buttons = [lifecycle]() -> ButtonFunctions* {
        return lifecycle() != nullptr ? lifecycle()->Buttons() : nullptr;
    };
    services.keys = [lifecycle]() -> KeyAssignment* { return lifecycle() != nullptr ? lifecycle()->Keys() : nullptr; };

    services.colorSchemeIndex = [&app]() -> int32_t {
        const IColorSchemeStore* schemes = app.GetServices().schemes;
        // Without a store the index is 0, the same as for a store whose current index is 0.
        return schemes != nullptr ? schemes->GetCurrentColorSchemeIndex() : 0;
    };
    services.colorSchemeNames = [lifecycle] {
        const LanguageSettings* language = lifecycle() != nullptr ? lifecycle()->Language() : nullptr;
        std::vector<std::u16string> names;
        // The names are fetched even when there is no language object; the flag is then false, as
        // it is when the alternative language is off.
        GetColorSchemeNames(names, language != nullptr && language->UseAltLanguage() != 0);
        return names;
    };
    services.displayLocalTime = [&app] {
        const PrintTexts* printTexts = app.GetServices().printTexts;
        // Missing print texts count as local time here, while the bars' callback of the same name
        // answers false.
        return printTexts == nullptr || printTexts->LocalTime();
    };
    services.useAltLanguage = [lifecycle] {
        const LanguageSettings* language = lifecycle() != nullptr ? lifecycle()->Language() : nullptr;
        // The language comes from the lifecycle alone, without the fallback to the application's
        // services that the bars have.
        return language != nullptr && language->UseAltLanguage() != 0;
    };
    services.snapshotFolder = [&app]() -> std::filesystem::path {
        const AppFolders* folders = app.GetServices().folders;
        // An empty path means that no folders are available, so callers must check for it before
        // building a file name.
        return folders != nullptr ? folders->Snapshots() : std::filesystem::path();
    };
    return services;
}
