// What the operator sees on a real display: windows that go with their page
// or close on Escape, the console that takes the keyboard, times and states
// shown whole, the bottom bar's captions at one size, and at night the
// graphics an operator reads (page arrows, traces, gauges, images, legends)
// standing out from what lies behind them.
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "MimicServer/MimicTextLegibility.h"
#include "Mimics/DrawingD2D/PlayArea.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChatMessageList.h"
#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Elements/ListViewColumn.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "dialogs/CSystemInformationDlg.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameCommands.h"
#include "frame/textpages/CAlarmXXXListDlg.h"
#include "frame/textpages/CLastAlarmXXXView.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"
#include "operator/ScreenChecks.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <QApplication>
#include <QColor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A namespace of its own: the suite's sources may be compiled as one.
namespace SeenOnScreenSteps {

using namespace OperatorDriver;
using ScreenChecks::Finding;

constexpr int kPageWaitMs = 30000;

// The cells of the list's column headed header, as shown.
std::vector<Drawing::ListView::ShownText> CellsUnder(const Drawing::ListView& list, const std::u16string& header)
{
    const std::vector<Drawing::ListView::ShownText> shown = list.GetShownTexts();
    int32_t column = -1;
    for (const Drawing::ListView::ShownText& text : shown) {
        if (text.header && text.column >= 0 && std::u16string(text.whole.View()) == header)
            column = text.column;
    }
    std::vector<Drawing::ListView::ShownText> cells;
    for (const Drawing::ListView::ShownText& text : shown) {
        if (!text.header && text.column == column && column >= 0)
            cells.push_back(text);
    }
    return cells;
}

QWidget* ShownFilterPanel()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (dynamic_cast<CAlarmXXXListDlg*>(window) != nullptr && window->isVisible())
            return window;
    }
    return nullptr;
}

void ChooseScheme(int32_t command)
{
    ASSERT_TRUE(ChooseGeneralMenuCommand(command));
    Settle(1500);
}

// Each way the operator leaves the Last Alarms page takes its filter panel
// with it: nothing of the page stays over the page that follows.
TEST(OperatorSuite, TheLastAlarmsFilterPanelGoesWithItsPage)
{
    ASSERT_NE(MainFrame(), nullptr);
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"the Overview button",
         [] { Click(BottomBarButton("Overview"), BottomBarButton("Overview")->rect().center()); }},
        {"the status bar's Pages button",
         [] {
             QWidget* pages = MainFrame()->GetStatusBar()->Button(1);
             Click(pages, pages->rect().center());
         }},
        {"the channel page key", [] { TypeKey(Qt::Key_F6); }},
        {"the Alarms button", [] { Click(BottomBarButton("Alarms"), BottomBarButton("Alarms")->rect().center()); }},
        {"the Groups button", [] { Click(BottomBarButton("Groups"), BottomBarButton("Groups")->rect().center()); }},
        {"the group page key", [] { TypeKey(Qt::Key_F4); }},
        {"the General menu's skip page", [] { ChooseGeneralMenuCommand(FrameCommands::kSkipPage); }},
        {"the General menu's last sensor fails page",
         [] { ChooseGeneralMenuCommand(FrameCommands::kLastSensorFailsPage); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TakeMet();
        ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kLastAlarmsPage));
        ASSERT_TRUE(WaitFor([] { return ShownFilterPanel() != nullptr; }, kPageWaitMs));
        way.leave();
        // The page's refresh ticks would show a panel it still held.
        Settle(3000);
        // A panel still shown belongs to the text page now in front.
        QWidget* panel = ShownFilterPanel();
        const QWidget* front
            = MainFrame()->MdiArea() != nullptr && MainFrame()->MdiArea()->currentSubWindow() != nullptr
            ? MainFrame()->MdiArea()->currentSubWindow()->widget()
            : nullptr;
        EXPECT_TRUE(panel == nullptr || (panel->parentWidget() == front && front->isVisible()))
            << "a filter panel left over " << (front != nullptr ? front->metaObject()->className() : "no page");
        Screenshot("seen-last-alarms-left-by-" + std::to_string(&way - ways));
    }
    TypeKey(Qt::Key_F5);
    TakeMet();
}

