/*
 * Feeds the main frame's timers by forwarding to the server connection, the server-call wrappers,
 * the lifecycle or the started services, each looked up again at the call. Connection and
 * ServerCalls turn to the started services only while there is no lifecycle, and the server
 * queries are built on these two. Fetching and storing are separate: a query fills the caller's
 * variables and returns success as a bool, and the Store methods put such data into the
 * application's state. A missing object mostly shows as false, zero, an empty result or no action,
 * so the return values have to be tested.
 */
#include "main/wiring/AppFrameTimerServices.h"

#include "platform/RemoteCallRunFlag.h"
#include "platform/Utf.h"

#include "SystemUtilities/CQORLog.h"
#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/servers/EasState.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/ColorDimming.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/IColorSchemeStore.h"
#include "app/station/LanguageSettings.h"
#include "app/station/PickTemplates.h"
#include "app/station/StationMachineServices.h"
#include "app/station/StationServices.h"
#include "app/station/TextTable.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelRecords.h"
#include "connection/ServerRecords.h"
#include "connection/ServerSelector.h"
#include "frame/colors/CZentavialColorSchemes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

AppFrameTimerServices::AppFrameTimerServices(CZentavialApp& app)
    : _app(app)
{}

CServerConnection* AppFrameTimerServices::Connection() const
{
    // An existing lifecycle decides alone: if its connection is null, null is returned and the
    // started services are not asked.
    if (_app.GetLifecycle() != nullptr)
        return _app.GetLifecycle()->Connection();
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? &started->connection : nullptr;
}

ServerCallWrappers* AppFrameTimerServices::ServerCalls() const
{
    // Follows the same order of sources as Connection. The alarm queries use both, and with
    // different orders the filter and the connection could come from different places.
    if (_app.GetLifecycle() != nullptr)
        return _app.GetLifecycle()->ServerCalls();
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? &started->serverCalls : nullptr;
}

// Optional even while started: the program may bring no colour schemes.
const IColorSchemeStore* AppFrameTimerServices::Schemes() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? started->schemes : nullptr;
}

GroupTable AppFrameTimerServices::FilterGroups() const
{
    const ServerCallWrappers* calls = ServerCalls();
    // Without wrappers the alarm queries still run, with a default-made table as their filter.
    return calls != nullptr ? calls->AlarmFilterGroups() : GroupTable{};
}

bool AppFrameTimerServices::GetAlarmGroups(AlarmGroupTable& table)
{
    CServerConnection* server = Connection();
    // Without a connection the table is left as the caller passed it, so it should be stored only
    // after a true result.
    return server != nullptr && server->GetAlarmGroups(table);
}

void AppFrameTimerServices::StoreAlarmGroups(const AlarmGroupTable& table) { _app.SetAlarmGroups(table); }

// Not null in this implementation: it is the address of the table the application hands out, not
// of a copy made here.
const AlarmGroupTable* AppFrameTimerServices::AlarmGroups() const { return &_app.AlarmGroups(); }

bool AppFrameTimerServices::CountAlarms(AlarmCountRecord& counts)
{
    CServerConnection* server = Connection();
    return server != nullptr && server->CountAlarms(FilterGroups(), counts);
}

void AppFrameTimerServices::StoreAlarmCounts(const AlarmCountRecord& counts)
{
    // Only this part depends on the started services; the patrol timer below is updated either
    // way.
    if (const CZentavialAppServices* started = _app.Started())
        started->eas.SetAlarmCounts(counts);
    // The record carries the timer value only; the status and the other two
    // values stay as the application has them.
    int32_t status = 0;
    // SetPatrolTimer takes the status and the whole set of values at once, so the present ones are
    // read first. Anything the application does not fill in goes back as the zero it starts with.
    _app.GetPatrolTimerStatus(status);
    std::array<int32_t, CZentavialApp::kPatrolTimerValues> values{};
    for (std::size_t kind = 0; kind < values.size(); ++kind)
        _app.GetPatrolTimerValue(static_cast<int32_t>(kind), values[kind]);
    // Keeps the low 16 bits, so the value lies between 0 and 65535: a count of 0x00010005 gives 5
    // and -1 gives 65535. It must come after the loop, which would otherwise overwrite it with the
    // old value.
    values[0] = static_cast<int32_t>(static_cast<uint32_t>(counts.entries[2].unacknowledged) & 0xFFFFu);
    _app.SetPatrolTimer(status, values);
}

