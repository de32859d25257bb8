// Every screen of the demo station read as an operator reads it, in the
// day, dusk and night schemes: the pages, the built-in pages, the older
// pages, the bars and every dialog the keys open. Each screen and window is
// kept as a picture named by screen and scheme.
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "Mimics/DrawingD2D/WindowsElements/ChatMessageList.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "dialogs/CReplayDialog.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/colors/ColorItemHandle.h"
#include "frame/commands/FrameCommands.h"
#include "frame/logfiles/CDialogSelectLogFile.h"
#include "frame/logfiles/LogFileWindows.h"
#include "frame/pages/PageDisplay.h"
#include "frame/textpages/CAlarmXXXListDlg.h"
#include "frame/textpages/CLastAlarmXXXView.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"
#include "operator/ScreenChecks.h"
#include "operator/ScreenWalk.h"
#include "platform/Utf.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace OperatorDriver;
using ScreenChecks::Finding;

constexpr int kScreenPageWaitMs = 30000;

bool WaitForShownPage(const std::set<std::string>& files)
{
    return WaitFor([&] { return files.count(ActivePageFile()) != 0; }, kScreenPageWaitMs);
}

void ChooseScheme(const ColourScheme& scheme)
{
    EXPECT_TRUE(ChooseGeneralMenuCommand(scheme.command)) << scheme.name;
    Settle(1500);
}

// A chat list shows its messages once it has joined its server; until
// then it shows only its notice.
void WaitForChatLists()
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* chat = dynamic_cast<Drawing::Windows::ChatMessageList*>(element);
        if (chat == nullptr)
            continue;
        WaitFor(
            [chat] {
                const Drawing::ListView::Items& items = chat->GetItems();
                return std::any_of(items.begin(), items.end(), [](const auto& item) { return item != nullptr; });
            },
            kScreenPageWaitMs);
    }
}

// The process pages of the status bar's page buttons, then the group page
// its "Groups" button shows with its group's channels.
void WalkProcessPages(ScreenWalk& walk)
{
    CMainFrame* frame = MainFrame();
    std::set<std::string> seen;
    for (const int button : {1, 2, 3}) {
        QTest::mouseClick(frame->GetStatusBar()->Button(button), Qt::LeftButton);
        if (!WaitFor([] { return !ActivePageFile().empty(); }, kScreenPageWaitMs))
            continue;
        std::set<std::string> ofButton;
        for (int step = 0; step < 32; ++step) {
            const std::string page = ActivePageFile();
            if (!ofButton.insert(page).second)
                break;
            // An older page in the cycle has no page file; those are read
            // by number below.
            if (!page.empty() && seen.insert(page).second) {
                Settle(700);
                WaitForChatLists();
                walk.Check("page-" + page.substr(0, page.find('.')));
            }
            TypeKey(Qt::Key_PageDown);
            WaitFor([&] { return ActivePageFile() != page; }, 5000);
        }
    }
}

// The built-in pages by the bottom bar's buttons: the function keys may
// have been given other functions by an earlier step.
void WalkBuiltInPages(ScreenWalk& walk)
{
    for (const char16_t* caption : {u"Alarms", u"Groups", u"Channels", u"Service", u"Overview"}) {
        for (CZEVButton* button : ZevButtonsIn(MainFrame()->GetBottomBar())) {
            if (button->isVisible() && button->GetButtonText() == caption) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        }
        Settle(1500);
        walk.Check("bar-" + QString::fromStdU16String(caption).toLower().toStdString());
    }
}

// The General menu's pages: the channels the server holds back and the Last
// Alarms text page with its filter panel; then the page the operator goes
// on to, which nothing of the text page may stay over.
void WalkGeneralMenuPages(ScreenWalk& walk)
{
    struct Page {
        int32_t command;
        const char* file;
        const char* name;
    };
    const Page pages[] = {
        {FrameCommands::kSkipPage, "SkippedChannels.vemx", "general-skip"},
        {FrameCommands::kInhibitPage, "InhibitedChannels.vemx", "general-inhibit"},
        {FrameCommands::kActiveInhibitPage, "ActiveInhibitedChannels.vemx", "general-active-inhibit"},
        {FrameCommands::kUnavailablePage, "UnavailableChannels.vemx", "general-unavailable"},
    };
    for (const Page& page : pages) {
        if (!ChooseGeneralMenuCommand(page.command) || !WaitForShownPage({page.file})) {
            walk.NotShown(page.name);
            continue;
        }
        Settle(1500);
        walk.Check(page.name);
    }
    CMainFrame* frame = MainFrame();
    const auto filterPanel = [frame]() -> QWidget* {
        for (CLastAlarmXXXView* view : ChildrenOfType<CLastAlarmXXXView>(*frame)) {
            if (view->isVisible() && view->FilterPanel() != nullptr && view->FilterPanel()->isVisible())
                return view->FilterPanel();
        }
        return nullptr;
    };
    if (!ChooseGeneralMenuCommand(FrameCommands::kLastAlarmsPage)
        || !WaitFor([&] { return filterPanel() != nullptr; }, kScreenPageWaitMs)) {
        walk.NotShown("general-last-alarms");
    } else {
        Settle(1000);
        walk.Check("general-last-alarms");
    }
    TypeKey(Qt::Key_F5);
    WaitForShownPage({"Overview.vemx"});
    Settle(1500);
    walk.Check("page-after-last-alarms");
}

