/*
 * Turns command numbers from menus, bars, keys and the debug console into work on the frame, its
 * page display and the station's services. OnCommand, OnBarCommand and ExecuteKeyFunction each
 * take their own numbering, and all three meet in OnFunctionButton for the bottom buttons and
 * OnBarButton for the bar buttons. OnBarButton picks one of the functions configured for a button
 * and hands it to RunButtonFunction, which records it so that StepCurrentButton can later move on
 * from there. Protected commands ask for a password before they act, and a refusal is logged. The
 * debug console, the button-bar dialog and the on-screen keyboard outlast the command that opened
 * them and are closed by the destructor.
 */
#include "frame/commands/FrameCommands.h"

#include "platform/Utf.h"

#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/desktop/ScreenPlacement.h"
#include "app/station/ButtonFunctions.h"
#include "app/station/KeyAssignment.h"
#include "app/station/StationSettings.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/IDebugConsoleServices.h"
#include "dialogs/CConfigButtonBar.h"
#include "dialogs/IMessageBoxes.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/commands/GeneralPageMenu.h"
#include "frame/commands/IEasFunctions.h"
#include "frame/commands/IFrameCommandTarget.h"
#include "frame/commands/IOperatorActions.h"
#include "frame/commands/IOperatorButtons.h"
#include "frame/pages/PageCycle.h"
#include "frame/pages/PageDisplay.h"
#include "frame/services/IAlarmState.h"
#include "frame/services/IClientPropertiesSheet.h"
#include "frame/services/IColorSchemes.h"
#include "frame/services/IFrameLog.h"
#include "frame/services/ILanguageTexts.h"
#include "frame/services/ILocalTimeDisplay.h"
#include "frame/services/IServerCommands.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/services/ITextPageView.h"
#include "frame/windows/CZentavialView.h"
#include "platform/IMessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cctype>

namespace {

// Stands in when the settings source has nothing to give, so callers of Settings() read default
// values instead of testing for null. It has static lifetime because Settings() returns a
// reference to it.
const StationSettings kNoSettings{};

// Tells the key range apart from the other two bar-button ranges. The difference matters twice:
// OnCommand does not take these numbers as bar buttons, and a page opened by key goes through
// ShowOrReloadMimic instead of ShowPage.
bool IsFunctionKeyButton(int32_t commandId)
{
    return commandId >= FrameCommands::kFirstFunctionKeyButton
        && commandId < FrameCommands::kFirstFunctionKeyButton + FrameCommands::kBarButtonCount;
}

} // namespace

// The console's page requests and posted commands, over the frame's page
// display and this command table.
class FrameCommands::ConsoleFrame final : public IDebugConsoleFrame {
public:
    explicit ConsoleFrame(FrameCommands& commands)
        : _commands(commands)
    {}
    void RequestGroupPage(int32_t group) override
    {
        // The frame may have no page display; the request is then dropped without a message.
        if (PageDisplay* pages = _commands._frame.GetPageDisplay())
            pages->SetWantedGroup(group);
    }
    void RequestMimicPage(int32_t page) override
    {
        if (PageDisplay* pages = _commands._frame.GetPageDisplay())
            pages->RequestPage(page);
    }
    void PostCommand(int32_t commandId) override
    {
        // Runs the command from the event loop, after the console's own handler has returned. The
        // window is the timer's context object, so a command still waiting when the window is
        // destroyed is not run. The lambda holds the table's address and not this object, so the
        // table must live as long as the window can deliver the call.
        FrameCommands* commands = &_commands;
        QTimer::singleShot(0, &_commands._frame.Window(), [commands, commandId] { commands->OnCommand(commandId); });
    }

private:
    FrameCommands& _commands;
};

FrameCommands::FrameCommands(IFrameCommandTarget& frame, Services services)
    : _frame(frame)
    , _services(services)
    , _consoleFrame(std::make_unique<ConsoleFrame>(*this))
{}

// A console that is already closing counts as none, so OnDebugConsole opens a new one, with a new
// password question, instead of raising a window that is about to go.
CDebug* FrameCommands::DebugConsole() const
{
    CDebug* console = _console.data();
    return console != nullptr && !console->IsClosing() ? console : nullptr;
}

void FrameCommands::OnDebugConsole()
{
    // An open console is only brought back to the centre of the frame's window and to the front;
    // the password was answered when it was opened.
    if (CDebug* console = DebugConsole()) {
        console->showNormal();
        // frameGeometry includes the title bar and borders, and move() places that same outer
        // corner, so the whole window ends up centred and not just its contents.
        QRect placed = console->frameGeometry();
        placed.moveCenter(_frame.Window().frameGeometry().center());
        console->move(placed.topLeft());
        console->raise();
        console->activateWindow();
        return;
    }
    // Asks directly instead of through CheckPassword because the rights level in the answer is
    // needed further down.
    const PasswordAnswer answer = _services.password.Ask(kPasswordDebugConsole, PasswordMode::Action);
    if (!answer.accepted) {
        // The wrong-password box appears only if no user matched. A known user without the right
        // gets no box, but the log line is written in both cases.
        if (!answer.userFound)
            _services.password.ShowWrongPassword();
        LogUnanswered(kPasswordDebugConsole, answer);
        return;
    }
    if (_services.debugConsole == nullptr) {
        NotAvailable("debug console");
        return;
    }
    auto* console = new CDebug(*_services.debugConsole, *_consoleFrame, &_frame.Window());
    // The level is set before show(), so the console does not appear with rights other than those
    // of the user who answered.
    console->SetRightsLevel(answer.level);
    _console = console;
    console->show();
    // Placed after show() because the size of the window's frame is not known to Qt before then;
    // centring earlier would be off by the title bar and borders.
    QRect placed = console->frameGeometry();
    placed.moveCenter(_frame.Window().frameGeometry().center());
    console->move(placed.topLeft());
}

