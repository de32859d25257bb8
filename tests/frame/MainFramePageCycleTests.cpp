/*
 * Drives the frame's page cycle through bar commands and timer 1 and checks which page files get
 * opened. The fixture gives the frame a page display over a scratch folder, whose fake services
 * turn a page number into a file name and note the opened names in a list. Tests fill the page and
 * group tables after the frame has been given them, so the tables must stay in place while the
 * frame lives. A page must be shown first where a test steps from a known position, and the list
 * is cleared before the steps under test.
 */
#include "frame/CMainFrame.h"

#include "FakeFrameServices.h"
#include "TestSupport/QtApplication.h"
#include "app/station/StationSettings.h"
#include "frame/PageDisplayFake.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/windows/CSplashView.h"
#include "frame/windows/CZentavialDoc.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A page of the current renderer as far as the frame tells views apart.
class FakePageView : public CZentavialView {
public:
    using CZentavialView::CZentavialView;
    ViewKind Kind() const override { return ViewKind::CurrentPage; }
};

// The frame with a page display over a scratch page folder, a page shown
// in its MDI area and the page cycle over tables of the test's own.
class MainFramePageCycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        CSplashView::SetStartupDialogPending(true);
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders. A folder left over under the same name is removed before the new one is
        // made.
        root = fs::temp_directory_path()
            / ("frame-page-cycle-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        settings.refreshTime = 500;
        settings.maxLinesLastAlarm = 1;
        settings.minimumReactivateMimicMs = 15000;
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
        // A channel missing from the map reads as a failure and leaves the value untouched, so a
        // test has to enter the channels it wants to be readable.
        fakes.channels.readChannelInt = [this](int32_t channel, int32_t& value) {
            const auto found = channels.find(channel);
            if (found == channels.end())
                return false;
            value = found->second;
            return true;
        };
        frame = std::make_unique<CMainFrame>(fakes.Frame());

        // The kind handed back is the page number itself and the file is written on the spot: page
        // 9 gives kind 9 and P9.vemx, the default page gives kind -8 and P-8.vemx. A test can thus
        // tell from the name which page was asked for.
        pageServices.getFileName = [this](bool, int32_t page, std::u16string& name, int32_t& kind) {
            kind = page;
            const std::string file = "P" + std::to_string(page) + ".vemx";
            std::ofstream(root / file) << "<ProjectRootElement/>";
            name = fs::path(file).u16string();
            return 0;
        };
        // Notes the name and reports success without adding a view, so the one FakePageView from
        // SetUp stays the page in the MDI area.
        pageServices.openCurrentFormatPage = [this](const fs::path& path) {
            shown.push_back(path.filename().string());
            return true;
        };
        pageServices.findNearestPageIndex
            = [this](int32_t page, int32_t& index) { frame->FindNearestPageIndex(page, index); };
        frame->SetPageDisplay(std::make_unique<PageDisplay>(root, pageServices.Services(), frame.get()));
        // The tests write numbers into both tables after this call and the frame sees them, so the
        // tables are shared with it and not copied.
        frame->SetPageCycleTables(pages, groups, nullptr);

        document = new CZentavialDoc(frame.get());
        frame->MdiArea()->addSubWindow(new FakePageView(*document));
    }
    void TearDown() override
    {
        frame.reset();
        fs::remove_all(root);
    }

    fs::path root;
    StationSettings settings;
    FrameFakes::Services fakes;
    std::map<int32_t, int32_t> channels;
    PageCycle::PageTable pages{};
    PageCycle::GroupPositions groups{};
    std::vector<std::string> shown;
    PageDisplayFake pageServices;
    std::unique_ptr<CMainFrame> frame;
    CZentavialDoc* document = nullptr;
};

TEST_F(MainFramePageCycleTest, BarPageKeysStepThroughTheApplicationsTable)
{
    pages[0].number = 5;
    pages[3].number = 9;
    frame->DisplayPage(5, false);
    ASSERT_EQ(frame->GetPageDisplay()->GetPageIndex(), 0);
    shown.clear();

    // Page Down goes to the next higher filled position and wraps, Page Up goes the other way.
    // From position 0 (page 5) down gives position 3 (page 9), down again wraps to page 5, and up
    // wraps back to page 9.
    frame->OnBarCommand(CBottomBarDlg::kPageDownId);
    EXPECT_TRUE(frame->IsUserActionNoted());
    frame->OnBarCommand(CBottomBarDlg::kPageDownId);
    frame->OnBarCommand(CBottomBarDlg::kPageUpId);
    EXPECT_EQ(shown, (std::vector<std::string>{"P9.vemx", "P5.vemx", "P9.vemx"}));
    EXPECT_EQ(frame->GetPageDisplay()->GetPageIndex(), 3);

    int32_t position = 0;
    EXPECT_TRUE(frame->FindPagePosition(9, position));
    EXPECT_EQ(position, 3);
    EXPECT_FALSE(frame->FindPagePosition(7, position));
    // A page that is not in the table leaves the position one past the last valid index, so it
    // must not be used to index the table.
    EXPECT_EQ(position, PageCycle::kPagePositions);
}

