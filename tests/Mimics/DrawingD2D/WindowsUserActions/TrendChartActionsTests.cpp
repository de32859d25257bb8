// The trend chart actions beside and on pages of playing run, log and group
// charts, with the host's folders and removable drives faked.

#include "Mimics/DrawingD2D/WindowsUserActions/TrendChartActions.h"

#include "Mimics/DrawingD2D/WindowsElements/GroupChart.h"
#include "Mimics/DrawingD2D/WindowsElements/LogChart.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChartTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/FrameElement.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/TimeZoneGuard.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TrendChartActionTests {

using namespace Drawing;
using namespace Drawing::Windows;

// Turns the library's UTF-16 text into UTF-8, so that expectations can use plain literals and
// failures print readably.
std::string Text(const StringBuffer& text) { return platform::ToUtf8(std::u16string(text.View())); }
std::string Text(const char16_t* text) { return platform::ToUtf8(std::u16string(text)); }

// A frame's page with nothing on it; the cases put their charts in.
constexpr char kEmptyFramePage[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                   "<RootElement Width=\"700\" Height=\"400\">\r\n</RootElement>\r\n";

// The channels added while the page plays, in the order the chart keeps them; runs placed at
// design time are left out.
std::vector<uint32_t> PlayModeChannels(const RunChart& chart)
{
    std::vector<uint32_t> channels;
    for (const auto& run : chart.GetPlayModeRuns())
        channels.push_back(run->GetChannelNumber());
    return channels;
}

// A log chart numbers its design runs first and the added ones after them, so the loop starts at
// the design count: with 2 design runs and 3 added ones it reads positions 2 to 4. Runs of another
// type are passed over.
std::vector<uint32_t> PlayModeChannels(const LogChart& chart)
{
    std::vector<uint32_t> channels;
    for (uint32_t i = chart.GetDesignRunCount(); i < chart.GetDesignRunCount() + chart.GetPlayModeRunCount(); ++i) {
        if (const auto* run = dynamic_cast<const TrendChartChannelRun*>(chart.GetRun(i)))
            channels.push_back(run->GetChannelNumber());
    }
    return channels;
}

// A playing page holding the run chart at (0, 0) and what a case adds.
class TrendActionTest : public ::testing::Test {
protected:
    // A check that failed inside the library is only recorded while a test runs. It fails the test
    // here, even when all of the test's own expectations held.
    void TearDown() override
    {
        for (const std::u16string& expression : reports.Expressions())
            ADD_FAILURE() << "unexpected failed check " << Text(expression.c_str());
    }
    // Appends the element as the last child of the container. The order of the calls is therefore
    // the order of the children, which the search for charts depends on.
    template <class T>
    ObjectRef<T> Place(IContainer& container, float x, float y, float width = 100.0f, float height = 40.0f)
    {
        auto element = MakeObject<T>();
        element->SetBounds({x, y, width, height}, false);
        container.AppendChild(element.Get());
        return element;
    }
    // Each log chart of a test gets its own runs name, TrendActionTests_A, then _B and so on. The
    // counter begins anew with each test, as gtest makes a new fixture every time.
    ObjectRef<LogChart> PlaceLogChart(float x, float y)
    {
        auto chart = Place<LogChart>(*page.root, x, y, 600.0f, 316.0f);
        chart->SetPlayModeRunsName(StringBuffer(u"TrendActionTests_" + std::u16string(1, u'A' + logCharts++)));
        return chart;
    }
    // Adds the action at the end of the box's list with the box as its owner, from which it can
    // look for charts. The tests run it directly through Run, not by typing into the box.
    template <class A>
    ObjectRef<A> OnTextBox(TextBox& box)
    {
        auto action = MakeObject<A>();
        box.GetTextEnteredActions().Insert(&box, box.GetTextEnteredActions().GetCount(), action.Get());
        return action;
    }
    // The counterpart for a button's click actions.
    template <class A>
    ObjectRef<A> OnButton(Button& button)
    {
        auto action = MakeObject<A>();
        button.GetClickActions().Insert(&button, button.GetClickActions().GetCount(), action.Get());
        return action;
    }
    // A log chart of channel 9 and the export button beside it in one
    // panel on the playing page, exporting into folder.
    struct LogChartExport {
        ObjectRef<Panel> panel;
        ObjectRef<LogChart> chart;
        ObjectRef<ExportTrendingClickAction> action;
    };
    // The order matters: the chart gets its place and its runs name before the page plays, and
    // channel 9 is added afterwards, so that it counts as a run added during play. Panel, chart
    // and action are returned together because a test needs the chart to wait for its writer and
    // the action to ask for the path.
    LogChartExport ExportBesideALogChart(const std::filesystem::path& folder, std::u16string_view runsName)
    {
        // Entry 5 of the application's data folders is where the export puts its files.
        page.app.dataFolders[5] = StringBuffer(platform::ToUtf16(folder.string()));
        LogChartExport placed;
        placed.panel = Place<Panel>(*page.root, 0.0f, 400.0f, 900.0f, 400.0f);
        placed.chart = Place<LogChart>(*placed.panel, 0.0f, 0.0f, 600.0f, 316.0f);
        placed.chart->SetPlayModeRunsName(StringBuffer(std::u16string(runsName)));
        page.Play();
        placed.chart->AddChannelRun(9, false, false);
        auto button = Place<Button>(*placed.panel, 700.0f, 0.0f, 50.0f, 20.0f);
        placed.action = OnButton<ExportTrendingClickAction>(*button);
        return placed;
    }
    // The action's message, empty when it ran through.
    std::string Run(UserAction& action)
    {
        // Refusals arrive as an Exception whose message is meant for the user. Anything else
        // thrown passes through and fails the test.
        try {
            action.Execute(&page.app, &page.window, &page.project);
        } catch (const Exception& error) {
            return Text(error.GetMessage());
        }
        return {};
    }

    // Declared before the page and so destroyed after it: checks that fail while the page is taken
    // down still find their reporter.
    TestSupport::RecordingFatalReporter reports;
    RunChartTests::ChartPage page;
    int logCharts = 0;
};

} // namespace TrendChartActionTests

