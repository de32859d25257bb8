#include "operator/ScreenWalk.h"

#include "Loox/LxGraph.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingD2D/PlayArea.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomBarDlg.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <fstream>
#include <utility>

using namespace OperatorDriver;
using ScreenChecks::Finding;
using ScreenChecks::ShownCover;
using ScreenChecks::ShownGraphic;
using ScreenChecks::ShownText;

namespace {

// Half a flash period and a little: the second picture shows the other
// phase of whatever flashes.
constexpr int kOtherFlashPhaseMs = CMainFrame::kFlashIntervalMs + 100;

// A window's title, or its class where it has none.
QString TitleOf(const QWidget& window)
{
    return window.windowTitle().isEmpty() ? QString::fromLatin1(window.metaObject()->className())
                                          : window.windowTitle();
}

} // namespace

ScreenWalk::ScreenWalk(std::string scheme, std::string picturePrefix)
    : _scheme(std::move(scheme))
    , _picturePrefix(std::move(picturePrefix))
{}

ScreenWalk::Shown ScreenWalk::WindowShown(const QString& screen, QWidget& window)
{
    // Read only while it is there: the reading waits in the event loop.
    const QPointer<QWidget> shown(&window);
    return {screen, shown,
            [shown] { return shown.isNull() ? std::vector<ShownText>() : ScreenChecks::WidgetTexts(*shown); },
            [] { return std::vector<ShownCover>(); }, [] { return std::vector<ShownGraphic>(); }};
}

void ScreenWalk::Check(const std::string& name)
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
        std::vector<ShownGraphic> graphics = ScreenChecks::WidgetBlocks(*frame);
        if (CMimicViewNew* view = ActivePageView(); view != nullptr && view->GetPlayArea() != nullptr) {
            Drawing::Windows::PlayArea& area = *view->GetPlayArea();
            if (QWidget* widget = area.GetHwnd()) {
                const std::vector<ShownGraphic> page
                    = ScreenChecks::PageGraphics(ActivePageRoot(), area.GetZoomTransform(), *widget, *frame);
                graphics.insert(graphics.end(), page.begin(), page.end());
            }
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
        windows.push_back(WindowShown(screen + QStringLiteral(" / ") + TitleOf(*window), *window));
    }
    CheckWindows(windows);
    // The walk waited in the event loop, where the main window may go.
    if (_scheme == "night" && MainFrame() == frame) {
        for (const Finding& finding : ScreenChecks::CheckNightWebPages(screen, ScreenChecks::WebPages(*frame)))
            Add(finding);
    }
    // The page's elements end above the alarm line and the bottom bar.
    std::vector<ScreenChecks::ShownBox> boxes;
    if (CMimicViewNew* view = ActivePageView(); view != nullptr && view->GetPlayArea() != nullptr) {
        Drawing::Windows::PlayArea& area = *view->GetPlayArea();
        if (QWidget* widget = area.GetHwnd())
            boxes = ScreenChecks::PageBoxes(ActivePageRoot(), area.GetZoomTransform(), *widget);
    }
    if (CMimicView* older = ActiveOlderPageView(); older != nullptr && older->isVisible()
        && older->Document() != nullptr && older->Document()->GetGraph() != nullptr)
        boxes = ScreenChecks::OlderPageBoxes(*older->Document()->GetGraph(), *older);
    for (const Finding& finding : ScreenChecks::CheckBoxesClear(screen, boxes, KeepClear()))
        Add(finding);
    if (ActivePageView() != nullptr) {
        for (const Finding& finding : ScreenChecks::CheckScales(screen, ActivePageRoot()))
            Add(finding);
        for (const Finding& finding : ScreenChecks::CheckCurvesApart(screen, ActivePageRoot()))
            Add(finding);
    }
    if (CMimicView* older = ActiveOlderPageView();
        older != nullptr && older->isVisible() && older->Document() != nullptr) {
        for (const Finding& finding : ScreenChecks::CheckOlderTrendScales(screen, older->Document()->Mimic()))
            Add(finding);
        if (const LxGraph* graph = older->Document()->GetGraph()) {
            for (const Finding& finding : ScreenChecks::CheckOlderCurvesApart(screen, *graph))
                Add(finding);
        }
    }
    if (MainFrame() == frame)
        Keep(screen, *frame);
}