void FrameCommands::OnClientProperties()
{
    const PasswordAnswer answer = _services.password.Ask(kPasswordClientProperties, PasswordMode::Action);
    if (!answer.accepted) {
        if (!answer.userFound)
            _services.password.ShowWrongPassword();
        LogUnanswered(kPasswordClientProperties, answer);
        return;
    }
    if (_services.clientProperties == nullptr) {
        NotAvailable("Client Properties sheet");
        return;
    }
    // The sheet receives the level of the user who answered, which is why this method also asks
    // directly and not through CheckPassword.
    _services.clientProperties->Run(answer.level);
}

CConfigButtonBar* FrameCommands::ButtonBarDialog() const { return _buttonBar.data(); }

void FrameCommands::OnButtonBarConfiguration()
{
    // Comes before everything else, so it is checked again even when the dialog is already open
    // and would only be raised.
    if (!_services.actions.CheckConfigDatabase())
        return;
    CConfigButtonBar* dialog = _buttonBar.data();
    // Only opening the dialog costs a password. While one exists it is shown, centred and raised
    // again, so there are not two editors for the same buttons.
    if (dialog == nullptr) {
        if (!CheckPassword(kPasswordButtonBar)) {
            _services.actions.EndConfigurationEdit();
            return;
        }
        if (_services.buttonBar == nullptr) {
            NotAvailable("button-bar configuration");
            return;
        }
        dialog = new CConfigButtonBar(*_services.buttonBar, &_frame.Window());
        _buttonBar = dialog;
    }
    dialog->show();
    QRect placed = dialog->frameGeometry();
    placed.moveCenter(_frame.Window().frameGeometry().center());
    dialog->move(placed.topLeft());
    dialog->raise();
    dialog->activateWindow();
}

FrameCommands::~FrameCommands()
{
    // The dialogs are children of the frame's window, not of this table, so they have to be
    // deleted here by hand. Qt takes a deleted child off its parent's list, so the window does not
    // delete it a second time.
    delete _buttonBar.data();
    // The console refers to this table's page requests.
    delete _console.data();
    ReleaseReplayDialogs();
    // The keyboard is first asked to end and killed only if it has not done so within
    // kProgramStopWaitMs. The last wait lets a killed process finish before its QProcess is
    // destroyed; for one that has already ended it returns at once. Closing can thus take up to
    // twice that time.
    if (_onScreenKeyboard != nullptr && _onScreenKeyboard->state() != QProcess::NotRunning) {
        _onScreenKeyboard->terminate();
        if (!_onScreenKeyboard->waitForFinished(kProgramStopWaitMs))
            _onScreenKeyboard->kill();
        _onScreenKeyboard->waitForFinished(kProgramStopWaitMs);
    }
}

KeyAssignment* FrameCommands::Keys() const { return _services.buttons.Keys(); }

// Asks the source on every call, so a changed setting takes effect with the next command. The
// reference is meant for use within one command, not for keeping.
const StationSettings& FrameCommands::Settings() const
{
    const StationSettings* settings = _services.settings.Settings();
    return settings != nullptr ? *settings : kNoSettings;
}

void FrameCommands::Log(const std::string& text) const { _services.log.LogInformation(text); }

// Separates a box closed by the program's end from a real refusal, so that a normal shutdown does
// not look like a failed attempt in the log.
void FrameCommands::LogUnanswered(int32_t action, const PasswordAnswer& answer) const
{
    if (answer.closedByQuit)
        Log("A protected command's password box was closed by the program's end (action " + std::to_string(action)
            + ")");
    else
        Log("A protected command was refused (action " + std::to_string(action) + ")");
}

// Expects a noun phrase without its article: "debug console" is logged as "The debug console is
// not available".
void FrameCommands::NotAvailable(const char* what) const { Log(std::string("The ") + what + " is not available"); }

// An empty text counts as missing and gives way to the English fallback. The fallback is copied
// into the result, so the view passed in need not outlive the call.
std::u16string FrameCommands::Text(int32_t textId, std::u16string_view fallback) const
{
    std::u16string text = _services.texts.Text(textId);
    return text.empty() ? std::u16string(fallback) : text;
}

void FrameCommands::ShowMessage(const std::u16string& text, unsigned style) const
{
    _services.messageBox.Show(text, style);
}

