// The Trends page's charts and the older trend page read as an operator
// reads them, in the day, dusk and night schemes: legends and axis labels
// stand out from the chart's background, a legend leaves the plot its room,
// dates come in the station's format, and the log chart shows its time grid
// and each run's history once the servers answer.

#include "Loox/LxGraph.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "Mimics/DrawingD2D/PlayArea.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupChart.h"
#include "Mimics/DrawingD2D/WindowsElements/LogChart.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChartRun.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/DrawnTextRecord.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/RectangularElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "frame/CMainFrame.h"
#include "frame/commands/FrameCommands.h"
#include "operator/OperatorDriver.h"
#include "operator/ScreenChecks.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

namespace {

using namespace OperatorDriver;
using ScreenChecks::Finding;

// The longest wait, in milliseconds, for what the servers must deliver first: pens, labels,
// histories. WaitFor polls a condition, so a quick answer ends the wait early and the full 90
// seconds pass only on a failure.
constexpr int kTrendWaitMs = 90000;

// Collects depth first, each element ahead of its children, so the list follows the page's own
// order. The pointers are plain ones that keep nothing alive: they hold only as long as the page
// keeps its elements.
void TrendReadElements(Drawing::Element* element, std::vector<Drawing::Element*>& elements)
{
    // Ends the walk for an empty child reference, and for the root when no page is shown; the list
    // then stays as it was.
    if (element == nullptr)
        return;
    elements.push_back(element);
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            TrendReadElements(child.Get(), elements);
    }
}

// Walks the whole page anew at every call and keeps what casts to T, types derived from T
// included. The result is empty without a page, so callers assert its size before they index it.
template <class T>
std::vector<T*> ElementsOfType()
{
    std::vector<Drawing::Element*> elements;
    TrendReadElements(ActivePageRoot(), elements);
    std::vector<T*> found;
    for (Drawing::Element* element : elements) {
        if (auto* typed = dynamic_cast<T*>(element))
            found.push_back(typed);
    }
    return found;
}

// Copies what the source recorded while drawing, not what it was set up to show. A text that was
// never drawn is therefore missing here, which is what lets the tests wait for labels to appear.
std::vector<QString> DrawnTextsOf(const Drawing::IDrawnTextSource& source)
{
    std::vector<QString> texts;
    for (const Drawing::DrawnTextRecord::Text& text : source.GetDrawnTextRecord().GetTexts())
        texts.push_back(platform::ToQString(text.text.View()));
    return texts;
}

// The findings of the page's texts and covers as the screen walk reads them,
// its drawn chart texts among them.
std::vector<Finding> ChartFindings(const QString& screen)
{
    CMainFrame* frame = MainFrame();
    CMimicViewNew* view = ActivePageView();
    // A page that cannot be read yields a finding of its own. An empty list means a pass to the
    // callers, so returning none here would let a missing page count as readable.
    if (frame == nullptr || view == nullptr || view->GetPlayArea() == nullptr
        || view->GetPlayArea()->GetHwnd() == nullptr)
        return {{screen, QStringLiteral("walk"), {}, QStringLiteral("no page shown")}};
    Drawing::Windows::PlayArea& area = *view->GetPlayArea();
    // Positions are taken with the zoom in force now, and the picture is grabbed right after with
    // no wait between, so that the texts are judged against the pixels they were drawn on.
    const std::vector<ScreenChecks::ShownText> texts
        = ScreenChecks::PageTexts(ActivePageRoot(), area.GetZoomTransform(), *area.GetHwnd(), *frame);
    std::vector<Finding> findings = ScreenChecks::CheckTexts(screen, texts, frame->grab().toImage());
    const std::vector<Finding> covers = ScreenChecks::CheckCovers(
        screen, ScreenChecks::PageCovers(ActivePageRoot(), area.GetZoomTransform(), *area.GetHwnd(), *frame));
    findings.insert(findings.end(), covers.begin(), covers.end());
    // Only what the charts drew.
    std::erase_if(findings, [](const Finding& finding) {
        // A finding goes only if both tests fail: its owner is not a drawn text and its rule is
        // not one about covers. Cover findings stay whoever owns them.
        return !finding.owner.contains(QStringLiteral("drawn")) && !finding.rule.startsWith(QStringLiteral("covers"));
    });
    return findings;
}

