/*
 * Drives the running program through its main window with key presses, mouse clicks and prepared
 * dialog answers, then checks the pages, the simulated IO server's call log, the configuration
 * databases and the station's files. The tests share one program and one station, so the page,
 * login, colour scheme and channel values one test leaves are what the next starts from. The
 * driver gathers the messages, menus and dialogs that come up, and TakeMet hands them out once. A
 * typical step empties that list and the call log, acts, and then waits for an effect. Answers to
 * dialogs are prepared before the key or click that opens them.
 */
#include "operator/OperatorSuite.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOSlider.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "MimicServer/CPickActionDlg.h"
#include "Mimics/DrawingD2D/PlayArea.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChatMessageList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupChart.h"
#include "Mimics/DrawingD2D/WindowsElements/LogChart.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/FillBar.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/PermissionLevelRequested.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "TestSupport/DatabaseNumber.h"
#include "app/servers/CSplashDlg.h"
#include "app/station/StationSettings.h"
#include "connection/IoMethodTable.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "diagnostics/CDownloadDlg.h"
#include "diagnostics/CFieldBusDisplayBase.h"
#include "diagnostics/CFieldBusDisplayGrid.h"
#include "diagnostics/CGridTT.h"
#include "diagnostics/QORGridCell.h"
#include "dialogs/CConfigButtonBar.h"
#include "dialogs/CConfigTBFunctions.h"
#include "dialogs/CReplayDialog.h"
#include "dialogs/CReplayServerDlg.h"
#include "dialogs/CReturnReplayDlg.h"
#include "dialogs/CSystemInformationDlg.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/commands/FrameCommands.h"
#include "frame/logfiles/CDialogSelectLogFile.h"
#include "frame/logfiles/LogFileWindows.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "platform/ProgramInfo.h"
#include "platform/Utf.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <vector>

namespace OperatorRun {

namespace {
// Not owned here: whoever calls SetStation keeps the station alive for as long as tests run.
OperatorStation* g_station = nullptr;
} // namespace

void SetStation(OperatorStation* station) { g_station = station; }
// Dereferences the pointer without a check, so SetStation must have been given a station before
// the first test asks for it.
OperatorStation& Station() { return *g_station; }

} // namespace OperatorRun

namespace {

using namespace OperatorDriver;
namespace fs = std::filesystem;

// The limit for waits that depend on a page loading or on something slow behind it; waits that
// name no limit use the driver's default.
constexpr int kPageWaitMs = 30000;
// A restarted server is found again by the monitors' next rounds.
constexpr int kReconnectWaitMs = 120000;
// These positions identify the IO server's methods in the simulator's call log. WaitForCall
// compares them with the position of each logged call, so a value that does not match the server's
// method table makes a wait run to its limit and fail.
constexpr int32_t kAcknowledgeBlockPosition = 3;
constexpr int32_t kAcknowledgeChannelPosition = 4;
constexpr int32_t kStopHornPosition = 80;
constexpr int32_t kSetVariableValuePosition = 90;
constexpr int32_t kForceCommandPosition = 17;
// The menu command of the first colour scheme; the other schemes are counted from it, so
// kFirstColourScheme + 3 is command 35003.
constexpr int32_t kFirstColourScheme = 35000;
constexpr int32_t kSetChannelDataPosition = 72;
constexpr int32_t kPrintPagesPosition = 78;
constexpr int32_t kOperatorLogPosition = 95;

// The walk through the demo pages requires each of these to be seen, in whatever order the buttons
// bring them. The length serves a second purpose there: it limits the steps per status bar button,
// 16 at present, so a page added to the demo has to be added here too.
const char* const kProcessPages[] = {
    "Overview.vemx", "Cooling.vemx", "Lubrication.vemx", "Alarms.vemx",        "Input.vemx",        "Lists.vemx",
    "Chat.vemx",     "Manual.vemx",  "Symbols.vemx",     "StationStatus.vemx", "TimeAndLogin.vemx", "Commands.vemx",
    "Trends.vemx",   "Values.vemx",  "Navigation.vemx",  "Station.vemx",
};

// The kind must match exactly, while the part is looked for anywhere in the text without regard to
// case. An empty part is contained in any text, so AnyMet(met, "menu") asks only whether a menu
// came up.
bool AnyMet(const std::vector<Met>& met, const QString& kind, const QString& part = {})
{
    return std::any_of(met.begin(), met.end(), [&](const Met& one) {
        return one.kind == kind && one.text.contains(part, Qt::CaseInsensitive);
    });
}

// Adds what has come up since the last taking to the caller's list. Conditions that are polled
// need this: TakeMet hands a message out once, so a poll that looked only at its own catch would
// forget what an earlier poll took.
void TakeInto(std::vector<Met>& met)
{
    for (Met& one : TakeMet())
        met.push_back(std::move(one));
}

// Texts that tell of something missing from the demo.
void ExpectNothingMissing(const std::vector<Met>& met)
{
    // Only entries of the kind "message" are searched; a dialog or menu with such a text does not
    // count. The comparison ignores case, so "Not found" fails the second check as well.
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"), QStringLiteral("couldn't be found"))) << MetTexts(met);
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"), QStringLiteral("NOT FOUND"))) << MetTexts(met);
}

// Reads the page's texts anew on each call, so it can be polled. The expression may match anywhere
// within a text, which is why callers anchor it: "^7\\.25$" takes 7.25 but not 17.25 or 7.250.
bool AnyTextMatches(const QString& pattern)
{
    const QRegularExpression expression(pattern);
    const std::vector<std::u16string> texts = ActivePageTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::u16string& text) {
        return expression.match(QString::fromStdU16String(text)).hasMatch();
    });
}

// Succeeds when the active page's file is any one of the names. Several are passed where a button
// or key may lead to one of two pages, such as Alarms.vemx or AlarmsSorted.vemx. With an empty set
// no page fits and the wait fails.
bool WaitForPage(const std::set<std::string>& files)
{
    return WaitFor([&] { return files.count(ActivePageFile()) != 0; }, kPageWaitMs);
}

// The visible buttons in ascending order of control id, so front() and back() mean the lowest and
// highest id whatever order the widgets were created in. The result is empty while there is no
// frame or no bottom bar, and callers have to allow for that before using front().
std::vector<CZEVButton*> BottomButtons()
{
    std::vector<CZEVButton*> buttons;
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->GetBottomBar() == nullptr)
        return buttons;
    for (CZEVButton* button : ZevButtonsIn(frame->GetBottomBar())) {
        if (button->isVisible())
            buttons.push_back(button);
    }
    std::sort(buttons.begin(), buttons.end(),
              [](const CZEVButton* a, const CZEVButton* b) { return a->ControlId() < b->ControlId(); });
    return buttons;
}

// The assertion ends only this function, not the test that called it. A caller therefore goes on
// after a null button and has to check the effect of the click itself.
void ClickButton(CZEVButton* button)
{
    ASSERT_NE(button, nullptr);
    Click(button, button->rect().center());
}

// The positions in the order the simulator logged them. A log that could not be fetched gives the
// same empty list as a log without calls, which suits polling: the next poll asks again.
std::vector<int32_t> LoggedPositions(SimulatorControlClient& control)
{
    std::vector<int32_t> positions;
    if (const auto calls = control.CallLog()) {
        for (const auto& call : *calls)
            positions.push_back(call.position);
    }
    return positions;
}

// One call at any of the wanted positions is enough; the list names alternatives, not a sequence.
// The whole log is searched at each poll, so callers clear it just before they act, or a call from
// an earlier step would satisfy the wait.
bool WaitForCall(SimulatorControlClient& control, std::initializer_list<int32_t> wanted)
{
    return WaitFor([&] {
        const std::vector<int32_t> positions = LoggedPositions(control);
        return std::any_of(positions.begin(), positions.end(), [&](int32_t position) {
            return std::find(wanted.begin(), wanted.end(), position) != wanted.end();
        });
    });
}

// Clicks every control of the page shown, in page order.
void ClickEveryControl(const std::string& page)
{
    // Gathered once, before the first click. These are raw pointers into the page shown, so the
    // loop must not touch the next one after a click has changed the page.
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* button = dynamic_cast<Drawing::Button*>(element);
        auto* textBox = dynamic_cast<Drawing::TextBox*>(element);
        // Buttons, check boxes, sliders and list views count as controls without further
        // conditions. A text box counts only when its text type is something other than Default;
        // the rest of the page's elements are passed over.
        const bool control = button != nullptr || dynamic_cast<Drawing::CheckBox*>(element) != nullptr
            || dynamic_cast<Drawing::Slider*>(element) != nullptr
            || dynamic_cast<Drawing::ListView*>(element) != nullptr
            || (textBox != nullptr && textBox->GetTextType() != Drawing::_TEXT_ENUM_TYPE::Default);
        if (!control)
            continue;
        QWidget* widget = nullptr;
        QPoint point;
        // An element without a widget and a point to click on is skipped rather than counted as a
        // failure.
        if (!ElementTarget(*element, widget, point))
            continue;
        Click(widget, point);
        if (textBox != nullptr) {
            // Turns a letter into its key code and Shift state. For 'W' (0x57), setting bit 0x20
            // gives 'w' (0x77); less 'a' (0x61) that is 22, and Qt::Key_A + 22 is Qt::Key_W, typed
            // with Shift. For 'a' the difference is 0 and no modifier is used. This works for the
            // letters A to Z only.
            for (const char c : std::string("Watch"))
                TypeKey(Qt::Key_A + (c | 0x20) - 'a', c >= 'a' ? Qt::NoModifier : Qt::ShiftModifier);
            TypeKey(Qt::Key_Return);
        }
        // Gives the action behind the click time to run, so that the page comparison after it sees
        // a change of page that the click brought about.
        Settle(150);
        // A button may have led to another page: the rest of this one is gone.
        if (ActivePageFile() != page)
            break;
    }
}

// The chat list of the page shown has joined its messaging server.
bool ChatJoined()
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        // The first chat list found decides, by whether it still shows its notice. A page without
        // a chat list gives false, so waiting on this function fails there instead of passing by
        // accident.
        if (const auto* chat = dynamic_cast<const Drawing::Windows::ChatMessageList*>(element))
            return !chat->IsNoticeShown();
    }
    return false;
}

// Cuts at the first dot: "Overview.vemx" becomes "Overview". A name without a dot is returned
// whole, since find then gives npos and substr takes everything.
std::string Slug(const std::string& file) { return file.substr(0, file.find('.')); }

// Shows a page the way an operator reaches it: the status bar's page
// buttons, then Page Down through their pages; shownFile names the page
// shown.
bool StepToPage(const std::string& wanted, std::string (*shownFile)())
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->GetStatusBar() == nullptr)
        return false;
    // Only the first two status bar buttons are tried, one page cycle after the other. Whichever
    // page is shown at the start does not matter, because the button press chooses the cycle.
    for (const int button : {1, 2}) {
        Click(frame->GetStatusBar()->Button(button), frame->GetStatusBar()->Button(button)->rect().center());
        if (!WaitFor([shownFile] { return !shownFile().empty(); }))
            return false;
        std::set<std::string> seen;
        // The set ends the walk: insert reports false as soon as a page comes up a second time,
        // which means the cycle has gone round. It also ends when Page Down changed nothing, as
        // the same page is then offered again, and the next button is tried.
        while (seen.insert(shownFile()).second) {
            if (shownFile() == wanted)
                return true;
            const std::string page = shownFile();
            TypeKey(Qt::Key_PageDown);
            // The result is ignored on purpose of the loop's design: if the page has not changed
            // within five seconds, the repeated name stops the loop above.
            WaitFor([&] { return shownFile() != page; }, 5000);
        }
    }
    return false;
}

// Uses ActivePageFile to name the page shown; OpenOlderPage runs the same walk with ShownPageFile,
// which knows the older pages as well.
bool OpenProcessPage(const std::string& wanted) { return StepToPage(wanted, ActivePageFile); }

// The operator-log records the simulator was sent that hold the text.
int OperatorLogRecordsWith(SimulatorControlClient& control, const std::u16string& text)
{
    int found = 0;
    if (const auto calls = control.CallLog()) {
        for (const auto& call : *calls) {
            if (call.position != IoPosition::AddToOperatorLog)
                continue;
            // The request's bytes are read as UTF-16 units. An odd byte at the end is left out by
            // the division, 7 bytes giving 3 units, and memcpy copies exactly that many, so the
            // buffer is not overrun and needs no particular alignment.
            std::u16string units(call.request.size() / 2, u'\0');
            std::memcpy(units.data(), call.request.data(), units.size() * 2);
            // Counts records, not occurrences: a record that holds the text twice still adds 1.
            // Tests compare the sum with exactly 1 or 0 to show that an action was logged once or
            // not at all.
            found += units.find(text) != std::u16string::npos ? 1 : 0;
        }
    }
    return found;
}

} // namespace

// Presses nothing before it looks, so the Overview page has to be the one the program opened by
// itself. A test placed before this one must not leave another page in front.
TEST(OperatorSuite, StartsOnTheOverviewWithTheChannelsFormats)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitForPage({"Overview.vemx"})) << "shown: " << ActivePageFile();
    // One decimal for the temperatures, two for the pressures.
    EXPECT_TRUE(WaitFor([] { return AnyTextMatches(QStringLiteral("^\\d+\\.\\d$")); }));
    // The second pattern demands exactly two digits after the point. A text such as 63.4 satisfies
    // only the one-decimal pattern and 7.25 only this one, so a channel format that was ignored
    // cannot pass both.
    EXPECT_TRUE(WaitFor([] { return AnyTextMatches(QStringLiteral("^\\d+\\.\\d\\d$")); }));
    Screenshot("overview");
    ExpectNothingMissing(TakeMet());
}

