/*
 * Tests the channel utility menu at two levels. ChannelUtilMenu is checked as plain functions,
 * with tables of rights, bar flags and click heights. CMimicViewNew is checked through a
 * RecordingShell that supplies those same inputs and logs the calls that come back. The fixture
 * registers a page's bytes under a path in the fake host, opens a document on that path and builds
 * the view on the document. A test then sets the shell's rights or bars, acts on the view and
 * compares the log. The last test passes no shell and collects the channel lists the host is asked
 * to acknowledge.
 */
#include "MimicServer/CMimicViewNew.h"

#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/ChannelUtilMenu.h"
#include "MimicServer/IPageViewShell.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace MimicServerTests {
namespace {

using Item = ChannelUtilMenu::Item;
using Rights = ChannelUtilMenu::Rights;
using Bars = ChannelUtilMenu::Bars;
using Restore = ChannelUtilMenu::BarRestore;

constexpr Item kAcknowledge{ChannelUtilMenu::kCommandAcknowledge, "&Acknowledge"};
constexpr Item kConfig{ChannelUtilMenu::kCommandConfig, "&Config"};
constexpr Item kGraphicBuilder{ChannelUtilMenu::kCommandGraphicBuilder, "&Graphic Builder"};

// Off the channel page, or with selected channel 0, the list is just the graphic builder, whatever
// the config and acknowledge rights say. With channel 5 selected on the page, the rights pick
// among acknowledge and config instead.
TEST(ChannelUtilMenu, ItemsFollowRightsAndTheChannelPageSelection)
{
    struct Case {
        const char* name;
        Rights rights;
        bool shown;
        std::vector<Item> items;
    };
    // Rights: editor, config, acknowledge, acknowledge menu disabled,
    // channel page shown, selected channel.
    const std::vector<Case> cases{
        {"nothing allowed", {false, false, false, false, false, 0}, false, {kGraphicBuilder}},
        {"editor only", {true, false, false, false, false, 0}, true, {kGraphicBuilder}},
        {"editor, config off the channel page", {true, true, true, false, false, 5}, true, {kGraphicBuilder}},
        {"channel page with everything", {true, true, true, false, true, 5}, true, {kAcknowledge, kConfig}},
        {"channel page, config only", {false, true, false, false, true, 5}, true, {kConfig}},
        {"channel page, acknowledge only", {false, false, true, false, true, 5}, true, {kAcknowledge}},
        {"channel page, acknowledge menu disabled", {false, false, true, true, true, 5}, false, {}},
        {"channel page, acknowledge menu disabled, config", {false, true, true, true, true, 5}, true, {kConfig}},
        {"channel page without a selection", {false, true, true, false, true, 0}, false, {kGraphicBuilder}},
        {"channel page without a selection, editor", {true, true, true, false, true, 0}, true, {kGraphicBuilder}},
    };
    for (const Case& c : cases) {
        // Both functions are compared because they can disagree: with nothing allowed, Items still
        // lists the graphic builder while IsShown is false. An empty list is therefore no
        // substitute for asking IsShown.
        EXPECT_EQ(ChannelUtilMenu::IsShown(c.rights), c.shown) << c.name;
        EXPECT_EQ(ChannelUtilMenu::Items(c.rights), c.items) << c.name;
    }
    // The skip item of the resource is never offered.
    EXPECT_EQ(ChannelUtilMenu::ResourceItems().back().command, ChannelUtilMenu::kCommandSkipChannel);
}

// The limits are tested on both sides. The top band includes 46 and ends before 47. The bottom
// band starts 96 pixels above the lower edge (904 of 1000) while the top bar is hidden, and 50
// above it (950) while the top bar is shown.
TEST(ChannelUtilMenu, ClicksNearTheEdgesBringHiddenBarsBack)
{
    struct Case {
        const char* name;
        Bars bars;
        int y;
        Restore expected;
    };
    // Main window client height 1000 in every case.
    const std::vector<Case> cases{
        {"bars on full-screen pages off", {false, false, false}, 10, Restore::None},
        {"top band", {true, false, false}, 46, Restore::Top},
        {"below the top band", {true, false, true}, 47, Restore::None},
        {"top bar shown: no top band", {true, true, false}, 10, Restore::None},
        {"bottom band with the top bar hidden", {true, false, false}, 904, Restore::Bottom},
        {"above it", {true, false, false}, 903, Restore::None},
        {"bottom band with the top bar shown", {true, true, false}, 950, Restore::Bottom},
        {"above that", {true, true, false}, 949, Restore::None},
        {"bottom bar shown", {true, true, true}, 999, Restore::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelUtilMenu::RestoreBar(c.bars, c.y, 1000), c.expected) << c.name;
}

// Answers the view's questions from fields a test can set, and logs its requests in call order.
class RecordingShell final : public IPageViewShell {
public:
    Rights rights;
    Bars bars;
    int mainClientHeight = 600;
    std::vector<std::string> calls;
    std::vector<std::filesystem::path> editedPages;

    Rights GetMenuRights() const override { return rights; }
    Bars GetBars() const override { return bars; }
    // The bottom flag comes first here, whereas Bars holds top before bottom. The flags are stored
    // back so that the next GetBars reports the bar just switched on.
    void WriteBarSettings(bool bottom, bool top) override
    {
        calls.push_back("bars bottom " + std::to_string(bottom) + " top " + std::to_string(top));
        bars.bottom = bottom;
        bars.top = top;
    }
    int GetMainClientHeight() const override { return mainClientHeight; }
    void LaunchConfigTool(int32_t channelNumber) override
    {
        calls.push_back("config " + std::to_string(channelNumber));
    }
    void RememberEditedPage(const std::filesystem::path&) override {}
    void AcknowledgeSelectedChannel() override { calls.emplace_back("acknowledge"); }
    void LaunchMimicEditor(const std::filesystem::path& page) override
    {
        calls.emplace_back("editor");
        editedPages.push_back(page);
    }
};

// Used both as the key of the fake host's file and as the path to open, so the two must stay the
// same.
constexpr char16_t kPagePath[] = u"/pages/Deck 1.vemx";

class MimicViewTest : public ::testing::Test {
protected:
    // The Qt application must exist before the view, which is a widget. EXPECT_TRUE stands here
    // because the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    MimicViewTest()
    {
        TestSupport::EnsureQtApplication();
        host.scheduler = &scheduler;
        host.loginSession = &login;
        const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement>\r\n"
                                 "</ProjectRootElement>\r\n";
        host.files[kPagePath].assign(page.begin(), page.end());
        document = std::make_unique<CMimicDocNew>(&host, Drawing::ProjectServices{}, false);
        EXPECT_TRUE(document->OnOpenDocument(Drawing::StringBuffer(kPagePath)));
        view = std::make_unique<CMimicViewNew>(*document, &host, nullptr, nullptr, nullptr, &shell);
        view->resize(800, 600);
    }
    ~MimicViewTest() override
    {
        // The view was built on a reference to the document, so it goes first.
        view.reset();
        document.reset();
    }

    std::vector<int32_t> MenuCommands(QMenu& menu) const
    {
        std::vector<int32_t> commands;
        for (QAction* action : menu.actions())
            commands.push_back(action->data().toInt());
        return commands;
    }

    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeLoginSession login;
    TestSupport::FakeDrawingApplication host;
    RecordingShell shell;
    std::unique_ptr<CMimicDocNew> document;
    std::unique_ptr<CMimicViewNew> view;
};

// The second click depends on the first: once 20 has switched the top bar on, 590 is judged with
// that bar shown. Its log entry repeats top 1, so switching one bar on keeps the other. The click
// at 300 lies in neither band and logs nothing.
TEST_F(MimicViewTest, RightClickOnHiddenBarBandsSwitchesThemOnInsteadOfAMenu)
{
    shell.bars = {true, false, false};
    shell.mainClientHeight = 600;
    EXPECT_TRUE(view->RestoreHiddenBar(20));
    EXPECT_TRUE(view->RestoreHiddenBar(590));
    EXPECT_FALSE(view->RestoreHiddenBar(300));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"bars bottom 0 top 1", "bars bottom 1 top 1"}));
}