// The yes-or-no form of the question, for commands that do not need the user's rights level. It
// tells the user and the log about a refusal itself, so callers just return on false.
bool FrameCommands::CheckPassword(int32_t action)
{
    const PasswordAnswer answer = _services.password.Ask(action, PasswordMode::Action);
    if (answer.accepted)
        return true;
    if (!answer.userFound)
        _services.password.ShowWrongPassword();
    LogUnanswered(action, answer);
    return false;
}

// The empty table is static because a reference to it is returned; without a table from the
// service, functions are chosen as if from default alarm data.
const AlarmGroupTable& FrameCommands::AlarmGroups() const
{
    static const AlarmGroupTable kNoAlarms{};
    const AlarmGroupTable* table = _services.alarms.AlarmGroups();
    return table != nullptr ? *table : kNoAlarms;
}

void FrameCommands::ShowPage(int32_t page) { _frame.DisplayPage(page, false); }

// Maps three separate number ranges onto the same buttons, counted from 1 so that 0 can mean "not
// a bar button". For example, kFirstFunctionKeyButton + 2 and kFirstBarButton + 2 both give button
// 3.
int32_t FrameCommands::BarButtonOfCommand(int32_t commandId)
{
    if (commandId >= kFirstBarButton && commandId < kFirstBarButton + kBarButtonCount)
        return commandId - kFirstBarButton + 1;
    if (commandId >= kFirstBarButtonCommand && commandId < kFirstBarButtonCommand + kBarButtonCount)
        return commandId - kFirstBarButtonCommand + 1;
    if (commandId >= kFirstFunctionKeyButton && commandId < kFirstFunctionKeyButton + kBarButtonCount)
        return commandId - kFirstFunctionKeyButton + 1;
    return 0;
}

// The result says whether the number was recognised, not whether anything was done: a refused
// password or an absent page display still gives true. False is left for unknown numbers and for
// the line commands when no text page is active.
bool FrameCommands::OnCommand(int32_t commandId)
{
    if (commandId >= kFirstBottomButton && commandId < kFirstBottomButton + kBottomButtonCount) {
        OnFunctionButton(commandId - kFirstBottomButton);
        return true;
    }
    // Function-key numbers are left out here and go on to the switch below; keys reach OnBarButton
    // through ExecuteKeyFunction instead.
    if (BarButtonOfCommand(commandId) != 0 && !IsFunctionKeyButton(commandId)) {
        OnBarButton(commandId);
        return true;
    }
    // The last scheme number is included, unlike the button ranges above, which are given as a
    // first number and a count.
    if (commandId >= kFirstColorScheme && commandId <= kLastColorScheme) {
        _frame.OnSelectColorScheme(commandId);
        return true;
    }
    // May be null, so the cases that use it test it first; the other page commands go through the
    // frame.
    PageDisplay* pages = _frame.GetPageDisplay();
    switch (commandId) {
    case kFirstFunctionButton:
        ExecuteKeyFunction(0);
        return true;
    case kStopHorn:
        StopHorn();
        return true;
    case kAlarmPage:
        _frame.ClearCurrentButton();
        _frame.ShowAlarmPage();
        return true;
    case kGroupPage:
        _frame.ClearCurrentButton();
        if (pages != nullptr)
            pages->ShowGroupPage();
        return true;
    case kChannelPage:
        _frame.ClearCurrentButton();
        ShowPage(PageDisplay::kChannelPage);
        return true;
    case kRequestedPage:
        _frame.ClearCurrentButton();
        if (pages != nullptr)
            pages->OnDisplayMimic(false);
        return true;
    case kSkipPage:
        ShowPage(PageDisplay::kSkipPage);
        return true;
    case kInhibitPage:
        ShowPage(PageDisplay::kInhibitPage);
        return true;
    case kActiveInhibitPage:
        ShowPage(PageDisplay::kActiveInhibitPage);
        return true;
    case kUnavailablePage:
        ShowPage(PageDisplay::kUnavailablePage);
        return true;
    case kLastAlarmsPage:
        _frame.OpenTextPage(IFrameCommandTarget::TextPage::LastAlarms);
        return true;
    case kLastSensorFailsPage:
        _frame.OpenTextPage(IFrameCommandTarget::TextPage::LastSensorFailures);
        return true;
    case kReportNoAlarmsPage:
        _frame.OpenTextPage(IFrameCommandTarget::TextPage::ReportNoAlarms);
        return true;
    case kReportNoSensorFailsPage:
        _frame.OpenTextPage(IFrameCommandTarget::TextPage::ReportNoSensorFailures);
        return true;
    case kClientProperties:
        OnClientProperties();
        return true;
    case kButtonBarConfiguration:
    case kButtonBarConfigurationKey:
        OnButtonBarConfiguration();
        return true;
    case kDebugConsole:
        OnDebugConsole();
        return true;
    case kReplayLog:
        if (CheckPassword(kPasswordReplayLog))
            OpenReplayServerDialog();
        return true;
    case kReplayPlayer:
        if (CheckPassword(kPasswordReplayPlayer))
            OpenReplayPlayer();
        return true;
    case kSetup:
        _services.actions.LaunchConfigTool();
        return true;
    case kDemandLog:
    case kDemandLogButton:
        OnDemandLog();
        return true;
    case kClearPrinterBuffer:
        OnClearPrinterBuffer();
        return true;
    case kPrint:
    case kFilePrint:
        OnPrint();
        return true;
    case kFilePrintPreview:
        OnPrintPreview();
        return true;
    case kOnScreenKeyboard:
        RunConfigIconApplication(true);
        return true;
    case kPageLockInformation:
        OnPageLockInformation();
        return true;
    case kPageUp:
        _frame.OnPageUp();
        return true;
    case kPageDown:
        _frame.OnPageDown();
        return true;
    case kWatchResponsibility:
        // Action numbers count the bottom buttons first and then the bar buttons from zero, hence
        // the minus one for a button counted from 1. The literal 8 has to equal
        // kBottomButtonCount, or ExecuteKeyFunction would run a different button.
        if (_services.eas.EasFunctionAvailable())
            ExecuteKeyFunction(8 + kWatchButton - 1);
        return true;
    case kLogFileChooser:
        _frame.OnSelectLogFile();
        return true;
    case kDisplayLocalTime:
        _frame.OnDisplayLocalTime();
        return true;
    case kAlternativeLanguage:
        _frame.OnUseAlternativeLanguage();
        return true;
    case kExit:
        // This exit obeys the exitOnFKey setting, while the two commands after it leave the
        // program without looking at it.
        OnExit();
        return true;
    case kAppExit:
    case kAltF4Exit:
        _services.actions.ExitApplication();
        return true;
    case kSystemInformation:
        _frame.OnSystemInformation();
        return true;
    case kFunctionKeyAssign:
        if (!_services.actions.FunctionKeyAssign())
            NotAvailable("function-key assignment");
        return true;
    case kPreviousLine:
    case kNextLine:
        // Without an active text page the command is reported as not handled, so the caller can
        // tell that the key had no use here.
        if (ITextPageView* page = _frame.ActiveTextPage()) {
            if (commandId == kNextLine)
                page->ShowNextLine();
            else
                page->ShowPreviousLine();
            return true;
        }
        return false;
    case kGroupChooser:
        _frame.OnChooseGroups();
        return true;
    case kPageChooser:
        _frame.OnChooseMimics();
        return true;
    case kCarousel:
        _frame.OnCarousel();
        return true;
    // Claimed as handled although nothing is done, so it is not reported as unknown.
    case kCancel:
        return true;
    default:
        break;
    }
    return false;
}

