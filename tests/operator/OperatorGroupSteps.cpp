// The server's groups as the operator meets them: the group overview lists
// them from start-up on, without any language switch before, and every way
// to a group's page lists that group's channels. The file's name sorts before
// the suite's other steps: a later step gives the status bar's "Groups"
// button another list.
#include "MimicServer/CMimicView.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupOverviewList.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "operator/OperatorDriver.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// A namespace of its own: the suite's sources may be compiled as one.
namespace GroupSteps {

using namespace OperatorDriver;

constexpr int kPageWaitMs = 30000;
constexpr int32_t kTanks = 2;
constexpr int32_t kElectrical = 3;
constexpr int32_t kSafety = 4;

std::set<QString> ShownGroupTexts()
{
    std::set<QString> texts;
    const auto* list = FindChildOfPage<Drawing::Windows::GroupOverviewList>();
    if (list == nullptr)
        return texts;
    for (const auto& row : list->GetItems()) {
        for (uint32_t cell = 0; cell < row->GetSubItemCount(); ++cell) {
            const Drawing::ITextLayout* layout = row->GetSubItem(cell)->GetTextLayout();
            if (layout != nullptr)
                texts.insert(platform::ToQString(layout->GetText().View()));
        }
    }
    return texts;
}

bool ShowsGroupPage(int32_t group)
{
    return WaitFor([group] { return GroupPageProblem(group).empty(); }, kPageWaitMs);
}

void ClickStatusBarButton(int button)
{
    CZEVButton* shown = MainFrame()->GetStatusBar()->Button(button);
    ASSERT_NE(shown, nullptr);
    Click(shown, shown->rect().center());
}

// The status bar's "Groups" button shows the page of Engine, or of Tanks
// while only Tanks has alarms not acknowledged.
bool IsGroupsButtonGroup(int32_t group) { return group == 1 || group == kTanks; }

// The group whose page the status bar's "Groups" button showed; 0 for none.
int32_t ShowGroupsButtonPage()
{
    ClickStatusBarButton(3);
    WaitFor([] { return ActivePageFile() == "Group.vemx" && GroupPagesProblem().empty(); }, kPageWaitMs);
    return ActivePageFile() == "Group.vemx" ? ShownGroup() : 0;
}

// No message on the way: no page or group was missing.
void ExpectNoMessage(const std::vector<Met>& met)
{
    for (const Met& one : met)
        EXPECT_NE(one.kind, QStringLiteral("message")) << one.text.toStdString();
}

TEST(OperatorSuite, TheGroupOverviewListsTheServersGroupsFromStartUp)
{
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, 30000));
    // F4 shows the group page of a group an earlier step chose, then the overview.
    ASSERT_TRUE(ShowGroupOverview()) << ActivePageFile();
    ASSERT_TRUE(WaitFor([] { return FindChildOfPage<Drawing::Windows::GroupOverviewList>() != nullptr; }, 30000))
        << ActivePageFile();
    const auto allShown = [] {
        const std::set<QString> shown = ShownGroupTexts();
        for (const char* name : {"Engine", "Tanks", "Electrical", "Safety"}) {
            if (shown.count(QString::fromLatin1(name)) == 0)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(WaitFor(allShown, 30000)) << ShownGroupTexts().size() << " texts shown";
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, 30000)) << ActivePageFile();
}

// The status bar's "Groups" button, F4 and the Navigation page's "Group
// page" button show the group page of the group the button chose; a group
// chosen on the channel page leaves them that group.
TEST(OperatorSuite, TheGroupButtonsShowTheirGroupsChannels)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, kPageWaitMs));
    TakeMet();
    int32_t group = ShowGroupsButtonPage();
    ASSERT_TRUE(IsGroupsButtonGroup(group)) << GroupPagesProblem();
    EXPECT_EQ(GroupPageProblem(group), "");
    Screenshot("group-page-of-groups-button");

    // F4 away from it shows it again; on it, the overview.
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs));
    TypeKey(Qt::Key_F4);
    EXPECT_TRUE(ShowsGroupPage(group)) << "F4: " << GroupPageProblem(group);
    TypeKey(Qt::Key_F4);
    EXPECT_TRUE(
        WaitFor([] { return ActivePageFile() == "GroupOverview.vemx" && GroupPagesProblem().empty(); }, kPageWaitMs))
        << GroupPagesProblem();

    // The Navigation page's button shows the group page of the group shown
    // last. On the way no page with a group overview: it would choose none.
    group = ShowGroupsButtonPage();
    ASSERT_TRUE(IsGroupsButtonGroup(group)) << GroupPagesProblem();
    ClickStatusBarButton(2);
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "StationStatus.vemx"; }, kPageWaitMs)) << ActivePageFile();
    for (int step = 0; step < 10 && ActivePageFile() != "Navigation.vemx"; ++step) {
        const std::string page = ActivePageFile();
        TypeKey(Qt::Key_PageDown);
        WaitFor([&] { return ActivePageFile() != page; }, 10000);
    }
    ASSERT_EQ(ActivePageFile(), "Navigation.vemx");
    ASSERT_TRUE(ClickButtonCaptioned("Group page"));
    EXPECT_TRUE(ShowsGroupPage(group)) << "Group page button: " << GroupPageProblem(group);

    // The channel page lists Electrical; "Groups" goes on showing its own.
    TypeKey(Qt::Key_F6);
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "ChannelPage.vemx"; }, kPageWaitMs)) << ActivePageFile();
    ASSERT_TRUE(ClickGroup(u"Electrical"));
    ASSERT_TRUE(WaitFor(
        [] {
            const auto* channels = FindChildOfPage<Drawing::Windows::GroupList>();
            return channels != nullptr && !channels->GetChannels().empty()
                && channels->GetChannels().front() / 1000 == kElectrical;
        },
        kPageWaitMs));
    const int32_t again = ShowGroupsButtonPage();
    EXPECT_TRUE(IsGroupsButtonGroup(again)) << GroupPagesProblem();
    EXPECT_EQ(GroupPageProblem(again), "");
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    ExpectNoMessage(TakeMet());
}

