#pragma once

#include "connection/BlockRead.h"
#include "connection/IIoServer.h"
#include "connection/IoMethodTable.h"
#include "connection/IoServerFactory.h"
#include "connection/RemoteCallContext.h"
#include "connection/RemoteCallExecutor.h"
#include "connection/ServerMonitors.h"
#include "connection/ServerSelector.h"
#include "connection/ServerSlot.h"
#include "connection/TimeSynchronisation.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class IMonitorClock;
class IoServerCalls;
class IPinger;
class IServerStatusSink;
class ITimeZoneSystem;
class ServerSwitchKey;

// The client of the installation's IO servers: up to three server slots
// (main 1, back-up 2, local 3), one monitor thread per started slot, and the
// remote calls. Every remote call runs on a work item of its own under the
// method's lock and the caller waits for it at most the method's time-out.
// Public operations answer true or false; readers clear their outputs on
// failure, block reads leave them unless every record came. Each operation is one typed call of IoServerCalls plus what
// it adds (batches, copies, cleared outputs, special answers); the definitions are spread over CServerConnection*.cpp
// by concern, so that each unit compiles quickly.
class CServerConnection {
public:
    static constexpr int32_t kMainSlot = 1;
    static constexpr int32_t kBackupSlot = 2;
    static constexpr int32_t kLocalSlot = 3;
    static constexpr int32_t kAllSlots = 5;      // ReleaseInterfaces
    static constexpr int32_t kMainAndBackup = 4; // EnableSlotMonitoring
    // The preferred server counts from 0, one below its slot number.
    static constexpr int32_t kPreferMain = 0;

    static constexpr int32_t kInitializeSteps = 22;
    static constexpr std::size_t kClientNameUnits = 40;
    static constexpr int32_t kGroupUpdateRecords = 12;
    static constexpr int32_t kSummaryRecordsPerCall = 32;
    static constexpr int32_t kTableConfigEntriesPerCall = 288;
    static constexpr int32_t kTableConfigEntrySize = 208;
    static constexpr int32_t kMimicFilenameTimedOut = 1460;
    static constexpr int32_t kMaxOperatorLogEntries = 4096;
    static constexpr int32_t kTagNameMatches = 30;
    static constexpr int32_t kPickTemplateItems = 64;

    // The four trailing arguments of both acknowledge methods.
    struct AcknowledgeArguments {
        int32_t deadManResetPermission = 0;
        int32_t resetAttended = 0;
        int32_t allowContReas = 0;
        GroupTable acknowledgeGroups{};
    };

    // The machine-facing pieces; each must outlive the connection.
    struct Services {
        IServerStatusSink* statusSink = nullptr;
        IPinger* pinger = nullptr;
        ITimeZoneSystem* timeZoneSystem = nullptr;
        IMonitorClock* monitorClock = nullptr;
    };

    CServerConnection(int64_t callTimeoutMs, int32_t pingTimeoutMs, Services services);
    // Stops the monitors if Shutdown did not (without disconnecting).
    ~CServerConnection();
    CServerConnection(const CServerConnection&) = delete;
    CServerConnection& operator=(const CServerConnection&) = delete;

    // --- set-up (GUI thread) ---
    void SetServerFactory(int32_t slotNumber, IoServerFactory factory);
    void SetClientIdentity(std::u16string clientName, std::filesystem::path configurationFolder);
    std::u16string ClientName() const;
    bool SetPingCount(int32_t& count);
    int32_t PingCount() const { return _monitors.PingCount(); }
    void SetTimeSyncOptions(bool dateTimeSync, bool timeZoneSync, bool logTimeChanges);
    void GetTimeSyncOptions(int32_t& dateTimeSync, int32_t& timeZoneSync, int32_t& logTimeChanges) const;
    // The switch between servers, ServerSelection's alone.
    void SetPreferredServer(const ServerSwitchKey& key, int32_t preferred);
    // Independent servers at start-up: the main server preferred. Once the
    // mode is on only the switch moves the choice; a later call does nothing.
    void EnterRedundancyMode();
    int32_t GetPreferredServer() const { return _preferredServer.load(); }
    bool IsRedundancyMode() const { return _redundancyMode.load() != 0; }
    void ToggleInverseMode();
    bool GetInverseMode() const { return _inverseMode.load() != 0; }
    void SetTimeZoneCheckSlot(int32_t slotNumber);
    bool StartServer(int32_t slotNumber, std::string_view addressText);
    void EnableSlotMonitoring(int32_t which);
    void SetSlotAnswering(int32_t slotNumber, bool answering);
    void ForceTimeZoneCheck();
    bool IsTimeZoneCheckRequested() const { return _timeSync.IsTimeZoneCheckRequested(); }
    int64_t CallTimeoutMs() const { return _callTimeoutMs; }