// Some points of a run inside the plot: its history is drawn.
bool RunHasPoints(Drawing::Windows::TrendChart& chart, uint32_t index)
{
    // The lock is held across both the count and the points, so the run cannot go between the two.
    // The index is compared first, which keeps GetRun from being asked for a run that does not
    // exist; a single point is not enough, as it makes no line.
    std::shared_lock lock(chart.GetLock());
    return index < chart.GetRunCount() && chart.GetRun(index)->GetPoints().size() > 1;
}

bool HasTimeLabels(const Drawing::IDrawnTextSource& chart)
{
    for (const QString& text : DrawnTextsOf(chart)) {
        // Two colons mark a time with seconds: "12:30:05" counts, "12:30" or a pen's name does
        // not.
        if (text.count(QLatin1Char(':')) == 2)
            return true;
    }
    return false;
}

// Clicks the middle of an element inside panels: through each container's
// placement of its children, then the page's zoom.
bool ClickTrendElement(const Drawing::RectangularElement& element)
{
    CMimicViewNew* view = ActivePageView();
    if (view == nullptr || view->GetPlayArea() == nullptr)
        return false;
    const Drawing::Rect rect = element.GetRect();
    // The middle in the coordinates of the element's own container: x 10 and width 40 give 30.
    Drawing::Vector point{rect.x + rect.width / 2, rect.y + rect.height / 2};
    for (Drawing::IContainer* container = element.GetContainer(); container != nullptr;) {
        auto* holder = dynamic_cast<Drawing::Element*>(container);
        // Stops at the outermost container without applying its child transform; the page's zoom
        // below takes its place. For a button in a panel on the page, the panel's transform is
        // applied, then the zoom.
        if (holder == nullptr || holder->GetContainer() == nullptr)
            break;
        // From the inside out: each transform gives a point in the coordinates the next one starts
        // from, so the order cannot be changed.
        point = container->GetChildTransform().TransformPoint(point);
        container = holder->GetContainer();
    }
    point = view->GetPlayArea()->GetZoomTransform().TransformPoint(point);
    QWidget* widget = view->GetPlayArea()->GetHwnd();
    const QPoint target(static_cast<int>(point.x), static_cast<int>(point.y));
    // A point outside the widget is reported instead of clicked. True only says that the click was
    // sent; callers wait for its effect themselves.
    if (widget == nullptr || !widget->rect().contains(target))
        return false;
    Click(widget, target);
    return true;
}

} // namespace

TEST(OperatorSuite, TheTrendsPagesChartsReadInEverySchemeAndTheirLegendsLeaveThePlotItsRoom)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Trends.vemx")) << "shown: " << ActivePageFile();
    const std::vector<Drawing::Windows::GroupChart*> groups = ElementsOfType<Drawing::Windows::GroupChart>();
    // The second chart is read by its index further down, so the count must be exact.
    ASSERT_EQ(groups.size(), 2u);
    // Every pen of the group, each with its legend row.
    for (Drawing::Windows::GroupChart* chart : groups)
        ASSERT_TRUE(
            WaitFor([&] { return chart->GetRunCount() >= 4 && !chart->GetDrawnTextRecord().GetCovers().empty(); },
                    kTrendWaitMs));
    for (const ColourScheme& scheme : kColourSchemes) {
        SCOPED_TRACE(scheme.name);
        ASSERT_TRUE(ChooseGeneralMenuCommand(scheme.command));
        // The findings come from grabbed pixels, so the page gets time to repaint in the new
        // colours first.
        Settle(1500);
        const std::vector<Finding> findings
            = ChartFindings(QStringLiteral("page-Trends-%1").arg(QLatin1String(scheme.name)));
        EXPECT_TRUE(findings.empty()) << ScreenChecks::Describe(findings).toStdString();
        Screenshot(std::string("page-Trends-reads-") + scheme.name);
    }
    // The scheme outlasts the test in the running program, so the first one is put back for
    // whatever runs next.
    ASSERT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[0].command));
    Settle(500);

    // The trend-log chart's dates, in the station's format: one of the last
    // four days.
    Drawing::Windows::GroupChart* logs = groups[1];
    ASSERT_TRUE(logs->GetShowDate());
    std::set<QString> days;
    const std::time_t now = std::time(nullptr);
    // Today and the three days before it, in local time: on 10 March the set holds the 10th, 9th,
    // 8th and 7th. Labels are compared as whole strings, so a right date in another format does
    // not match.
    for (int back = 0; back < 4; ++back) {
        const std::time_t then = now - static_cast<std::time_t>(back) * 86400;
        std::tm calendar{};
        localtime_r(&then, &calendar);
        days.insert(QString::fromStdU16String(Drawing::Windows::StationDateFormat::Format(calendar)));
    }
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const QString& text : DrawnTextsOf(*logs)) {
                if (days.count(text) != 0)
                    return true;
            }
            return false;
        },
        kTrendWaitMs))
        << DrawnTextsOf(*logs).size() << " texts drawn";
}

