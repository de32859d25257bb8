/*
 * Drives a CMainFrame through its command, key, timer and acknowledge entry points and checks what
 * arrives at recording fakes. The fixture hands the fakes the addresses of its settings, button
 * functions, key assignment and alarm groups, so a test can change these after the frame exists
 * and see the effect on the next command. Its page display has no page files to load: it asks
 * pageServices for a file name, and the last page number asked for counts as the page shown. Views
 * that commands must reach are put into the frame's MDI area as active child windows. Tests that
 * need further services build the frame again with them.
 */
#include "frame/commands/FrameCommands.h"

#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CPrntScreen.h"
#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/TestAppServices.h"
#include "app/station/ButtonFunctions.h"
#include "app/station/KeyAssignment.h"
#include "app/station/StationSettings.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "diagnostics/IDebugConsoleServices.h"
#include "dialogs/CConfigButtonBar.h"
#include "dialogs/ITopButtonConfigServices.h"
#include "frame/CMainFrame.h"
#include "frame/FakeBarServices.h"
#include "frame/FakeFrameServices.h"
#include "frame/OlderPageRecorder.h"
#include "frame/PageDisplayFake.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameKeyFilter.h"
#include "frame/pages/PageDisplay.h"
#include "frame/services/ITextPageView.h"
#include "frame/start/StartCommands.h"
#include "frame/windows/CChildFrame.h"
#include "frame/windows/CZentavialDoc.h"
#include "frame/windows/CZentavialView.h"
#include "main/wiring/AppClientFunctionHost.h"
#include "platform/HeadlessMessageBox.h"
#include "platform/QtPlatform/FrameFunctionKeys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The Windows virtual-key number of F2. Key assignment codes are built from these numbers, while
// FrameKeyFilter is given Qt key values, so a test that assigns F2 and then sends Qt::Key_F2 also
// covers the translation between the two.
constexpr int32_t kVkF2 = 0x71;

// Cuts each UTF-16 unit down to one char without any conversion, which is right only for ASCII
// text such as the messages compared here.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Reports whatever kind it is built with. With ViewKind::Other it plays a view class that the
// acknowledge handling does not know.
class KindView : public CZentavialView {
public:
    KindView(CZentavialDoc& document, ViewKind kind)
        : CZentavialView(document)
        , _kind(kind)
    {}
    ViewKind Kind() const override { return _kind; }

private:
    ViewKind _kind;
};

// A text page that records what the frame asks of it.
class RecordingTextPage : public CZentavialView, public ITextPageView {
public:
    explicit RecordingTextPage(CZentavialDoc& document)
        : CZentavialView(document)
    {}
    ViewKind Kind() const override { return ViewKind::TextPage; }
    void ShowNextPage() override { calls.push_back("next page"); }
    void ShowPreviousPage() override { calls.push_back("previous page"); }
    void ShowNextLine() override { calls.push_back("next line"); }
    void ShowPreviousLine() override { calls.push_back("previous line"); }
    void AcknowledgePage() override { calls.push_back("acknowledge"); }
    void OnFilePrint() override { calls.push_back("print"); }
    void SetFlashState(int32_t state) override { flashStates.push_back(state); }

    // One entry for each call, in call order, so a test can compare the whole sequence and notice
    // a call too many as well as a missing one.
    std::vector<std::string> calls;
    std::vector<int32_t> flashStates;
};

// The reference members are short names for fields inside fakes, so fakes has to stay declared
// before them. Writing through one of them, such as passwordPasses, changes the fake that the
// frame already uses.
class FrameCommandsTest : public ::testing::Test {
protected:
    // The order counts: the fakes get their pointers and the bars their acknowledge rule before
    // the frame is built from them, and the page display and the operator action follow once there
    // is a frame to name.
    void SetUp() override
    {
        // Qt cannot create a widget before the application object exists, so this has to come
        // before the frame.
        TestSupport::EnsureQtApplication();
        settings.refreshTime = 500;
        settings.maxLinesLastAlarm = 1;
        settings.exitOnFKey = 1;
        settings.generalPageMenu.assign(GeneralPageMenuFlags, 1);
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
        fakes.server.activeServer = true;
        fakes.alarms.alarmGroups = &groups;
        fakes.buttons.buttons = &buttons;
        fakes.buttons.keys = &keys;
        // The lambda reads the member at each call, so a test can withdraw the permission later by
        // setting canAcknowledge to false.
        bars.canAcknowledge = [this] { return canAcknowledge; };
        frame = std::make_unique<CMainFrame>(fakes.Frame(bars.Services()));
        frame->resize(1280, 1024);
        frame->show();

        // This is the probe behind ShownPage. The page is noted when its file name is asked for,
        // and requests for the same page in a row are kept once: 5, 5, 40 is stored as 5, 40.
        // Showing the current page again therefore leaves no trace in requestedPages unless the
        // list was cleared first.
        pageServices.getFileName = [this](bool, int32_t page, std::u16string&, int32_t& kind) {
            if (requestedPages.empty() || requestedPages.back() != page)
                requestedPages.push_back(page);
            kind = page;
            return 5;
        };
        frame->SetPageDisplay(
            std::make_unique<PageDisplay>("/nonexistent-page-folder", pageServices.Services(), frame.get()));

        // Closes the loop for assigned keys: an operator action found by the key assignment comes
        // back to the frame as a key function. The lambda looks the frame up when it is called, so
        // it also works after a test has replaced the frame.
        keys.SetOperatorAction([this](int32_t action) { frame->ExecuteKeyFunction(action); });
    }

    static constexpr std::size_t GeneralPageMenuFlags = 16;

    // The eight bottom-bar buttons with these function codes.
    void SetBottomFunctions(const std::array<uint8_t, 8>& functions)
    {
        // Each description starts zeroed and gets only its function code and a one-letter text,
        // from A for button 0 to H for button 7.
        for (int i = 0; i < 8; ++i) {
            BottomButtonDescription description{};
            description.state = functions[static_cast<std::size_t>(i)];
            description.text[0] = u'A' + i;
            frame->GetBottomBar()->SetButton(i, description);
        }
    }

    // Puts a view into a new child window and makes that window the active one. Ownership passes
    // from the unique_ptr to Qt, because setWidget makes the child window the view's parent; the
    // returned pointer is only for looking. Deleting view->parentWidget() therefore removes window
    // and view together.
    template <class View>
    View* AddView(std::unique_ptr<View> owned)
    {
        View* view = owned.release();
        auto* child = new CChildFrame(frame->MdiArea());
        child->setWidget(view);
        frame->MdiArea()->addSubWindow(child);
        child->show();
        // Acknowledge, print and line commands go to the active view, so the new window is made
        // active explicitly.
        frame->MdiArea()->setActiveSubWindow(child);
        return view;
    }

    // The page last asked for (the page folder holds none).
    int32_t ShownPage() const { return requestedPages.empty() ? 0 : requestedPages.back(); }

