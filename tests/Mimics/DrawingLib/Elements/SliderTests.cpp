/*
 * Tests a slider worked by mouse and touch: what it draws, which area it asks to redraw, how the
 * pointer changes its value and when its actions run. The fixture turns values into pointer
 * positions, sends the events and counts action runs and value changes. Two kinds of hold appear
 * throughout: a thumb drag moves the value with the pointer, while a tap on the track moves it at
 * the release. Binding writes wait during a hold, so many tests check that the value can be set
 * again once the hold has ended, whether by a release, a failed action or a lost capture.
 */
#include "../Bindings/BindingTestObjects.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "PlayedElementTest.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace DrawingTests {
namespace {

using namespace Drawing;

// Other properties raise the same event, so only changes of Value are counted. context points to
// the int to raise.
void CountValueChange(void* context, Object*, const PropertyChange& change)
{
    if (change.pd == &Slider::ValuePD)
        ++*static_cast<int*>(context);
}

// A slider over x 10..210 on the line y = 35 (range 0..100: x = 10 + 2 v),
// with a dragging and a release action.
class SliderTest : public PlayedElementTest<Slider> {
protected:
    // The box is 200 wide and 30 high from (10, 20), so its middle line is y = 20 + 30 / 2 = 35.
    // The tests also rely on the starting value 20, which puts the thumb at x = 50, and on the
    // starting step 5.
    SliderTest()
        : PlayedElementTest({10.0f, 20.0f, 200.0f, 30.0f})
    {
        dragging = page.MakeAction("dragging");
        released = page.MakeAction("released");
        slider->GetDraggingActions().Insert(slider.Get(), 0, dragging.Get());
        slider->GetReleaseActions().Insert(slider.Get(), 0, released.Get());
        AddEventHandler<PropertyChangedEvent>(slider.Get(), &CountValueChange, &valueChanges);
    }

    static float X(float value) { return 10.0f + 2.0f * value; }
    // Returns the element that wants the capture. Null means the press was not taken, or that it
    // was already finished when OnMouseDown returned, as after the password dialog.
    Element* Press(float x, float y = 35.0f, bool playMode = true)
    {
        Element* captured = nullptr;
        slider->OnMouseDown(&page.window, playMode, x, y, captured);
        return captured;
    }
    void Move(float x) { slider->OnMouseMove(&page.window, true, x, 35.0f); }
    void Release(float x, bool playMode = true) { slider->OnMouseUp(&page.window, playMode, x, 35.0f); }
    Element* Gesture(uint32_t phase, float x)
    {
        Element* captured = nullptr;
        slider->OnGesture(&page.window, true, phase, x, 35.0f, captured);
        return captured;
    }
    // Counts the journal entries equal to a name given to MakeAction, which tells how often that
    // action ran.
    int Count(const std::string& name) const
    {
        return static_cast<int>(std::count(page.journal.begin(), page.journal.end(), name));
    }

    // The element under test by its own name.
    ObjectRef<Slider>& slider = element;
    ObjectRef<TestAction> dragging;
    ObjectRef<TestAction> released;
    int valueChanges = 0;
};

// Value 20 puts the thumb at x = 10 + 2 * 20 = 50. The gray part of the track runs from there to
// 210, the active part from 10 to 50, and the thumb comes last so that it covers the joint. Its
// radius 15 is half the height of 30.
TEST_F(SliderTest, DefaultDrawsTwoColouredTrackAndThumb)
{
    EXPECT_EQ(slider->GetHeight(), 30.0f);
    const std::vector<TestSupport::RendererCall> calls = DrawCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "DrawPlainLine");
    EXPECT_EQ(calls[0].argb, Argb(Color::Gray));
    EXPECT_EQ(calls[0].points, (std::vector<Vector>{{50, 35}, {210, 35}}));
    EXPECT_EQ(calls[0].width, 2.0f);
    EXPECT_EQ(calls[1].argb, Argb(Color::Comment));
    EXPECT_EQ(calls[1].points, (std::vector<Vector>{{10, 35}, {50, 35}}));
    EXPECT_EQ(calls[2].name, "FillEllipse");
    EXPECT_EQ(calls[2].points.at(0), (Vector{50, 35}));
    EXPECT_EQ(calls[2].points.at(1), (Vector{15, 15}));
    EXPECT_EQ(calls[2].brush.argb, Argb(Color::Comment));
}

