// Every screen of the demo station read as an operator reads it, in the
// day, dusk and night schemes: the pages, the built-in pages, the older
// pages, the bars and every dialog the keys open. Each screen and window is
// kept as a picture named by screen and scheme.
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingD2D/PlayArea.h"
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
#include "frame/commands/FrameCommands.h"
#include "frame/logfiles/CDialogSelectLogFile.h"
#include "frame/logfiles/LogFileWindows.h"
#include "frame/pages/PageDisplay.h"
#include "frame/textpages/CAlarmXXXListDlg.h"
#include "frame/textpages/CLastAlarmXXXView.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/ScreenChecks.h"
#include "platform/Utf.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace OperatorDriver;
using ScreenChecks::Finding;
using ScreenChecks::ShownCover;
using ScreenChecks::ShownGraphic;
using ScreenChecks::ShownText;
namespace fs = std::filesystem;

constexpr int kScreenPageWaitMs = 30000;
// Half a flash period and a little: the second picture shows the other
// phase of whatever flashes.
constexpr int kOtherFlashPhaseMs = CMainFrame::kFlashIntervalMs + 100;

class ScreenWalk {
public:
    explicit ScreenWalk(const char* scheme)
        : _scheme(scheme)
    {}

    // The main window and every other window shown, with the page in view;
    // the caller has let the screen settle.
    void Check(const std::string& name)
    {
        const QString screen = QString::fromStdString(name + "-" + _scheme);
        CMainFrame* frame = MainFrame();
        if (frame == nullptr) {
            _findings.push_back({screen, QStringLiteral("program"), {}, QStringLiteral("the main window is gone")});
            return;
        }
        if (CMimicViewNew* view = ActivePageView(); view != nullptr && view->GetPlayArea() != nullptr) {
            Drawing::IProjectOrFrame* project = view->GetPlayArea()->GetProject();
            if (project != nullptr && project->AsProject() != nullptr
                && !project->AsProject()->GetUnresolvedNames().empty())
                _findings.push_back({screen,
                                     QString::fromStdString(ActivePageFile()),
                                     {},
                                     QStringLiteral("the page shows the unresolved-bindings overlay")});
        }
        // The main window's texts, its page's among them, as shown now.
        const auto frameTexts = [frame] {
            std::vector<ShownText> texts = ScreenChecks::WidgetTexts(*frame);
            if (CMimicViewNew* view = ActivePageView(); view != nullptr && view->GetPlayArea() != nullptr) {
                Drawing::Windows::PlayArea& area = *view->GetPlayArea();
                if (QWidget* widget = area.GetHwnd()) {
                    const std::vector<ShownText> page
                        = ScreenChecks::PageTexts(ActivePageRoot(), area.GetZoomTransform(), *widget, *frame);
                    texts.insert(texts.end(), page.begin(), page.end());
                }
            }
            if (CMimicView* older = ActiveOlderPageView(); older != nullptr && older->isVisible()
                && older->Document() != nullptr && older->Document()->GetGraph() != nullptr) {
                const std::vector<ShownText> page
                    = ScreenChecks::OlderPageTexts(*older->Document()->GetGraph(), *older, *frame);
                texts.insert(texts.end(), page.begin(), page.end());
            }
            return texts;
        };
        // The graphics the page's elements and older objects drew.
        const auto frameGraphics = [frame] {
            std::vector<ShownGraphic> graphics;
            if (CMimicViewNew* view = ActivePageView(); view != nullptr && view->GetPlayArea() != nullptr) {
                Drawing::Windows::PlayArea& area = *view->GetPlayArea();
                if (QWidget* widget = area.GetHwnd())
                    graphics = ScreenChecks::PageGraphics(ActivePageRoot(), area.GetZoomTransform(), *widget, *frame);
            }
            if (CMimicView* older = ActiveOlderPageView(); older != nullptr && older->isVisible()
                && older->Document() != nullptr && older->Document()->GetGraph() != nullptr) {
                const std::vector<ShownGraphic> page
                    = ScreenChecks::OlderPageGraphics(*older->Document()->GetGraph(), *older, *frame);
                graphics.insert(graphics.end(), page.begin(), page.end());
            }
            return graphics;
        };
        // What the page's elements laid over their content.
        const auto frameCovers = [frame] {
            std::vector<ShownCover> covers;
            if (CMimicViewNew* view = ActivePageView(); view != nullptr && view->GetPlayArea() != nullptr) {
                Drawing::Windows::PlayArea& area = *view->GetPlayArea();
                if (QWidget* widget = area.GetHwnd())
                    covers = ScreenChecks::PageCovers(ActivePageRoot(), area.GetZoomTransform(), *widget, *frame);
            }
            return covers;
        };
        std::vector<Shown> windows{{screen, frame, frameTexts, frameCovers, frameGraphics}};
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // A tool window (a page's floating panel) is read as any other;
            // its type shares the popup's bits.
            if (window == frame || !window->isVisible() || window->isMinimized() || window->windowType() == Qt::Popup
                || window->windowType() == Qt::ToolTip)
                continue;
            const QString title = window->windowTitle().isEmpty()
                ? QString::fromLatin1(window->metaObject()->className())
                : window->windowTitle();
            windows.push_back({screen + QStringLiteral(" / ") + title, window,
                               [window] { return ScreenChecks::WidgetTexts(*window); },
                               [] { return std::vector<ShownCover>(); }, [] { return std::vector<ShownGraphic>(); }});
        }
        CheckWindows(windows);
        Keep(screen, *frame);
    }

    // A modal dialog or message box as the watcher meets it.
    void CheckDialog(QWidget& dialog)
    {
        const QString title = dialog.windowTitle().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                                             : dialog.windowTitle();
        const QString screen = QStringLiteral("dialog %1-%2").arg(title, QString::fromLatin1(_scheme));
        std::vector<Shown> windows{{screen, &dialog, [&dialog] { return ScreenChecks::WidgetTexts(dialog); },
                                    [] { return std::vector<ShownCover>(); },
                                    [] { return std::vector<ShownGraphic>(); }}};
        CheckWindows(windows);
        Keep(screen, dialog);
        ++_dialogsChecked;
    }

    // A pop-up menu as the watcher meets it, a sub-menu as it opens: clear
    // of the alarm line and the bottom bar's buttons.
    void CheckMenu(QMenu& menu)
    {
        QString first;
        for (const QAction* action : menu.actions()) {
            if (!action->text().isEmpty()) {
                first = action->text().remove(QLatin1Char('&'));
                break;
            }
        }
        const QString screen = QStringLiteral("menu %1-%2").arg(first, QString::fromLatin1(_scheme));
        for (const Finding& finding : ScreenChecks::CheckWindowPlace(screen, menu, KeepClear())) {
            if (_seen.insert((finding.screen + finding.owner + finding.text + finding.rule).toStdString()).second)
                _findings.push_back(finding);
        }
        Keep(screen, menu);
    }

    int DialogsChecked() const { return _dialogsChecked; }

    // A window the walk asked for and never saw is a screen left unread.
    void NotShown(const std::string& name)
    {
        _findings.push_back({QString::fromStdString(name + "-" + _scheme),
                             QStringLiteral("walk"),
                             {},
                             QStringLiteral("the window did not open")});
    }

    const std::vector<Finding>& Findings() const { return _findings; }