    StationSettings settings;
    FrameFakes::Services fakes;
    PageDisplayFake pageServices;
    FrameFakes::BarServicesOverride bars;
    // Some tests assign a new frame built with additional services. The page display belongs to
    // the frame it was set on, so a new frame needs its own before pages can be checked.
    std::unique_ptr<CMainFrame> frame;
    // Collects plain notices. Questions that expect an answer go to the separate fake below, so a
    // test can tell the two apart.
    platform::HeadlessMessageBox& messageBox = fakes.messageBox;
    FrameFakes::MessageBoxes& questions = fakes.messageBoxes;
    CZentavialDoc document{nullptr};
    ButtonFunctions buttons;
    KeyAssignment keys;
    AlarmGroupTable groups{};
    bool& passwordPasses = fakes.password.passes;
    bool& passwordCancelled = fakes.password.cancelled;
    bool canAcknowledge = true;
    bool& cabinPanel = fakes.eas.cabinPanel;
    std::vector<int32_t> requestedPages;
    std::vector<int32_t>& passwordActions = fakes.password.asked;
    std::vector<std::string>& logs = fakes.log.lines;
    std::vector<int32_t>& printKinds = fakes.actions.printKinds;
    std::vector<std::pair<int32_t, int32_t>>& forcedCommands = fakes.server.forced;
    std::vector<std::string>& programsLookedUp = fakes.actions.programsLookedUp;
    int& stopHornRequests = fakes.actions.stopHornRequests;
    int& exitRequests = fakes.actions.exitRequests;
    int& filterToggles = fakes.actions.filterToggles;
    int& commandChannelSwitches = fakes.eas.commandChannelSwitches;
};

TEST_F(FrameCommandsTest, FunctionKeysPressTheirBottomButtonsWhateverTheyCarry)
{
    struct Case {
        int key;
        int button;
    };
    // F1, F7 and F8 belong to the button indexes 0, 6 and 7: the key's number less one.
    const Case cases[] = {{Qt::Key_F1, 0}, {Qt::Key_F7, 6}, {Qt::Key_F8, 7}};
    FrameKeyFilter filter(*frame, frame->Commands());
    for (const Case& c : cases) {
        // Only the key's own button stops the horn; every other one would
        // show page -10.
        std::array<uint8_t, 8> functions{};
        functions.fill(8);
        functions[static_cast<std::size_t>(c.button)] = 2;
        SetBottomFunctions(functions);
        stopHornRequests = 0;
        // Page 5 is a neutral starting point. No function code used here leads to it, so finding
        // it afterwards shows that the key did not run a page function of a neighbouring button.
        frame->GetPageDisplay()->DisplayPage(5, false);
        EXPECT_TRUE(filter.HandleKey(true, c.key, Qt::NoModifier, false));
        EXPECT_EQ(stopHornRequests, 1) << c.key;
        EXPECT_EQ(ShownPage(), 5) << c.key;

        // Function 0 hides the button; its key still reaches it, and it
        // does nothing but count as an operator action.
        functions[static_cast<std::size_t>(c.button)] = 0;
        SetBottomFunctions(functions);
        EXPECT_TRUE(frame->GetBottomBar()->FunctionButton(c.button)->isHidden());
        stopHornRequests = 0;
        frame->ClearCurrentButton();
        EXPECT_TRUE(filter.HandleKey(true, c.key, Qt::NoModifier, false));
        EXPECT_EQ(stopHornRequests, 0);
        EXPECT_EQ(ShownPage(), 5) << c.key;
        EXPECT_TRUE(frame->IsUserActionNoted());
    }
}

TEST_F(FrameCommandsTest, BottomFunctionCodesRunTheirCommands)
{
    struct Case {
        uint8_t function;
        int32_t page; // shown afterwards
        int stopHorns;
    };
    // Code 2 stops the horn and leaves page 5 alone, codes 4, 6 and 8 change the page without
    // touching the horn, and code 0 does neither.
    const Case cases[] = {
        {2, 5, 1},
        {4, PageDisplay::kGroupOverviewPage, 0},
        {6, PageDisplay::kChannelPage, 0},
        {8, PageDisplay::kFunctionEightPage, 0},
        {0, 5, 0},
    };
    for (const Case& c : cases) {
        SetBottomFunctions({c.function, 0, 0, 0, 0, 0, 0, 0});
        // The page and the horn count are both put back for each case, so that no case can pass on
        // the result of the one before.
        frame->GetPageDisplay()->DisplayPage(5, false);
        stopHornRequests = 0;
        frame->OnCommand(FrameCommands::kFirstBottomButton);
        EXPECT_EQ(ShownPage(), c.page) << int(c.function);
        EXPECT_EQ(stopHornRequests, c.stopHorns) << int(c.function);
    }
}

TEST_F(FrameCommandsTest, ConfigurableButtonWithoutFunctionsDoesNothing)
{
    frame->GetPageDisplay()->DisplayPage(5, false);
    // These are the ends of two id ranges that lead to the same buttons. Later tests show the
    // pairing: 1009 and 32795 both mean button 3, so 1007 and 32793 stand for button 1.
    for (int32_t id : {1007, 1020, 32793, 32806}) {
        frame->OnCommand(id);
        EXPECT_EQ(frame->CurrentButton(), 0) << id;
        EXPECT_EQ(ShownPage(), 5) << id;
        // The id is remembered as it came in, even though no function ran and no button became
        // current.
        EXPECT_EQ(frame->Commands().LastButtonId(), id);
        EXPECT_TRUE(frame->IsUserActionNoted());
    }
}

TEST_F(FrameCommandsTest, AlarmedGroupIsChosenAndStaysSilentOnceItsAlarmsWent)
{
    // Button 3: page 40, group 5, group 9.
    buttons.SetFunction(3, 0, {ButtonFunctions::kPageNumber, 40, u""});
    buttons.SetFunction(3, 1, {ButtonFunctions::kGroupPage, 5, u""});
    buttons.SetFunction(3, 2, {ButtonFunctions::kGroupPage, 9, u""});

    // Id 1009 is button 3. No group has alarms yet, so neither group function is preferred and
    // function 0 runs, which shows page 40.
    frame->OnCommand(1009);
    EXPECT_EQ(ShownPage(), 40) << "without alarms the first function runs";
    EXPECT_EQ(frame->CurrentButton(), 3);

    // Group 9 now has alarms and group 5 still has none. The press must therefore pass over page
    // 40 and group 5 and pick the function at index 2, which LastRun confirms.
    groups.groups[9] = {2, 0, 0};
    frame->UpdateButtonAlarmStates(groups);
    std::array<uint8_t, 3> info{};
    ASSERT_TRUE(frame->GetStatusBar()->GetButtonInfo(3, info));
    EXPECT_EQ(info[2], 1) << "unacknowledged alarms flash the button";
    frame->OnCommand(32795);
    EXPECT_EQ(ShownPage(), PageDisplay::kGroupPage);
    EXPECT_EQ(frame->GetPageDisplay()->GetGroupPageGroup(), 9);
    EXPECT_EQ(buttons.LastRun(3), 2);

    // The group lost its alarms after the last timer tick.
    frame->GetPageDisplay()->DisplayPage(5, false);
    // Only the table is changed; UpdateButtonAlarmStates is not called again. The button still
    // carries the earlier alarm state, and the press must open neither group 9 nor fall back to
    // page 40, so page 5 stays.
    groups.groups[9] = {0, 0, 0};
    frame->OnCommand(1009);
    EXPECT_EQ(ShownPage(), 5);
}