// The page of another format: its message box is read as it comes up over
// the pages, in the scheme's colours, and the walk goes on from page 0.
constexpr int kIncompatiblePage = 24;

void WalkIncompatibleMessage(ScreenWalk& walk, const QColor& face)
{
    const std::string name = "older-page-" + std::to_string(kIncompatiblePage);
    if (!face.isValid()) {
        walk.NotShown(name + "-message");
        return;
    }
    const QColor schemeFace = ColorItemHandle(u"Windows.BtnFace").ToQColor();
    EXPECT_EQ(face.name().toStdString(), schemeFace.name().toStdString())
        << "the message box is drawn in other colours than the scheme's";
    if (!WaitFor([] { return ActiveOlderPageView() == nullptr && ActivePageFile() == "Overview.vemx"; },
                 kScreenPageWaitMs))
        walk.NotShown(name);
}

// The older-format pages, shown by number from the service console, which
// is closed again before each is read.
void WalkOlderPages(ScreenWalk& walk)
{
    // What the message box drew at its corner, where only its face shows.
    QColor messageFace;
    InspectDialogs([&walk, &messageFace](QWidget& dialog) {
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box != nullptr && box->text().contains(QStringLiteral("Incompatible mimic file format")))
            messageFace = dialog.grab().toImage().pixelColor(2, 2);
        walk.CheckDialog(dialog);
    });
    for (const int number : {17, 18, 19, 20, 21, 22, 23, kIncompatiblePage, 25}) {
        QPointer<CDebug> console = MainFrame()->Commands().DebugConsole();
        if (console == nullptr || !console->isVisible()) {
            AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
            TypeKey(Qt::Key_D, Qt::ControlModifier);
            WaitFor(
                [&] {
                    console = MainFrame()->Commands().DebugConsole();
                    return console != nullptr && console->isVisible();
                },
                10000);
        }
        if (console == nullptr || !console->isVisible())
            continue;
        QTest::keyClicks(&console->Edit(), QStringLiteral("MPG %1").arg(number));
        QTest::keyClick(&console->Edit(), Qt::Key_Return);
        Settle(100);
        QTest::keyClick(&console->Edit(), Qt::Key_Escape);
        WaitFor([&] { return console.isNull(); }, 5000);
        if (number == kIncompatiblePage) {
            WaitFor([&] { return messageFace.isValid(); }, kScreenPageWaitMs);
            WalkIncompatibleMessage(walk, messageFace);
            continue;
        }
        // The page the number names, not the one shown before.
        const std::string file = PageOfNumber(number).file;
        if (!WaitFor(
                [&] {
                    return ActiveOlderPageView() != nullptr
                        && MainFrame()->GetPageDisplay()->GetCurrentFile().filename().string() == file;
                },
                kScreenPageWaitMs)) {
            walk.NotShown("older-page-" + std::to_string(number));
            continue;
        }
        Settle(1000);
        walk.Check("older-page-" + std::to_string(number));
    }
    InspectDialogs([&walk](QWidget& dialog) { walk.CheckDialog(dialog); });
    TypeKey(Qt::Key_F5);
    WaitForShownPage({"Overview.vemx"});
}