// The start-up dialog's text line carries the program's legal notice, never
// the text of a version resource it could not read.
TEST(OperatorSuite, TheStartupDialogShowedTheProgramsNotice)
{
    // The value is empty when the driver never saw the dialog, which is told apart here from a
    // dialog that showed a wrong text.
    const std::optional<QString> info = StartupDialogInfo();
    ASSERT_TRUE(info.has_value()) << "the start-up dialog was not seen";
    EXPECT_EQ(info->toStdString(), platform::ProgramInfo::LegalCopyright());
    // Should the program's notice itself ever be the fallback text, the comparison above would
    // still pass; this one would not.
    EXPECT_NE(*info, QString::fromLatin1(CSplashDlg::kNoFileInfo));
}

TEST(OperatorSuite, FillBarsTakeTheRangeOfTheirChannel)
{
    ASSERT_TRUE(WaitForPage({"Overview.vemx"}));
    // Gathers the range ends in a set, so several bars on the same channel count once and their
    // order on the page is of no matter. The comparison below then demands these three values and
    // no fourth. Exact comparison of floats is fine here because 10, 100 and 120 are represented
    // exactly.
    const auto rangeEnds = [] {
        std::set<float> ends;
        std::vector<Drawing::Element*> elements;
        CollectElements(ActivePageRoot(), elements);
        for (Drawing::Element* element : elements) {
            if (const auto* bar = dynamic_cast<const Drawing::FillBar*>(element))
                ends.insert(bar->GetRangeEnd());
        }
        return ends;
    };
    // Cooling water 0..120 °C, lubricating oil 0..10 bar, fuel tank 0..100 %.
    EXPECT_TRUE(WaitFor([&] { return rangeEnds() == std::set<float>{10.0f, 100.0f, 120.0f}; }));
}

TEST(OperatorSuite, AValueSetAtTheServerShowsWithItsDecimals)
{
    ASSERT_TRUE(WaitForPage({"Overview.vemx"}));
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    // The values use just the decimals their channels show. With one decimal, 7.25 could not
    // appear as "7.25", so the wait below checks the number format together with the transport
    // from server to page.
    ASSERT_TRUE(control.SetChannelValue(1003, 7.25));
    ASSERT_TRUE(control.SetChannelValue(1001, 63.4));
    EXPECT_TRUE(WaitFor([] { return AnyTextMatches(QStringLiteral("^7\\.25$")); }));
    EXPECT_TRUE(WaitFor([] { return AnyTextMatches(QStringLiteral("^63\\.4$")); }));
}

TEST(OperatorSuite, BottomBarButtonsDoWhatTheirCaptionsSay)
{
    // One entry per caption: a button either leads to one of the pages named or opens a menu, in
    // which case pages stays empty and the loop takes its other branch.
    struct Case {
        const char* caption;
        std::set<std::string> pages; // empty: no page of its own
        bool menu;
    };
    const Case cases[] = {
        {"Alarms", {"Alarms.vemx", "AlarmsSorted.vemx"}, false},
        {"Groups", {"GroupOverview.vemx", "Group.vemx"}, false},
        {"Channels", {"ChannelPage.vemx"}, false},
        {"Service", {"Service.vemx"}, false},
        {"Overview", {"Overview.vemx"}, false},
        {"General", {}, true},
    };
    // Drops what earlier tests left in the driver, so that the judgement at the end concerns only
    // what these buttons brought up.
    TakeMet();
    std::vector<Met> met;
    for (const Case& one : cases) {
        SCOPED_TRACE(one.caption);
        // The click is handed over as a function, because the menu it opens has to be met and
        // answered while ChooseMenuCommand is in charge.
        if (one.menu) {
            // The menu offers the schemes; the day scheme, chosen, changes nothing.
            EXPECT_TRUE(ChooseMenuCommand(kFirstColourScheme, [&] { ClickButton(BottomBarButton(one.caption)); }));
            TakeInto(met);
            EXPECT_TRUE(AnyMet(met, QStringLiteral("menu")));
            continue;
        }
        ClickButton(BottomBarButton(one.caption));
        EXPECT_TRUE(WaitForPage(one.pages)) << "shown: " << ActivePageFile();
        // A group page lists its group; the overview the groups.
        if (one.pages.count("Group.vemx") != 0) {
            // GroupPagesProblem answers with an empty text when the group page is in order. It is
            // polled because the page fills after it is shown, and asked once more for the failure
            // message.
            EXPECT_TRUE(WaitFor([] { return GroupPagesProblem().empty(); }, kPageWaitMs)) << GroupPagesProblem();
        }
        Settle();
        Screenshot("bottom-" + Slug(ActivePageFile()));
    }
    TakeInto(met);
    ExpectNothingMissing(met);
    ASSERT_NE(MainFrame(), nullptr);
}

TEST(OperatorSuite, AcknowledgeAndStopHornReachTheServer)
{
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    TypeKey(Qt::Key_F3);
    ASSERT_TRUE(WaitForPage({"Alarms.vemx", "AlarmsSorted.vemx"}));
    // The demo's standing alarms are there to acknowledge.
    Settle(1000);
    // Cleared after the settling time, so that calls made while the alarm page opened are not
    // taken for the acknowledgement.
    ASSERT_TRUE(control.ClearCallLog());
    ClickButton(BottomBarButton("Acknowledge"));
    // Either position will do: the demo's alarms may be acknowledged as a block or by channel, and
    // the test does not prescribe which.
    EXPECT_TRUE(WaitForCall(control, {kAcknowledgeBlockPosition, kAcknowledgeChannelPosition}));
    ASSERT_TRUE(control.ClearCallLog());
    ClickButton(BottomBarButton("Stop horn"));
    EXPECT_TRUE(WaitForCall(control, {kStopHornPosition}));
    // The keys do the same.
    ASSERT_TRUE(control.ClearCallLog());
    // The log was emptied again after the button's own call. Otherwise the horn call from the
    // bottom bar would satisfy the check meant for the key.
    TypeKey(Qt::Key_F2);
    EXPECT_TRUE(WaitForCall(control, {kStopHornPosition}));
    TakeMet();
}

TEST(OperatorSuite, FunctionKeysOpenTheBuiltInPages)
{
    struct Case {
        int key;
        std::set<std::string> pages;
    };
    // F5 comes last, so the loop ends on the Overview page before the page chooser and the menu
    // are tried.
    const Case cases[] = {
        {Qt::Key_F3, {"Alarms.vemx", "AlarmsSorted.vemx"}},
        {Qt::Key_F4, {"GroupOverview.vemx", "Group.vemx"}},
        {Qt::Key_F6, {"ChannelPage.vemx"}},
        {Qt::Key_F8, {"Service.vemx"}},
        {Qt::Key_F5, {"Overview.vemx"}},
    };
    TakeMet();
    for (const Case& one : cases) {
        // Puts the number of the function key into a failure message: for F3, Qt::Key_F3 -
        // Qt::Key_F1 is 2, plus 1 gives 3.
        SCOPED_TRACE(one.key - Qt::Key_F1 + 1);
        TypeKey(one.key);
        EXPECT_TRUE(WaitForPage(one.pages)) << "shown: " << ActivePageFile();
        if (one.pages.count("Group.vemx") != 0) {
            EXPECT_TRUE(WaitFor([] { return GroupPagesProblem().empty(); }, kPageWaitMs)) << GroupPagesProblem();
        }
    }
    // The page chooser names what it misses in the demo's own texts.
    TakeMet();
    TypeKey(Qt::Key_M, Qt::ControlModifier);
    std::vector<Met> chooser;
    // The comma expression first collects and then tests. The result is not checked: ten seconds
    // without anything coming up is no failure here, only a text that reports something as not
    // found is.
    WaitFor([&] { return TakeInto(chooser), !chooser.empty(); }, 10000);
    EXPECT_FALSE(AnyMet(chooser, QStringLiteral("message"), QStringLiteral("NOT FOUND"))) << MetTexts(chooser);
    TypeKey(Qt::Key_F7);
    std::vector<Met> met;
    // This wait does have to succeed: F7 must bring up a menu. The list is kept across the polls
    // and is then searched once more for messages about things not found.
    EXPECT_TRUE(WaitFor([&] { return TakeInto(met), AnyMet(met, QStringLiteral("menu")); }));
    TakeInto(met);
    ExpectNothingMissing(met);
}

TEST(OperatorSuite, StatusBarButtonsReachEveryDemoPageAndItsControls)
{
    // The default page is a built-in one, which Page Down leaves alone: the
    // status bar's first two buttons hold the process pages, and Page Down
    // steps through the pages of the current button.
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    TakeMet();
    // Two sets with different tasks: this one spans both buttons and is compared with the list of
    // demo pages at the end, while ofButton starts empty for each button. With a single set, a
    // page that belongs to both cycles would end the second walk early.
    std::set<std::string> seen;
    std::string order;
    for (const int button : {1, 2}) {
        ClickButton(frame->GetStatusBar()->Button(button));
        ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }));
        std::set<std::string> ofButton;
        // The walk normally ends when a page comes up again. The count is the second limit, so
        // that at most 16 pages are visited per button.
        for (std::size_t step = 0; step < std::size(kProcessPages); ++step) {
            const std::string page = ActivePageFile();
            if (!ofButton.insert(page).second)
                break;
            seen.insert(page);
            order += page + " ";
            Settle(500);
            if (page == "Chat.vemx") {
                EXPECT_TRUE(WaitFor(ChatJoined)) << "the chat page did not reach chat-sim";
            }
            Screenshot("page-" + Slug(page));
            ClickEveryControl(page);
            ASSERT_NE(MainFrame(), nullptr) << "the program ended on " << page;
            TypeKey(Qt::Key_PageDown);
            // Not checked, as a page that stays the same is caught by ofButton in the next round.
            // If a control clicked above has already led to another page, the condition holds at
            // once and the next round takes whatever page is then shown.
            WaitFor([&] { return ActivePageFile() != page; }, 5000);
        }
    }
    const std::vector<Met> met = TakeMet();
    // Names every demo page that was not reached, together with the order in which pages did come
    // up, which shows where a cycle broke off.
    for (const char* page : kProcessPages)
        EXPECT_EQ(seen.count(page), 1u) << page << " (seen: " << order << ")\n" << MetTexts(met);
    ExpectNothingMissing(met);
}

TEST(OperatorSuite, ButtonsRunTheirActionsForALoggedInOperator)
{
    // The buttons that ended the program before the pages had a login
    // session: each runs its actions, the program goes on.
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitForPage({"Overview.vemx"}));
    TakeMet();
    int clicked = 0;
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* button = dynamic_cast<Drawing::Button*>(element);
        QWidget* widget = nullptr;
        QPoint point;
        // Only buttons that have click actions and can be reached on the screen are pressed; a
        // button without actions would prove nothing.
        if (button == nullptr || button->GetClickActions().IsEmpty() || !ElementTarget(*element, widget, point))
            continue;
        Click(widget, point);
        Settle(500);
        ++clicked;
        ASSERT_NE(MainFrame(), nullptr);
    }
    // Without this the test would pass on a page where the loop found no button to press.
    EXPECT_GT(clicked, 0);
    Screenshot("button-actions");
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"), QStringLiteral("error"))) << MetTexts(met);
}

bool OpenNavigationPage() { return OpenProcessPage("Navigation.vemx"); }

// Clicks the button of the page shown with that text.
bool ClickPageButton(const std::string& text)
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* button = dynamic_cast<Drawing::Button*>(element);
        QWidget* widget = nullptr;
        QPoint point;
        // Compares the whole caption in UTF-8. A button with the right text but nothing to click
        // on is passed over, so a later one with the same caption can still be used; false means
        // that none could be clicked.
        if (button == nullptr || platform::ToUtf8(button->GetText().View()) != text
            || !ElementTarget(*element, widget, point))
            continue;
        Click(widget, point);
        return true;
    }
    return false;
}

bool SnapshotOf(const std::string& page)
{
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty walk and the answer false
    // instead of an exception, and the caller's wait simply asks again.
    for (const auto& entry : fs::recursive_directory_iterator(OperatorRun::Station().Root(), error)) {
        const std::string name = entry.path().filename().string();
        // A search from the end that starts at position 0 can only match at the very beginning, so
        // this is a prefix test: with "Navigation" the file name has to begin with "Navigation-"
        // and end in .png.
        if (name.rfind(page + "-", 0) == 0 && entry.path().extension() == ".png")
            return true;
    }
    return false;
}