TEST_F(FrameCommandsTest, AGroupOverviewButtonForgetsTheGroupPageShownBefore)
{
    buttons.SetFunction(3, 0, {ButtonFunctions::kGroupPage, 9, u""});
    // Group 0 is no single group: the same function kind then shows the group overview.
    buttons.SetFunction(4, 0, {ButtonFunctions::kGroupPage, 0, u""});
    frame->OnCommand(1009);
    ASSERT_EQ(ShownPage(), PageDisplay::kGroupPage);
    ASSERT_EQ(frame->GetPageDisplay()->GetGroupPageGroup(), 9);

    // Opening the overview through the button has to reset the remembered group from 9 to 0. The
    // plain group-page command has no group of its own and goes by the remembered one, so a
    // leftover 9 would bring the old group page back.
    frame->OnCommand(1010);
    EXPECT_EQ(ShownPage(), PageDisplay::kGroupOverviewPage);
    EXPECT_EQ(frame->GetPageDisplay()->GetGroupPageGroup(), 0);
    // The group-page command then shows the overview, not group 9 again.
    frame->OnCommand(FrameCommands::kGroupPage);
    EXPECT_EQ(ShownPage(), PageDisplay::kGroupOverviewPage);
    EXPECT_EQ(frame->GetPageDisplay()->GetGroupPageGroup(), 0);
}

// Every way to a group page hands the page's list the group it was opened
// for, whatever group the channel page chose before.
TEST_F(FrameCommandsTest, AGroupPageListsTheGroupItWasOpenedFor)
{
    buttons.SetFunction(3, 0, {ButtonFunctions::kGroupPage, 5, u""});
    SetBottomFunctions({0, 0, 0, 4, 0, 0, 0, 0});
    struct Case {
        const char* name;
        std::function<void()> open;
        int32_t group;
    };
    // The openers are stored as functions and run only at c.open(), after the loop has set up the
    // misleading earlier state.
    const Case cases[] = {
        {"group button", [this] { frame->OnCommand(1009); }, 5},
        {"start switch", [this] { frame->GetStartCommands().RunStartSwitches("/GROUPPAGE=7"); }, 7},
        {"host request",
         [this] {
             // The command carries no group number, so the wanted group has to be set before it
             // runs.
             frame->SetWantedGroup(6);
             frame->OnCommand(FrameCommands::kGroupPage);
         },
         6},
    };
    for (const Case& c : cases) {
        frame->GetPageDisplay()->DisplayPage(PageDisplay::kChannelPage, false);
        // Group 3 is the leftover choice that must be overwritten. It differs from all expected
        // groups, 5, 7 and 6, so a way that forgets to pass its group on fails here.
        frame->SetCurrentGroupNumber(3);
        c.open();
        EXPECT_EQ(ShownPage(), PageDisplay::kGroupPage) << c.name;
        EXPECT_EQ(frame->GetCurrentGroupNumber(), c.group) << c.name;
    }
}

// F6 without a function of the station's own is the channel page command:
// the channel page of all groups, whatever group page a button showed or
// the overview button forgot before.
TEST_F(FrameCommandsTest, F6ShowsTheChannelPageAfterTheGroupButtons)
{
    buttons.SetFunction(3, 0, {ButtonFunctions::kGroupPage, 9, u""});
    buttons.SetFunction(4, 0, {ButtonFunctions::kGroupPage, 0, u""});
    FrameKeyFilter filter(*frame, frame->Commands());
    // The first button leaves group 9 remembered, the second leaves the overview with no group. F6
    // must come out at the same channel page from both.
    for (const int32_t button : {1009, 1010}) {
        frame->OnCommand(button);
        // Makes sure the channel page is not already shown, since otherwise the check after F6
        // would prove nothing.
        ASSERT_NE(ShownPage(), PageDisplay::kChannelPage);
        EXPECT_TRUE(filter.HandleKey(true, Qt::Key_F6, Qt::NoModifier, false));
        EXPECT_EQ(ShownPage(), PageDisplay::kChannelPage) << button;
        // A current button of 0 means none: the page command has ended the button's hold on the
        // page steps.
        EXPECT_EQ(frame->CurrentButton(), 0) << button;
    }
}

TEST_F(FrameCommandsTest, PageStepsWalkTheCurrentButtonUntilAPageCommand)
{
    buttons.SetFunction(2, 0, {ButtonFunctions::kPageNumber, 40, u""});
    // An empty function in the middle. Stepping has to jump over it in both directions.
    buttons.SetFunction(2, 1, {0, 0, u""});
    buttons.SetFunction(2, 2, {ButtonFunctions::kPageNumber, 42, u""});
    buttons.SetFunction(2, 3, {ButtonFunctions::kSkipPage, 0, u""});

    EXPECT_FALSE(frame->StepCurrentButton(true)) << "no button is current";
    frame->OnCommand(1008);
    ASSERT_EQ(frame->CurrentButton(), 2);
    // The press of button 2 shows page 40 from index 0. Stepping on skips the empty index 1 and
    // gives 42, then the skip page from index 3, then wraps round to 40 and reaches 42 again. One
    // step back from there jumps over index 1 once more and gives 40.
    const int32_t pagesDown[] = {42, PageDisplay::kSkipPage, 40, 42};
    for (int32_t page : pagesDown) {
        EXPECT_TRUE(frame->StepCurrentButton(true));
        EXPECT_EQ(ShownPage(), page);
    }
    EXPECT_TRUE(frame->StepCurrentButton(false));
    EXPECT_EQ(ShownPage(), 40);

    // A page command clears the current button, and StepCurrentButton then returns false because
    // there is nothing left to walk.
    frame->OnCommand(FrameCommands::kAlarmPage);
    EXPECT_EQ(frame->CurrentButton(), 0);
    EXPECT_FALSE(frame->StepCurrentButton(true));
}

TEST_F(FrameCommandsTest, KeyActionsReachTheirButtonsAndNothingBeyond)
{
    struct Case {
        int32_t action;
        int32_t lastButtonId; // 0: no configurable button
        bool userAction;
    };
    // Actions 8 to 21 give the button ids 1340 to 1353, so the id is the action plus 1332. Numbers
    // outside the known actions, negative ones included, must leave neither a button id nor a
    // noted user action.
    const Case cases[] = {
        {8, 1340, true}, {21, 1353, true}, {32, 0, false}, {-1, 0, false}, {1000, 0, false},
    };
    for (const Case& c : cases) {
        // A new frame for each case, because the last button id and the noted user action stay set
        // once a valid action has run and would hide a wrong result in the cases after it.
        auto fresh = std::make_unique<CMainFrame>(fakes.Frame());
        fresh->ExecuteKeyFunction(c.action);
        EXPECT_EQ(fresh->Commands().LastButtonId(), c.lastButtonId) << c.action;
        EXPECT_EQ(fresh->IsUserActionNoted(), c.userAction) << c.action;
    }
    // The demand log is a key action without a configurable button. It is recognised by the
    // question it asks.
    frame->ExecuteKeyFunction(FrameCommands::kActionDemandLog);
    EXPECT_EQ(questions.shown.size(), 1u);
}

