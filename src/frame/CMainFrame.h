#pragma once

#include "app/IMainFrame.h"
#include "frame/BarServices.h"
#include "frame/CChanLines.h"
#include "frame/CZentavialView.h"
#include "frame/PageDisplay.h"

#include <QMainWindow>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CBottomAlarmLine;
class CBottomBarDlg;
class CMultiLingText;
class CRebarCtrl;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
struct StationSettings;
class TextTable;

// The main window: the status bar on top, the MDI area with the pages, the
// bottom alarm line and the bottom bar, and the periodic timers that drive
// flashing and the frame's polling work; and what the shell's services ask
// of the main frame. GUI thread.
class CMainFrame : public QMainWindow, public IMainFrame {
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

    // What the frame reads of the application; every member may be empty.
    struct Services {
        // The station settings read at start-up; null takes the defaults.
        std::function<const StationSettings*()> settings;
        std::function<bool()> startupComplete;
        // The page engine's flash event, with the flash counter.
        std::function<void(int32_t)> raiseFlashEvent;
        // The application's text table (made after the frame).
        std::function<TextTable*()> texts;
        std::function<int32_t()> useAltLanguage;
        std::function<int32_t()> loadTextTablesFromServer;
        // 0 or the screen (1..3) the window belongs on.
        std::function<int32_t()> screenNumber;
    };

    CMainFrame();
    explicit CMainFrame(Services services);
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return _mdiArea; }
    QWidget* StatusBar() const;
    QWidget* BottomBar() const;
    QWidget* BottomAlarmLine() const;
    CRebarCtrl* GetStatusBar() const { return _statusBar; }
    CBottomBarDlg* GetBottomBar() const { return _bottomBar; }
    CBottomAlarmLine* GetBottomAlarmLine() const { return _alarmLine; }

    // What the bars read of the application; the bars see a change at once.
    void SetBarServices(BarServices services);
    // The bars' share of a timer tick: flashing, the newest alarms.
    void UpdateBars(int timerId);
    // A bar button's command.
    void OnBarCommand(int32_t commandId);
    // Bottom-bar function button 0..7 by its function code.
    void OnFunctionButton(int32_t index);
    // Commands of the bars that the page cycle, the chooser, printing and
    // the menus will carry; they do nothing yet.
    void OnPageUp() {}
    void OnPageDown() {}
    void OnPrint() {}
    void OnDemandLog() {}
    void OnPageLockInformation() {}
    void OnClearPrinterBuffer() {}
    void RunConfigIconApplication() {}
    void StopHorn() {}
    void OnGroupPageCommand() {}
    void OnChannelPageCommand() {}
    void OnGeneralPageMenu() {}
    void DisplayRequestedPage() {}

    // Starts the periodic timers once the start-up sequence has finished.
    void StartTimers();
    void RestartKeyboardTimer();
    // One tick of timer id: what the Qt timers call.
    void OnTimer(int timerId);
    // The period of a running timer; 0 when it is not running.
    int TimerIntervalMs(int timerId) const;
    void SetAlarmLineCount(int32_t lineCount, bool force);
    int32_t AlarmLineCount() const { return _alarmLineCount; }
    void RecalcLayout() override;
    // The active page view's kind; Other without an active child.
    CZentavialView::ViewKind ActiveViewKind() const;
    bool IsActiveViewReady() const;
    void PlaceOnScreen();
    const std::array<QRect, 3>& ScreenRects() const { return _screenRects; }

    int32_t FlashCounter() const { return _flashCounter; }
    int32_t FlashState() const { return _flashState; }
    int32_t RemindCounter() const { return _remindCounter; }
    int32_t CurrentPageKind() const { return _currentPageKind; }
    void SetCurrentPageKind(int32_t kind) { _currentPageKind = kind; }
    bool IsFirstTickPending() const { return _firstTickPending; }
    int32_t SaveChangesSnapshotWord(int index) const { return _saveChangesSnapshot.at(static_cast<std::size_t>(index)); }
    const CMultiLingText* Texts() const { return _texts.get(); }

    int32_t LastRequestedPage() const { return _lastPage; }
    int32_t StartPageRequests() const { return _startPageRequests; }
    // The last status message of the IO-server monitors (wParam, lParam).
    std::pair<uint32_t, int32_t> LastServerStatus() const { return _lastServerStatus; }

    void RefreshBarsAndView() override;
    void ApplyLanguageToActiveView(int32_t useAltLanguage) override;
    int32_t LoadTexts() override;
    std::u16string GetCaption(int32_t textId) const override;
    void SetJobTexts(const std::u16string& jobName,
                     const std::array<std::u16string, kCabinTextCount>& cabinTexts) override;
    std::u16string GetCabinText(int32_t index) const override;
    std::u16string GetDateTimeFormat() const override;
    bool IsChannelPageShown() const override;
    int32_t GetSelectedChannel() const override;
    bool IsLocalHornSounding() const override;
    void StopLocalHorn() override;
    void OnServerDetailsChanged(const IoServerDetails& details) override;
    void ExecutePageCommand(int32_t command) override;
    void OnBarButton(int32_t commandId) override;
    void HandleAckButton() override;
    int32_t GetCurrentGroupNumber() const override;
    void SetCurrentGroupNumber(int32_t group) override;
    void PostCommand(int32_t commandId) override;
    bool GetTopButtonPageRecord(int32_t index, TopButtonFlags& flags) const override;
    void OnSelectColorScheme(int32_t commandId) override;
    void SetSelectedChannel(int32_t channelNumber) override;
    void OnUseAlternativeLanguage() override;
    void OnDisplayLocalTime() override;
    void SelectServer(int32_t server) override;
    void StopClusterTimer() override;
    void ShowMaximized() override;
    bool OpenSplashPage() override;
    void CloseMainWindow() override;
    void BringToFront() override;
    void PlaceCursorAtBottomRight() override;
    void OnServerStatusMessage(uint32_t wParam, int32_t lParam) override;
    void OnDeskKeyboardKey(int32_t virtualKey, bool shiftHeld, bool controlHeld, bool keyDown) override;
    void EndReplayOnExit() override;
    void SetSaveChangesNumber(int32_t byteOffset, int32_t changeNumber) override;

    // Pages by number, through the page display the program wires in.
    void SetPageDisplay(std::unique_ptr<PageDisplay> pageDisplay);
    PageDisplay* GetPageDisplay() const { return _pageDisplay.get(); }
    bool DisplayPage(int32_t pageNumber, bool startFlag);
    void ShowAlarmPage();
    void ShowStartPage();

