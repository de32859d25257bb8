// Finding one's way with the keyboard: the page cycle goes on from the page
// an older page of another format gave way to, every dialog hands the
// keyboard back to the window it came from, and the log file chooser and
// its page are read without the mouse.

#include "operator/OperatorSuite.h"

#include "MimicServer/CMimicView.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameCommands.h"
#include "frame/logfiles/CDialogSelectLogFile.h"
#include "frame/logfiles/CLogFileView.h"
#include "frame/logfiles/LogFileWindows.h"
#include "frame/pages/PageCycle.h"
#include "frame/pages/PageDisplay.h"
#include "operator/OperatorDriver.h"
#include "platform/Utf.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace OperatorDriver;

constexpr int kNavigationWaitMs = 30000;

// Shows a page by its number from the service console, opened as the
// captain, and closes the console again.
bool NavigationShowPageByNumber(int number)
{
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_D, Qt::ControlModifier);
    CMainFrame* frame = MainFrame();
    const auto console = [frame] { return frame != nullptr ? frame->Commands().DebugConsole() : nullptr; };
    if (!WaitFor(CredentialsAnswered) || !WaitFor([&] { return console() != nullptr && console()->isVisible(); }))
        return false;
    QPointer<CDebug> shown = console();
    QTest::keyClicks(&shown->Edit(), QStringLiteral("MPG %1").arg(number));
    QTest::keyClick(&shown->Edit(), Qt::Key_Return);
    Settle(100);
    QTest::keyClick(&shown->Edit(), Qt::Key_Escape);
    return WaitFor([&] { return shown.isNull(); });
}

// The file of the page in front, of either renderer.
std::string NavigationShownFile()
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->GetPageDisplay() == nullptr)
        return {};
    return frame->GetPageDisplay()->GetCurrentFile().filename().string();
}

CMimicView* NavigationFrontOlderView()
{
    CMainFrame* frame = MainFrame();
    QMdiSubWindow* child = frame != nullptr ? frame->MdiArea()->currentSubWindow() : nullptr;
    return child != nullptr ? dynamic_cast<CMimicView*>(child->widget()) : nullptr;
}

void NavigationClickBarArrow(int32_t controlId)
{
    QToolButton* arrow = MainFrame()->GetBottomBar()->IconButton(controlId);
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(arrow->isVisible());
    Click(arrow, arrow->rect().center());
}

void NavigationCollect(Drawing::Element* element, std::vector<Drawing::Element*>& elements)
{
    if (element == nullptr)
        return;
    elements.push_back(element);
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            NavigationCollect(child.Get(), elements);
    }
}

bool NavigationClickPageButton(const std::string& caption)
{
    std::vector<Drawing::Element*> elements;
    NavigationCollect(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* button = dynamic_cast<Drawing::Button*>(element);
        QWidget* widget = nullptr;
        QPoint point;
        if (button == nullptr || platform::ToUtf8(button->GetText().View()) != caption
            || !ElementTarget(*element, widget, point))
            continue;
        Click(widget, point);
        return true;
    }
    return false;
}

} // namespace