TEST_F(FrameCommandsTest, AcceleratorsNameTheirCommands)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int32_t command;
    };
    // The modifiers have to match as well as the key: S gives one command with Ctrl and another
    // with Ctrl+Alt, and F1 gives none with Ctrl. A result of 0 means no accelerator. Ctrl+Q is 0
    // here although HandleKey does take it, as the password test shows, so it is handled apart
    // from this table.
    const Case cases[] = {
        {Qt::Key_A, Qt::ControlModifier, 32786},
        {Qt::Key_S, Qt::ControlModifier, 32833},
        {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, 32807},
        {Qt::Key_F1, Qt::NoModifier, 32789},
        {Qt::Key_F10, Qt::NoModifier, 57607},
        {Qt::Key_F11, Qt::NoModifier, 32799},
        {Qt::Key_F6, Qt::ShiftModifier, 32798},
        {Qt::Key_F7, Qt::ShiftModifier, 32800},
        {Qt::Key_F12, Qt::ShiftModifier, 32805},
        {Qt::Key_F12, Qt::AltModifier, 32806},
        {Qt::Key_F6, Qt::AltModifier, 57681},
        {Qt::Key_PageDown, Qt::NoModifier, 1076},
        {Qt::Key_Up, Qt::NoModifier, 32817},
        {Qt::Key_Enter, Qt::KeypadModifier, 32843},
        {Qt::Key_A, Qt::NoModifier, 0},
        {Qt::Key_F1, Qt::ControlModifier, 0},
        {Qt::Key_Q, Qt::ControlModifier, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameKeyFilter::AcceleratorCommand(c.key, c.modifiers), c.command) << c.key;
}

TEST_F(FrameCommandsTest, AcceleratorsReachTheirCommands)
{
    FrameKeyFilter filter(*frame, frame->Commands());
    frame->GetPageDisplay()->DisplayPage(5, false);

    // HandleKey returns true when the frame has taken the key and false when the key is left to
    // the focused widget.
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_F2, Qt::NoModifier, false));
    EXPECT_EQ(stopHornRequests, 1);
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, false));
    EXPECT_EQ(ShownPage(), PageDisplay::kSkipPage);
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_F6, Qt::NoModifier, false));
    EXPECT_EQ(ShownPage(), PageDisplay::kChannelPage);
    // Shift+F3 and Alt+F12 lead to configurable buttons that have no functions in this test, so
    // the remembered id is the only sign that the command arrived.
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_F3, Qt::ShiftModifier, false));
    EXPECT_EQ(frame->Commands().LastButtonId(), 32795);
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_F12, Qt::AltModifier, false));
    EXPECT_EQ(frame->Commands().LastButtonId(), 32806);

    // Line keys go to a text page; without one they stay with the widget.
    EXPECT_FALSE(filter.HandleKey(true, Qt::Key_Down, Qt::NoModifier, false));
    // The same Down key was declined just before. The active text page is the only difference, so
    // taking the key depends on the view and not on the key alone.
    auto* page = AddView(std::make_unique<RecordingTextPage>(document));
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_Down, Qt::NoModifier, false));
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_Up, Qt::NoModifier, false));
    // F10 is the print command, and with a text page active it ends in the page's own OnFilePrint.
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_F10, Qt::NoModifier, false));
    EXPECT_EQ(page->calls, (std::vector<std::string>{"next line", "previous line", "print"}));
    // Keys the frame does not handle are left to the focused widget.
    EXPECT_FALSE(filter.HandleKey(true, Qt::Key_Left, Qt::NoModifier, false));
    EXPECT_FALSE(filter.HandleKey(true, Qt::Key_A, Qt::NoModifier, false));
}

TEST_F(FrameCommandsTest, TheKeyAssignmentComesBeforeTheAccelerators)
{
    FrameKeyFilter filter(*frame, frame->Commands());
    // F2 now runs operator action 8 (configurable button 1), not the horn.
    keys.Assign(KeyAssignment::CreateUniqueCode(kVkF2, false, false), KeyAssignment::kOperatorActionFunction,
                u"Action=8");
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_F2, Qt::NoModifier, false));
    EXPECT_EQ(stopHornRequests, 0);
    EXPECT_EQ(frame->Commands().LastButtonId(), 1340);
    // With Alt held the assignment is not asked; Shift+F2 has its own code.
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_F2, Qt::ShiftModifier, false));
    EXPECT_EQ(frame->Commands().LastButtonId(), 32794);
}

TEST_F(FrameCommandsTest, KeysSentToTheWindowTakeTheFramesRoute)
{
    // Focus depends on the platform the test runs on: there may be none, or it may lie in another
    // window. The frame itself is then the target, so the key enters at the frame's window either
    // way.
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus != nullptr && focus->window() == frame.get() ? focus : frame.get();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    // No FrameKeyFilter is made or called here, so the horn stops only if the frame has set up the
    // key route by itself.
    QApplication::sendEvent(target, &press);
    EXPECT_EQ(stopHornRequests, 1);
}

// A bar beside the frame that lends it its function keys (the replay's
// player) passes them on from its focused control; its other keys, and the
// keys of any other window, stay where they are.
TEST_F(FrameCommandsTest, ABarThatLendsItsFunctionKeysPassesThemToTheFrame)
{
    FrameKeyFilter filter(*frame, frame->Commands());
    struct Case {
        const char* what;
        bool lends;
        int key;
        int horns;
    };
    const Case cases[] = {
        {"F2 on a lending bar", true, Qt::Key_F2, 1},
        {"an arrow on a lending bar", true, Qt::Key_Down, 0},
        {"F2 on another window", false, Qt::Key_F2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bar has the frame as its parent but is a window of its own. Qt stops handing an
        // unhandled key upwards at a window, so the key does not reach the frame by ordinary
        // parent handling.
        QDialog bar(frame.get());
        bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        // This property is the only difference between the lending bar and the other window.
        if (c.lends)
            bar.setProperty(platform::kFrameFunctionKeysProperty, true);
        auto* button = new QPushButton(&bar);
        button->setFocus();
        stopHornRequests = 0;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // sendEvent delivers the key straight to the button, without the window system choosing
        // the target.
        QApplication::sendEvent(button, &press);
        EXPECT_EQ(stopHornRequests, c.horns);
    }
}

TEST_F(FrameCommandsTest, ProtectedCommandsDoNothingWithoutTheirPassword)
{
    struct Case {
        int32_t command;
        int32_t action;
        const char* standIn;
    };
    // Each command is paired with the password action it must ask for and a piece of the log line
    // that names its window. In this fixture a permitted command is recognised by that line and a
    // refused one by its absence.
    const Case cases[] = {
        {32786, 9, "Client Properties sheet"}, {32819, 7, "button-bar configuration"}, {32779, 5, "debug console"},
        {32780, 22, "replay-server dialog"},   {32840, 23, "replay player"},
    };
    // Both ways of not passing are run: false is a wrong password, true is a prompt that was
    // cancelled.
    for (bool cancelled : {false, true}) {
        for (const Case& c : cases) {
            passwordPasses = false;
            passwordCancelled = cancelled;
            passwordActions.clear();
            logs.clear();
            // Both counts grow over the whole test, so the state before the command is kept and
            // only the difference is judged.
            const std::size_t boxes = messageBox.ShownBoxes().size();
            const int wrongShown = fakes.password.wrongPasswordShown;
            frame->OnCommand(c.command);
            EXPECT_EQ(passwordActions, std::vector<int32_t>{c.action}) << c.command;
            for (const std::string& line : logs) {
                EXPECT_EQ(line.find(c.standIn), std::string::npos) << line;
            }
            // "Wrong Password!" is the prompt's one plain box, as at the exit.
            EXPECT_EQ(messageBox.ShownBoxes().size(), boxes) << c.command;
            // A wrong password adds one notice and a cancelled prompt adds none, since a user who
            // cancels needs no telling.
            EXPECT_EQ(fakes.password.wrongPasswordShown, wrongShown + (cancelled ? 0 : 1)) << c.command;

            passwordPasses = true;
            logs.clear();
            // The same command again, now permitted. This shows that the silence before came from
            // the password and not from a command that does nothing.
            frame->OnCommand(c.command);
            ASSERT_FALSE(logs.empty()) << c.command;
            EXPECT_NE(logs.back().find(c.standIn), std::string::npos) << logs.back();
        }
    }

    // Ctrl+Q switches the keyboard filter only after password 9.
    FrameKeyFilter filter(*frame, frame->Commands());
    passwordPasses = false;
    passwordCancelled = true;
    // The key counts as taken even when the password prompt is cancelled; only the filter switch
    // is left out.
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_Q, Qt::ControlModifier, false));
    EXPECT_EQ(filterToggles, 0);
    passwordPasses = true;
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_Q, Qt::ControlModifier, false));
    EXPECT_EQ(filterToggles, 1);

    // The extra program asks password 20 when the station wants it.
    settings.usePasswordExtraIcon = 1;
    passwordPasses = false;
    frame->OnCommand(FrameCommands::kOnScreenKeyboard);
    EXPECT_TRUE(programsLookedUp.empty());
    passwordPasses = true;
    frame->OnCommand(FrameCommands::kOnScreenKeyboard);
    EXPECT_EQ(programsLookedUp, std::vector<std::string>{"onboard"});
}

