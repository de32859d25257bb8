/*
 * Exercises popup frames that a play area shows next to an owning element: where they land, how
 * they grow open, and what closes or raises them. The placement table calls the pure geometry
 * function directly. The other tests go through a fixture whose page is drawn at zoom 2, so
 * presses are given in page units and converted to window pixels. Time comes from two separate
 * fakes: the application's tick count drives the opening animation, while the manual scheduler
 * drives auto-close.
 */
#include "PlayAreaTestSupport.h"

#include "Mimics/DrawingD2D/FloatingFrameList.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "TestSupport/ManualScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Drawing;
using namespace PlayAreaTests;
using Drawing::Windows::FloatingFrameList;

namespace {

const char16_t kPopupPath[] = u"C:\\Pages\\Popup.vemx";

// The page's 60 x 30 size equals the bounds the fixture gives the popup, so tests that load this
// content can expect the same rectangles as those that don't.
std::vector<uint8_t> PopupFile()
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"60\" Height=\"30\">"
                             "<Children></Children></RootElement>\r\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(FloatingFramePlacementTest, NextToTheOwnerInsideTheVisiblePage)
{
    struct Case {
        const char* what;
        Vector size;
        Rect owner;
        Vector offset;
        Rect expected;
    };
    const Rect visible{0, 0, 200, 100};
    // With no offset the frame is centred over the owner and ends at its top: x = 80 + 20 - 30 =
    // 70, y = 60 - 30 = 30. A frame flipped to the other side touches the owner's edge, as y = 20
    // + 20 = 40 in the fourth case. In the last case x starts at 160 - 150 = 10 and overruns the
    // right edge, giving 200 - 300 = -100, while y starts at 80 - 150 = -70 and is pushed to 0.
    const std::vector<Case> cases = {
        {"centred above", {60, 30}, {80, 60, 40, 20}, {0, 0}, {70, 30, 60, 30}},
        {"pushed down at the top", {60, 30}, {80, 10, 40, 20}, {0, 0}, {70, 0, 60, 30}},
        {"pushed in at the left", {60, 30}, {0, 60, 20, 20}, {0, 0}, {0, 30, 60, 30}},
        {"above off the top flips below", {60, 30}, {80, 20, 40, 20}, {0, -40}, {70, 40, 60, 30}},
        {"below off the bottom flips above", {60, 30}, {80, 60, 40, 20}, {0, 40}, {70, 30, 60, 30}},
        {"left off the view flips right", {60, 40}, {20, 40, 20, 20}, {-50, 0}, {40, 30, 60, 40}},
        {"offset covering the owner is clamped", {100, 60}, {80, 60, 40, 20}, {0, 10}, {50, 40, 100, 60}},
        {"larger than the view ends at its far edges", {300, 150}, {150, 80, 20, 10}, {0, 0}, {-100, 0, 300, 150}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatingFrameList::ComputePlacement(c.size, c.owner, c.offset, visible), c.expected) << c.what;
}

// Members are destroyed in reverse order, so the log and the scheduler outlive the page and the
// probes that refer to them.
class FloatingFrameListTest : public testing::Test {
protected:
    FloatingFrameListTest()
    {
        page.application.scheduler = &scheduler;
        page.application.files[kPopupPath] = PopupFile();
        page.project.Root()->AppendChild(background.Get());
        page.project.Root()->AppendChild(owner.Get());
        popup->SetBounds({0, 0, 60, 30}, false);
    }
    // The area goes first, while the popup, the probes and the scheduler it worked with are still
    // alive.
    ~FloatingFrameListTest() override { page.area.reset(); }

    // Window pixel of a page point at zoom 2.
    static QPoint At(float x, float y) { return {static_cast<int>(x * 2), static_cast<int>(y * 2)}; }

    ProbeLog log;
    TestSupport::ManualScheduler scheduler;
    PlayAreaFixture page;
    ObjectRef<Probe> background = MakeProbe("page", log, {0, 0, 200, 100});
    ObjectRef<Probe> owner = MakeProbe("owner", log, {80, 60, 40, 20});
    ObjectRef<FloatingFrame> popup = MakeObject<FloatingFrame>();
};

TEST_F(FloatingFrameListTest, OpensAboveItsOwnerAndClosesOnDeselect)
{
    // Closing on an outside press is opt-in; the next test leaves this unset and expects the frame
    // to stay.
    popup->SetCloseOnDeselect(true);
    page.area->ShowFloatingFrame(popup.Get(), owner.Get(), {0, 0}, 0, 0);
    EXPECT_EQ(popup->GetRect(), (Rect{70, 30, 60, 30}));
    EXPECT_EQ(page.area->GetFloatingFrames(), std::vector<FloatingFrame*>{popup.Get()});
    // A press inside stays in the frame.
    page.Click(At(75, 35));
    EXPECT_TRUE(page.area->IsFloatingFrameShown(popup.Get()));
    // The press at (75, 35) also lies over the background probe, so an empty log proves that the
    // frame kept it from the page.
    EXPECT_TRUE(log.events.empty());
    // A press outside closes it and reaches the page.
    page.Click(At(10, 10));
    EXPECT_FALSE(page.area->IsFloatingFrameShown(popup.Get()));
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.front(), "page down 10 10");
}

TEST_F(FloatingFrameListTest, FrameWithoutCloseOnDeselectStaysOpen)
{
    page.area->ShowFloatingFrame(popup.Get(), owner.Get(), {0, 0}, 0, 0);
    page.Click(At(10, 10));
    EXPECT_TRUE(page.area->IsFloatingFrameShown(popup.Get()));
}

TEST_F(FloatingFrameListTest, OpeningGrowsOutOfTheOwnerWithTheHostTicks)
{
    popup->SetPath(StringBuffer(kPopupPath));
    popup->LoadContent();
    ASSERT_NE(popup->GetInnerRootElement(), nullptr);
    page.application.tickCountMs = 1000;
    // The fifth argument is the opening time in milliseconds, counted from the tick at the call,
    // so the first rectangle is exactly the owner's.
    page.area->ShowFloatingFrame(popup.Get(), owner.Get(), {0, 0}, 100, 0);
    EXPECT_EQ(popup->GetRect(), (Rect{80, 60, 40, 20}));
    page.application.tickCountMs = 1050;
    page.area->OnBeforePaint();
    // Halfway through, each value is the mean of start and end: x (80 + 70) / 2 = 75, y (60 + 30)
    // / 2 = 45, width 50, height 25.
    EXPECT_EQ(popup->GetRect(), (Rect{75, 45, 50, 25}));
    // Tick 1200 is 100 ms past the end, which checks that growth stops at the final rectangle and
    // doesn't overshoot.
    page.application.tickCountMs = 1200;
    page.area->OnBeforePaint();
    EXPECT_EQ(popup->GetRect(), (Rect{70, 30, 60, 30}));
}

TEST_F(FloatingFrameListTest, AutoCloseCountsFromTheLastPress)
{
    // The last argument is the auto-close delay in seconds. The press at 1.5 s restarts it, so the
    // frame survives 2.5 s and is gone at 3.6 s, 2.1 s after the press.
    page.area->ShowFloatingFrame(popup.Get(), owner.Get(), {0, 0}, 0, 2);
    scheduler.AdvanceBy(1500);
    page.Click(At(75, 35));
    scheduler.AdvanceBy(1000);
    EXPECT_TRUE(page.area->IsFloatingFrameShown(popup.Get()));
    scheduler.AdvanceBy(1100);
    EXPECT_FALSE(page.area->IsFloatingFrameShown(popup.Get()));
}

// A press that closes its own frame (a "Close Frame" among its actions, or
// the frame's auto-close while a password is asked) leaves no auto-close
// behind for the frame that went.
TEST_F(FloatingFrameListTest, APressThatClosesItsFrameLeavesNoAutoCloseBehind)
{
    popup->SetPath(StringBuffer(kPopupPath));
    popup->LoadContent();
    ASSERT_NE(popup->GetInnerRootElement(), nullptr);
    const auto closer = MakeProbe("closer", log, {0, 0, 60, 30});
    closer->onDown = [this](IPlayWindow* window) { window->CloseFloatingFrame(popup.Get()); };
    popup->GetInnerRootElement()->AppendChild(closer.Get());
    // Counted before the frame opens, so the later comparison covers both the timer started by
    // showing and one restarted by the press.
    const std::size_t timersBefore = scheduler.GetTimerCount();
    page.area->ShowFloatingFrame(popup.Get(), owner.Get(), {0, 0}, 0, 2);
    page.Click(At(75, 35));
    ASSERT_FALSE(log.events.empty());
    // The frame stands at (70, 30), so the page point (75, 35) reaches its content as (5, 5).
    EXPECT_EQ(log.events.front(), "closer down 5 5");
    EXPECT_FALSE(page.area->IsFloatingFrameShown(popup.Get()));
    EXPECT_EQ(scheduler.GetTimerCount(), timersBefore) << "an auto-close outlived its frame";
    scheduler.AdvanceBy(3000);
    EXPECT_TRUE(page.area->GetFloatingFrames().empty());
}

TEST_F(FloatingFrameListTest, PressRaisesALowerFrame)
{
    auto leftOwner = MakeProbe("left owner", log, {20, 60, 40, 20});
    auto rightOwner = MakeProbe("right owner", log, {60, 60, 40, 20});
    page.project.Root()->AppendChild(leftOwner.Get());
    page.project.Root()->AppendChild(rightOwner.Get());
    auto other = MakeObject<FloatingFrame>();
    other->SetBounds({0, 0, 60, 30}, false);
    // The owners' centres at x = 40 and x = 80 put the frames at 10 and 50, so they overlap from
    // 50 to 70. The list runs from bottom to top, with the frame shown last at its end.
    page.area->ShowFloatingFrame(popup.Get(), leftOwner.Get(), {0, 0}, 0, 0);
    page.area->ShowFloatingFrame(other.Get(), rightOwner.Get(), {0, 0}, 0, 0);
    ASSERT_EQ(popup->GetRect(), (Rect{10, 30, 60, 30}));
    ASSERT_EQ(other->GetRect(), (Rect{50, 30, 60, 30}));
    page.Click(At(60, 40)); // both: the top one takes it
    EXPECT_EQ(page.area->GetFloatingFrames(), (std::vector<FloatingFrame*>{popup.Get(), other.Get()}));
    page.Click(At(20, 40)); // only the lower one
    EXPECT_EQ(page.area->GetFloatingFrames(), (std::vector<FloatingFrame*>{other.Get(), popup.Get()}));
}

TEST_F(FloatingFrameListTest, FrameGoesWithItsOwner)
{
    page.area->ShowFloatingFrame(popup.Get(), owner.Get(), {0, 0}, 0, 0);
    // The frame must close during the removal itself: no tick, paint or timer runs before the
    // check.
    page.project.Root()->RemoveChild(owner.Get());
    EXPECT_FALSE(page.area->IsFloatingFrameShown(popup.Get()));
}

TEST_F(FloatingFrameListTest, StoppingThePageClosesEveryFrame)
{
    page.area->ShowFloatingFrame(popup.Get(), owner.Get(), {0, 0}, 0, 0);
    page.project.StopPlay();
    EXPECT_FALSE(popup->IsPlaying());
    // Playing again must not bring the frame back, so the list is checked after the restart.
    page.project.StartPlay();
    EXPECT_TRUE(page.area->GetFloatingFrames().empty());
}

} // namespace