private:
    struct Shown {
        QString screen;
        QPointer<QWidget> window;
        // What the window shows at the time of asking: live rows come and go.
        std::function<std::vector<ShownText>()> texts;
        std::function<std::vector<ShownCover>()> covers;
        std::function<std::vector<ShownGraphic>()> graphics;
    };

    // Where no other window may lie: the alarm line and the bottom bar's
    // buttons, where the operator reads and answers alarms.
    static std::vector<QRect> KeepClear()
    {
        std::vector<QRect> rects;
        CMainFrame* frame = MainFrame();
        if (frame == nullptr)
            return rects;
        const auto add = [&rects](const QWidget* widget) {
            if (widget != nullptr && widget->isVisible())
                rects.emplace_back(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        };
        add(frame->BottomAlarmLine());
        if (frame->GetBottomBar() != nullptr) {
            for (const QAbstractButton* button : frame->GetBottomBar()->findChildren<QAbstractButton*>())
                add(button);
        }
        return rects;
    }

    // Each window is read in both flash phases: a text readable in one
    // phase only is not readable.
    void CheckWindows(const std::vector<Shown>& windows)
    {
        // The pointer left where the walk last clicked (a page arrow, say)
        // would read that button in its hovered face.
        if (CMainFrame* frame = MainFrame()) {
            QTest::mouseMove(frame, frame->rect().center());
            QApplication::processEvents();
        }
        std::vector<Finding> found;
        const std::vector<QRect> keepClear = KeepClear();
        for (const Shown& shown : windows) {
            const std::vector<Finding> placed = ScreenChecks::CheckWindow(shown.screen, *shown.window);
            found.insert(found.end(), placed.begin(), placed.end());
            if (shown.window != MainFrame()) {
                const std::vector<Finding> beside
                    = ScreenChecks::CheckWindowPlace(shown.screen, *shown.window, keepClear);
                found.insert(found.end(), beside.begin(), beside.end());
            }
            const QImage picture = shown.window->grab().toImage();
            const std::vector<Finding> first = ScreenChecks::CheckTexts(shown.screen, shown.texts(), picture);
            found.insert(found.end(), first.begin(), first.end());
            const std::vector<Finding> covered = ScreenChecks::CheckCovers(shown.screen, shown.covers());
            found.insert(found.end(), covered.begin(), covered.end());
            const std::vector<Finding> icons
                = ScreenChecks::CheckIcons(shown.screen, ScreenChecks::WidgetIcons(*shown.window), picture);
            found.insert(found.end(), icons.begin(), icons.end());
            const std::vector<Finding> graphics = ScreenChecks::CheckGraphics(shown.screen, shown.graphics(), picture);
            found.insert(found.end(), graphics.begin(), graphics.end());
        }
        Settle(kOtherFlashPhaseMs);
        for (const Shown& shown : windows) {
            if (shown.window.isNull() || !shown.window->isVisible())
                continue;
            for (Finding& finding :
                 ScreenChecks::CheckTexts(shown.screen, shown.texts(), shown.window->grab().toImage())) {
                if (finding.rule.startsWith(QStringLiteral("contrast"))) {
                    finding.rule += QStringLiteral(" (other flash phase)");
                    found.push_back(finding);
                }
            }
        }
        for (const Finding& finding : found) {
            if (_seen.insert((finding.screen + finding.owner + finding.text + finding.rule).toStdString()).second)
                _findings.push_back(finding);
        }
    }

    // What the display shows: on an X display the screen itself, where
    // windows overlap as they do for the operator.
    void Keep(const QString& screen, QWidget& window)
    {
        QString file = screen;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
        QImage picture;
        QScreen* shownOn = window.screen();
        if (QGuiApplication::platformName() == QStringLiteral("xcb") && shownOn != nullptr)
            picture = shownOn->grabWindow(0).toImage();
        else
            picture = window.grab().toImage();
        picture.save(
            QString::fromStdString((OperatorStation::ArtefactFolder() / (file.toStdString() + ".png")).string()));
    }

    const char* _scheme;
    int _dialogsChecked = 0;
    std::vector<Finding> _findings;
    std::set<std::string> _seen;
};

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