// The diagnostic log tells a refused password from a box the program's end
// closed.
TEST_F(FrameCommandsTest, APasswordBoxTheQuitClosedIsLoggedAsClosedNotRefused)
{
    const std::pair<int32_t, int32_t> commands[] = {{32786, 9}, {32819, 7}, {32779, 5}, {32780, 22}, {32840, 23}};
    for (bool closedByQuit : {false, true}) {
        for (const auto& [command, action] : commands) {
            // The password fails and counts as cancelled in both rounds. Only closedByQuit
            // changes, so it alone must decide which wording is logged.
            passwordPasses = false;
            passwordCancelled = true;
            fakes.password.closedByQuit = closedByQuit;
            logs.clear();
            frame->OnCommand(command);
            const std::string expected = closedByQuit
                ? "A protected command's password box was closed by the program's end (action " + std::to_string(action)
                    + ")"
                : "A protected command was refused (action " + std::to_string(action) + ")";
            // The whole log is compared, so a second line beside the expected one would fail as
            // well.
            EXPECT_EQ(logs, std::vector<std::string>{expected}) << command;
        }
    }
}

TEST_F(FrameCommandsTest, MissingOnScreenKeyboardIsToldPlainly)
{
    settings.cfgIconApp = "osk.exe";
    frame->OnCommand(FrameCommands::kOnScreenKeyboard);
    ASSERT_EQ(messageBox.ShownBoxes().size(), 1u);
    EXPECT_EQ(Narrow(messageBox.ShownBoxes().back().text), "The program \"onboard\" cannot be found.");
    // A program that was not found must not leave the keyboard marked as running.
    EXPECT_FALSE(frame->Commands().IsOnScreenKeyboardRunning());

    struct Case {
        std::string setting;
        std::string program;
    };
    // A setting whose file name is osk.exe, in any folder and in upper or lower case, becomes
    // onboard. Other programs keep their path, with backslashes turned into slashes: tools\kbd
    // becomes tools/kbd.
    const Case cases[] = {
        {"osk.exe", "onboard"},
        {"C:\\Windows\\System32\\OSK.EXE", "onboard"},
        {"/usr/bin/florence", "/usr/bin/florence"},
        {"tools\\kbd", "tools/kbd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameCommands::OnScreenKeyboardProgram(c.setting), c.program);
}

TEST_F(FrameCommandsTest, DemandLogAndPrinterBufferAskTheQuestionFirstAndCancelDoesNothing)
{
    settings.clearBufferPrinterNr = 3;
    struct Case {
        int32_t command;
        int answer;
        const char* question;
        bool printed;
        bool cleared;
    };
    // Each command appears with Cancel and with OK. The Cancel rows show that asking alone has no
    // effect, and the OK rows that the command does its own work and not that of the other one.
    const Case cases[] = {
        {FrameCommands::kDemandLog, IMessageBoxes::kIdCancel, "Start Demand Log?", false, false},
        {FrameCommands::kDemandLogButton, IMessageBoxes::kIdCancel, "Start Demand Log?", false, false},
        {FrameCommands::kDemandLog, IMessageBoxes::kIdOk, "Start Demand Log?", true, false},
        {FrameCommands::kDemandLogButton, IMessageBoxes::kIdOk, "Start Demand Log?", true, false},
        {FrameCommands::kClearPrinterBuffer, IMessageBoxes::kIdCancel, "Clear Alarm Printer Buffer?", false, false},
        {FrameCommands::kClearPrinterBuffer, IMessageBoxes::kIdOk, "Clear Alarm Printer Buffer?", false, true},
    };
    for (const Case& c : cases) {
        printKinds.clear();
        forcedCommands.clear();
        questions.shown.clear();
        // One prepared answer for the one question expected; the size check below confirms that no
        // further question was asked.
        questions.answers = {c.answer};
        frame->OnCommand(c.command);
        ASSERT_EQ(questions.shown.size(), 1u) << c.command;
        EXPECT_EQ(Narrow(questions.shown[0].message), c.question);
        EXPECT_EQ(questions.shown[0].iconType, IMessageBoxes::kIconQuestion);
        EXPECT_EQ(printKinds,
                  c.printed ? std::vector<int32_t>{FrameCommands::kDemandLogPrintKind} : std::vector<int32_t>{})
            << c.command << " " << c.answer;
        // The forced command carries the printer number from the settings, here 3. Both lists are
        // compared in every row, so a demand log that cleared the buffer would be noticed too.
        EXPECT_EQ(forcedCommands,
                  c.cleared ? (std::vector<std::pair<int32_t, int32_t>>{{FrameCommands::kClearBufferCommand, 3}})
                            : (std::vector<std::pair<int32_t, int32_t>>{}))
            << c.command << " " << c.answer;
    }
    EXPECT_TRUE(messageBox.ShownBoxes().empty());
}

TEST_F(FrameCommandsTest, AcknowledgeGoesToTheActiveView)
{
    auto* page = AddView(std::make_unique<RecordingTextPage>(document));
    frame->HandleAckButton();
    EXPECT_EQ(page->calls, std::vector<std::string>{"acknowledge"});

    // The new child window becomes the active one, so the acknowledge now meets a view kind
    // without handling and ends in the notice to the developer.
    AddView(std::make_unique<KindView>(document, CZentavialView::ViewKind::Other));
    frame->HandleAckButton();
    ASSERT_EQ(messageBox.ShownBoxes().size(), 1u);
    EXPECT_EQ(Narrow(messageBox.ShownBoxes()[0].text),
              "Huh, a new View-class has been created?\n\rTake a look at CMainFrame::HandleAckButton()");

    // Not allowed now: the cabin panel's command channel instead.
    canAcknowledge = false;
    AddView(std::make_unique<RecordingTextPage>(document));
    // With acknowledging not allowed, the button does nothing at all unless there is a cabin
    // panel; with one, it switches the command channel. The box count stays at the one notice from
    // before, so the refusal itself is silent.
    frame->HandleAckButton();
    EXPECT_EQ(commandChannelSwitches, 0);
    cabinPanel = true;
    frame->HandleAckButton();
    EXPECT_EQ(commandChannelSwitches, 1);
    EXPECT_EQ(messageBox.ShownBoxes().size(), 1u);
}

TEST_F(FrameCommandsTest, ExitActsOnlyWithExitOnFunctionKey)
{
    settings.exitOnFKey = 0;
    frame->OnCommand(FrameCommands::kExit);
    EXPECT_EQ(exitRequests, 0);
    // The setting is read at each command, so the change works on the same frame at once.
    settings.exitOnFKey = 1;
    frame->OnCommand(FrameCommands::kExit);
    EXPECT_EQ(exitRequests, 1);
}

// Alt+F4 and the framework's exit are the guarded exit itself, whatever
// EXITONFKEY says.
TEST_F(FrameCommandsTest, AltF4AndTheFrameworkExitRunTheGuardedExit)
{
    // This is the value that makes the plain exit command do nothing. The two requests counted
    // below can therefore only come from routes that do not ask the setting.
    settings.exitOnFKey = 0;
    FrameKeyFilter filter(*frame, frame->Commands());
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_F4, Qt::AltModifier, false));
    EXPECT_EQ(exitRequests, 1);
    frame->OnCommand(FrameCommands::kAppExit);
    EXPECT_EQ(exitRequests, 2);
}