// Takes the numbers of the bars' own controls, which are declared by the bar classes and not by
// this table. Numbers that match nothing are ignored.
void FrameCommands::OnBarCommand(int32_t commandId)
{
    if (commandId >= CBottomBarDlg::kFirstFunctionButtonId
        && commandId < CBottomBarDlg::kFirstFunctionButtonId + CBottomBarDlg::kFunctionButtonCount) {
        OnFunctionButton(commandId - CBottomBarDlg::kFirstFunctionButtonId);
        return;
    }
    if (commandId >= CRebarCtrl::kFirstButtonId && commandId < CRebarCtrl::kFirstButtonId + CRebarCtrl::kButtonCount) {
        // The number is passed on unchanged, so the CRebarCtrl range has to lie within one of the
        // ranges BarButtonOfCommand knows; otherwise OnBarButton would return without doing
        // anything.
        OnBarButton(commandId);
        return;
    }
    switch (commandId) {
    case CBottomBarDlg::kPageUpId:
        _frame.OnPageUp();
        break;
    case CBottomBarDlg::kPageDownId:
        _frame.OnPageDown();
        break;
    case CBottomBarDlg::kPrintId:
        OnPrint();
        break;
    case CBottomBarDlg::kDemandLogId:
        OnDemandLog();
        break;
    case CBottomBarDlg::kPageLockId:
        OnPageLockInformation();
        break;
    case CBottomBarDlg::kClearPrinterBufferId:
        OnClearPrinterBuffer();
        break;
    case CBottomBarDlg::kExtraProgramId:
        RunConfigIconApplication(true);
        break;
    case CRebarCtrl::kDayVisionCommand:
        _frame.OnSelectColorScheme(commandId);
        break;
    default:
        break;
    }
}

// The index is only a position on the bottom bar. What it does is looked up in the bar itself, so
// without a bar, or with a function number that has no case here, only the user action is noted.
void FrameCommands::OnFunctionButton(int32_t index)
{
    _frame.NoteUserAction();
    const CBottomBarDlg* bar = _frame.GetBottomBar();
    switch (bar != nullptr ? bar->GetButtonFunction(index) : 0) {
    case 1:
        HandleAckButton();
        break;
    case 2:
        StopHorn();
        break;
    case 3:
        OnCommand(kAlarmPage);
        break;
    case 4:
        OnCommand(kGroupPage);
        break;
    case 5:
        _frame.ClearCurrentButton();
        if (PageDisplay* pages = _frame.GetPageDisplay())
            pages->OnDisplayMimic(false);
        break;
    case 6:
        OnCommand(kChannelPage);
        break;
    case 7:
        OnGeneralPageMenu();
        break;
    case 8:
        _frame.ClearCurrentButton();
        ShowPage(PageDisplay::kFunctionEightPage);
        break;
    default:
        break;
    }
}

