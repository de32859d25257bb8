/*
 * Drives a NavFrame through its navigation calls, user actions, gestures and stop/start of its
 * page, using fakes for application, window and project. The fixture puts one frame with a list of
 * three addresses on a page and attaches the page to the project, so tests begin with the first
 * address shown. Tests then move the frame and read back the shown path, the list index, the
 * history and a count of navigated events. Swipes go through a gesture helper, and their animation
 * advances when a test raises tick events with chosen times.
 */
#include "Mimics/DrawingLib/Elements/FrameTestSupport.h"

#include "Mimics/DrawingLib/Elements/NavFrame.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/UserActions/ChangeLanguageUserAction.h"
#include "Mimics/DrawingLib/UserActions/NavigateBackwardUserAction.h"
#include "Mimics/DrawingLib/UserActions/NavigateToAddressUserAction.h"
#include "Mimics/DrawingLib/UserActions/NavigateToIndexUserAction.h"
#include "Mimics/DrawingLib/UserActions/NavigateToNextUserAction.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Drawing;
using namespace FrameTests;

namespace {

// A, B and C form the frame's list in that order. D also has a page file but stays outside the
// list, for cases that navigate to an unlisted address.
const char16_t kA[] = u"C:\\Pages\\A.vemx";
const char16_t kB[] = u"C:\\Pages\\B.vemx";
const char16_t kC[] = u"C:\\Pages\\C.vemx";
const char16_t kD[] = u"C:\\Pages\\D.vemx";

// Holds a playing page with one 200 by 100 frame at the origin. The width matters to the swipe
// tests, where half of it is 100.
class NavFrameTest : public testing::Test {
protected:
    NavFrameTest()
    {
        // Remembered positions are static and outlive a frame, so a position left by an earlier
        // test could otherwise decide which page is shown first.
        NavFrame::ClearRememberedPositions();
        for (const char16_t* path : {kA, kB, kC, kD})
            application.files[path] = PageFile("Width=\"100\" Height=\"50\"", "");
        page->SetSize(640.0f, 480.0f, false);
        navFrame->SetBounds(Rect{0.0f, 0.0f, 200.0f, 100.0f}, false);
        // The current list size is the insert index, so each address lands at the end and the
        // order stays A, B, C.
        for (const char16_t* path : {kA, kB, kC})
            navFrame->InsertAddress(static_cast<uint32_t>(navFrame->GetAddressList().size()), StringBuffer(path));
        page->AppendChild(navFrame.Get());
        project.path = StringBuffer(u"C:\\Pages\\Main.vemx");
        project.root = page.Get();
        project.playWindows = {&window};
        page->AttachProjectOrFrame(&project);
        // Connected after the page is attached, so showing the first address is not counted. The
        // handler gets the counter through its context pointer, which has to stay valid while the
        // connection lives.
        navigated = ConnectEventHandler<NavFrame::NavigatedEvent>(
            navFrame.Get(), [](void* context, NavFrame*) { ++*static_cast<int*>(context); }, &navigations);
    }
    ~NavFrameTest() override
    {
        // Disconnected first, so nothing done while stopping and emptying the page can reach the
        // counter.
        navigated.Reset();
        // Detaching is skipped for a page that is already stopped, so a test may end in either
        // state.
        if (page->GetProjectOrFrame() != nullptr)
            page->DetachProjectOrFrame(&project);
        page->RemoveAllChildren();
    }

    // One gesture event as the play window sends it; answers the capture.
    Element* Gesture(uint32_t flags, float x, float y)
    {
        // Starts as null, so a null result means the frame did not ask for the capture.
        Element* captured = nullptr;
        navFrame->OnGesture(&window, true, flags, x, y, captured);
        return captured;
    }

    // Copies the path, so a result stays usable after a later navigation and compares by content.
    std::u16string Shown() const { return std::u16string(navFrame->GetCurrentPage()->GetFramePath().View()); }