TEST_F(FrameCommandsTest, TheEasPageIsChosenOnTheTickThatShowsIt)
{
    // With the EAS available, button 1020 asks for the EAS page. Without a function and without
    // the EAS it does nothing, as the test of the empty buttons shows.
    fakes.eas.available = true;
    frame->OnCommand(1020);
    // Set after the button press on purpose. If the page were fixed at the press, the tick would
    // show the ordinary EAS page instead of the cabin page.
    cabinPanel = true;
    frame->OnTimer(1);
    EXPECT_EQ(ShownPage(), FrameCommands::kEasCabinPage);
}

TEST_F(FrameCommandsTest, EasButtonsAskForTheEasPageOnce)
{
    fakes.eas.available = true;
    frame->OnCommand(1020);
    EXPECT_EQ(frame->PageOnNextTick(), std::optional<int32_t>(FrameCommands::kEasPage));
    // A page shown in between does not cancel the waiting request, and 1013 asks for the same page
    // again. One tick then serves both and empties the request, so later ticks do not force the
    // page back.
    frame->GetPageDisplay()->DisplayPage(5, false);
    frame->OnCommand(1013);
    frame->OnTimer(1);
    EXPECT_EQ(ShownPage(), FrameCommands::kEasPage);
    EXPECT_EQ(frame->PageOnNextTick(), std::nullopt);
}

} // namespace

namespace {

// Services for a console with no server behind it: no connection, empty captions and a required
// level of 0 for each command, which leaves the password as the only gate in the test.
class ConsoleServices : public IDebugConsoleServices {
public:
    CServerConnection* Connection() override { return nullptr; }
    bool IsServerConfigured(int32_t) const override { return false; }
    int32_t UseAltLanguage() const override { return 0; }
    bool IsSkipChannelAllowed() const override { return false; }
    int32_t RequiredLevel(int32_t) const override { return 0; }
    std::u16string CaptionText(int32_t) const override { return {}; }
    std::filesystem::path BinFolder() const override { return {}; }
    std::string ModuleName() const override { return "zentavial"; }
};

} // namespace

TEST_F(FrameCommandsTest, DebugConsoleAsksItsPasswordOnlyWhileClosed)
{
    ConsoleServices console;
    CMainFrame::Services services = fakes.Frame(bars.Services());
    services.debugConsole = &console;
    // The frame gets its services when it is built, so the console service needs a new frame.
    // Assigning it destroys the one from SetUp together with its page display, hence the new page
    // display below.
    frame = std::make_unique<CMainFrame>(services);
    frame->SetPageDisplay(
        std::make_unique<PageDisplay>("/nonexistent-page-folder", pageServices.Services(), frame.get()));
    frame->show();

    passwordPasses = false;
    passwordCancelled = true;
    frame->OnCommand(32779);
    EXPECT_EQ(frame->Commands().DebugConsole(), nullptr);

    passwordPasses = true;
    passwordActions.clear();
    frame->OnCommand(32779);
    // A QPointer turns null when its object is deleted, so the test can tell a closed window from
    // one that is merely hidden.
    QPointer<CDebug> opened = frame->Commands().DebugConsole();
    ASSERT_FALSE(opened.isNull());
    // Exactly one question, for action 5. The count must stay at one while the window is open and
    // reach two only after it was closed.
    EXPECT_EQ(passwordActions, std::vector<int32_t>{5});
    EXPECT_EQ(opened->RightsLevel(), 1);
    EXPECT_TRUE(opened->isVisible());

    // Open: the same window, no question.
    frame->OnCommand(32779);
    EXPECT_EQ(frame->Commands().DebugConsole(), opened.data());
    EXPECT_EQ(passwordActions.size(), 1u);

    // A page command typed there runs on the frame after the console's turn.
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&opened->Edit(), &event);
    };
    opened->Edit().insertPlainText(QStringLiteral("MPG 2"));
    press(Qt::Key_Return);
    // The typed command is queued for the frame and not run inside the key event, so the event
    // queue has to be worked off before the page can be checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownPage(), 2);

    // Closed (Esc): gone, and the next opening asks again.
    press(Qt::Key_Escape);
    // The frame gives up its pointer at once, while the window object itself is deleted later.
    EXPECT_EQ(frame->Commands().DebugConsole(), nullptr);
    // Outside a running event loop, deferred deletions have to be flushed by name; only after this
    // can the QPointer be expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    frame->OnCommand(32779);
    EXPECT_EQ(passwordActions.size(), 2u);
    EXPECT_NE(frame->Commands().DebugConsole(), nullptr);
}

namespace {

// Keeps the dialog away from a real configuration: the database path does not exist, the lists are
// empty and each text is its fallback. The message box is its own, so the dialog's messages do not
// mix with those the fixture counts.
class ButtonBarServices : public ITopButtonConfigServices {
public:
    std::filesystem::path DatabasePath() override { return "/nonexistent-config/Config.db"; }
    int32_t ClientId() const override { return 117; }
    int32_t ScreenNumber() const override { return 1; }
    bool UsesServerDatabase() const override { return false; }
    void SetServerDatabaseUse(bool) override {}
    bool AddChangeMarker() override { return true; }
    void ShowException(const std::string&) override {}
    std::u16string Text(int32_t, std::u16string_view fallback) const override { return std::u16string(fallback); }
    platform::IMessageBox& MessageBox() override { return box; }
    bool DialogFont(QFont&) const override { return false; }
    bool EasFunctionOn() const override { return false; }
    std::vector<ListItem> ServerGroups() override { return {}; }
    std::vector<ListItem> ServerMimics() override { return {}; }
    void LoadTopButtonConfig() override {}
    void RefreshTopBar() override {}

    platform::HeadlessMessageBox box;
};

} // namespace

