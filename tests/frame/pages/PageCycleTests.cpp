/*
 * Drives the page cycle by hand and checks which page, group or button step comes out of it:
 * carousel periods, page up and down, channel requests and position searches. The cycle sees its
 * surroundings through one fake object that reads and writes the fixture's plain members, so a
 * test sets a member, calls the cycle and looks at what was recorded. Pages asked for by number go
 * on to a real page display, whose open callback records the number in shown. That display calls
 * back into the cycle to find a page's position and to switch the carousel off when a page is
 * missing, so both must exist before a page is shown.
 */
#include "frame/pages/PageCycle.h"

#include "app/station/StationSettings.h"
#include "app/system/ITickSource.h"
#include "frame/PageDisplayFake.h"
#include "frame/pages/IChannelIntReader.h"
#include "frame/pages/ICyclePages.h"
#include "frame/pages/PageDisplay.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/services/ITextPageView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Equal to the 2 second refreshTimeCarousel set by the fixture, so one advance of the clock by
// this amount completes exactly one carousel period. Change the two together.
constexpr uint32_t kPeriodMs = 2000;

// Records what the frame would ask of the active text page.
class RecordingTextPage : public ITextPageView {
public:
    void ShowNextPage() override { calls.push_back("next page"); }
    void ShowPreviousPage() override { calls.push_back("previous page"); }
    void ShowNextLine() override { calls.push_back("next line"); }
    void ShowPreviousLine() override { calls.push_back("previous line"); }
    std::vector<std::string> calls;
};

// The page cycle over a page display that opens pages from a scratch page
// folder, with the frame's state as plain members and a hand-driven clock.
class PageCycleTest : public ::testing::Test {
protected:
    PageCycleTest()
    {
        // Process id and test name keep test processes that run side by side out of each other's
        // folder. Clearing it first removes what an interrupted run with the same id may have
        // left.
        root = fs::temp_directory_path()
            / ("page-cycle-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // Milliseconds here, but seconds in the carousel time on the next line. The activate
        // countdown depends on this value too: 15000 ms over twice 500 ms gives the 15 calls the
        // channel tests expect.
        settings.refreshTime = 500;
        settings.refreshTimeCarousel = 2;
        settings.minimumReactivateMimicMs = 15000;

        // The page file is written at the moment its name is asked for, so any page number can be
        // opened without preparation. A number in missingPages still gets a name and status 0, but
        // no file, which is how a test makes the display report a page as not found.
        pageServices.getFileName = [this](bool, int32_t page, std::u16string& name, int32_t& kind) {
            kind = page;
            const std::string file = "P" + std::to_string(page) + ".vemx";
            if (missingPages.count(page) == 0)
                std::ofstream(root / file) << "<ProjectRootElement/>";
            name = fs::path(file).u16string();
            return 0;
        };
        pageServices.openCurrentFormatPage = [this](const fs::path& path) {
            const std::string name = path.filename().string();
            // Reads the page number back out of the file name: P12.vemx is recorded as 12. The
            // naming in getFileName and this parsing have to stay in step.
            shown.push_back(std::stoi(name.substr(1)));
            return true;
        };
        // Looks up the cycle member at the time of the call. The display is built before the first
        // cycle, and MakeCycle may replace the cycle later while the display stays in use.
        pageServices.findNearestPageIndex
            = [this](int32_t page, int32_t& index) { cycle->FindNearestPageIndex(page, index); };
        pageServices.pageNotFound = [this] { cycle->SetCarouselOn(false); };
        display = std::make_unique<PageDisplay>(root, pageServices.Services());
        MakeCycle();
        // A zeroed table would hold group 0 in each position; -1 marks the positions as free.
        for (GroupOverviewRecord& group : groups)
            group.number = -1;
    }
    ~PageCycleTest() override { fs::remove_all(root); }

    // The fixture's clock, settings, frame state, display and channels.
    class CycleFake : public ITickSource,
                      public IStationSettingsSource,
                      public ICycleFrame,
                      public ICyclePages,
                      public IChannelIntReader {
    public:
        // Stores just the reference, because the fixture is still being constructed when this
        // member is initialised.
        explicit CycleFake(PageCycleTest& test)
            : _test(test)
        {}
        uint32_t GetTickCount() const override { return _test.now; }
        const StationSettings* Settings() const override { return &_test.settings; }
        ActiveView CurrentView() const override { return _test.view; }
        // Reading the flag also clears it, so one operator action holds up the carousel once and
        // not in the periods that follow.
        bool TakeUserAction() override { return std::exchange(_test.userAction, false); }
        void NoteUserAction() override { _test.userAction = true; }
        // True means that the current button has taken the step, and the cycle then leaves the
        // page alone. The direction is recorded for the test to compare.
        bool StepCurrentButton(bool pageDown) override
        {
            if (!_test.buttonCurrent)
                return false;
            _test.buttonSteps.push_back(pageDown);
            return true;
        }
        ITextPageView* ActiveTextPage() const override { return _test.textPage; }
        int32_t PageIndex() const override { return _test.display->GetPageIndex(); }
        void SetPageIndex(int32_t index) override { _test.display->SetPageIndex(index); }
        void DisplayPage(int32_t page) override { _test.display->DisplayPage(page, false); }
        // Comes from the fixture and not from the display, so showing a page does not change it. A
        // test that depends on the kind sets it itself.
        int32_t CurrentPageKind() const override { return _test.kind; }
        bool EasPageShown() const override { return _test.easShown; }
        // Makes the shown group the current one as well, so that consecutive steps continue from
        // where the previous one ended.
        void ShowGroupPage(int32_t group) override
        {
            _test.shownGroups.push_back(group);
            _test.groupShown = group;
        }
        int32_t GroupPageGroup() const override { return _test.groupShown; }
        // A channel that is not in the map cannot be read, and value is left untouched. Tests
        // leave a channel out to get this failure, which differs from a channel holding 0.
        bool ReadChannelInt(int32_t channel, int32_t& value) override
        {
            const auto found = _test.channels.find(channel);
            if (found == _test.channels.end())
                return false;
            value = found->second;
            return true;
        }

    private:
        PageCycleTest& _test;
    };

    // A new cycle over the fixture's tables and state.
    void MakeCycle()
    {
        cycle = std::make_unique<PageCycle>(pages, groups,
                                            PageCycle::Services{.ticks = cycleFake,
                                                                .settings = cycleFake,
                                                                .frame = cycleFake,
                                                                .pages = cycleFake,
                                                                .channels = cycleFake});
    }

    // Fills the table from position 0 and leaves the later positions as they were, so a test that
    // runs several cases clears the table before each one.
    void SetPages(const std::vector<int32_t>& numbers)
    {
        for (std::size_t i = 0; i < numbers.size(); ++i)
            pages[i].number = numbers[i];
    }
    // Positions with these groups, each of them listed by the server.
    void SetGroups(const std::vector<int32_t>& numbers)
    {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            groups[i].number = numbers[i];
            groups[i].present = numbers[i] > 0 ? 1 : 0;
        }
    }
    // The page the next carousel period shows, 0 for none.
    int32_t NextPeriod()
    {
        now += kPeriodMs;
        // Cleared before the step, so a page left over from an earlier call cannot be taken for
        // this period's result.
        shown.clear();
        cycle->CarouselStep();
        return shown.empty() ? 0 : shown.back();
    }