// Page 24 (entry 24 of the cycle) gives way to page 0; from there the bar's
// arrows and the keys go on through the cycle in the direction they came:
// Page Up from entry 25 reaches entry 24 and then entry 23 (page 22), Page
// Down from entry 23 entry 24 and then entry 25. While the page's message is open it takes every key: F3, F5 and
// the page keys reach no page behind it.
TEST(OperatorSuite, TheCycleGoesOnPastAnIncompatibleOlderPageInItsDirection)
{
    ASSERT_NE(MainFrame(), nullptr);
    TakeMet();
    struct Step {
        const char* name;
        int from;
        const char* fromFile;
        int key;
        int32_t arrow;
        const char* next;
    };
    const Step steps[] = {
        {"Page Up", 25, "Guarded.lxp", Qt::Key_PageUp, 0, "Misc.lxp"},
        {"Page Down", 22, "Misc.lxp", Qt::Key_PageDown, 0, "Guarded.lxp"},
        {"the bar's up arrow", 25, "Guarded.lxp", 0, CBottomBarDlg::kPageUpId, "Misc.lxp"},
        {"the bar's down arrow", 22, "Misc.lxp", 0, CBottomBarDlg::kPageDownId, "Guarded.lxp"},
    };
    const auto step = [](const Step& one) {
        if (one.key != 0)
            TypeKey(one.key);
        else
            NavigationClickBarArrow(one.arrow);
    };
    for (const Step& one : steps) {
        SCOPED_TRACE(one.name);
        ASSERT_TRUE(NavigationShowPageByNumber(one.from));
        ASSERT_TRUE(WaitFor([&] { return NavigationShownFile() == one.fromFile; }, kNavigationWaitMs))
            << NavigationShownFile();
        ASSERT_TRUE(ActivateMainWindow());
        // The keys the message meets: each must leave it open, and the page
        // behind it the one it gives way to.
        std::vector<std::string> leaked;
        InspectDialogs([&leaked](QWidget& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            if (box == nullptr || !box->text().contains(QStringLiteral("Incompatible mimic file format")))
                return;
            PauseWatcher(true);
            if (!WaitFor([box] { return QApplication::activeWindow() == box; }, 10000))
                leaked.push_back("the message does not hold the keyboard: " + InputState());
            PauseWatcher(false);
            // Where the cycle stands and what it shows stay as they are.
            const int32_t index = MainFrame()->GetPageDisplay()->GetPageIndex();
            const std::string shown = NavigationShownFile();
            for (const int key : {Qt::Key_F3, Qt::Key_F5, Qt::Key_PageUp, Qt::Key_PageDown}) {
                TypeKeyWhereFocused(key);
                if (QApplication::activeModalWidget() != box || !box->isVisible())
                    leaked.push_back("key " + std::to_string(key) + " closed the message");
                if (MainFrame()->GetPageDisplay()->GetPageIndex() != index || NavigationShownFile() != shown)
                    leaked.push_back("key " + std::to_string(key)
                                     + " reached the page behind: " + NavigationShownFile());
            }
        });
        TakeMet();
        step(one);
        std::vector<Met> met;
        EXPECT_TRUE(WaitFor(
            [&] {
                const std::vector<Met> more = TakeMet();
                met.insert(met.end(), more.begin(), more.end());
                return std::any_of(met.begin(), met.end(), [](const Met& seen) {
                    return seen.text.contains(QStringLiteral("Incompatible mimic file format"));
                });
            },
            kNavigationWaitMs))
            << "page 24 was not reached: " << NavigationShownFile() << "\n"
            << MetTexts(met);
        InspectDialogs({});
        EXPECT_TRUE(leaked.empty()) << leaked.front();
        ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        ASSERT_TRUE(WaitFor([] { return NavigationFrontOlderView() == nullptr && ActivePageFile() == "Overview.vemx"; },
                            kNavigationWaitMs))
            << NavigationShownFile();
        Screenshot(std::string("navigation-gave-way-") + (one.key != 0 ? "key" : "arrow"));
        ASSERT_TRUE(ActivateMainWindow());
        step(one);
        EXPECT_TRUE(WaitFor([&] { return NavigationShownFile() == one.next; }, kNavigationWaitMs))
            << "then showed " << NavigationShownFile();
    }
    ShowPageThroughStatusBar("Overview.vemx");
    TakeMet();
}

// Page Down from the cycle's first entry and then Page Up each go once round
// the station's page cycle: every entry reached shows the page the server
// names for it (page 24 its message, then the default page), and Page Up
// reaches every entry Page Down reaches.
TEST(OperatorSuite, PageDownAndUpReachEveryEntryOfThePageCycle)
{
    CMainFrame* frame = MainFrame();
    ASSERT_TRUE(frame != nullptr && frame->GetPageCycle() != nullptr && frame->GetPageDisplay() != nullptr);
    const PageCycle& cycle = *frame->GetPageCycle();
    const auto index = [frame] { return frame->GetPageDisplay()->GetPageIndex(); };
    ASSERT_GT(cycle.PageAt(0), 0);
    ASSERT_TRUE(NavigationShowPageByNumber(cycle.PageAt(0)));
    ASSERT_TRUE(WaitFor([&] { return index() == 0 && NavigationShownFile() == PageOfNumber(cycle.PageAt(0)).file; },
                        kNavigationWaitMs))
        << NavigationShownFile();
    TakeMet();
    std::map<int, std::set<int32_t>> reached;
    for (const int key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
        SCOPED_TRACE(key == Qt::Key_PageDown ? "Page Down" : "Page Up");
        for (int step = 0; step < PageCycle::kPagePositions; ++step) {
            const int32_t before = index();
            ASSERT_TRUE(ActivateMainWindow());
            TypeKey(key);
            ASSERT_TRUE(WaitFor([&] { return index() != before; }, kNavigationWaitMs)) << "stayed at " << before;
            const int32_t entry = index();
            const NumberedPage page = PageOfNumber(cycle.PageAt(entry));
            // A page of another format is told and gives way to the default page.
            const bool refused = page.file == "Incompatible.lxp";
            std::vector<Met> met;
            EXPECT_TRUE(WaitFor(
                [&] {
                    const std::vector<Met> more = TakeMet();
                    met.insert(met.end(), more.begin(), more.end());
                    const bool told = std::any_of(met.begin(), met.end(), [](const Met& one) {
                        return one.text.contains(QStringLiteral("Incompatible mimic file format"));
                    });
                    return QApplication::activeModalWidget() == nullptr && told == refused
                        && NavigationShownFile() == (refused ? std::string("Overview.vemx") : page.file);
                },
                kNavigationWaitMs))
                << "entry " << entry + 1 << " (page " << cycle.PageAt(entry) << ") shows " << NavigationShownFile()
                << "\n"
                << MetTexts(met);
            reached[key].insert(entry);
            if (entry == 0)
                break;
        }
    }
    EXPECT_EQ(reached[Qt::Key_PageUp], reached[Qt::Key_PageDown]);
    ShowPageThroughStatusBar("Overview.vemx");
    TakeMet();
}

