// What one part of the program hands another arrives where the operator
// looks: a page's exit button reaches the guarded exit, a zoom button the
// chart in the pop-up it opened, a tab that hides a list takes the list's
// row menu with it, an inhibit page that flashes all its columns gives the
// tag the row's colour, and a comma station's limits read with the comma.

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "Mimics/DrawingD2D/PlayArea.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/Map.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TabPanel.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "app/station/StationSettings.h"
#include "connection/ChannelRecords.h"
#include "frame/CMainFrame.h"
#include "frame/commands/FrameCommands.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

// A namespace of its own: the suite's sources may be compiled as one.
namespace HandOffSteps {

using namespace OperatorDriver;
using Drawing::Windows::ChannelXXXList;

constexpr int kPageWaitMs = 30000;
constexpr int kValueWaitMs = 60000;
// Over the first limit of the cooling water inlet temperature (80, high).
constexpr int32_t kAlarmChannel = 1001;
constexpr double kAlarmValue = 90.0;
constexpr double kQuietValue = 62.0;

Drawing::Windows::PlayArea* ShownPlayArea()
{
    CMimicViewNew* view = ActivePageView();
    return view != nullptr ? view->GetPlayArea() : nullptr;
}

// The map of that identifier in an open pop-up of the page shown.
Drawing::Map* MapInPopup(uint32_t identifier)
{
    Drawing::Windows::PlayArea* area = ShownPlayArea();
    if (area == nullptr)
        return nullptr;
    for (Drawing::FloatingFrame* frame : area->GetFloatingFrames()) {
        for (Drawing::Map* map : ElementsOf<Drawing::Map>(frame->GetInnerRootElement())) {
            if (map->GetIdentifier() == identifier)
                return map;
        }
    }
    return nullptr;
}

// A click on the list's first row, once it shows an alarm, opens the row's
// menu over the page's play area.
void OpenTheFirstRowsMenu(Drawing::Windows::AlarmList& list, Drawing::Windows::PlayArea*& area)
{
    ASSERT_TRUE(WaitFor([&list] { return !list.GetItems().empty() && list.GetItems()[0] != nullptr; }, kValueWaitMs))
        << "the list shows no alarm";
    const Drawing::Rect rows = list.GetRowsArea();
    ASSERT_TRUE(ClickAt(list, {rows.x + 20.0f, rows.y + 0.5f * list.GetRowHeight()}));
    area = ShownPlayArea();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(WaitFor([&] { return area->IsFloatingFrameShown(list.GetContextMenu()); }, kPageWaitMs))
        << "the row's menu did not open; " << MetTexts(TakeMet());
}

bool MetAbout(const std::vector<Met>& met)
{
    for (const Met& entry : met) {
        if (entry.text.contains(QStringLiteral("About"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The page's exit is the program's guarded exit: its password is asked, and
// a refused one leaves the station running.
TEST(OperatorSuite, APagesExitButtonAsksForTheExitsPassword)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << ActivePageFile();
    TakeMet();
    AnswerCredentials(QStringLiteral("Nobody"), QStringLiteral("nothing"));
    ASSERT_TRUE(ClickButtonCaptioned("Exit program"));
    EXPECT_TRUE(WaitFor(CredentialsAnswered, kPageWaitMs))
        << "the exit's password was not asked; " << MetTexts(TakeMet());
    Settle(1000);
    ASSERT_NE(MainFrame(), nullptr);
    EXPECT_TRUE(MainFrame()->isVisible());
    const std::vector<Met> met = TakeMet();
    EXPECT_FALSE(MetAbout(met)) << MetTexts(met);
}

// A zoom button names its chart by number; the chart lies in the pop-up the
// page opened, not on the page.
TEST(OperatorSuite, AZoomButtonSteersTheChartInThePopupItOpened)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Symbols.vemx")) << ActivePageFile();
    TakeMet();
    ASSERT_TRUE(ClickButtonCaptioned("Sea chart"));
    ASSERT_TRUE(WaitFor([] { return MapInPopup(1) != nullptr; }, kPageWaitMs)) << "the chart's pop-up did not open";
    const float before = MapInPopup(1)->GetCameraViewWidth();
    ASSERT_TRUE(ClickButtonCaptioned("Zoom chart in"));
    EXPECT_TRUE(WaitFor([before] {
        const Drawing::Map* map = MapInPopup(1);
        return map != nullptr && map->GetCameraViewWidth() < before;
    })) << "the chart was not zoomed; "
        << MetTexts(TakeMet());
    Settle(500);
    Screenshot("ship-chart-zoomed");
    const std::vector<Met> met = TakeMet();
    for (const Met& entry : met)
        EXPECT_NE(entry.kind, QStringLiteral("message")) << MetTexts(met);

    // The button opens and closes its pop-up.
    ASSERT_TRUE(ClickButtonCaptioned("Sea chart"));
    EXPECT_TRUE(WaitFor([] { return MapInPopup(1) == nullptr; })) << "the chart's pop-up stays";
    TakeMet();
}

// A click on the other tab shows the page that takes the list's place: the
// list's row menu must not stay over it.
TEST(OperatorSuite, ATabThatReplacesAListClosesTheListsRowMenu)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Input.vemx")) << ActivePageFile();
    TakeMet();
    const std::vector<Drawing::TabPanel*> panels = ElementsOf<Drawing::TabPanel>(ActivePageRoot());
    const std::vector<Drawing::Windows::AlarmList*> lists = ElementsOf<Drawing::Windows::AlarmList>(ActivePageRoot());
    ASSERT_EQ(panels.size(), 1u) << "the Input page has a tab panel";
    ASSERT_EQ(lists.size(), 1u) << "the Input page has an alarm list";
    Drawing::TabPanel& panel = *panels.front();
    Drawing::Windows::AlarmList& list = *lists.front();
    ASSERT_EQ(panel.GetSelectedPageIndex(), 0);

    Drawing::Windows::PlayArea* area = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTheFirstRowsMenu(list, area));
    Screenshot("alarm-row-menu");

    const auto tabCentre = [&panel](uint32_t wanted) {
        Drawing::Vector centre;
        panel.ForEachTab([&](uint32_t index, const Drawing::Rect& outer, const Drawing::Rect&, bool, bool, bool* stop) {
            if (index != wanted)
                return;
            centre = {outer.x + outer.width / 2.0f, outer.y + outer.height / 2.0f};
            *stop = true;
        });
        return centre;
    };
    ASSERT_TRUE(ClickAt(panel, tabCentre(1)));
    ASSERT_TRUE(WaitFor([&panel] { return panel.GetSelectedPageIndex() == 1; })) << "the Lamp tab was not shown";
    EXPECT_TRUE(WaitFor([&] { return !area->IsFloatingFrameShown(list.GetContextMenu()); }))
        << "the row's menu stays over the Lamp tab";
    Screenshot("lamp-tab-over-alarm-list");

    ASSERT_TRUE(ClickAt(panel, tabCentre(0)));
    EXPECT_TRUE(WaitFor([&panel] { return panel.GetSelectedPageIndex() == 0; }));
    TakeMet();
}

// The Set points page's alarm row menu names the channel its Acknowledge
// acts on (the list re-sorts under its frame, which then marks another row)
// and closes once it has acted.
TEST(OperatorSuite, TheAlarmRowMenuNamesItsChannelAndClosesAfterItsAction)
{
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kAlarmValue));
    ASSERT_TRUE(ShowPageThroughStatusBar("Input.vemx")) << ActivePageFile();
    TakeMet();
    const std::vector<Drawing::Windows::AlarmList*> lists = ElementsOf<Drawing::Windows::AlarmList>(ActivePageRoot());
    ASSERT_EQ(lists.size(), 1u);
    Drawing::Windows::AlarmList& list = *lists.front();
    Drawing::Windows::PlayArea* area = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTheFirstRowsMenu(list, area));
    Drawing::Windows::AlarmListContextMenu* menu = list.GetContextMenu();
    const int32_t channel = menu->GetEntry().channelNumber;
    _CHANTEXTRECORD configuration{};
    ASSERT_TRUE(CMOClientEditorInterface().GetChannelData(channel, configuration));
    const std::u16string tag(platform::TextOfField(configuration.tagName));
    ASSERT_TRUE(RowOfTag(list, tag).has_value()) << "the list shows no " << platform::ToUtf8(tag);
    const auto named = [menu] {
        for (const Drawing::TextBox* box : ElementsOf<Drawing::TextBox>(menu->GetInnerRootElement()))
            return std::u16string(box->GetText().View());
        return std::u16string();
    };
    EXPECT_TRUE(WaitFor([&] { return named() == tag; }, kValueWaitMs))
        << "the menu names '" << platform::ToUtf8(named()) << "' for " << platform::ToUtf8(tag);
    Screenshot("alarm-row-menu-names-its-channel");
    Drawing::Button* acknowledge = nullptr;
    for (Drawing::Button* button : ElementsOf<Drawing::Button>(menu->GetInnerRootElement())) {
        if (button->GetText().View() == std::u16string_view(u"Acknowledge"))
            acknowledge = button;
    }
    ASSERT_NE(acknowledge, nullptr);
    const Drawing::Rect face = acknowledge->GetRect();
    ASSERT_TRUE(ClickAt(*acknowledge, {face.x + face.width / 2, face.y + face.height / 2}));
    EXPECT_TRUE(WaitFor([&] { return !area->IsFloatingFrameShown(menu); }, kPageWaitMs))
        << "the menu stays open after its action";
    const std::vector<Met> met = TakeMet();
    for (const Met& entry : met)
        EXPECT_NE(entry.kind, QStringLiteral("message")) << MetTexts(met);
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
}

