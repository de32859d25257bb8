// What an operator noticed: the retained lamp shown again, the channel page
// key after a group button, the watch start, the last alarms' headers and
// the older trend window's date.

#include "operator/OperatorSuite.h"

#include "Loox/LxGraph.h"
#include "MimicServer/CMOTrendDlg.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CChanLines.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameCommands.h"
#include "frame/textpages/CLastAlarmView.h"
#include "operator/OperatorDriver.h"
#include "operator/ScreenChecks.h"
#include "platform/Utf.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Everything of this file in a namespace of its own: the suite's sources
// share unity batches.
namespace OperatorSuiteNoticed {

using namespace OperatorDriver;

namespace {

constexpr int kPageWaitMs = 30000;

// The element of a kind on the active page whose top left corner is there.
template <class E>
E* ElementAt(float x, float y)
{
    Drawing::ProjectRootElement* root = ActivePageRoot();
    if (root == nullptr)
        return nullptr;
    E* found = nullptr;
    root->VisitElements(false, [&](Drawing::Element* element, bool* stop) {
        auto* typed = dynamic_cast<E*>(element);
        if (typed != nullptr && typed->GetType() == &E::StaticType && typed->GetRect().x == x
            && typed->GetRect().y == y) {
            found = typed;
            *stop = true;
        }
    });
    return found;
}

std::string TextAt(float x, float y)
{
    const Drawing::TextBox* box = ElementAt<Drawing::TextBox>(x, y);
    return box != nullptr ? platform::ToUtf8(box->GetText().View()) : std::string("<none>");
}

bool ClickElement(const Drawing::Element& element)
{
    QWidget* widget = nullptr;
    QPoint point;
    if (!ElementTarget(element, widget, point))
        return false;
    Click(widget, point);
    return true;
}

bool ClickBottomButton(const std::string& caption)
{
    // The bar takes its captions from the server a moment after the start.
    CZEVButton* button = nullptr;
    if (!WaitFor([&] { return (button = BottomBarButton(caption)) != nullptr; }))
        return false;
    Click(button, button->rect().center());
    return true;
}

// The text with every digit written as "9": the layout of a date.
std::string Shape(const QString& text)
{
    std::string shape = text.toStdString();
    std::replace_if(
        shape.begin(), shape.end(), [](char c) { return c >= '0' && c <= '9'; }, '9');
    return shape;
}

// The older page by number through the debug console, as the operator's
// engineer shows one.
bool ShowOlderPageFromConsole(int number)
{
    return ShowNumberedPage(number)
        && WaitFor(
               [] {
                   CMimicView* older = ActiveOlderPageView();
                   return older != nullptr && older->Document() != nullptr && older->Document()->GetGraph() != nullptr
                       && !older->Document()->GetGraph()->drawnTexts().empty();
               },
               kPageWaitMs);
}

} // namespace

// The retained lamp shows the stored state whenever its page is shown, as
// its value text does, however often it was clicked before.
TEST(OperatorSuite, TheRetainedLampShownAgainShowsTheStoredState)
{
    const auto agrees = [](Drawing::CheckBox* lamp) {
        const std::string text = TextAt(940.0f, 70.0f);
        return text == "-" ? !lamp->GetChecked() : lamp->GetChecked() == (text == "On");
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[round].command));
        ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
        Drawing::CheckBox* lamp = ElementAt<Drawing::CheckBox>(300.0f, 70.0f);
        ASSERT_NE(lamp, nullptr);
        Settle(500);
        EXPECT_TRUE(agrees(lamp)) << "lamp " << lamp->GetChecked() << ", text " << TextAt(940.0f, 70.0f);
        Screenshot(std::string("noticed-retained-lamp-shown-") + kColourSchemes[round].name);
        QWidget* widget = nullptr;
        QPoint point;
        ASSERT_TRUE(ElementTarget(*lamp, widget, point));
        const bool lit = !lamp->GetChecked();
        Click(widget, point);
        EXPECT_TRUE(WaitFor([&] { return lamp->GetChecked() == lit && TextAt(940.0f, 70.0f) == (lit ? "On" : "Off"); },
                            kPageWaitMs))
            << "lamp " << lamp->GetChecked() << ", text " << TextAt(940.0f, 70.0f);
        TypeKey(Qt::Key_F5);
        ASSERT_TRUE(WaitFor([] { return ActivePageFile() != "Values.vemx"; }, kPageWaitMs)) << ActivePageFile();
    }
    ChooseGeneralMenuCommand(kColourSchemes[0].command);
    TakeMet();
}

// The watch start is typed as hours and minutes and shows as a time of
// day, here and when the page is shown again.
TEST(OperatorSuite, TheWatchStartShowsAsATimeOfDay)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    Drawing::TextBox* entry = ElementAt<Drawing::TextBox>(460.0f, 410.0f);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(ClickElement(*entry));
    Settle(300);
    for (const int key : {Qt::Key_0, Qt::Key_6, Qt::Key_Colon, Qt::Key_4, Qt::Key_5})
        TypeKey(key);
    TypeKey(Qt::Key_Return);
    EXPECT_TRUE(WaitFor([] { return TextAt(940.0f, 410.0f) == "06:45:00"; }, kPageWaitMs)) << TextAt(940.0f, 410.0f);
    Screenshot("noticed-watch-start");
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() != "Values.vemx"; }, kPageWaitMs)) << ActivePageFile();
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    EXPECT_TRUE(WaitFor([] { return TextAt(940.0f, 410.0f) == "06:45:00"; }, kPageWaitMs)) << TextAt(940.0f, 410.0f);
    for (const Met& met : TakeMet())
        EXPECT_NE(met.kind.toStdString(), "message") << met.text.toStdString();
}

