#pragma once

#include "connection/AlarmRecords.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CConfigButtonBar;
class CDebug;
class IClientPropertiesSheet;
class IAlarmState;
class ITopButtonConfigServices;
class IDebugConsoleServices;
class IColorSchemes;
class IEasFunctions;
class IFrameCommandTarget;
class IFrameLog;
class IMessageBoxes;
class ILanguageTexts;
class ILocalTimeDisplay;
class IReplayServer;
class IReplayStation;
class IOperatorActions;
class IOperatorButtons;
class IPasswordPrompt;
struct PasswordAnswer;
class IServerCommands;
class IStationSettingsSource;
class KeyAssignment;
class CReplayDialog;
class CReplayServerDlg;
class QProcess;
struct StationSettings;

namespace platform {
class IMessageBox;
}

// The main frame's command table: menu, accelerator and bar-control ids,
// the bottom-bar function buttons, the configurable buttons with their
// function lists, the function-key actions, and the message boxes and
// programs those commands open. Every protected command asks its password
// first and does nothing on a refusal. GUI thread.
class FrameCommands {
public:
    // Command ids of the frame's menus, accelerators and bars.
    static constexpr int32_t kFirstFunctionButton = 32789;
    static constexpr int32_t kStopHorn = 32790;
    static constexpr int32_t kAlarmPage = 32775;
    static constexpr int32_t kGroupPage = 32776;
    static constexpr int32_t kChannelPage = 32773;
    static constexpr int32_t kRequestedPage = 32785;
    static constexpr int32_t kSkipPage = 32807;
    static constexpr int32_t kInhibitPage = 32808;
    static constexpr int32_t kActiveInhibitPage = 32809;
    static constexpr int32_t kUnavailablePage = 32810;
    static constexpr int32_t kLastAlarmsPage = 32811;
    static constexpr int32_t kLastSensorFailsPage = 32812;
    static constexpr int32_t kReportNoAlarmsPage = 32821;
    static constexpr int32_t kReportNoSensorFailsPage = 32822;
    static constexpr int32_t kGroupChooser = 32777;
    static constexpr int32_t kPageChooser = 32787;
    static constexpr int32_t kClientProperties = 32786;
    static constexpr int32_t kButtonBarConfiguration = 32792;
    static constexpr int32_t kButtonBarConfigurationKey = 32819;
    static constexpr int32_t kDebugConsole = 32779;
    static constexpr int32_t kReplayLog = 32780;
    static constexpr int32_t kReplayPlayer = 32840;
    static constexpr int32_t kSetup = 32783;
    static constexpr int32_t kDemandLog = 32816;
    static constexpr int32_t kDemandLogButton = 1077;
    static constexpr int32_t kClearPrinterBuffer = 1259;
    static constexpr int32_t kPrint = 32815;
    static constexpr int32_t kFilePrint = 57607;
    static constexpr int32_t kFilePrintPreview = 57609;
    static constexpr int32_t kOnScreenKeyboard = 1260;
    static constexpr int32_t kPageLockInformation = 1078;
    static constexpr int32_t kPageUp = 1075;
    static constexpr int32_t kPageDown = 1076;
    static constexpr int32_t kCarousel = 32820;
    static constexpr int32_t kWatchResponsibility = 32828;
    static constexpr int32_t kLogFileChooser = 32830;
    static constexpr int32_t kDisplayLocalTime = 32831;
    static constexpr int32_t kAlternativeLanguage = 32832;
    static constexpr int32_t kExit = 32823;
    // The guarded exit, whatever EXITONFKEY says: the framework's exit and Alt+F4.
    static constexpr int32_t kAppExit = 57665;
    static constexpr int32_t kAltF4Exit = 32814;
    static constexpr int32_t kSystemInformation = 32833;
    static constexpr int32_t kFunctionKeyAssign = 32834;
    static constexpr int32_t kCancel = 32813;
    static constexpr int32_t kPreviousLine = 32817;
    static constexpr int32_t kNextLine = 32818;
    static constexpr int32_t kFirstColorScheme = 35000;
    static constexpr int32_t kLastColorScheme = 35100;
    static constexpr int32_t kFirstBottomButton = 1021;
    static constexpr int32_t kBottomButtonCount = 8;
    static constexpr int32_t kFirstBarButton = 1007;
    static constexpr int32_t kFirstBarButtonCommand = 32793;
    static constexpr int32_t kFirstFunctionKeyButton = 1340;
    static constexpr int32_t kBarButtonCount = 14;

