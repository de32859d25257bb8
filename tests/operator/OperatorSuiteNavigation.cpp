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
#include "operator/OperatorDriver.h"
#include "platform/Utf.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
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

// Page 24 (an older page of another format) gives way to page 0 once its
// message is closed.
bool NavigationRejectedBackToPageZero()
{
    TakeMet();
    if (!NavigationShowPageByNumber(24))
        return false;
    std::vector<Met> met;
    const bool told = WaitFor(
        [&] {
            const std::vector<Met> more = TakeMet();
            met.insert(met.end(), more.begin(), more.end());
            return std::any_of(met.begin(), met.end(), [](const Met& one) {
                return one.kind == QStringLiteral("message")
                    && one.text.contains(QStringLiteral("Incompatible mimic file format"));
            });
        },
        kNavigationWaitMs);
    return told && WaitFor([] { return QApplication::activeModalWidget() == nullptr; })
        && WaitFor([] { return NavigationFrontOlderView() == nullptr && ActivePageFile() == "Overview.vemx"; },
                   kNavigationWaitMs);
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

// Page 24 gives way to page 0; from there the bar's arrows and the keys go
// on through the cycle: up to its last entry (page 25) and down to the next.
TEST(OperatorSuite, TheCycleGoesOnFromThePageAnIncompatibleOlderPageGaveWayTo)
{
    ASSERT_NE(MainFrame(), nullptr);
    TakeMet();
    ASSERT_TRUE(NavigationRejectedBackToPageZero()) << "shown: " << ActivePageFile();
    NavigationClickBarArrow(CBottomBarDlg::kPageUpId);
    EXPECT_TRUE(WaitFor([] { return NavigationShownFile() == "Guarded.lxp"; }, kNavigationWaitMs))
        << "the bar's up arrow showed " << NavigationShownFile();

    ASSERT_TRUE(NavigationRejectedBackToPageZero()) << "shown: " << ActivePageFile();
    TypeKey(Qt::Key_PageDown);
    EXPECT_TRUE(WaitFor([] { return NavigationShownFile() != "Overview.vemx"; }, kNavigationWaitMs))
        << "Page Down stayed on " << NavigationShownFile();
    ASSERT_TRUE(NavigationRejectedBackToPageZero()) << "shown: " << ActivePageFile();
    TypeKey(Qt::Key_PageUp);
    EXPECT_TRUE(WaitFor([] { return NavigationShownFile() == "Guarded.lxp"; }, kNavigationWaitMs))
        << "Page Up showed " << NavigationShownFile();
    Screenshot("navigation-cycle-after-incompatible");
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