// The login dialog and the refusal of an unknown account each hand the
// keyboard back as they close: the main window holds it again without a
// click.
TEST(OperatorSuite, TheLoginDialogAndItsRefusalHandTheKeyboardBack)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << "shown: " << ActivePageFile();
    ASSERT_TRUE(ActivateMainWindow());
    TakeMet();
    // Refused: the refusal closes, then the watcher closes the dialog.
    AnswerCredentials(QStringLiteral("Nobody"), QStringLiteral("nothing"));
    ASSERT_TRUE(NavigationClickPageButton("Log in..."));
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    std::vector<Met> met;
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<Met> more = TakeMet();
        met.insert(met.end(), more.begin(), more.end());
        return std::any_of(met.begin(), met.end(),
                           [](const Met& one) { return one.kind == QStringLiteral("message"); });
    })) << "no refusal shown";
    EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(WaitFor([] { return QApplication::activeWindow() == MainFrame(); }, 10000))
        << "after the refusal: " << InputState();

    // Accepted: the dialog closes at once.
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    ASSERT_TRUE(NavigationClickPageButton("Log in..."));
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(WaitFor([] { return QApplication::activeWindow() == MainFrame(); }, 10000))
        << "after the login: " << InputState();
    // The operator the other steps expect.
    ASSERT_TRUE(NavigationClickPageButton("Log in as Operator"));
    Settle(500);
    TakeMet();
}

// The log file chooser from the keyboard: F7, the arrow to the first file,
// Enter. Its page names each column once: the units over the titles.
TEST(OperatorSuite, TheLogFileIsChosenByKeyAndItsHeaderNamesEachColumnOnce)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    TakeMet();
    ASSERT_TRUE(ChooseMenuCommand(FrameCommands::kLogFileChooser, [] { TypeKey(Qt::Key_F7); }));
    ASSERT_TRUE(WaitFor([&] {
        CDialogSelectLogFile* chooser = frame->LogFiles().Chooser();
        return chooser != nullptr && chooser->isVisible() && chooser->ListBox()->count() > 0;
    })) << "no log file to choose";
    QPointer<CDialogSelectLogFile> chooser = frame->LogFiles().Chooser();
    QTest::keyClick(chooser->ListBox(), Qt::Key_Down);
    const QListWidgetItem* entry = chooser->ListBox()->currentItem();
    ASSERT_NE(entry, nullptr) << "the arrow reached no entry";
    const QString name = entry->text().mid(entry->text().indexOf(QStringLiteral(" - ")) + 3);
    QTest::keyClick(chooser->ListBox(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] {
        return frame->LogFiles().LogView() != nullptr && frame->LogFiles().LogView()->IsReady();
    })) << "Enter opened no log file";
    EXPECT_EQ(QString::fromStdU16String(frame->LogFiles().ChosenLogFile().stem().u16string()), name);
    CLogFileView* view = frame->LogFiles().LogView();
    Settle(500);
    Screenshot("navigation-log-file-by-key");
    ASSERT_FALSE(view->grab().isNull());
    ASSERT_FALSE(view->IsEventLog());
    std::map<std::u16string, int> times;
    for (const CLogFileView::DrawnText& one : view->DrawnHeader())
        ++times[one.text];
    for (const std::u16string& title : view->ColumnTitles()) {
        if (!title.empty()) {
            EXPECT_EQ(times[title], 1) << platform::ToUtf8(title) << " is named more than once";
        }
    }
    ShowPageThroughStatusBar("Overview.vemx");
    TakeMet();
}