// The inhibit page flashes all its columns: the tag of an inhibited alarm
// takes the row's colour like its other cells, not the page's blue.
TEST(OperatorSuite, TheInhibitPageFlashingAllColumnsColoursTheTagLikeItsRow)
{
    ASSERT_NE(MainFrame(), nullptr);
    ActivateMainWindow();
    TakeMet();
    ASSERT_TRUE(ChooseMenuCommand(FrameCommands::kInhibitPage, [] { TypeKey(Qt::Key_F7); })) << InputState();
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "InhibitedChannels.vemx"; }, kPageWaitMs)) << ActivePageFile();
    const std::vector<Drawing::Windows::AlarmList*> lists = ElementsOf<Drawing::Windows::AlarmList>(ActivePageRoot());
    ASSERT_EQ(lists.size(), 1u);
    const Drawing::Windows::AlarmList& list = *lists.front();
    ASSERT_TRUE(list.GetFlashAll()) << "the demo's inhibit page flashes all columns";
    // DI3002 is inhibited while its alarm is raised.
    ASSERT_TRUE(WaitFor([&list] { return RowOfTag(list, u"DI3002").has_value(); }, kValueWaitMs))
        << "the inhibit page shows no DI3002";
    const Drawing::ListViewItem& row = *list.GetItems()[*RowOfTag(list, u"DI3002")];
    const std::optional<uint32_t> tag = ColumnPosition(list, ChannelXXXList::kTag);
    const std::optional<uint32_t> status = ColumnPosition(list, ChannelXXXList::kStatus);
    ASSERT_TRUE(tag && status);
    EXPECT_NE(row.GetSubItem(*tag)->GetTextColor(), Drawing::Color::Blue);
    EXPECT_EQ(row.GetSubItem(*tag)->GetTextColor(), row.GetSubItem(*status)->GetTextColor());
    Screenshot("inhibit-page-flashing-all");
    TakeMet();
}