    // --- status queries (any thread) ---
    bool HasActiveServer(int32_t selector) const;
    bool IsServerUsable(int32_t selector) const;
    bool IsAnyServerActive() const;
    bool IsPreferredSlot(int32_t slotNumber) const;
    bool IsClientName(std::u16string_view text) const;
    bool IsMainSelected(int32_t selector, ServerTestKind kind) const;
    bool IsBackupSelected(int32_t selector, ServerTestKind kind) const;
    bool IsLocalSelected(int32_t selector, ServerTestKind kind) const;
    bool IsSlotSelected(int32_t slotNumber, int32_t selector, ServerTestKind kind) const;
    bool IsMainActiveUsable() const;
    bool IsBackupActiveUsable() const;
    // The slot's flags as the monitor left them; false for another number.
    bool IsSlotActive(int32_t slotNumber) const;
    bool IsSlotConnected(int32_t slotNumber) const;
    bool HasInterface(int32_t slotNumber) const;

    // --- accessors without remote calls ---
    std::u16string GetServerErrorText(int32_t server) const;
    std::u16string GetServerDesignation(int32_t server) const;
    int32_t GetServerNumber(int32_t server) const;
    bool IsServerAnswering(int32_t server) const;

    // --- connection and life cycle ---
    bool PingServer(int32_t slotNumber);
    bool Connect(int32_t slotNumber);
    bool Initialize(int32_t selector, int32_t step);
    void InitializeServer(int32_t slotNumber);
    bool CheckServer(int32_t slotNumber);
    // designation and number may be null.
    bool GetActiveServer(int32_t selector, int32_t& state, char16_t* designation, int32_t* number);
    void MarkSlotLost(int32_t slotNumber);
    void ReleaseInterfaces(int32_t which);
    void Shutdown();

    // --- remote methods of the client itself ---
    // Position 5: the page's state, 0 on failure.
    int32_t QueryPageState(int32_t pageNumber);
    bool CountAlarms(const GroupTable& groups, AlarmCountRecord& counts);
    // timeStamp is text[30].
    bool GetConfigLastChange(int32_t selector, char16_t* timeStamp, int32_t& counter);
    bool DisconnectClient(int32_t slotNumber);
    bool GetSystemHealthStatus(SystemHealthRecord& record, int32_t selector);
    bool ForceServerAction(int32_t selector, int32_t action);

    // --- current values ---
    // records holds count records, written only when the answer is whole.
    BlockRead UpdateBlockChannelData(int32_t count, const int32_t* channelNumbers, _CHANUPDATERECORD* records);
    bool UpdateChannelData(int32_t channelNumber, _CHANUPDATERECORD& record, int32_t selector = kSelectActive);
    // records holds kGroupUpdateRecords records.
    bool UpdateGroupData(int32_t group, int32_t& count, _CHANUPDATERECORD* records);

