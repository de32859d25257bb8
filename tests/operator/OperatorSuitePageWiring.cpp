// The pages and what the frame does with them: the acknowledge button
// reaches a page's channel and group lists, and F5 brings the operator back
// from the log file page to the page shown before it.

#include "Mimics/DrawingD2D/WindowsElements/ChannelList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupOverviewList.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "connection/IoMethodTable.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameCommands.h"
#include "frame/logfiles/CDialogSelectLogFile.h"
#include "frame/logfiles/CLogFileView.h"
#include "frame/logfiles/LogFileWindows.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// A namespace of its own: the suite's sources may be compiled as one.
namespace PageWiringSteps {

using namespace OperatorDriver;

constexpr int kPageWaitMs = 30000;
// Over the first limit of the cooling water inlet temperature (80, high);
// a member of the Engine group.
constexpr int32_t kAlarmChannel = 1001;
constexpr double kAlarmValue = 90.0;
constexpr double kQuietValue = 62.0;
// Every state of a channel at once: what a list acknowledges, where the
// alarm line acknowledges the one state it shows.
constexpr uint16_t kWholeChannel = 0x73;

void ClickBottomBarButton(const std::string& caption)
{
    CZEVButton* button = BottomBarButton(caption);
    if (button == nullptr) {
        ADD_FAILURE() << "no bottom bar button for the caption";
        return;
    }
    Click(button, button->rect().center());
}

// The row's status, the list's last column, flashes: a state of its channel
// is not acknowledged.
bool RowFlashes(const Drawing::ListView& list, int row)
{
    const auto& items = list.GetItems();
    if (row < 0 || static_cast<std::size_t>(row) >= items.size() || items[static_cast<std::size_t>(row)] == nullptr)
        return false;
    const Drawing::ListViewItem& item = *items[static_cast<std::size_t>(row)];
    return item.GetSubItemCount() > 0
        && item.GetSubItem(item.GetSubItemCount() - 1)->GetFlashMode() == Drawing::ListViewSubItem::kFlashWithPhase;
}

bool ClickRow(const Drawing::ListView& list, int row)
{
    QWidget* widget = nullptr;
    QPoint point;
    if (!RowTarget(list, row, widget, point))
        return false;
    Click(widget, point);
    return true;
}

bool ClickPageButton(const std::u16string& caption)
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* button = dynamic_cast<Drawing::Button*>(element);
        QWidget* widget = nullptr;
        QPoint point;
        if (button != nullptr && std::u16string(button->GetText().View()) == caption
            && ElementTarget(*button, widget, point)) {
            Click(widget, point);
            return true;
        }
    }
    return false;
}

// The channel's alarm rises anew, so that it waits for its acknowledge.
void RaiseAlarm(SimulatorControlClient& control)
{
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
    Settle(1500);
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kAlarmValue));
}

// A block acknowledge the server was sent acknowledges every state of the
// channel: the request carries the count, the channels and their masks.
bool WholeChannelAcknowledged(SimulatorControlClient& control, int32_t channel)
{
    const auto calls = control.CallLog();
    if (!calls)
        return false;
    for (const auto& call : *calls) {
        if (call.position != IoPosition::AcknowledgeBlChnn || call.request.size() < sizeof(int32_t))
            continue;
        int32_t count = 0;
        std::memcpy(&count, call.request.data(), sizeof count);
        const std::size_t channelsAt = sizeof(int32_t);
        const std::size_t masksAt = channelsAt + static_cast<std::size_t>(std::max(count, 0)) * sizeof(int32_t);
        if (count <= 0 || call.request.size() < masksAt + static_cast<std::size_t>(count) * sizeof(uint16_t))
            continue;
        for (int32_t i = 0; i < count; ++i) {
            int32_t number = 0;
            uint16_t mask = 0;
            std::memcpy(&number, call.request.data() + channelsAt + static_cast<std::size_t>(i) * sizeof number,
                        sizeof number);
            std::memcpy(&mask, call.request.data() + masksAt + static_cast<std::size_t>(i) * sizeof mask, sizeof mask);
            if (number == channel && mask == kWholeChannel)
                return true;
        }
    }
    return false;
}