    fs::path root;
    PageCycle::PageTable pages{};
    PageCycle::GroupPositions groups{};
    StationSettings settings;
    uint32_t now = 100000;
    PageCycle::ActiveView view = PageCycle::ActiveView::Page;
    bool userAction = false;
    int32_t kind = 0;
    bool easShown = false;
    bool buttonCurrent = false;
    std::vector<bool> buttonSteps;
    std::vector<int32_t> shownGroups;
    int32_t groupShown = 0;
    ITextPageView* textPage = nullptr;
    std::map<int32_t, int32_t> channels;
    std::set<int32_t> missingPages;
    std::vector<int32_t> shown;
    PageDisplayFake pageServices;
    CycleFake cycleFake{*this};
    std::unique_ptr<PageDisplay> display;
    // Declared last and therefore destroyed first, while the display, the fake and the tables it
    // works with still exist.
    std::unique_ptr<PageCycle> cycle;
};

// After a page is shown the next period stays idle, hence the zeros in between. An operator action
// costs one more period: with 5, 3, 7 the action before period 2 turns the due page 7 into 0, and
// 7 follows in period 3. With another view active, page 8 comes back in every period without idle
// ones, and with no view nothing is shown.
TEST_F(PageCycleTest, CarouselShowsTheNextUsedPageEverySecondPeriod)
{
    const struct {
        const char* name;
        std::vector<int32_t> pages;
        int32_t startPage; // 0: nothing shown before
        PageCycle::ActiveView view;
        std::set<int> operatorActionBefore; // periods (from 0) with an operator action first
        std::vector<int32_t> periods;       // page shown in each period, 0 for none
    } cases[] = {
        {"three pages", {5, 3, 7}, 5, PageCycle::ActiveView::Page, {}, {3, 0, 7, 0, 5, 0, 3}},
        // Showing 5 from position 2 finds no 5 at or after position 4: the
        // index goes back to 0, so 9 is never reached.
        {"repeated page", {5, 3, 5, 9}, 5, PageCycle::ActiveView::Page, {}, {3, 0, 5, 0, 3, 0, 5}},
        {"gaps", {0, 0, 4, 0, 6}, 4, PageCycle::ActiveView::Page, {}, {6, 0, 4, 0, 6}},
        {"one page", {8}, 8, PageCycle::ActiveView::Page, {}, {8, 0, 8}},
        {"empty table", {}, 0, PageCycle::ActiveView::Page, {}, {0, 0, 0, 0}},
        {"operator action", {5, 3, 7}, 5, PageCycle::ActiveView::Page, {2}, {3, 0, 0, 7, 0, 5}},
        {"text page active", {0, 8, 4}, 0, PageCycle::ActiveView::Other, {}, {8, 8, 8}},
        {"no active view", {5, 3}, 0, PageCycle::ActiveView::None, {}, {0, 0, 0}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        pages = {};
        SetPages(test.pages);
        userAction = false;
        view = test.view;
        // Puts the display's index on the start page through FindNearestPageIndex, so the carousel
        // goes on from there. Cases without a start page keep the index the previous case ended
        // on.
        if (test.startPage != 0)
            display->DisplayPage(test.startPage, false);
        // Off and on again restarts the alternation of shown and idle periods; otherwise a case
        // could begin in the idle period left by the one before.
        cycle->SetCarouselOn(false);
        cycle->SetCarouselOn(true);
        std::vector<int32_t> seen;
        for (int period = 0; period < static_cast<int>(test.periods.size()); ++period) {
            if (test.operatorActionBefore.count(period) != 0)
                userAction = true;
            seen.push_back(NextPeriod());
        }
        EXPECT_EQ(seen, test.periods);
    }
}

// Settings of 0 and 1 second are raised to 2 seconds, while 5 seconds is used as it is. Each case
// steps the carousel one millisecond before the limit and again exactly on it, so the limit itself
// counts as passed.
TEST_F(PageCycleTest, CarouselWaitsForItsPeriodOfAtLeastTwoSeconds)
{
    SetPages({5, 3});
    display->DisplayPage(5, false);
    const struct {
        int seconds;
        uint32_t beforeMs;
    } cases[] = {{0, 2000}, {1, 2000}, {2, 2000}, {5, 5000}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.seconds);
        settings.refreshTimeCarousel = test.seconds;
        userAction = false;
        // Without this restart the second case would begin with the idle period that follows a
        // shown page, and the check on the full period would fail.
        cycle->SetCarouselOn(false);
        cycle->SetCarouselOn(true);
        shown.clear();
        now += test.beforeMs - 1;
        cycle->CarouselStep();
        EXPECT_TRUE(shown.empty()) << "a period not yet passed";
        now += 1;
        cycle->CarouselStep();
        EXPECT_EQ(shown.size(), 1u);
    }
}