TEST(OperatorSuite, TheNavigationPageOpensPagesTakesASnapshotAndCommandsTheCabins)
{
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    TakeMet();
    ASSERT_TRUE(OpenNavigationPage()) << ActivePageFile();
    Screenshot("page-navigation");
    ASSERT_TRUE(ClickPageButton("Open page 2 by number"));
    // Page 2 is expected to be the cooling page. The service console's test relies on the same
    // numbering when it asks for page 2.
    EXPECT_TRUE(WaitForPage({"Cooling.vemx"})) << ActivePageFile();
    EXPECT_EQ(ActivePageTitle(), u"Cooling water");

    ASSERT_TRUE(OpenNavigationPage());
    ASSERT_TRUE(ClickPageButton("Diagnostic page"));
    EXPECT_TRUE(WaitForPage({"Service.vemx"})) << ActivePageFile();
    EXPECT_EQ(ActivePageTitle(), u"Service");
    ASSERT_NE(MainFrame(), nullptr);

    ASSERT_TRUE(OpenNavigationPage());
    ASSERT_TRUE(ClickPageButton("Take snapshot"));
    Settle(500);
    EXPECT_TRUE(WaitFor([] { return SnapshotOf("Navigation"); }, kPageWaitMs));

    // A file in the snapshot folder's place: the picture cannot be written,
    // the operator is told and the page goes on.
    const fs::path snapshots = OperatorRun::Station().Root() / "Data" / "SNAPSHOTS";
    const fs::path aside = snapshots.string() + ".aside";
    std::error_code moved;
    // From here until the folder is back in its place the checks are EXPECTs. An ASSERT would
    // leave the test at once and hand later tests a station with a plain file where the snapshot
    // folder belongs.
    fs::rename(snapshots, aside, moved);
    EXPECT_FALSE(moved) << moved.message();
    std::ofstream(snapshots).put('x');
    TakeMet();
    EXPECT_TRUE(ClickPageButton("Take snapshot"));
    std::vector<Met> notWritten;
    EXPECT_TRUE(WaitFor(
        [&] {
            // Collects over the polls, because the message may arrive in one poll together with
            // others and would be gone from the driver in the next.
            const std::vector<Met> more = TakeMet();
            notWritten.insert(notWritten.end(), more.begin(), more.end());
            return AnyMet(notWritten, QStringLiteral("message"), QStringLiteral("not written"));
        },
        kPageWaitMs))
        << MetTexts(notWritten);
    // The file has to go first, since the folder cannot take back its name while the file holds
    // it. The rename sets the same error code anew, so the assertion after it speaks of the
    // folder's return alone.
    fs::remove(snapshots, moved);
    fs::rename(aside, snapshots, moved);
    ASSERT_FALSE(moved) << moved.message();
    ASSERT_EQ(ActivePageFile(), "Navigation.vemx");

    // These buttons act without leaving the page. That is checked after each press, since the next
    // one is looked up by its caption on the page then shown.
    for (const char* button :
         {"Previous day", "Next day", "Log: previous day", "Log: next day", "Message read", "Message done"}) {
        EXPECT_TRUE(ClickPageButton(button)) << button;
        Settle(150);
        ASSERT_EQ(ActivePageFile(), "Navigation.vemx") << button;
    }
    for (const char* button : {"Call panel 3", "Panel 3 on duty", "Panel 4 standby", "Attended", "Unattended",
                               "Alongside", "Sailing", "Call all"}) {
        // Cleared for each button, so each has to send a force command of its own; one call left
        // over from the button before would hide a button that sends nothing.
        ASSERT_TRUE(control.ClearCallLog());
        EXPECT_TRUE(ClickPageButton(button)) << button;
        EXPECT_TRUE(WaitForCall(control, {kForceCommandPosition})) << button;
    }
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"), QStringLiteral("error"))) << MetTexts(met);
    ASSERT_NE(MainFrame(), nullptr);
}

TEST(OperatorSuite, LogsInAsADemoUser)
{
    // Logged out, the login binding names nobody once the logout is logged.
    ASSERT_TRUE(OpenProcessPage("Station.vemx"));
    // Logging out first gives the test a known start, whatever login the tests before it left
    // behind.
    ASSERT_TRUE(ClickPageButton("Log out"));
    ASSERT_TRUE(OpenProcessPage("TimeAndLogin.vemx"));
    EXPECT_TRUE(WaitFor([] { return AnyTextMatches(QStringLiteral("^----$")); }));
    // The login dialog takes the chief engineer; the pages and the operator
    // log name him.
    ASSERT_TRUE(OpenProcessPage("Station.vemx"));
    TakeMet();
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.ClearCallLog());
    // Prepared before the click, because the credentials are asked for as a consequence of it.
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    ASSERT_TRUE(ClickPageButton("Log in..."));
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    EXPECT_TRUE(WaitFor([] { return AnyTextMatches(QStringLiteral("^2$")); })) << "no login level 2 shown";
    // Demands exactly one record since the log was cleared: a login that is logged twice fails as
    // much as one that is not logged.
    EXPECT_TRUE(WaitFor([&] { return OperatorLogRecordsWith(control, u"User Logged In: Chief") == 1; }));
    // The record must carry the user's name, not the placeholder that stands for it in the message
    // text.
    EXPECT_EQ(OperatorLogRecordsWith(control, u"(UserName)"), 0);
    ASSERT_TRUE(OpenProcessPage("TimeAndLogin.vemx"));
    EXPECT_TRUE(WaitFor([] { return AnyTextMatches(QStringLiteral("^Chief$")); }));
    Screenshot("logged-in");
    // Left alone past the idle limit, the login ends: the page names nobody,
    // though the session keeps the name for its next log entry.
    Drawing::ILoginSession* session = PagesLoginSession();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(MainFrame(), nullptr);
    // The station's own limit, read before it is changed so that it can be put back below.
    const int32_t idleLimit = MainFrame()->GetSettings().maxSessionIdleTimeout;
    // Two seconds instead of the station's limit, which would be far longer than the wait allows.
    session->SetIdleLogoutSeconds(2);
    EXPECT_TRUE(WaitFor([session] { return !session->IsLoggedIn(); }, kPageWaitMs));
    // The wait above is an EXPECT, so this line is reached even when the login did not end, and
    // later tests do not lose their logins after two idle seconds.
    session->SetIdleLogoutSeconds(idleLimit);
    EXPECT_TRUE(WaitFor([] { return AnyTextMatches(QStringLiteral("^----$")); }));
    EXPECT_FALSE(AnyTextMatches(QStringLiteral("^Chief$")));
    Screenshot("idle-logout");
    ASSERT_TRUE(OpenProcessPage("Station.vemx"));
    ASSERT_TRUE(ClickPageButton("Log out"));
    // Stricter than most tests: no message of any text may have come up during the whole course,
    // not only none about something not found.
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"))) << MetTexts(met);
}

TEST(OperatorSuite, AProtectedButtonAsksForItsLevelAndADemoUserPasses)
{
    OperatorStation& station = OperatorRun::Station();
    ASSERT_TRUE(OpenProcessPage("Commands.vemx"));
    // Looked up by what it asks for rather than by a caption. The click goes to the panel's target
    // point, where the button lies.
    Drawing::Element* panel = PanelAskingForLevel2();
    ASSERT_NE(panel, nullptr) << "the Commands page has no panel that asks for level 2";
    QWidget* widget = nullptr;
    QPoint point;
    // The button fills the panel's middle.
    ASSERT_TRUE(ElementTarget(*panel, widget, point));
    SimulatorControlClient control("127.0.0.1", station.IoServerPort());
    // Gives the channel a known value and, with the log cleared after it, makes sure that any "Set
    // Channel: 4003" record found later comes from the protected button.
    ASSERT_TRUE(control.SetChannelValue(4003, 40));
    ASSERT_TRUE(control.ClearCallLog());
    TakeMet();

    // An operator's level is too low: told so, and the dialog is left.
    AnswerCredentials(QStringLiteral("Operator"), QStringLiteral("operator"));
    Click(widget, point);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    std::vector<Met> met;
    EXPECT_TRUE(WaitFor([&] {
        TakeInto(met);
        return AnyMet(met, QStringLiteral("message"), QStringLiteral("too low"));
    })) << MetTexts(met);
    // That something does not happen cannot be waited for. The second gives an action that was
    // wrongly let through the time to reach the log before the count is taken.
    Settle(1000);
    EXPECT_EQ(OperatorLogRecordsWith(control, u"Set Channel: 4003"), 0);

    // The chief engineer's level suffices: the action runs and is logged.
    AnswerCredentials(QStringLiteral("chief"), QStringLiteral("chiefeng"));
    Click(widget, point);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    // The log was not cleared between the two attempts, so a count of 1 shows both that the chief
    // engineer's click worked and that the operator's did not. The user name is typed in lower
    // case here and as "Chief" in other tests; both are expected to be accepted.
    EXPECT_TRUE(WaitFor([&] { return OperatorLogRecordsWith(control, u"Set Channel: 4003") == 1; }));
    TakeInto(met);
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"), QStringLiteral("Wrong Password"))) << MetTexts(met);
    Screenshot("protected-button");
    ASSERT_NE(MainFrame(), nullptr);
}

TEST(OperatorSuite, ColourSchemeChangesThePixels)
{
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitForPage({"Overview.vemx"}));
    // Lets the page finish its first painting; a picture taken too early would differ from the
    // later one without any change of colours.
    Settle(1000);
    const QImage before = Screenshot("scheme-before");
    TakeMet();
    ASSERT_TRUE(ChooseGeneralMenuCommand(kFirstColourScheme + 3)) << MetTexts(TakeMet());
    Settle(1500);
    const QImage after = Screenshot("scheme-after");
    // Images of different sizes are unequal in any case, so the comparison after this says
    // something about colours only when the sizes agree.
    ASSERT_EQ(before.size(), after.size());
    EXPECT_NE(before, after);
    // Puts the first scheme back for the tests that follow, some of which look for certain
    // colours.
    EXPECT_TRUE(ChooseGeneralMenuCommand(kFirstColourScheme));
    TakeMet();
}

// The Station page, reached as the operator reaches it.
TEST(OperatorSuite, StationPageControlsReachTheServer)
{
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(OpenProcessPage("Station.vemx"));
    Settle(500);
    TakeMet();
    // Clicks the first button that has this caption and a target on the screen, then waits briefly
    // so the action can run. The elements are gathered anew for each click, as the page may have
    // been rebuilt since.
    const auto clickText = [](const std::u16string& caption) {
        std::vector<Drawing::Element*> elements;
        CollectElements(ActivePageRoot(), elements);
        for (Drawing::Element* element : elements) {
            auto* button = dynamic_cast<Drawing::Button*>(element);
            QWidget* widget = nullptr;
            QPoint point;
            if (button != nullptr && std::u16string(button->GetText().View()) == caption
                && ElementTarget(*element, widget, point)) {
                Click(widget, point);
                Settle(300);
                return true;
            }
        }
        return false;
    };
    // One step of this test: empty the call log, click, and wait for one of the positions. An
    // empty list means that no particular call is awaited. The checks are EXPECTs, so one button
    // that fails does not stop the rest from being tried.
    const auto clicked = [&](const std::u16string& caption, std::initializer_list<int32_t> positions) {
        EXPECT_TRUE(control.ClearCallLog());
        EXPECT_TRUE(clickText(caption)) << platform::ToUtf8(caption);
        if (positions.size() != 0) {
            EXPECT_TRUE(WaitForCall(control, positions)) << platform::ToUtf8(caption);
        }
    };

    // The login level shows right of its label.
    const auto levelText = [] {
        // Finds the text box by its exact place on the page, x 215 and y 320, because its text is
        // the very thing to be checked. Moving the box on the Station page means changing these
        // numbers; until then the words "no level box" appear in the failure message.
        std::vector<Drawing::Element*> elements;
        CollectElements(ActivePageRoot(), elements);
        for (Drawing::Element* element : elements) {
            auto* box = dynamic_cast<Drawing::TextBox*>(element);
            if (box != nullptr && box->GetRect().x == 215.0f && box->GetRect().y == 320.0f)
                return platform::ToUtf8(box->GetText().View());
        }
        return std::string("no level box");
    };
    // With this login the level box has to change to 4, and after the logout further down to 0.
    // Polling is needed because the page follows the login with a delay.
    clicked(u"Log in as Operator", {kOperatorLogPosition});
    EXPECT_TRUE(WaitFor([&] { return levelText() == "4"; })) << "the login level of Operator: " << levelText();
    clicked(u"Stop horn", {kStopHornPosition});
    clicked(u"Night colours", {kOperatorLogPosition});
    clicked(u"Day colours", {kOperatorLogPosition});
    clicked(u"Pulse fire pump", {kSetChannelDataPosition});
    // Starts a lock that outlives this test. The lock button's test below therefore waits up to 45
    // seconds for the channel to read 0 before it begins.
    clicked(u"Lock fire pump 30 s", {kSetChannelDataPosition});
    clicked(u"Print alarm page", {kPrintPagesPosition});
    clicked(u"Print demand log", {kPrintPagesPosition});
    std::vector<Met> met;
    EXPECT_TRUE(WaitFor([&] {
        return TakeInto(met), AnyMet(met, QStringLiteral("message"), QStringLiteral("No Data to be printed"));
    })) << MetTexts(met);
    // Skipping asks for the password first; the watcher cancels it.
    clicked(u"Skip TT4004", {});
    clicked(u"Unskip TT4004", {});
    clicked(u"Log in...", {});
    // The cancelled dialogs are known only by the entries the driver made for them, so the list
    // has to be gathered up to this point without being emptied.
    EXPECT_TRUE(WaitFor([&] { return TakeInto(met), AnyMet(met, QStringLiteral("dialog")); })) << MetTexts(met);
    clicked(u"Log in as Operator", {kOperatorLogPosition});
    clicked(u"Log out", {kOperatorLogPosition});
    EXPECT_TRUE(WaitFor([&] { return levelText() == "0"; })) << "the login level after logout: " << levelText();
    Screenshot("page-Station-used");
    TakeInto(met);
    ExpectNothingMissing(met);
    // The operator the other steps expect.
    clicked(u"Log in as Operator", {kOperatorLogPosition});
    ASSERT_NE(MainFrame(), nullptr);
}

