#include "main/wiring/FramePageDisplayFrame.h"

#include "FakeFrameServices.h"
#include "TestSupport/QtApplication.h"
#include "app/station/StationSettings.h"
#include "frame/CMainFrame.h"
#include "frame/PageDisplayFake.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/commands/FrameCommands.h"
#include "frame/pages/PageDisplay.h"
#include "frame/windows/CChildFrame.h"
#include "frame/windows/CSplashView.h"
#include "frame/windows/CZentavialDoc.h"
#include "frame/windows/CZentavialView.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class PageKindView : public CZentavialView {
public:
    PageKindView(CZentavialDoc& document, ViewKind kind)
        : CZentavialView(document)
        , _kind(kind)
    {}
    ViewKind Kind() const override { return _kind; }

private:
    ViewKind _kind;
};

// The main frame with its page display wired as the program wires it: every
// page the display opens becomes a full-screen page in the MDI area.
class PageDisplayFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        CSplashView::SetStartupDialogPending(true);
        root = fs::temp_directory_path()
            / ("page-display-frame-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        settings.refreshTime = 500;
        settings.remindPageSec = 10;
        settings.maxLinesLastAlarm = 1;
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
        frame = std::make_unique<CMainFrame>(fakes.Frame());
        frame->resize(1280, 1024);
        frame->show();
        frameSide = std::make_unique<FramePageDisplayFrame>(*frame);

        pageServices.getFileName = [this](bool, int32_t page, std::u16string& name, int32_t& kind) {
            kind = page;
            const std::string file = "P" + std::to_string(page) + ".vemx";
            std::ofstream(root / file) << "<ProjectRootElement/>";
            name = fs::path(file).u16string();
            return 0;
        };
        pageServices.openCurrentFormatPage = [this](const fs::path&) {
            AddView(CZentavialView::ViewKind::CurrentPage);
            return true;
        };
        PageDisplayServices services = pageServices.Services();
        services.frame = frameSide.get();
        frame->SetPageDisplay(std::make_unique<PageDisplay>(root, services, frame.get()));
    }
    void TearDown() override
    {
        frame.reset();
        fs::remove_all(root);
    }

    void AddView(CZentavialView::ViewKind kind)
    {
        auto* child = new CChildFrame(frame->MdiArea());
        child->setWidget(new PageKindView(document, kind));
        frame->MdiArea()->addSubWindow(child);
        child->show();
        frame->MdiArea()->setActiveSubWindow(child);
    }

    // A text page in front with its bars laid out, counted towards
    // forgetting the page kind.
    void ShowTextPage()
    {
        AddView(CZentavialView::ViewKind::TextPage);
        frame->RecalcLayout();
        frame->OnTimer(1);
        frame->OnTimer(1);
    }

    PageDisplay& Display() { return *frame->GetPageDisplay(); }

    fs::path root;
    StationSettings settings;
    FrameFakes::Services fakes;
    PageDisplayFake pageServices;
    CZentavialDoc document{nullptr};
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<FramePageDisplayFrame> frameSide;
};

TEST_F(PageDisplayFrameTest, APageShownGetsTheFramesLayout)
{
    ShowTextPage();
    ASSERT_TRUE(frame->StatusBar()->isVisible());
    ASSERT_TRUE(frame->BottomBar()->isVisible());

    frame->DisplayPage(5, false);
    EXPECT_FALSE(frame->StatusBar()->isVisible());
    EXPECT_FALSE(frame->BottomBar()->isVisible());
    EXPECT_FALSE(frame->BottomAlarmLine()->isVisible());
}

TEST_F(PageDisplayFrameTest, TheHostsGroupOverviewAndDefaultPageCommandsEndTheButtonsStepping)
{
    for (int32_t type = 0; type <= 9; ++type) {
        SCOPED_TRACE(type);
        frame->SetCurrentButton(3);
        frame->ExecutePageCommand(type);
        EXPECT_EQ(frame->CurrentButton(), type == 1 || type == 3 ? 0 : 3);
    }
}