// Actions form one list: the bottom buttons from 0, then the bar buttons, then the named actions.
// Action kBottomButtonCount + 2, for example, becomes kFirstFunctionKeyButton + 2 and so bar
// button 3. Numbers outside the list are ignored before anything is noted.
void FrameCommands::ExecuteKeyFunction(int32_t action)
{
    if (action < 0 || action >= kActionCount)
        return;
    _frame.NoteUserAction();
    if (action < kBottomButtonCount) {
        OnFunctionButton(action);
        return;
    }
    if (action < kBottomButtonCount + kBarButtonCount) {
        OnBarButton(kFirstFunctionKeyButton + action - kBottomButtonCount);
        return;
    }
    switch (action) {
    case kActionDemandLog:
        OnDemandLog();
        break;
    case kActionPrint:
        OnPrint();
        break;
    case kActionPageUp:
        _frame.OnPageUp();
        break;
    case kActionPageDown:
        _frame.OnPageDown();
        break;
    case kActionServerSwitch:
        // With independent logins the key asks the frame to select a server, with -1 in place of a
        // server's index; otherwise it toggles the inverse mode.
        if (Settings().independentServersLogin != 0)
            _frame.SelectServer(-1);
        else
            _services.server.ToggleInverseMode();
        break;
    case kActionLocalTime:
        _frame.OnDisplayLocalTime();
        break;
    case kActionAltLanguage:
        _frame.OnUseAlternativeLanguage();
        break;
    default:
        // Takes every remaining action as a server choice counted from kActionSelectMain, which
        // itself gives 0. A new action therefore needs its own case above, or it would end up
        // selecting a server.
        _frame.SelectServer(action - kActionSelectMain);
        break;
    }
}

void FrameCommands::OnBarButton(int32_t commandId)
{
    // A start switch may name a bottom-bar button.
    if (commandId >= kFirstBottomButton && commandId < kFirstBottomButton + kBottomButtonCount) {
        OnFunctionButton(commandId - kFirstBottomButton);
        return;
    }
    const int32_t button = BarButtonOfCommand(commandId);
    if (button == 0)
        return;
    _frame.NoteUserAction();
    // Keeps the command number and not the button number, so the range the press came from stays
    // known. It is set before the EAS branches, so those presses are recorded too.
    _lastButtonId = commandId;
    // While the EAS function is available, kEasButton and kWatchButton have fixed duties and
    // return before the configured functions are looked at. Without it they behave like the other
    // bar buttons.
    const bool eas = _services.eas.EasFunctionAvailable();
    if (eas && button == kEasButton) {
        // One press does one thing, in a fixed order: the first dead-man channel, the second
        // channel, the pending attended reset, and only then the EAS page. With bit 0 set in both
        // status bytes, this press acknowledges the first channel; the second has its turn on a
        // later press, once the first bit is clear.
        const std::array<uint8_t, 2> status = _services.eas.EasStatusBytes();
        const bool resetAllowed = _services.eas.ResetKubAllowed();
        if ((status[0] & 1u) != 0 && resetAllowed) {
            _services.eas.AcknowledgeDeadMan(kFirstDeadManChannel);
        } else if ((status[1] & 1u) != 0 && resetAllowed) {
            _services.eas.AcknowledgeDeadMan(kSecondDeadManChannel);
        } else if (Settings().acceptUnattended != 0 && _services.eas.AttendedResetPending()) {
            // The pending reset is cleared before the server is asked, and the cluster timer is
            // stopped whatever the server answers; a refusal only reaches the log.
            _services.eas.ClearAttendedReset();
            if (!_services.server.ForceCommand(kAttendedResetCommand, 0))
                Log("The server refused the attended reset");
            _frame.StopClusterTimer();
        } else {
            RequestEasPage();
        }
        return;
    }
    if (eas && button == kWatchButton) {
        RequestEasPage();
        return;
    }
    const ButtonFunctions* buttons = _services.buttons.Buttons();
    if (buttons == nullptr)
        return;
    // The alarm groups take part in the choice, so the same button can run different functions as
    // alarms come and go. A negative number means there is nothing to run.
    const int32_t number = buttons->ChooseFunction(button, AlarmGroups());
    if (number >= 0)
        RunButtonFunction(button, number, IsFunctionKeyButton(commandId));
}

