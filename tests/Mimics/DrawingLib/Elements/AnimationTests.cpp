/*
 * Drives an animation by hand, passing the clock value to Start and Update. Values are added
 * first, Start then fixes the starting time, and each Update writes from + (to - from) * elapsed /
 * duration into the target properties until the duration is used up and the state becomes
 * Finished. The tests read the results back from a box or a test object, and one of them breaks
 * this order of calls on purpose.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"

#include "Mimics/DrawingLib/Elements/Animation.h"
#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <string>

namespace DrawingTests {
namespace {

using namespace Drawing;

// Draw and Invalidate do nothing, so the box can be moved without a renderer or a page around it.
class AnimatedBox : public MovableSizableRectangularElement {
public:
    void Draw(IRenderer&, const DrawContext&) override {}
    void Invalidate() override {}
};

// Compares each component with a rounding tolerance, as interpolated floats need not match to the
// last bit.
void ExpectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

class AnimationTest : public ::testing::Test {
protected:
    ObjectRef<AnimatedBox> box = MakeObject<AnimatedBox>();
    const Rect from{0, 0, 100, 50};
    const Rect to{100, 200, 300, 150};
};

TEST_F(AnimationTest, MovesLinearlyAndEndsExactlyOnTarget)
{
    auto animation = Animation::Create(from, to, 250, box.Get());
    EXPECT_EQ(animation->GetState(), Animation::State::AddingValues);
    const Rect before = box->GetRect();
    animation->Start(1000);
    EXPECT_EQ(animation->GetState(), Animation::State::Running);
    ExpectRect(box->GetRect(), before); // Start writes nothing

    // 125 of 250 have passed, so the fraction is 0.5: x is 0 + 100 * 0.5 = 50 and the width is 100
    // + 200 * 0.5 = 200.
    animation->Update(1125);
    ExpectRect(box->GetRect(), Rect{50, 100, 200, 100});
    EXPECT_EQ(animation->GetState(), Animation::State::Running);

    // 300 have passed, more than the 250 allowed. An unlimited fraction of 1.2 would put x at 120
    // instead of 100.
    animation->Update(1300);
    ExpectRect(box->GetRect(), to);
    EXPECT_EQ(animation->GetState(), Animation::State::Finished);
}

TEST_F(AnimationTest, UpdateBeforeStartTimeWrapsToTheEnd)
{
    auto animation = Animation::Create(from, to, 250, box.Get());
    animation->Start(1000);
    // Taken as unsigned, 999 - 1000 is a huge elapsed time, so the animation counts as over.
    animation->Update(999);
    ExpectRect(box->GetRect(), to);
    EXPECT_EQ(animation->GetState(), Animation::State::Finished);
}

TEST_F(AnimationTest, ZeroDurationJumpsToTheEnd)
{
    // Elapsed and duration are both 0 here, so the end must be reached without relying on their
    // quotient.
    auto animation = Animation::Create(from, to, 0, box.Get());
    animation->Start(5);
    animation->Update(5);
    ExpectRect(box->GetRect(), to);
    EXPECT_EQ(animation->GetState(), Animation::State::Finished);
}

TEST_F(AnimationTest, RetargetingKeepsFractionAndOtherValues)
{
    auto other = MakeObject<TestTarget>();
    auto animation = Animation::Create(from, to, 200, box.Get());
    animation->AddValue(other.Get(), &TestTarget::FloatValuePD, 0, 10);
    animation->Start(0);
    animation->Update(100);

    // Only the rectangle's end values are replaced and the clock runs on. At 150 of 200 the
    // fraction is 0.75: x is 1000 + 1000 * 0.75 = 1750, and the other object's value is 10 * 0.75
    // = 7.5.
    animation->SetValues(Rect{1000, 1000, 10, 10}, Rect{2000, 3000, 50, 90});
    animation->Update(150);
    ExpectRect(box->GetRect(), Rect{1750, 2500, 40, 70});
    EXPECT_FLOAT_EQ(other->GetFloatValue(), 7.5f);
}

TEST_F(AnimationTest, DestroyingLeavesPropertiesWhereTheyAre)
{
    auto animation = Animation::Create(from, to, 250, box.Get());
    animation->Start(0);
    animation->Update(125);
    // Destroying a half-finished animation neither jumps to the target nor goes back to the start.
    animation.reset();
    ExpectRect(box->GetRect(), Rect{50, 100, 200, 100});
}

TEST_F(AnimationTest, MisuseIsReportedAndExecutionGoesOn)
{
    // Collects the failed assertions while it is in scope, so the calls after each misuse still
    // run.
    TestSupport::RecordingFatalReporter assertions;
    auto other = MakeObject<TestTarget>();
    other->SetBoolValue(false);
    Animation animation(100);

    animation.Update(10); // before Start: writes nothing
    animation.AddValue(other.Get(), &TestTarget::BoolValuePD, 0, 1);
    animation.AddValue(other.Get(), &TestTarget::FloatValuePD, 0, 1);
    animation.Start(0);
    animation.AddValue(other.Get(), &TestTarget::CoordValuePD, 0, 4); // still appended
    animation.Update(100);

    EXPECT_FALSE(other->GetBoolValue());
    EXPECT_FLOAT_EQ(other->GetFloatValue(), 1.0f);
    EXPECT_FLOAT_EQ(other->GetCoordValue(), 4.0f);
    // The texts are the source of the failed assertions in the order they failed, so rewording an
    // assertion in Animation means changing this list too.
    EXPECT_EQ(assertions.Expressions(),
              (std::vector<std::u16string>{
                  u"_state == State::Running",
                  u"(dynamic_cast<const CoordPropertyDescriptor*>(pd) != nullptr) || "
                  u"(dynamic_cast<const FloatPropertyDescriptor*>(pd) != nullptr)",
                  u"_state == State::AddingValues",
                  u"false",
              }));
}

} // namespace
} // namespace DrawingTests
