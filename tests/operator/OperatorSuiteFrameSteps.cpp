// The main window's own parts as an operator meets them: the status bar's
// clock during a replay, the bottom bar's page-lock button on an older page
// and the print preview of a text page.

#include "operator/OperatorSuite.h"

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicView.h"
#include "Mimics/DrawingD2D/WindowsElements/EasPanelList.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "app/CZentavialApp.h"
#include "app/desktop/X11InputFocus.h"
#include "app/host/CZentavialAppServices.h"
#include "app/servers/PrintTexts.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "dialogs/CReplayDialog.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CChanLines.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameCommands.h"
#include "frame/logfiles/CDialogSelectLogFile.h"
#include "frame/logfiles/LogFileWindows.h"
#include "frame/textpages/CAlarmXXXListDlg.h"
#include "frame/textpages/CLastAlarmView.h"
#include "frame/textpages/CLastAlarmXXXView.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "platform/Utf.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

// A namespace of its own: the suite's sources may be compiled as one.
namespace FrameSteps {

using namespace OperatorDriver;

constexpr int kWaitMs = 30000;
// Over the first limit of the cooling water inlet temperature (80, high).
constexpr int32_t kAlarmChannel = 1001;
constexpr double kAlarmValue = 90.0;
constexpr double kQuietValue = 62.0;

bool AnyMessage(const std::vector<Met>& met)
{
    return std::any_of(met.begin(), met.end(), [](const Met& one) { return one.kind == QStringLiteral("message"); });
}

bool WaitForPage(const std::string& file)
{
    return WaitFor([&file] { return ActivePageFile() == file; }, kWaitMs);
}

std::u16string ClockText()
{
    CMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->GetStatusBar()->DateTimeText() : std::u16string();
}

// The status bar's clock as the player's date label writes it: without
// "(R) ", the label straight before its ": ".
std::u16string ClockAsPlayerWrites()
{
    std::u16string text = ClockText();
    if (!text.starts_with(u"(R) "))
        return {};
    text.erase(0, 4);
    if (const std::size_t colon = text.find(u" :"); colon != std::u16string::npos)
        text.erase(colon, 1);
    return text;
}

CReplayDialog* Player()
{
    CMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->Commands().ReplayPlayer() : nullptr;
}

void ClickPlayer(int id)
{
    QPushButton* button = Player()->Button(id);
    Click(button, button->rect().center());
}

QRect GlobalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

// The main window with the player's bar drawn where it lies over it, for
// the eye: the frame's own picture leaves the bar, a window of its own, out.
void ScreenshotWithPlayer(const std::string& name)
{
    CMainFrame* frame = MainFrame();
    CReplayDialog* player = Player();
    if (frame == nullptr || player == nullptr)
        return;
    QImage image = frame->grab().toImage();
    {
        QPainter painter(&image);
        painter.drawPixmap(player->frameGeometry().topLeft() - frame->mapToGlobal(QPoint(0, 0)), player->grab());
    }
    KeepPicture(image, name + ".png");
}

// The replay bar lies over neither the alarm line nor the bottom bar, whose
// buttons an operator needs in an alarm; "" when so, else what it covers.
std::string PlayerCovers()
{
    CMainFrame* frame = MainFrame();
    CReplayDialog* player = Player();
    if (frame == nullptr || player == nullptr || !player->isVisible())
        return "no player";
    const QRect bar = player->frameGeometry();
    std::string covered;
    for (const auto& [name, widget] : {std::pair<const char*, QWidget*>{"the alarm line", frame->BottomAlarmLine()},
                                       {"the bottom bar", frame->BottomBar()}}) {
        const QRect area = GlobalRect(widget);
        if (widget->isVisible() && bar.intersects(area))
            covered += std::string(covered.empty() ? "" : ", ") + name + " (bar " + std::to_string(bar.top()) + ".."
                + std::to_string(bar.bottom()) + ", " + name + " from " + std::to_string(area.top()) + ")";
    }
    return covered;
}

QToolButton* PageLockButton()
{
    CMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->GetBottomBar()->IconButton(CBottomBarDlg::kPageLockId) : nullptr;
}

bool PageLockShown()
{
    QToolButton* button = PageLockButton();
    return button != nullptr && button->isVisible();
}

CDebug* Console()
{
    CMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->Commands().DebugConsole() : nullptr;
}

// A page by its number from the service console, opened as the captain.
bool ShowPageByNumber(int number)
{
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_D, Qt::ControlModifier);
    if (!WaitFor(CredentialsAnswered) || !WaitFor([] { return Console() != nullptr && Console()->isVisible(); }))
        return false;
    QPointer<CDebug> console = Console();
    QTest::keyClicks(&console->Edit(), QStringLiteral("MPG %1").arg(number));
    QTest::keyClick(&console->Edit(), Qt::Key_Return);
    Settle(100);
    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    return WaitFor([&] { return console.isNull(); });
}