// The Last Alarms filter panel stays where it opened while the page refreshes
// and its count of channels comes in.
TEST(OperatorSuite, TheLastAlarmsFilterPanelStaysWhereItOpened)
{
    ASSERT_NE(MainFrame(), nullptr);
    TakeMet();
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kLastAlarmsPage));
    ASSERT_TRUE(WaitFor([] { return ShownFilterPanel() != nullptr; }, kPageWaitMs));
    QPointer<QWidget> panel = ShownFilterPanel();
    const QRect opened = panel->frameGeometry();
    // Refresh ticks of the page and the panel.
    Settle(4000);
    ASSERT_FALSE(panel.isNull());
    EXPECT_EQ(panel->frameGeometry(), opened);
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    TakeMet();
}

// Escape in the Last Alarms filter panel closes it, and the page does not
// show it again while the page stays. Page Down and Page Up page the page's
// list, with no status-bar button current: the page and its panel stay.
TEST(OperatorSuite, EscapeClosesTheLastAlarmsFilterPanelAndThePageKeysPageItsList)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    TakeMet();
    // F5 leaves no status-bar button current, whose pages the page keys
    // would step through instead.
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kLastAlarmsPage));
    ASSERT_TRUE(WaitFor([] { return ShownFilterPanel() != nullptr; }, kPageWaitMs));
    const auto lastAlarms = [frame]() -> CLastAlarmXXXView* {
        for (CLastAlarmXXXView* view : ChildrenOfType<CLastAlarmXXXView>(*frame)) {
            if (view->isVisible())
                return view;
        }
        return nullptr;
    };
    ASSERT_NE(lastAlarms(), nullptr);
    for (const int key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
        ASSERT_TRUE(ActivateMainWindow());
        TypeKey(key);
        Settle(1000);
        EXPECT_NE(lastAlarms(), nullptr) << "the page stays";
        // A page drawn anew shows its panel again on its next tick.
        EXPECT_TRUE(WaitFor([] { return ShownFilterPanel() != nullptr; }, 10000)) << "its panel stays";
    }
    // The panel, a tool window, never holds the keyboard: Escape reaches
    // the page, as the keyboard gives it.
    QPointer<QWidget> panel = ShownFilterPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ActivateMainWindow());
    ASSERT_TRUE(TypeKeyWhereFocused(Qt::Key_Escape)) << InputState();
    EXPECT_TRUE(WaitFor([&] { return panel.isNull() || !panel->isVisible(); }, 5000)) << InputState();
    // Drawn anew and ticking on, the page leaves it closed.
    if (CLastAlarmXXXView* view = lastAlarms())
        view->repaint();
    Settle(3000);
    EXPECT_EQ(ShownFilterPanel(), nullptr) << "the panel came back";
    Screenshot("seen-last-alarms-panel-closed");
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    TakeMet();
}

// The modeless System Information window takes the keyboard when it opens,
// and Escape closes it, as the dialog's cancel does.
TEST(OperatorSuite, SystemInformationClosesOnEscape)
{
    ASSERT_NE(MainFrame(), nullptr);
    TakeMet();
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    const auto dialog = [] { return MainFrame()->GetSystemInformationDialog(); };
    ASSERT_TRUE(WaitFor([&] { return dialog() != nullptr && dialog()->isVisible(); }));
    // Where an operator's keys go once the window is up.
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == dialog(); }, 10000)) << InputState();
    ASSERT_TRUE(TypeKeyWhereFocused(Qt::Key_Escape)) << InputState();
    EXPECT_TRUE(WaitFor([&] { return !dialog()->isVisible(); }, 5000)) << InputState();
    if (dialog()->isVisible())
        dialog()->close();
    TakeMet();
}