    // Declared before the elements, so the fake application is constructed before them and
    // destroyed after them.
    TestSupport::FakeDrawingApplication application;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    ObjectRef<ProjectRootElement> page = MakeObject<ProjectRootElement>();
    ObjectRef<NavFrame> navFrame = MakeObject<NavFrame>();
    int navigations = 0;
    EventConnection navigated;
};

TEST_F(NavFrameTest, PlayingShowsTheFirstAddressAndNextAndPreviousWrap)
{
    EXPECT_EQ(Shown(), kA);
    // Starting at A, three steps visit B and C and then wrap to A. The step back that follows
    // wraps the other way, from index 0 to index 2.
    const std::vector<std::u16string> expected = {kB, kC, kA};
    for (const std::u16string& address : expected) {
        navFrame->NavigateToNext();
        EXPECT_EQ(Shown(), address);
    }
    navFrame->NavigateToPrevious();
    EXPECT_EQ(Shown(), kC);
    EXPECT_EQ(navFrame->GetNavFrameCurrentAddress(), 2u);

    // From an address outside the list: next is the first, previous the last.
    navFrame->NavigateToAddress(StringBuffer(kD));
    // An unlisted address reports index 0, the same as the first entry. The index alone therefore
    // can't tell A from D, yet next goes to A here and not to B.
    EXPECT_EQ(navFrame->GetNavFrameCurrentAddress(), 0u);
    navFrame->NavigateToNext();
    EXPECT_EQ(Shown(), kA);
    navFrame->NavigateToAddress(StringBuffer(kD));
    navFrame->NavigateToPrevious();
    EXPECT_EQ(Shown(), kC);

    // The list has indexes 0 to 2, so 7 is out of range and C remains shown.
    navFrame->NavigateToIndex(7);
    EXPECT_EQ(Shown(), kC);
    navFrame->NavigateToIndex(1);
    EXPECT_EQ(Shown(), kB);
}

TEST_F(NavFrameTest, BackAndForwardWalkTheHistoryOfFramedPages)
{
    navFrame->NavigateToAddress(StringBuffer(kB));
    navFrame->NavigateToAddress(StringBuffer(kC));
    // The page shown at start counts as an entry: A, B, C, with the index on the last.
    ASSERT_EQ(navFrame->GetHistory().size(), 3u);
    EXPECT_EQ(navFrame->GetHistoryIndex(), 2);

    navFrame->NavigateBackward();
    navFrame->NavigateBackward();
    EXPECT_EQ(Shown(), kA);
    navFrame->NavigateBackward();
    EXPECT_EQ(Shown(), kA) << "nothing before the first entry";
    navFrame->NavigateForward();
    EXPECT_EQ(Shown(), kB);
    ASSERT_NE(navFrame->GetCurrentPage()->GetInnerRootElement(), nullptr) << "the framed page is loaded";

    navFrame->NavigateBackward();
    // The history stands at A with B and C ahead. Going to D drops both and appends D, leaving A,
    // D with index 1, so the forward step below has nowhere to go.
    navFrame->NavigateToAddress(StringBuffer(kD));
    ASSERT_EQ(navFrame->GetHistory().size(), 2u);
    EXPECT_EQ(navFrame->GetHistory()[0].View(), kA);
    EXPECT_EQ(navFrame->GetHistory()[1].View(), kD);
    EXPECT_EQ(navFrame->GetHistoryIndex(), 1);
    navFrame->NavigateForward();
    EXPECT_EQ(Shown(), kD);

    // Earlier navigations have raised the counter, so only the difference is checked.
    const int before = navigations;
    navFrame->NavigateToAddress(StringBuffer(kD));
    EXPECT_EQ(navigations, before) << "the shown address changes nothing";
}

TEST_F(NavFrameTest, RemembersTheShownAddressAcrossStopAndStart)
{
    navFrame->NavigateToIndex(2);
    page->DetachProjectOrFrame(&project);
    EXPECT_TRUE(Shown().empty()) << "stopping unloads the page";
    page->AttachProjectOrFrame(&project);
    EXPECT_EQ(Shown(), kC);

    page->DetachProjectOrFrame(&project);
    // The saved index is 2, but only A and B remain. Start shows index 1 instead, while the getter
    // still answers 2.
    navFrame->RemoveAddressAt(2);
    page->AttachProjectOrFrame(&project);
    EXPECT_EQ(Shown(), kB) << "clamped to the shorter list";
    EXPECT_EQ(navFrame->GetNavFrameCurrentAddress(), 2u) << "the saved value is kept";
}

TEST_F(NavFrameTest, NavigationActionsFindTheFrameByNameAndPauseCollection)
{
    // Neither the action nor the frame is given a name here; their defaults match.
    auto next = MakeObject<NavigateToNextUserAction>();
    next->Execute(&application, &window, &project);
    EXPECT_EQ(Shown(), kB);
    // The comparison covers order and number: one call with 0, then one with 1.
    EXPECT_EQ(application.channelCollectionPauses, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(next->GetLogCategory(), 2);

    auto toAddress = MakeObject<NavigateToAddressUserAction>();
    toAddress->SetAddress(StringBuffer(kC));
    // B is shown at this point, so the action for C is not running; it is once C is shown.
    EXPECT_FALSE(toAddress->IsRunning(&window, &project));
    toAddress->Execute(&application, &window, &project);
    EXPECT_TRUE(toAddress->IsRunning(&window, &project));
    StringBuffer description;
    toAddress->GetDescription(description);
    EXPECT_EQ(description.View(), u"Navigate To Address: C:\\Pages\\C.vemx");

    auto back = MakeObject<NavigateBackwardUserAction>();
    // The actions above have built the history A, B, C, so one step back gives B.
    back->Execute(&application, &window, &project);
    EXPECT_EQ(Shown(), kB);

    auto index = MakeObject<NavigateToIndexUserAction>();
    index->SetAddressIndex(0);
    // No frame has this name, so the page stays on B and the window receives a message in place of
    // a navigation.
    index->SetNavFrameName(StringBuffer(u"ELSEWHERE"));
    index->Execute(&application, &window, &project);
    EXPECT_EQ(Shown(), kB);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0], u"Trying to navigate in a panel named \"ELSEWHERE\", but no such panel was found.");
    // The same buffer is used again: the new text replaces the old one.
    index->GetDescription(description);
    EXPECT_EQ(description.View(), u"Navigate To Index: 0");
}