// Shared by a press and by StepCurrentButton. The functionKey flag matters only for kPageNumber,
// where a key press may reload the mimic.
void FrameCommands::RunButtonFunction(int32_t button, int32_t number, bool functionKey)
{
    ButtonFunctions* buttons = _services.buttons.Buttons();
    if (buttons == nullptr)
        return;
    // The button and the function number are recorded before the page is changed, so that a later
    // page-up or page-down continues from this function. Commands that open a page by themselves
    // clear the current button instead.
    _frame.SetCurrentButton(button);
    buttons->SetLastRun(button, number);
    const ButtonFunctions::Function function = buttons->GetFunction(button, number);
    PageDisplay* pages = _frame.GetPageDisplay();
    switch (function.type) {
    case ButtonFunctions::kGroupPage:
        // The group page shown before is forgotten: group 0 is the overview.
        if (pages != nullptr) {
            pages->ForgetGroupPageGroup();
            pages->SetWantedGroup(function.data);
            pages->ShowGroupPage();
        }
        break;
    case ButtonFunctions::kPageNumber:
        if (functionKey)
            _frame.ShowOrReloadMimic(function.data);
        else
            ShowPage(function.data);
        break;
    case ButtonFunctions::kGroupOverview:
        ShowPage(PageDisplay::kGroupOverviewPage);
        break;
    case ButtonFunctions::kDefaultPage:
        ShowPage(0);
        break;
    case ButtonFunctions::kAlarmPage:
        _frame.ShowAlarmPage();
        break;
    case ButtonFunctions::kChannelPage:
        ShowPage(PageDisplay::kChannelPage);
        break;
    case ButtonFunctions::kSkipPage:
        ShowPage(PageDisplay::kSkipPage);
        break;
    case ButtonFunctions::kInhibitPage:
        ShowPage(PageDisplay::kInhibitPage);
        break;
    case ButtonFunctions::kActiveInhibitPage:
        ShowPage(PageDisplay::kActiveInhibitPage);
        break;
    case ButtonFunctions::kPageMinusTen:
        ShowPage(PageDisplay::kFunctionEightPage);
        break;
    case ButtonFunctions::kLibraryFunction: {
        KeyAssignment* keys = _services.buttons.Keys();
        // A missing key table and a function that reports failure are logged alike.
        if (keys == nullptr || !keys->RunFunction(function.data, function.parameters))
            Log("The button function " + std::to_string(function.data) + " did not run");
        break;
    }
    default:
        break;
    }
}

// True means that page-up or page-down belongs to the current button, even if there was no
// function to step to; false leaves the key to the caller. Button 0 means that no bar button is
// current, as after ClearCurrentButton.
bool FrameCommands::StepCurrentButton(bool pageDown)
{
    const int32_t button = _frame.CurrentButton();
    if (button == 0)
        return false;
    const ButtonFunctions* buttons = _services.buttons.Buttons();
    if (buttons == nullptr)
        return false;
    const int32_t number = buttons->StepFunction(button, pageDown, AlarmGroups());
    if (number >= 0)
        RunButtonFunction(button, number, false);
    return true;
}

void FrameCommands::HandleAckButton()
{
    // When this station may not acknowledge, the press touches no alarms; with the EAS cabin panel
    // in use it switches on the EAS command channel instead.
    if (!_frame.CanAcknowledge()) {
        if (_services.eas.EasCabinPanelInUse())
            _services.eas.SwitchOnEasCommandChannel();
        return;
    }
    // The alarm line is acknowledged first and whatever the view is, so its alarms are dealt with
    // even when there is no active view.
    if (CBottomAlarmLine* line = _frame.GetBottomAlarmLine())
        line->AcknowledgeShownAlarms();
    QWidget* view = _frame.ActiveView();
    if (view == nullptr)
        return;
    // The kinds of view are tried one after another and the first match ends the method, so a
    // press acknowledges one view at most. A new kind of view needs its own branch, or the user
    // gets the unknown-view message at the end.
    if (ITextPageView* page = _frame.ActiveTextPage()) {
        page->AcknowledgePage();
        return;
    }
    if (auto* page = dynamic_cast<CMimicViewNew*>(view)) {
        page->AcknowledgeShownAlarms();
        return;
    }
    if (auto* older = dynamic_cast<CMimicView*>(view)) {
        older->AcknowledgeAlarmAreas();
        return;
    }
    const auto* shellView = dynamic_cast<const CZentavialView*>(view);
    if (shellView != nullptr && shellView->Kind() == CZentavialView::ViewKind::OlderPage) {
        NotAvailable("older page acknowledge");
        return;
    }
    ShowMessage(platform::ToUtf16(std::string(kUnknownViewText)), platform::kMbOk);
}

int32_t FrameCommands::RequestedEasPage() const
{
    return _services.eas.EasCabinPanelInUse() ? kEasCabinPage : kEasPage;
}

// Asks for the page only if it is not already shown, so repeated presses do not reload it. The
// frame's own page kind serves when there is no page display.
void FrameCommands::RequestEasPage()
{
    const PageDisplay* pages = _frame.GetPageDisplay();
    const int32_t kind = pages != nullptr ? pages->GetCurrentPageKind() : _frame.CurrentPageKind();
    // The page number is worked out again when the request is carried out, so a cabin panel that
    // comes into use in between still leads to the right page.
    if (kind != RequestedEasPage())
        _frame.RequestPageOnNextTick([this] { return RequestedEasPage(); });
}

void FrameCommands::OnDemandLog()
{
    _frame.NoteUserAction();
    // Anything but OK, including closing the box, leaves the log unprinted.
    if (_services.messageBoxes.DoModal(Text(kTextStartDemandLog, u"Start Demand Log?"), IMessageBoxes::kIconQuestion)
        != IMessageBoxes::kIdOk)
        return;
    if (!_services.actions.PrintPages(kDemandLogPrintKind))
        Log("The demand log print request failed");
}