    // Protected actions of the password dialog.
    static constexpr int32_t kPasswordDebugConsole = 5;
    static constexpr int32_t kPasswordButtonBar = 7;
    static constexpr int32_t kPasswordClientProperties = 9;
    static constexpr int32_t kPasswordExtraProgram = 20;
    static constexpr int32_t kPasswordReplayLog = 22;
    static constexpr int32_t kPasswordReplayPlayer = 23;

    // Function-key actions.
    static constexpr int32_t kActionDemandLog = 22;
    static constexpr int32_t kActionPrint = 23;
    static constexpr int32_t kActionPageUp = 24;
    static constexpr int32_t kActionPageDown = 25;
    static constexpr int32_t kActionServerSwitch = 26;
    static constexpr int32_t kActionLocalTime = 27;
    static constexpr int32_t kActionAltLanguage = 28;
    static constexpr int32_t kActionSelectMain = 29;
    static constexpr int32_t kActionCount = 32;

    static constexpr int32_t kDemandLogPrintKind = 12;
    static constexpr int32_t kClearBufferCommand = 2;
    static constexpr int32_t kAttendedResetCommand = 0;
    static constexpr int32_t kFirstDeadManChannel = 998;
    static constexpr int32_t kSecondDeadManChannel = 999;
    static constexpr int32_t kEasButton = 7;
    static constexpr int32_t kWatchButton = 14;
    static constexpr int32_t kEasPage = -1;
    static constexpr int32_t kEasCabinPage = -19;

    static constexpr int32_t kTextNotControllable = 10805;
    static constexpr int32_t kTextPageFree = 10806;
    static constexpr int32_t kTextStartDemandLog = 10810;
    static constexpr int32_t kTextPageInUseBy = 10845;
    static constexpr int32_t kTextClearPrinterBuffer = 10856;
    static constexpr int32_t kTextPageLocked = 10857;
    static constexpr std::string_view kUnknownViewText
        = "Huh, a new View-class has been created?\n\rTake a look at CMainFrame::HandleAckButton()";
    // The program the "osk.exe" setting stands for here.
    static constexpr std::string_view kOnScreenKeyboardProgram = "onboard";
    static constexpr int kProgramStopWaitMs = 3000;

    // What the commands ask of the application.
    struct Services {
        IStationSettingsSource& settings;
        platform::IMessageBox& messageBox;
        // The confirmations' own question boxes.
        IMessageBoxes& messageBoxes;
        // The password dialog of a protected action.
        IPasswordPrompt& password;
        ILanguageTexts& texts;
        IFrameLog& log;
        IOperatorActions& actions;
        IServerCommands& server;
        IEasFunctions& eas;
        // The alarm-group table timer 2 fetched last.
        IAlarmState& alarms;
        IOperatorButtons& buttons;
        // What the General page menu shows.
        IColorSchemes& schemes;
        ILocalTimeDisplay& localTime;
        // The replay player and the replay-server dialog drive the server
        // through these; without them the commands are not available.
        IReplayServer* replayServer = nullptr;
        IReplayStation* replayStation = nullptr;
        // What the service console reads; without it the console is not offered.
        IDebugConsoleServices* debugConsole = nullptr;
        // What the button-bar configuration edits; without it the dialog is
        // not offered.
        ITopButtonConfigServices* buttonBar = nullptr;
        // The Client Properties sheet; without it the sheet is not available.
        IClientPropertiesSheet* clientProperties = nullptr;
    };