// The limits a channel's configuration writes with a point read with the
// station's comma in the alarm list, as its value does.
TEST(CommaStation, ALimitReadsWithTheCommaInTheAlarmList)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_EQ(MainFrame()->GetSettings().decimalSeparator, u",");
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    // Over the first limit (85) of the cooling water outlet temperature,
    // whose limit texts are its limits.
    constexpr int32_t kChannel = 1002;
    ASSERT_TRUE(control.SetChannelValue(kChannel, 74.0));
    Settle(500);
    ASSERT_TRUE(control.SetChannelValue(kChannel, 90.5));

    ActivateMainWindow();
    const std::set<std::string> pages{"Alarms.vemx", "AlarmsSorted.vemx"};
    bool shown = false;
    for (int press = 0; press < 6 && !shown; ++press) {
        TypeKey(Qt::Key_F3);
        shown = WaitFor([&pages] { return pages.count(ActivePageFile()) != 0; }, kPageWaitMs / 6);
    }
    ASSERT_TRUE(shown) << "shown: " << ActivePageFile();
    const std::vector<Drawing::Windows::AlarmList*> lists = ElementsOf<Drawing::Windows::AlarmList>(ActivePageRoot());
    ASSERT_FALSE(lists.empty());
    const Drawing::Windows::AlarmList& list = *lists.front();
    ASSERT_TRUE(ColumnPosition(list, ChannelXXXList::kLowLimit).has_value()) << "the demo's alarm list shows limits";
    EXPECT_TRUE(WaitFor(
        [&list] {
            return CellOfTag(list, u"TT1002", ChannelXXXList::kLowLimit) == u"85,0"
                && CellOfTag(list, u"TT1002", ChannelXXXList::kHighLimit) == u"98,0";
        },
        kValueWaitMs))
        << "the alarm list's limits read " << platform::ToUtf8(CellOfTag(list, u"TT1002", ChannelXXXList::kLowLimit))
        << " and " << platform::ToUtf8(CellOfTag(list, u"TT1002", ChannelXXXList::kHighLimit));
    Screenshot("comma-station-alarm-limits");
    EXPECT_TRUE(control.SetChannelValue(kChannel, 74.0));
    TakeMet();
}

} // namespace HandOffSteps