    // --- writes, variables, symbols, authentication and operator log ---
    bool SetChannelData(int32_t channelNumber, const _CHANUPDATERECORD& record);
    // The server a channel write reaches now: the preferred one's slot while
    // the station prefers one, else 0 (every usable main and back-up server).
    int32_t WritingSlot() const;
    // One write to the slot; false without a usable connection to it.
    bool SetChannelDataAtSlot(int32_t slotNumber, int32_t channelNumber, const _CHANUPDATERECORD& record);
    bool SetChannelSkip(int32_t channelNumber, int32_t skipState);
    bool SetDynamicText(const DynamicTextRecord& record);
    bool SetReplayServerSingleFile(std::u16string_view replayFile);
    bool SetReplayTime(int32_t item, int64_t value);
    bool SetMimicLock(int32_t pageNumber, int32_t lockValue);
    // lockHolder is text[40]: "Error Collecting Locking" unless a server answered.
    bool LockConfig(std::u16string_view stationName, char16_t* lockHolder);
    bool UnlockConfig(std::u16string_view stationName);
    bool QueryPrinters(PrintersBlock& printers);
    bool SetServerActive(int32_t role, int32_t selector);
    bool StopHorn(const HornRequest& request);
    bool PrintPages(const std::array<int32_t, 11>& values, int32_t& answer);
    // count names and answers, written only when the answer is whole.
    BlockRead GetSymbolValues(int32_t count, const SymbolNameEntry* names, _SYMBOLVALUE* values);
    BlockRead GetVariables(int32_t count, const VariableRequestEntry* requests, _MIMICVARIABLE* variables);
    BlockRead GetVariablesShort(int32_t count, const VariableRequestEntry* requests, MimicVariableShort* variables);
    bool SetVariableValue(int32_t variable, const VariableValueBlock& value);
    bool AddVariable(const AddVariableRecord& variable);
    bool GetSystemVariableValue(int32_t variable, SystemVariableBlock& block);
    bool SetSystemVariableValue(int32_t variable, const SystemVariableBlock& block);
    // credentials carries the password already scrambled (PasswordScrambler);
    // rights holds kUserRightsCount entries.
    bool AuthenticateUser(const UserCredentials& credentials, int32_t& result, int32_t* rights, int32_t& count);
    bool AddToOperatorLog(const OperatorLogEntry& entry);
    // entries holds maximumCount entries: the server's rows from firstRow on
    // of the window kept to the filter; total counts the window's kept rows.
    bool GetOperatorLog(int32_t firstRow, int32_t maximumCount, const OperatorLogFilter& filter, int32_t& total,
                        int32_t& count, OperatorLogReadEntry* entries, int32_t fromTime, int32_t toTime);

    // --- alarm counts, alarm lists and acknowledge ---
    bool GetAlarmGroups(AlarmGroupTable& table);
    // entries holds capacity entries, all of them copied back.
    bool GetLastAlarms(const GroupTable& groups, int32_t capacity, int32_t& count, AlarmListEntry* entries,
                       uint8_t& flagsA, uint8_t& flagsB);
    // filter may be null (sent as zeros); entries holds capacity entries.
    bool GetAlarmXXXList(int32_t listKind, int32_t firstIndex, int32_t capacity, const AlarmListFilter* filter,
                         AlarmListSummary& summary, AlarmListEntry* entries, int32_t& count);
    // groups, times and ranges may be null (sent as zeros, no ranges).
    bool GetAlarmXXXListCG(int32_t listKind, int32_t firstIndex, int32_t capacity, const GroupTable* groups,
                           const int64_t* timeFrom, const int64_t* timeTo, int32_t rangeCount,
                           const ChannelRange* ranges, AlarmListSummary& summary, AlarmListEntry* entries,
                           int32_t& count);
    // records holds kSummaryRecordsPerCall records.
    bool FillSummaryRecords(int32_t useAltLanguage, const SummaryTextLines& lines, AlarmSummaryRecord* records);
    bool GetSummaryList(int32_t useAltLanguage, int32_t second, int32_t capacity, int32_t& value,
                        AlarmSummaryRecord* records, int32_t& count);
    // No ranges (or a count of 0) asks for channels 998 to 119999.
    bool GetSummaryListDetails(int32_t useAltLanguage, int32_t second, int32_t capacity, const GroupTable* groups,
                               const int64_t* timeFrom, const int64_t* timeTo, int32_t rangeCount,
                               const ChannelRange* ranges, int32_t& value, AlarmSummaryRecord* records, int32_t& count);
    bool AcknowledgeChannel(int32_t channelNumber, uint16_t mask, const AcknowledgeArguments& arguments);
    bool AcknowledgeBlChnn(int32_t count, const int32_t* channelNumbers, const uint16_t* masks,
                           const AcknowledgeArguments& arguments);
    bool GetClusterStopHornOff(std::u16string_view clusterName, int32_t& stop);