TEST_F(SliderTest, RedrawAreaGrowsForTheBubbleWhileDragging)
{
    auto lastArea = [&] {
        const std::vector<Vector>& points = page.project.invalidations.back().points;
        return Rect::FromPoints(points.data(), static_cast<uint32_t>(points.size()));
    };
    slider->Invalidate();
    // At rest the area reaches half a thumb past each end of the track: x = 10 - 15 = -5 and width
    // = 200 + 2 * 15 = 230.
    EXPECT_EQ(lastArea(), (Rect{-5, 20, 230, 30}));
    Press(X(20));
    // No Invalidate is called here: the press itself has to request the larger area.
    const Rect grown = lastArea();
    // The height needed above the track line: 15 for half the thumb, 22.5 / sin 45 = 31.82 from
    // the thumb's top to the bubble's centre, and the bubble's radius 22.5, together 69.32. The
    // same radius sets the sides, so the width is 200 + 2 * 22.5 = 245.
    const float u = 15.0f + 22.5f + 22.5f / 0.70710678f;
    EXPECT_NEAR(grown.x, 10.0f - 22.5f, 1e-3);
    EXPECT_NEAR(grown.y, 35.0f - u, 1e-3);
    EXPECT_NEAR(grown.width, 245.0f, 1e-3);
    EXPECT_NEAR(grown.height, 15.0f + u, 1e-3);
    Release(X(20));
}

TEST_F(SliderTest, DragMovesInStepsRunsDraggingActionsPerChangeAndReleaseActionsOnce)
{
    ASSERT_EQ(Press(X(20)), slider.Get());
    EXPECT_TRUE(slider->IsDragging());
    struct Step {
        float value; // pointer position as a value
        float expected;
    };
    // The pointer goes to the nearest multiple of the step 5, with halves going up: 22.4 / 5 =
    // 4.48 gives 20, 22.5 / 5 = 4.5 gives 25. Positions beyond the track stop at the ends of the
    // range.
    const Step steps[] = {{22.4f, 20}, {22.5f, 25}, {24.0f, 25}, {27.6f, 30}, {150.0f, 100}, {-20.0f, 0}};
    for (const Step& s : steps) {
        Move(X(s.value));
        EXPECT_EQ(slider->GetValue(), s.expected) << s.value;
    }
    // Only four of the six moves change the value, to 25, 30, 100 and 0. The moves to 22.4 and 24
    // leave it as it was and must run no action.
    EXPECT_EQ(Count("dragging"), 4);
    EXPECT_EQ(valueChanges, 4);
    EXPECT_EQ(Count("released"), 0);
    Move(X(30.0f));
    Release(X(30.0f));
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->GetValue(), 30.0f);
    EXPECT_EQ(Count("released"), 1);
    // Asked at the press and for the release actions, never for a drag.
    EXPECT_EQ(page.window.permissionRequests.size(), 2u);
    // Five dragging runs, the fifth from the move back to 30, and one release run.
    EXPECT_EQ(page.session.entries.size(), 6u);
}

// Rounding alone would turn 100 into 90, since 100 / 30 = 3.33, and the maximum could not be
// chosen. 80 / 30 = 2.67 still goes to the ordinary step 90.
TEST_F(SliderTest, ARangeThatIsNoWholeNumberOfStepsKeepsItsTopReachable)
{
    slider->SetStep(30.0f);
    Press(X(20));
    Move(X(100));
    EXPECT_EQ(slider->GetValue(), 100.0f);
    Move(X(80));
    EXPECT_EQ(slider->GetValue(), 90.0f);
    Release(X(80));
}

TEST_F(SliderTest, TrackTapMovesTheValueOnTheRelease)
{
    ASSERT_EQ(Press(X(70)), slider.Get());
    // The press is taken, but as a tap: the value must not move before the release.
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->GetValue(), 20.0f);
    Release(X(70));
    EXPECT_EQ(slider->GetValue(), 70.0f);
    EXPECT_EQ(Count("released"), 1);
    // Where the value already is: nothing runs.
    Press(X(30), 35.9f);
    // The place of the release decides, not that of the press: this tap began at 30 and ends at
    // 70, the current value. Its y of 35.9 was still on the track, which is 2 wide and so reaches
    // 1 to either side of y = 35.
    Release(X(70));
    EXPECT_EQ(Count("released"), 1);
    // Beside the track and the thumb: not taken.
    EXPECT_EQ(Press(X(30), 37.0f), nullptr);
}