void FrameCommands::OnClearPrinterBuffer()
{
    _frame.NoteUserAction();
    if (_services.messageBoxes.DoModal(Text(kTextClearPrinterBuffer, u"Clear Alarm Printer Buffer?"),
                                       IMessageBoxes::kIconQuestion)
        != IMessageBoxes::kIdOk)
        return;
    // The printer number is read after the question has been answered, so a setting changed while
    // the box was open is respected.
    if (!_services.server.ForceCommand(kClearBufferCommand, Settings().clearBufferPrinterNr))
        Log("The server refused to clear the printer buffer");
}

void FrameCommands::OnPageLockInformation()
{
    _frame.NoteUserAction();
    const auto* older = dynamic_cast<const CMimicView*>(_frame.ActiveView());
    // Both tests are needed: the frame must report an older page and the view must really be a
    // CMimicView, whose lock state is read below. On other pages the command shows nothing.
    if (_frame.ActiveViewKind() != CZentavialView::ViewKind::OlderPage || older == nullptr)
        return;
    const bool controllable = older->GetControlState() != CMimicView::ControlState::NotAllowed;
    // An owner of "-1" marks a lock without a name to show. Locked with owner "-1" gives "This
    // Mimic is locked.", while owner "Desk 2" gives "This Mimic is in use by Desk 2." NotAllowed
    // is reported ahead of both.
    const bool held = older->GetControlState() == CMimicView::ControlState::Locked;
    const std::u16string holder = older->LockOwner();
    QWidget* focus = QApplication::focusWidget();
    if (!controllable)
        ShowMessage(Text(kTextNotControllable, u"You are not allowed to controll this Mimic."), platform::kMbOk);
    else if (held && holder == u"-1")
        ShowMessage(Text(kTextPageLocked, u"This Mimic is locked."), platform::kMbOk);
    else if (held)
        ShowMessage(Text(kTextPageInUseBy, u"This Mimic is in use by") + u" " + holder + u".", platform::kMbOk);
    else
        ShowMessage(Text(kTextPageFree, u"This Mimic is free to use."), platform::kMbOk);
    if (focus != nullptr && dynamic_cast<QAbstractButton*>(focus) == nullptr)
        focus->show();
}

// Replaces a setting that names osk.exe, in whatever case and with whatever folder, by
// kOnScreenKeyboardProgram. Other settings keep their case and only have their backslashes turned:
// "Tools\Calc.exe" becomes "Tools/Calc.exe".
std::string FrameCommands::OnScreenKeyboardProgram(const std::string& setting)
{
    std::string lower = setting;
    // The lower-case copy serves only the search. The characters are taken as unsigned because
    // std::tolower is undefined for negative values, which plain char can give for non-ASCII
    // letters.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("osk.exe") != std::string::npos)
        return std::string(kOnScreenKeyboardProgram);
    std::string program = setting;
    std::replace(program.begin(), program.end(), '\\', '/');
    return program;
}

// A process that is still starting counts as running too, so a quick second press does not start
// another one.
bool FrameCommands::IsOnScreenKeyboardRunning() const
{
    return _onScreenKeyboard != nullptr && _onScreenKeyboard->state() != QProcess::NotRunning;
}

void FrameCommands::RunConfigIconApplication(bool start)
{
    _frame.NoteUserAction();
    // Another program's window cannot be raised or moved from here: the
    // running keyboard stays where its own window manager keeps it.
    if (IsOnScreenKeyboardRunning() || !start)
        return;
    const StationSettings& settings = Settings();
    if (settings.usePasswordExtraIcon != 0 && !CheckPassword(kPasswordExtraProgram))
        return;
    // An empty setting means the on-screen keyboard, since OnScreenKeyboardProgram translates this
    // name as well.
    const std::string setting = settings.cfgIconApp.empty() ? std::string("osk.exe") : settings.cfgIconApp;
    const std::string name = OnScreenKeyboardProgram(setting);
    const std::string program = _services.actions.FindProgram(name);
    if (program.empty()) {
        ShowMessage(u"The program \"" + platform::ToUtf16(name) + u"\" cannot be found.",
                    platform::kMbOk | platform::kMbIconError);
        Log("The extra program " + name + " cannot be found");
        return;
    }
    // The process stays local until it has really started. On failure it is destroyed on return
    // and _onScreenKeyboard remains as it was.
    auto process = std::make_unique<QProcess>();
    process->setProgram(QString::fromStdString(program));
    // The setting is one program path and not a command line: blanks in it belong to the path, and
    // no arguments are passed.
    process->setArguments(QStringList());
    process->start();
    // Waits on the GUI thread, because only after this is it known whether to show the error.
    if (!process->waitForStarted()) {
        ShowMessage(u"The program \"" + platform::ToUtf16(program) + u"\" cannot be started.",
                    platform::kMbOk | platform::kMbIconError);
        Log("The extra program " + program + " cannot be started");
        return;
    }
    // Replaces the object of an earlier run; the check at the top has made sure that run has
    // ended.
    _onScreenKeyboard = std::move(process);
}

void FrameCommands::StopHorn()
{
    _frame.NoteUserAction();
    _services.actions.RequestStopHorn();
}

