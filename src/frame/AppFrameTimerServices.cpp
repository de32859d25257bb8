/*
 * Fills the table through which the main frame's timers reach the server and the application's
 * stores. The entries are closures that find their target through app each time they run, so an
 * object created or dropped between two ticks is picked up without wiring again. Entries that
 * query the server answer false when there is no connection or the call fails, while those that
 * store a result do nothing when their target is missing. A timer normally pairs the two kinds: a
 * get or count entry fills a record, and the matching store entry hands it to the application.
 */
#include "frame/AppFrameTimerServices.h"

#include "platform/Utf.h"

#include "app/CZentavialApp.h"
#include "app/EasState.h"
#include "app/IColorSchemeStore.h"
#include "app/LanguageSettings.h"
#include "app/PrintTexts.h"
#include "app/ServerCallWrappers.h"
#include "app/ShellLifecycle.h"
#include "app/StationServices.h"
#include "app/TextTable.h"
#include "frame/AppDeviceMirrorServices.h"
#include "SystemUtilities/CQORLog.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelRecords.h"
#include "connection/ServerRecords.h"
#include "connection/ServerSelector.h"

#include <algorithm>
#include <cmath>
#include <limits>

void AddAppFrameTimerServices(CZentavialApp& app, CMainFrame::Services& services)
{
    // These helpers are locals, so the services capture them by value; each copy carries only a
    // reference to app. Once a lifecycle exists its answer is final, even when that is null: the
    // services table is asked only while there is no lifecycle.
    auto connection = [&app]() -> CServerConnection* {
        if (app.GetLifecycle() != nullptr)
            return app.GetLifecycle()->Connection();
        return app.GetServices().connection;
    };
    auto serverCalls = [&app]() -> ServerCallWrappers* {
        if (app.GetLifecycle() != nullptr)
            return app.GetLifecycle()->ServerCalls();
        return app.GetServices().serverCalls;
    };
    // Without the server wrappers the filter is a default GroupTable, and the count or list call
    // is still made with it.
    auto filterGroups = [serverCalls] {
        const ServerCallWrappers* calls = serverCalls();
        return calls != nullptr ? calls->AlarmFilterGroups() : GroupTable{};
    };
    // Texts have no fallback in the services table, so without a lifecycle there is no text table.
    auto texts = [&app]() -> TextTable* { return app.GetLifecycle() != nullptr ? app.GetLifecycle()->Texts() : nullptr; };

    // Timer 2.
    services.getAlarmGroups = [connection](AlarmGroupTable& table) {
        CServerConnection* server = connection();
        return server != nullptr && server->GetAlarmGroups(table);
    };
    services.storeAlarmGroups = [&app](const AlarmGroupTable& table) { app.SetAlarmGroups(table); };
    // The null test comes first, so the group filter is fetched only when there is a server to use
    // it. It is fetched anew for each count, so a changed filter takes effect at the next tick.
    services.countAlarms = [connection, filterGroups](AlarmCountRecord& counts) {
        CServerConnection* server = connection();
        return server != nullptr && server->CountAlarms(filterGroups(), counts);
    };
    services.storeAlarmCounts = [&app](const AlarmCountRecord& counts) {
        if (EasState* eas = app.GetServices().eas)
            eas->SetAlarmCounts(counts);
    };
    services.getLastAlarms = [connection, filterGroups](int32_t capacity, std::vector<AlarmListEntry>& entries,
                                                        uint8_t& flagsA, uint8_t& flagsB) {
        CServerConnection* server = connection();
        int32_t count = 0;
        // The server writes through a bare pointer, so the vector needs its full size before the
        // call. On failure it keeps these blank entries, and only the return value tells that they
        // mean nothing.
        entries.assign(static_cast<std::size_t>(capacity), AlarmListEntry{});
        if (server == nullptr || !server->GetLastAlarms(filterGroups(), capacity, count, entries.data(), flagsA, flagsB))
            return false;
        // Cuts the list to what was filled and keeps a reported count from growing it past the
        // buffer: with a capacity of 20, a count of 25 gives 20 entries and a count of -1 gives
        // none.
        entries.resize(static_cast<std::size_t>(std::clamp(count, 0, capacity)));
        return true;
    };
    services.storeLastAlarmFlags = [&app](uint8_t flagsA, uint8_t flagsB) {
        if (EasState* eas = app.GetServices().eas)
            eas->SetLastAlarmFlags(flagsA, flagsB);
    };

    // Timer 3.
    services.switchScreenSaverOff = [&app] {
        if (ShellLifecycle* lifecycle = app.GetLifecycle())
            lifecycle->SwitchScreenSaverOff();
    };
    // The value is fetched as a double and must be finite, because clamp lets a NaN through and
    // casting one to an integer is undefined. On failure the caller's value stays as it was.
    services.readChannelInt = [connection](int32_t channel, int32_t& value) {
        CServerConnection* server = connection();
        _CHANUPDATERECORD record{};
        if (server == nullptr || !server->UpdateChannelData(channel, record) || !std::isfinite(record.value))
            return false;
        // A value beyond the integer range is no scheme or switch value.
        constexpr double kLowest = std::numeric_limits<int32_t>::min();
        // A double holds both limits exactly, so the cast after the clamp stays in range. It drops
        // the fraction: 2.9 becomes 2, and 3000000000.0 becomes 2147483647.
        constexpr double kHighest = std::numeric_limits<int32_t>::max();
        value = static_cast<int32_t>(std::clamp(record.value, kLowest, kHighest));
        return true;
    };
    // Success means exactly S_OK; a different success code would count as a failed write.
    services.writeChannelValue = [&app](int32_t channel, double value) {
        return app.SetChannelValueDouble(channel, value) == S_OK;
    };
    // Index 0 is also the answer when there is no scheme store; colorSchemeCount then gives 0,
    // which tells the two cases apart.
    services.colorSchemeIndex = [&app]() -> int32_t {
        const IColorSchemeStore* schemes = app.GetServices().schemes;
        return schemes != nullptr ? schemes->GetCurrentColorSchemeIndex() : 0;
    };
    services.colorSchemeCount = [&app]() -> int32_t {
        const IColorSchemeStore* schemes = app.GetServices().schemes;
        return schemes != nullptr ? static_cast<int32_t>(schemes->GetColorSchemes().size()) : 0;
    };
    services.getDisplayLocalTime = [connection](int32_t& flag) {
        CServerConnection* server = connection();
        return server != nullptr && server->GetDisplayLocalTime(flag);
    };
    // The application shows local time unless its print texts say otherwise.
    services.displayLocalTime = [&app]() -> int32_t {
        const PrintTexts* printTexts = app.GetServices().printTexts;
        // The conditional binds more loosely than the or, so a missing object and a true LocalTime
        // both give 1.
        return printTexts == nullptr || printTexts->LocalTime() ? 1 : 0;
    };
    // Any nonzero flag is stored as true, so a flag of 5 reads back through displayLocalTime as 1.
    services.setDisplayLocalTime = [&app](int32_t flag) {
        if (PrintTexts* printTexts = app.GetServices().printTexts)
            printTexts->SetLocalTime(flag != 0);
    };
    // Both flags are written only after a successful refresh, so a caller keeps its earlier state
    // when this returns false.
    services.readLoggingState = [serverCalls](bool& replay, bool& logging) {
        ServerCallWrappers* calls = serverCalls();
        IoServerDetails details{};
        if (calls == nullptr || !calls->RefreshServerDetails(details))
            return false;
        replay = details.replayFlag != 0;
        logging = details.carried8 != 0;
        return true;
    };
    // Nothing is returned to the timer: a missing connection and a refused command end in the same
    // log entry, with the command and its argument attached.
    services.forceCommand = [connection](int32_t command, int32_t argument) {
        CServerConnection* server = connection();
        if (server == nullptr || !server->ForceCommand(command, argument, 0))
            CQORLog::AddLog("The server refused the command", CQORLog::kReportError, "CMainFrame::HandleTimerPart3",
                            command, argument);
    };

    // Timer 4.
    services.hasUsableConnection = [connection] {
        CServerConnection* server = connection();
        return server != nullptr && server->HasActiveServer(kSelectActive);
    };
    // The language checks need a lifecycle with language settings, but the role messages are sent
    // either way.
    services.checkJobAndRoleMessages = [&app] {
        LanguageSettings* language = app.GetLifecycle() != nullptr ? app.GetLifecycle()->Language() : nullptr;
        if (language != nullptr) {
            language->CheckLanguageJobMessage(false);
            language->LoadAltLanguageFont(false);
        }
        app.SendServerRoleMessages();
    };
    services.getSaveChangesStatus = [connection](SaveChangesStatus& status) {
        CServerConnection* server = connection();
        return server != nullptr && server->GetSaveChangesStatus(status);
    };
    services.rebuildTextTables = [texts] {
        if (TextTable* table = texts())
            table->LoadTextTablesFromServer();
    };
    services.reloadTableConfiguration = [&app] { app.ReloadTableConfig(); };
    // The start command services hold an entry with the same two loads in the same order; keep
    // them alike when changing one.
    services.reloadGroups = [&app] {
        app.LoadServerGroups();
        app.LoadGroupConfig();
    };
    services.reloadPageCycle = [&app] { app.LoadPageConfig(); };
    services.reloadServerConfiguration = [&app] {
        return app.GetLifecycle() != nullptr && app.GetLifecycle()->ReloadServerConfiguration();
    };
    services.followEasPanelSetting = [&app] {
        if (StationServices* station = app.GetServices().stationServices)
            station->StartStopEasPanel();
    };
    // The device mirrors have a nested table of their own, filled by a separate function from the
    // same app.
    AddAppDeviceMirrorServices(app, services.deviceMirrors);
    services.getClusterStopHornOff = [connection](const std::string& clusterName, int32_t& stopped) {
        CServerConnection* server = connection();
        return server != nullptr && server->GetClusterStopHornOff(platform::ToUtf16(clusterName), stopped);
    };
}