TEST_F(SliderTest, BindingWritesWaitWhileTheOperatorHoldsTheValue)
{
    const auto binding = MakeBinding<FloatPDTraits>(u"Value");
    slider->AppendBinding(binding.Get());
    binding->Write(40.0f);
    EXPECT_EQ(slider->GetValue(), 40.0f);
    Press(X(40));
    binding->Write(60.0f);
    // The write arrived during the hold and must not pull the thumb from under the pointer.
    EXPECT_EQ(slider->GetValue(), 40.0f);
    Move(X(50));
    EXPECT_EQ(slider->GetValue(), 50.0f);
    Release(X(50));
    binding->Write(60.0f);
    EXPECT_EQ(slider->GetValue(), 60.0f);
    slider->RemoveBindingAt(0);
}

// The pending tap is dropped, so the value stays at 20 and no release action runs. The hold must
// end all the same, or later binding writes would go on waiting.
TEST_F(SliderTest, ReleaseWhileNotPlayingEndsTheHoldWithoutMoving)
{
    Press(X(70));
    Release(X(70), false);
    EXPECT_EQ(slider->GetValue(), 20.0f);
    EXPECT_TRUE(slider->IsValueSettable());
    EXPECT_EQ(Count("released"), 0);
}

// Tries both the thumb at 20 and the track at 70; neither may start a hold or leave an entry in
// the journal or the session.
TEST_F(SliderTest, ARefusedPressMovesNothing)
{
    page.window.permissionAnswer = 0;
    EXPECT_EQ(Press(X(20)), nullptr);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(Press(X(70)), nullptr);
    EXPECT_TRUE(slider->IsValueSettable());
    EXPECT_EQ(slider->GetValue(), 20.0f);
    EXPECT_TRUE(page.journal.empty());
    EXPECT_TRUE(page.session.entries.empty());
    page.root->SetUserActionsLocked(true);
    // The answer is no longer 0, so it is the lock on the root that refuses the next press.
    page.window.permissionAnswer = 1;
    EXPECT_EQ(Press(X(20)), nullptr);
}

// The press returns null although the tap worked: no release will follow, so nothing may ask for
// the capture.
TEST_F(SliderTest, AfterThePasswordDialogATapOnTheTrackEndsAtOnce)
{
    page.window.permissionAnswer = 3;
    // The dialog took the release: the tap moves the value and runs the
    // release actions at once, and nothing is left held.
    EXPECT_EQ(Press(X(70)), nullptr);
    EXPECT_EQ(slider->GetValue(), 70.0f);
    EXPECT_EQ(Count("released"), 1);
    EXPECT_TRUE(slider->IsValueSettable());
    // A thumb that was never dragged ends with nothing to do.
    EXPECT_EQ(Press(X(70)), nullptr);
    // The tap has moved the thumb to 70, so this second press in the same place met the thumb and
    // not the track.
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->GetValue(), 70.0f);
    EXPECT_EQ(Count("released"), 1);
    EXPECT_EQ(Count("dragging"), 0);
}

TEST_F(SliderTest, ReleaseActionsAloneAreAskedForAtTheRelease)
{
    // With no dragging action there is nothing to ask permission for at the press, so the question
    // moves to the release.
    slider->GetDraggingActions().Remove(slider.Get(), 0);
    page.window.permissionAnswer = 3;
    // The drag goes on under the operator's hand; the dialog comes at the
    // release and the release actions follow it.
    ASSERT_EQ(Press(X(20)), slider.Get());
    EXPECT_TRUE(page.window.permissionRequests.empty());
    Move(X(50));
    EXPECT_EQ(slider->GetValue(), 50.0f);
    Release(X(50));
    EXPECT_EQ(page.window.permissionRequests.size(), 1u);
    EXPECT_EQ(Count("released"), 1);
    EXPECT_EQ(slider->GetValue(), 50.0f);
}

