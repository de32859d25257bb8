#pragma once

#include "Mimics/DrawingLib/Host/IChannelValueWriter.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/Variables/IVariableManagerHost.h"
#include "app/IShellApplication.h"
#include "app/host/CZentavialAppServices.h"
#include "app/host/DrawingHost.h"
#include "app/host/HostAccessors.h"
#include "app/host/HostAlarmCounters.h"
#include "app/host/HostCommands.h"
#include "app/host/HostConfiguration.h"
#include "app/host/HostTickEvents.h"
#include "app/host/HostTranslationTable.h"
#include "app/host/ITranslationTableOwner.h"
#include "app/host/LockChannelCountdown.h"
#include "app/servers/ServerRoleMessages.h"
#include "app/station/ChangeValueSelection.h"
#include "connection/ConfigurationRecords.h"
#include "connection/ServerRecords.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AcknowledgeRequests;
class AppFolders;
class ChildPrograms;
class ChannelValueWrites;
class CServerConnection;
class ConfigDatabaseAccess;
class EasState;
class HostAcknowledge;
class HostListReads;
class HostTimeValues;
class IColorSchemeStore;
class IMainFrame;
class IRemovableDrives;
class LanguageSettings;
class PrintTexts;
class ServerCallWrappers;
class ShellLifecycle;
struct ShellEnvironment;
class StationPermissions;
class StationServices;
class TextTable;
struct StationSettings;
namespace Drawing::Windows {
class ChannelCollector;
class LocalRetainServices;
class SymbolCollector;
class VariableManager;
} // namespace Drawing::Windows