void ScreenWalk::CheckDialog(QWidget& dialog)
{
    const QString screen = QStringLiteral("dialog %1-%2").arg(TitleOf(dialog), QString::fromStdString(_scheme));
    // The reading waits in the event loop, where a dialog may close and go.
    const QPointer<QWidget> shown(&dialog);
    CheckWindows({WindowShown(screen, dialog)});
    if (!shown.isNull() && _scheme == "night") {
        for (const Finding& finding : ScreenChecks::CheckNightWindow(screen, TitleOf(*shown), shown->grab().toImage()))
            Add(finding);
    }
    if (!shown.isNull())
        Keep(screen, *shown);
    ++_dialogsChecked;
}

void ScreenWalk::CheckMenu(QMenu& menu)
{
    QString first;
    for (const QAction* action : menu.actions()) {
        if (!action->text().isEmpty()) {
            first = action->text().remove(QLatin1Char('&'));
            break;
        }
    }
    const QString screen = QStringLiteral("menu %1-%2").arg(first, QString::fromStdString(_scheme));
    for (const Finding& finding : ScreenChecks::CheckWindowPlace(screen, menu, KeepClear()))
        Add(finding);
    Keep(screen, menu);
}

void ScreenWalk::NotShown(const std::string& name)
{
    _findings.push_back({QString::fromStdString(name + "-" + _scheme),
                         QStringLiteral("walk"),
                         {},
                         QStringLiteral("the window did not open")});
}

void ScreenWalk::Add(const Finding& finding)
{
    if (_seen.insert((finding.screen + finding.owner + finding.text + finding.rule).toStdString()).second)
        _findings.push_back(finding);
}

std::vector<QRect> ScreenWalk::KeepClear()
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

void ScreenWalk::CheckWindows(const std::vector<Shown>& windows)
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
        if (shown.window.isNull())
            continue;
        const std::vector<Finding> placed = ScreenChecks::CheckWindow(shown.screen, *shown.window);
        found.insert(found.end(), placed.begin(), placed.end());
        if (shown.window != MainFrame()) {
            const std::vector<Finding> beside = ScreenChecks::CheckWindowPlace(shown.screen, *shown.window, keepClear);
            found.insert(found.end(), beside.begin(), beside.end());
            const std::vector<Finding> columns = ScreenChecks::CheckColumns(shown.screen, *shown.window);
            found.insert(found.end(), columns.begin(), columns.end());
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
        for (Finding& finding : ScreenChecks::CheckTexts(shown.screen, shown.texts(), shown.window->grab().toImage())) {
            if (finding.rule.startsWith(QStringLiteral("contrast"))) {
                finding.rule += QStringLiteral(" (other flash phase)");
                found.push_back(finding);
            }
        }
    }
    for (const Finding& finding : found)
        Add(finding);
}

void ScreenWalk::Keep(const QString& screen, QWidget& window) const
{
    QString file = QString::fromStdString(_picturePrefix) + screen;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
    QImage picture;
    QScreen* shownOn = window.screen();
    if (QGuiApplication::platformName() == QStringLiteral("xcb") && shownOn != nullptr)
        picture = shownOn->grabWindow(0).toImage();
    else
        picture = window.grab().toImage();
    KeepPicture(picture, file.toStdString() + ".png");
}

void ScreenWalk::WriteReport(const std::vector<Finding>& findings)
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

std::set<QString> ScreenWalk::KnownFindings()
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

std::vector<Finding> ScreenWalk::Unknown(const std::vector<Finding>& findings)
{
    const std::set<QString> known = KnownFindings();
    std::vector<Finding> unknown;
    for (const Finding& finding : findings) {
        if (known.count(ScreenChecks::StableKey(finding)) == 0)
            unknown.push_back(finding);
    }
    return unknown;
}