    FrameCommands(IFrameCommandTarget& frame, Services services);
    ~FrameCommands();
    FrameCommands(const FrameCommands&) = delete;
    FrameCommands& operator=(const FrameCommands&) = delete;

    // The function-key table, while the buttons have one.
    KeyAssignment* Keys() const;
    // True when the id belongs to the frame's command table.
    bool OnCommand(int32_t commandId);
    // A bar control's command: function buttons, configurable buttons, the
    // bottom bar's own buttons and the day-vision button.
    void OnBarCommand(int32_t commandId);
    void OnFunctionButton(int32_t index);
    void OnBarButton(int32_t commandId);
    void RunButtonFunction(int32_t button, int32_t number, bool functionKey);
    bool StepCurrentButton(bool pageDown);
    void ExecuteKeyFunction(int32_t action);
    void HandleAckButton();
    // The EAS page, shown on the frame's next tick.
    void RequestEasPage();
    int32_t RequestedEasPage() const;
    void OnDemandLog();
    void OnClearPrinterBuffer();
    void OnPageLockInformation();
    void RunConfigIconApplication(bool start);
    void StopHorn();
    void OnPrint();
    void OnPrintPreview();
    void OnExit();
    // At exit: the player leaves replay mode, single-file replay goes off.
    void CloseReplayPlayer();
    // Ctrl+T after password 23 and Ctrl+R after password 22.
    void OpenReplayPlayer();
    void OpenReplayServerDialog();
    CReplayDialog* ReplayPlayer() const { return _replayPlayer; }
    CReplayServerDlg* ReplayServerDialog() const { return _replayServerDialog; }
    void OnGeneralPageMenu();
    // Command 32786 (Ctrl+A): password 9, then the Client Properties sheet
    // for the level it accepted.
    void OnClientProperties();
    // Ctrl+Q: the keyboard filter after password 9.
    void OnKeyboardFilterCommand();
    // Print Screen: the active current-format page's picture.
    void TakeScreenshot();
    // Command 32779: the open console again, else password 5 and a new one.
    void OnDebugConsole();
    // The open console, or null.
    CDebug* DebugConsole() const;
    // Commands 32792 and 32819: the configuration-database check, then the
    // open dialog again, else password 7 and a new one.
    void OnButtonBarConfiguration();
    // The open button-bar dialog, or null.
    CConfigButtonBar* ButtonBarDialog() const;

    int32_t LastButtonId() const { return _lastButtonId; }
    bool IsOnScreenKeyboardRunning() const;

    // The program an on-screen keyboard setting names.
    static std::string OnScreenKeyboardProgram(const std::string& setting);
    // A command id's configurable button (1..14), 0 for another id.
    static int32_t BarButtonOfCommand(int32_t commandId);

private:
    const StationSettings& Settings() const;
    bool CheckPassword(int32_t action);
    std::u16string Text(int32_t textId, std::u16string_view fallback) const;
    void Log(const std::string& text) const;
    // A password not given: refused, or its box closed by the program's end.
    void LogUnanswered(int32_t action, const PasswordAnswer& answer) const;
    void NotAvailable(const char* what) const;
    void ShowMessage(const std::u16string& text, unsigned style) const;
    const AlarmGroupTable& AlarmGroups() const;
    void ShowPage(int32_t page);

    IFrameCommandTarget& _frame;
    Services _services;
    int32_t _lastButtonId = 0;
    std::unique_ptr<QProcess> _onScreenKeyboard;
    // Made on first use, children of the frame's window; released first
    // when the commands go.
    CReplayDialog* _replayPlayer = nullptr;
    CReplayServerDlg* _replayServerDialog = nullptr;
    void ReleaseReplayDialogs();
    class ConsoleFrame;
    std::unique_ptr<ConsoleFrame> _consoleFrame;
    QPointer<CDebug> _console;
    QPointer<CConfigButtonBar> _buttonBar;
};