// The application object: owns the shell's services and is the page
// engine's host. GUI thread, except the bulk readers.
class CZentavialApp : public DrawingHost,
                      public HostAccessors,
                      public Drawing::IChannelValueWriter,
                      public Drawing::IVariableManagerHost,
                      public IShellApplication,
                      private ITranslationTableOwner {
public:
    using Services = CZentavialAppServices;

    static constexpr int32_t kDefaultCabinPanel = 24;
    static constexpr int32_t kFirstDeadManChannel = 998;
    static constexpr int32_t kSecondDeadManChannel = 999;
    static constexpr int32_t kPatrolTimerValues = 3;

    // Not started: every host call answers as before start-up.
    CZentavialApp();
    // Started with these services, and the folders when not null.
    explicit CZentavialApp(const Services& services, const AppFolders* folders = nullptr);
    ~CZentavialApp() override;

    void StartServices(const Services& services) override { _started.emplace(services); }
    void StopServices() override { _started.reset(); }
    void SetFolders(const AppFolders* folders) override { _folders = folders; }
    // Null before start and after exit: callers ask once, then use the
    // references.
    const Services* Started() const { return _started ? &*_started : nullptr; }
    // The EAS function the server's job message offers; the one rule the
    // bars, the command table and the host share.
    bool IsEasFunctionAvailable() const;
    // The KUB dead-man reset: RESETKUB with its lock channel.
    bool IsResetKubAllowed() const;
    // Set from early start-up on, before the services; may stay null.
    const AppFolders* Folders() const { return _folders; }
    Drawing::IEditorZentavialApplication& Host() override { return *this; }
    Drawing::IChannelReader& ChannelReader() override { return *this; }
    void SetAccessorContext(const AccessorContext& context) override { HostAccessors::SetAccessorContext(context); }
    void SetAccessorUseAltLanguage(int32_t useAltLanguage) override
    {
        HostAccessors::SetAccessorUseAltLanguage(useAltLanguage);
    }
    void SetTrendFolders(const TrendFolders& folders) override { HostAccessors::SetTrendFolders(folders); }

    // The patrol timer as the main frame's status update last saw it.
    void SetPatrolTimer(int32_t status, const std::array<int32_t, kPatrolTimerValues>& values);
    // The argument that came with the last group-page request.
    int32_t GroupPageArgument() const { return _groupPageArgument; }
    int32_t SelectedChannel() const { return _selectedChannel; }
    // What an older page's focus area selected for the change-value function.
    ChangeValueSelection& GetChangeValueSelection() { return _changeValueSelection; }
    // A record is in use while its second word is non-zero.
    using LocalGroupTable = std::array<GroupListEntry, kGroupListCapacity>;
    LocalGroupTable& GetLocalGroupTable() { return _localGroups; }

    // The host extension, in the interface's order.
    const char16_t* GetApplicationName() override;
    int32_t UnsupportedOperation() override;
    HRESULT AcknowledgeChannel(int32_t channelNumber) override;
    HRESULT CallCabinPanelDefault() override;
    HRESULT CallCabinPanel(int32_t panel) override;
    HRESULT SelectCabinPanel(int32_t mode, int32_t cabin) override;
    HRESULT AcceptUnattendedCabin(int32_t value) override;
    bool EnumGroups(int32_t flag, int32_t& count, GroupListEntry* entries) override;
    bool IsChannelOperationAllowed(int32_t kind) override;
    int32_t GetDimmingThemeIndex() override;
    bool TestGroupFlag(int32_t index, int32_t kind) override;
    Drawing::StringBuffer GetCabinDescription(int32_t cabin) override;
    bool IsKubDeadManActive() override;
    bool GetGroupLogPath(int32_t group, Drawing::StringBuffer& path) override;
    Drawing::StringBuffer GetKubDeadManDescription() override;
    int32_t GetGroupData(int32_t group, int32_t firstPosition, int32_t capacity, _CHANTEXTRECORD* records,
                         int32_t& count) override;
    int32_t GetGroupLayout(int32_t group, int32_t firstPosition, int32_t capacity, int32_t& value, int32_t* layout,
                           int32_t& count) override;
    Drawing::StringBuffer GetMiscellaneousString(int32_t kind, int32_t unused) override;
    Drawing::StringBuffer GetDataFolder(int32_t kind) override;
    HRESULT GetPatrolTimerStatus(int32_t& status) override;
    HRESULT GetPatrolTimerValue(int32_t kind, int32_t& value) override;
    int32_t GetLogStorageData(int32_t source, int32_t firstValue, int32_t valueCount, int32_t fourth,
                              const IoSystemTime& from, const IoSystemTime& to, int32_t& result, int32_t capacity,
                              TrendRowRecord* rows, int32_t& count) override;
    int32_t GetTrendMemoryData(int32_t source, const IoSystemTime& from, int32_t capacity, int32_t& valid,
                               TrendRowRecord* rows, int32_t& count) override;
    HRESULT ExecutePageCommand(int32_t command) override;
    HRESULT PressTopButton(int32_t button) override;
    HRESULT ResetKubDeadMan() override;
    HRESULT AcknowledgeAlarmListAlarms() override;
    HRESULT GetChannelByTagName(int32_t first, const char16_t* tagName, int32_t tagLength, int32_t* channelNumbers,
                                int32_t& count) override;
    HRESULT GetChannelData(int32_t useAltLanguage, int32_t channelNumber, _CHANTEXTRECORD& record) override;
    HRESULT SetDimmingTheme(int32_t scheme) override;
    HRESULT PrintPages(int32_t kind, int32_t& job, int32_t first, int32_t second) override;
    HRESULT SetChannelSkip(int32_t channelNumber, int32_t skip) override;
    HRESULT RequestStopHorn() override;
    Drawing::StringBuffer GetTopButtonDescription(int32_t button) override;
    bool GetTopButtonState(int32_t button, int32_t kind) override;
    const LockedChannelMap& GetLockedChannels() override;
    void CancelGroupPageRequest() override;
    std::vector<int32_t> ReturnEmptyList(int32_t unused) override;
    int32_t GetClientId() override;
    int32_t GetScreenNumber() override;
    int32_t GetApplicationNumber() override;
    const char16_t* GetLanguageName(int32_t flag) override;
    void RequestGroupPage(int32_t group, int32_t value, bool post) override;
    bool GetSharedObjects(const char16_t* nameFilterOrNull, SharedObjectMap& objects, int32_t unused) override;
    ChannelListEntries GetChannelListEntries() override;
    void ResetChannelListEntry(float key) override;
    void SetSelectedChannel(int32_t channelNumber) override;
    bool GetRemovableDrives(std::vector<Drawing::StringBuffer>& drives) override;
    Drawing::ILoginSession* GetLoginSession() override;
    Drawing::StringBuffer GetCaptionText(int32_t textId) override;
    Drawing::StringBuffer GetDecimalSeparator() override;
    // The program hands the pages' login session over at start-up, for the
    // rest of the process; null takes it back.
    void SetLoginSession(Drawing::ILoginSession* session) { _loginSession = session; }

    // The required levels of the protected actions, as last fetched with the
    // user table (every password request fetches them again).
    const RequiredLevelTable& GetActionLevelTable() const { return _actionLevelTable; }
    void SetActionLevelTable(const RequiredLevelTable& levels) { _actionLevelTable = levels; }

    // Acknowledges, commands, time values, channel writes and lock
    // countdowns, tick events, the translation table and channel lists.
    HRESULT AcknowledgeChannelList(const std::vector<int32_t>& channelNumbers,
                                   const ChannelUpdateRecords& records) override;
    HRESULT AcknowledgeAlarmEntries(const std::vector<AlarmListEntry>& entries,
                                    const ChannelUpdateRecords& records) override;
    HRESULT SendEasCommand(int32_t value) override;
    HRESULT ExecuteGeneralCommand(int32_t command) override;
    std::chrono::local_seconds ToDisplayTime(std::chrono::sys_seconds moment) override;
    int32_t GetTimeZoneOffsetMinutes() override;
    std::chrono::sys_seconds GetCurrentTime() override;
    HRESULT ChangeChannelValue(int32_t mode, int32_t channelNumber, float amount) override;
    HRESULT SetChannelValue(int32_t channelNumber, float value) override;
    // The engine's own channel write: the same write with the value as a float.
    HRESULT SetChannelValue(int32_t channelNumber, double value) override;
    HRESULT SetChannelValueDouble(int32_t channelNumber, double value) override;
    HRESULT SetChannelLock(int32_t channelNumber, int32_t seconds) override;
    int32_t PressServer() override;
    HRESULT WriteRelease(int32_t pressServer, int32_t channelNumber, float value) override;
    HRESULT ReleaseChannelLock(int32_t pressServer, int32_t channelNumber) override;
    // In the diagnostic log.
    void ReportRefusedRelease(int32_t channelNumber, double value) override;
    void LoadTranslationTable() override;
    void ReleaseTranslationTable() override;
    ChannelListEntries::mapped_type::iterator UpdateChannelListEntries(float key, int32_t channelNumber) override;
    void AddOneSecondTask(int32_t channelNumber, int32_t seconds) override;
    void EndOneSecondTask(int32_t channelNumber) override;
    // Start-up's tick timers on the host's scheduler, at REFRESHTIME.
    void StartTickEvents() override;
    void StopTickEvents() override;
    // Called by the main frame's flash timer.
    void RaiseFlashEvent(int32_t flashCounter);
    void SetGeneralCommandHooks(HostCommands::Hooks hooks) { _commandHooks = std::move(hooks); }
    // The channel collector made at start-up: the host's collector operations,
    // its collection pause and its written values go to it. Set before the
    // first page loads; null detaches it.
    void SetChannelCollector(Drawing::Windows::ChannelCollector* collector) override;
    Drawing::ObjectRef<Drawing::IChannelValueHistory> GetChannelValueHistory(int32_t channelNumber,
                                                                             int64_t spanMs) override;
    HRESULT AddCollectorChannels(const Drawing::StringBuffer& name,
                                 const std::vector<int32_t>& channelNumbers) override;
    // The symbol collector, variable manager and retained-value store: made
    // on the first request (the first two with this object's accessors) and
    // kept until ReleaseCollectedValues, after which they answer null.
    Drawing::Windows::ISymbolCollector* GetSymbolCollector() override;
    Drawing::IVariableManager* GetVariableManager() override;
    Drawing::Windows::ILocalRetainService* GetLocalRetainService() override;
    void ReleaseCollectedValues() override;
    void StopBackgroundProcessing() override { DrawingHost::StopBackgroundProcessing(); }

    // Group, page and table configuration: the refills and the overview lists.
    bool LoadServerGroups() override;
    bool LoadGroupConfig() override;
    // The same from the database an editor wrote (the server's copy while
    // the configuration is being edited).
    bool LoadGroupConfigFrom(const std::filesystem::path& database);
    bool LoadPageConfig() override;
    const std::string& ConfigurationError() const override { return _hostConfiguration.LastError(); }
    bool ReloadTableConfig() override;
    HostConfiguration& GetHostConfiguration() { return _hostConfiguration; }
    int32_t GetGroupOverviewEntries(std::vector<PageCycleEntry>& entries) override;
    int32_t GetMimicOverviewEntries(std::vector<PageCycleEntry>& entries) override;
    HRESULT GetGroupOverview(GroupOverviewMap& groups, AlarmGroupMap& alarmGroups, GroupLoggingMap& logging) override;
    HRESULT EnumMimics(MimicMap& pages) override;

    // Worker-run reads, authentication, group logging and alarm counters.
    HRESULT ReadChannelList(int32_t listKind, int32_t firstIndex, int32_t maximumCount, const AlarmListFilter* filter,
                            std::vector<AlarmListEntry>& entries, ChannelUpdateRecords& values,
                            ChannelConfigurationRecords& configurations, AlarmListSummary& summary) override;
    std::shared_ptr<Drawing::IHistoryReads> TakeHistoryReads() override;
    HRESULT GetGroupChannels(int32_t group, int32_t firstPosition, int32_t maximumCount, int32_t& value,
                             std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                             ChannelConfigurationRecords& configurations, Drawing::StringBuffer& groupName) override;
    int32_t AuthenticateUser(const Drawing::StringBuffer& userName, const Drawing::StringBuffer& password,
                             std::vector<int32_t>& rights) override;
    HRESULT ReadChannelBlocks(const std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                              ChannelConfigurationRecords& configurations) override;
    HRESULT GetPanelEasPageData(int32_t pageSelector, int32_t capacity, int32_t& value,
                                std::vector<EasPageEntry>& entries) override;
    HRESULT SetGroupLogging(int32_t group, int32_t enable, Drawing::StringBuffer& message) override;
    int32_t GetAlarmCount(int32_t index, int32_t category, int32_t kind) override;

    // The application texts of the group-logging refusals; may be null.
    void SetTextTable(const TextTable* texts) override { _textTable = texts; }
    // The alarm-group table as the main frame's status update last saw it.
    void SetAlarmGroups(const AlarmGroupTable& table) { _alarmCounters.SetAlarmGroups(table); }
    const AlarmGroupTable& AlarmGroups() const { return _alarmCounters.AlarmGroups(); }

    // The configuration tool on a channel or group (0: none) and the page
    // editor on a page file; each does nothing without the child programs.
    void LaunchConfigTool(int32_t channelNumber, int32_t groupNumber);
    void LaunchMimicEditor(const std::filesystem::path& mimicFile);
    // Ends a running screen saver, or restarts its idle time when none runs
    // (the bars call it while an alarm is shown).
    void WakeScreenSaver();

    // Start-up, its completion, quit, the guarded exit and shutdown; the
    // services they create live in the lifecycle until ExitInstance.
    // False from InitInstance ends the program after ExitInstance.
    bool InitInstance(ShellEnvironment environment);
    // The exit code: the event loop's.
    int ExitInstance(int loopExitCode);
    void OnAppExit();
    // Null before InitInstance.
    ShellLifecycle* GetLifecycle() const { return _lifecycle.get(); }
    // Null while no collector was handed over.
    Drawing::Windows::ChannelCollector* GetChannelCollector() const { return _channelCollector; }
    // Server roles (main frame timer 4): when this station's own server took
    // or lost the main or back-up role, the new role's job message.
    void SendServerRoleMessages();

private:
    HostAcknowledge Acknowledge();
    HostListReads ListReads();
    HostCommands Commands();
    HostTimeValues TimeValues();
    ChannelValueWrites ValueWrites();
    std::function<void(int32_t, double)> WrittenValueSink() const;
    std::unique_ptr<Drawing::IFileWatchHandle>
    WatchTranslationTable(const Drawing::StringBuffer& path, Drawing::IDrawingApplication::FileChangedCallback callback,
                          void* context) override;
    void OnTranslationTableReloaded() override;

    HostCommands::Hooks _commandHooks;
    RequiredLevelTable _actionLevelTable{};
    Drawing::ILoginSession* _loginSession = nullptr;
    Drawing::Windows::ChannelCollector* _channelCollector = nullptr;
    std::unique_ptr<Drawing::Windows::SymbolCollector> _symbolCollector;
    std::unique_ptr<Drawing::Windows::VariableManager> _variableManager;
    std::unique_ptr<Drawing::Windows::LocalRetainServices> _localRetainServices;
    bool _collectedValuesReleased = false;
    LockChannelCountdown _lockCountdown{*GetScheduler(), *this};
    HostTickEvents _tickEvents{*GetScheduler(), *this};
    HostTranslationTable _translationTable{Drawing::Dictionary::Instance(), *this, *this};
    HostConfiguration::Services ConfigurationServices();
    HostConfiguration _hostConfiguration;

    CServerConnection* Connection() const;
    const StationSettings& Settings() const;
    int32_t UseAltLanguage() const;
    bool IsAcknowledgeMenuAllowed() const;
    bool IsSkipAllowed() const;

    std::optional<Services> _started;
    const AppFolders* _folders = nullptr;
    int32_t _patrolTimerStatus = 0;
    std::array<int32_t, kPatrolTimerValues> _patrolTimerValues{};
    int32_t _groupPageArgument = 0;
    int32_t _selectedChannel = 0;
    ChangeValueSelection _changeValueSelection;
    LocalGroupTable _localGroups{};
    LockedChannelMap _lockedChannels;
    ChannelListEntries _channelListEntries;
    SharedObjectMap _sharedObjects;
    const TextTable* _textTable = nullptr;
    HostAlarmCounters _alarmCounters;
    // Goes first: its services are in use by everything above.
    std::unique_ptr<ShellLifecycle> _lifecycle;
    ServerRoleMessages _serverRoles;
};