    // --- operator commands and server roles ---
    // Routed by the command number; true when a server accepted it.
    bool ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument);

    // --- groups, trend memory, log storage and table configuration ---
    // entries holds kGroupListCapacity entries.
    bool EnumGroups(int32_t kind, int32_t useAltLanguage, GroupListEntry* entries, int32_t& count);
    bool GetGroupData(int32_t useAltLanguage, int32_t group, int32_t firstPosition, int32_t capacity,
                      _CHANTEXTRECORD* records, int32_t& count);
    bool GetGroupLayout(int32_t group, int32_t firstPosition, int32_t capacity, int32_t& value, int32_t* layout,
                        int32_t& count);
    bool GetGroupLogStatus(int32_t group, int32_t& a, int32_t& b);
    // path is text[255].
    bool GetGroupLogPath(int32_t pathNumber, char16_t* path);
    bool GetCurrentGroupLogging(GroupLoggingStates& states);
    bool GetTrendMemoryData(int32_t source, const IoSystemTime& from, int32_t capacity, int32_t& valid,
                            TrendRowRecord* rows, int32_t& count);
    // channels (12) and symbols (12) name a log chart's columns; zeros
    // go when they are null.
    bool GetLogStorageData(int32_t source, int32_t firstValue, int32_t valueCount, int32_t fourth,
                           const IoSystemTime& from, const IoSystemTime& to, int32_t& result, int32_t capacity,
                           TrendRowRecord* rows, int32_t& count, const int32_t* channels = nullptr,
                           const SymbolNameEntry* symbols = nullptr);
    // entries holds kTableConfigEntriesPerCall entries.
    bool GetTableConfigData(int32_t clientId, int32_t screenNumber, int32_t firstIndex, int32_t& total,
                            TableConfigEntry* entries, int32_t& count);

    // --- pages, configuration status and locks ---
    // entries holds kMimicListCapacity entries.
    bool EnumMimics(int32_t useAltLanguage, MimicListEntry* entries, int32_t& count);
    // fileName is text[255]. Answers the status of the last attempt: 0, 1
    // when no server was usable, kMimicFilenameTimedOut, or the server's own.
    int32_t GetMimicFilename(int32_t useAltLanguage, int32_t pageNumber, char16_t* fileName, int32_t& value);
    // holder is text[40].
    bool GetMimicLock(int32_t pageNumber, char16_t* holder, int32_t& locked);
    bool GetLockingStatus(LockingStatusRecord& status);
    bool GetSaveChangesStatus(SaveChangesStatus& status);
    bool GetDownloadStatus(DownloadStatusRecord& status);

    // --- channel queries and pick-dialog templates ---
    bool GetChannelData(int32_t useAltLanguage, int32_t channelNumber, _CHANTEXTRECORD& record,
                        int32_t selector = kSelectActive);
    // records and values hold count entries, written only when the answer is
    // whole.
    BlockRead GetBlockChannelData(int32_t useAltLanguage, int32_t count, const int32_t* channelNumbers,
                                  _CHANTEXTRECORD* records);
    BlockRead GetBlockChannelVRAXData(int32_t count, const int32_t* channelNumbers, int32_t* values);
    // channelNumbers holds kTagNameMatches numbers. Asks main, back-up and
    // local in turn; the last server that answers wins. Always true: a caller
    // that zeroed its count sees no answer as a count of 0.
    bool GetChannelByTagName(int32_t first, std::u16string_view tagName, int32_t* channelNumbers, int32_t& count);
    // texts holds count records, all of them copied back.
    bool GetChannelTextValue(int32_t count, const int32_t* channelNumbers, _CHANNELRDTEXT* texts);
    bool GetChannelDataTest(int32_t channelNumber, ChannelStatusAnswer& answer, int32_t selector = kSelectActive);
    // templateName goes as 8-bit text of at most kIoTemplateNameBytes - 1 characters.
    bool GetPickTempDlg(std::string_view templateName, int32_t templateNumber, PickTemplateDialogRecord& record);
    // records holds kPickTemplateItems records.
    bool GetPickTempCtrl(int32_t templateNumber, int32_t& itemCount, PickTemplateControlRecord* records,
                         int32_t& count);

    // --- texts, alternative font, buttons and job messages ---
    // records holds capacity records; on failure both counts are 0.
    bool GetLangTextStruct(int32_t firstIndex, int32_t capacity, int32_t& total, LanguageTextRecord* records,
                           int32_t& count);
    // faceName is text[255].
    bool GetAltFontData(AltFontValues& font, char16_t* faceName);
    bool GetTopButtonDesc(int32_t buttonIndex, int32_t useAltLanguage, int32_t acceptUnattended,
                          TopButtonDescription& description);
    // buttons holds kBottomButtonCount descriptions.
    bool GetBotButtonsDesc(int32_t page, BottomButtonDescription* buttons);
    bool GetJobMessage(JobMessage& message, int32_t selector);
    bool GetJobMessageList(int32_t useAltLanguage, JobMessageList& list);

    // --- fieldbus diagnostic blocks ---
    // Nothing is cleared on failure; a server's block is copied whatever its status.
    bool DiagnosticsGetJYXC(JyxcDiagnosticsBlock& block);
    bool DiagnosticsGetWO(WoDiagnosticsBlock& block);
    bool DiagnosticsGetJYXE(JyxeDiagnosticsBlock& block);

    // --- EAS panels ---
    bool GetEASGlobalData(EasGlobalRecord& record);
    bool GetPanelEASChannelConfig(int32_t panel, EasChannelConfig& config);
    // entries holds capacity entries.
    bool GetPanelEASPageData(int32_t panel, int32_t useAltLanguage, int32_t pageSelector, int32_t capacity,
                             int32_t& value, EasPageEntry* entries, int32_t& count);

    // --- user table and required levels ---
    // users holds kUserTableSize entries.
    bool GetPasswords(UserPasswordEntry* users, RequiredLevelTable& levels);

    // --- server information, health and replay time ---
    bool GetMemoryConsumption(MemoryConsumptionRecord& record);
    bool GetIOServerDetails(IoServerDetails& details);
    // first and second are text[32], third text[255].
    bool GetVersion(char16_t* first, char16_t* second, char16_t* third, int32_t selector);
    bool GetDisplayLocalTime(int32_t& flag);
    // On failure value is 0 and state is left.
    bool GetReplayTime(int32_t item, int64_t& value, int32_t& state);

    // --- time synchronisation ---
    bool SyncTime(std::string_view callerText);

    // --- the call machinery, for every public remote operation ---
    struct NoAnswer {};

    // What one call against one slot came to.
    struct SlotOutcome {
        bool inTime = false; // the work item ended within the time-out
        int32_t status = 1;  // its status (1 when it did not call the server)
    };

    // The time-out of a call of the method at a position (its first in int32
    // where the method's rule looks at it).
    int64_t TimeoutMs(int32_t position, std::optional<int32_t> firstIn = std::nullopt) const;

    // One call against one slot: call(server) runs on a work item of its
    // own under the method's lock and answers the server's status; the
    // caller waits at most timeoutMs.
    SlotOutcome AskSlot(int32_t slotNumber, int32_t position, int64_t timeoutMs,
                        std::function<int32_t(IIoServer&)> call);
    // The same with an answer: call(server, answer) gets a default-made
    // answer, which is moved to the caller's whenever the call ended in
    // time. True when it ended in time with status 0 (with anyStatus,
    // whatever status).
    template <class Answer, class Call>
    bool CallSlot(int32_t slotNumber, int32_t position, int64_t timeoutMs, Call call, Answer& answer,
                  bool anyStatus = false);

    // The slot orders of the call shapes; ask(slot) makes one attempt and
    // answers whether it succeeded.
    // First slot in the order main, back-up, local that passes the test and
    // succeeds.
    template <class Ask>
    bool AskReader(int32_t selector, ServerTestKind kind, const Ask& ask);
    // Only the first slot that passes the test; its answer is final.
    template <class Ask>
    bool AskSingleReader(int32_t selector, ServerTestKind kind, const Ask& ask);
    // Every usable server (active ones a second time when their first call
    // failed); true when one accepted. withLocal false leaves the local out.
    template <class Ask>
    bool AskWriter(bool withLocal, const Ask& ask);
    // Each slot that passes the test once; true when one call succeeded.
    template <class Ask>
    bool AskBroadcast(int32_t selector, ServerTestKind kind, const Ask& ask);

    // The shapes with CallSlot's call(server, answer); writers' and
    // broadcasts' call(server) answers nothing.
    template <class Answer, class Call>
    bool CallReader(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs, const Call& call,
                    Answer& answer);
    template <class Answer, class Call>
    bool CallSingleReader(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs, const Call& call,
                          Answer& answer);
    template <class Call>
    bool CallWriter(int32_t position, int64_t timeoutMs, const Call& call, bool withLocal = true);
    template <class Call>
    bool CallBroadcast(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs, const Call& call,
                       bool anyStatus = false);

    // The work items' executor (tests wait for late work items with it).
    static RemoteCallExecutor& Executor() { return RemoteCallExecutor::Instance(); }