bool AppFrameTimerServices::GetLastAlarms(int32_t capacity, std::vector<AlarmListEntry>& entries, uint8_t& flagsA,
                                          uint8_t& flagsB)
{
    CServerConnection* server = Connection();
    int32_t count = 0;
    // The connection writes through a bare pointer, so the room has to exist before the call.
    // capacity must not be negative, as the cast would turn it into a huge size. After a failure
    // the vector still has its full length and does not hold a valid list.
    entries.assign(static_cast<std::size_t>(capacity), AlarmListEntry{});
    if (server == nullptr || !server->GetLastAlarms(FilterGroups(), capacity, count, entries.data(), flagsA, flagsB))
        return false;
    // The reported count is not relied on to fit the buffer: with a capacity of 10, a count of 3
    // leaves 3 entries, 12 leaves 10 and -1 leaves none.
    entries.resize(static_cast<std::size_t>(std::clamp(count, 0, capacity)));
    return true;
}

bool AppFrameTimerServices::ConnectionLost() const
{
    const CServerConnection* server = Connection();
    // A missing connection counts as lost. This is the exact opposite of HasUsableConnection, and
    // the two should be changed together.
    return server == nullptr || !server->IsAnyServerActive();
}

void AppFrameTimerServices::StoreLastAlarmFlags(uint8_t flagsA, uint8_t flagsB)
{
    if (const CZentavialAppServices* started = _app.Started())
        started->eas.SetLastAlarmFlags(flagsA, flagsB);
}

bool AppFrameTimerServices::GetClusterStopHornOff(const std::string& clusterName, int32_t& stopped,
                                                  const std::atomic<int32_t>& run)
{
    CServerConnection* server = Connection();
    if (server == nullptr)
        return false;
    // The poller's stop waits for this call: it ends with the stop instead
    // of the call's time-out.
    const RemoteCallRunFlag boundCall(run);
    // boundCall is a named object so that it lives until this call has returned; an unnamed
    // temporary would be gone before the call began.
    return server->GetClusterStopHornOff(platform::ToUtf16(clusterName), stopped);
}

void AppFrameTimerServices::CheckJobAndRoleMessages()
{
    LanguageSettings* language = _app.GetLifecycle() != nullptr ? _app.GetLifecycle()->Language() : nullptr;
    if (language != nullptr) {
        // The false marks the recurring check. CheckLanguageAtStart makes the same two calls in
        // the same order with true.
        language->CheckLanguageJobMessage(false);
        language->LoadAltLanguageFont(false);
    }
    // The server may have changed the templates the pages have met.
    const CZentavialAppServices* started = _app.Started();
    // The pick templates are optional even when the services are started, hence the second test.
    if (started != nullptr && started->pickTemplates != nullptr)
        started->pickTemplates->ReloadPickTemplates(true);
    // Sent on every pass, whether or not there were language settings or templates to look after.
    _app.SendServerRoleMessages();
}

void AppFrameTimerServices::CheckLanguageAtStart()
{
    LanguageSettings* language = _app.GetLifecycle() != nullptr ? _app.GetLifecycle()->Language() : nullptr;
    if (language != nullptr) {
        // The start-up check covers the language alone; pick templates and role messages are left
        // to CheckJobAndRoleMessages.
        language->CheckLanguageJobMessage(true);
        language->LoadAltLanguageFont(true);
    }
}

bool AppFrameTimerServices::GetSaveChangesStatus(SaveChangesStatus& status)
{
    CServerConnection* server = Connection();
    return server != nullptr && server->GetSaveChangesStatus(status);
}

int32_t AppFrameTimerServices::LoadTextTablesFromServer()
{
    TextTable* texts = _app.GetLifecycle() != nullptr ? _app.GetLifecycle()->Texts() : nullptr;
    // Zero also stands for a missing text table, which RebuildTextTables then reports as a
    // failure.
    return texts != nullptr ? texts->LoadTextTablesFromServer() : 0;
}

// Any result other than zero counts as success, a negative one included.
bool AppFrameTimerServices::RebuildTextTables() { return LoadTextTablesFromServer() != 0; }

bool AppFrameTimerServices::ReloadTableConfiguration() { return _app.ReloadTableConfig(); }

