/*
 * Exercises pop-up frames and the user actions that open and close them, against a fake
 * application that serves page files from memory and a fake play window that records what it is
 * asked to show, close, focus or redraw. The tests drive a FloatingFrame directly or through
 * OpenFrameUserAction and CloseFrameUserAction, then compare the window's records and the frame's
 * own state. The order that matters is path first, then LoadContent, then the play-window calls,
 * with the reverse on the way out. Each test ends by setting an empty path on the pop-up it used,
 * once that pop-up is hidden or closed.
 */
#include "Mimics/DrawingLib/Elements/FrameTestSupport.h"

#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/CloseFrameUserAction.h"
#include "Mimics/DrawingLib/UserActions/OpenFrameUserAction.h"
#include "Mimics/DrawingLib/UserActions/SavedProperty.h"
#include "Mimics/DrawingLib/Xml/XmlTestSupport.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"

#include <gtest/gtest.h>

using namespace Drawing;
using namespace FrameTests;

namespace {

const char16_t kPopupPath[] = u"C:\\Pages\\Popup.vemx";

class FloatingFrameTest : public testing::Test {
protected:
    FloatingFrameTest()
    {
        // The page is 100 by 50 with one rectangle covering 10 to 30 in both directions, so a
        // press beyond that square hits no element. The rectangle's Width is bound to the exported
        // property Size, which lets tests tell an outside value from the 20 in the file.
        application.files[kPopupPath]
            = PageFile("Width=\"100\" Height=\"50\"",
                       BoundRectangle("X=\"10\" Y=\"10\" Width=\"20\" Height=\"20\"", "Width", "Size"));
        owner->SetBounds(Rect{300.0f, 200.0f, 40.0f, 20.0f}, false);
    }

    // Opens or closes as the play window does around a shown frame.
    void Show(FloatingFrame* frame)
    {
        // Playing starts before the frame learns its window, and Hide undoes the two steps in
        // reverse order.
        frame->StartPlaying();
        frame->OnAddedToPlayWindow(&window);
    }
    void Hide(FloatingFrame* frame)
    {
        frame->OnRemovingFromPlayWindow(&window);
        frame->StopPlaying();
    }