using namespace TrendChartActionTests;

// Pins what the registry says about each action: names, properties, base type, log category and
// the kinds of control that can carry it. A page refers to these names as text, so a changed one
// shows here.
TEST(TrendChartActionRegistrations, TypesNamesPropertiesAndControlKinds)
{
    TestSupport::FakeDrawingApplication application;
    struct Case {
        const TypeDescriptor* type;
        const char* name;
        const char* displayName;
        std::vector<std::string> properties;
        int32_t category;
        bool button;
        bool checkBox;
        bool textBox;
    };
    const Case cases[] = {
        {&AddChannelToTrendingClickAction::StaticType,
         "AddChannelToTrendinClickAction",
         "Add Channel to Trending CA",
         {"BindToRange", "ChannelNumber", "RangeLow", "RangeHigh", "AutoScalePD", "ShowYAxisPD"},
         2,
         true,
         true,
         true},
        {&AddChannelToTrending::StaticType,
         "AddChannelToTrending",
         "Add Channel to Trending TEA",
         {"BindToRange", "BindToDescr"},
         2,
         false,
         false,
         true},
        {&RemoveChannelFromTrendingClickAction::StaticType,
         "RemoveChannelFromTrendingClickAction",
         "Remove Channel from Trending CA",
         {"ChannelNumber"},
         2,
         true,
         true,
         true},
        {&ZoomTrendingClickAction::StaticType,
         "ZoomTrendingClickAction",
         "Zoom Trending",
         {"TrendZoomAction"},
         2,
         true,
         false,
         false},
        {&ExportTrendingClickAction::StaticType,
         "ExportTrendingClickAction",
         "Export Trending",
         {"CopyToRemovableDrive", "FileName"},
         0,
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(c.type->GetClassName()), c.name);
        EXPECT_EQ(Text(c.type->GetDisplayName()), c.displayName);
        EXPECT_EQ(c.type->GetBase(), &UserAction::StaticType);
        std::vector<std::string> names;
        // The order of the descriptors is compared too, not just which ones there are.
        for (PropertyDescriptor* pd : c.type->GetDescriptors())
            names.push_back(Text(pd->GetName()));
        EXPECT_EQ(names, c.properties);
        // Made through the descriptor instead of MakeObject, so that the registered way of
        // creating the type is tested as well.
        ObjectRef<Object> created = c.type->CreateInstance();
        auto* action = dynamic_cast<UserAction*>(created.Get());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetLogCategory(), c.category);
        // The interfaces an action implements say which controls take it. Each is compared in both
        // directions, so one too many fails just like one missing.
        EXPECT_EQ(dynamic_cast<IButtonUserAction*>(action) != nullptr, c.button);
        EXPECT_EQ(dynamic_cast<ICheckBoxUserAction*>(action) != nullptr, c.checkBox);
        EXPECT_EQ(dynamic_cast<ITextBoxUserAction*>(action) != nullptr, c.textBox);
    }
    // A new export action starts with the name trendinglog and without copying to removable
    // drives.
    ObjectRef<ExportTrendingClickAction> exporter = MakeObject<ExportTrendingClickAction>();
    EXPECT_EQ(Text(exporter->GetFileName()), "trendinglog");
    EXPECT_FALSE(exporter->GetCopyToRemovableDrive());
    ObjectRef<ZoomTrendingClickAction> zoom = MakeObject<ZoomTrendingClickAction>();
    zoom->SetTrendZoomAction(TrendZoomAction::ZoomMiddleOut);
    StringBuffer description;
    zoom->GetDescription(description);
    // The description is put together from the chosen zoom: ZoomMiddleOut reads as Zoom Middle
    // Out.
    EXPECT_EQ(Text(description), "Zoom Middle Out Trending");
}