// Page 0 shows the default page, which no cycle position holds: the bar's
// arrows step on from the start of the cycle.
TEST_F(MainFramePageCycleTest, TheBarsArrowsStepOnFromTheDefaultPage)
{
    pages[0].number = 5;
    pages[3].number = 9;
    pages[6].number = 12;
    frame->DisplayPage(9, false);
    frame->DisplayPage(0, false);
    ASSERT_EQ(shown.back(), "P-8.vemx");
    ASSERT_EQ(frame->GetPageDisplay()->GetCurrentPageKind(), PageCycle::kDefaultPageKind);
    shown.clear();

    // Stepping starts at position 0 here, not at page 9 shown before: up wraps from 0 to position
    // 6 (page 12), where up from page 9 would have given page 5. Down from 0 then gives position 3
    // (page 9).
    frame->OnBarCommand(CBottomBarDlg::kPageUpId);
    EXPECT_EQ(shown, std::vector<std::string>{"P12.vemx"});
    frame->DisplayPage(0, false);
    shown.clear();
    frame->OnBarCommand(CBottomBarDlg::kPageDownId);
    EXPECT_EQ(shown, std::vector<std::string>{"P9.vemx"});
}

// Page Down on a group page shows the next group's page, which its list
// then lists.
TEST_F(MainFramePageCycleTest, PageDownOnAGroupPageListsTheNextGroup)
{
    // Two groups the server lists.
    groups[0].number = 2;
    groups[1].number = 4;
    groups[0].present = groups[1].present = 1;
    frame->GetPageDisplay()->SetWantedGroup(2);
    frame->GetPageDisplay()->ShowGroupPage();
    ASSERT_EQ(frame->GetPageDisplay()->GetCurrentPageKind(), PageCycle::kGroupPageKind);
    shown.clear();

    frame->OnBarCommand(CBottomBarDlg::kPageDownId);
    EXPECT_EQ(shown, std::vector<std::string>{"P-7.vemx"});
    EXPECT_EQ(frame->GetCurrentGroupNumber(), 4);
}

// A page that refuses itself gives way to the default page; the next step
// in either direction goes on past it, so that every page of the cycle is
// reached by page up as by page down.
TEST_F(MainFramePageCycleTest, StepsGoOnPastAPageThatGaveWay)
{
    const struct {
        const char* name;
        int32_t from;
        int32_t barId;
        const char* refused;
        const char* next;
    } cases[] = {
        {"page up", 25, CBottomBarDlg::kPageUpId, "P24.vemx", "P23.vemx"},
        {"page down", 23, CBottomBarDlg::kPageDownId, "P24.vemx", "P25.vemx"},
    };
    for (int32_t page = 21; page <= 25; ++page)
        pages[static_cast<std::size_t>(page - 1)].number = page;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        frame->DisplayPage(test.from, false);
        shown.clear();
        frame->OnBarCommand(test.barId);
        ASSERT_EQ(shown, std::vector<std::string>{test.refused});
        // The place of the refused page has to be kept while the default page shows. Going up from
        // 25, page 24 refuses and the next step gives 23; a step taken from 25 again would run
        // into 24 for ever.
        frame->GetPageDisplay()->GiveWayToDefaultPage();
        ASSERT_EQ(shown.back(), "P-8.vemx");
        shown.clear();
        frame->OnBarCommand(test.barId);
        EXPECT_EQ(shown, std::vector<std::string>{test.next});
    }
}

TEST_F(MainFramePageCycleTest, TimerOneObeysTheActivatePageChannel)
{
    settings.activateMimicStatusChannel = 30;
    settings.activateMimicNrChannel = 31;
    pages[4].number = 12;
    // Channel 30 switches the request on and channel 31 names page 12, which stands at position 4.
    // The 15000 ms of minimumReactivateMimicMs are counted in timer 1 ticks of 1000 ms (twice the
    // refresh time of 500), hence 15.
    channels = {{30, 1}, {31, 12}};
    frame->OnTimer(1);
    EXPECT_EQ(shown, std::vector<std::string>{"P12.vemx"});
    EXPECT_EQ(frame->GetPageDisplay()->GetPageIndex(), 4);
    EXPECT_EQ(frame->GetPageCycle()->ActivateCountdown(), 15);
}

TEST_F(MainFramePageCycleTest, ClosingSwitchesTheCarouselOff)
{
    frame->OnCarousel();
    EXPECT_TRUE(frame->GetPageCycle()->IsCarouselOn());
    // A tick without the quitting flag comes first, to show that the flag and not the tick itself
    // ends the carousel.
    frame->OnTimer(1);
    EXPECT_TRUE(frame->GetPageCycle()->IsCarouselOn());
    fakes.shell.quitting = true;
    frame->OnTimer(1);
    EXPECT_FALSE(frame->GetPageCycle()->IsCarouselOn());
}

} // namespace