TEST_F(PageDisplayFrameTest, EveryBuiltInPageEndsTheEasPageAndTheIdleCount)
{
    struct Case {
        const char* name;
        std::function<void()> request;
    };
    const auto command = [this](int32_t type) { return [this, type] { Display().ExecutePageCommand(type); }; };
    const Case cases[] = {
        {"alarm page", [this] { frame->ShowAlarmPage(); }},
        {"alarm page command", command(0)},
        {"group overview command", command(1)},
        {"group page",
         [this] {
             Display().SetWantedGroup(4);
             Display().ShowGroupPage();
         }},
        {"channel page", command(4)},
        {"page -10", command(5)},
        {"skip page", command(6)},
        {"inhibit page", command(7)},
        {"active inhibit page", command(8)},
        {"unavailable page", command(9)},
        {"channel page by number", [this] { frame->DisplayPage(-9, false); }},
        {"page of the page cycle", [this] { frame->DisplayPage(5, false); }},
        // The alarm page variant that shows nothing still leaves the EAS page.
        {"alarm page showing nothing",
         [this] {
             pageServices.alarmPages = [] { return AlarmPageSettings{true, true, false, false}; };
             frame->ShowAlarmPage();
         }},
    };
    for (const Case& c : cases) {
        pageServices.alarmPages = nullptr;
        frame->DisplayPage(PageDisplay::kEasPage, false);
        ASSERT_TRUE(Display().IsEasPageShown()) << c.name;
        ShowTextPage();
        ASSERT_NE(frame->RemindCounter(), 0) << c.name;

        c.request();
        EXPECT_FALSE(Display().IsEasPageShown()) << c.name;
        EXPECT_EQ(frame->RemindCounter(), 0) << c.name;
    }
}

TEST_F(PageDisplayFrameTest, TheEasPageCountsAsShownUntilAnotherPageIsAskedFor)
{
    frame->DisplayPage(PageDisplay::kEasCabinPage, false);
    EXPECT_TRUE(Display().IsEasPageShown());
    // Its file changed: shown again, still the EAS page.
    Display().RedisplayCurrentPage();
    EXPECT_TRUE(Display().IsEasPageShown());
    // A page whose file the server cannot name leaves it as well.
    pageServices.getFileName = nullptr;
    frame->DisplayPage(7, false);
    EXPECT_FALSE(Display().IsEasPageShown());
}

TEST_F(PageDisplayFrameTest, TheBottomBarsTimerHidesPageUpAndDownWhileTheEasPageIsShown)
{
    CBottomBarDlg& bar = *frame->GetBottomBar();
    auto* timer = bar.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    const auto tick = [timer] { QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); };
    const auto shown = [&bar](int32_t id) {
        const QToolButton* button = bar.IconButton(id);
        return button->isVisibleTo(button->parentWidget());
    };
    tick();
    EXPECT_TRUE(shown(CBottomBarDlg::kPageUpId));
    EXPECT_TRUE(shown(CBottomBarDlg::kPageDownId));

    frame->DisplayPage(PageDisplay::kEasPage, false);
    ASSERT_TRUE(Display().IsEasPageShown());
    tick();
    EXPECT_FALSE(shown(CBottomBarDlg::kPageUpId));
    EXPECT_FALSE(shown(CBottomBarDlg::kPageDownId));

    frame->DisplayPage(5, false);
    tick();
    EXPECT_TRUE(shown(CBottomBarDlg::kPageUpId));
    EXPECT_TRUE(shown(CBottomBarDlg::kPageDownId));
}

TEST_F(PageDisplayFrameTest, OnlyTheChannelPageCountsAsTheChannelPage)
{
    EXPECT_FALSE(frame->IsChannelPageShown()) << "nothing shown";
    struct Case {
        int32_t page;
        bool channelPage;
    };
    for (const Case c : {Case{PageDisplay::kChannelPage, true}, Case{PageDisplay::kSkipPage, false}, Case{-7, false},
                         Case{5, false}, Case{PageDisplay::kChannelPage, true}}) {
        frame->DisplayPage(c.page, false);
        EXPECT_EQ(frame->IsChannelPageShown(), c.channelPage) << c.page;
    }
}

// F5 over a text page shows the page shown before it again, in the text
// page's place; without a text page it shows the default page.
TEST_F(PageDisplayFrameTest, TheRequestedPageKeyOverATextPageShowsThePageBeforeIt)
{
    std::vector<int32_t> asked;
    const auto names = pageServices.getFileName;
    pageServices.getFileName = [&](bool alt, int32_t page, std::u16string& name, int32_t& kind) {
        asked.push_back(page);
        return names(alt, page, name, kind);
    };
    for (const int32_t before : {PageDisplay::kSkipPage, 5}) {
        SCOPED_TRACE(before);
        frame->DisplayPage(before, false);
        ShowTextPage();
        const QPointer<QMdiSubWindow> textPage = frame->MdiArea()->activeSubWindow();
        ASSERT_EQ(frame->ActiveViewKind(), CZentavialView::ViewKind::TextPage);
        asked.clear();
        frame->OnCommand(FrameCommands::kRequestedPage);
        EXPECT_EQ(asked, (std::vector<int32_t>{before}));
        EXPECT_TRUE(textPage == nullptr || textPage->isHidden());
        EXPECT_EQ(frame->ActiveViewKind(), CZentavialView::ViewKind::CurrentPage);
    }
    asked.clear();
    frame->OnCommand(FrameCommands::kRequestedPage);
    EXPECT_EQ(asked, (std::vector<int32_t>{PageDisplay::kDefaultPage}));
}