// Ctrl+D opens the console with the keyboard on its command line: the caret
// shows where the operator types, and what is typed runs.
TEST(OperatorSuite, TheServiceConsoleOpensWithTheKeyboardOnItsCommandLine)
{
    ASSERT_NE(MainFrame(), nullptr);
    TakeMet();
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    ASSERT_TRUE(WaitFor([] { return DebugConsole() != nullptr && DebugConsole()->isVisible(); }));
    QPointer<CDebug> console = DebugConsole();
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &console->Edit(); }, 10000)) << InputState();
    Screenshot("seen-service-console");
    // Typed where the keyboard is, as the operator types.
    if (QWidget* focus = QApplication::focusWidget()) {
        QTest::keyClicks(focus, QStringLiteral("Help"));
        QTest::keyClick(focus, Qt::Key_Return);
    }
    EXPECT_TRUE(WaitFor(
        [&] {
            return !console.isNull()
                && console->Edit().toPlainText().contains(QStringLiteral("Close (Close debug window"));
        },
        5000))
        << (console.isNull() ? std::string() : console->Edit().toPlainText().toStdString());
    // The console as the operator sees it over the main window.
    if (!console.isNull())
        KeepPicture(console->grab().toImage(), "seen-service-console-window.png");
    if (!console.isNull())
        QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    WaitFor([&] { return console.isNull(); }, 5000);
    TakeMet();
}

// The message times a page's chat list shows, top row first, once it shows
// every message of its server.
std::vector<std::string> ChatTimesOnPage(const std::string& page)
{
    if (!ShowPageThroughStatusBar(page))
        return {};
    auto* chat = FindOnPage<Drawing::Windows::ChatMessageList>();
    if (chat == nullptr)
        return {};
    std::vector<std::string> times;
    WaitFor(
        [&] {
            times.clear();
            for (const Drawing::ListView::ShownText& cell : CellsUnder(*chat, u"Time"))
                times.push_back(platform::ToUtf8(cell.text.View()));
            return times.size() >= 3;
        },
        kPageWaitMs);
    return times;
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

// The chat list beside the Navigation page's buttons is narrow: the message
// times still show whole, the other columns give way. They are the times
// the Messages page shows, at every visit, also with a second messaging
// server started later on the station's address: it does not get the port,
// so the lists never join it and show its later send times.
TEST(OperatorSuite, TheNavigationPagesChatListShowsItsTimesWhole)
{
    QProcess second;
    OperatorStation::EndWithThisProcess(second);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(ZV_CHAT_SIM),
                 {QStringLiteral("--address"), QString::fromStdString(OperatorRun::Station().ChatAddress() + ":5001")});
    EXPECT_TRUE(second.waitForFinished(10000)) << "a second messaging server listens beside the station's";
    EXPECT_NE(second.exitCode(), 0) << second.readAll().toStdString();
    const std::vector<std::string> messages = ChatTimesOnPage("Chat.vemx");
    ASSERT_GE(messages.size(), 3u) << "no message on the Messages page: " << ActivePageFile();
    static const QRegularExpression whole(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    for (int visit = 0; visit < 2; ++visit) {
        const std::vector<std::string> navigation = ChatTimesOnPage("Navigation.vemx");
        ASSERT_GE(navigation.size(), 3u) << "no message on the Navigation page's chat list: " << ActivePageFile();
        for (const std::string& text : navigation)
            EXPECT_TRUE(whole.match(QString::fromStdString(text)).hasMatch()) << text;
        EXPECT_EQ(navigation, messages) << "visit " << visit << ": " << Joined(navigation) << " beside "
                                        << Joined(messages);
        if (visit == 0)
            Screenshot("seen-navigation-chat-times");
        // A while on another page, as an operator goes round.
        ASSERT_TRUE(ShowPageThroughStatusBar("Overview.vemx"));
        Settle(1500);
    }
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished(5000);
    }
    TakeMet();
}