void FrameCommands::OnPrint()
{
    _frame.NoteUserAction();
    // Only these two kinds of view can print; with another view, or none, the press is just noted
    // as a user action.
    if (auto* view = dynamic_cast<CZentavialView*>(_frame.ActiveView()))
        view->OnFilePrint();
    else if (auto* older = dynamic_cast<CMimicView*>(_frame.ActiveView()))
        older->OnFilePrint();
}

void FrameCommands::OnPrintPreview()
{
    _frame.NoteUserAction();
    if (auto* view = dynamic_cast<CZentavialView*>(_frame.ActiveView()))
        view->OnFilePrintPreview();
    else if (auto* older = dynamic_cast<CMimicView*>(_frame.ActiveView()))
        older->OnFilePrintPreview();
}

// Leaves the program only if the station allows it with exitOnFKey; otherwise the key has no
// effect and gives no message.
void FrameCommands::OnExit()
{
    if (Settings().exitOnFKey == 0)
        return;
    _services.actions.ExitApplication();
}

void FrameCommands::OnKeyboardFilterCommand()
{
    // Protected by the same password action as the Client Properties sheet, so whoever may open
    // that sheet may also switch the filter.
    if (!CheckPassword(kPasswordClientProperties))
        return;
    _services.actions.ToggleKeyboardFilter();
}

void FrameCommands::TakeScreenshot()
{
    auto* view = dynamic_cast<CMimicViewNew*>(_frame.ActiveView());
    if (view == nullptr || view->GetPlayArea() == nullptr)
        return;
    const std::string folder = _services.actions.SnapshotFolder().string();
    // Kept in a local because the buffer below is built from pointers into it; the string has to
    // exist until the call is over.
    const std::u16string folder16 = platform::ToUtf16(folder);
    // A drawing error costs only the picture and a log line. Other kinds of exception are not
    // caught here.
    try {
        view->GetPlayArea()->TakeScreenshot(Drawing::StringBuffer(folder16.data(), folder16.data() + folder16.size()));
    } catch (const Drawing::Exception& error) {
        Log(std::string("The screenshot failed: ") + error.what());
    }
}

// Collects the present state into one structure, builds the menu from it and sends the chosen
// number through OnCommand, so a menu entry behaves exactly like the same command from elsewhere.
void FrameCommands::OnGeneralPageMenu()
{
    QRect rect;
    const CBottomBarDlg* bar = _frame.GetBottomBar();
    // Without a menu button on the bar there is no place to open the menu. The rectangle has to be
    // in screen coordinates, because QMenu::exec takes a global position.
    if (bar == nullptr || !bar->FindMenuButtonRect(rect))
        return;
    const StationSettings& settings = Settings();
    GeneralPageMenu::State state;
    state.flags = settings.generalPageMenu;
    // Brings the stored list to exactly FlagCount entries: missing flags are filled with the
    // default value and surplus ones are cut off, so the items can rely on the length.
    state.flags.resize(GeneralPageMenu::FlagCount);
    state.defaultColorSchema = _services.schemes.TintedSchemes();
    state.activeServer = _services.server.HasActiveServer();
    state.lastPagesAvailable = _services.eas.LastPagesAvailable();
    state.carouselRunning = _frame.GetPageCycle() != nullptr && _frame.GetPageCycle()->IsCarouselOn();
    // The values go by position: day, dawn, dusk, night, inverted dusk, inverted night. Changing
    // the order would tie a flag to the wrong scheme.
    state.useRgb = {settings.useDayRgb,   settings.useDawnRgb,    settings.useDuskRgb,
                    settings.useNightRgb, settings.useDuskInvRgb, settings.useNightInvRgb};
    state.schemeIndex = _services.schemes.CurrentIndex();
    state.schemeNames = _services.schemes.Names();
    state.easFunctionAvailable = _services.eas.EasFunctionAvailable();
    state.displayLocalTime = _services.localTime.DisplayLocalTime() != 0;
    state.altLanguageOffered = _services.texts.AltLanguageOffered();
    state.useAltLanguage = _services.texts.UseAltLanguage() != 0;
    state.exitOnFKey = settings.exitOnFKey != 0;
    state.text = [this](int32_t textId) { return _services.texts.Text(textId); };
    const std::unique_ptr<QMenu> menu
        = GeneralPageMenu::CreateMenu(GeneralPageMenu::BuildItems(state), &_frame.Window());
    // Opened on the bar, the menu and its sub-menus would cover the alarm
    // line, which the operator reads while choosing: they rise above it.
    QList<QMenu*> menus = menu->findChildren<QMenu*>();
    // findChildren returns only the sub-menus, so the menu itself is added by hand to be placed
    // like them.
    menus.push_back(menu.get());
    for (QMenu* shown : menus) {
        ScreenPlacement::Keep(*shown, nullptr, ScreenPlacement::Anchor::InPlace,
                              {_frame.GetBottomAlarmLine(), _frame.GetBottomBar()});
    }
    // Blocks until the menu closes and gives null when it is dismissed. The chosen action belongs
    // to the menu, which lives until this method returns, so its data can still be read; an entry
    // without data carries no command.
    const QAction* chosen = menu->exec(rect.topLeft());
    if (chosen != nullptr && chosen->data().isValid())
        OnCommand(chosen->data().toInt());
}