TEST_F(PageCycleTest, CarouselStartsOffAndStopsWhenAPageIsNotFound)
{
    SetPages({5, 6, 7});
    display->DisplayPage(5, false);
    EXPECT_FALSE(cycle->IsCarouselOn());
    EXPECT_EQ(NextPeriod(), 0) << "off at start";
    cycle->OnCarousel();
    EXPECT_TRUE(cycle->IsCarouselOn());
    // The display gets a name for page 6 but finds no file, and its pageNotFound callback switches
    // the carousel off during the step.
    missingPages = {6};
    EXPECT_EQ(NextPeriod(), 0);
    EXPECT_FALSE(cycle->IsCarouselOn()) << "page 6 was not found";
    // More than one period is needed here: a carousel that was still on would also show nothing in
    // its idle period.
    for (int period = 0; period < 4; ++period)
        EXPECT_EQ(NextPeriod(), 0);
    cycle->OnCarousel();
    cycle->OnCarousel();
    EXPECT_FALSE(cycle->IsCarouselOn()) << "the command toggles";
}

// Steps start at the display's index and skip positions holding 0, wrapping at both ends: in 0, 5,
// 0, 9, down from position 3 gives page 5 at position 1. Kinds -9, -11 and -3 do not step at all,
// although the press still counts as an operator action. The default page, -8, does step, from the
// index that was last in use.
TEST_F(PageCycleTest, PageDownAndUpStepThroughTheUsedPositions)
{
    const struct {
        const char* name;
        std::vector<int32_t> pages;
        int32_t index;
        int32_t kind;
        bool pageDown;
        int32_t shownPage; // 0: nothing shown
        int32_t indexAfter;
    } cases[] = {
        {"down to the next used", {0, 5, 0, 9}, 1, 5, true, 9, 3},
        {"down wraps to the first used", {0, 5, 0, 9}, 3, 9, true, 5, 1},
        {"up to the previous used", {0, 5, 0, 9}, 3, 9, false, 5, 1},
        {"up wraps to the last used", {0, 5, 0, 9}, 1, 5, false, 9, 3},
        {"single page shows itself", {0, 0, 4}, 2, 4, true, 4, 2},
        {"channel page", {0, 5, 0, 9}, 1, -9, true, 0, 1},
        {"skip page", {0, 5, 0, 9}, 1, -11, false, 0, 1},
        {"alarm page", {0, 5, 0, 9}, 1, -3, true, 0, 1},
        {"down from the default page", {5, 0, 9, 0}, 0, -8, true, 9, 2},
        {"up from the default page wraps to the last used", {5, 0, 9, 0}, 0, -8, false, 9, 2},
        {"empty table", {}, 0, 5, true, 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        pages = {};
        SetPages(test.pages);
        display->SetPageIndex(test.index);
        kind = test.kind;
        userAction = false;
        shown.clear();
        if (test.pageDown)
            cycle->OnPageDown();
        else
            cycle->OnPageUp();
        EXPECT_TRUE(userAction) << "every step is an operator action";
        EXPECT_EQ(shown.empty() ? 0 : shown.back(), test.shownPage);
        EXPECT_EQ(display->GetPageIndex(), test.indexAfter);
    }
}

// The press goes to the current button before any page is considered, so up and down arrive there
// as false and true while the display is not asked for a page.
TEST_F(PageCycleTest, PageStepLeavesTheEasPageAndYieldsToTheCurrentButton)
{
    SetPages({5, 6});
    display->SetPageIndex(0);
    easShown = true;
    cycle->OnPageDown();
    EXPECT_TRUE(shown.empty()) << "the EAS page stays";

    easShown = false;
    buttonCurrent = true;
    cycle->OnPageUp();
    cycle->OnPageDown();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(buttonSteps, (std::vector<bool>{false, true}));
}

// From group 4 at position 1, down passes the 0 at position 2 and reaches 12; down again wraps
// over the free positions to 4. The two steps up go the same way back.
TEST_F(PageCycleTest, GroupPageStepsThroughTheGroupPositions)
{
    SetGroups({-1, 4, 0, 12, -1});
    kind = PageCycle::kGroupPageKind;
    view = PageCycle::ActiveView::Page;
    groupShown = 4;
    cycle->OnPageDown();
    cycle->OnPageDown();
    cycle->OnPageUp();
    cycle->OnPageUp();
    EXPECT_EQ(shownGroups, (std::vector<int32_t>{12, 4, 12, 4}));
    EXPECT_TRUE(shown.empty()) << "no page by number";

    // A group page opened elsewhere: stepping goes on from its group.
    groups[7].number = 30;
    groupShown = 30;
    shownGroups.clear();
    cycle->OnPageUp();
    EXPECT_EQ(shownGroups, (std::vector<int32_t>{12}));
}

// A group the server does not list would show a page without name or
// channels: both directions step over it, as over a free position.
TEST_F(PageCycleTest, GroupPageStepsOverGroupsTheServerDoesNotList)
{
    SetGroups({1, 2, 3, 4, 9});
    groups[4].present = 0;
    kind = PageCycle::kGroupPageKind;
    groupShown = 4;
    cycle->OnPageDown();
    EXPECT_EQ(shownGroups, (std::vector<int32_t>{1}));
    groupShown = 1;
    shownGroups.clear();
    cycle->OnPageUp();
    EXPECT_EQ(shownGroups, (std::vector<int32_t>{4}));
}

// With another view active the text page gets the step, even for kind -3, which does not step in
// the page view. Without an active view it is not asked, although the pointer is still set.
TEST_F(PageCycleTest, TextPagesTurnTheirOwnPages)
{
    RecordingTextPage page;
    textPage = &page;
    view = PageCycle::ActiveView::Other;
    SetPages({5, 6});
    kind = -3;
    cycle->OnPageDown();
    cycle->OnPageUp();
    EXPECT_EQ(page.calls, (std::vector<std::string>{"next page", "previous page"}));
    EXPECT_TRUE(shown.empty());

    view = PageCycle::ActiveView::None;
    cycle->OnPageDown();
    EXPECT_EQ(page.calls.size(), 2u) << "no active view, nothing asked";
}

// The status channel switches the request on and the other channel carries the page number.
// Obeying a request starts a countdown that goes down by one per call, and a different page number
// has to wait until it has run out.
TEST_F(PageCycleTest, ActivatePageChannelShowsThePageAndWaitsBeforeObeyingAgain)
{
    settings.activateMimicStatusChannel = 20;
    settings.activateMimicNrChannel = 21;
    SetPages({5, 3, 7, 9});
    display->DisplayPage(5, false);
    shown.clear();

    channels = {{20, 0}, {21, 7}};
    cycle->HandleActivateMimicChannel();
    EXPECT_TRUE(shown.empty()) << "status channel off";

    channels[20] = 1;
    cycle->HandleActivateMimicChannel();
    EXPECT_EQ(shown, std::vector<int32_t>{7});
    EXPECT_EQ(display->GetPageIndex(), 2);
    // 15000 / (2 * 500)
    EXPECT_EQ(cycle->ActivateCountdown(), 15);

    channels[21] = 9;
    shown.clear();
    // These 14 calls bring the countdown from 15 to 1. The fifteenth, below the loop, ends it and
    // obeys the request within that same call.
    for (int tick = 1; tick < 15; ++tick)
        cycle->HandleActivateMimicChannel();
    EXPECT_TRUE(shown.empty()) << "within the countdown";
    cycle->HandleActivateMimicChannel();
    EXPECT_EQ(shown, std::vector<int32_t>{9});
}

TEST_F(PageCycleTest, ActivateRequestsThatShowNothing)
{
    settings.activateMimicStatusChannel = 20;
    settings.activateMimicNrChannel = 21;
    SetPages({5, 3, 7, 9});
    const struct {
        const char* name;
        std::map<int32_t, int32_t> channels;
        int32_t statusChannel;
        int32_t countdownAfter;
    } cases[] = {
        // The page already shown at its position: only the countdown starts.
        {"page shown", {{20, 1}, {21, 7}}, 20, 15}, {"page not listed", {{20, 1}, {21, 8}}, 20, 0},
        {"page zero", {{20, 1}, {21, 0}}, 20, 0},   {"page channel unreadable", {{20, 1}}, 20, 0},
        {"status unreadable", {{21, 7}}, 20, 0},    {"no status channel", {{20, 1}, {21, 9}}, 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh cycle drops the countdown of 15 that the first case starts, which would
        // otherwise hold back the later cases.
        MakeCycle();
        display->DisplayPage(7, false);
        ASSERT_EQ(display->GetPageIndex(), 2);
        channels = test.channels;
        settings.activateMimicStatusChannel = test.statusChannel;
        shown.clear();
        cycle->HandleActivateMimicChannel();
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(cycle->ActivateCountdown(), test.countdownAfter);
    }
}

// FindNearestPageIndex searches from the given index onwards, that position included, and then
// from the start: in 5, 3, 5, 9, page 5 from 1 gives 2 and from 4 gives 0. A page not in the table
// also gives 0, so the index alone does not prove that the page is there. Start values of -1 and
// 700 are accepted.
TEST_F(PageCycleTest, PositionSearches)
{
    SetPages({5, 3, 5, 9});
    const struct {
        int32_t page;
        int32_t from;
        int32_t index;
    } nearest[] = {
        {5, 4, 0}, {5, 1, 2}, {5, 0, 0}, {5, 2, 2}, {9, 0, 3}, {3, 3, 1}, {7, 2, 0}, {5, -1, 0}, {9, 700, 3},
    };
    for (const auto& test : nearest) {
        SCOPED_TRACE(std::to_string(test.page) + " from " + std::to_string(test.from));
        int32_t index = test.from;
        cycle->FindNearestPageIndex(test.page, index);
        EXPECT_EQ(index, test.index);
    }
    int32_t position = -5;
    EXPECT_TRUE(cycle->FindPagePosition(9, position));
    EXPECT_EQ(position, 3);
    EXPECT_FALSE(cycle->FindPagePosition(8, position));
    // A failed page search writes one past the last position, so the output must not be used as an
    // index without looking at the result.
    EXPECT_EQ(position, PageCycle::kPagePositions);

    SetGroups({-1, 4, 12, 4});
    // Group 4 is at positions 1 and 3, and the first one is returned. Unlike the page search, a
    // failed group search leaves the output alone, which the 99 below shows.
    EXPECT_TRUE(cycle->FindGroupPosition(4, position));
    EXPECT_EQ(position, 1);
    position = 99;
    EXPECT_FALSE(cycle->FindGroupPosition(5, position));
    EXPECT_EQ(position, 99);
}

} // namespace