TEST_F(FrameCommandsTest, ButtonBarDialogAsksItsPasswordOnlyWhileClosed)
{
    ButtonBarServices buttonBar;
    CMainFrame::Services services = fakes.Frame(bars.Services());
    services.buttonBar = &buttonBar;
    frame = std::make_unique<CMainFrame>(services);
    frame->show();

    // A refused password gives the server's copy back: no edit follows.
    passwordPasses = false;
    passwordCancelled = true;
    // Ids 32792 and 32819 both lead to this dialog, and the test switches between them to show
    // that they share one window and one password rule.
    frame->OnCommand(32792);
    EXPECT_EQ(frame->Commands().ButtonBarDialog(), nullptr);
    // The check is counted although the password was refused, so the same command also has to end
    // the edit.
    EXPECT_EQ(fakes.actions.configChecks, 1);
    EXPECT_EQ(fakes.actions.configEditsEnded, 1);

    passwordPasses = true;
    passwordActions.clear();
    frame->OnCommand(32819);
    QPointer<CConfigButtonBar> opened = frame->Commands().ButtonBarDialog();
    ASSERT_FALSE(opened.isNull());
    // Still the one from the refusal: while the dialog is open the edit goes on and must not be
    // ended.
    EXPECT_EQ(fakes.actions.configEditsEnded, 1);
    EXPECT_EQ(passwordActions, std::vector<int32_t>{7});
    EXPECT_TRUE(opened->isVisible());

    // Open: the same window, no question.
    opened->hide();
    frame->OnCommand(32792);
    EXPECT_EQ(frame->Commands().ButtonBarDialog(), opened.data());
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(passwordActions.size(), 1u);

    // Cancel deletes it; the next command asks again.
    opened->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    frame->OnCommand(32792);
    EXPECT_EQ(passwordActions.size(), 2u);
    EXPECT_NE(frame->Commands().ButtonBarDialog(), nullptr);
}

namespace {

TEST_F(FrameCommandsTest, AConfigurableButtonRunsItsLibraryFunction)
{
    // Button 4's one function: the operator action 8 of the function
    // library (configurable button 1).
    buttons.SetFunction(4, 0, {ButtonFunctions::kLibraryFunction, KeyAssignment::kOperatorActionFunction, u"Action=8"});
    // Button 4 is pressed as id 1010, but its function runs action 8, which presses button 1 in
    // turn. The last id is then 1340 and no longer 1010, and as button 1 has no function the chain
    // ends there.
    frame->OnCommand(1010);
    EXPECT_EQ(frame->Commands().LastButtonId(), 1340);
}

// The texts and messages of an older page, none of them shown.
class QuietOlderPageHost : public IMimicDocHost, public IMimicViewHost {
public:
    std::u16string GetTextItem(int32_t) const override { return {}; }
    void ShowMessage(const std::u16string&, bool) override {}
    void ShowMessage(const std::u16string&) override {}
    void PostMimicCommand() override {}
    bool IsShowingEasMimic() const override { return false; }
    bool IsDimmingSchemeBeyondDefault() const override { return false; }
    uint32_t GetSchemeColor(uint32_t color) const override { return color; }
    std::u16string GetCabinDescriptionText(int32_t) const override { return {}; }
    void LoadPickDialogTemplate(const std::u16string&, int32_t) override {}
};

TEST_F(FrameCommandsTest, ThePrintKeyPrintsAnOlderPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    // A minimal older page: the name of layer 0 gives the size 800x600, the same as the fit space
    // passed when it is opened, so no scaling comes into play.
    std::ofstream(folder / "older.lxp") << R"(<LooxPage format="1"><layer index="0" name="800x600"/>)"
                                        << R"(<layer index="2" name="Ver5"/></LooxPage>)"
                                        << "\n";
    QuietOlderPageHost host;
    auto document = std::make_unique<CMimicDoc>();
    // The pointer is taken before the document moves into the view, which owns it from then on.
    CMimicDoc* opened = document.get();
    auto* view = AddView(std::make_unique<CMimicView>(std::move(document), &host));
    ASSERT_TRUE(opened->OnOpenDocument(folder / "older.lxp", view, 0, host, MimicFitSpace{800, 600}));
    // The PDF output is set on the class and not on one object, so it would also apply to later
    // tests. That is why it is cleared again right after the key.
    CPrntScreen::SetPdfOutput(folder / "older.pdf");
    FrameKeyFilter filter(*frame, frame->Commands());
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_F10, Qt::NoModifier, false));
    CPrntScreen::SetPdfOutput({});
    EXPECT_TRUE(std::filesystem::exists(folder / "older.pdf"));
}

TEST_F(FrameCommandsTest, EachFlashFlipReachesTheTextPageShown)
{
    auto* page = AddView(std::make_unique<RecordingTextPage>(document));
    std::vector<int32_t> flips;
    for (int i = 0; i < 6; ++i) {
        // The test does not assume how many ticks a flip takes. It notes the frame's own changes
        // over six ticks and expects the page to have received exactly these, with no call on
        // ticks that change nothing.
        const int32_t before = frame->FlashState();
        frame->OnTimer(0);
        if (frame->FlashState() != before)
            flips.push_back(frame->FlashState());
    }
    EXPECT_EQ(page->flashStates, flips);
    // Without this, two empty lists would count as equal and the test would pass with no flash at
    // all.
    EXPECT_GE(flips.size(), 2u);
    delete page->parentWidget();
}

TEST_F(FrameCommandsTest, ControlPPreviewsAnOlderPageWithoutPrinting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    std::ofstream(folder / "older.lxp") << R"(<LooxPage format="1"><layer index="0" name="800x600"/>)"
                                        << R"(<layer index="2" name="Ver5"/></LooxPage>)"
                                        << "\n";
    QuietOlderPageHost host;
    auto document = std::make_unique<CMimicDoc>();
    CMimicDoc* opened = document.get();
    auto* view = AddView(std::make_unique<CMimicView>(std::move(document), &host));
    ASSERT_TRUE(opened->OnOpenDocument(folder / "older.lxp", view, 0, host, MimicFitSpace{800, 600}));
    // Prepared as a trap: if Ctrl+P printed instead of only previewing, the output would land in
    // this file, so its absence at the end is the proof.
    CPrntScreen::SetPdfOutput(folder / "older.pdf");
    FrameKeyFilter filter(*frame, frame->Commands());
    EXPECT_TRUE(filter.HandleKey(true, Qt::Key_P, Qt::ControlModifier, false));
    CPrntScreen::SetPdfOutput({});
    QCoreApplication::processEvents();
    // The preview is looked up below the view, which is its parent in Qt's object tree.
    auto* preview = view->findChild<QPrintPreviewDialog*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    const auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->pageCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "older.pdf"));
    // Closing must also delete the dialog, or each preview would leave one more child behind in
    // the view. The deletion is deferred and flushed before the check.
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChild<QPrintPreviewDialog*>(), nullptr);
}

// A function key's page function restarts the older page it names when that
// page is shown, and so does the function library's show-page function; a bar
// button, or another page, is a page change.
TEST_F(FrameCommandsTest, AFunctionKeyRestartsTheOlderPageItShows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RecordingOlderPageHost host;
    RecordingAlarmArea* area = nullptr;
    auto* view = AddView(OpenRecordingOlderPage(dir.path().toStdString(), host, area));
    view->SetPageSettings(MimicPageSettings{18});
    // The page is restarted after its settings are given, and the check below confirms that it now
    // runs as page 18, the number the button function names.
    view->RestartUpdates();
    ASSERT_EQ(view->PageNumber(), 18);
    buttons.SetFunction(1, 0, {ButtonFunctions::kPageNumber, 18, u""});
    buttons.SetFunction(2, 0, {ButtonFunctions::kPageNumber, 19, u""});

    // Updates are stopped first, so a page found updating afterwards must have been restarted by
    // the key.
    view->StopUpdates(true);
    // Action 8 is button 1, whose function names page 18, the very page shown. It restarts in
    // place, so no file name is asked for.
    frame->ExecuteKeyFunction(8);
    EXPECT_TRUE(view->IsUpdating());
    EXPECT_TRUE(requestedPages.empty()) << "no page change";

    CZentavialApp app;
    AppClientFunctionHost functions(app, *frame, messageBox, [view] { return view; });
    view->StopUpdates(true);
    functions.ShowOrReloadMimic(18);
    // The function library's request is passed on through the event queue, so it takes effect only
    // here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->IsUpdating());
    EXPECT_TRUE(requestedPages.empty()) << "no page change";

    // Action 9 is button 2 with page 19. This is not the page shown, so the same kind of key leads
    // to an ordinary page change.
    frame->ExecuteKeyFunction(9);
    EXPECT_EQ(ShownPage(), 19);
    // Cleared so that the 18 below can only come from the bar button. That button has the same
    // function as key action 8 and still asks for the page instead of restarting it.
    requestedPages.clear();
    frame->OnCommand(1007);
    EXPECT_EQ(ShownPage(), 18);
}