// Goes through input the box must refuse, each with its message, and then the largest number it
// must take. Nothing may reach the chart before that last one.
TEST_F(TrendActionTest, TheTextBoxRefusesWhatIsNoChannelNumberAndKeepsTheText)
{
    page.Play();
    auto box = Place<TextBox>(*page.root, 700.0f, 0.0f);
    auto action = OnTextBox<AddChannelToTrending>(*box);
    struct Case {
        const char16_t* typed;
        const char* message;
    };
    // 4294967296 is 2 to the power of 32, one more than a 32-bit channel number can hold. Blanks
    // alone are no number, and neither is one with a blank after it.
    const Case cases[] = {
        {u"", "Please enter a channel number."},
        {u"12a", "12a is not a valid channel number."},
        // The C library would read these as 4294967291 and 0.
        {u"-5", "-5 is not a valid channel number."},
        {u"4294967296", "4294967296 is not a valid channel number."},
        {u"  ", "   is not a valid channel number."},
        {u"12 ", "12  is not a valid channel number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.typed));
        box->SetText(StringBuffer(c.typed));
        // The message quotes the text as typed: the two blanks followed by the message's own one
        // give the three at its start.
        EXPECT_EQ(Run(*action), c.message);
        // The refused text stays in the box, so the user can correct it.
        EXPECT_EQ(Text(box->GetText()), Text(c.typed));
    }
    EXPECT_TRUE(page.chart->GetPlayModeRuns().empty());
    // Blanks before and a plus sign are taken.
    box->SetText(StringBuffer(u" +4294967295"));
    // The largest 32-bit number is still a channel number; only the value above it is refused.
    EXPECT_EQ(Run(*action), "");
    EXPECT_EQ(PlayModeChannels(*page.chart), std::vector<uint32_t>{4294967295u});
}

// The run chart lies on the page's root and the box in a panel of its own, so the box has no chart
// among its siblings. The action fails, yet the box already shows its prompt: the text is replaced
// before the search for a chart fails.
TEST_F(TrendActionTest, WithoutAChartBesideTheBoxTheBoxAlreadyAsksForTheNextNumber)
{
    page.Play();
    auto panel = Place<Panel>(*page.root, 700.0f, 0.0f, 300.0f, 300.0f);
    auto box = Place<TextBox>(*panel, 10.0f, 10.0f);
    auto action = OnTextBox<AddChannelToTrending>(*box);
    box->SetText(StringBuffer(u"42"));
    EXPECT_EQ(Run(*action),
              "Couldn't find a Trending element among the siblings of the TextBox ('siblings' = children of the same "
              "Panel, TabPage etc.)");
    EXPECT_EQ(Text(box->GetText()), "(Enter Ch#)");
    EXPECT_TRUE(page.chart->GetPlayModeRuns().empty());
}

// One entry in the box reaches both charts beside it. The second half shows what happens when the
// second chart is full: the first keeps its new channel and nothing is taken back.
TEST_F(TrendActionTest, TheTextBoxAddsToBothChartsAndAFullLogChartRefusesAfterTheRunChart)
{
    auto logChart = PlaceLogChart(0.0f, 400.0f);
    page.Play();
    auto box = Place<TextBox>(*page.root, 700.0f, 0.0f);
    auto action = OnTextBox<AddChannelToTrending>(*box);
    box->SetText(StringBuffer(u"42"));
    EXPECT_EQ(Run(*action), "");
    StringBuffer description;
    action->GetDescription(description);
    EXPECT_EQ(Text(description), "Add Channel To Trending: 42");
    EXPECT_EQ(PlayModeChannels(*page.chart), std::vector<uint32_t>{42});
    EXPECT_EQ(PlayModeChannels(*logChart), std::vector<uint32_t>{42});
    // Together with channel 42 these eleven fill the log chart to its limit of 12.
    for (uint32_t channel = 1; channel <= 11; ++channel)
        logChart->AddChannelRun(channel, false, false);
    ASSERT_EQ(logChart->GetRunCount(), 12u);
    box->SetText(StringBuffer(u"43"));
    EXPECT_EQ(Run(*action), "The number of channels can not exceed 12 !");
    // 43 is in the run chart although the action ended with a message, because the run chart is
    // served before the log chart refuses.
    EXPECT_EQ(PlayModeChannels(*page.chart), (std::vector<uint32_t>{42, 43}));
    EXPECT_EQ(logChart->GetRunCount(), 12u);
}

// Unlike the text box action, which looks among its siblings, the button's action searches the
// whole page from inside its own panel. Which charts get the channel depends on the order of the
// children, so both orders are played.
TEST_F(TrendActionTest, TheButtonAddsToTheChartsOfTheWholePageAsTheVisitMeetsThem)
{
    struct Case {
        const char* name;
        bool logChartFirst;
        bool runChartGetsIt;
    };
    // The visit goes from the last child to the first and ends at a log chart.
    const Case cases[] = {
        {"log chart after the run chart", false, false},
        {"log chart before the run chart", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A page of its own for each case, so the charts and their order start afresh; the
        // fixture's page takes no part.
        RunChartTests::ChartPage local;
        ObjectRef<LogChart> logChart = MakeObject<LogChart>();
        logChart->SetBounds({0.0f, 400.0f, 600.0f, 316.0f}, false);
        if (c.logChartFirst)
            local.root->AppendChild(logChart.Get());
        // Play puts the run chart on the page, so a log chart appended before it comes first and
        // one appended after it comes last. Children run, log, panel: the visit meets the log
        // chart first and ends there. Children log, run, panel: the run chart is met first and
        // both get 77.
        local.Play();
        if (!c.logChartFirst)
            local.root->AppendChild(logChart.Get());
        auto panel = MakeObject<Panel>();
        panel->SetBounds({700.0f, 0.0f, 200.0f, 200.0f}, false);
        local.root->AppendChild(panel.Get());
        auto button = MakeObject<Button>();
        button->SetBounds({10.0f, 10.0f, 50.0f, 20.0f}, false);
        panel->AppendChild(button.Get());
        auto action = MakeObject<AddChannelToTrendingClickAction>();
        button->GetClickActions().Insert(button.Get(), 0, action.Get());
        action->SetChannelNumber(77);
        action->Execute(&local.app, &local.window, &local.project);
        EXPECT_EQ(PlayModeChannels(*logChart), std::vector<uint32_t>{77});
        EXPECT_EQ(PlayModeChannels(*local.chart),
                  c.runChartGetsIt ? std::vector<uint32_t>{77} : std::vector<uint32_t>{});
        auto remove = MakeObject<RemoveChannelFromTrendingClickAction>();
        button->GetClickActions().Insert(button.Get(), 1, remove.Get());
        remove->SetChannelNumber(77);
        // Removing clears the channel from both charts when both hold it, and a chart without the
        // channel raises no message.
        remove->Execute(&local.app, &local.window, &local.project);
        EXPECT_TRUE(PlayModeChannels(*logChart).empty());
        EXPECT_TRUE(PlayModeChannels(*local.chart).empty());
        StringBuffer description;
        remove->GetDescription(description);
        EXPECT_EQ(Text(description), "Remove Channel From Trending: 77");
        local.root->DetachProjectOrFrame(&local.project);
        // The page was detached by hand in the line before; the flag records that for ChartPage.
        local.attached = false;
    }
}

// The charts lie in the inner page of a frame while the button stands on the outer page, so the
// search has to go into frames. Adding and removing are both tried for either kind of chart.
TEST_F(TrendActionTest, TheButtonFindsTheChartsInsideAFramesPage)
{
    struct Case {
        const char* name;
        bool logChartInFrame;
    };
    const Case cases[] = {{"run chart in the frame", false}, {"log chart in the frame", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunChartTests::ChartPage local;
        // The page file is served from memory. The end is taken one back, since the array of the
        // literal also holds its terminating zero, which does not belong in the file.
        local.app.files[u"/pages/Charts.vemx"]
            = std::vector<uint8_t>(std::begin(kEmptyFramePage), std::end(kEmptyFramePage) - 1);
        auto frame = MakeObject<FrameElement>();
        frame->SetBounds({0.0f, 0.0f, 700.0f, 400.0f}, false);
        frame->SetPath(StringBuffer(u"/pages/Charts.vemx"));
        // Fatal, because the chart is put into this inner page next.
        ASSERT_NE(frame->GetInnerRootElement(), nullptr);
        ObjectRef<LogChart> logChart;
        if (c.logChartInFrame) {
            logChart = MakeObject<LogChart>();
            logChart->SetBounds({0.0f, 0.0f, 600.0f, 316.0f}, false);
            logChart->SetPlayModeRunsName(StringBuffer(u"TrendActionTests_Frame"));
            frame->GetInnerRootElement()->AppendChild(logChart.Get());
        } else {
            frame->GetInnerRootElement()->AppendChild(local.chart.Get());
        }
        local.root->AppendChild(frame.Get());
        // Attached by hand instead of through Play, which would put the run chart on the outer
        // page.
        local.root->AttachProjectOrFrame(&local.project);
        auto button = MakeObject<Button>();
        button->SetBounds({800.0f, 10.0f, 50.0f, 20.0f}, false);
        local.root->AppendChild(button.Get());
        auto add = MakeObject<AddChannelToTrendingClickAction>();
        button->GetClickActions().Insert(button.Get(), 0, add.Get());
        add->SetChannelNumber(55);
        add->Execute(&local.app, &local.window, &local.project);
        EXPECT_EQ(c.logChartInFrame ? PlayModeChannels(*logChart) : PlayModeChannels(*local.chart),
                  std::vector<uint32_t>{55});
        auto remove = MakeObject<RemoveChannelFromTrendingClickAction>();
        button->GetClickActions().Insert(button.Get(), 1, remove.Get());
        remove->SetChannelNumber(55);
        remove->Execute(&local.app, &local.window, &local.project);
        EXPECT_TRUE(c.logChartInFrame ? PlayModeChannels(*logChart).empty() : PlayModeChannels(*local.chart).empty());
        local.root->DetachProjectOrFrame(&local.project);
        // Takes the chart out of the frame after the detach; local still holds its run chart.
        frame->GetInnerRootElement()->RemoveAllChildren();
    }
}

// The page is attached without Play, so it holds the button alone and no run chart. The search
// then ends with a message for the whole page, other than the one about siblings.
TEST_F(TrendActionTest, WithoutAChartOnThePageTheButtonSaysSo)
{
    RunChartTests::ChartPage local;
    local.root->AttachProjectOrFrame(&local.project);
    auto button = MakeObject<Button>();
    button->SetBounds({10.0f, 10.0f, 50.0f, 20.0f}, false);
    local.root->AppendChild(button.Get());
    auto action = MakeObject<AddChannelToTrendingClickAction>();
    button->GetClickActions().Insert(button.Get(), 0, action.Get());
    try {
        action->Execute(&local.app, &local.window, &local.project);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(Text(error.GetMessage()), "Couldn't find a Trending element in the mimic!");
    }
    local.root->DetachProjectOrFrame(&local.project);
}

// The zoom acts on one chart only, the nearest among the button's siblings. The button ends at y =
// 20 and the group chart begins at y = 60 straight below it, which makes it nearer than the run
// chart to the left.
TEST_F(TrendActionTest, TheNearestChartZooms)
{
    // The button sits right of the run chart; the group chart is nearer.
    auto group = Place<GroupChart>(*page.root, 700.0f, 60.0f, 300.0f, 200.0f);
    page.Play();
    auto button = Place<Button>(*page.root, 700.0f, 0.0f, 50.0f, 20.0f);
    auto action = OnButton<ZoomTrendingClickAction>(*button);
    action->SetTrendZoomAction(TrendZoomAction::ZoomMiddleIn);
    const int64_t groupPage = group->GetCurrentScrollBar()->GetPageSize();
    const int64_t runPage = page.chart->GetCurrentScrollBar()->GetPageSize();
    EXPECT_EQ(Run(*action), "");
    // Zooming in shows a shorter stretch, seen as a smaller page of the scroll bar. The run
    // chart's page is compared for equality, to show that it was left alone.
    EXPECT_LT(group->GetCurrentScrollBar()->GetPageSize(), groupPage);
    EXPECT_EQ(page.chart->GetCurrentScrollBar()->GetPageSize(), runPage);
    // In a panel of its own the button finds none.
    auto panel = Place<Panel>(*page.root, 700.0f, 400.0f, 200.0f, 200.0f);
    auto alone = Place<Button>(*panel, 10.0f, 10.0f, 50.0f, 20.0f);
    auto lonely = OnButton<ZoomTrendingClickAction>(*alone);
    EXPECT_EQ(Run(*lonely),
              "Couldn't find a Trending element among the siblings of the clickaction ('siblings' = "
              "children of the same Panel, TabPage etc.)");
}

// A file name set on a page may hold a path, and only its last part may count, or the export could
// land outside its folder. Both kinds of slash separate. Where nothing usable is left, the default
// name is taken: logs/.. ends in .. and folder/ in nothing, so both give trendinglog.
TEST(TrendExportFileName, OnlyTheLastPathComponentIsKept)
{
    struct Case {
        const char16_t* given;
        const char* kept;
    };
    const Case cases[] = {
        {u"trendinglog", "trendinglog"}, {u"../../etc/passwd", "passwd"},
        {u"C:\\Temp\\daily", "daily"},   {u"", "trendinglog"},
        {u"..", "trendinglog"},          {u"logs/..", "trendinglog"},
        {u"folder/", "trendinglog"},     {u"Tank levels", "Tank levels"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ToUtf8(ExportTrendingClickAction::SafeFileName(StringBuffer(c.given))), c.kept)
            << Text(c.given);
}

namespace {

// 2024-03-05 07:08:09 in Berlin, 06:08:09 UTC.
constexpr int64_t kExportWall = 1'709'618'889LL * 10'000'000;

// Opened as binary so that the bytes are compared as written; a carriage return would stay at the
// end of its line. A missing file gives an empty list, which fails any comparison with expected
// lines.
std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

} // namespace

// Follows one export from the button to the copies: the name from the local time, the folder, the
// content, the same file on both drives and the thread that asks for them.
TEST_F(TrendActionTest, TheExportNamesItsFileByTheLocalTimeAndCopiesItToTheRemovableDrives)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    TrendTests::ScratchFolder scratch;
    // Not made beforehand: the export creates this last folder itself.
    const std::filesystem::path folder = scratch.Path() / "TRENDINGLOG";
    const std::filesystem::path driveA = scratch.Path() / "usbA";
    const std::filesystem::path driveB = scratch.Path() / "usbB";
    // The drives, in contrast, must exist, as a mounted drive would.
    std::filesystem::create_directories(driveA);
    std::filesystem::create_directories(driveB);
    page.app.dataFolders[5] = StringBuffer(platform::ToUtf16(folder.string()));
    page.app.removableDrives
        = {StringBuffer(platform::ToUtf16(driveA.string())), StringBuffer(platform::ToUtf16(driveB.string()))};
    ObjectRef<RunChartRun> run = MakeObject<RunChartRun>();
    run->SetChannelNumber(1001);
    run->SetTitle(StringBuffer(u"Tank"));
    page.chart->InsertRun(0, run.Get());
    // The value and the half second of play give the run something to export, so the file has at
    // least one line below its heading.
    page.reader.SetValue(1001, 4.0);
    page.Play();
    page.Advance(500);
    // The clock counts in steps of 100 ns, 10,000,000 to the second. Berlin is one hour ahead of
    // UTC in March, so 06:08:09 UTC becomes 070809 in the file name.
    RunChartTests::SteeredWall() = kExportWall;
    auto button = Place<Button>(*page.root, 700.0f, 0.0f, 50.0f, 20.0f);
    auto action = OnButton<ExportTrendingClickAction>(*button);
    action->SetCopyToRemovableDrive(true);
    // The leading ../ must be dropped, or the file would be written one folder higher.
    action->SetFileName(StringBuffer(u"../trendinglog"));
    EXPECT_EQ(Run(*action), "");
    // The chart writes on a thread of its own; without waiting for it the files might not be
    // complete, or not there at all.
    page.chart->JoinExport();
    const std::filesystem::path written = folder / "trendinglog_20240305_070809.csv";
    EXPECT_EQ(Text(action->GetLastExportPath()), written.string());
    StringBuffer description;
    action->GetDescription(description);
    EXPECT_EQ(Text(description), "Export Trending To: " + written.string());
    const std::vector<std::string> lines = ReadLines(written);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Time,Tank (1001)");
    for (const std::filesystem::path& drive : {driveA, driveB}) {
        // The copies carry the same name and the same lines as the original, and no file ending in
        // .part remains beside them.
        EXPECT_EQ(ReadLines(drive / written.filename()), lines) << drive;
        EXPECT_FALSE(std::filesystem::exists(drive / "trendinglog_20240305_070809.csv.part")) << drive;
    }
    // The drives are asked for on the thread the action ran on, never on the
    // chart's writer: the host's services come and go on the GUI thread.
    std::lock_guard lock(page.app.removableDrivesMutex);
    // One entry in the list also means that the drives were asked for just once.
    EXPECT_EQ(page.app.removableDrivesAskedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
}

// The button's panel holds a log chart and the page a run chart; the log chart is the one
// exported. The second half keeps that chart busy and shows that a request made meanwhile is
// dropped without a message.
TEST_F(TrendActionTest, BesideALogChartOnlyTheLogChartIsExportedAndARequestWhileWritingIsDropped)
{
    TestSupport::TimeZoneGuard zone("UTC");
    TrendTests::ScratchFolder scratch;
    const auto [panel, logChart, action] = ExportBesideALogChart(scratch.Path(), u"TrendActionTests_Export");
    RunChartTests::SteeredWall() = kExportWall;
    EXPECT_EQ(Run(*action), "");
    logChart->JoinExport();
    // Channel 9 has no title and no values here, so the file is a heading alone, with Ch 9 in
    // place of a title.
    EXPECT_EQ(ReadLines(scratch.Path() / "trendinglog_20240305_060809.csv"), std::vector<std::string>{"Time,Ch 9 (9)"});

    // The chart still writes an export of its own: the action's is dropped.
    std::promise<void> release;
    // Shared, because the callback keeps its own copy of it and a plain future cannot be copied.
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> writing;
    // The callback reports that it has been reached and then blocks until the test releases it.
    // The chart is thus surely still exporting when the action runs, without any sleep.
    logChart->Export(platform::ToUtf16((scratch.Path() / "own.csv").string()),
                     [&writing, released](const std::u16string&) {
                         writing.set_value();
                         released.wait();
                     });
    // Without this wait the action might come before the chart is held in its export.
    writing.get_future().wait();
    // One second later, so the dropped file would have a name of its own, 060810, and cannot be
    // taken for the first one.
    RunChartTests::SteeredWall() = kExportWall + 10'000'000;
    EXPECT_EQ(Run(*action), "");
    // Has to come before JoinExport, which would otherwise wait for a writer that waits for the
    // test.
    release.set_value();
    logChart->JoinExport();
    const std::filesystem::path dropped = scratch.Path() / "trendinglog_20240305_060810.csv";
    // The action still names the path it chose, so this path alone does not prove that a file was
    // written; the next check looks for the file itself.
    EXPECT_EQ(Text(action->GetLastExportPath()), dropped.string());
    EXPECT_FALSE(std::filesystem::exists(dropped));
}

// Exports at 02:35:00 summer time and 02:35:00 winter time the night the
// clocks go back: one local stamp, so the second name takes a number; both
// are written and nothing is refused.
TEST_F(TrendActionTest, TwoExportsInTheRepeatedHourAreBothWritten)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    TrendTests::ScratchFolder scratch;
    const auto [panel, logChart, action] = ExportBesideALogChart(scratch.Path(), u"TrendActionTests_RepeatedHour");
    // Summer time is two hours ahead of UTC and winter time one: 00:35 + 2 and 01:35 + 1 both give
    // 02:35, hence the stamp 023500 twice.
    const struct {
        int64_t utcSeconds;
        const char* name;
    } exports[] = {
        {1'824'942'900LL, "trendinglog_20271031_023500.csv"},   // 00:35 UTC, summer time
        {1'824'946'500LL, "trendinglog_20271031_023500_2.csv"}, // 01:35 UTC, winter time
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        RunChartTests::SteeredWall() = e.utcSeconds * 10'000'000;
        EXPECT_EQ(Run(*action), "");
        // Waits for the first export to finish, as a second request during the writing would be
        // dropped instead of getting a new name.
        logChart->JoinExport();
        const std::filesystem::path written = scratch.Path() / e.name;
        EXPECT_EQ(Text(action->GetLastExportPath()), written.string());
        // Read again for each name: the second export has its own file and the first was there
        // before it.
        EXPECT_EQ(ReadLines(written), std::vector<std::string>{"Time,Ch 9 (9)"});
    }
}

// The refusal comes from the action itself, with the full path in its message, and not from the
// chart's writer, so there is nothing to wait for.
TEST_F(TrendActionTest, AnExportFolderThatCannotBeMadeEndsInTheFileMessage)
{
    TestSupport::TimeZoneGuard zone("UTC");
    TrendTests::ScratchFolder scratch;
    // One level is made, not two.
    const std::filesystem::path folder = scratch.Path() / "missing" / "TRENDINGLOG";
    page.app.dataFolders[5] = StringBuffer(platform::ToUtf16(folder.string()));
    page.Play();
    auto button = Place<Button>(*page.root, 700.0f, 0.0f, 50.0f, 20.0f);
    auto action = OnButton<ExportTrendingClickAction>(*button);
    RunChartTests::SteeredWall() = kExportWall;
    const std::filesystem::path path = folder / "trendinglog_20240305_060809.csv";
    EXPECT_EQ(Run(*action), "File " + path.string() + " could not be opened!");
    // The failed export leaves no folder behind.
    EXPECT_FALSE(std::filesystem::exists(folder));
}