TEST_F(SliderTest, ARefusedReleaseLeavesTheValueWhereItWas)
{
    slider->GetDraggingActions().Remove(slider.Get(), 0);
    page.window.permissionAnswer = 0;
    ASSERT_EQ(Press(X(20)), slider.Get());
    Move(X(50));
    // The value followed the drag to 50; the refusal takes it back to 20, where the press found
    // it.
    Release(X(50));
    EXPECT_EQ(slider->GetValue(), 20.0f);
    EXPECT_EQ(Count("released"), 0);
    EXPECT_TRUE(slider->IsValueSettable());
    // A tap refused at its release does not move the value either.
    Press(X(70));
    Release(X(70));
    EXPECT_EQ(slider->GetValue(), 20.0f);
}

// A gesture takes hold of the thumb only. The last begin, at 90, lies on the track line, where a
// mouse press would count as a tap, and is still refused.
TEST_F(SliderTest, TouchGestureDragsTheThumb)
{
    EXPECT_EQ(Gesture(Slider::kGestureBegin, X(20)), slider.Get());
    EXPECT_TRUE(slider->IsDragging());
    Gesture(Slider::kGestureUpdate, X(51));
    // 51 / 5 = 10.2, so touch rounds to the step in the same way as the mouse.
    EXPECT_EQ(slider->GetValue(), 50.0f);
    EXPECT_EQ(Count("dragging"), 1);
    // Inertia already counts as letting go: it ends the drag and runs the release actions. The end
    // gesture that follows must not run them again.
    Gesture(Slider::kGestureInertia, X(51));
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(Count("released"), 1);
    Gesture(Slider::kGestureEnd, X(51));
    EXPECT_EQ(Count("released"), 1);
    EXPECT_TRUE(slider->IsValueSettable());
    // Begun beside the thumb: not taken.
    EXPECT_EQ(Gesture(Slider::kGestureBegin, X(90)), nullptr);
}

// A bound or step that does not fit the range is ignored, whereas a value outside the range is
// moved to its nearest end. Changing a bound moves the value along when it would be left outside.
TEST_F(SliderTest, SettersKeepTheRangeInOrder)
{
    slider->SetMinValue(150.0f);
    EXPECT_EQ(slider->GetMinValue(), 0.0f);
    slider->SetValue(80.0f);
    slider->SetMaxValue(50.0f);
    EXPECT_EQ(slider->GetValue(), 50.0f);
    // 200 is wider than the range, which is now 0 to 50, so the step stays at 5.
    slider->SetStep(200.0f);
    EXPECT_EQ(slider->GetStep(), 5.0f);
    // NaN is neither below nor above the range, so comparing with the ends does not catch it; the
    // old value has to stay.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider->GetValue(), 50.0f);
    slider->SetValue(-10.0f);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    slider->SetMinValue(10.0f);
    EXPECT_EQ(slider->GetValue(), 10.0f);
    slider->SetThumbSize(40.0f);
    EXPECT_EQ(slider->GetHeight(), 40.0f);
}

TEST_F(SliderTest, StepMarksEndAtTheTopAndAreBoundedOrAbsent)
{
    slider->SetStep(30.0f);
    slider->SetShowSteps(true);
    // The maximum gets a mark of its own although 100 is no multiple of 30.
    EXPECT_EQ(slider->GetStepMarkValues(), (std::vector<float>{0, 30, 60, 90, 100}));
    const std::vector<TestSupport::RendererCall> marks = [&] {
        std::vector<TestSupport::RendererCall> result;
        for (const TestSupport::RendererCall& call : DrawCalls()) {
            if (call.name == "DrawLineWithEnds")
                result.push_back(call);
        }
        return result;
    }();
    ASSERT_EQ(marks.size(), 5u);
    // The mark for 30 starts at x = 10 + 2 * 30 = 70 and is 2 long. The mark for 100 ends at 210
    // instead of starting there, which keeps it on the track.
    EXPECT_EQ(marks[1].points, (std::vector<Vector>{{70, 35}, {72, 35}}));
    EXPECT_EQ(marks[1].end0.style, CapStyle::Round);
    EXPECT_EQ(marks[4].points, (std::vector<Vector>{{208, 35}, {210, 35}}));
    EXPECT_EQ(marks[4].end1.style, CapStyle::Round);
    EXPECT_EQ(marks[4].argb, Argb(Color::Black));

    // A step of 0.05 would mean 100 / 0.05 = 2000 marks and 1e-6 a hundred million, while zero or
    // a negative step would never reach the maximum. The number of marks and of drawing calls must
    // stay limited for each of them; the 8 extra calls leave room for the track and the thumb.
    for (float step : {0.0f, -5.0f, 1e-6f, 0.05f}) {
        SCOPED_TRACE(step);
        slider->SetStep(step);
        EXPECT_LE(slider->GetStepMarkValues().size(), Slider::kMaxStepMarks + 1);
        EXPECT_LE(DrawCalls().size(), Slider::kMaxStepMarks + 8);
    }
    // Without a positive step the value follows the pointer.
    slider->SetStep(0.0f);
    Press(X(20));
    Move(X(33.3f));
    EXPECT_NEAR(slider->GetValue(), 33.3f, 1e-3);
    Release(X(33.3f));
}