CMimicView* FrontOlderView()
{
    CMainFrame* frame = MainFrame();
    QMdiSubWindow* child = frame != nullptr ? frame->MdiArea()->currentSubWindow() : nullptr;
    return child != nullptr ? dynamic_cast<CMimicView*>(child->widget()) : nullptr;
}

bool MetMessage(std::vector<Met>& met, const QString& part)
{
    const std::vector<Met> more = TakeMet();
    met.insert(met.end(), more.begin(), more.end());
    return std::any_of(met.begin(), met.end(), [&part](const Met& one) {
        return one.kind == QStringLiteral("message") && one.text.contains(part);
    });
}

// The demo log file replays 2024-01-01 from midnight (universal time): the
// status bar's clock shows the replay's date behind "(R) " until the player
// closes, in every scheme. The demo's files are its server's own, recorded
// in the zone it runs in, this PC's: the status bar's reading of the replay
// clock and the player's, in the file's zone, read alike. The player's bar
// leaves the alarm line and the bottom bar free, before a file is open and
// with one playing.
TEST(OperatorSuite, TheReplayClockShowsR)
{
    ASSERT_NE(MainFrame(), nullptr);
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitForPage("Overview.vemx")) << ActivePageFile();
    ASSERT_TRUE(WaitFor([] { return !ClockText().empty(); }));
    EXPECT_EQ(ClockText().find(u"(R)"), std::u16string::npos) << platform::ToUtf8(ClockText());
    TakeMet();

    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    ASSERT_TRUE(WaitFor([] { return Player() != nullptr && Player()->isVisible(); }));
    EXPECT_TRUE(WaitFor([] { return PlayerCovers().empty(); })) << PlayerCovers();
    ScreenshotWithPlayer("replay-bar-without-file");
    AnswerFileName(QStringLiteral("GMT_20240101_0000.QOR"));
    ClickPlayer(CReplayDialog::kOpen);
    ASSERT_TRUE(WaitFor(FileNameAnswered)) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return Player()->FileName() == u"GMT_20240101_0000.QOR"; })) << MetTexts(TakeMet());
    ClickPlayer(CReplayDialog::kPlay);
    EXPECT_TRUE(WaitFor(
        [] { return ClockText().starts_with(u"(R) ") && ClockText().find(u"2024") != std::u16string::npos; }, kWaitMs))
        << platform::ToUtf8(ClockText());
    ClickPlayer(CReplayDialog::kPause);
    const QLabel* playerDate = Player()->Label(CReplayDialog::kDateLabel);
    EXPECT_TRUE(WaitFor([&] { return ClockAsPlayerWrites() == playerDate->text().toStdU16String(); }, kWaitMs))
        << platform::ToUtf8(ClockText()) << " beside " << playerDate->text().toStdString();
    EXPECT_EQ(ClockText().find(u"TZ:"), std::u16string::npos) << "the file's zone is the PC's";
    ClickPlayer(CReplayDialog::kPause);

    // The longer text in each scheme, for the eye and the screen checks.
    for (const auto& [name, command] : kColourSchemes) {
        ASSERT_TRUE(ChooseGeneralMenuCommand(command)) << name << " " << MetTexts(TakeMet());
        Settle(1000);
        EXPECT_TRUE(ClockText().starts_with(u"(R) ")) << name << " " << platform::ToUtf8(ClockText());
        EXPECT_TRUE(WaitFor([] { return PlayerCovers().empty(); })) << name << ": " << PlayerCovers();
        Screenshot(std::string("status-bar-replay-clock-") + name);
        ScreenshotWithPlayer(std::string("replay-bar-") + name);
    }
    ASSERT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[0].command));

    ClickPlayer(CReplayDialog::kClose);
    EXPECT_TRUE(WaitFor([] { return !Player()->isVisible(); }));
    EXPECT_TRUE(WaitFor([] { return !ClockText().empty() && !ClockText().starts_with(u"(R)"); }, kWaitMs))
        << platform::ToUtf8(ClockText());
    Screenshot("status-bar-clock-after-replay");
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(AnyMessage(met)) << MetTexts(met);
}