// The Unavailable page names the state of its channel as its caption has
// it ("UnAvailabl", cut to ten characters when loaded), the whole caption
// left of the list's scroll bar.
TEST(OperatorSuite, TheUnavailablePageNamesTheStateWhole)
{
    ASSERT_NE(MainFrame(), nullptr);
    TakeMet();
    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kUnavailablePage)) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "UnavailableChannels.vemx"; }, kPageWaitMs));
    auto* list = FindOnPage<Drawing::Windows::AlarmList>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !CellsUnder(*list, u"Status").empty(); }, kPageWaitMs));
    const std::vector<Drawing::ListView::ShownText> cells = CellsUnder(*list, u"Status");
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(std::u16string(cells[0].text.View()), u"UnAvailabl");
    EXPECT_EQ(std::u16string(cells[0].whole.View()), std::u16string(cells[0].text.View()));
    const float usableRight
        = list->GetRect().x + list->GetRect().width - list->GetBorderWidth() - list->GetVertScrollBarSize();
    EXPECT_LE(cells[0].drawn.x + cells[0].drawn.width, usableRight + 1.0f)
        << "drawn to " << cells[0].drawn.x + cells[0].drawn.width << ", the scroll bar starts at " << usableRight;
    Screenshot("seen-unavailable-state");
    TypeKey(Qt::Key_F5);
    TakeMet();
}

// The bottom bar's captions stand side by side at one size, none smaller
// than its neighbours.
TEST(OperatorSuite, TheBottomBarsCaptionsShowAtOneSize)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    std::vector<std::pair<QString, double>> sizes;
    for (CZEVButton* button : ZevButtonsIn(frame->GetBottomBar())) {
        if (button->isVisible() && !button->text().isEmpty())
            sizes.emplace_back(button->text(), button->DrawnCaption().font.pointSizeF());
    }
    ASSERT_GE(sizes.size(), 2u);
    for (const auto& [caption, size] : sizes)
        EXPECT_DOUBLE_EQ(size, sizes.front().second)
            << caption.toStdString() << " beside " << sizes.front().first.toStdString();
}

// The HSL saturation and hue of a colour, the hue -1 for a grey.
struct HueOf {
    explicit HueOf(const QColor& colour)
        : hue(colour.hslHue())
        , saturation(colour.hslSaturationF())
    {}
    int hue;
    double saturation;
};