// A lock's button shows its running colour while the lock counts and its
// own again once the lock has ended, as painted, the page not shown anew.
TEST(OperatorSuite, TheLockButtonIsDrawnNormalOnceItsLockEnds)
{
    // The channel that reads 0 while no lock is running; the test takes it as the sign for the
    // start and the end of the lock.
    constexpr int32_t kLockedPump = 4102;
    ASSERT_TRUE(OpenProcessPage("Station.vemx"));
    // The lock an earlier step started ends first.
    ASSERT_TRUE(WaitFor([] { return ChannelValue(kLockedPump) == 0; }, 45000));
    Settle(500);
    Drawing::Button* lock = nullptr;
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* button = dynamic_cast<Drawing::Button*>(element);
        if (button != nullptr && std::u16string(button->GetText().View()) == u"Lock fire pump 30 s")
            lock = button;
    }
    ASSERT_NE(lock, nullptr);
    CMimicViewNew* view = ActivePageView();
    ASSERT_TRUE(view != nullptr && view->GetPlayArea() != nullptr);
    // A point of the body left of the caption, as last painted.
    const Drawing::Rect rect = lock->GetRect();
    // Converts a point of the page into a pixel of the play area: 10 units in from the button's
    // left edge at half its height, run through the current zoom. Without the transformation the
    // point would be right only at a zoom of 1 without an offset.
    const Drawing::Vector at
        = view->GetPlayArea()->GetZoomTransform().TransformPoint({rect.x + 10, rect.y + rect.height / 2});
    const QPoint pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    // Reads the picture the program itself painted last. Grabbing the widget would make it paint
    // anew and so hide a button that was not redrawn when its lock ended.
    const auto painted = [&] { return view->GetPlayArea()->GetBackBuffer().pixelColor(pixel); };
    // Taken while no lock is running, so it is the colour the button has to return to. The test
    // needs no fixed colour value and works under any scheme in which the two states differ.
    const QColor normal = painted();
    QWidget* widget = nullptr;
    QPoint point;
    ASSERT_TRUE(ElementTarget(*lock, widget, point));
    Click(widget, point);
    ASSERT_TRUE(WaitFor([&] { return painted() != normal; }, 5000)) << "drawn running while the lock counts";
    Screenshot("lock-button-running");
    ASSERT_TRUE(WaitFor([] { return ChannelValue(kLockedPump) == 0; }, 45000));
    // Only a second is allowed after the channel has gone back to 0, so the redraw has to follow
    // from the end of the lock and not from some later, unrelated painting.
    EXPECT_TRUE(WaitFor([&] { return painted() == normal; }, 1000)) << "drawn normal within a second of its end";
    Screenshot("lock-button-ended");
}

TEST(OperatorSuite, IoServerRestartShowsTheNoticeAndRecovers)
{
    OperatorStation& station = OperatorRun::Station();
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitForPage({"Overview.vemx"}));
    TakeMet();
    station.StopIoServer();
    // The connection-lost notice: a message, or the function buttons but
    // the last one (which quits then) are disabled.
    std::vector<Met> met;
    // Either sign is enough, the message or the disabled first button. The list is checked for
    // being empty before front() is used, and front() is the button with the lowest control id
    // because BottomButtons sorts them.
    const bool notice = WaitFor(
        [&] {
            TakeInto(met);
            const std::vector<CZEVButton*> buttons = BottomButtons();
            return AnyMet(met, QStringLiteral("message"), QStringLiteral("lost"))
                || (!buttons.empty() && !buttons.front()->IsButtonEnabled());
        },
        kReconnectWaitMs);
    EXPECT_TRUE(notice) << MetTexts(met);
    Screenshot("server-lost");
    std::string error;
    ASSERT_TRUE(station.StartIoServer(error)) << error;
    SimulatorControlClient control("127.0.0.1", station.IoServerPort());
    // The value is written after the restart and differs from the 7.25 an earlier test set, so the
    // page can only show it when the program is really reading from the new server process.
    ASSERT_TRUE(control.SetChannelValue(1003, 4.75));
    EXPECT_TRUE(WaitFor([] { return AnyTextMatches(QStringLiteral("^4\\.75$")); }, kReconnectWaitMs));
    Screenshot("server-back");
    ASSERT_NE(MainFrame(), nullptr);
}

namespace {

// Looks at buttons only, despite the general return type, and compares the whole caption. The
// first match is returned, null if there is none.
Drawing::Element* PageElementShowing(const std::u16string& text)
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        if (auto* button = dynamic_cast<Drawing::Button*>(element);
            button != nullptr && button->GetText().View() == text)
            return element;
    }
    return nullptr;
}

// The number a bound text of the page's row at y shows, or NaN.
double ShownNumberAt(float y)
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* box = dynamic_cast<Drawing::TextBox*>(element);
        // A row is identified by the exact y of its box, and x from 900 upwards picks the column
        // with the bound values, leaving out labels and buttons further left. Both follow the
        // layout of the Values page.
        if (box == nullptr || box->GetRect().y != y || box->GetRect().x < 900.0f)
            continue;
        const std::string text = platform::ToUtf8(std::u16string(box->GetText().View()));
        try {
            // Reads the number at the start of the text and ignores what follows it, such as a
            // unit. A text that does not start with a number throws and becomes NaN, which
            // compares unequal to everything, so a wait for a certain value just goes on.
            return std::stod(text);
        } catch (const std::exception&) {
            return std::nan("");
        }
    }
    return std::nan("");
}

// The first channel list of the page shown, or null. The pointer leads into the page's own
// elements and is for use only while that page stays shown.
Drawing::Windows::ChannelList* PageChannelList()
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        if (auto* list = dynamic_cast<Drawing::Windows::ChannelList*>(element))
            return list;
    }
    return nullptr;
}

// Chosen over the UTF-8 version by a u"" caption. It considers only the first button with the
// caption: if that one has no target on the screen the answer is false, even if another button has
// the same text.
bool ClickPageButton(const std::u16string& caption)
{
    Drawing::Element* element = PageElementShowing(caption);
    QWidget* widget = nullptr;
    QPoint point;
    if (element == nullptr || !ElementTarget(*element, widget, point))
        return false;
    Click(widget, point);
    return true;
}

} // namespace

TEST(OperatorSuite, ValuesPageWritesRetainedValuesVariablesAndTheChannelList)
{
    ASSERT_TRUE(OpenProcessPage("Values.vemx"));
    TakeMet();
    constexpr float kCounterRow = 20.0f;
    // The retained counter is this station's own, shown by its bound text.
    const double shown = ShownNumberAt(kCounterRow);
    // A counter that shows no number counts as 0, so the press has to bring it to 5; one that
    // shows 10 has to reach 15. The test thus works however often the counter was raised before.
    const double counter = std::isnan(shown) ? 0.0 : shown;
    ASSERT_TRUE(ClickPageButton(u"Counter +5"));
    EXPECT_TRUE(WaitFor([&] { return ShownNumberAt(kCounterRow) == counter + 5.0; }))
        << "counter shows " << ShownNumberAt(kCounterRow);
    // The set point goes to the server.
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.ClearCallLog());
    ASSERT_TRUE(ClickPageButton(u"Set point +5"));
    EXPECT_TRUE(WaitForCall(control, {kSetVariableValuePosition}));
    // The channel list: a channel by its tag, then the reset.
    Drawing::Windows::ChannelList* list = PageChannelList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickPageButton(u"TT1001"));
    // The list is polled because the button's action reaches it after the click has returned.
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<int32_t>& shown = list->GetChannels();
        return std::find(shown.begin(), shown.end(), 1001) != shown.end();
    }));
    Screenshot("values");
    ASSERT_TRUE(ClickPageButton(u"Reset list"));
    // Emptying the list checks the reset button and also leaves no channel in it for the next
    // test.
    EXPECT_TRUE(WaitFor([&] { return list->GetChannels().empty(); }));
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"))) << MetTexts(met);
    ASSERT_NE(MainFrame(), nullptr);
}

// The Lists page's channel list, the operator's watch list, filled from the
// page by a channel's tag and emptied again.
TEST(OperatorSuite, ListsPageFillsItsChannelList)
{
    ASSERT_TRUE(OpenProcessPage("Lists.vemx"));
    TakeMet();
    Drawing::Windows::ChannelList* list = PageChannelList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickPageButton(u"TT1002"));
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<int32_t>& shown = list->GetChannels();
        return std::find(shown.begin(), shown.end(), 1002) != shown.end();
    }));
    Screenshot("lists-channel-list");
    // Resets this page's list too, so a repeated run of the steps starts with an empty one.
    ASSERT_TRUE(ClickPageButton(u"Reset list"));
    EXPECT_TRUE(WaitFor([&] { return list->GetChannels().empty(); }));
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"))) << MetTexts(met);
}

// Ctrl+R and Ctrl+T after their passwords; a demo log file replays onto
// the Overview page and the player gives the server back on closing.
TEST(OperatorSuite, ReplayDialogsOpenAfterTheirPasswordsAndADemoLogReplays)
{
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitForPage({"Overview.vemx"}));
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    // A known value of the server that differs from the 6.35 in the log file. The change of the
    // text to 6.35 and later back to 4.75 shows which source the page is reading.
    ASSERT_TRUE(control.SetChannelValue(1003, 4.75));
    TakeMet();
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    // Asks the frame again on each use instead of keeping a pointer, since the dialog exists only
    // once the command has run. The visible check is separate because a closed dialog may still
    // exist, hidden.
    const auto serverDialog = [] { return MainFrame()->Commands().ReplayServerDialog(); };
    ASSERT_TRUE(WaitFor([&] { return serverDialog() != nullptr && serverDialog()->isVisible(); }));
    QWidget* close = serverDialog()->Control(CReplayServerDlg::kClose);
    Click(close, close->rect().center());
    EXPECT_TRUE(WaitFor([&] { return !serverDialog()->isVisible(); }));

    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    const auto player = [] { return MainFrame()->Commands().ReplayPlayer(); };
    ASSERT_TRUE(WaitFor([&] { return player() != nullptr && player()->isVisible(); }));
    const auto clickPlayer = [&](int id) {
        QPushButton* button = player()->Button(id);
        Click(button, button->rect().center());
    };
    // The file name is prepared first, as the Open button asks for it at once.
    AnswerFileName(QStringLiteral("GMT_20240101_0000.QOR"));
    clickPlayer(CReplayDialog::kOpen);
    ASSERT_TRUE(WaitFor(FileNameAnswered)) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([&] { return player()->FileName() == u"GMT_20240101_0000.QOR"; })) << MetTexts(TakeMet());
    EXPECT_EQ(player()->Label(CReplayDialog::kDurationLabel)->text(), QStringLiteral("01:05:30"));
    // Before Play is pressed the file's value must not be on the page. Otherwise the wait after
    // the press would be fulfilled from the start and prove nothing.
    EXPECT_FALSE(AnyTextMatches(QStringLiteral("^6\\.35$")));
    clickPlayer(CReplayDialog::kPlay);
    // PT1003 reads 6.35 through the whole file.
    EXPECT_TRUE(WaitFor([] { return AnyTextMatches(QStringLiteral("^6\\.35$")); }, kPageWaitMs));
    Screenshot("replay");
    // Hidden, the player leaves its return button, which brings it back.
    clickPlayer(CReplayDialog::kHide);
    ASSERT_TRUE(WaitFor([&] {
        return !player()->isVisible() && player()->ReturnButton() != nullptr && player()->ReturnButton()->isVisible();
    }));
    // Reached through the player, whose return button is a small window of its own. After the
    // click the two must have changed places again: player visible, return button hidden.
    QWidget* returnButton = player()->ReturnButton()->Button();
    Click(returnButton, returnButton->rect().center());
    ASSERT_TRUE(WaitFor([&] { return player()->isVisible() && !player()->ReturnButton()->isVisible(); }));
    // With the player's focus, F7 still opens the General menu.
    ASSERT_TRUE(ChooseMenuCommand(FrameCommands::kLogFileChooser, [&] {
        QPushButton* play = player()->Button(CReplayDialog::kPlay);
        play->setFocus();
        // The key is sent to the player's own button, not through TypeKey, because the point is
        // that F7 works while another window than the main one has the focus.
        QTest::keyClick(play, Qt::Key_F7);
    }));
    ASSERT_TRUE(WaitFor([] {
        CDialogSelectLogFile* chooser = MainFrame()->LogFiles().Chooser();
        return chooser != nullptr && chooser->isVisible();
    }));
    // Only the opening of the chooser matters here, so it is cancelled by a direct call.
    MainFrame()->LogFiles().Chooser()->OnCancel();
    // Closing the player has to end the replay. The page is then expected to show the server's
    // value again, the 4.75 set at the start.
    clickPlayer(CReplayDialog::kClose);
    EXPECT_TRUE(WaitFor([&] { return !player()->isVisible(); }));
    // The server's own value again.
    EXPECT_TRUE(WaitFor([] { return AnyTextMatches(QStringLiteral("^4\\.75$")); }, kPageWaitMs));
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"))) << MetTexts(met);
    ASSERT_NE(MainFrame(), nullptr);
}

namespace {

// Searches the top-level windows anew on each call and returns null when there is no download
// window. Tests use it to learn that the window has gone, so its result should not be kept across
// a wait.
CDownloadDlg* DownloadWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = dynamic_cast<CDownloadDlg*>(window))
            return dialog;
    }
    return nullptr;
}

} // namespace