// Every demo page may be controlled: an older page brings the page-lock
// button, which tells the page's lock; a current page takes it away.
TEST(OperatorSuite, ThePageLockButtonComesWithAnOlderPage)
{
    ASSERT_NE(MainFrame(), nullptr);
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitForPage("Overview.vemx")) << ActivePageFile();
    EXPECT_TRUE(WaitFor([] { return !PageLockShown(); }));
    TakeMet();

    ASSERT_TRUE(ShowPageByNumber(18));
    ASSERT_TRUE(WaitFor([] { return FrontOlderView() != nullptr; }, kWaitMs));
    ASSERT_TRUE(WaitFor(PageLockShown, kWaitMs)) << "no page-lock button on an older page";
    Screenshot("bottom-bar-page-lock");
    TakeMet();
    QToolButton* button = PageLockButton();
    Click(button, button->rect().center());
    std::vector<Met> met;
    EXPECT_TRUE(WaitFor([&] { return MetMessage(met, QStringLiteral("This Mimic is free to use.")); }, kWaitMs))
        << MetTexts(met);

    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitForPage("Overview.vemx")) << ActivePageFile();
    EXPECT_TRUE(WaitFor([] { return !PageLockShown(); }, kWaitMs)) << "the page-lock button stays";
    TakeMet();
}

// General menu 4: the Watch Responsibility System's page, which the server
// names for the EAS page and the station holds, opens without a word.
TEST(OperatorSuite, TheWatchResponsibilitySystemOpensItsPage)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    TakeMet();
    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kWatchResponsibility));
    EXPECT_TRUE(WaitForPage("WatchResponsibility.vemx")) << ActivePageFile() << "; " << MetTexts(TakeMet());
    // Read whole: what the system is for, and its panels.
    ASSERT_NE(ActivePageRoot(), nullptr);
    EXPECT_EQ(ActivePageRoot()->GetLoadErrorLine(), 0u);
    EXPECT_NE(FindOnPage<Drawing::Windows::MPCEASPanelList>(), nullptr);
    Screenshot("watch-responsibility");
    EXPECT_FALSE(AnyMessage(TakeMet()));
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
}

namespace {

// The Last Alarms page chosen from the menu over the Values page, the alarm
// channel in alarm.
void ChooseTheLastAlarmsWithAnAlarm(SimulatorControlClient& control)
{
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kAlarmValue));
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    TakeMet();
    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kLastAlarmsPage));
}

} // namespace