private:
    ServerSlot* SlotOrNull(int32_t slotNumber) const;
    std::mutex& MethodLock(int32_t position);
    bool IsRunning(int32_t slotNumber) const;

    const int64_t _callTimeoutMs;
    const Services _services;
    std::array<std::shared_ptr<ServerSlot>, 3> _slots;
    std::array<IoServerFactory, 3> _factories;
    std::unique_ptr<IoServerCalls> _calls;
    TimeSynchronisation _timeSync;

    mutable std::mutex _identityMutex;
    std::u16string _clientName;

    std::atomic<int32_t> _inverseMode{0};
    std::atomic<int32_t> _redundancyMode{0};
    std::atomic<int32_t> _preferredServer{0};
    bool _shutDown = false;

    std::array<std::mutex, kIoMethodCount> _methodLocks;
    std::mutex _connectLock;

    // Last: its threads use everything above, and it stops them first.
    ServerMonitors _monitors;
};

template <class Answer, class Call>
bool CServerConnection::CallSlot(int32_t slotNumber, int32_t position, int64_t timeoutMs, Call call, Answer& answer,
                                 bool anyStatus)
{
    auto result = std::make_shared<Answer>();
    const SlotOutcome outcome
        = AskSlot(slotNumber, position, timeoutMs,
                  [result, call = std::move(call)](IIoServer& server) mutable { return call(server, *result); });
    if (outcome.inTime)
        answer = std::move(*result);
    return outcome.inTime && (anyStatus || outcome.status == 0);
}

