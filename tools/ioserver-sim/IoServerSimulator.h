#pragma once

#include "connection/IIoConnectionGate.h"
#include "connection/IoServerForwarder.h"
#include "ioserver-sim/ConfigurationFile.h"
#include "ioserver-sim/ICutShortAnswers.h"
#include "ioserver-sim/SimulatedChannel.h"
#include "ioserver-sim/SimulatorSetup.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A simulated IO server behind IIoServer. It answers from a model loaded
// from a channel file and a configuration file and driven by a clock the
// caller steps: channel values that clients may write, alarms that rise,
// are acknowledged and clear, alarm counts and lists, the server's role,
// operator commands, locks of pages and of the configuration, page
// variables, symbols, system variables, users, the operator log, trend
// memory, pages and the table configuration. Methods it has no model for
// answer success with zeroed blocks of the exact size. Test controls: a delay per position,
// a forced status, scripted out blocks, short answers, answers cut short,
// refused and dropped connections, and a log of the latest calls with their
// marshalled in parameters.
// Thread-safe: calls and controls may come from any thread.
class IoServerSimulator : public IoServerForwarder, public IIoConnectionGate, public ICutShortAnswers {
public:
    struct LoggedCall {
        int32_t position = 0;
        std::vector<uint8_t> request; // the in parameters as the wire carries them
    };

    // 2024-01-01 00:00:00 UTC.
    static constexpr int64_t kDefaultClockMs = 1704067200000;
    // Calls the log keeps unless told otherwise; older ones are dropped.
    static constexpr std::size_t kDefaultCallLogLimit = 10000;

    IoServerSimulator();
    ~IoServerSimulator() override;
    IoServerSimulator(const IoServerSimulator&) = delete;
    IoServerSimulator& operator=(const IoServerSimulator&) = delete;

    // Replaces the model; false with the reason when the file is not valid.
    bool LoadChannelFile(const std::filesystem::path& path, std::string& error);
    bool LoadChannelText(std::string_view text, std::string& error);
    void LoadSetup(SimulatorSetup setup);
    // Replaces the pages, table configuration, group names and folders.
    bool LoadConfigurationFile(const std::filesystem::path& path, std::string& error);
    bool LoadConfigurationText(std::string_view text, std::string& error);
    // The folder a path number answers, in place of the configuration's;
    // kept until the next configuration is loaded.
    void SetServerPath(int32_t pathNumber, std::u16string folder);
    void SetSaveChangesStatus(const SaveChangesStatus& status);

    // The operator log as kept, oldest first (at most kMaxOperatorLogEntries).
    std::vector<OperatorLogEntry> OperatorLog() const;
    static constexpr std::size_t kMaxOperatorLogEntries = 10000;
    // Trend memory keeps one row a second per group, this many.
    static constexpr std::size_t kTrendRows = 3600;
    static constexpr int64_t kTrendStepMs = 1000;

    // Milliseconds since 1970-01-01 UTC; the channels follow at once.
    int64_t ClockMs() const;
    void SetClockMs(int64_t nowMs);
    void AdvanceClockMs(int64_t deltaMs);
    // The clock of a running server follows the PC's clock, offsetMs apart:
    // a test steps the server PC's clock by the offset, which takes effect at
    // once.
    void FollowPcClockMs(int64_t pcMs);
    void SetClockOffsetMs(int64_t offsetMs);
    int64_t ClockOffsetMs() const;

    void SetServerState(int32_t state);
    int32_t ServerState() const;
    // Words 8 and 16 of the system-health record.
    void SetHealthWords(int32_t word8, int32_t word16);
    void SetServerIdentity(char16_t designation, int32_t number);
    void SetConfigLastChange(std::u16string_view timeStamp, int32_t counter);
    std::vector<std::u16string> RegisteredClients() const;