    // Members are destroyed in reverse order, so the owner rectangle goes before the window and
    // the application. Keep the application first, as the owner is also created after it.
    TestSupport::FakeDrawingApplication application;
    TestSupport::FakePlayWindow window;
    ObjectRef<Rectangle> owner = MakeObject<Rectangle>();
};

TEST_F(FloatingFrameTest, PathLoadsOnlyAfterLoadContentAndOnlyOnce)
{
    auto frame = MakeObject<FloatingFrame>();
    frame->SetPath(StringBuffer(kPopupPath));
    // Setting the path so far only stores it: there is no inner root and the file has not been
    // read.
    EXPECT_EQ(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(application.fileReads[kPopupPath], 0);

    frame->LoadContent();
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(application.fileReads[kPopupPath], 1);
    // The second call must leave the read count at 1, so opening a pop-up again does not read its
    // page again.
    frame->LoadContent();
    EXPECT_EQ(application.fileReads[kPopupPath], 1);

    // Once enabled, a new Path loads at once.
    application.files[u"C:\\Pages\\Other.vemx"] = application.files[kPopupPath];
    frame->SetPath(StringBuffer(u"C:\\Pages\\Other.vemx"));
    EXPECT_EQ(frame->GetFramePath().View(), u"C:\\Pages\\Other.vemx");
    frame->SetPath(StringBuffer());
}

// Execute works as a toggle here: the first call shows the pop-up with the action's settings, the
// second closes it. The settings are made before the first call so that they can be found again in
// the window's record.
TEST_F(FloatingFrameTest, OpenFrameActionOpensThenClosesTheSamePopup)
{
    auto action = MakeObject<OpenFrameUserAction>();
    action->SetFileName(StringBuffer(kPopupPath));
    action->SetXOffset(5.0f);
    action->SetAutoCloseTimeout(30);
    action->SetCloseOnDeselect(true);
    action->AttachToOwner(owner.Get());
    // The pop-up exists before anything is opened, and the action keeps using this one object, so
    // the pointer can be compared with every later record.
    FloatingFrame* popup = action->GetFrame();
    EXPECT_TRUE(popup->GetMovable()) << "MovableByUser defaults to true";
    EXPECT_TRUE(popup->GetCloseOnDeselect());

    action->Execute(&application, &window, nullptr);
    ASSERT_EQ(window.shownFloatingFrames.size(), 1u);
    // Offset and timeout come back as set above, while the 120 ms of animation was not set by the
    // test and comes with the action.
    const auto& shown = window.shownFloatingFrames[0];
    EXPECT_EQ(shown.frame, popup);
    EXPECT_EQ(shown.owner, owner.Get());
    EXPECT_EQ(shown.offset.x, 5.0f);
    EXPECT_EQ(shown.animationMs, 120u);
    EXPECT_EQ(shown.autoCloseSeconds, 30u);
    // The test never calls LoadContent itself, so a root here proves that Execute loaded the page.
    // The keyboard input then goes to that inner root and not to the pop-up.
    ASSERT_NE(popup->GetInnerRootElement(), nullptr);
    ASSERT_EQ(window.keyboardInputRequests.size(), 1u);
    EXPECT_EQ(window.keyboardInputRequests[0].element, popup->GetInnerRootElement());
    StringBuffer description;
    action->GetDescription(description);
    EXPECT_EQ(description.View(), u"Open Frame: C:\\Pages\\Popup.vemx");

    // The second press closes it; a clone opens the same pop-up.
    action->Execute(&application, &window, nullptr);
    ASSERT_EQ(window.closedFloatingFrames.size(), 1u);
    EXPECT_EQ(window.closedFloatingFrames[0], popup);
    const ObjectRef<Object> clone = action->Clone();
    EXPECT_EQ(static_cast<OpenFrameUserAction*>(clone.Get())->GetFrame(), popup);

    action->DetachFromOwner(owner.Get());
    popup->SetPath(StringBuffer());
}

TEST_F(FloatingFrameTest, CloseFrameActionClosesThePopupItSitsInAndFailsOutsideOne)
{
    auto popup = MakeObject<FloatingFrame>();
    popup->SetPath(StringBuffer(kPopupPath));
    popup->LoadContent();
    // The window has to hold the pop-up as shown before the action can close it. The second
    // Execute below shows the other case: once closed, the same action adds no further record.
    window.ShowFloatingFrame(popup.Get(), owner.Get(), Vector{}, 0, 0);
    Show(popup.Get());
    Rectangle* inside = ChildAt<Rectangle>(popup->GetInnerRootElement(), 0);
    ASSERT_NE(inside, nullptr);

    auto close = MakeObject<CloseFrameUserAction>();
    // The action is given no frame. It finds the pop-up from its owner, which is a child of the
    // pop-up's inner page.
    close->AttachToOwner(inside);
    close->Execute(&application, &window, nullptr);
    ASSERT_EQ(window.closedFloatingFrames.size(), 1u);
    EXPECT_EQ(window.closedFloatingFrames[0], popup.Get());
    // Shown nowhere: nothing happens.
    close->Execute(&application, &window, nullptr);
    EXPECT_EQ(window.closedFloatingFrames.size(), 1u);
    close->DetachFromOwner(inside);

    auto outside = MakeObject<CloseFrameUserAction>();
    outside->AttachToOwner(owner.Get());
    // The try block, unlike a bare check for a throw, also lets the message be compared.
    // ADD_FAILURE covers the case where Execute returns normally.
    try {
        outside->Execute(&application, &window, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.GetMessage().View(), u"Trying to close a frame, but the button is not placed in one.");
    }
    outside->DetachFromOwner(owner.Get());
    Hide(popup.Get());
    popup->SetPath(StringBuffer());
}

TEST_F(FloatingFrameTest, PressOnAnEmptySpotIsCapturedAndDragsOnlyAMovableFrame)
{
    auto popup = MakeObject<FloatingFrame>();
    popup->SetBounds(Rect{100.0f, 100.0f, 100.0f, 50.0f}, false);
    popup->SetPath(StringBuffer(kPopupPath));
    popup->LoadContent();
    Show(popup.Get());

    // The frame covers x 100 to 200 and y 100 to 150 at the page's own size, so the press at 190,
    // 140 is page point 90, 40, clear of the rectangle. The move to 210, 150 is a shift of 20 and
    // 10, which takes a movable frame to 120, 110. The press is captured by the frame in both
    // passes, but a fixed frame stays at 100, 100.
    for (const bool movable : {false, true}) {
        SCOPED_TRACE(movable);
        popup->SetMovable(movable);
        popup->SetPosition(100.0f, 100.0f, false);
        Element* captured = nullptr;
        popup->OnMouseDown(&window, true, 190.0f, 140.0f, captured);
        EXPECT_EQ(captured, popup.Get());
        popup->OnMouseMove(&window, true, 210.0f, 150.0f);
        popup->OnMouseUp(&window, true, 210.0f, 150.0f);
        EXPECT_EQ(popup->GetX(), movable ? 120.0f : 100.0f);
        EXPECT_EQ(popup->GetY(), movable ? 110.0f : 100.0f);
        // After the release a move drags no more.
        popup->OnMouseMove(&window, true, 250.0f, 150.0f);
        EXPECT_EQ(popup->GetX(), movable ? 120.0f : 100.0f);
        // Nor after a press whose release never came.
        captured = nullptr;
        // This press starts a new drag on the movable frame, now at x 120, and the lost capture
        // must end it. Were the drag still live, the move from 200 to 260 would put the frame at
        // 180.
        popup->OnMouseDown(&window, true, 200.0f, 140.0f, captured);
        popup->OnCaptureLost(&window);
        popup->OnMouseMove(&window, true, 260.0f, 150.0f);
        EXPECT_EQ(popup->GetX(), movable ? 120.0f : 100.0f);
    }
    Hide(popup.Get());
    popup->SetPath(StringBuffer());
}

TEST_F(FloatingFrameTest, RedrawsGoStraightToItsPlayWindowAndSizeFollowsTheInnerPageWhilePlaying)
{
    auto popup = MakeObject<FloatingFrame>();
    popup->SetBounds(Rect{10.0f, 20.0f, 100.0f, 50.0f}, false);
    popup->SetPath(StringBuffer(kPopupPath));
    popup->LoadContent();
    popup->Invalidate();
    EXPECT_TRUE(window.invalidations.empty()) << "in no play window";

    Show(popup.Get());
    // Showing the frame may already have caused redraws, so the list is emptied to make the next
    // check depend on Invalidate alone.
    window.invalidations.clear();
    popup->Invalidate();
    ASSERT_FALSE(window.invalidations.empty());
    EXPECT_EQ(window.InvalidatedRects().back(), (Rect{10.0f, 20.0f, 100.0f, 50.0f}));

    // While playing, a new size of the inner page becomes the size of the pop-up.
    popup->GetInnerRootElement()->SetSize(120.0f, 60.0f, true);
    EXPECT_EQ(popup->GetWidth(), 120.0f);
    EXPECT_EQ(popup->GetHeight(), 60.0f);
    // A page reloaded from a changed file is followed too.
    application.NotifyFileChanged(kPopupPath);
    // The inner root is fetched again after the reload, because a pointer taken earlier need not
    // be the current page.
    popup->GetInnerRootElement()->SetSize(130.0f, 70.0f, true);
    EXPECT_EQ(popup->GetWidth(), 130.0f);
    Hide(popup.Get());
    popup->GetInnerRootElement()->SetSize(80.0f, 40.0f, true);
    EXPECT_EQ(popup->GetWidth(), 130.0f) << "not while stopped";
    popup->SetPath(StringBuffer());
}

// Inserting a saved property passes its name and value on to the pop-up. ShadowRadius is a
// property of the pop-up itself and takes effect at once, whereas Size is unknown until the page
// that exports it has loaded and has to wait until then.
TEST_F(FloatingFrameTest, SavedPropertyValuesReachThePopupOnceItsPageExportsThem)
{
    auto action = MakeObject<OpenFrameUserAction>();
    action->SetFileName(StringBuffer(kPopupPath));
    auto saved = MakeObject<SavedProperty>();
    saved->SetName(StringBuffer(u"Size"));
    saved->SetValue(StringBuffer(u"42"));
    OpenFrameUserAction::SavedPropertiesPD.Insert(action.Get(), 0, saved.Get());
    auto shadow = MakeObject<SavedProperty>();
    shadow->SetName(StringBuffer(u"ShadowRadius"));
    shadow->SetValue(StringBuffer(u"3"));
    OpenFrameUserAction::SavedPropertiesPD.Insert(action.Get(), 1, shadow.Get());
    // The list still counts 0 after two inserts, and the second insert was accepted at index 1 all
    // the same. The values live in the pop-up, not in the action.
    EXPECT_EQ(OpenFrameUserAction::SavedPropertiesPD.GetCount(action.Get()), 0u);
    EXPECT_EQ(action->GetFrame()->GetShadowRadius(), 3.0f);

    action->GetFrame()->LoadContent();
    Rectangle* inner = ChildAt<Rectangle>(action->GetFrame()->GetInnerRootElement(), 0);
    ASSERT_NE(inner, nullptr);
    // The text "42" has become a number and replaced the 20 from the page file.
    EXPECT_EQ(inner->GetWidth(), 42.0f);
    action->GetFrame()->SetPath(StringBuffer());
}

TEST_F(FloatingFrameTest, AbortClosesThePopupInTheOwnersFirstPlayWindow)
{
    // Abort is given no window, so it has to find one through the owner's page and the project
    // attached to it. That is why the owner is placed in a page here and not left on its own.
    TestSupport::FakeProjectOrFrame project;
    project.playWindows = {&window};
    auto page = MakeObject<ProjectRootElement>();
    page->AppendChild(owner.Get());
    page->AttachProjectOrFrame(&project);
    auto action = MakeObject<OpenFrameUserAction>();
    action->SetFileName(StringBuffer(kPopupPath));
    action->AttachToOwner(owner.Get());

    action->Abort();
    EXPECT_TRUE(window.closedFloatingFrames.empty()) << "not open";
    action->Execute(&application, &window, &project);
    action->Abort();
    ASSERT_EQ(window.closedFloatingFrames.size(), 1u);
    EXPECT_EQ(window.closedFloatingFrames[0], action->GetFrame());

    action->DetachFromOwner(owner.Get());
    page->DetachProjectOrFrame(&project);
    page->RemoveAllChildren();
    action->GetFrame()->SetPath(StringBuffer());
}

TEST_F(FloatingFrameTest, PopupIsReadBackIntoItselfAndWrittenAsAChildWithItsValues)
{
    // Size stands before Path and names a property that nothing exports yet, so the reader must
    // keep it until the page loads. The relative path is resolved against the folder of Main.vemx,
    // which gives the full pop-up path.
    const std::string file
        = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<OpenFrameUserAction MovableByUser=\"false\">\r\n"
          "\t<Frame>\r\n\t\t<FloatingFrame Size=\"42\" Path=\"Popup.vemx\" ShadowRadius=\"2\"/>\r\n\t</Frame>\r\n"
          "</OpenFrameUserAction>\r\n";
    auto action = MakeObject<OpenFrameUserAction>();
    FloatingFrame* popup = action->GetFrame();
    XmlProjectReader reader(Bytes(file), StringBuffer(u"C:\\Pages\\Main.vemx"), action.Get());
    reader.ReadProject(StringBuffer(u"C:\\Pages\\Main.vemx"));
    // The reader fills the pop-up that the action already has and does not replace it, so pointers
    // taken before reading stay good.
    EXPECT_EQ(action->GetFrame(), popup);
    EXPECT_FALSE(popup->GetMovable());
    EXPECT_EQ(popup->GetFloatingPath().View(), kPopupPath);
    EXPECT_EQ(popup->GetShadowRadius(), 2.0f);
    EXPECT_EQ(popup->GetInnerRootElement(), nullptr) << "nothing loads before the first opening";

    popup->LoadContent();
    ASSERT_NE(popup->GetInnerRootElement(), nullptr);
    EXPECT_EQ(ChildAt<Rectangle>(popup->GetInnerRootElement(), 0)->GetWidth(), 42.0f);

    // On writing, the values appear as attributes of the child FloatingFrame element, and neither
    // the file name nor the saved properties are written a second time on the action.
    const std::string written = XmlTests::WriteDocument(action.Get());
    EXPECT_NE(written.find("<FloatingFrame"), std::string::npos) << written;
    EXPECT_NE(written.find("Size=\"42\""), std::string::npos) << written;
    EXPECT_EQ(written.find("FileName"), std::string::npos) << written;
    EXPECT_EQ(written.find("SavedProperties"), std::string::npos) << written;
    popup->SetPath(StringBuffer());
}

} // namespace
