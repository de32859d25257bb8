#pragma once

#include "app/desktop/IMainFrame.h"
#include "app/system/SystemTickSource.h"
#include "connection/AlarmRecords.h"
#include "connection/ConfigurationRecords.h"
#include "frame/LocalHorn.h"
#include "frame/MainFrameBarServices.h"
#include "frame/bars/BarServices.h"
#include "frame/bars/CChanLines.h"
#include "frame/colors/SchemeCursors.h"
#include "frame/commands/IFrameCommandTarget.h"
#include "frame/devices/DeviceMirrors.h"
#include "frame/logfiles/ILogFilePageListener.h"
#include "frame/logfiles/LogFileServices.h"
#include "frame/pages/IStartPageRetry.h"
#include "frame/pages/PageChooser.h"
#include "frame/pages/PageCycle.h"
#include "frame/pages/PageDisplay.h"
#include "frame/start/IStartCommandTarget.h"
#include "frame/textpages/TextPageServices.h"
#include "frame/windows/CMDIChildStack.h"
#include "frame/windows/CZentavialView.h"
#include "frame/windows/IStartupDialogOpener.h"

#include <QFont>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CBottomAlarmLine;
class CMimicView;
struct MimicFitSpace;
class CDownloadDlg;
class IFieldBusServer;
class IAlarmState;
class IChannelValues;
class IColorSchemes;
class IConfigToolLink;
class IConfigurationReloads;
class IEasFunctions;
class IFrameLog;
class ILanguageChoice;
class ILanguageTexts;
class ILocalTimeDisplay;
class IOperatorActions;
class IReplayServer;
class IReplayStation;
class IOperatorButtons;
class IPasswordPrompt;
class IClientPropertiesSheet;
class IDebugConsoleServices;
class ITopButtonConfigServices;
class IMouseMoveState;
class IServerCommands;
class IServerPreference;
class IStationChannels;
class IShellState;
class IStationSettingsSource;
class CBottomBarDlg;
class FrameCommands;
class FrameKeyFilter;
class CMultiLingText;
class CRebarCtrl;
class ITextPageView;
class LogFileWindows;
class MainFrameCycleServices;
class ISoundPlayer;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class StartCommands;
class CSystemInformationDlg;
struct SystemInformationServices;
struct StationSettings;
class TextTable;

namespace platform {
class IMessageBox;
}
class IMessageBoxes;