TEST(OperatorSuite, ADownloadShowsItsProgressWindowUntilItEnds)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.StartDownload(4, 8000));
    ASSERT_TRUE(WaitFor([] {
        CDownloadDlg* window = DownloadWindow();
        return window != nullptr && window->isVisible();
    }));
    CDownloadDlg* window = DownloadWindow();
    // A reference into the window: it is valid only as long as the window exists, which ends with
    // the download.
    CFieldBusDisplayGrid& grid = window->Grid();
    EXPECT_EQ(grid.GetCell(0, 0)->text, QStringLiteral("JYX01"));
    // GetCell takes the column first and the row second. (0, 1) is the name in the second row, and
    // (1, 3) the percentage in the fourth.
    EXPECT_EQ(grid.GetCell(0, 1)->text, QStringLiteral("JYX02 - Retry: 1 -"));
    EXPECT_TRUE(grid.GetCell(1, 3)->text.endsWith(QStringLiteral(" %")));
    EXPECT_GT(grid.GetRowHeight(3), 0);
    // Row 3 has a height and row 4 has none, so exactly the rows up to the fourth are visible.
    EXPECT_EQ(grid.GetRowHeight(4), 0);
    const QString first = grid.GetCell(1, 0)->text;
    // The order of the two conditions matters: if the window has gone, the grid has gone with it,
    // and the first condition keeps the second from reading it. A download that ends quickly
    // therefore counts as having moved.
    EXPECT_TRUE(WaitFor([&] { return DownloadWindow() == nullptr || grid.GetCell(1, 0)->text != first; }))
        << "the percentages move";
    // Looked up again rather than using the pointer from above, which may no longer be valid after
    // the wait.
    if (CDownloadDlg* shown = DownloadWindow())
        KeepPicture(shown->grab().toImage(), "download-window.png");
    EXPECT_TRUE(WaitFor([] { return DownloadWindow() == nullptr; })) << "the window goes with the download";
}

TEST(OperatorSuite, TheServiceConsoleReportsOpensDisplaysAndShowsPages)
{
    ASSERT_NE(MainFrame(), nullptr);
    // Started: the passwords come from the active server.
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }));
    TakeMet();
    // Ctrl+D asks for password 5; the captain (level 0) passes.
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    ASSERT_TRUE(WaitFor([] { return DebugConsole() != nullptr && DebugConsole()->isVisible(); }))
        << MetTexts(TakeMet());
    // Becomes null by itself when the console is destroyed. The test uses that further down to see
    // that Esc has really closed the window.
    QPointer<CDebug> console = DebugConsole();
    EXPECT_EQ(console->RightsLevel(), 0);

    EXPECT_TRUE(ConsoleCommand(*console, QStringLiteral("RP S")).contains(QStringLiteral("Server_1 status: active.")))
        << console->Edit().toPlainText().toStdString();
    ConsoleCommand(*console, QStringLiteral("FBD N"));
    ASSERT_TRUE(WaitFor([&] {
        CFieldBusDisplayBase* network = console->DisplayOf(CDebug::Display::Network);
        return network != nullptr && network->isVisible();
    }));
    EXPECT_EQ(console->DisplayOf(CDebug::Display::Network)->TemplateId(), 144);
    KeepPicture(console->grab().toImage(), "service-console.png");
    ConsoleCommand(*console, QStringLiteral("MPG 2"));
    EXPECT_TRUE(WaitForPage({"Cooling.vemx"}));

    // Open: the same window again, without a password.
    TypeKey(Qt::Key_D, Qt::ControlModifier);
    Settle(500);
    // Compares the pointers: a second Ctrl+D has to bring back the same window, not create another
    // one.
    EXPECT_EQ(DebugConsole(), console.data());
    std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("dialog"))) << MetTexts(met);

    // Closed with Esc: the next Ctrl+D asks again (the watcher cancels it).
    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    // The next Ctrl+D is pressed only after the console is gone; pressed earlier it would find the
    // old window and not ask for a password.
    ASSERT_TRUE(WaitFor([&] { return console.isNull(); }));
    TypeKey(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] {
        TakeInto(met);
        return AnyMet(met, QStringLiteral("dialog"));
    })) << MetTexts(met);
    Settle(500);
    // The password dialog was cancelled, so no console may have opened. The half second before
    // gives a wrong opening time to show.
    EXPECT_EQ(DebugConsole(), nullptr);
}

namespace {

// The group charts of the page shown with runs whose histories hold samples.
int GroupChartsShowingRuns()
{
    // Counts the charts, not the runs: a chart adds 1 when the history of its first run holds at
    // least one point. Charts without runs are passed over.
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    int showing = 0;
    for (Drawing::Element* element : elements) {
        auto* chart = dynamic_cast<Drawing::Windows::GroupChart*>(element);
        if (chart == nullptr || chart->GetRunCount() == 0)
            continue;
        // Held while the history is looked up and its points are read, so that they cannot change
        // in the middle of the check.
        std::shared_lock lock(chart->GetLock());
        const Drawing::Windows::IChannelValueLogHistory* history = chart->GetRun(0)->GetHistory();
        showing += history != nullptr && !history->GetPoints().empty() ? 1 : 0;
    }
    return showing;
}

} // namespace

namespace {

// The first log chart of the page shown, or null; like the other page pointers it is good only
// while the page stays shown.
Drawing::Windows::LogChart* PageLogChart()
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        if (auto* chart = dynamic_cast<Drawing::Windows::LogChart*>(element))
            return chart;
    }
    return nullptr;
}

// The channels of the log chart's operator runs.
std::vector<uint32_t> LogChartPlayModeChannels(const Drawing::Windows::LogChart& chart)
{
    std::vector<uint32_t> channels;
    // The operator's runs follow the designed ones in the chart's numbering. With two designed
    // runs and one added by the operator, only index 2 is looked at; a run that is not a channel
    // run is left out.
    const uint32_t first = chart.GetDesignRunCount();
    for (uint32_t i = first; i < first + chart.GetPlayModeRunCount(); ++i) {
        if (const auto* run = dynamic_cast<const Drawing::Windows::TrendChartChannelRun*>(chart.GetRun(i)))
            channels.push_back(run->GetChannelNumber());
    }
    return channels;
}

// Clicks an element inside panels: its centre.
bool ClickNested(Drawing::Element& element)
{
    // Only rectangular elements have a centre to click on; others give false. The point is handed
    // on in the element's own coordinates together with the element, and ClickAt finds the place
    // on the screen.
    const auto* rectangular = dynamic_cast<const Drawing::RectangularElement*>(&element);
    if (rectangular == nullptr)
        return false;
    const Drawing::Rect rect = rectangular->GetRect();
    return ClickAt(element, {rect.x + rect.width / 2, rect.y + rect.height / 2});
}

bool ClickNestedButton(const std::u16string& caption)
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* button = dynamic_cast<Drawing::Button*>(element);
        // The first button with the caption decides, also when it cannot be clicked.
        if (button != nullptr && std::u16string(button->GetText().View()) == caption)
            return ClickNested(*button);
    }
    return false;
}

// The chart exports in the station's trend-export folder.
std::vector<fs::path> TrendExports()
{
    std::vector<fs::path> found;
    std::error_code code;
    // An error on the way is put into code instead of being thrown, and an entry reached with an
    // error is not taken into the list. The walk covers the whole scratch folder, so the export
    // folder's exact place is not needed here.
    for (auto it = fs::recursive_directory_iterator(OperatorRun::Station().Work(), code);
         it != fs::recursive_directory_iterator(); it.increment(code)) {
        const std::string name = it->path().filename().string();
        if (!code && name.rfind("trendinglog_", 0) == 0 && it->path().extension() == ".csv")
            found.push_back(it->path());
    }
    return found;
}

} // namespace

TEST(OperatorSuite, TheTrendsPageGroupChartsShowTheirRuns)
{
    ASSERT_TRUE(OpenProcessPage("Trends.vemx"));
    // The trend memory chart and the one on the back-filled CSV days.
    EXPECT_TRUE(WaitFor([] { return GroupChartsShowingRuns() == 2; }, kPageWaitMs)) << GroupChartsShowingRuns();

    // The log chart beside its text box and buttons.
    TakeMet();
    Drawing::Windows::LogChart* log = PageLogChart();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetDesignRunCount(), 2u);
    EXPECT_EQ(log->GetSymbolRunCount(), 1u);
    // The box is recognised by having actions for entered text, as it has no caption to search
    // for. If a page had several, the last one would be used.
    Drawing::TextBox* box = nullptr;
    {
        std::vector<Drawing::Element*> elements;
        CollectElements(ActivePageRoot(), elements);
        for (Drawing::Element* element : elements) {
            auto* candidate = dynamic_cast<Drawing::TextBox*>(element);
            if (candidate != nullptr && !candidate->GetTextEnteredActions().IsEmpty())
                box = candidate;
        }
    }
    ASSERT_NE(box, nullptr);
    // Keys go to the window in front, so the main window is brought there before the box is
    // clicked and the channel number typed.
    EXPECT_TRUE(ActivateMainWindow());
    ASSERT_TRUE(ClickNested(*box));
    for (const int key : {Qt::Key_1, Qt::Key_0, Qt::Key_0, Qt::Key_3})
        TypeKey(key);
    TypeKey(Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<uint32_t> channels = LogChartPlayModeChannels(*log);
        return std::find(channels.begin(), channels.end(), 1003u) != channels.end();
    })) << MetTexts(TakeMet());
    // Once the entry has been handled the box returns to its prompt, which shows that the actions
    // after adding the channel have run as well.
    EXPECT_TRUE(WaitFor([&] { return box->GetText() == Drawing::StringBuffer(u"(Enter Ch#)"); }));

    ASSERT_NE(log->GetCurrentScrollBar(), nullptr);
    // The scroll bar's page size stands for the span of time shown, so zooming in must make it
    // smaller. The value before the click is kept, as the size itself depends on the chart.
    const int64_t page = log->GetCurrentScrollBar()->GetPageSize();
    ASSERT_TRUE(ClickNestedButton(u"Zoom in"));
    EXPECT_TRUE(WaitFor([&] { return log->GetCurrentScrollBar()->GetPageSize() < page; }));

    // Old exports are removed so that the first file found below is the one this click writes.
    for (const fs::path& old : TrendExports())
        fs::remove(old);
    ASSERT_TRUE(ClickNestedButton(u"Export CSV"));
    EXPECT_TRUE(WaitFor([] {
        const std::vector<fs::path> exports = TrendExports();
        if (exports.empty())
            return false;
        std::ifstream in(exports.front(), std::ios::binary);
        std::string header;
        std::getline(in, header);
        // The file is opened again on each poll, since it may be found before its first line is
        // complete. The header has to begin with the time column and name the channel added above
        // in brackets.
        return header.rfind("Time,", 0) == 0 && header.find("(1003)") != std::string::npos;
    }));
    Screenshot("page-Trends-log-chart");

    // Takes the run away again, which checks the button and gives the chart back its designed runs
    // only.
    ASSERT_TRUE(ClickNestedButton(u"Remove 1003"));
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<uint32_t> channels = LogChartPlayModeChannels(*log);
        return std::find(channels.begin(), channels.end(), 1003u) == channels.end();
    }));
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"))) << MetTexts(met);
}

namespace {

// The older page the MDI area shows, or null.
CMimicView* ActiveOlderView()
{
    // Goes through the current MDI child, so this is the page in front. On a newer page the
    // child's widget is of another class and the result is null, which the colour and scheme
    // checks treat as "not yet".
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->MdiArea() == nullptr)
        return nullptr;
    QMdiSubWindow* child = frame->MdiArea()->currentSubWindow();
    return child != nullptr ? dynamic_cast<CMimicView*>(child->widget()) : nullptr;
}

bool OlderPageShowsColour(const QColor& color)
{
    CMimicView* view = ActiveOlderView();
    if (view == nullptr)
        return false;
    // grab() has the view painted into an image. A single pixel of exactly this colour is enough,
    // so the check suits filled areas, whose inner pixels are not blended with their background.
    const QImage image = view->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

// A smoothed line seldom covers a whole pixel: its pixels are the colour
// blended with what lies behind, so they are found by their hue.
bool OlderPageShowsMagentaHue()
{
    CMimicView* view = ActiveOlderView();
    if (view == nullptr)
        return false;
    const QImage image = view->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Red and blue must both exceed green by more than 100 and lie within 40 of each
            // other. Pure magenta (255, 0, 255) passes, and so does magenta half blended with
            // white (255, 128, 255), with 127, 127 and 0. Red alone fails, as blue does not exceed
            // green.
            if (c.red() - c.green() > 100 && c.blue() - c.green() > 100 && std::abs(c.red() - c.blue()) < 40)
                return true;
        }
    return false;
}

// Compares whole texts, including blanks: " 41.0 %" is found only with its leading space.
bool OlderPageShows(const std::u16string& text)
{
    const std::vector<std::u16string> texts = ActiveOlderPageTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

namespace {} // namespace

TEST(OperatorSuite, TheOlderTankPageOpensByNumberAndItsLevelFollowsTheServer)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }));
    TakeMet();
    // The service console shows a page by its number.
    QPointer<CDebug> console = ShowPageFromConsole(18);
    ASSERT_FALSE(console.isNull()) << MetTexts(TakeMet());
    // The text "Close" belongs to the page and serves as the sign that it has been drawn.
    ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Close"); }, kPageWaitMs));

    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    // Two values one after the other: the first might already have been on the page or come with
    // its first drawing, the second shows that it follows later changes.
    ASSERT_TRUE(control.SetChannelValue(1009, 99.5));
    EXPECT_TRUE(WaitFor([] { return OlderPageShows(u"99.5"); }, kPageWaitMs));
    ASSERT_TRUE(control.SetChannelValue(1009, 88.5));
    EXPECT_TRUE(WaitFor([] { return OlderPageShows(u"88.5"); }, kPageWaitMs));
    Screenshot("page-older-tank");

    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    // The console is awaited to be gone before the page buttons are used, so that the keys that
    // follow reach the main window.
    ASSERT_TRUE(WaitFor([&] { return console.isNull(); }));
    ASSERT_TRUE(OpenProcessPage("Overview.vemx"));
    ExpectNothingMissing(TakeMet());
}