// Ctrl+P on the last alarms page: the preview of its printout opens over
// the page and closes again; nothing is printed.
TEST(OperatorSuite, ControlPOpensAndClosesThePrintPreview)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_NO_FATAL_FAILURE(ChooseTheLastAlarmsWithAnAlarm(control));
    CMainFrame* frame = MainFrame();
    const auto page = [frame] { return dynamic_cast<CLastAlarmXXXView*>(frame->ActiveTextPage()); };
    ASSERT_TRUE(WaitFor([&] { return page() != nullptr && page()->TotalCount() > 0; }, kWaitMs))
        << "the last alarms page lists nothing";

    int pages = 0;
    bool previewShown = false;
    bool looked = false;
    AnswerDialog(QStringLiteral("PrintPreview"), [&](QWidget& dialog) {
        previewShown = dialog.isVisible();
        if (const auto* preview = dialog.findChild<QPrintPreviewWidget*>())
            pages = preview->pageCount();
        Screenshot("print-preview-last-alarms");
        KeepPicture(dialog.grab().toImage(), "print-preview-window.png");
        looked = true;
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    TypeKey(Qt::Key_P, Qt::ControlModifier);
    // The answer runs after the watcher met the window.
    EXPECT_TRUE(WaitFor([&] { return DialogAnswered(QStringLiteral("PrintPreview")) && looked; }, kWaitMs))
        << MetTexts(TakeMet());
    EXPECT_TRUE(previewShown);
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(WaitFor([&] { return page() != nullptr && page()->findChild<QPrintPreviewDialog*>() == nullptr; }))
        << "the preview stays open";

    EXPECT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Values.vemx"; }, kWaitMs)) << ActivePageFile();
    TakeMet();
}

// Whether the station shows local time (else GMT).
bool LocalTimeShown()
{
    const CZentavialApp* app = CMOClientEditorInterface::Application();
    const CZentavialAppServices* started = app != nullptr ? app->Started() : nullptr;
    return started == nullptr || started->printTexts.LocalTime();
}

// The alarm line's first time cell: empty when it is not the alarm's moment
// in the base shown, else what it shows and what it should.
std::string AlarmLineTimeProblem()
{
    CMainFrame* frame = MainFrame();
    const CBottomAlarmLine* line = frame->GetBottomAlarmLine();
    if (!line->HasLine(0) || frame->LastAlarms().empty())
        return "the alarm line shows no alarm";
    const auto seconds = static_cast<std::time_t>(frame->LastAlarms().front().eventTime / 1000);
    std::tm parts{};
    if (LocalTimeShown())
        localtime_r(&seconds, &parts);
    else
        gmtime_r(&seconds, &parts);
    std::array<char, 16> wanted{};
    std::strftime(wanted.data(), wanted.size(), "%H:%M:%S", &parts);
    const std::string shown = platform::ToUtf8(line->GetPainter().GetPaintedCell(0, CChanLines::kTime).text);
    if (shown.substr(0, 8) == wanted.data())
        return {};
    return "the alarm line's time reads '" + shown + "' for an alarm at " + wanted.data()
        + (LocalTimeShown() ? " local time" : " GMT");
}

// "Display GMT Time" from the General menu and back: the alarm line's time
// cell, read straight after each switch, is the alarm's moment in the base
// just chosen, not in the one left, although the alarm itself stays.
TEST(OperatorSuite, TheAlarmLineShowsItsTimeInTheBaseJustChosen)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kAlarmValue));
    ASSERT_TRUE(WaitFor([] { return AlarmLineTimeProblem().empty(); }, kWaitMs)) << AlarmLineTimeProblem();
    TakeMet();
    for (const char* step : {"switched", "switched back"}) {
        SCOPED_TRACE(step);
        const bool local = LocalTimeShown();
        ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kDisplayLocalTime)) << MetTexts(TakeMet());
        ASSERT_TRUE(WaitFor([local] { return LocalTimeShown() != local; }, kWaitMs)) << "the display stays";
        EXPECT_EQ(AlarmLineTimeProblem(), "");
    }
    EXPECT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
    TakeMet();
}