// A click or a double click on a group in the group overview, on the Lists
// page's overview and on the older page's group button shows that group's
// page; Page Up there shows the group before it.
TEST(OperatorSuite, AGroupChosenInAnOverviewShowsItsChannels)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, kPageWaitMs));
    TakeMet();
    ASSERT_TRUE(ShowGroupOverview()) << ActivePageFile();
    ASSERT_TRUE(ClickGroup(u"Electrical"));
    EXPECT_TRUE(ShowsGroupPage(kElectrical)) << "click: " << GroupPageProblem(kElectrical);
    Screenshot("group-page-electrical");
    TypeKey(Qt::Key_PageUp);
    EXPECT_TRUE(ShowsGroupPage(kTanks)) << "Page Up: " << GroupPageProblem(kTanks);

    ASSERT_TRUE(ShowGroupOverview()) << ActivePageFile();
    ASSERT_TRUE(ClickGroup(u"Safety", true));
    EXPECT_TRUE(ShowsGroupPage(kSafety)) << "double click: " << GroupPageProblem(kSafety);

    ASSERT_TRUE(ShowPageThroughStatusBar("Lists.vemx")) << ActivePageFile();
    ASSERT_TRUE(ClickGroup(u"Tanks"));
    EXPECT_TRUE(ShowsGroupPage(kTanks)) << "Lists page: " << GroupPageProblem(kTanks);

    ASSERT_TRUE(ShowPageFromConsoleAndClose(25));
    ASSERT_TRUE(WaitFor([] { return ActiveOlderPageView() != nullptr; }, kPageWaitMs));
    CMimicView* older = ActiveOlderPageView();
    Click(older, OlderPagePoint(*older, 290, 175));
    EXPECT_TRUE(ShowsGroupPage(kTanks)) << "older page's button: " << GroupPageProblem(kTanks);

    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    ExpectNoMessage(TakeMet());
}

// Page Down and Page Up step through the station's group table: each page
// they reach names its group and lists its channels, a group the server does
// not list is stepped over, and Page Up reaches every group Page Down does.
TEST(OperatorSuite, PageDownAndUpStepThroughEveryGroupPageTheServerLists)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, kPageWaitMs));
    TakeMet();
    ASSERT_TRUE(ShowGroupOverview()) << ActivePageFile();
    ASSERT_TRUE(ClickGroup(u"Safety"));
    ASSERT_TRUE(ShowsGroupPage(kSafety)) << GroupPageProblem(kSafety);
    // Once round from Safety, the group after it first, then back.
    const struct {
        const char* name;
        int key;
        std::vector<int32_t> groups;
    } rounds[] = {
        {"Page Down", Qt::Key_PageDown, {1, kTanks, kElectrical, kSafety, 1}},
        {"Page Up", Qt::Key_PageUp, {kSafety, kElectrical, kTanks, 1, kSafety}},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        std::vector<int32_t> reached;
        for (std::size_t step = 0; step < round.groups.size(); ++step) {
            const int32_t before = ShownGroup();
            TypeKey(round.key);
            // Every page reached shows a group of the server, whole.
            EXPECT_TRUE(WaitFor(
                [before] {
                    return ActivePageFile() == "Group.vemx" && ShownGroup() != before && GroupPagesProblem().empty();
                },
                kPageWaitMs))
                << "after group " << before << ": " << GroupPagesProblem();
            reached.push_back(ShownGroup());
        }
        Screenshot(std::string("group-pages-stepped-") + (round.key == Qt::Key_PageDown ? "down" : "up"));
        EXPECT_EQ(reached, round.groups);
    }
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    ExpectNoMessage(TakeMet());
}

} // namespace GroupSteps