// Page 20, an older page: the alarm area's rows, the sliders' value texts,
// the sludge tank's bar (41 %, between its limits) in its normal colour and
// the XY plot's trail. Dragging the slider waits for the older view's
// pointer input.
TEST(OperatorSuite, TheOlderControlsPageShowsItsAlarmAreaAndSliders)
{
    ASSERT_NE(MainFrame(), nullptr);
    TakeMet();
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    // The day tank below its low-low limit: an alarm row.
    ASSERT_TRUE(control.SetChannelValue(1009, 5.0));
    QPointer<CDebug> console = ShowPageFromConsole(20);
    ASSERT_FALSE(console.isNull()) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Sludge tank"); }, kPageWaitMs));

    EXPECT_TRUE(WaitFor([] { return OlderPageShows(u"LT1009"); }, kPageWaitMs));
    EXPECT_TRUE(WaitFor([] { return OlderPageShows(u"Fuel day tank level"); }, kPageWaitMs));
    EXPECT_TRUE(WaitFor([] { return OlderPageShows(u" 41.0 %"); }, kPageWaitMs));
    // The normal colour of the bar. It is looked for in the whole view, exactly as given.
    EXPECT_TRUE(WaitFor([] { return OlderPageShowsColour(QColor(0, 0xA0, 0)); }, kPageWaitMs));
    // The XY plot's trail (magenta) follows its two channels.
    EXPECT_TRUE(WaitFor(OlderPageShowsMagentaHue, kPageWaitMs));
    Screenshot("page-older-controls");

    // Raises the day tank out of its alarm range, so that the alarm made for this page does not
    // stand in the tests that follow.
    ASSERT_TRUE(control.SetChannelValue(1009, 50.0));
    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return console.isNull(); }));

    // The sludge tank's bar dragged upwards writes its channel once, the
    // value the bar shows.
    CMimicView* view = ActiveOlderPageView();
    ASSERT_NE(view, nullptr);
    // The slider is looked up by its name in the page's document. The cast gives null for an
    // object of another kind, which the assertion then reports.
    auto* slider = dynamic_cast<CMOSlider*>(view->Document()->Mimic().FindObjectByName(u"MO:VS:0001"));
    ASSERT_NE(slider, nullptr);
    // Starts the drag from a known value. The wait makes sure that the program has received it; a
    // value that came in during the drag would blur the comparison.
    ASSERT_TRUE(control.SetChannelValue(4003, 40));
    ASSERT_TRUE(WaitFor([] { return ChannelValue(4003) == 40; }));
    // Both points are page units, converted for the current zoom. From y 410 to y 380 is 30 units
    // upwards.
    const QPoint press = OlderPagePoint(*view, 60, 410);
    const QPoint up = OlderPagePoint(*view, 60, 380);
    // QTest delivers the press before it returns, so whether a drag has begun can be checked
    // without waiting.
    QTest::mousePress(view, Qt::LeftButton, {}, press);
    ASSERT_TRUE(slider->IsDragging()) << "the press on the slider started no drag";
    // The value at the press is the base for the check below: 30 of the bar's 150 units on a scale
    // of 100 are 20, so a press at 40 should lead to about 60.
    const double atPress = slider->DragValue();
    // Moves right after the press are dropped, and a move to where the
    // pointer already is never comes: the pointer goes a pixel past and back
    // until a move counts.
    EXPECT_TRUE(WaitFor([&] {
        QTest::mouseMove(view, up + QPoint(0, 1));
        QTest::mouseMove(view, up);
        return slider->DragValue() > atPress + 10;
    })) << "the drag moved nothing";
    // The bar's top followed the pointer 30 page units up, on a zoomed page
    // too: a fifth of the 150-unit bar's 0..100 added (a pixel's rounding
    // aside).
    EXPECT_NEAR(slider->DragValue(), atPress + 30.0 * 100 / 150, 1.0)
        << "zoom " << view->Document()->GetGraph()->zoom() << ": the bar ran away from the pointer";
    Screenshot("page-older-slider-dragged");
    QTest::mouseRelease(view, Qt::LeftButton, {}, up);
    EXPECT_FALSE(slider->IsDragging());
    // Read after the release, so it is the value the slider ended with, and the channel must take
    // exactly this one, without rounding in between.
    const double dragged = slider->DragValue();
    EXPECT_TRUE(WaitFor([dragged] { return ChannelValue(4003) == dragged; }))
        << "the slider wrote " << ChannelValue(4003) << ", the bar showed " << dragged;
    // Sets the channel back to the value it had before the drag.
    ASSERT_TRUE(control.SetChannelValue(4003, 40));

    ASSERT_TRUE(OpenProcessPage("Overview.vemx"));
    ExpectNothingMissing(TakeMet());
}

// Page 17, the older value objects, opened by number: the process value and
// the dynamic text follow their channels, and the pages' colour items are the
// colour scheme's own.
TEST(OperatorSuite, TheOlderValuesPageFollowsItsChannels)
{
    ASSERT_NE(MainFrame(), nullptr);
    TakeMet();
    QPointer<CDebug> console = ShowPageFromConsole(17);
    ASSERT_FALSE(console.isNull()) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Older value objects"); }, kPageWaitMs));

    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    // Two different values, so that the page has to follow a change. Each is formatted with one
    // decimal, as the page shows it: 71.4 becomes "71.4".
    for (const double value : {71.4, 58.6}) {
        ASSERT_TRUE(control.SetChannelValue(1001, value));
        const std::u16string shown = QString::number(value, 'f', 1).toStdU16String();
        EXPECT_TRUE(WaitFor([&] { return OlderPageShows(shown); }, kPageWaitMs)) << value;
    }
    EXPECT_TRUE(WaitFor([] { return OlderPageShows(u"Fuel flow"); }, kPageWaitMs));
    Screenshot("page-older-values");

    const CMOClientEditorInterface facade;
    const void* item = facade.GetColorItem(u"Page.InfoLine.background");
    ASSERT_NE(item, nullptr);
    CZentavialColorSchemes& schemes = GetColorSchemes();
    CColorItem* live = schemes.GetColorItem(u"Page.InfoLine.background");
    // Both ways to the colour must give the same value for the same name. The check after it rules
    // out the case in which they agree only because neither knows the name and both give the
    // fallback colour.
    EXPECT_EQ(facade.GetColorItemValue(item), live->GetColor());
    EXPECT_NE(facade.GetColorItemValue(item), CZentavialColorSchemes::kFallbackColor);
    // An item fetched is given back to the object it came from: one to the schemes, one to the
    // facade.
    schemes.ReleaseColorItem(live);
    facade.ReleaseColorItem(item);

    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return console.isNull(); }));
    ASSERT_TRUE(OpenProcessPage("Overview.vemx"));
    ExpectNothingMissing(TakeMet());
}

namespace {

// The file of the page shown, older pages too.
std::string ShownPageFile()
{
    // Asks the page display, which knows newer and older pages alike. Without a frame or display
    // it gives an empty name, which StepToPage takes as "not shown yet".
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->GetPageDisplay() == nullptr)
        return {};
    return frame->GetPageDisplay()->GetCurrentFile().filename().string();
}

CMimicView* ShownOlderView()
{
    // Any older view that is visible, the first one found among the frame's children. That need
    // not be the page in front; ActiveOlderView gives that one.
    CMainFrame* frame = MainFrame();
    if (frame == nullptr)
        return nullptr;
    for (CMimicView* view : ChildrenOfType<CMimicView>(*frame)) {
        if (view->isVisible())
            return view;
    }
    return nullptr;
}

// Steps through the page cycles to an older page.
bool OpenOlderPage(const std::string& wanted)
{
    // The file name alone is not enough, because the callers go on to use the view; so this also
    // waits until one is visible.
    return StepToPage(wanted, ShownPageFile) && WaitFor([] { return ShownOlderView() != nullptr; });
}

// Pixels of about the first pens' colours in the part of the picture.
int PenPixels(const QImage& image, double left, double top, double right, double bottom)
{
    // The area is given in fractions of the image, so the same call works at any zoom: in a
    // picture 1000 pixels wide, 0.05 to 0.6 covers the columns 50 to 599.
    const QRgb pens[] = {qRgb(250, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0)};
    int found = 0;
    for (int y = static_cast<int>(top * image.height()); y < static_cast<int>(bottom * image.height()); ++y) {
        for (int x = static_cast<int>(left * image.width()); x < static_cast<int>(right * image.width()); ++x) {
            // Near the colour: texts are smoothed into the background.
            const QRgb pixel = image.pixel(x, y);
            // A pixel counts once if its red, green and blue all lie within 60 of one pen. (200,
            // 30, 20) is 50, 30 and 20 away from (250, 0, 0) and counts as red.
            found += std::any_of(std::begin(pens), std::end(pens),
                                 [pixel](QRgb pen) {
                                     return std::abs(qRed(pen) - qRed(pixel)) < 60
                                         && std::abs(qGreen(pen) - qGreen(pixel)) < 60
                                         && std::abs(qBlue(pen) - qBlue(pixel)) < 60;
                                 })
                ? 1
                : 0;
        }
    }
    return found;
}

} // namespace

TEST(OperatorSuite, TheOlderTrendPageDrawsItsTrendAreas)
{
    ASSERT_TRUE(OpenOlderPage("OlderTrend.lxp")) << "shown: " << ShownPageFile();
    CMimicView* view = ShownOlderView();
    ASSERT_NE(view, nullptr);
    // Curves left, legend values right, in the upper (trend logs) and the
    // lower (trend memory, filling since the simulator started) area, within
    // the 1000 x 700 units the areas take of the page.
    std::array<int, 4> counts{};
    // Writes the numbers into counts outside the lambda, so that the failure message can show
    // those of the last poll.
    const auto drawn = [view, &counts] {
        // The picture is cut to the part the trend areas take, as the fractions passed to
        // PenPixels refer to this part and not to the whole view.
        const QImage image = view->grab(QRect(QPoint(0, 0), OlderPagePoint(*view, 1000, 700))).toImage();
        counts = {PenPixels(image, 0.05, 0.1, 0.6, 0.5), PenPixels(image, 0.6, 0.1, 1.0, 0.5),
                  PenPixels(image, 0.05, 0.55, 0.6, 0.95), PenPixels(image, 0.6, 0.55, 1.0, 0.95)};
        // Minimum numbers of pen-coloured pixels for the four parts, in the order upper curves,
        // upper legend, lower curves, lower legend. The lower curves need the fewest, since their
        // memory may hold only a short time.
        return counts[0] > 50 && counts[1] > 20 && counts[2] > 10 && counts[3] > 20;
    };
    EXPECT_TRUE(WaitFor(drawn, kPageWaitMs)) << counts[0] << " " << counts[1] << " " << counts[2] << " " << counts[3];
    // The legends name the pens by their tags.
    EXPECT_TRUE(WaitFor([] { return OlderPageShows(u"TT1001"); }, kPageWaitMs));
    Screenshot("older-trend");
    ExpectNothingMissing(TakeMet());
}

namespace {

// The General menu's Dimming items of the demo station (tinted schemes, the
// inverted ones not offered) and the scheme each selects: none selects 1.
struct SchemeItem {
    // What the menu is asked for, against the number by which a view names its scheme; the two are
    // not interchangeable.
    int32_t command;
    int32_t scheme;
};
constexpr SchemeItem kDayItem{kFirstColourScheme, 0};
// The item three places after the first selects scheme 4, not 3, because no item selects scheme 1.
// The scheme therefore cannot be worked out from the command and is given here.
constexpr SchemeItem kNightItem{kFirstColourScheme + 3, 4};

// The valve image of the page shown under a scheme, chosen as the operator
// chooses one; its variant file is awaited in the station's Images folder.
QImage ValveUnderScheme(SchemeItem item, const fs::path& variant)
{
    const int32_t scheme = item.scheme;
    EXPECT_TRUE(ChooseGeneralMenuCommand(item.command)) << MetTexts(TakeMet());
    // The scheme's variant of the image is made as a file first. Only when it exists can the page
    // refer to it, so the two waits follow this order.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(variant); }, kPageWaitMs)) << variant;
    CMimicView* view = nullptr;
    // Fetches the view anew at each poll, as the change of scheme may bring another one. Both
    // conditions are needed: the view has taken the scheme, and its valve uses the variant file.
    // Only the file names are compared, not the folders.
    const auto shown = [&] {
        view = ActiveOlderView();
        if (view == nullptr || view->ImageScheme() != scheme)
            return false;
        const LxPrimitive* valve = view->Document()->GetGraph()->getPrimitiveFromName("valve.gif");
        return valve != nullptr && fs::path(valve->firstElement()->imageName()).filename() == variant.filename();
    };
    EXPECT_TRUE(WaitFor(shown, kPageWaitMs));
    Settle(1000);
    // Without a view there is nothing to grab; the null image returned makes the caller's check
    // fail.
    if (view == nullptr)
        return {};
    // The valve's place in page units, from (300, 150) to (364, 198), which is 64 by 48 units,
    // converted to pixels of the view.
    const QPoint corner = OlderPagePoint(*view, 300, 150);
    const QPoint end = OlderPagePoint(*view, 364, 198);
    return view->grab(QRect(corner, end)).toImage();
}

} // namespace