// At night the graphics an operator reads stand out 3:1 from what lies
// behind them: the page arrows' arrow from its disc, the traces and legend
// swatches of the Trends page's charts from their plots, the Misc page's
// gauge needle and valve from the page; and the older trend areas' legend
// rows keep their pens' hues, so that each names its trace.
TEST(OperatorSuite, AtNightTheGraphicsAnOperatorReadsStandOut)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    ChooseScheme(kColourSchemes[2].command);
    const auto described
        = [](const std::vector<Finding>& findings) { return ScreenChecks::Describe(findings).toStdString(); };

    std::vector<ScreenChecks::ShownIcon> arrows;
    for (const int32_t id : {CBottomBarDlg::kPageUpId, CBottomBarDlg::kPageDownId}) {
        QToolButton* button = frame->GetBottomBar()->IconButton(id);
        ASSERT_NE(button, nullptr);
        const QRect face(button->mapTo(frame, QPoint(0, 0)), button->size());
        const QSize glyph = button->icon().actualSize(button->iconSize());
        arrows.push_back({QStringLiteral("page arrow %1").arg(id), face,
                          QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, glyph, face)});
    }
    QTest::mouseMove(frame, frame->rect().center());
    Settle(300);
    const std::vector<Finding> icons
        = ScreenChecks::CheckIcons(QStringLiteral("night"), arrows, frame->grab().toImage());
    EXPECT_TRUE(icons.empty()) << described(icons);

    ASSERT_TRUE(ShowPageThroughStatusBar("Trends.vemx")) << ActivePageFile();
    Settle(3000);
    CMimicViewNew* view = ActivePageView();
    ASSERT_TRUE(view != nullptr && view->GetPlayArea() != nullptr && view->GetPlayArea()->GetHwnd() != nullptr);
    const std::vector<ScreenChecks::ShownGraphic> traces = ScreenChecks::PageGraphics(
        ActivePageRoot(), view->GetPlayArea()->GetZoomTransform(), *view->GetPlayArea()->GetHwnd(), *frame);
    EXPECT_FALSE(traces.empty()) << "the charts tell no trace they drew";
    const std::vector<Finding> charts = ScreenChecks::CheckGraphics(QStringLiteral("night"), traces, QImage());
    EXPECT_TRUE(charts.empty()) << described(charts);
    Screenshot("seen-night-trends");

    ASSERT_TRUE(ShowNumberedPage(22));
    ASSERT_TRUE(WaitFor([] { return ActiveOlderPageView() != nullptr; }, kPageWaitMs));
    Settle(3000);
    CMimicView* older = ActiveOlderPageView();
    ASSERT_TRUE(older->Document() != nullptr && older->Document()->GetGraph() != nullptr);
    const std::vector<ScreenChecks::ShownGraphic> misc
        = ScreenChecks::OlderPageGraphics(*older->Document()->GetGraph(), *older, *frame);
    EXPECT_GE(misc.size(), 2u) << "no gauge needle or image on the Misc page";
    const std::vector<Finding> miscFindings
        = ScreenChecks::CheckGraphics(QStringLiteral("night"), misc, frame->grab().toImage());
    EXPECT_TRUE(miscFindings.empty()) << described(miscFindings);
    Screenshot("seen-night-misc");

    ASSERT_TRUE(ShowNumberedPage(21));
    ASSERT_TRUE(WaitFor([] { return ActiveOlderPageView() != nullptr; }, kPageWaitMs));
    Settle(3000);
    older = ActiveOlderPageView();
    LxGraph* graph = older->Document() != nullptr ? older->Document()->GetGraph() : nullptr;
    ASSERT_NE(graph, nullptr);
    const std::vector<ScreenChecks::ShownGraphic> curves = ScreenChecks::OlderPageGraphics(*graph, *older, *frame);
    const std::vector<Finding> curveFindings = ScreenChecks::CheckGraphics(QStringLiteral("night"), curves, QImage());
    EXPECT_TRUE(curveFindings.empty()) << described(curveFindings);
    // Each shown legend row's tag, in page order, beside its trace, in the
    // order the charts drew them.
    std::vector<QColor> rows;
    for (LxPrimitive* primitive = graph->nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph->nextPrimitive(primitive)) {
        LxElement* element = primitive->firstElement();
        if (element != nullptr && std::string_view(primitive->name()) == "TAGNAME" && element->show() != 0
            && element->string()[0] != '\0')
            rows.emplace_back(static_cast<int>(element->foreground() & 0xFF),
                              static_cast<int>(element->foreground() >> 8 & 0xFF),
                              static_cast<int>(element->foreground() >> 16 & 0xFF));
    }
    std::vector<QColor> traced;
    for (const ScreenChecks::ShownGraphic& curve : curves) {
        if (curve.owner.startsWith(QStringLiteral("LxChart curve")))
            traced.push_back(curve.colour);
    }
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows.size(), traced.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HueOf row(rows[i]);
        const HueOf trace(traced[i]);
        if (trace.saturation < 0.2)
            continue;
        SCOPED_TRACE(rows[i].name().toStdString() + " names " + traced[i].name().toStdString());
        EXPECT_GE(row.saturation, trace.saturation - 0.15);
        const int apart = std::abs(row.hue - trace.hue);
        EXPECT_LE(std::min(apart, 360 - apart), 20);
    }
    Screenshot("seen-night-older-trends");

    ChooseScheme(kColourSchemes[0].command);
    TypeKey(Qt::Key_F5);
    TakeMet();
}