    // False for an unknown channel.
    bool SetChannelStatusBits(int32_t channelNumber, uint16_t bits);
    bool SetChannelValue(int32_t channelNumber, double value);
    std::optional<_CHANUPDATERECORD> ChannelRecord(int32_t channelNumber);
    // Symbols of the configuration's [symbols] section (a name not there is
    // a channel's tag name): sets or adds one, state 1 for a valid value.
    void SetSymbol(std::u16string_view name, uint8_t type, std::u16string_view value, int32_t state = 1);
    // A page variable by its key ("03.Speed"), as the clients last wrote or
    // the configuration gave it.
    std::optional<std::u16string> VariableValueOf(std::u16string_view key) const;
    void SetVariableValueOf(std::u16string_view key, std::u16string_view value);

    // The two KUB dead-man alarms the last-alarms call reports (bit 0 of
    // each flag byte); an acknowledgement of channel 998 clears the first,
    // of 999 the second.
    static constexpr int32_t kFirstDeadManChannel = 998;
    static constexpr int32_t kSecondDeadManChannel = 999;
    void SetKubDeadManFlags(bool first, bool second);
    std::pair<bool, bool> KubDeadManFlags() const;
    // The print requests (method 78) as they came, oldest first: the eleven
    // numbers. The answer's data flag is set only when the model holds data
    // of the request's kind.
    std::vector<std::array<int32_t, 11>> PrintRequests() const;

    // _GetDownloadStatus reports a download to this many processors (1 to
    // 32) that runs for durationMs on the simulator's clock; a forced
    // download (command 4) starts one of kForcedDownloadMs.
    static constexpr int64_t kForcedDownloadMs = 8000;
    void StartDownload(int32_t processors, int64_t durationMs);
    bool DownloadRunning() const;

    // Calls of the position wait this long before they are answered (until
    // ReleaseDelays or destruction).
    void SetMethodDelayMs(int32_t position, int64_t delayMs);
    void ReleaseDelays();
    // How a forced status answers. Refused: the call changes nothing on the
    // server and its out blocks stay zero, as a server that refused it (a
    // forced success answers as usual).
    // AfterApplying: the method's model runs (a write lands, the blocks are
    // filled) and the status is put on the answer.
    enum class ForcedMode { Refused, AfterApplying };
    // The position answers this status.
    void SetForcedStatus(int32_t position, int32_t status, ForcedMode mode = ForcedMode::Refused);
    // The same after the position's next passingCalls calls, which answer as usual.
    void SetForcedStatusAfter(int32_t position, int32_t status, int32_t passingCalls,
                              ForcedMode mode = ForcedMode::Refused);
    void ClearForcedStatus(int32_t position);
    // The position answers these out blocks (wire form, no status) instead of
    // the model; a block that does not fit the call is answered with E_FAIL.
    void SetScriptedReply(int32_t position, std::vector<uint8_t> outBlocks);
    void ClearScriptedReply(int32_t position);
    // Array answers of the channel methods hold at most this many entries.
    void SetAnswerLimit(std::optional<int32_t> limit);
    // While on, the position runs as usual (a write lands) but its answer is
    // cut on the way, as a server whose answer was lost: the gRPC service
    // sends its out blocks cut to half their length with the model's status,
    // and loses an answer without out blocks (the call ends DATA_LOSS).
    void SetCutShort(int32_t position, bool on);
    bool IsCutShort(int32_t position) const override;

    // What the clients made of the replay engine.
    struct ReplayControl {
        bool logging = false;
        bool running = false;
        bool replayMode = false;
        bool singleFile = false;
        bool paused = false;
        std::u16string file; // as the last _SetReplayServerSingleFile named it
        bool fileLoaded = false;
    };
    ReplayControl ReplayControlState() const;
    // The replay engine reports itself unavailable while set.
    void SetReplayUnavailable(bool unavailable);

    // New connections are refused while set.
    void SetRefuseConnections(bool refuse);
    // Every open connection is dropped; new ones may follow.
    void DropConnections();
    bool OpenConnection(uint64_t& connectionId) override;
    bool IsConnectionOpen(uint64_t connectionId) const override;