// F9's "Start Demand Log?" box: the underlined 0 of "0 Cancel", pressed as
// the operator does (Alt would never reach the box), closes it without a
// demand log.
TEST(OperatorSuite, TheDemandLogBoxAnswersItsUnderlinedZero)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    TakeMet();
    bool asked = false;
    bool closedByTheKey = false;
    // The program's own box has no name of its own.
    AnswerDialog(QString(), [&](QWidget& dialog) {
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("1128"));
        asked = label != nullptr && label->text() == QStringLiteral("Start Demand Log?");
        Screenshot("demand-log-question");
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == &dialog ? focus : &dialog, Qt::Key_0);
        closedByTheKey = !dialog.isVisible();
    });
    TypeKey(Qt::Key_F9);
    EXPECT_TRUE(WaitFor([] { return DialogAnswered(QString()); }, kWaitMs)) << MetTexts(TakeMet());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(WaitFor([&] { return closedByTheKey; }, kWaitMs)) << "the 0 left the box open";
    Settle(500);
    const auto met = TakeMet();
    EXPECT_FALSE(AnyMessage(met)) << MetTexts(met);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The log file chooser's "2 Cancel" answers its underlined 2 pressed alone
// on a button, as the operator's keyboard gives it; on the list the 2 is
// the list's own.
TEST(OperatorSuite, TheLogFileChooserAnswersItsUnderlinedDigit)
{
    TakeMet();
    ASSERT_TRUE(ChooseMenuCommand(FrameCommands::kLogFileChooser, [] { TypeKey(Qt::Key_F7); }));
    QPointer<CDialogSelectLogFile> chooser;
    ASSERT_TRUE(WaitFor([&] {
        chooser = MainFrame()->LogFiles().Chooser();
        return chooser != nullptr && chooser->isVisible();
    }));
    const auto press = [&chooser](Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == chooser ? focus : chooser.data(), key);
    };
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == chooser->ListBox(); }, kWaitMs));
    press(Qt::Key_2);
    Settle(300);
    ASSERT_FALSE(chooser.isNull());
    EXPECT_TRUE(chooser->isVisible()) << "the list's 2 closed the chooser";
    press(Qt::Key_Tab);
    press(Qt::Key_2);
    EXPECT_TRUE(WaitFor([&] { return chooser.isNull() || !chooser->isVisible(); }, kWaitMs))
        << "the 2 left the chooser open";
    const auto met = TakeMet();
    EXPECT_FALSE(AnyMessage(met)) << MetTexts(met);
}

// The Last Alarms page's filter panel, used and closed by the operator,
// gives the keyboard back to the main window: F5 goes to the overview page
// without a click on the window first.
TEST(OperatorSuite, TheClosedFilterPanelGivesTheKeysBack)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_NO_FATAL_FAILURE(ChooseTheLastAlarmsWithAnAlarm(control));
    ASSERT_TRUE(WaitFor([] { return ShownLastAlarms() != nullptr; }, kWaitMs));
    const auto panel = [] {
        CLastAlarmView* page = ShownLastAlarms();
        CAlarmXXXListDlg* shown = page != nullptr ? page->FilterPanel() : nullptr;
        return shown != nullptr && shown->isVisible() ? shown : nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return panel() != nullptr; }, kWaitMs)) << "the filter panel did not show";
    // The operator clicks into the panel's channel field, then closes it.
    QPointer<CAlarmXXXListDlg> used(panel());
    auto* field = used->findChild<QLineEdit*>(QStringLiteral("Highest"));
    ASSERT_NE(field, nullptr);
    // Without a window manager the panel takes the keyboard as the click
    // gives it, at the server's time.
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!used.isNull() && !used->isActiveWindow()) {
                used->activateWindow();
                GiveX11InputFocus(*used);
            }
            return used.isNull() || used->isActiveWindow();
        },
        kWaitMs))
        << InputState();
    Click(field, field->rect().center());
    Screenshot("last-alarms-filter-panel-in-use");
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : used.data(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return panel() == nullptr; }, kWaitMs)) << "Escape left the panel open";
    EXPECT_TRUE(WaitFor([] { return MainFrame()->isActiveWindow(); }, kWaitMs)) << InputState();
    Screenshot("last-alarms-filter-panel-closed");
    // F5 where the keyboard is, without a click on the main window.
    EXPECT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
    if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClick(focus, Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Values.vemx"; }, kWaitMs))
        << ActivePageFile() << "; " << InputState();
    if (ActivePageFile() != "Values.vemx")
        TypeKey(Qt::Key_F5);
    TakeMet();
}

} // namespace FrameSteps