// The operator manual, a light web page, stayed #F4F4F0 at night, the
// brightest thing on the screen: each scheme shows it in the page's colours,
// at night darker than a quarter.
TEST(OperatorSuite, TheManualPageIsShownInTheSchemesColours)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    for (const ColourScheme& scheme : kColourSchemes) {
        SCOPED_TRACE(scheme.name);
        ChooseScheme(scheme.command);
        ASSERT_TRUE(ShowPageThroughStatusBar("Manual.vemx")) << ActivePageFile();
        const bool night = std::string_view(scheme.name) == "night";
        std::vector<ScreenChecks::ShownPage> pages;
        std::vector<Finding> findings;
        // The page loads in the browser engine's own process: read once its
        // texts show (a field of one colour is the view before the page).
        const auto drawn = [](const QImage& picture) {
            std::map<QRgb, int> counts;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    ++counts[picture.pixel(x, y)];
            }
            int most = 0;
            for (const auto& [rgb, count] : counts)
                most = std::max(most, count);
            return picture.width() * picture.height() - most > picture.width() * picture.height() / 100;
        };
        WaitFor(
            [&] {
                pages = ScreenChecks::WebPages(*frame);
                findings
                    = night ? ScreenChecks::CheckNightWebPages(QStringLiteral("night"), pages) : std::vector<Finding>();
                return !pages.empty() && drawn(pages.front().picture) && findings.empty();
            },
            kPageWaitMs);
        ASSERT_FALSE(pages.empty()) << "no web page shown";
        EXPECT_TRUE(drawn(pages.front().picture)) << "the page's texts do not show";
        EXPECT_TRUE(findings.empty()) << ScreenChecks::Describe(findings).toStdString();
        Screenshot(std::string("seen-manual-") + scheme.name);
    }
    ChooseScheme(kColourSchemes[0].command);
    TypeKey(Qt::Key_F5);
    TakeMet();
}

// At dusk and at night what carries a reading on the older Values and
// Sliders pages (the needles, the bar's fill, the sliders' bars, the moving
// markers, the dynamic line, the arc, the alarm area's blocks) stand out
// 3:1 from what lies behind them; and the dial's needle, recoloured at each change of its value, keeps
// the hue its page gave it instead of sinking towards red and black.
// At dusk the Tank page's "Close" button is drawn by its four lines: lit
// top and left at rest, shaded there while the operator holds it.
TEST(OperatorSuite, AtDuskAnOlderButtonReadsRaisedUntilItIsHeld)
{
    ASSERT_NE(MainFrame(), nullptr);
    ChooseScheme(kColourSchemes[1].command);
    ASSERT_TRUE(ShowNumberedPage(18));
    ASSERT_TRUE(WaitFor(
        [] {
            CMimicView* view = ActiveOlderPageView();
            return view != nullptr && view->Document() != nullptr && view->Document()->GetGraph() != nullptr
                && view->Document()->GetGraph()->getPrimitiveFromName("LINES:0001") != nullptr;
        },
        kPageWaitMs));
    Settle(1500);
    QPointer<CMimicView> older = ActiveOlderPageView();
    LxGraph* graph = older->Document() != nullptr ? older->Document()->GetGraph() : nullptr;
    ASSERT_NE(graph, nullptr);
    LxPrimitive* lines = graph->getPrimitiveFromName("LINES:0001");
    ASSERT_NE(lines, nullptr) << "the button has no line set";
    // Top (LINE1) against bottom (LINE3), left (LINE4) against right (LINE2).
    const auto litTopLeft = [lines] {
        std::vector<double> shades;
        for (LxElement* line = lines->firstElement(); line != nullptr; line = lines->nextElement(line))
            shades.push_back(MimicTextLegibility::Ratio(line->foreground(), 0) * (line->show() != 0 ? 1 : -1));
        return shades.size() == 4 && shades[0] > 0 && shades[0] > shades[2] && shades[3] > shades[1];
    };
    const auto shadedTopLeft = [lines] {
        std::vector<double> shades;
        for (LxElement* line = lines->firstElement(); line != nullptr; line = lines->nextElement(line))
            shades.push_back(MimicTextLegibility::Ratio(line->foreground(), 0));
        return shades.size() == 4 && shades[0] < shades[2] && shades[3] < shades[1];
    };
    EXPECT_TRUE(litTopLeft()) << "at rest the button reads pressed";
    Screenshot("dusk-older-button-at-rest");
    const QPoint on = OlderPagePoint(*older, 245, 175);
    QTest::mousePress(older.data(), Qt::LeftButton, {}, on);
    EXPECT_TRUE(WaitFor(shadedTopLeft)) << "held, the button reads raised";
    Screenshot("dusk-older-button-held");
    // Let go beside it: the button writes nothing.
    const QPoint off = OlderPagePoint(*older, 600, 500);
    QTest::mouseMove(older.data(), off);
    QTest::mouseRelease(older.data(), Qt::LeftButton, {}, off);
    EXPECT_TRUE(WaitFor(litTopLeft)) << "let go, the button reads raised again";
    ChooseScheme(kColourSchemes[0].command);
    TypeKey(Qt::Key_F5);
    TakeMet();
}