// Page 22: the engine-speed gauge, the system borders, the time, a tool tip,
// the tank table and a GIF whose scheme variants the page makes.
TEST(OperatorSuite, TheOlderMiscPageShowsItsObjectsAndTheImageVariantsOfTheScheme)
{
    ASSERT_TRUE(OpenOlderPage("Misc.lxp")) << "shown: " << ShownPageFile();
    TakeMet();
    EXPECT_TRUE(WaitFor([] { return OlderPageShows(u"Active server A"); }, kPageWaitMs));
    EXPECT_TRUE(WaitFor([] { return OlderPageShows(u"PATROL TIMER: OFF"); }, kPageWaitMs));
    CMimicView* view = ActiveOlderView();
    ASSERT_NE(view, nullptr);
    MimicRect tipRect;
    std::u16string tip;
    // Asks the page for the tip directly instead of letting the pointer rest over the valve. The
    // rectangle is filled in as well but not checked.
    EXPECT_TRUE(view->Document()->Mimic().GetToolTipOf(u"MO:TT:0001", tipRect, tip));
    EXPECT_EQ(tip, u"Fuel valve\nopens above 20 % day tank level");
    const std::vector<CGridTT*> grids = ChildrenOfType<CGridTT>(*view);
    // An assertion, because front() in the next line needs a grid to be there.
    ASSERT_EQ(grids.size(), 1u);
    const CGridTT* grid = grids.front();
    EXPECT_EQ(grid->TableCount(), 1) << grid->GetCell(0, 0)->text.toStdString();
    Screenshot("page-older-misc");

    const fs::path images = OperatorRun::Station().Root() / "SETUP" / "MIMICS" / "Images";
    const QImage night = ValveUnderScheme(kNightItem, images / "valve_night.gif");
    Screenshot("page-older-misc-night");
    EXPECT_FALSE(night.isNull());
    // Back to day, the scheme the other steps expect.
    EXPECT_TRUE(ChooseGeneralMenuCommand(kDayItem.command));
    ASSERT_TRUE(OpenProcessPage("Overview.vemx"));
    ExpectNothingMissing(TakeMet());
}

TEST(OperatorSuite, TheOlderTankPagesButtonWritesItsChannelAndItsPickActionOpensItsDialog)
{
    ASSERT_NE(MainFrame(), nullptr);
    TakeMet();
    QPointer<CDebug> console = ShowPageFromConsole(18);
    ASSERT_FALSE(console.isNull()) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Pumps..."); }, kPageWaitMs));
    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return console.isNull(); }));
    CMimicView* view = ActiveOlderPageView();
    ASSERT_NE(view, nullptr);

    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    // The channel is brought to 0 and the program is seen to know it, so the 1 found after the
    // click must come from the button.
    ASSERT_TRUE(control.SetChannelValue(3007, 0));
    ASSERT_TRUE(WaitFor([] { return ChannelValue(3007) == 0; }));
    Click(view, OlderPagePoint(*view, 245, 175));
    EXPECT_TRUE(WaitFor([] { return ChannelValue(3007) == 1; })) << "the push button wrote no 1 to 3007";

    // A double click is what opens the pick action. Its dialog is then looked up by name and is
    // null until it has been opened.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, OlderPagePoint(*view, 365, 175));
    ASSERT_TRUE(WaitFor([view] {
        const CPickActionDlg* dialog = view->PickActionDialog(u"PA:PUMPS");
        return dialog != nullptr && dialog->isVisible();
    })) << "the pick action opened no dialog";
    Screenshot("page-older-tank-pick-action");
    // A guarded pointer, since closing the dialog destroys it. That it turns null is the check
    // that the page has let go of the dialog.
    QPointer<CPickActionDlg> dialog = view->PickActionDialog(u"PA:PUMPS");
    // Closed as the operator closes it: cancelled.
    dialog->close();
    EXPECT_TRUE(WaitFor([&] { return dialog.isNull(); }));

    ASSERT_TRUE(OpenProcessPage("Overview.vemx"));
    TakeMet();
}

namespace {

void RightClick(QWidget* widget, QPoint at)
{
    // Sends the context-menu event that the window system would make of a right click. sendEvent
    // handles it before returning and does not take it over, so the event can live on the stack.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
}

// True only when the status bar stands as top says and the bottom bar and the alarm line both
// stand as bottom says. A state in which those two differ matches neither value, so a wait on it
// fails.
bool BarsShown(bool top, bool bottom)
{
    CMainFrame* frame = MainFrame();
    return frame->StatusBar()->isVisible() == top && frame->BottomBar()->isVisible() == bottom
        && frame->BottomAlarmLine()->isVisible() == bottom;
}

} // namespace

// Ctrl+K, the password of action 8, F6 given the show-mimic function with
// mimic 3: both copies of the configuration database hold it, and F6 shows
// page 3. The groups editor then offers group 9, which the server lacks,
// put there by the step, and drops it from the server's copy after Yes.
TEST(OperatorSuite, FunctionKeysAreAssignedIntoBothDatabaseCopiesAndGroupsTheServerLacksGo)
{
    OperatorStation& station = OperatorRun::Station();
    const fs::path local = station.Root() / "SETUP" / "Config.db";
    const fs::path server = station.ServerDatabase();
    constexpr int kVirtualKeyF6 = 0x75;
    const std::string f6Row = "SELECT count(*) FROM CL_KeyAssign WHERE KeyCode = " + std::to_string(kVirtualKeyF6)
        + " AND FunctionCode = 2 AND Parameters = 'MimicNumber=3;'";
    // The assignment must not exist yet, otherwise the later count of 1 would show nothing.
    ASSERT_EQ(DatabaseNumber(local, f6Row), 0);
    TakeMet();
    // The answer to the inner dialog is registered before the outer one is opened: it comes up
    // during the click on Add, and that click does not return until it has been closed.
    AnswerDialog(QStringLiteral("macroAssign"), [](QWidget& dialog) {
        auto* functions = dialog.findChild<QComboBox*>(QStringLiteral("functions"));
        if (functions != nullptr)
            functions->setCurrentIndex(functions->findData(2));
        if (auto* number = dialog.findChild<QLineEdit*>(QStringLiteral("parameter:MimicNumber")))
            number->setText(QStringLiteral("3"));
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->click();
    });
    AnswerDialog(QStringLiteral("keyAssign"), [](QWidget& dialog) {
        if (auto* key = dialog.findChild<QSpinBox*>(QStringLiteral("virtualKey")))
            key->setValue(kVirtualKeyF6);
        // Add opens the function's dialog and returns when it is closed.
        if (auto* add = dialog.findChild<QPushButton*>(QStringLiteral("add")))
            add->click();
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->click();
    });
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    TypeKey(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    EXPECT_TRUE(WaitFor([] { return DialogAnswered(QStringLiteral("macroAssign")); })) << MetTexts(TakeMet());
    EXPECT_TRUE(WaitFor([&] { return DatabaseNumber(local, f6Row) == 1; })) << MetTexts(TakeMet());
    // Checked without waiting: the local copy has just been seen to hold the row, and the server's
    // copy has to be written before it.
    EXPECT_EQ(DatabaseNumber(server, f6Row), 1) << "the server's copy is written first";
    // Saving leaves exactly one change marker of this type in the server's copy. The button bar's
    // test empties that table before its own save so that it can count to 1 again.
    EXPECT_EQ(DatabaseNumber(server, "SELECT count(*) FROM Changes WHERE Type = 56"), 1);
    EXPECT_EQ(DatabaseNumber(local, "SELECT count(*) FROM CL_KeyAssign WHERE FunctionCode = 9000"), 0)
        << "a key of a function this client lacks was left out on loading, so the save drops it";
    // From here on F6 no longer opens the channel page, and nothing in this suite puts that back.
    // FunctionKeysOpenTheBuiltInPages expects the built-in assignment and therefore has to run
    // before this test.
    TypeKey(Qt::Key_F6);
    EXPECT_TRUE(WaitForPage({"Lubrication.vemx"})) << "shown: " << ActivePageFile();

    // A group the server lacks, as an installation whose server lost it has.
    const std::string group9 = "SELECT GroupNumber FROM CL_Groups WHERE ClientID = 101 AND Number = 5";
    // The row goes into both copies, so that its absence from the server's copy later on can only
    // be the editor's doing. The connection is closed again before the program is asked to open
    // its editor.
    for (const fs::path& database : {local, server}) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db, "INSERT INTO CL_Groups VALUES (101, 1, 5, 9, 3, 0, 0, 3, 0)", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_EQ(DatabaseNumber(server, group9), 9);
    TakeMet();
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    // Answers the question about groups the server does not have with Yes, which is what permits
    // the deletion. It is registered before the key for the same reason as the credentials.
    AnswerMessage(QStringLiteral("not found on the server"), QMessageBox::Yes);
    TypeKey(Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    EXPECT_TRUE(WaitFor(MessageAnswered)) << MetTexts(TakeMet());
    // The query finds no row any more, for which DatabaseNumber gives -1.
    EXPECT_TRUE(WaitFor([&] { return DatabaseNumber(server, group9) == -1; }));
    std::vector<Met> met;
    // The chooser itself is cancelled: the station's copy keeps the group.
    EXPECT_TRUE(WaitFor([&] { return TakeInto(met), AnyMet(met, QStringLiteral("dialog")); })) << MetTexts(met);
    EXPECT_EQ(DatabaseNumber(local, group9), 9);
    Screenshot("function-key-assigned");
}

// Page 23 is a full-screen older page. The demo station keeps the bars on
// full-screen pages until the operator switches a bar off there with a
// right click on it; a right click near the page's top or bottom edge
// switches it on again. Pages that are not full-screen keep their bars.
TEST(OperatorSuite, AFullScreenOlderPageHidesTheBarsSwitchedOffOnIt)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    TakeMet();
    ASSERT_TRUE(OpenOlderPage("FullScreen.lxp")) << "shown: " << ShownPageFile();
    ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Full-screen older page"); }, kPageWaitMs));
    // The test needs both bars visible at the start, as it switches off one after the other and
    // checks the state of both each time.
    ASSERT_TRUE(BarsShown(true, true));
    RightClick(frame->StatusBar(), QPoint(5, 5));
    EXPECT_TRUE(WaitFor([] { return BarsShown(false, true); }));
    RightClick(frame->BottomBar(), QPoint(5, 5));
    EXPECT_TRUE(WaitFor([] { return BarsShown(false, false); }));
    Screenshot("older-full-screen");

    // Page Up leads to the trend page, which is not full-screen, and Page Down back again. The
    // bars must return on the first and be hidden anew on the second, without another right click:
    // the choice is remembered for full-screen pages.
    TypeKey(Qt::Key_PageUp);
    ASSERT_TRUE(WaitFor([] { return ShownPageFile() == "OlderTrend.lxp"; }, kPageWaitMs)) << ShownPageFile();
    EXPECT_TRUE(WaitFor([] { return BarsShown(true, true); }));
    TypeKey(Qt::Key_PageDown);
    ASSERT_TRUE(WaitFor([] { return ShownPageFile() == "FullScreen.lxp"; }, kPageWaitMs)) << ShownPageFile();
    EXPECT_TRUE(WaitFor([] { return BarsShown(false, false); }));

    // The page in front: pages left earlier may still be shown behind it.
    CMimicView* view = ActiveOlderView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Document()->Mimic().HasLayerFlagF());
    // A point 20 pixels below the upper edge brings back the status bar only. The one 10 pixels
    // above the lower edge then brings back the bottom bar with the alarm line, which also leaves
    // the bars shown for later tests.
    RightClick(view, QPoint(view->width() / 2, 20));
    EXPECT_TRUE(WaitFor([] { return BarsShown(true, false); }));
    RightClick(view, QPoint(view->width() / 2, view->height() - 10));
    EXPECT_TRUE(WaitFor([] { return BarsShown(true, true); }));

    ASSERT_TRUE(OpenProcessPage("Overview.vemx"));
    ExpectNothingMissing(TakeMet());
}

TEST(OperatorSuite, SystemInformationOpensAfterItsPasswordAndShowsTheOnlyServerActive)
{
    ASSERT_NE(MainFrame(), nullptr);
    TakeMet();
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    // Asked for anew on each use, since the dialog does not exist until the password has been
    // accepted; closing it only hides it.
    const auto dialog = [] { return MainFrame()->GetSystemInformationDialog(); };
    ASSERT_TRUE(WaitFor([&] { return dialog() != nullptr && dialog()->isVisible(); }));
    // Controls are found by id as plain widgets. The cast to a button is needed to read the
    // checked state and gives null for any other kind of control.
    const auto button = [&](int32_t id) { return qobject_cast<QAbstractButton*>(dialog()->Control(id)); };
    using Dlg = CSystemInformationDlg;
    EXPECT_EQ(dialog()->ControlText(Dlg::kActivity[0]), QStringLiteral("ACTIVE"));
    // Active with redundancy off: its switch checked and disabled.
    EXPECT_TRUE(button(Dlg::kSwitch[0])->isChecked());
    EXPECT_FALSE(button(Dlg::kSwitch[0])->isEnabled());
    EXPECT_FALSE(button(Dlg::kSwitch[2])->isEnabled());
    // The second server's name reads NONE because this station has only one.
    EXPECT_EQ(dialog()->ControlText(Dlg::kName[1]), QStringLiteral("NONE"));
    QAbstractButton* close = button(Dlg::kClose);
    Click(close, close->rect().center());
    EXPECT_TRUE(WaitFor([&] { return !dialog()->isVisible(); }));
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"))) << MetTexts(met);
}