private:
    void BuildLayout();
    CChanLines::Settings AlarmLineSettings();
    std::u16string BarText(int32_t textId, std::u16string_view fallback) const;
    bool DisplaysLocalTime() const;
    std::u16string FormatBarTime(uint64_t ms, const std::u16string& format) const;
    std::u16string FormatTimeOfDayTenths(uint64_t ms) const;
    QMdiSubWindow* ActiveChild() const;
    void RunFirstTick();
    void FlashTick();
    void ActivePageWatchTick();
    bool BarSettingsChanged();
    CMultiLingText& MultiLingText();
    int RefreshTimeMs() const;
    const StationSettings& Settings() const;

    Services _services;
    QMdiArea* _mdiArea;
    BarServices _barServices;
    CRebarCtrl* _statusBar;
    CBottomBarDlg* _bottomBar;
    CBottomAlarmLine* _alarmLine;
    int32_t _barFlashState = -1;
    std::array<QTimer*, kTimerCount> _timers{};
    std::unique_ptr<CMultiLingText> _texts;
    std::array<QRect, 3> _screenRects{};
    bool _firstTickPending = true;
    int32_t _flashCounter = 0;
    int32_t _flashState = 0;
    int32_t _remindCounter = 0;
    int32_t _currentPageKind = 0;
    int32_t _lastPage = 0;
    int32_t _startPageRequests = 0;
    int32_t _alarmLineCount = 1;
    std::array<int32_t, 3> _barVisibility{};
    std::array<int32_t, 6> _saveChangesSnapshot{};
    int32_t _currentGroup = 0;
    int32_t _selectedChannel = 0;
    std::pair<uint32_t, int32_t> _lastServerStatus{0, 0};
    std::map<int32_t, int32_t> _saveChangesNumbers;
    std::unique_ptr<PageDisplay> _pageDisplay;
};