TEST(OperatorSuite, AtDuskAndNightTheOlderValuesStandOut)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    const auto described
        = [](const std::vector<Finding>& findings) { return ScreenChecks::Describe(findings).toStdString(); };
    for (const ColourScheme& scheme : {kColourSchemes[1], kColourSchemes[2]}) {
        SCOPED_TRACE(scheme.name);
        ChooseScheme(scheme.command);
        for (const int number : {17, 20}) {
            SCOPED_TRACE(number);
            ASSERT_TRUE(ShowNumberedPage(number));
            ASSERT_TRUE(WaitFor([] { return ActiveOlderPageView() != nullptr; }, kPageWaitMs));
            Settle(3000);
            CMimicView* older = ActiveOlderPageView();
            LxGraph* graph = older->Document() != nullptr ? older->Document()->GetGraph() : nullptr;
            ASSERT_NE(graph, nullptr);
            if (number == 17) {
                // The dial's needle after its value changed twice more.
                LxPrimitive* dial = graph->getPrimitiveFromName("MO:DA:0001");
                LxElement* arrow = dial != nullptr ? dial->elementNamed("ARROW") : nullptr;
                ASSERT_NE(arrow, nullptr);
                SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
                for (const double value : {41.5, 77.25}) {
                    ASSERT_TRUE(control.SetChannelValue(1001, value));
                    EXPECT_TRUE(WaitFor(
                        [dial, value] {
                            double shown = 0;
                            return dial->firstElement()->getDouble("VAL", &shown) && shown == value;
                        },
                        kPageWaitMs))
                        << value;
                }
                const auto colourOf = [](uint32_t colorRef) {
                    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>(colorRef >> 8 & 0xFF),
                                  static_cast<int>(colorRef >> 16 & 0xFF));
                };
                const HueOf shown(colourOf(arrow->foreground()));
                const HueOf page(colourOf(CMOClientEditorInterface().GetSchemeColor(0x0080FF)));
                const int apart = std::abs(shown.hue - page.hue);
                EXPECT_LE(std::min(apart, 360 - apart), 4)
                    << colourOf(arrow->foreground()).name().toStdString() << " for "
                    << colourOf(CMOClientEditorInterface().GetSchemeColor(0x0080FF)).name().toStdString();
            }
            const std::vector<ScreenChecks::ShownGraphic> graphics
                = ScreenChecks::OlderPageGraphics(*graph, *older, *frame);
            const auto values = std::count_if(graphics.begin(), graphics.end(), [](const auto& graphic) {
                return graphic.owner.startsWith(QStringLiteral("LxValue"))
                    || graphic.owner.startsWith(QStringLiteral("LxGauge"));
            });
            EXPECT_GE(values, 2) << "the page tells no value it shows";
            const std::vector<Finding> findings
                = ScreenChecks::CheckGraphics(QString::fromUtf8(scheme.name), graphics, frame->grab().toImage());
            EXPECT_TRUE(findings.empty()) << described(findings);
            Screenshot("seen-" + std::string(scheme.name) + "-older-values-" + std::to_string(number));
        }
    }
    ChooseScheme(kColourSchemes[0].command);
    TypeKey(Qt::Key_F5);
    TakeMet();
}

} // namespace SeenOnScreenSteps