TEST_F(NavFrameTest, TwoFramesNamedAlikeMoveTheOneVisitedFirst)
{
    // The second frame keeps its default name, as the fixture's does. It starts on C when added to
    // the playing page, so one step takes it to D.
    auto later = MakeObject<NavFrame>();
    later->InsertAddress(0, StringBuffer(kC));
    later->InsertAddress(1, StringBuffer(kD));
    page->AppendChild(later.Get());
    auto next = MakeObject<NavigateToNextUserAction>();
    next->Execute(&application, &window, &project);
    EXPECT_EQ(later->GetCurrentPage()->GetFramePath().View(), kD) << "the last child is visited first";
    EXPECT_EQ(Shown(), kA);
    page->RemoveChild(later.Get());
}

TEST_F(NavFrameTest, ChangeLanguageActionRunsTheHostsLanguageCommand)
{
    auto action = MakeObject<Windows::ChangeLanguageUserAction>();
    action->Execute(&application, &window, &project);
    EXPECT_EQ(application.generalCommands, (std::vector<int32_t>{1}));
    EXPECT_EQ(action->GetLogCategory(), 1);
}

TEST_F(NavFrameTest, SwipePastHalfTheWidthSlidesTheNextPageIn)
{
    // The frame itself takes the capture. Even at index 0 a side page is inserted for the previous
    // direction, which gives three children.
    EXPECT_EQ(Gesture(NavFrame::kGestureBegin, 150.0f, 50.0f), navFrame.Get());
    EXPECT_EQ(navFrame->GetChildren().size(), 3u) << "both side pages inserted";
    Gesture(NavFrame::kGestureMove, 30.0f, 50.0f);
    // The page follows the finger: 30 - 150 = -120, which is beyond half the width of 200.
    EXPECT_EQ(navFrame->GetCurrentPage()->GetX(), -120.0f);
    // The clock is set before the end gesture, so the animation starts at 1000 and the ticks below
    // are 125 and 250 ms into it.
    application.tickCountMs = 1000;
    Gesture(NavFrame::kGestureEnd, 30.0f, 50.0f);
    EXPECT_TRUE(navFrame->IsAnimating());
    // The index moves as soon as the swipe ends, before the slide has finished.
    EXPECT_EQ(navFrame->GetNavFrameCurrentAddress(), 1u);

    RaiseEvent<AnimationTickEvent>(application.GetAnimationTickEventSource(), uint64_t{1125});
    EXPECT_TRUE(navFrame->IsAnimating());
    RaiseEvent<AnimationTickEvent>(application.GetAnimationTickEventSource(), uint64_t{1250});
    EXPECT_FALSE(navFrame->IsAnimating());
    EXPECT_EQ(Shown(), kB);
    EXPECT_EQ(navFrame->GetCurrentPage()->GetX(), 0.0f);
    // Finishing the slide removes the side pages and leaves the shown one at x 0.
    EXPECT_EQ(navFrame->GetChildren().size(), 1u);
    EXPECT_EQ(navFrame->GetHistory().size(), 1u) << "a swipe leaves the history alone";
}