// The dialogs the keys open; each is checked by the watcher as it opens and
// closed with Escape, a modeless one by the walk's own check.
void WalkDialogs(ScreenWalk& walk)
{
    struct Dialog {
        int key;
        const char* name;
        bool password;
    };
    const Dialog dialogs[] = {
        {Qt::Key_M, "page-chooser", true},
        {Qt::Key_G, "group-chooser", true},
        {Qt::Key_K, "function-keys", true},
        {Qt::Key_B, "button-bar", true},
        {Qt::Key_A, "client-properties", true},
        {Qt::Key_S, "system-information", true},
        {Qt::Key_T, "replay", true},
        {Qt::Key_R, "replay-server", true},
        {Qt::Key_D, "service-console", true},
    };
    const auto modelessShown = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != MainFrame() && window->isVisible() && qobject_cast<QMenu*>(window) == nullptr)
                return true;
        }
        return false;
    };
    for (const Dialog& one : dialogs) {
        // The password prompt is a dialog the watcher meets first.
        const int checked = walk.DialogsChecked() + (one.password ? 1 : 0);
        if (one.password)
            AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
        TypeKey(one.key, Qt::ControlModifier);
        // A modeless window shows, or the watcher met, read and closed a
        // modal one.
        if (!WaitFor([&] { return modelessShown() || walk.DialogsChecked() > checked; }, 5000))
            walk.NotShown(std::string("dialog-") + one.name);
        if (modelessShown()) {
            Settle(500);
            walk.Check(std::string("dialog-") + one.name);
        }
        // The player's Open shows the file dialog, which the watcher reads
        // and closes.
        if (std::string(one.name) == "replay") {
            const int before = walk.DialogsChecked();
            CReplayDialog* player = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* shown = dynamic_cast<CReplayDialog*>(window); shown != nullptr && shown->isVisible())
                    player = shown;
            }
            if (player != nullptr && player->Button(CReplayDialog::kOpen) != nullptr)
                Click(player->Button(CReplayDialog::kOpen), player->Button(CReplayDialog::kOpen)->rect().center());
            if (!WaitFor([&] { return walk.DialogsChecked() > before; }, 5000))
                walk.NotShown("dialog-replay-file");
        }
        // A modeless window stays until it is closed.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != MainFrame() && window->isVisible() && window->isWindow()
                && qobject_cast<QMenu*>(window) == nullptr)
                window->close();
        }
        Settle(300);
        TakeMet();
    }
}

// The dialogs the General menu opens beside its pages: the log file chooser,
// a window of its own beside the main one.
void WalkGeneralMenuDialogs(ScreenWalk& walk)
{
    CMainFrame* frame = MainFrame();
    const auto chooser = [frame]() -> QWidget* {
        CDialogSelectLogFile* shown = frame->LogFiles().Chooser();
        return shown != nullptr && shown->isVisible() ? shown : nullptr;
    };
    if (!ChooseGeneralMenuCommand(FrameCommands::kLogFileChooser)
        || !WaitFor([&] { return chooser() != nullptr; }, 5000)) {
        walk.NotShown("dialog-log-file-chooser");
    } else {
        Settle(500);
        walk.Check("dialog-log-file-chooser");
        chooser()->close();
    }
    Settle(300);
    TakeMet();
}

} // namespace

TEST(OperatorSuite, EveryScreenPassesTheScreenChecksInEveryScheme)
{
    ASSERT_NE(MainFrame(), nullptr);
    // The cooling water inlet in alarm: its lamps and bars on the pages
    // show their alarm fill in each scheme.
    constexpr int32_t kAlarmChannel = 1001;
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, 100.0));
    std::vector<Finding> findings;
    for (const ColourScheme& scheme : kColourSchemes) {
        SCOPED_TRACE(scheme.name);
        ScreenWalk walk(scheme.name);
        InspectDialogs([&walk](QWidget& dialog) { walk.CheckDialog(dialog); });
        InspectMenus([&walk](QMenu& menu) { walk.CheckMenu(menu); });
        ChooseScheme(scheme);
        walk.Check("bars");
        WalkProcessPages(walk);
        WalkGeneralMenuPages(walk);
        WalkBuiltInPages(walk);
        WalkOlderPages(walk);
        WalkDialogs(walk);
        WalkGeneralMenuDialogs(walk);
        InspectDialogs({});
        InspectMenus({});
        findings.insert(findings.end(), walk.Findings().begin(), walk.Findings().end());
    }
    ChooseScheme(kColourSchemes[0]);
    EXPECT_TRUE(control.SetChannelValue(kAlarmChannel, 62.0));
    TypeKey(Qt::Key_F5);
    WaitForShownPage({"Overview.vemx"});
    TakeMet();
    ScreenWalk::WriteReport(findings);
    // Every finding fails the suite unless the known list names it.
    const std::vector<Finding> unknown = ScreenWalk::Unknown(findings);
    std::printf("screen checks: %zu findings, %zu not known, all in %s\n", findings.size(), unknown.size(),
                (OperatorStation::ArtefactFolder() / "screen-findings.txt").c_str());
    const std::size_t shown = std::min<std::size_t>(unknown.size(), 80);
    EXPECT_TRUE(unknown.empty()) << unknown.size() << " findings:\n"
                                 << ScreenChecks::Describe(
                                        std::vector<Finding>(unknown.begin(),
                                                             unknown.begin() + static_cast<std::ptrdiff_t>(shown)))
                                        .toStdString();
}