    // The trend logger: a CSV file per group and day of the server's wall
    // clock in the folder, a row each interval of the group's first 12
    // channels, stamped with that clock's local reading (no offset, as the
    // trend memory and the log storage stamp their rows),
    // every field ending in a comma and the rows of constant width; the days
    // before the clock are filled in at once, the profiles slowed down there
    // as an installation's values move. The folder is also the answer
    // to path 0.
    // How much slower than live the profiles run in the days filled in.
    static constexpr int64_t kBackFillSlowdown = 3600;
    struct GroupLogSettings {
        std::filesystem::path folder;
        int32_t days = 0;
        int32_t intervalSeconds = 10;
    };
    // False with the reason when the folder cannot be written.
    bool StartGroupLog(const GroupLogSettings& settings, std::string& error);

    // The latest calls, oldest first.
    std::vector<LoggedCall> CallLog() const;
    void ClearCallLog();
    // Keeps at most maxCalls calls (the oldest go first); 0 keeps none.
    void SetCallLogLimit(std::size_t maxCalls);

protected:
    int32_t HandleCall(const IoCallArgs& args) override;

private:
    uint64_t DelayGeneration();
    void WaitDelay(int64_t delayMs, uint64_t generation);
    int32_t Answer(const IoCallArgs& args);
    SimulatedChannel* FindChannel(int32_t channelNumber);
    _CHANUPDATERECORD UpdateRecordOf(int32_t channelNumber);
    _CHANTEXTRECORD ConfigurationOf(int32_t channelNumber);
    int32_t AnswerCount(int64_t wanted) const;
    void Acknowledge(int32_t channelNumber, uint16_t mask);
    // Records of the channel numbers a block call names, of the known ones
    // only, in order: the count in argument countIndex, then the numbers, the
    // records and the count answered.
    template <class Record, class RecordOf>
    int32_t ChannelRecords(const IoCallArgs& args, int32_t countIndex, const RecordOf& recordOf);
    // Records of a group's channels from first on, at most capacity of them.
    template <class Record, class RecordOf>
    int32_t GroupRecords(int32_t group, int64_t first, int64_t capacity, Record* records, const RecordOf& recordOf);

    int32_t UpdateBlock(const IoCallArgs& args);
    int32_t UpdateGroup(const IoCallArgs& args);
    int32_t ConfigurationBlock(const IoCallArgs& args);
    int32_t GroupConfiguration(const IoCallArgs& args);
    int32_t GroupLayout(const IoCallArgs& args);
    int32_t ChannelTexts(const IoCallArgs& args);
    int32_t ChannelsByTag(const IoCallArgs& args);
    int32_t WriteChannel(const IoCallArgs& args);
    int32_t ForceCommandOf(const IoCallArgs& args);
    // The EAS panel commands change the EAS data; false for another command.
    bool EasCommand(const IoCallArgs& args);
    int32_t Passwords(const IoCallArgs& args);
    int32_t Authenticate(const IoCallArgs& args);
    int32_t TimeSyncOf(const IoCallArgs& args);
    void MoveClockTo(int64_t nowMs);