// Ctrl+A with the chief engineer's password opens the Client Properties
// sheet with its nine pages; a change on the Permissions, Show and Joystick
// pages reaches the station INI and the program's settings at once. The
// Printing page lists the server's printers. This station is its main server's machine,
// so its INI goes to no server (the connect-station run shows the copy).
TEST(OperatorSuite, ClientPropertiesSaveIntoTheStationIniAndTheSettings)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    OperatorStation& station = OperatorRun::Station();
    // A reference to the settings the program is using, not a copy, so the comparisons at the end
    // see what the dialog has changed.
    const StationSettings& settings = frame->GetSettings();
    // Switches the present value over, 0 to 1 or 1 to 0, so the test always asks for a real
    // change. The same is done for the tooltips, and the joystick channel alternates between 4711
    // and 4712.
    const int acceptUnattended = 1 - settings.acceptUnattended;
    const int tooltips = 1 - settings.showChannelTooltips;
    // Reads the file from the beginning on each call and looks for the text anywhere in it.
    const auto holds = [](const fs::path& file, const std::string& line) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str().find(line) != std::string::npos;
    };
    const std::string acceptLine = "ACCEPTUNATTENDED=" + std::to_string(acceptUnattended);
    const std::string tooltipLine = "SHOWCHANNELTOOLTIPS=" + std::to_string(tooltips);
    const int diagnosticChannel = settings.joystickAxisChannels.back() == 4711 ? 4712 : 4711;
    const std::string diagnosticLine = "DIAGNOSTIC_CHANNEL=" + std::to_string(diagnosticChannel);
    // The new line must not be in the file beforehand, or finding it after the dialog would say
    // nothing about saving.
    ASSERT_FALSE(holds(station.StationIniPath(), acceptLine));

    TakeMet();
    QStringList printers;
    QStringList captions;
    // Runs while the dialog is open and fills printers and captions by reference. They are
    // therefore compared only after the dialog is known to have been answered.
    AnswerDialog(QStringLiteral("clientProperties"), [&](QWidget& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        if (tabs == nullptr)
            return;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        // Tab 7, looked up within the page: pages share control ids. The channel edits
        // take input only while the joystick is in use, so it goes on and
        // off again around the edit.
        tabs->setCurrentIndex(6);
        QWidget* joystick = tabs->widget(6);
        auto* use = joystick->findChild<QCheckBox*>(QStringLiteral("c1340"));
        auto* diagnostic = joystick->findChild<QLineEdit*>(QStringLiteral("c1146"));
        if (use != nullptr && diagnostic != nullptr) {
            use->click();

            // Selects the old number first, so that the digits typed replace it and are not added
            // to it.
            diagnostic->selectAll();
            QTest::keyClicks(diagnostic, QString::number(diagnosticChannel));
            use->click();
        }
        tabs->setCurrentIndex(0);
        if (auto* accept = dialog.findChild<QCheckBox*>(QStringLiteral("c1106")))
            accept->click();
        tabs->setCurrentIndex(1);
        if (auto* tooltips = dialog.findChild<QCheckBox*>(QStringLiteral("c1109")))
            tooltips->click();
        tabs->setCurrentIndex(2);
        if (auto* demandLog = dialog.findChild<QComboBox*>(QStringLiteral("c1118"))) {
            for (int i = 0; i < demandLog->count(); ++i)
                printers << demandLog->itemText(i);
        }
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->click();
    });
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    ASSERT_TRUE(WaitFor([] { return DialogAnswered(QStringLiteral("clientProperties")); })) << MetTexts(TakeMet());
    EXPECT_EQ(printers,
              (QStringList{QStringLiteral("Alarm Printer"), QStringLiteral("Office Printer"),
                           QStringLiteral("PRINTER:03 on Server")}));
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("Permissions"), QStringLiteral("Show"), QStringLiteral("Printing"),
                           QStringLiteral("Clustering/Panel-PC"), QStringLiteral("Dimming"),
                           QStringLiteral("Miscellaneous"), QStringLiteral("Joystick Configuration"),
                           QStringLiteral("General Page Permissions"), QStringLiteral("DP Keyboard Configuration")}));
    EXPECT_EQ(settings.acceptUnattended, acceptUnattended);
    EXPECT_EQ(settings.showChannelTooltips, tooltips);
    // The diagnostic channel is the last entry of the list of joystick channels, which is why
    // back() is used both here and for choosing the new number.
    EXPECT_EQ(settings.joystickAxisChannels.back(), diagnosticChannel);
    EXPECT_TRUE(holds(station.StationIniPath(), acceptLine));
    EXPECT_TRUE(holds(station.StationIniPath(), tooltipLine));
    EXPECT_TRUE(holds(station.StationIniPath(), diagnosticLine));
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"))) << MetTexts(met);
}

// Ctrl+B, the password of action 7: button 3 gets the caption "Lube page"
// and loses its two group pages, which leaves mimic 3. The server's copy of
// the configuration database is written with its marker, then the
// station's; the status bar shows the caption and a press shows page 3.
TEST(OperatorSuite, TheButtonBarDialogSavesACaptionAndAListThatAPressRuns)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    OperatorStation& station = OperatorRun::Station();
    const fs::path local = station.Root() / "SETUP" / "Config.db";
    const fs::path server = station.ServerDatabase();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(server.c_str(), &db), SQLITE_OK);
    // Empties the table of change markers, in which the function key test has already left one of
    // the same type. After this the save below must account for exactly one.
    EXPECT_EQ(sqlite3_exec(db, "DELETE FROM Changes", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string caption = "SELECT count(*) FROM CL_ButtonDescriptions WHERE ClientID = 101 AND ButtonID = 3"
                                " AND Description = 'Lube page'";
    const std::string list = "SELECT count(*) FROM CL_ButtonFunctions WHERE ClientID = 101 AND ButtonID = 3";
    const std::string mimic3 = list + " AND FunctionNr = 1 AND Function = 2 AND FunctionData = 3";
    // The button starts with three functions. Two are deleted below, so the counts 3 and 1 enclose
    // the change.
    ASSERT_EQ(DatabaseNumber(local, list), 3);

    TakeMet();
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    const auto bar = [frame] { return frame->Commands().ButtonBarDialog(); };
    ASSERT_TRUE(WaitFor([&] { return bar() != nullptr && bar()->isVisible(); })) << MetTexts(TakeMet());

    auto* config = bar()->findChild<QPushButton*>(QStringLiteral("config3"));
    ASSERT_NE(config, nullptr);
    Click(config, config->rect().center());
    CConfigTBFunctions* functions = bar()->FunctionsDialog();
    ASSERT_TRUE(WaitFor([&] { return functions != nullptr && functions->isVisible(); }));
    auto* rows = functions->findChild<QTableWidget*>(QStringLiteral("functions"));
    auto* remove = functions->findChild<QPushButton*>(QStringLiteral("delete"));
    ASSERT_EQ(rows->rowCount(), 3);
    // Deletes the first row twice; after the first deletion the next one has moved up, so the
    // row's place is worked out again in each round. Of the three functions the last remains,
    // which is the mimic page.
    for (int step = 0; step < 2; ++step) {
        const QRect first = rows->visualRect(rows->model()->index(0, 1));
        Click(rows->viewport(), first.center());
        Click(remove, remove->rect().center());
    }
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->item(0, 1)->text(), QStringLiteral("Mimic Page"));
    auto* functionsOk = functions->findChild<QPushButton*>(QStringLiteral("ok"));
    Click(functionsOk, functionsOk->rect().center());
    EXPECT_TRUE(WaitFor([&] { return !functions->isVisible(); }));

    QLineEdit* edit = nullptr;
    QLineEdit* alternative = nullptr;
    // Hands out both edits of button 3; only the first, the caption, is changed.
    ASSERT_TRUE(bar()->GetButtonEdits(3, edit, alternative));
    Click(edit, edit->rect().center());
    // Selects the whole old caption, so that typing replaces it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("Lube page"));
    auto* ok = bar()->findChild<QPushButton*>(QStringLiteral("ok"));
    Click(ok, ok->rect().center());
    // Unlike the functions dialog, which is only hidden, this one is gone after OK, and the frame
    // then gives null for it.
    EXPECT_TRUE(WaitFor([&] { return bar() == nullptr; }));

    // Both copies must agree in three points: the new caption, a single function left for the
    // button, and that function being mimic 3.
    for (const fs::path& file : {server, local}) {
        EXPECT_EQ(DatabaseNumber(file, caption), 1) << file;
        EXPECT_EQ(DatabaseNumber(file, list), 1) << file;
        EXPECT_EQ(DatabaseNumber(file, mimic3), 1) << file;
    }
    EXPECT_EQ(DatabaseNumber(server, "SELECT count(*) FROM Changes WHERE Type = 56"), 1);
    CZEVButton* button = frame->GetStatusBar()->Button(3);
    EXPECT_TRUE(WaitFor([&] { return button->GetButtonText() == u"Lube page"; }))
        << platform::ToUtf8(button->GetButtonText());
    // Shows that the list was taken into use without a restart: the press leads to page 3, the
    // lubrication page.
    ClickButton(button);
    EXPECT_TRUE(WaitForPage({"Lubrication.vemx"})) << "shown: " << ActivePageFile();
    Screenshot("button-bar-configured");
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"))) << MetTexts(met);
}

// The Miscellaneous page of the Client Properties sheet opens the icon
// button's dialog, which saves on its own OK whatever the sheet does: a
// preset then Cancel changes nothing; OK with three empty fields writes
// them, and the sheet's Cancel keeps them.
TEST(OperatorSuite, TheSheetsIconButtonDialogSavesOnItsOwnOk)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    const StationSettings& settings = frame->GetSettings();
    // There has to be something to clear, otherwise the empty fields at the end would prove
    // nothing.
    ASSERT_FALSE(settings.cfgIconApp.empty());
    const fs::path ini = OperatorRun::Station().StationIniPath();
    // Reads the whole file anew on each call, so the texts before and after can be compared in
    // full.
    const auto iniText = [&ini] {
        std::ifstream in(ini, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };

    TakeMet();
    QString presetApplication;
    std::string iniAfterCancel;
    AnswerDialog(QStringLiteral("clientProperties"), [&](QWidget& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        if (tabs == nullptr)
            return;
        tabs->setCurrentIndex(5);
        QWidget* page = tabs->widget(5);
        auto* useIconButton = page->findChild<QCheckBox*>(QStringLiteral("c1130"));
        auto* configure = page->findChild<QPushButton*>(QStringLiteral("c1114"));
        if (useIconButton == nullptr || configure == nullptr)
            return;
        // The button is offered only while the icon button is in use.
        if (!useIconButton->isChecked())
            useIconButton->click();
        // Registered before the button is pressed. The click returns only after the inner dialog
        // has been closed, so the file read straight after it shows the state left by Cancel.
        AnswerDialog(QStringLiteral("configureIcon"), [&](QWidget& icon) {
            icon.findChild<QPushButton*>(QStringLiteral("vorlinet"))->click();
            presetApplication = icon.findChild<QLineEdit*>(QStringLiteral("application"))->text();
            icon.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        });
        configure->click();
        iniAfterCancel = iniText();
        // A second answer for the same dialog: this time it empties the three fields and presses
        // OK. The sheet itself is cancelled afterwards, so whatever is in the file comes from the
        // inner dialog.
        AnswerDialog(QStringLiteral("configureIcon"), [](QWidget& icon) {
            for (const char* name : {"application", "title", "icon"})
                icon.findChild<QLineEdit*>(QString::fromLatin1(name))->clear();
            icon.findChild<QPushButton*>(QStringLiteral("ok"))->click();
        });
        configure->click();
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Cancel)->click();
    });
    const std::string before = iniText();
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    ASSERT_TRUE(WaitFor([] { return DialogAnswered(QStringLiteral("clientProperties")); })) << MetTexts(TakeMet());
    EXPECT_TRUE(DialogAnswered(QStringLiteral("configureIcon")));
    // Shows that the preset button did fill the field, so the unchanged file in the next check is
    // due to Cancel and not to a press without effect.
    EXPECT_EQ(presetApplication, QStringLiteral("Vorlinet.exe"));
    EXPECT_EQ(iniAfterCancel, before);
    const std::string after = iniText();
    for (const std::string key : {"CFGICONAPP=", "CFGICONTITLE=", "CFGICONICON="}) {
        const std::size_t at = after.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // The key must be there with nothing behind it: the file ends or a line end follows.
        // "CFGICONAPP=" before a line break passes, while "CFGICONAPP=x" does not. The length is
        // tested first, so the index stays within the text.
        EXPECT_TRUE(at + key.size() == after.size() || after[at + key.size()] == '\r' || after[at + key.size()] == '\n')
            << key;
    }
    // The program's settings must have followed as well, without the sheet having been accepted.
    EXPECT_TRUE(settings.cfgIconApp.empty());
    EXPECT_TRUE(settings.cfgIconTitle.empty());
    EXPECT_TRUE(settings.cfgIconIcon.empty());
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMet(met, QStringLiteral("message"))) << MetTexts(met);
}

// A suite of its own, so that it runs after every step of every file.
TEST(OperatorSuiteEnd, LeavesNoFailedCheckBehind)
{
    ASSERT_NE(MainFrame(), nullptr);
    const fs::path work = OperatorRun::Station().Work();
    // The crash file is left alone: the user's program registry dumps any
    // dead program of the user into it, other runs' included. A failed check
    // of this program leaves its line in the diagnostic log.
    bool logRead = false;
    std::error_code code;
    for (auto it = fs::recursive_directory_iterator(work, code); it != fs::recursive_directory_iterator();
         it.increment(code)) {
        // The word may stand anywhere in the path, so files in a folder of that name count too.
        // Folders and entries that could not be read are passed over.
        if (code || !it->is_regular_file() || it->path().string().find("DIAGNOSTICLOG") == std::string::npos)
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find("Assertion Failed"), std::string::npos) << it->path();
        logRead = true;
    }
    // Without a log that was read, the check for failed assertions would pass without having
    // looked at anything.
    EXPECT_TRUE(logRead) << "no diagnostic log under " << work;
}