bool AppFrameTimerServices::ReloadGroups()
{
    // The groups are read from the server before the group configuration is loaded, and the result
    // is kept for later.
    const bool enumerated = _app.LoadServerGroups();
    // LoadGroupConfig stands on the left so that it runs even after a failed enumeration; with the
    // operands swapped, && would skip it. Success needs both.
    return _app.LoadGroupConfig() && enumerated;
}

bool AppFrameTimerServices::ReloadPageCycle() { return _app.LoadPageConfig(); }

bool AppFrameTimerServices::RetryColorTable()
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    // Without a lifecycle this answers true, unlike the reloads around it, which report false in
    // that case.
    return lifecycle == nullptr || lifecycle->RetryColorTable();
}

bool AppFrameTimerServices::ReloadServerConfiguration()
{
    // A channel the server did not know may be in its new configuration.
    _app.ReadmitUnknownChannels();
    // The readmission above has taken place even when this reports false for want of a lifecycle.
    return _app.GetLifecycle() != nullptr && _app.GetLifecycle()->ReloadServerConfiguration();
}

void AppFrameTimerServices::FollowEasPanelSetting()
{
    if (const CZentavialAppServices* started = _app.Started())
        started->stationServices.StartStopEasPanel();
}

void AppFrameTimerServices::RunStationIniUpload()
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (ConfigDatabaseAccess* database = lifecycle != nullptr ? lifecycle->ConfigDatabaseAccessor() : nullptr)
        database->RunStationIniUpload();
}

bool AppFrameTimerServices::ReadChannelInt(int32_t channel, int32_t& value)
{
    CServerConnection* server = Connection();
    _CHANUPDATERECORD record{};
    // The tests run in this order: a connection, a successful read, then a finite value. NaN has
    // to be turned away here, since std::clamp would let it through and converting it to an
    // integer is undefined. On false, value is untouched.
    if (server == nullptr || !server->UpdateChannelData(channel, record) || !std::isfinite(record.value))
        return false;
    // A value beyond the integer range is no scheme or switch value.
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    // Limiting comes before the cast because converting a double outside the integer range is
    // undefined; both limits are exact as doubles. The cast cuts towards zero: 2.9 becomes 2, -2.9
    // becomes -2, and 3e9 ends at 2147483647.
    value = static_cast<int32_t>(std::clamp(record.value, kLowest, kHighest));
    return true;
}

bool AppFrameTimerServices::WriteChannelValue(int32_t channel, double value)
{
    // Only S_OK is a successful write; any other code gives false.
    return _app.SetChannelValueDouble(channel, value) == S_OK;
}

int32_t AppFrameTimerServices::CurrentIndex() const
{
    const IColorSchemeStore* schemes = Schemes();
    // Zero is also the answer without a scheme store. Count tells the cases apart, as it is zero
    // then too.
    return schemes != nullptr ? schemes->GetCurrentColorSchemeIndex() : 0;
}

int32_t AppFrameTimerServices::Count() const
{
    const IColorSchemeStore* schemes = Schemes();
    return schemes != nullptr ? static_cast<int32_t>(schemes->GetColorSchemes().size()) : 0;
}

bool AppFrameTimerServices::TintedSchemes() const
{
    const IColorSchemeStore* schemes = Schemes();
    return schemes != nullptr && schemes->TintedSchemes();
}

std::vector<std::u16string> AppFrameTimerServices::Names() const
{
    const LanguageSettings* language = _app.GetLifecycle() != nullptr ? _app.GetLifecycle()->Language() : nullptr;
    std::vector<std::u16string> names;
    // The names are not taken through Schemes(), so this list and Count are obtained in different
    // ways. Without language settings the main language is used.
    GetColorSchemeNames(names, language != nullptr && language->UseAltLanguage() != 0);
    return names;
}

void AppFrameTimerServices::Select(int32_t index)
{
    // A refused index is only logged. The tables are reloaded and the sound is played all the
    // same, and the caller gets no result.
    if (!SelectColorScheme(index))
        CQORLog::AddLog("No colour scheme with this index", CQORLog::kReportError, "CMainFrame::OnSelectColorScheme",
                        index);
    if (ShellLifecycle* lifecycle = _app.GetLifecycle()) {
        lifecycle->ReloadColorTables();
        lifecycle->PlaySchemeChangeSound();
    }
}