    // One alarm event of the lists: a channel and its newest alarm.
    struct AlarmItem {
        int64_t timeMs = 0;
        int32_t channel = 0;
        uint16_t state = 0;
        uint8_t bit = 0;
        bool acknowledged = false;
    };
    struct ListFilter {
        const GroupTable* groups = nullptr;
        int64_t fromSeconds = 0;
        int64_t toSeconds = 0;
        std::vector<ChannelRange> ranges;
    };
    bool InGroups(int32_t channelNumber, const GroupTable* groups) const;
    std::vector<AlarmItem> AlarmItems(int32_t listKind, const ListFilter& filter);
    AlarmCountRecord CountsOf(const GroupTable* groups);
    int32_t CountAlarmsOf(const IoCallArgs& args);
    int32_t AlarmGroupsOf(const IoCallArgs& args);
    int32_t LastAlarms(const IoCallArgs& args);
    int32_t AlarmList(const IoCallArgs& args, bool withGroups);
    int32_t SummaryList(const IoCallArgs& args, bool details);
    int32_t FillSummaries(const IoCallArgs& args);
    AlarmSummaryRecord SummaryOf(const AlarmItem& item);
    int32_t ServerAction(int32_t action);
    int32_t SkipChannel(const IoCallArgs& args);
    int32_t PrintRequest(const IoCallArgs& args);
    bool HasPrintData(int32_t kind, int32_t group);
    int32_t MimicLock(const IoCallArgs& args, bool set);
    int32_t ConfigLock(const IoCallArgs& args, bool lock);
    int32_t LockingStatus(const IoCallArgs& args);
    int32_t SymbolValues(const IoCallArgs& args);
    int32_t Variables(const IoCallArgs& args, bool shortForm);
    int32_t VariableValue(const IoCallArgs& args);
    int32_t NewVariable(const IoCallArgs& args);
    int32_t AddOperatorLog(const IoCallArgs& args);
    int32_t ReadOperatorLog(const IoCallArgs& args);
    int32_t Groups(const IoCallArgs& args);
    int32_t TrendMemory(const IoCallArgs& args);
    int32_t LogStorage(const IoCallArgs& args);
    int32_t TableConfiguration(const IoCallArgs& args);
    int32_t Mimics(const IoCallArgs& args);
    int32_t MimicFilename(const IoCallArgs& args);
    void RecordTrends();
    void RecordLogStorage();
    // The logged value of a channel or symbol at step index; NaN when none.
    double LoggedChannelValue(int32_t channel, std::size_t step) const;
    double LoggedSymbolValue(std::u16string_view name, std::size_t step) const;
    void RecordGroupLog();
    // The group log's files of the days after the clock's, written over by a
    // clock stepped back to before them.
    void DropGroupLogDaysAhead();
    bool WriteGroupLogRows(int32_t group, const std::vector<int32_t>& channels,
                           const std::vector<std::pair<int64_t, std::vector<double>>>& rows, bool fresh);
    int32_t BlockChannelValues(const IoCallArgs& args);
    int32_t PickDialog(const IoCallArgs& args);
    int32_t PickControls(const IoCallArgs& args);
    int32_t LanguageTexts(const IoCallArgs& args);
    int32_t AltFont(const IoCallArgs& args);
    int32_t TopButton(const IoCallArgs& args);
    int32_t BottomButtons(const IoCallArgs& args);
    int32_t JobMessageOf(const IoCallArgs& args);
    int32_t JobMessageListOf(const IoCallArgs& args);
    int32_t ProcessorDiagnostics(const IoCallArgs& args);
    int32_t WorksOrderDiagnostics(const IoCallArgs& args);
    int32_t ExtendedDiagnostics(const IoCallArgs& args);
    int32_t DownloadStatus(const IoCallArgs& args);
    // The share of the running download done, 0 to 1; negative when none runs.
    double DownloadShare() const;
    int32_t EasGlobal(const IoCallArgs& args);
    int32_t EasPanelConfig(const IoCallArgs& args);
    int32_t EasPages(const IoCallArgs& args);
    int32_t Health(const IoCallArgs& args);
    int32_t Memory(const IoCallArgs& args);
    int32_t Details(const IoCallArgs& args);
    int32_t Versions(const IoCallArgs& args);
    int32_t ReplayTimeOf(const IoCallArgs& args);
    void SetReplay(int32_t item, int64_t value);
    int64_t ReplayNowMs();
    // Takes the replay clock's reading as its new position before a change
    // of its pace.
    void RebaseReplay();
    // A loaded file's value of the channel while the replay runs.
    void ReplayedValue(int32_t channelNumber, _CHANUPDATERECORD& record);
    // The configured file the last single-file request named, when it lies
    // in the replay folder (path 8).
    const SimulatedConfiguration::ReplayFile* LoadedReplayFile() const;
    // The file's bias in minutes: its own, else the simulator's zone's at its start.
    static int32_t BiasOf(const SimulatedConfiguration::ReplayFile& file);
    bool ProcessorMissing(int32_t processor) const;
    void ApplyConfiguration();