// The older-format pages, shown by number from the service console, which
// is closed again before each is read.
void WalkOlderPages(ScreenWalk& walk)
{
    for (const int number : {17, 18, 19, 20, 21, 22, 23, 25}) {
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

void WriteReport(const std::vector<Finding>& findings)
{
    std::ofstream out(OperatorStation::ArtefactFolder() / "screen-findings.txt");
    out << ScreenChecks::Describe(findings).toStdString();
    std::set<QString> keys;
    for (const Finding& finding : findings)
        keys.insert(ScreenChecks::StableKey(finding));
    std::ofstream keyed(OperatorStation::ArtefactFolder() / "screen-findings-keys.txt");
    for (const QString& key : keys)
        keyed << key.toStdString() << '\n';
}

// What the screens are still known to show amiss on this run, one stable key
// a line after the run's name ("offscreen: ..."): a finding listed there is
// reported, any other fails.
std::set<QString> KnownFindings()
{
    const std::string run = OperatorStation::ArtefactFolder().filename().string() + ": ";
    std::set<QString> known;
    std::ifstream in(ZV_KNOWN_SCREEN_FINDINGS);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(run, 0) == 0)
            known.insert(QString::fromStdString(line.substr(run.size())));
    }
    return known;
}

} // namespace

TEST(OperatorSuite, EveryScreenPassesTheScreenChecksInEveryScheme)
{
    ASSERT_NE(MainFrame(), nullptr);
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
    TypeKey(Qt::Key_F5);
    WaitForShownPage({"Overview.vemx"});
    TakeMet();
    WriteReport(findings);
    // Every finding fails the suite unless the known list names it.
    const std::set<QString> known = KnownFindings();
    std::vector<Finding> unknown;
    for (const Finding& finding : findings) {
        if (known.count(ScreenChecks::StableKey(finding)) == 0)
            unknown.push_back(finding);
    }
    std::printf("screen checks: %zu findings, %zu not known, all in %s\n", findings.size(), unknown.size(),
                (OperatorStation::ArtefactFolder() / "screen-findings.txt").c_str());
    const std::size_t shown = std::min<std::size_t>(unknown.size(), 80);
    EXPECT_TRUE(unknown.empty()) << unknown.size() << " findings:\n"
                                 << ScreenChecks::Describe(
                                        std::vector<Finding>(unknown.begin(),
                                                             unknown.begin() + static_cast<std::ptrdiff_t>(shown)))
                                        .toStdString();
}