// After the group buttons, the channel page command (the bottom bar's
// "Channels", which F6 carries while the station assigns F6 no function of
// its own) shows the channel page of all groups.
TEST(OperatorSuite, TheChannelPageCommandShowsAllGroupsAfterTheGroupButtons)
{
    CMainFrame* frame = MainFrame();
    ASSERT_TRUE(frame != nullptr && frame->GetStatusBar() != nullptr);
    // "Groups": a group's page, or its process page when alarms choose so.
    CZEVButton* groups = frame->GetStatusBar()->Button(3);
    ASSERT_NE(groups, nullptr);
    Click(groups, groups->rect().center());
    ASSERT_TRUE(WaitFor(
        [] {
            const std::string file = ActivePageFile();
            return file == "Group.vemx" || file == "Lubrication.vemx";
        },
        kPageWaitMs))
        << ActivePageFile();
    if (ActivePageFile() == "Group.vemx") {
        EXPECT_TRUE(WaitFor([] { return GroupPagesProblem().empty(); }, kPageWaitMs)) << GroupPagesProblem();
    }
    // The bottom bar's group page command: the overview, or the group page
    // of a group remembered.
    ASSERT_TRUE(ClickBottomButton("Groups"));
    ASSERT_TRUE(WaitFor(
        [] {
            const std::string file = ActivePageFile();
            return file == "GroupOverview.vemx" || file == "Group.vemx";
        },
        kPageWaitMs))
        << ActivePageFile();
    EXPECT_TRUE(WaitFor([] { return GroupPagesProblem().empty(); }, kPageWaitMs)) << GroupPagesProblem();
    ASSERT_TRUE(ClickBottomButton("Channels"));
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "ChannelPage.vemx"; }, kPageWaitMs)) << ActivePageFile();
    Screenshot("noticed-channel-page-after-groups");
    TypeKey(Qt::Key_F5);
    WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs);
    TakeMet();
}

// The Last Alarms page names its report type column whole in every scheme.
TEST(OperatorSuite, TheLastAlarmsPageNamesItsReportTypeColumnWhole)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    for (const ColourScheme& scheme : kColourSchemes) {
        SCOPED_TRACE(scheme.name);
        ASSERT_TRUE(ChooseGeneralMenuCommand(scheme.command));
        ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kLastAlarmsPage));
        ASSERT_TRUE(WaitFor([] { return ShownLastAlarms() != nullptr; }, kPageWaitMs));
        CLastAlarmView* view = ShownLastAlarms();
        ASSERT_TRUE(WaitFor([&] { return view->LineEntry(0).channelNumber != 0; }, kPageWaitMs));
        Settle(500);
        const std::vector<std::u16string>& drawn = view->HeaderTexts();
        ASSERT_NE(std::find(drawn.begin(), drawn.end(), u"Report Type"), drawn.end()) << Joined(drawn);
        const CChanLines& lines = view->GetPainter();
        QRect column;
        lines.GetColumnRect(CChanLines::kSecondText, column, true);
        EXPECT_GE(column.width(), QFontMetrics(lines.GetBoldFont()).horizontalAdvance(QStringLiteral("Report Type")));
        Screenshot(std::string("noticed-last-alarms-") + scheme.name);
        TypeKey(Qt::Key_F5);
        ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "Values.vemx"; }, kPageWaitMs)) << ActivePageFile();
    }
    ChooseGeneralMenuCommand(kColourSchemes[0].command);
    TakeMet();
}

// The older trend window's date picker writes its date as the offered date
// beside it, in the station's format.
TEST(OperatorSuite, TheOlderTrendWindowsDatePickerReadsAsTheOfferedDate)
{
    ASSERT_TRUE(ShowOlderPageFromConsole(21));
    CMimicView* older = ActiveOlderPageView();
    ASSERT_NE(older, nullptr);
    // The left end of the upper area's time axis, where its window's
    // "BEGIN" stands (its first label stands at the first whole step, which
    // may lie past the start's zone).
    std::optional<QRect> start;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const ScreenChecks::ShownText& text :
                 ScreenChecks::OlderPageTexts(*older->Document()->GetGraph(), *older, *MainFrame())) {
                if (text.text != QStringLiteral("BEGIN"))
                    continue;
                if (!start || text.box.top() < start->top()
                    || (text.box.top() == start->top() && text.box.left() < start->left()))
                    start = text.box;
            }
            return start.has_value();
        },
        kPageWaitMs));
    std::string picker;
    std::string offered;
    InspectDialogs([&](QWidget& dialog) {
        auto* trend = dynamic_cast<CMOTrendDlg*>(&dialog);
        if (trend == nullptr)
            return;
        picker = trend->DateEditor()->text().toStdString();
        for (const QLabel* label : trend->findChildren<QLabel*>()) {
            if (Shape(label->text()).size() == 10 && offered.empty())
                offered = label->text().toStdString();
        }
        KeepPicture(trend->grab().toImage(), "noticed-older-trend-window.png");
    });
    const QPoint at = older->mapFrom(MainFrame(), start->center());
    Click(older, at);
    EXPECT_TRUE(WaitFor([&] { return !picker.empty(); }, 10000)) << "no trend window opened";
    InspectDialogs({});
    EXPECT_FALSE(offered.empty());
    EXPECT_EQ(Shape(QString::fromStdString(picker)), Shape(QString::fromStdString(offered)))
        << picker << " beside " << offered;
    TypeKey(Qt::Key_F5);
    WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs);
    TakeMet();
}

} // namespace OperatorSuiteNoticed