TEST_F(SliderTest, RoundCapsTakeTheActiveColourAtTheEndsTheValueReaches)
{
    slider->SetRoundCap(true);
    // Radius 1, half the track width, tells a cap from the thumb. The last match counts because a
    // later disc covers an earlier one at the same place; 0 means that none was drawn there.
    auto lastDiscAt = [&](Vector at) {
        uint32_t argb = 0;
        for (const TestSupport::RendererCall& call : DrawCalls()) {
            if (call.name == "FillEllipse" && call.points.at(1) == (Vector{1, 1}) && call.points.at(0) == at)
                argb = call.brush.argb;
        }
        return argb;
    };
    slider->SetValue(100.0f);
    EXPECT_EQ(lastDiscAt({10, 35}), Argb(Color::Comment));
    EXPECT_EQ(lastDiscAt({210, 35}), Argb(Color::Comment));
    // At the minimum the active part has no length, yet the value still reaches the left end, so
    // that cap keeps the active colour.
    slider->SetValue(0.0f);
    EXPECT_EQ(lastDiscAt({10, 35}), Argb(Color::Comment));
    EXPECT_EQ(lastDiscAt({210, 35}), Argb(Color::Gray));
}

TEST_F(SliderTest, DraggedThumbShowsAnUprightValueBubble)
{
    slider->SetRotation(90.0f);
    Press(X(20));
    Move(X(45));
    const std::vector<TestSupport::RendererCall> calls = DrawCalls();
    ASSERT_GE(calls.size(), 3u);
    const TestSupport::RendererCall& text = calls.back();
    ASSERT_EQ(text.name, "DrawTextLayout");
    EXPECT_EQ(text.string, u"45");
    EXPECT_EQ(text.argb, Argb(Color::White));
    // The bubble's centre: the thumb top (100, 20) raised by 22.5 / sin 45.
    const Vector center{100.0f, 20.0f - 22.5f / 0.70710678f};
    // The text is turned by -90 to undo the slider's rotation of 90. The turn is made about the
    // bubble's centre, so that point must map to itself.
    EXPECT_NEAR(text.transform.GetRotationAngle(), -90.0f, 1e-3);
    const Vector fixed = text.transform.TransformPoint(center);
    EXPECT_NEAR(fixed.x, center.x, 1e-3);
    EXPECT_NEAR(fixed.y, center.y, 1e-3);
    // The last three calls make up the bubble: a polygon, a disc and the text on top. After the
    // release the thumb's disc is the last call again.
    EXPECT_EQ(calls[calls.size() - 3].name, "FillPolygon");
    EXPECT_EQ(calls[calls.size() - 2].name, "FillEllipse");
    Release(X(45));
    EXPECT_EQ(DrawCalls().back().name, "FillEllipse");
}

// The error's message box takes the pointer, so no release follows: the hold
// ends with it, and the channel's value reaches the slider again.
TEST_F(SliderTest, AFailingDraggingActionEndsTheHold)
{
    const auto binding = MakeBinding<FloatPDTraits>(u"Value");
    slider->AppendBinding(binding.Get());
    // Makes the action fail with this text when the move to 40 runs it.
    dragging->failure = u"Value not accepted.";
    Press(X(20));
    Move(X(40));
    EXPECT_EQ(page.window.messages, std::vector<std::u16string>{u"Value not accepted."});
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_TRUE(slider->IsValueSettable());
    // The hold is over, so this move must not count. The value stays at 40, which the drag had set
    // before the action failed.
    Move(X(60));
    EXPECT_EQ(slider->GetValue(), 40.0f);
    binding->Write(25.0f);
    EXPECT_EQ(slider->GetValue(), 25.0f);
    // A release that still comes is no tap on the track.
    Release(X(60));
    EXPECT_EQ(slider->GetValue(), 25.0f);
    EXPECT_EQ(Count("released"), 0);
    slider->RemoveBindingAt(0);
}