    mutable std::mutex _mutex;
    int64_t _clockMs = kDefaultClockMs;
    int64_t _clockOffsetMs = 0;
    struct Download {
        int32_t processors = 0;
        int64_t startMs = 0;
        int64_t endMs = 0;
    } _download;
    SimulatorSetup _setup;
    std::map<int32_t, SimulatedChannel> _channels;
    std::multiset<std::u16string> _clients;
    std::map<int32_t, int64_t> _delaysMs;
    struct ForcedStatus {
        int32_t status = 0;
        ForcedMode mode = ForcedMode::Refused;
    };
    std::map<int32_t, ForcedStatus> _forcedStatus;
    std::map<int32_t, int32_t> _callsBeforeForced;
    std::map<int32_t, std::vector<uint8_t>> _scriptedReplies;
    std::optional<int32_t> _answerLimit;
    std::set<int32_t> _cutShort;
    bool _refuseConnections = false;
    uint64_t _nextConnectionId = 1;
    uint64_t _firstOpenConnectionId = 1;
    std::deque<LoggedCall> _log;
    std::size_t _callLogLimit = kDefaultCallLogLimit;

    struct SimulatedSymbol {
        std::u16string name;
        uint8_t type = 1;
        int32_t state = 1;
        std::u16string value;
    };
    struct SimulatedVariable {
        std::u16string name;
        uint8_t type = 0;
        uint8_t flag1 = 0;
        uint8_t flag2 = 0;
        std::u16string value;
    };
    struct KeptLogEntry {
        OperatorLogEntry entry{};
        int64_t timeMs = 0;
    };
    SimulatedConfiguration _configuration;
    SaveChangesStatus _saveChanges{};
    std::deque<KeptLogEntry> _operatorLog;
    std::u16string _configLockHolder;
    int32_t _configLocks = 0;
    std::map<int32_t, std::u16string> _pageLocks;
    std::map<int32_t, uint16_t> _groupLogging;
    std::set<std::u16string> _hornStoppedClusters;
    bool _firstDeadMan = false;
    bool _secondDeadMan = false;
    std::vector<std::array<int32_t, 11>> _printRequests;
    std::map<int32_t, std::u16string> _dynamicTexts;
    std::map<int32_t, int64_t> _replayValues;
    std::u16string _replayFile;
    std::vector<SimulatedVariable> _variables;
    // Variables by the number the clients' write methods carry: the FNV-1a
    // hash of the request record they read the variable with.
    std::map<int32_t, std::size_t> _variableNumbers;
    std::vector<SimulatedSymbol> _symbols;
    std::map<int32_t, std::vector<uint8_t>> _systemVariables;
    // The trend memory of each group, in the order of the moments the rows
    // were recorded at (UTC): a clock stepped back writes over the rows
    // from ahead of it, as the log storage does.
    struct TrendMemoryRow {
        int64_t recordedMs = 0;
        TrendRowRecord row{};
    };
    std::map<int32_t, std::deque<TrendMemoryRow>> _trends;
    // The log storage: one value a trend step of every channel and symbol,
    // the newest at the back, aligned with the step times from the back.
    std::deque<int64_t> _logTimesMs;
    std::map<int32_t, std::deque<double>> _channelLog;
    std::vector<std::pair<std::u16string, std::deque<double>>> _symbolLog;
    std::optional<GroupLogSettings> _groupLog;
    int64_t _groupLogNextMs = 0;
    int64_t _lastTrendMs = 0;
    int32_t _displayLocalTime = 0;
    // The replay clock runs with the server's clock from the position it was
    // last set to, once the replay is on.
    bool _replayActive = false; // running (command 28)
    bool _replayLogging = false;
    bool _replayMode = false;
    bool _replaySingleFile = false;
    bool _replayPaused = false;
    bool _replayUnavailable = false;
    int64_t _replayStartMs = 0;
    int64_t _replayPositionMs = 0;
    std::optional<int64_t> _replayAnchorClockMs;

    std::mutex _delayMutex;
    std::condition_variable _delayReleased;
    uint64_t _delayGeneration = 0;
};