template <class Ask>
bool CServerConnection::AskReader(int32_t selector, ServerTestKind kind, const Ask& ask)
{
    for (int32_t slot = kMainSlot; slot <= kLocalSlot; ++slot) {
        if (IsSlotSelected(slot, selector, kind) && ask(slot))
            return true;
    }
    return false;
}

template <class Ask>
bool CServerConnection::AskSingleReader(int32_t selector, ServerTestKind kind, const Ask& ask)
{
    for (int32_t slot = kMainSlot; slot <= kLocalSlot; ++slot) {
        if (IsSlotSelected(slot, selector, kind))
            return ask(slot);
    }
    return false;
}

template <class Ask>
bool CServerConnection::AskWriter(bool withLocal, const Ask& ask)
{
    const bool okMain = IsMainActiveUsable() && ask(kMainSlot);
    const bool okBackup = IsBackupActiveUsable() && ask(kBackupSlot);
    bool any = okMain || okBackup;
    const bool redundancy = IsRedundancyMode();
    const int32_t preferred = GetPreferredServer();
    if ((!redundancy || preferred == 0) && !okMain && IsMainSelected(kSelectAny, ServerTestKind::Usable))
        any = ask(kMainSlot) || any;
    if ((!redundancy || preferred == 1) && !okBackup && IsBackupSelected(kSelectAny, ServerTestKind::Usable))
        any = ask(kBackupSlot) || any;
    if (withLocal && IsLocalSelected(kSelectActive, ServerTestKind::Usable))
        any = ask(kLocalSlot) || any;
    return any;
}

template <class Ask>
bool CServerConnection::AskBroadcast(int32_t selector, ServerTestKind kind, const Ask& ask)
{
    bool any = false;
    for (int32_t slot = kMainSlot; slot <= kLocalSlot; ++slot) {
        if (IsSlotSelected(slot, selector, kind))
            any = ask(slot) || any;
    }
    return any;
}

template <class Answer, class Call>
bool CServerConnection::CallReader(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs,
                                   const Call& call, Answer& answer)
{
    return AskReader(selector, kind, [&](int32_t slot) { return CallSlot(slot, position, timeoutMs, call, answer); });
}

template <class Answer, class Call>
bool CServerConnection::CallSingleReader(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs,
                                         const Call& call, Answer& answer)
{
    return AskSingleReader(selector, kind,
                           [&](int32_t slot) { return CallSlot(slot, position, timeoutMs, call, answer); });
}

template <class Call>
bool CServerConnection::CallWriter(int32_t position, int64_t timeoutMs, const Call& call, bool withLocal)
{
    NoAnswer none;
    return AskWriter(withLocal, [&](int32_t slot) {
        return CallSlot(
            slot, position, timeoutMs, [call](IIoServer& server, NoAnswer&) { return call(server); }, none);
    });
}

template <class Call>
bool CServerConnection::CallBroadcast(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs,
                                      const Call& call, bool anyStatus)
{
    NoAnswer none;
    return AskBroadcast(selector, kind, [&](int32_t slot) {
        return CallSlot(
            slot, position, timeoutMs, [call](IIoServer& server, NoAnswer&) { return call(server); }, none, anyStatus);
    });
}