// The function library's EAS select reads the engine room's state from the
// EAS record the application keeps: byte 169 holds 1 while it is attended.
TEST_F(FrameCommandsTest, TheFunctionsSeeWhetherTheEngineRoomIsAttended)
{
    // The application is built on these services, so a record set through started.eas is the one
    // the function host reads.
    TestAppServices started;
    CZentavialApp app(started.Started());
    AppClientFunctionHost functions(app, *frame, messageBox, [] { return nullptr; });
    struct Case {
        uint8_t byte169;
        int32_t easState;
    };
    // Only the value 1 counts as attended and gives state 0. The row with 2 makes sure that other
    // non-zero values are not taken for attended.
    for (const Case c : {Case{1, 0}, Case{0, 1}, Case{2, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.byte169));
        EasGlobalRecord record{};
        // The record's flags begin at byte 167, so byte 169 is flags[2].
        record.flags[169 - 167] = c.byte169;
        started.eas->SetEasGlobalData(record);
        EXPECT_EQ(functions.Permissions().easState, c.easState);
    }
}

// A page lock as the IO server reports it.
class ReportedLock : public IMimicLockServer {
public:
    void GetMimicLock(int32_t, std::u16string& holder, bool& isLocked) override
    {
        holder = owner;
        isLocked = locked;
    }
    // Requests to change the lock are ignored, so the state is only what the test sets in owner
    // and locked.
    void SetMimicLock(int32_t, bool) override {}
    // PC1 is this client. A lock held by PC1 is therefore its own, and one held by PC2 is somebody
    // else's.
    bool IsOwnClientName(const std::u16string& name) const override { return name == u"PC1"; }
    bool IsShuttingDown() const override { return false; }
    bool IsAutoLoginMarked() const override { return false; }

    std::u16string owner;
    bool locked = false;
};

TEST_F(FrameCommandsTest, ThePageLockButtonTellsTheOlderPagesLockState)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RecordingOlderPageHost host;
    RecordingAlarmArea* area = nullptr;
    auto* view = AddView(OpenRecordingOlderPage(dir.path().toStdString(), host, area));
    ReportedLock lock;
    view->SetLockServer(&lock);
    struct Case {
        bool allowControl;
        const char16_t* owner;
        bool locked;
        const char* text;
    };
    // The permission is asked first; without it the lock does not matter. An owner of -1 means
    // locked without naming anybody, another client is named, and a lock held by PC1 itself counts
    // as free, just like no lock.
    const Case cases[] = {
        {false, u"", false, "You are not allowed to controll this Mimic."},
        {true, u"-1", true, "This Mimic is locked."},
        {true, u"PC2", true, "This Mimic is in use by PC2."},
        {true, u"PC1", true, "This Mimic is free to use."},
        {true, u"", false, "This Mimic is free to use."},
    };
    for (const Case& c : cases) {
        lock.owner = c.owner;
        lock.locked = c.locked;
        view->SetPageSettings(MimicPageSettings{19, c.allowControl, 100, 0});
        // The restart and the timer tick come before the button press, so the view works with this
        // case's settings and lock and not with those of the case before.
        view->RestartUpdates();
        view->OnTimer();
        const std::size_t boxes = messageBox.ShownBoxes().size();
        frame->OnBarCommand(CBottomBarDlg::kPageLockId);
        ASSERT_EQ(messageBox.ShownBoxes().size(), boxes + 1) << c.text;
        EXPECT_EQ(Narrow(messageBox.ShownBoxes().back().text), c.text);
    }
    view->StopUpdates(false);
    // The lock object lives only in this test, so the view has to let go of it before the test
    // ends.
    view->SetLockServer(nullptr);
    delete view->parentWidget();
}

TEST_F(FrameCommandsTest, ThePageLockButtonShowsWhileAnOlderPageUnderControlIsShown)
{
    CBottomBarDlg& bar = *frame->GetBottomBar();
    QToolButton& button = *bar.IconButton(CBottomBarDlg::kPageLockId);
    bar.OnTimerTick();
    // isVisibleTo asks whether the button would show if the bar did, so the result does not depend
    // on the bar being on the screen.
    EXPECT_FALSE(button.isVisibleTo(&bar));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RecordingOlderPageHost host;
    RecordingAlarmArea* area = nullptr;
    auto* view = AddView(OpenRecordingOlderPage(dir.path().toStdString(), host, area));
    ReportedLock lock;
    view->SetLockServer(&lock);
    struct Case {
        bool allowControl;
        const char16_t* owner;
        bool locked;
        bool shown;
        int32_t lockState;
    };
    // Whether the button shows depends on the permission alone: the last row is locked by PC2 and
    // still hidden. State 1 means free or held by this client, state 2 held by another one.
    const Case cases[] = {
        {false, u"", false, false, 0}, {true, u"", false, true, 1},     {true, u"PC2", true, true, 2},
        {true, u"PC1", true, true, 1}, {false, u"PC2", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.allowControl) + " " + std::to_string(c.locked));
        lock.owner = c.owner;
        lock.locked = c.locked;
        view->SetPageSettings(MimicPageSettings{19, c.allowControl, 100, 0});
        view->RestartUpdates();
        view->OnTimer();
        // The view's tick comes before the bar's, because the bar takes over on its own tick what
        // the view has found out by then.
        bar.OnTimerTick();
        EXPECT_EQ(button.isVisibleTo(&bar), c.shown);
        if (c.shown) {
            EXPECT_EQ(bar.PageLockState(), c.lockState);
        }
    }
    view->StopUpdates(false);
    view->SetLockServer(nullptr);
    delete view->parentWidget();
    // The bar learns that the page is gone only on its next tick, which must hide the button
    // again.
    bar.OnTimerTick();
    EXPECT_FALSE(button.isVisibleTo(&bar));
}

TEST_F(FrameCommandsTest, TheAcknowledgeButtonReachesTheOlderPagesAlarmAreas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RecordingOlderPageHost host;
    RecordingAlarmArea* area = nullptr;
    auto* view = AddView(OpenRecordingOlderPage(dir.path().toStdString(), host, area));
    // The helper fills in the area when it opens the page; without one the check below would have
    // nothing to look at.
    ASSERT_NE(area, nullptr);
    frame->HandleAckButton();
    EXPECT_TRUE(area->acknowledged);
    // No notice appears, so the older page is a view kind the acknowledge handling knows, unlike
    // the KindView used earlier.
    EXPECT_TRUE(messageBox.ShownBoxes().empty());
    delete view->parentWidget();
}

} // namespace