// The play window takes the capture back (its page went, another window
// took the pointer, the logout came): the hold ends without its release; a
// value no action wrote goes back to where the press found it.
TEST_F(SliderTest, AHoldWhoseReleaseNeverComesEndsWhenTheCaptureIsTakenBack)
{
    // left is the value expected once the capture is gone. The first case keeps 45 because a
    // dragging action ran for it. A pending tap has not moved the value yet, and a drag without
    // dragging actions goes back to the 20 it started from.
    const struct {
        const char* what;
        bool draggingActions;
        bool touch;
        float pressAt;
        float left;
    } cases[] = {
        {"a drag that wrote as it went", true, false, 20.0f, 45.0f},
        {"a tap on the track still pending", true, false, 70.0f, 20.0f},
        {"a drag that wrote nothing yet", false, false, 20.0f, 20.0f},
        {"a touch drag", false, true, 20.0f, 20.0f},
    };
    const auto binding = MakeBinding<FloatPDTraits>(u"Value");
    slider->AppendBinding(binding.Get());
    // The cases without dragging actions come last.
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        // The case before left 30, so the start value is written again through the binding; this
        // also needs the earlier hold to be over.
        binding->Write(20.0f);
        page.journal.clear();
        // The removal lasts for the rest of the test, so the count is checked to keep the next
        // case from removing from an empty list.
        if (slider->GetDraggingActions().GetCount() != 0 && !one.draggingActions)
            slider->GetDraggingActions().Remove(slider.Get(), 0);
        if (one.touch)
            Gesture(Slider::kGestureBegin, X(one.pressAt));
        else
            Press(X(one.pressAt));
        if (one.touch)
            Gesture(Slider::kGestureUpdate, X(45));
        else
            Move(X(45));
        slider->OnCaptureLost(&page.window);
        EXPECT_FALSE(slider->IsDragging());
        EXPECT_TRUE(slider->IsValueSettable());
        EXPECT_EQ(slider->GetValue(), one.left);
        EXPECT_EQ(Count("released"), 0);
        binding->Write(30.0f);
        EXPECT_EQ(slider->GetValue(), 30.0f) << "the channel's value did not reach the slider";
        // A release that arrives late, by mouse or as the end of a gesture, must not pass for a
        // tap at 80.
        Release(X(80));
        if (one.touch)
            Gesture(Slider::kGestureEnd, X(80));
        EXPECT_EQ(slider->GetValue(), 30.0f) << "the late release moved the value";
        EXPECT_EQ(Count("released"), 0);
    }
    slider->RemoveBindingAt(0);
}

// A binding narrows the range while the operator drags past its new end:
// the value stays inside the range, the thumb on the track, and the release
// writes the value in range.
TEST_F(SliderTest, ARangeNarrowedDuringADragKeepsTheValueInsideIt)
{
    const struct {
        const char* what;
        float minimum;
        float maximum;
        float dragTo;
        float kept;
    } cases[] = {
        {"the top lowered under the thumb", 0.0f, 60.0f, 90.0f, 60.0f},
        {"the bottom raised over the thumb", 40.0f, 100.0f, 10.0f, 40.0f},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        // The range is widened again before the value is set, because SetValue would clamp to the
        // range left by the case before.
        slider->SetMinValue(0.0f);
        slider->SetMaxValue(100.0f);
        slider->SetValue(50.0f);
        Press(X(50));
        Move(X(one.dragTo));
        ASSERT_EQ(slider->GetValue(), one.dragTo);
        // In each case only one of the two calls narrows the range; the other repeats the bound
        // already in place.
        slider->SetMaxValue(one.maximum);
        slider->SetMinValue(one.minimum);
        EXPECT_EQ(slider->GetValue(), one.kept);
        // The pointer is still where the drag left it, for example at 90 with the maximum now 60,
        // so the release has to limit the value once more.
        Release(X(one.dragTo));
        EXPECT_EQ(slider->GetValue(), one.kept);
        EXPECT_TRUE(slider->IsValueSettable());
    }
}

} // namespace
} // namespace DrawingTests
