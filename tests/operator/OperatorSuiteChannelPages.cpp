#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupOverviewList.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CZEVButton.h"
#include "operator/OperatorDriver.h"

#include <QContextMenuEvent>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// The built-in channel pages: the channel page of a chosen group with its
// Channel Util menu, and the pages of the channels the server holds back.
// A namespace of its own: the suite's sources may be compiled as one.
namespace ChannelPageSteps {

using namespace OperatorDriver;

constexpr int kPageWaitMs = 30000;
constexpr int32_t kSkipPageCommand = 32807;
constexpr int32_t kInhibitPageCommand = 32808;
constexpr int32_t kUnavailablePageCommand = 32810;

// The text of each row's cell at a column position.
std::vector<std::u16string> Column(const Drawing::ListView& list, std::size_t position)
{
    std::vector<std::u16string> texts;
    for (const auto& item : list.GetItems()) {
        if (item == nullptr || item->GetSubItemCount() <= position)
            continue;
        const Drawing::ListViewSubItem* cell = item->GetSubItem(position);
        if (cell->GetTextLayout() != nullptr)
            texts.emplace_back(cell->GetTextLayout()->GetText().View());
    }
    return texts;
}

bool ClickRow(const Drawing::ListView& list, int row, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* widget = nullptr;
    QPoint point;
    if (!RowTarget(list, row, widget, point))
        return false;
    if (button == Qt::RightButton) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
        QCoreApplication::sendEvent(widget, &event);
    } else {
        Click(widget, point, button);
    }
    return true;
}

bool AnyMenuWith(const std::vector<Met>& met, const QString& part)
{
    return std::any_of(met.begin(), met.end(), [&](const Met& one) {
        return one.kind == QStringLiteral("menu") && one.text.contains(part, Qt::CaseInsensitive);
    });
}

TEST(OperatorSuite, TheEngineGroupsChannelPageListsItsChannelsAndOffersChannelUtil)
{
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, kPageWaitMs));
    // By the bottom bar's button: an earlier step may have given F6 another
    // function.
    for (CZEVButton* button : ZevButtonsIn(MainFrame()->GetBottomBar())) {
        if (button->isVisible() && button->GetButtonText() == u"Channels") {
            Click(button, button->rect().center());
            break;
        }
    }
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "ChannelPage.vemx"; }, kPageWaitMs)) << ActivePageFile();
    EXPECT_EQ(ActivePageTitle(), u"Channel page");
    auto* groups = FindChildOfPage<Drawing::Windows::GroupOverviewList>();
    auto* channels = FindChildOfPage<Drawing::Windows::GroupList>();
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(channels, nullptr);

    // The overview's last column is the description.
    const auto descriptions = [groups] { return groups->GetColumns().size() - 1; };
    ASSERT_TRUE(WaitFor([&] { return RowWith(*groups, descriptions(), u"Engine") >= 0; }, kPageWaitMs))
        << "the group overview lists no Engine group";
    ASSERT_TRUE(ClickRow(*groups, RowWith(*groups, descriptions(), u"Engine")));
    // The group list's first shown column is the tag.
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<std::u16string> tags = Column(*channels, 0);
            return std::find(tags.begin(), tags.end(), u"TT1001") != tags.end();
        },
        kPageWaitMs));
    const std::vector<std::u16string> tags = Column(*channels, 0);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), u"TT4004"), 0) << "only the Engine group's channels";
    OperatorDriver::Screenshot("channel-page-engine");

    // A channel chosen there gets the Channel Util menu.
    TakeMet();
    const int row = RowWith(*channels, 0, u"TT1001");
    ASSERT_TRUE(ClickRow(*channels, row));
    Settle(300);
    ASSERT_TRUE(ClickRow(*channels, row, Qt::RightButton));
    std::vector<Met> met;
    EXPECT_TRUE(WaitFor(
        [&] {
            for (Met& one : TakeMet())
                met.push_back(one);
            return AnyMenuWith(met, QStringLiteral("Acknowledge")) || AnyMenuWith(met, QStringLiteral("Config"));
        },
        10000))
        << MetTexts(met);
}

TEST(OperatorSuite, TheSkipInhibitAndUnavailablePagesListTheServersChannels)
{
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, kPageWaitMs));
    struct Case {
        int32_t command;
        const char* file;
        std::u16string title;
        std::set<std::u16string> tags;
    };
    const Case cases[] = {
        {kSkipPageCommand, "SkippedChannels.vemx", u"Skipped channels", {u"DI3009"}},
        {kInhibitPageCommand, "InhibitedChannels.vemx", u"Inhibited channels", {u"DI3002", u"TT4004"}},
        {kUnavailablePageCommand, "UnavailableChannels.vemx", u"Unavailable channels", {u"LT4003"}},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.file);
        TakeMet();
        ASSERT_TRUE(ChooseMenuCommand(one.command, [] { TypeKey(Qt::Key_F7); })) << MetTexts(TakeMet());
        ASSERT_TRUE(WaitFor([&] { return ActivePageFile() == one.file; }, kPageWaitMs)) << ActivePageFile();
        EXPECT_EQ(ActivePageTitle(), one.title);
        auto* list = FindChildOfPage<Drawing::Windows::AlarmList>();
        ASSERT_NE(list, nullptr);
        // The alarm list's first shown column is the tag.
        EXPECT_TRUE(WaitFor(
            [&] {
                const std::vector<std::u16string> tags = Column(*list, 0);
                return std::set<std::u16string>(tags.begin(), tags.end()) == one.tags;
            },
            kPageWaitMs));
        OperatorDriver::Screenshot("held-back-" + std::string(one.file));
    }
    TakeMet();
}

} // namespace ChannelPageSteps