IniValue<int32_t> AppFrameTimerServices::ReadDimming() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // The lifecycle's dimming object is preferred because it reads the setting itself. The started
    // settings serve only when there is none, and 0 is the last resort.
    if (const ColorDimming* dimming = lifecycle != nullptr ? lifecycle->Dimming() : nullptr)
        return dimming->ReadDimmingSetting();
    const CZentavialAppServices* started = _app.Started();
    return IniValue<int32_t>(started != nullptr ? started->settings.dimming : 0);
}

void AppFrameTimerServices::WriteDimming(int32_t value)
{
    // Without a lifecycle the value is dropped, and a later ReadDimming will not show it.
    if (ShellLifecycle* lifecycle = _app.GetLifecycle())
        lifecycle->WriteDimming(value);
}

void AppFrameTimerServices::ReapplySystemColors()
{
    if (ShellLifecycle* lifecycle = _app.GetLifecycle())
        lifecycle->ApplyDimmedSystemColors();
}

bool AppFrameTimerServices::ServerDisplayLocalTime(int32_t& flag)
{
    CServerConnection* server = Connection();
    return server != nullptr && server->GetDisplayLocalTime(flag);
}

// The application shows local time unless its print texts say otherwise.
int32_t AppFrameTimerServices::DisplayLocalTime() const
{
    const CZentavialAppServices* started = _app.Started();
    // The conditional binds last, so this reads as (not started, or local time set) ? 1 : 0.
    // Before start-up the answer is therefore 1.
    return started == nullptr || started->printTexts.LocalTime() ? 1 : 0;
}

void AppFrameTimerServices::SetDisplayLocalTime(int32_t flag)
{
    // Any nonzero flag switches local time on; the number itself is not kept.
    if (const CZentavialAppServices* started = _app.Started())
        started->printTexts.SetLocalTime(flag != 0);
}

void AppFrameTimerServices::RequestTimeZoneCheck()
{
    if (CServerConnection* server = Connection())
        server->ForceTimeZoneCheck();
}

bool AppFrameTimerServices::HasActiveServer() const
{
    const CServerConnection* server = Connection();
    // Asks for a server under kSelectActive, while HasUsableConnection asks whether any server is
    // active. Do not take the two answers as interchangeable.
    return server != nullptr && server->HasActiveServer(kSelectActive);
}

bool AppFrameTimerServices::HasUsableConnection() const
{
    const CServerConnection* server = Connection();
    return server != nullptr && server->IsAnyServerActive();
}

bool AppFrameTimerServices::ForceCommand(int32_t command, int32_t argument)
{
    CServerConnection* server = Connection();
    // The command's last argument is fixed at 0; callers can set only the command and one
    // argument.
    return server != nullptr && server->ForceCommand(command, argument, 0);
}

bool AppFrameTimerServices::ReadLoggingState(bool& replay, bool& logging)
{
    ServerCallWrappers* calls = ServerCalls();
    IoServerDetails details{};
    // Both flags are written only after a successful refresh, so on false the caller keeps its
    // earlier state.
    if (calls == nullptr || !calls->RefreshServerDetails(details))
        return false;
    replay = details.replayFlag != 0;
    // The logging state is read from carried8; any nonzero value counts as on.
    logging = details.carried8 != 0;
    return true;
}

void AppFrameTimerServices::ToggleInverseMode()
{
    if (CServerConnection* server = Connection())
        server->ToggleInverseMode();
}

bool AppFrameTimerServices::IsServerMachine() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->stationServices.IsServerMachine();
}

void AppFrameTimerServices::StartAutoReplay()
{
    if (ServerCallWrappers* calls = ServerCalls())
        calls->StartAutoReplay();
}

void AppFrameTimerServices::WatchShutdownChannel(int32_t& state)
{
    const CZentavialAppServices* started = _app.Started();
    // state belongs to the caller and is handed on by reference. Without machine services, which
    // are optional even after start-up, it stays as it was.
    if (started != nullptr && started->machineServices != nullptr)
        started->machineServices->WatchShutdownChannel(state);
}

void AppFrameTimerServices::UpdateMouseMoveChannel()
{
    if (const CZentavialAppServices* started = _app.Started())
        started->stationServices.UpdateMouseMoveChannel();
}