TEST(OperatorSuite, APageAcknowledgeReachesItsGroupAndChannelLists)
{
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, kPageWaitMs));

    // The channel page of the Engine group: a group list and no alarm list.
    ClickBottomBarButton("Channels");
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "ChannelPage.vemx"; }, kPageWaitMs)) << ActivePageFile();
    auto* groups = FindOnPage<Drawing::Windows::GroupOverviewList>();
    auto* groupList = FindOnPage<Drawing::Windows::GroupList>();
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(groupList, nullptr);
    const auto descriptions = [groups] { return groups->GetColumns().size() - 1; };
    ASSERT_TRUE(WaitFor([&] { return RowWith(*groups, descriptions(), u"Engine") >= 0; }, kPageWaitMs));
    ASSERT_TRUE(ClickRow(*groups, RowWith(*groups, descriptions(), u"Engine")));
    RaiseAlarm(control);
    ASSERT_TRUE(WaitFor([&] { return RowFlashes(*groupList, RowWith(*groupList, 0, u"TT1001")); }, kPageWaitMs))
        << "the group list shows no unacknowledged TT1001";
    ASSERT_TRUE(control.ClearCallLog());
    ClickBottomBarButton("Acknowledge");
    EXPECT_TRUE(WaitFor([&] { return WholeChannelAcknowledged(control, kAlarmChannel); }, kPageWaitMs))
        << "the group list's channel was not acknowledged";

    // The Values page's channel list, with the channel added by its button.
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    auto* channelList = FindOnPage<Drawing::Windows::ChannelList>();
    ASSERT_NE(channelList, nullptr);
    RaiseAlarm(control);
    ASSERT_TRUE(ClickPageButton(u"TT1001"));
    const auto row = [channelList] {
        const std::vector<int32_t>& channels = channelList->GetChannels();
        const auto found = std::find(channels.begin(), channels.end(), kAlarmChannel);
        return found != channels.end() ? static_cast<int>(found - channels.begin()) : -1;
    };
    ASSERT_TRUE(WaitFor([&] { return RowFlashes(*channelList, row()); }, kPageWaitMs))
        << "the channel list shows no unacknowledged TT1001";
    ASSERT_TRUE(control.ClearCallLog());
    ClickBottomBarButton("Acknowledge");
    EXPECT_TRUE(WaitFor([&] { return WholeChannelAcknowledged(control, kAlarmChannel); }, kPageWaitMs))
        << "the channel list's channel was not acknowledged";

    EXPECT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
    TakeMet();
}

TEST(OperatorSuite, TheRequestedPageKeyLeavesTheLogFilePageForThePageBefore)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    TakeMet();
    ASSERT_TRUE(ChooseMenuCommand(FrameCommands::kLogFileChooser, [] { TypeKey(Qt::Key_F7); }));
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        CDialogSelectLogFile* chooser = frame->LogFiles().Chooser();
        return chooser != nullptr && chooser->isVisible() && chooser->ListBox()->count() > 0;
    })) << "no log file to choose";
    CDialogSelectLogFile* chooser = frame->LogFiles().Chooser();
    chooser->ListBox()->setCurrentRow(0);
    chooser->OnOK();
    ASSERT_TRUE(
        WaitFor([&] { return frame->LogFiles().LogView() != nullptr && frame->LogFiles().LogView()->IsReady(); }));
    ASSERT_EQ(frame->ActiveViewKind(), CZentavialView::ViewKind::TextPage);
    EXPECT_TRUE(ActivePageFile().empty()) << ActivePageFile();

    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Values.vemx"; }, kPageWaitMs)) << ActivePageFile();
    EXPECT_TRUE(WaitFor([&] {
        const CLogFileView* view = frame->LogFiles().LogView();
        return view == nullptr || !view->isVisible();
    })) << "the log file page stays";
    EXPECT_EQ(frame->ActiveViewKind(), CZentavialView::ViewKind::CurrentPage);
    Screenshot("log-file-page-left-by-f5");
    TakeMet();
}

// The server keeps the last alarms: the General menu offers their page,
// and F5 leaves it for the page shown before.
TEST(OperatorSuite, TheGeneralMenuOffersTheLastAlarmsPage)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    TakeMet();
    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kLastAlarmsPage));
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(WaitFor([&] { return frame->ActiveViewKind() == CZentavialView::ViewKind::TextPage; }, kPageWaitMs));
    Screenshot("general-menu-last-alarms");
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Values.vemx"; }, kPageWaitMs)) << ActivePageFile();
    EXPECT_EQ(frame->ActiveViewKind(), CZentavialView::ViewKind::CurrentPage);
    TakeMet();
}

} // namespace PageWiringSteps