TEST(OperatorSuite, TheLogChartShowsItsTimeGridAndEachRunsHistoryOnceTheServersAnswer)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Trends.vemx")) << "shown: " << ActivePageFile();
    const std::vector<Drawing::Windows::LogChart*> charts = ElementsOfType<Drawing::Windows::LogChart>();
    ASSERT_EQ(charts.size(), 1u);
    Drawing::Windows::LogChart& chart = *charts[0];
    EXPECT_TRUE(WaitFor([&] { return HasTimeLabels(chart); }, kTrendWaitMs)) << DrawnTextsOf(chart).size();
    // Each run gets its own full wait, so one slow history does not use up the time of the next.
    for (uint32_t index = 0; index < chart.GetRunCount(); ++index)
        EXPECT_TRUE(WaitFor([&] { return RunHasPoints(chart, index); }, kTrendWaitMs)) << "run " << index;
    // The symbol's row names it where a channel's row names its tag.
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const QString& text : DrawnTextsOf(chart)) {
                if (text.contains(QStringLiteral("ShipSpeed")) && text.contains(QStringLiteral("Ship speed")))
                    return true;
            }
            return false;
        },
        5000));

    // The operator adds 1003: a pen of its own colour, drawn.
    std::vector<Drawing::TextBox*> boxes = ElementsOfType<Drawing::TextBox>();
    // Only a box with an action on entered text takes a channel number; the others on the page are
    // dropped.
    std::erase_if(boxes, [](Drawing::TextBox* box) { return box->GetTextEnteredActions().IsEmpty(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(ActivateMainWindow());
    // The click comes before the keys because TypeKey names no target: the box must have the focus
    // first.
    ASSERT_TRUE(ClickTrendElement(*boxes[0]));
    for (const int key : {Qt::Key_1, Qt::Key_0, Qt::Key_0, Qt::Key_3})
        TypeKey(key);
    TypeKey(Qt::Key_Return);
    int32_t added = -1;
    ASSERT_TRUE(WaitFor([&] {
        // Runs added in play follow the design runs: with 3 design runs and 1 added, only index 3
        // is looked at. A design run on channel 1003 would therefore not pass for the added pen.
        for (uint32_t i = chart.GetDesignRunCount(); i < chart.GetDesignRunCount() + chart.GetPlayModeRunCount(); ++i) {
            const auto* run = dynamic_cast<const Drawing::Windows::TrendChartChannelRun*>(chart.GetRun(i));
            // Runs that are not channel runs, such as a symbol's, fail the cast and are passed
            // over.
            if (run != nullptr && run->GetChannelNumber() == 1003)
                added = static_cast<int32_t>(i);
        }
        return added >= 0;
    })) << InputState();
    for (uint32_t i = 0; i < chart.GetRunCount(); ++i) {
        // The new pen is compared with every other run but not with itself; the others are not
        // compared with each other.
        if (static_cast<int32_t>(i) != added) {
            EXPECT_NE(chart.GetRun(i)->GetLineColor(), chart.GetRun(static_cast<uint32_t>(added))->GetLineColor()) << i;
        }
    }
    EXPECT_TRUE(WaitFor([&] { return RunHasPoints(chart, static_cast<uint32_t>(added)); }, kTrendWaitMs));
    EXPECT_TRUE(HasTimeLabels(chart));
    Screenshot("page-Trends-log-chart-drawn");
    const std::vector<Finding> findings = ChartFindings(QStringLiteral("page-Trends-log-chart"));
    EXPECT_TRUE(findings.empty()) << ScreenChecks::Describe(findings).toStdString();

    // Its legend box takes it out again.
    Drawing::Rect remove{};
    for (const auto& [run, rect] : chart.GetRemoveBoxes()) {
        if (run == chart.GetRun(static_cast<uint32_t>(added)))
            remove = rect;
    }
    // The rectangle stays at zero width if no box belongs to the added run, so this proves that
    // the legend has one. The click below goes to the page's button, found by its caption.
    ASSERT_GT(remove.width, 0.0f);
    std::vector<Drawing::Button*> buttons = ElementsOfType<Drawing::Button>();
    std::erase_if(buttons, [](Drawing::Button* button) { return button->GetText().View() != u"Remove 1003"; });
    ASSERT_EQ(buttons.size(), 1u);
    ASSERT_TRUE(ClickTrendElement(*buttons[0]));
    // The pen added above was the only one added in play, so removing it brings the count to 0.
    EXPECT_TRUE(WaitFor([&] { return chart.GetPlayModeRunCount() == 0; }));
}

// The older trend page's axis labels, painted by its chart kit, read on the
// page in every scheme.
TEST(OperatorSuite, TheOlderTrendPagesAxisLabelsReadInEveryScheme)
{
    for (const ColourScheme& scheme : kColourSchemes) {
        SCOPED_TRACE(scheme.name);
        ASSERT_TRUE(ChooseGeneralMenuCommand(scheme.command));
        Settle(1000);
        AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
        TypeKey(Qt::Key_D, Qt::ControlModifier);
        // Turns null by itself once the console is destroyed, which is what the wait after Escape
        // looks for.
        QPointer<CDebug> console;
        ASSERT_TRUE(WaitFor(
            [&] {
                console = MainFrame()->Commands().DebugConsole();
                return console != nullptr && console->isVisible();
            },
            10000));
        // Typed straight into the console's edit field, so this does not depend on which widget
        // has the focus.
        QTest::keyClicks(&console->Edit(), QStringLiteral("MPG 21"));
        QTest::keyClick(&console->Edit(), Qt::Key_Return);
        Settle(100);
        QTest::keyClick(&console->Edit(), Qt::Key_Escape);
        WaitFor([&] { return console.isNull(); }, 5000);
        // The axes' labels are the time axes' only: they come with the
        // areas' first window.
        std::vector<ScreenChecks::ShownText> texts;
        EXPECT_TRUE(WaitFor(
            [&texts] {
                CMimicView* older = ActiveOlderPageView();
                if (older == nullptr || older->Document() == nullptr || older->Document()->GetGraph() == nullptr)
                    return false;
                texts = ScreenChecks::OlderPageTexts(*older->Document()->GetGraph(), *older, *MainFrame());
                // Filtered inside the condition, so that other texts on the page cannot end the
                // wait before an axis label is there. The last poll's texts are the ones checked
                // below; after a timeout they are empty and yield no findings, so the wait's own
                // check is what reports missing labels.
                std::erase_if(
                    texts, [](const ScreenChecks::ShownText& text) { return text.owner != QStringLiteral("LxAxis"); });
                return !texts.empty();
            },
            kTrendWaitMs));
        const std::vector<Finding> findings = ScreenChecks::CheckTexts(
            QStringLiteral("older-page-21-%1").arg(QLatin1String(scheme.name)), texts, MainFrame()->grab().toImage());
        EXPECT_TRUE(findings.empty()) << ScreenChecks::Describe(findings).toStdString();
        Screenshot(std::string("older-page-21-reads-") + scheme.name);
    }
    ASSERT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[0].command));
    TypeKey(Qt::Key_F5);
    // Gives the program time to return to the overview page before the next test; the result is
    // not checked.
    WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, 30000);
}