// A page shown over a text page takes its place, an older page's window as
// well; a page that cannot be opened leaves the text page shown.
TEST_F(PageDisplayFrameTest, APageShownOverATextPageClosesIt)
{
    struct Case {
        const char* name;
        const char* file;
        bool opens;
        bool textPageGoes;
    };
    const Case cases[] = {
        {"current page", "P.vemx", true, true},
        {"older page", "P.lxp", true, true},
        {"current page that cannot be opened", "P.vemx", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pageServices.getFileName = [this, &c](bool, int32_t, std::u16string& name, int32_t& kind) {
            kind = 7;
            std::ofstream(root / c.file) << "<ProjectRootElement/>";
            name = fs::path(c.file).u16string();
            return 0;
        };
        pageServices.openCurrentFormatPage = [this, &c](const fs::path&) {
            if (c.opens)
                AddView(CZentavialView::ViewKind::CurrentPage);
            return c.opens;
        };
        ShowTextPage();
        const QPointer<QMdiSubWindow> textPage = frame->MdiArea()->activeSubWindow();
        frame->DisplayPage(7, false);
        EXPECT_EQ(textPage == nullptr || textPage->isHidden(), c.textPageGoes);
        EXPECT_EQ(frame->ActiveViewKind(),
                  c.textPageGoes ? CZentavialView::ViewKind::CurrentPage : CZentavialView::ViewKind::TextPage);
    }
}

// Long away from a page the frame forgets the page kind: the next alarm page
// command starts from its default variant again.
TEST_F(PageDisplayFrameTest, TheAlarmPageStartsFromItsDefaultAfterTheRemindTime)
{
    frame->ShowAlarmPage();
    ASSERT_EQ(Display().GetLastPage(), -3);
    AddView(CZentavialView::ViewKind::TextPage);
    // (500 + 10000) / 1000 = 10 ticks are allowed.
    for (int tick = 0; tick <= 10; ++tick)
        frame->OnTimer(1);
    EXPECT_EQ(frame->CurrentPageKind(), 0);
    frame->ShowAlarmPage();
    EXPECT_EQ(Display().GetLastPage(), -3) << "not the alarm page's other variant";
}

// A group list without a group of its own lists the group of the group page
// shown; a group overview beside such a list names it instead.
TEST_F(PageDisplayFrameTest, TheGroupPagesListReadsTheGroupItWasOpenedFor)
{
    Display().SetWantedGroup(4);
    Display().ShowGroupPage();
    ASSERT_EQ(Display().GetLastPage(), PageDisplay::kGroupPage);
    EXPECT_EQ(frame->GetCurrentGroupNumber(), 4);

    // The channel page's overview chooses the group of the list beside it.
    frame->DisplayPage(PageDisplay::kChannelPage, false);
    frame->SetCurrentGroupNumber(3);
    EXPECT_EQ(frame->GetCurrentGroupNumber(), 3);
    // The host's request to open a group goes through the group-page command.
    frame->SetWantedGroup(2);
    frame->OnCommand(FrameCommands::kGroupPage);
    EXPECT_EQ(Display().GetLastPage(), PageDisplay::kGroupPage);
    EXPECT_EQ(frame->GetCurrentGroupNumber(), 2);
    // The overview forgets it.
    frame->OnCommand(FrameCommands::kGroupPage);
    EXPECT_EQ(Display().GetLastPage(), PageDisplay::kGroupOverviewPage);
    EXPECT_EQ(frame->GetCurrentGroupNumber(), 0);
}

// A double click on a group asks twice before the first request ran: the
// group page opens once, not a second time as the overview.
TEST_F(PageDisplayFrameTest, TwoRequestsForAGroupBeforeEitherRanOpenItsPageOnce)
{
    for (int click = 0; click < 2; ++click) {
        frame->SetWantedGroup(4);
        frame->PostCommand(FrameCommands::kGroupPage);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(Display().GetLastPage(), PageDisplay::kGroupPage);
    EXPECT_EQ(frame->GetCurrentGroupNumber(), 4);
}

} // namespace