// The main window: the status bar on top, the MDI area with the pages, the
// bottom alarm line and the bottom bar, and the periodic timers that drive
// flashing and the frame's polling work; and what the shell's services ask
// of the main frame. GUI thread.
class CMainFrame : public QMainWindow,
                   public IMainFrame,
                   public IFrameCommandTarget,
                   public IStartCommandTarget,
                   public IStartPageRetry,
                   private IStartupDialogOpener,
                   private ILogFilePageListener {
public:
    static constexpr int kTimerCount = 7;
    static constexpr int kFlashIntervalMs = 500;
    static constexpr int kJoystickIntervalMs = 50;
    static constexpr int kKeyboardIntervalMs = 200;
    static constexpr int kDefaultRefreshTimeMs = 500;
    static constexpr int kAlarmLineHeightPx = 24;
    static constexpr int kAlarmLineRowHeightPx = 22;
    static constexpr int kStatusBarHeightPx = 48;
    static constexpr int kBottomBarHeightPx = 40;
    static constexpr int kAlarmLineControlId = 299;
    static constexpr int kMenuFontPoints = 9;

    // What the frame, its command table and its start and settings work ask
    // of the application.
    struct Services {
        IStationSettingsSource& settings;
        IShellState& shell;
        ILanguageTexts& texts;
        ILanguageChoice& language;
        IFrameLog& log;
        // The alarm state refresh (timer 2).
        IAlarmState& alarms;
        // The save-changes reloads (timer 4).
        IConfigurationReloads& reloads;
        IChannelValues& channels;
        IColorSchemes& schemes;
        ILocalTimeDisplay& localTime;
        IServerCommands& server;
        // The shutdown and mouse-activity channels (timer 1).
        IStationChannels& stationChannels;
        // The start and settings work's own.
        IServerPreference& servers;
        IConfigToolLink& configTool;
        IMouseMoveState& mouse;
        // The command table's own.
        platform::IMessageBox& messageBox;
        IMessageBoxes& messageBoxes;
        IPasswordPrompt& password;
        IOperatorActions& actions;
        IEasFunctions& eas;
        IOperatorButtons& buttons;
        // What the bars read of the application.
        BarServices bars;
        // The cluster horn's sound.
        ISoundPlayer& sound;

        // Joystick, desk keyboard, Panel-PC device and server address channels.
        DeviceMirrors::Services deviceMirrors{};
        // The replay player's and the replay-server dialog's.
        IReplayServer* replayServer = nullptr;
        IReplayStation* replayStation = nullptr;
        // What the service console reads; null: no console.
        IDebugConsoleServices* debugConsole = nullptr;
        // What the button-bar configuration edits; null: no dialog.
        ITopButtonConfigServices* buttonBar = nullptr;
        // The Client Properties sheet; without it the sheet is not available.
        IClientPropertiesSheet* clientProperties = nullptr;
        // What the system information dialog reads; null: no dialog.
        const SystemInformationServices* systemInformation = nullptr;
    };

    static constexpr int kClusterPollIntervalMs = 250;
    static constexpr std::size_t kClusterNameMaxLength = 30;
    static constexpr int32_t kColorSchemeCommandBase = 35000;
    static constexpr int32_t kLoggingCommand = 27;
    // The save-changes word of the whole configuration (the copy of the
    // server's database).
    static constexpr int kConfigurationWord = 2;

    explicit CMainFrame(Services services);
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return _mdiArea; }
    QWidget* StatusBar() const;
    QWidget* BottomBar() const;
    QWidget* BottomAlarmLine() const;
    CRebarCtrl* GetStatusBar() const override { return _statusBar; }
    CBottomBarDlg* GetBottomBar() const override { return _bottomBar; }
    CBottomAlarmLine* GetBottomAlarmLine() const override { return _alarmLine; }
    QWidget& Window() override { return *this; }

    // The bars' share of a timer tick: flashing, the newest alarms.
    void UpdateBars(int timerId);
    // A bar button's command.
    void OnBarCommand(int32_t commandId) override;
    // The page cycle's page stepping.
    void OnPageUp() override;
    void OnPageDown() override;
    // --- commands, keys, bar buttons and function keys ---
    void ExecuteKeyFunction(int32_t action);
    void SetCurrentButton(int32_t button) override { _currentButton = button; }
    // The active child's view widget, or null.
    QWidget* ActiveView() const override;
    // The application allows acknowledging now.
    bool CanAcknowledge() const override;
    FrameCommands& Commands() const { return *_commands; }
    void RequestPageOnNextTick(std::function<int32_t()> choosePage) override
    {
        _pageOnNextTick = std::move(choosePage);
    }
    // The page the next tick would show now, if one was requested.
    std::optional<int32_t> PageOnNextTick() const
    {
        return _pageOnNextTick ? std::optional<int32_t>(_pageOnNextTick()) : std::nullopt;
    }
    // The configurable buttons' states from the alarm-group table (timer 2).
    void UpdateButtonAlarmStates(const AlarmGroupTable& groups);

    // Starts the periodic timers once the start-up sequence has finished.
    void StartTimers();
    void StartOperation() override;
    void RestartKeyboardTimer() override;
    void ApplyJoystickSetting() override;
    // One tick of timer id: what the Qt timers call.
    void OnTimer(int timerId);
    // The period of a running timer; 0 when it is not running.
    int TimerIntervalMs(int timerId) const;
    void SetLastAlarmLines(int32_t lineCount, bool force) override;
    int32_t AlarmLineCount() const { return _alarmLineCount; }
    void RecalcLayout() override;
    // The active page view's kind; Other without an active child.
    CZentavialView::ViewKind ActiveViewKind() const override;
    bool IsActiveViewReady() const;
    // The client rectangle on the screen, the bars' heights and the
    // full-screen bar flags an older page works out its space from.
    MimicFitSpace OlderPageSpace() const;
    void PlaceOnScreen();
    // The window's own size: the available area of its screen.
    void FillAvailableScreen();

    int32_t FlashCounter() const { return _flashCounter; }
    int32_t FlashState() const { return _flashState; }
    int32_t RemindCounter() const { return _remindCounter; }
    // A page change starts the count towards forgetting the page kind anew.
    void RestartRemindCount() { _remindCounter = 0; }
    // The page display's, which the remind rule clears.
    int32_t CurrentPageKind() const override;
    bool IsFirstTickPending() const override { return _firstTickPending; }
    int32_t SaveChangesSnapshotWord(int index) const
    {
        return _saveChangesSnapshot.at(static_cast<std::size_t>(index));
    }

    int32_t StartPageRequests() const { return _startPageRequests; }
    // The last status message of the IO-server monitors (wParam, lParam).
    std::pair<uint32_t, int32_t> LastServerStatus() const { return _lastServerStatus; }

    void RefreshBarsAndView() override;
    void ApplyMenuFont() override;
    bool IsMenuFontChanged() const { return _menuFontChanged; }
    void ApplyLanguageToActiveView(int32_t useAltLanguage) override;
    int32_t LoadTexts() override;
    void ApplyLineSettings() override;
    std::u16string GetCaption(int32_t textId) const override;
    std::u16string GetAreaName(int32_t index) const override;
    void SetJobTexts(const std::u16string& jobName,
                     const std::array<std::u16string, kCabinTextCount>& cabinTexts) override;
    std::u16string GetCabinText(int32_t index) const override;
    std::u16string GetDateTimeFormat() const override;
    bool IsChannelPageShown() const override;
    int32_t GetSelectedChannel() const override;
    void StopLocalHorn() override;
    bool PlayOverLocalHorn(const std::string& file) override;
    void OnServerDetailsChanged(const IoServerDetails& details) override;
    void ExecutePageCommand(int32_t command) override;
    void OnBarButton(int32_t commandId) override;
    void HandleAckButton() override;
    int32_t GetCurrentGroupNumber() const override;
    void SetCurrentGroupNumber(int32_t group) override;
    void SetWantedGroup(int32_t group) override;
    void PostCommand(int32_t commandId) override;
    void ShowSystemInformationDialog() override;
    bool GetTopButtonPageRecord(int32_t index, TopButtonFlags& flags) const override;
    void OnSelectColorScheme(int32_t commandId) override;
    void SetSelectedChannel(int32_t channelNumber) override;
    void OnUseAlternativeLanguage() override;
    void OnDisplayLocalTime() override;
    void SelectServer(int32_t server) override;
    void SetBorderHorn(int32_t kind, bool on) override;
    void FollowPatrolWarning(bool warning) override;
    void StopClusterTimer() override;
    void ShowMaximized() override;
    bool OpenSplashPage() override;
    void CloseMainWindow() override;
    void BringToFront() override;
    void PlaceCursorAtBottomRight() override;
    void OnServerStatusMessage(uint32_t wParam, int32_t lParam) override;
    void RequestEasPage() override;
    void OnDeskKeyboardKey(int32_t virtualKey, bool shiftHeld, bool controlHeld, bool keyDown) override;
    void EndReplayOnExit() override;
    void SetSaveChangesNumber(int32_t byteOffset, int32_t changeNumber) override;
    void SetEditedPage(const std::filesystem::path& page) override;
    // The page handed to the configuration tool and not touched yet; empty
    // for none.
    const std::filesystem::path& EditedPage() const { return _editedPage; }

    // Pages by number, through the page display the program wires in.
    // Timers 2, 3 and 4 (alarm state; screen saver, dimming, local time and
    // logging channel; save-changes and configuration reloads).
    void HandleTimerPart2();
    void HandleTimerPart3();
    void HandleTimerPart4() override;
    void RestartActiveOlderPage() override;
    // A new alarm sounds the horn; on a cluster the poller watches for the
    // cluster's stop while any reason sounds it.
    void StartClusterTimer();
    bool IsClusterTimerRunning() const { return _clusterTimerRunning.load() != 0; }
    // The horn sounds for the reason, among others.
    bool HornSoundsFor(LocalHorn::Reason reason) const { return _horn.Sounds(reason); }
    // The operator chose a colour scheme: the next dimming check leaves it.
    void SkipNextDimmingSync() override { _skipDimmingSync = true; }
    const AlarmCountRecord& AlarmCounts() const { return _alarmCounts; }
    // The last alarms and the alarm button state (0 none, 1 unacknowledged,
    // 2 acknowledged active) as timer 2 last saw them; the alarm line and
    // the bottom bar read them.
    const std::vector<AlarmListEntry>& LastAlarms() const { return _lastAlarms; }
    int32_t AlarmButtonState() const { return _alarmButtonState; }
    // The page cycle's step and the device mirrors run on these later.
    void CarouselStep();
    // Any operator command sets it; the page cycle skips a period after it.
    void NoteUserAction() override { _userAction = true; }
    bool IsUserActionNoted() const { return _userAction; }
    // Page up/down while a configurable button is current step through its
    // functions; false when no button is current.
    bool StepCurrentButton(bool pageDown);
    int32_t CurrentButton() const override { return _currentButton; }
    void ClearCurrentButton() override { _currentButton = 0; }
    // The active child's text page (alarm text page or log file page), or
    // null.
    ITextPageView* ActiveTextPage() const override;
    // One command by its id (menus, accelerators, bar controls).
    void OnCommand(int32_t commandId);
    // The system information dialog (command, and a double-click on the
    // server indicator).
    void OnSystemInformation() override;
    // The system information dialog once asked for (open or not), or null.
    CSystemInformationDlg* GetSystemInformationDialog() const;
    // The status bar, the alarm line and the bottom bar's icons take the
    // colours of the scheme now in use.
    void RecolourBars() override;
    // The pointer follows the scheme: dark in the dimmed built-in schemes.
    void ApplySchemeCursor();
    void RepaintActiveView() override;
    // --- device mirrors (timers 1, 2, 5, 6 and the desk keyboard's keys) ---
    void HandleJoystick() { _deviceMirrors.HandleJoystick(); }
    void HandleDeskKeyboard() { _deviceMirrors.HandleDeskKeyboard(); }
    void HandleDeskKeyboardKey(int32_t virtualKey, bool shiftHeld, bool controlHeld, bool keyDown)
    {
        _deviceMirrors.HandleDeskKeyboardKey(virtualKey, shiftHeld, controlHeld, keyDown);
    }
    void HandlePanelPcDevice() { _deviceMirrors.HandlePanelPcDevice(); }
    void HandleServerAddressChannels() { _deviceMirrors.HandleServerAddressChannels(); }
    // m_iConnectionState (DeviceMirrors::kConnection...): the connection
    // messages set it, the desk keyboard's indication follows it.
    int32_t ConnectionState() const override { return _deviceMirrors.ConnectionState(); }
    void SetConnectionState(int32_t state) override { _deviceMirrors.SetConnectionState(state); }

    using TextPage = IFrameCommandTarget::TextPage;
    void OpenTextPage(TextPage page) override;
    // The four alarm text pages.
    void OpenAlarmTextPage(TextPage page);
    // --- alarm text pages ---
    // What the alarm text pages read of the application; none open before it is set.
    void SetTextPageServices(const TextPageServices& services) { _textPageServices.emplace(services); }
    // The log-file chooser; a chosen file opens the log file page.
    void OnSelectLogFile() override;
    // --- log file page ---
    void SetLogFileServices(const LogFileServices& services);
    LogFileWindows& LogFiles();
    CMDIChildStack& ChildStack() { return _childStack; }

    void SetPageDisplay(std::unique_ptr<PageDisplay> pageDisplay);
    // The start page's file was not found: the next tick runs the start logic again.
    void RetryStartPage() override { _firstTickPending = true; }
    PageDisplay* GetPageDisplay() const override { return _pageDisplay.get(); }
    bool DisplayPage(int32_t pageNumber, bool startFlag) override;
    void ShowOrReloadMimic(int32_t pageNumber) override;
    void ShowAlarmPage() override;
    void ShowStartPage();

    // --- start page, command channel, connection messages, settings commands ---
    StartCommands& GetStartCommands() const { return *_startCommands; }
    // The IO-server client's connection state (status, server slot).
    void OnConnectionState(uint32_t status, int32_t slot);
    void OnTimeChange();
    void HandleIndependentServerChannels();
    // Makes a save-changes word differ, so that timer 4 reloads what it stands for.
    void InvertSaveChangesWord(int index) override;
    const StationSettings& GetSettings() const { return Settings(); }
    // --- page cycle and chooser ---
    // The application's page and group positions, which the page cycle
    // and the choosers work on. Without chooser services the choosers open
    // nothing.
    void SetPageCycleTables(PageCycle::PageTable& pages, PageCycle::GroupPositions& groups,
                            const PageChooser::Services* chooser);
    PageCycle::ActiveView CycleActiveView() const;
    // Reads and clears the operator-action flag.
    bool TakeUserAction() { return std::exchange(_userAction, false); }
    // Null until the tables are set.
    PageCycle* GetPageCycle() const override { return _pageCycle.get(); }
    void OnCarousel() override;
    void HandleActivateMimicChannel();
    void FindNearestPageIndex(int32_t page, int32_t& index) const;
    bool FindPagePosition(int32_t page, int32_t& position) const;
    void OnChooseMimics() override;
    void OnChooseGroups() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The splash page runs the timers while the servers are still sought.
    void OpenStartupDialog() override { StartTimerClocks(); }
    void StartTimerClocks();
    // The start hook's checks that ask the servers: the language and the
    // alternative font, the EAS panel, the text tables.
    void RunServerStartChecks();
    // The page shown gives way to the log file page: a kept page is hidden
    // (and stops), any other goes.
    void OnLogFilePageOpening() override;
    void OnLogFilePageOpened() override { RecalcLayout(); }
    void BuildLayout();
    CChanLines::Settings AlarmLineSettings();
    std::u16string BarText(int32_t textId, std::u16string_view fallback) const;
    // The alarm line's texts and the bar buttons' captions and icons.
    void ApplyBarTexts();
    QMdiSubWindow* ActiveChild() const;
    void RunFirstTick();
    void FlashTick();
    void ActivePageWatchTick();
    // USEMIMICTIMERRESTART: restarts an older page whose refresh timer
    // stalled.
    void OlderPageTimerWatch(CMimicView& view);
    // Shows the download progress window while the IO server reports a
    // download and SHOWDOWNLOADSTATUS is on; removes it otherwise.
    void DownloadProgressTick();
    // Timer 1: the page handed to the configuration tool is touched once the
    // tool reported ready and FIXTRENDSCREFRESHTIME has passed.
    void EditedPageTouchTick();
    bool BarSettingsChanged();
    std::pair<bool, bool> FullScreenBars() const;
    CMultiLingText& MultiLingText();
    int RefreshTimeMs() const;
    const StationSettings& Settings() const;

    void DimmingSync();
    void ForceLogging(int32_t on);
    void ClusterPoll(std::string clusterName);
    // The cluster timer runs while the horn has a reason.
    void FollowHorn();
    bool EndClusterPoller();
    void JoinClusterThread();
    std::string HornFile() const;

    Services _services;
    QMdiArea* _mdiArea;
    MainFrameBarServices _ownBarServices;
    IBarCommands& _barCommands;
    IFullScreenBars& _fullScreenBars;
    CRebarCtrl* _statusBar;
    CBottomBarDlg* _bottomBar;
    CBottomAlarmLine* _alarmLine;
    int32_t _barFlashState = -1;
    std::array<QTimer*, kTimerCount> _timers{};
    std::unique_ptr<CMultiLingText> _texts;
    bool _firstTickPending = true;
    // Set by the program's own close; any other close is an exit request.
    bool _closingByProgram = false;
    int32_t _flashCounter = 0;
    int32_t _flashState = 0;
    // The menu font before the alternative language's replaced it.
    bool _menuFontChanged = false;
    QFont _savedMenuFont;
    int32_t _remindCounter = 0;
    // Without a page display only.
    int32_t _startPageRequests = 0;
    int32_t _alarmLineCount = 1;
    std::array<int32_t, 3> _barVisibility{};
    std::array<int32_t, 6> _saveChangesSnapshot{};
    // The system-shutdown channel's state between timer-1 ticks.
    int32_t _shutdownState = 0;
    int32_t _selectedChannel = 0;
    bool _groupPageCommandQueued = false;
    std::pair<uint32_t, int32_t> _lastServerStatus{0, 0};
    std::filesystem::path _editedPage;
    std::unique_ptr<PageDisplay> _pageDisplay;
    CMDIChildStack _childStack;
    AlarmCountRecord _alarmCounts{};
    // The last count read, which a new alarm is told by: a failed read
    // shows none but leaves this.
    int32_t _unacknowledgedSeen = 0;
    std::vector<AlarmListEntry> _lastAlarms;
    std::array<uint8_t, 2> _lastAlarmFlags{};
    int32_t _alarmButtonState = 0;
    bool _userAction = false;
    int32_t _currentButton = 0;
    bool _skipDimmingSync = false;
    std::function<int32_t()> _pageOnNextTick;
    // Shared with the poller thread; the thread object stays until joined
    // on the GUI thread. An int so that the poller's remote call ends with
    // the stop as well.
    std::atomic<int32_t> _clusterTimerRunning{0};
    // Keeps the reasons it sounds for; silenced by the operator's, the
    // cluster's or the timer's stop.
    LocalHorn _horn{_services.sound};
    // A patrol border with its timer flag has shown: its warning is a reason.
    std::atomic<bool> _patrolHornArmed{false};
    // The warning as last fetched: -1 before the first fetch.
    std::atomic<int32_t> _patrolWarning{-1};
    std::mutex _clusterMutex;
    std::condition_variable _clusterWake;
    std::thread _clusterThread;
    // Device mirrors.
    DeviceMirrors _deviceMirrors;

    // --- log file page ---
    std::unique_ptr<LogFileWindows> _logFileWindows;

    // The system information dialog, made when first asked for.
    QPointer<CSystemInformationDlg> _systemInformation;

    // --- download progress (timer 1) ---
    std::unique_ptr<IFieldBusServer> _downloadServer;
    QPointer<CDownloadDlg> _downloadDlg;

    // --- alarm text pages ---
    std::optional<TextPageServices> _textPageServices;
    // Start page, command channel, connection messages, settings commands.
    std::unique_ptr<StartCommands> _startCommands;

    // --- page cycle and chooser ---
    std::unique_ptr<MainFrameCycleServices> _cycleServices;
    std::unique_ptr<PageCycle> _pageCycle;
    std::unique_ptr<PageChooser> _pageChooser;
    // Commands and keys; go first, while the bars and pages still exist.
    std::unique_ptr<FrameCommands> _commands;
    std::unique_ptr<FrameKeyFilter> _keyFilter;
    SchemeCursors _schemeCursors;
};