// The swipe's end never comes (its page went, the touch was taken): the
// shown page goes back to its place and stays shown.
TEST_F(NavFrameTest, ASwipeWithoutItsEndPutsTheShownPageBack)
{
    Gesture(NavFrame::kGestureBegin, 150.0f, 50.0f);
    Gesture(NavFrame::kGestureMove, 30.0f, 50.0f);
    ASSERT_EQ(navFrame->GetCurrentPage()->GetX(), -120.0f);
    // Losing the capture resets the position at once, without an animation. The drag of -120 was
    // long enough to turn the page, so the late end below shows that the swipe is really
    // forgotten.
    navFrame->OnCaptureLost(&window);
    EXPECT_EQ(navFrame->GetCurrentPage()->GetX(), 0.0f);
    EXPECT_EQ(navFrame->GetChildren().size(), 1u);
    EXPECT_FALSE(navFrame->IsAnimating());
    EXPECT_EQ(Shown(), kA);
    // A late end slides nothing in.
    Gesture(NavFrame::kGestureEnd, 30.0f, 50.0f);
    EXPECT_FALSE(navFrame->IsAnimating());
    EXPECT_EQ(navFrame->GetNavFrameCurrentAddress(), 0u);
}

TEST_F(NavFrameTest, ShortOrVerticalSwipesChangeNothing)
{
    // A short end gesture slides the page back.
    Gesture(NavFrame::kGestureBegin, 150.0f, 50.0f);
    // The drag is 100 - 150 = -50, short of the 100 needed, so the page animates back and the
    // index stays 0.
    Gesture(NavFrame::kGestureEnd, 100.0f, 50.0f);
    EXPECT_TRUE(navFrame->IsAnimating());
    EXPECT_EQ(navFrame->GetNavFrameCurrentAddress(), 0u);
    RaiseEvent<AnimationTickEvent>(application.GetAnimationTickEventSource(), uint64_t{5000});
    EXPECT_EQ(Shown(), kA);

    // A vertical drag ends the swipe at once; then a gesture outside does nothing.
    Gesture(NavFrame::kGestureBegin, 150.0f, 20.0f);
    // Moves 70 down and 0 across. The side pages are removed without a slide.
    Gesture(NavFrame::kGestureEnd, 150.0f, 90.0f);
    EXPECT_FALSE(navFrame->IsAnimating());
    EXPECT_EQ(navFrame->GetChildren().size(), 1u);
    // x 500 lies outside the 200 wide frame, so no capture is taken.
    EXPECT_EQ(Gesture(NavFrame::kGestureBegin, 500.0f, 20.0f), nullptr);

    // Nothing before the first entry, even with inertia.
    Gesture(NavFrame::kGestureBegin, 50.0f, 20.0f);
    // Moves 130 to the right, past half the width, towards the previous page. Unlike
    // NavigateToPrevious, a swipe does not wrap from the first entry to the last.
    Gesture(NavFrame::kGestureInertia, 180.0f, 20.0f);
    EXPECT_EQ(navFrame->GetNavFrameCurrentAddress(), 0u);
    RaiseEvent<AnimationTickEvent>(application.GetAnimationTickEventSource(), uint64_t{9000});
    EXPECT_EQ(Shown(), kA);
}

} // namespace