TEST_F(MimicViewTest, MenuCommandsReachTheShell)
{
    // The selected channel, 17, has to come back in the config call below.
    shell.rights = {true, true, true, false, true, 17};
    std::unique_ptr<QMenu> menu = view->CreateChannelUtilMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuCommands(*menu),
              (std::vector<int32_t>{ChannelUtilMenu::kCommandAcknowledge, ChannelUtilMenu::kCommandConfig}));
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("&Acknowledge"));
    for (QAction* action : menu->actions())
        action->trigger();
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"acknowledge", "config 17"}));

    shell.calls.clear();
    shell.rights = {true, false, false, false, false, 0};
    menu = view->CreateChannelUtilMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(MenuCommands(*menu), std::vector<int32_t>{ChannelUtilMenu::kCommandGraphicBuilder});
    menu->actions().at(0)->trigger();
    EXPECT_EQ(shell.calls, std::vector<std::string>{"editor"});
    EXPECT_EQ(shell.editedPages, std::vector<std::filesystem::path>{std::filesystem::path(kPagePath)});

    // With no rights there is no menu object at all, so callers must check for null.
    shell.rights = {};
    EXPECT_EQ(view->CreateChannelUtilMenu(), nullptr);
}

// The acknowledge button over a page: each channel and group list of the
// page acknowledges the channels it holds; a hidden one does nothing.
TEST(MimicViewAcknowledge, ReachesThePagesChannelAndGroupLists)
{
    TestSupport::EnsureQtApplication();
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeLoginSession login;
    TestSupport::FakeDrawingApplication host;
    host.scheduler = &scheduler;
    host.loginSession = &login;
    constexpr char16_t kListsPage[] = u"/pages/Lists.vemx";
    const std::string page
        = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"800\" Height=\"600\">\r\n"
          "<Children>\r\n"
          "<ChannelList X=\"0\" Y=\"0\" Width=\"400\" Height=\"100\"/>\r\n"
          "<ChannelList X=\"0\" Y=\"300\" Width=\"400\" Height=\"100\" Visible=\"False\"/>\r\n"
          "<GroupList X=\"0\" Y=\"150\" Width=\"400\" Height=\"100\" GroupNumber=\"3\"/>\r\n"
          "</Children>\r\n</ProjectRootElement>\r\n";
    host.files[kListsPage].assign(page.begin(), page.end());
    // Keyed by each channel list's vertical centre.
    host.channelListEntries[50.0f] = {2001, 2002};
    host.channelListEntries[350.0f] = {2005};
    host.getGroupChannels = [](int32_t, int32_t, int32_t, int32_t& total, std::vector<int32_t>& channels, auto&, auto&,
                               Drawing::StringBuffer&) {
        channels = {3001, 3002};
        total = 2;
        return S_OK;
    };
    std::vector<std::vector<int32_t>> acknowledged;
    host.acknowledgeChannelList = [&](const std::vector<int32_t>& channels, const auto&) {
        acknowledged.push_back(channels);
        return S_OK;
    };
    CMimicDocNew document(&host, Drawing::ProjectServices{}, false);
    ASSERT_TRUE(document.OnOpenDocument(Drawing::StringBuffer(kListsPage)));
    // The last argument is the shell; acknowledging goes through the host and works without one.
    CMimicViewNew view(document, &host, nullptr, nullptr, nullptr, nullptr);
    view.resize(800, 600);

    view.AcknowledgeShownAlarms();
    // Sorted so that the comparison does not depend on which list is acknowledged first.
    std::sort(acknowledged.begin(), acknowledged.end());
    EXPECT_EQ(acknowledged, (std::vector<std::vector<int32_t>>{{2001, 2002}, {3001, 3002}}));
}

} // namespace
} // namespace MimicServerTests
