/*
 * Checks the bindings that write to their target as time passes: date and time, value transitions,
 * filtered values and angles, and a fast tick counter. The tests bind them to a recording target,
 * start them, raise second, animation or refresh ticks through the fixture and compare the
 * recorded writes in order. Clearing the record between steps keeps the writes of one step apart
 * from earlier ones. Several tests also check that nothing is written before the start or after
 * the stop.
 */
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingTestFixture.h"

#include "Mimics/DrawingD2D/WindowsBindings/AnimationTickBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/FilteredValueBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ValueTransitionBinding.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/SteppedClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;
using Drawing::Windows::FilteredValueBinding;
using Drawing::Windows::ValueTransitionBinding;

class TimeDrivenBindingTest : public HostTickBindingFixture {};

TEST_F(TimeDrivenBindingTest, DateTimeShowsTheHostsTimeAtOnceThenTheTimeEachSecondCarries)
{
    // During a replay the host's time is the replay clock's, here a day
    // behind the PC's: the first value is the host's too, as every later one.
    const TestSupport::SteppedClock clock;
    // floor drops the fraction, since the host's time counts whole seconds. The offset of one day
    // makes a value taken from the PC's clock fail the comparison below.
    const int64_t replayed
        = std::chrono::floor<std::chrono::seconds>(clock.WallNow().time_since_epoch()).count() - 86400;
    host.currentTimeSeconds = replayed;
    Bind(u"DateTimeBinding", u"DateTime");
    Start();
    EXPECT_EQ(target->times, (std::vector<int64_t>{replayed}));

    // The event's time, not the clock: a replayed or shifted time shows as given.
    SecondTick(1000);
    // The same second twice gives two entries below: a second tick writes even when the value has
    // not changed.
    SecondTick(1000);
    SecondTick(86400);
    // Skips the first entry, which Start() wrote.
    EXPECT_EQ(std::vector<int64_t>(target->times.begin() + 1, target->times.end()),
              (std::vector<int64_t>{1000, 1000, 86400}));

    Stop();
    SecondTick(5);
    // The target keeps the last value it was given: stopping does not reset it, and the tick with
    // 5 comes too late.
    EXPECT_EQ(target->GetDateTime(), 86400);
    // Animation ticks are not its concern, nor a refresh tick within the
    // second it wrote.
    Start();
    // Starting again writes the host's time once more; drop that entry so that only the ticks
    // below count.
    target->Clear();
    AnimationTick(5);
    FormulaTick();
    EXPECT_TRUE(target->times.empty());
}

// The clock's second turns between two one-second ticks: the next refresh
// tick writes the host's time then, once, so the page's clock turns with the
// status bar's instead of up to a second after it.
TEST_F(TimeDrivenBindingTest, DateTimeTurnsWithTheClocksSecondAtTheRefreshTick)
{
    TestSupport::SteppedClock clock;
    const int64_t now = std::chrono::floor<std::chrono::seconds>(clock.WallNow().time_since_epoch()).count();
    host.currentTimeSeconds = now;
    Bind(u"DateTimeBinding", u"DateTime");
    Start();
    target->Clear();
    // Raises the refresh event with a chosen second, for which FormulaTick() has no argument.
    const auto refresh = [this](int64_t seconds) {
        Drawing::RaiseEvent<Drawing::FormulaBindingEvent>(host.GetFormulaBindingEventSource(), seconds);
    };
    refresh(now);
    EXPECT_TRUE(target->times.empty()) << "the second written already";
    // The clock and the host's time move on together, so the next refresh meets a second not yet
    // written. Of the two refreshes with now + 1, the first writes and the second finds that
    // second written already.
    clock.Advance(std::chrono::milliseconds(1000));
    host.currentTimeSeconds = now + 1;
    refresh(now + 1);
    refresh(now + 1);
    EXPECT_EQ(target->times, (std::vector<int64_t>{now + 1}));
}

// A switch of the time base writes the host's time again at once, for its
// text in the new base; a binding not started writes nothing.
TEST_F(TimeDrivenBindingTest, DateTimeWritesTheHostsTimeAgainAtATimeBaseSwitch)
{
    host.currentTimeSeconds = 1792886390;
    ObjectRef<Binding> binding = Bind(u"DateTimeBinding", u"DateTime");
    binding->OnTimeBaseChanged();
    EXPECT_TRUE(target->times.empty());
    Start();
    target->Clear();
    binding->OnTimeBaseChanged();
    EXPECT_EQ(target->times, (std::vector<int64_t>{1792886390}));
    Stop();
    target->Clear();
    binding->OnTimeBaseChanged();
    EXPECT_TRUE(target->times.empty());
}

// A second Activate() is reported but adds no second handler, so a tick still gives one write. In
// the same way a second Deactivate() is reported and leaves the binding silent.
TEST_F(TimeDrivenBindingTest, TickBindingsReportADoubleStartAndListenOnce)
{
    const struct {
        const char16_t* type;
        const char16_t* property;
    } cases[] = {
        {u"DateTimeBinding", u"DateTime"},
        {u"FilteredValueBinding", u"Float"},
        {u"FilteredAngleBinding", u"Float"},
        {u"FastTickBinding", u"Float"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Narrow(test.type));
        TestSupport::RecordingFatalReporter reports;
        // Started by hand, without a page.
        target = MakeObject<RecordingBindingTarget>();
        ObjectRef<Binding> binding = Bind(test.type, test.property);
        auto* formula = dynamic_cast<IFormulaBinding*>(binding.Get());
        ASSERT_NE(formula, nullptr);
        formula->Activate();
        formula->Activate();
        EXPECT_TRUE(reports.HasExpression(u"!_addedHandler"));
        target->Clear();
        AnimationTick(100);
        SecondTick(100);
        // The date binding takes the second tick and the other three take the animation tick, so
        // the sum over both records is one in each case. A handler added twice would make it two.
        EXPECT_EQ(target->floats.size() + target->times.size(), 1u);
        formula->Deactivate();
        // The report from the double activation is still held here, and its text contains this
        // one. The check therefore relies on HasExpression comparing whole expressions, not parts
        // of them.
        EXPECT_FALSE(reports.HasExpression(u"_addedHandler"));
        formula->Deactivate();
        EXPECT_TRUE(reports.HasExpression(u"_addedHandler"));
        target->Clear();
        AnimationTick(200);
        SecondTick(200);
        EXPECT_TRUE(target->floats.empty() && target->times.empty());
    }
}

// Each case is a script of flag changes and ticks. A run counts its time from the first tick after
// the change, not from SetActivate: in the first case the tick at 10000 writes the start value
// 0.0, and the one at 10500 writes 0 + 500 / 1000 = 0.5. A tick at or past the end writes the end
// value and ends the listening, so 25000, far beyond 20000 + 1000, still gives exactly 0.0.
TEST_F(TimeDrivenBindingTest, ValueTransitionRunsBetweenTheEndValuesOnlyWhenActivateChangesWhilePlaying)
{
    struct Step {
        enum Kind { SetActivate, Tick } kind;
        uint64_t value;      // the flag for SetActivate, the tick count for Tick
        float expected;      // the value written by a tick; NAN: nothing written
        bool stillListening; // after the step
    };
    // In the second case the flag goes off while the value is at 15.0. The new run does not
    // continue from there: its first tick, at 60, writes 20.0 and becomes the new time zero. The
    // tick at 110 then gives 20 - 10 * 50 / 100 = 15.0, and the one at 200, 140 ms into a run of
    // 100 ms, is held at 10.0.
    const struct {
        const char* name;
        float defaultValue;
        float activateValue;
        uint32_t transitionMs;
        std::vector<Step> steps;
    } cases[] = {
        {"up and back",
         0.0f,
         1.0f,
         1000,
         {{Step::SetActivate, 1, NAN, true},
          {Step::Tick, 10000, 0.0f, true},
          {Step::Tick, 10500, 0.5f, true},
          {Step::Tick, 11000, 1.0f, false},
          {Step::Tick, 11030, NAN, false},
          {Step::SetActivate, 0, NAN, true},
          {Step::Tick, 20000, 1.0f, true},
          {Step::Tick, 20250, 0.75f, true},
          {Step::Tick, 25000, 0.0f, false}}},
        {"a change while running restarts from the opposite end",
         10.0f,
         20.0f,
         100,
         {{Step::SetActivate, 1, NAN, true},
          {Step::Tick, 0, 10.0f, true},
          {Step::Tick, 50, 15.0f, true},
          {Step::SetActivate, 0, NAN, true},
          {Step::Tick, 60, 20.0f, true},
          {Step::Tick, 110, 15.0f, true},
          {Step::Tick, 200, 10.0f, false}}},
        {"all three equal starts nothing",
         0.0f,
         0.0f,
         1000,
         {{Step::SetActivate, 1, NAN, false}, {Step::Tick, 5, NAN, false}}},
        {"setting the same flag starts nothing",
         0.0f,
         1.0f,
         1000,
         {{Step::SetActivate, 0, NAN, false}, {Step::Tick, 5, NAN, false}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        target = MakeObject<RecordingBindingTarget>();
        auto binding = MakeObject<ValueTransitionBinding>();
        // Built directly instead of through Bind(), so that the end values and the time are in
        // place before the binding joins the target.
        binding->SetTargetPropertyName(StringBuffer(u"Float"));
        binding->SetDefaultValue(test.defaultValue);
        binding->SetActivateValue(test.activateValue);
        binding->SetTransitionTime(test.transitionMs);
        target->AppendBinding(binding.Get());
        Start();
        EXPECT_TRUE(target->floats.empty()); // starting writes nothing
        for (const Step& step : test.steps) {
            target->Clear();
            if (step.kind == Step::SetActivate)
                binding->SetActivate(step.value != 0);
            else
                AnimationTick(step.value);
            // NAN is unequal even to itself, so the mark for "nothing written" has to be found
            // with isnan and not with ==.
            if (std::isnan(step.expected)) {
                EXPECT_TRUE(target->floats.empty()) << "at " << step.value;
            } else {
                ASSERT_EQ(target->floats.size(), 1u) << "at " << step.value;
                EXPECT_NEAR(target->floats[0], step.expected, 1e-5) << "at " << step.value;
            }
            // Listening ends with the tick that writes the end value, not one tick later; the flag
            // is therefore checked after every step.
            EXPECT_EQ(binding->IsAnimating(), step.stillListening) << "at " << step.value;
        }
        Stop();
    }
}

TEST_F(TimeDrivenBindingTest, ValueTransitionWaitsForThePageAndStopsListeningWithIt)
{
    ObjectRef<Binding> binding = Bind(u"ValueTransitionBinding", u"Float");
    auto* transition = dynamic_cast<ValueTransitionBinding*>(binding.Get());
    ASSERT_NE(transition, nullptr);
    // The flag is stored while the page is not playing, but no run begins and ticks pass without a
    // write.
    transition->SetActivate(true);
    EXPECT_TRUE(transition->GetActivate());
    EXPECT_FALSE(transition->IsAnimating());
    AnimationTick(100);
    EXPECT_TRUE(target->floats.empty());

    Start();
    // The flag was true, so false is a change, and now that the binding is started a change begins
    // a run.
    transition->SetActivate(false);
    EXPECT_TRUE(transition->IsAnimating());
    Stop();
    EXPECT_FALSE(transition->IsAnimating());
    AnimationTick(100);
    // Stopping in the middle of a run drops it: neither Stop() nor the later tick writes an end
    // value.
    EXPECT_TRUE(target->floats.empty());
}

TEST_F(TimeDrivenBindingTest, FilteredValueGlidesInStepsAndLandsExactly)
{
    ObjectRef<Binding> binding = Bind(u"FilteredValueBinding", u"Float");
    auto* filtered = dynamic_cast<FilteredValueBinding*>(binding.Get());
    ASSERT_NE(filtered, nullptr);
    EXPECT_EQ(filtered->GetStepCount(), 30);
    Start();
    EXPECT_TRUE(target->floats.empty());
    AnimationTick(0); // the first tick shows Value at once
    EXPECT_EQ(target->floats, std::vector<float>{0.0f});

    // Value now jumps from 0 to 10, which the binding spreads over its 30 steps, one for each
    // animation tick.
    filtered->SetValue(10.0f);
    target->Clear();
    // Two ticks more than there are steps: the size check below fails if the binding goes on
    // writing after it has landed.
    for (uint64_t tick = 1; tick <= 32; ++tick)
        AnimationTick(tick * 30);
    ASSERT_EQ(target->floats.size(), 30u);
    // Step k has covered k / 30 of the way: the third write is 3 * 10 / 30 = 1.0 and the
    // twenty-ninth about 9.667.
    for (int k = 1; k <= 29; ++k)
        EXPECT_NEAR(target->floats[k - 1], k * 10.0f / 30.0f, 1e-4) << k;
    // The last write must equal Value exactly, while the steps before it may be off by float
    // rounding.
    EXPECT_EQ(target->floats[29], 10.0f);

    // Noise below the tolerance starts nothing.
    target->Clear();
    filtered->SetValue(10.0005f);
    // A value within the tolerance is not stored either, so GetValue() still gives the old one.
    EXPECT_EQ(filtered->GetValue(), 10.0f);
    AnimationTick(2000);
    EXPECT_TRUE(target->floats.empty());
}

TEST_F(TimeDrivenBindingTest, FilteredTransitionTimesGiveTheirStepCounts)
{
    // The counts fit 30 steps a second, cut to whole steps but at least one: 67 ms gives 67 * 30 /
    // 1000 = 2.01, so 2, and 20 ms gives 0.6, which is raised to 1. A time of 0 therefore still
    // takes one tick to land.
    const struct {
        uint32_t transitionMs;
        int32_t steps;
    } cases[] = {{1000, 30}, {100, 3}, {0, 1}, {20, 1}, {34, 1}, {67, 2}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.transitionMs);
        target = MakeObject<RecordingBindingTarget>();
        ObjectRef<Binding> binding = Bind(u"FilteredValueBinding", u"Float");
        auto* filtered = dynamic_cast<FilteredValueBinding*>(binding.Get());
        filtered->SetTransitionTime(test.transitionMs);
        EXPECT_EQ(filtered->GetStepCount(), test.steps);
        Start();
        // The first tick shows the starting value and is cleared below, so the writes counted
        // later belong to the glide to 6.0.
        AnimationTick(0);
        filtered->SetValue(6.0f);
        target->Clear();
        for (int32_t i = 0; i < test.steps + 2; ++i)
            AnimationTick(30 * (i + 1));
        ASSERT_EQ(target->floats.size(), static_cast<std::size_t>(test.steps));
        EXPECT_EQ(target->floats.back(), 6.0f);
        Stop();
    }
}

// After 10 of 30 steps the glide is a third of the way when the count drops to 3. The steps taken
// are then already past the new count, so an end test for equality would miss the end. The next
// tick has to write 100.0 itself, and the one after it nothing.
TEST_F(TimeDrivenBindingTest, ShorteningTheTransitionWhileItRunsStillLands)
{
    ObjectRef<Binding> binding = Bind(u"FilteredValueBinding", u"Float");
    auto* filtered = dynamic_cast<FilteredValueBinding*>(binding.Get());
    Start();
    AnimationTick(0);
    filtered->SetValue(100.0f);
    for (int i = 0; i < 10; ++i)
        AnimationTick(30 * (i + 1));
    filtered->SetTransitionTime(100); // 3 steps, already 10 taken
    target->Clear();
    AnimationTick(1000);
    AnimationTick(1030);
    EXPECT_EQ(target->floats, std::vector<float>{100.0f});
}

// Disabling removes the glide and also the rest after landing: each tick writes the current Value,
// so 4.0 appears twice although nothing changed in between.
TEST_F(TimeDrivenBindingTest, DisabledFilteredValueWritesValueOnEveryTick)
{
    ObjectRef<Binding> binding = Bind(u"FilteredValueBinding", u"Float");
    auto* filtered = dynamic_cast<FilteredValueBinding*>(binding.Get());
    filtered->SetDisabled(true);
    Start();
    filtered->SetValue(4.0f);
    AnimationTick(10);
    AnimationTick(40);
    filtered->SetValue(-3.0f);
    AnimationTick(70);
    EXPECT_EQ(target->floats, (std::vector<float>{4.0f, 4.0f, -3.0f}));
}

TEST_F(TimeDrivenBindingTest, FilteredAngleTurnsTheShorterWayAndStaysInRange)
{
    // From 350 to 10 the shorter way is +20, so four steps of 5 give 355, then 360 wrapped to 0,
    // then 5 and 10. From 0 to 180 both ways are equally long and the downward one is taken: 0 -
    // 45 wraps to 315. From 90 to 170 no wrap is needed.
    const struct {
        float from;
        float to;
        std::vector<float> expected; // N = 4: three steps, then the target
    } cases[] = {
        {350.0f, 10.0f, {355.0f, 0.0f, 5.0f, 10.0f}},
        {10.0f, 350.0f, {5.0f, 0.0f, 355.0f, 350.0f}},
        {0.0f, 180.0f, {315.0f, 270.0f, 225.0f, 180.0f}},
        {90.0f, 170.0f, {110.0f, 130.0f, 150.0f, 170.0f}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.from << " to " << test.to);
        target = MakeObject<RecordingBindingTarget>();
        ObjectRef<Binding> binding = Bind(u"FilteredAngleBinding", u"Float");
        auto* filtered = dynamic_cast<FilteredValueBinding*>(binding.Get());
        ASSERT_NE(filtered, nullptr);
        filtered->SetTransitionTime(134); // 4 steps
        // Set before the first tick, this angle is shown at once without a glide and becomes the
        // start of the turn to test.to.
        filtered->SetValue(test.from);
        Start();
        AnimationTick(0);
        filtered->SetValue(test.to);
        target->Clear();
        for (int i = 0; i < 6; ++i)
            AnimationTick(30 * (i + 1));
        ASSERT_EQ(target->floats.size(), test.expected.size());
        for (std::size_t i = 0; i < test.expected.size(); ++i) {
            EXPECT_NEAR(target->floats[i], test.expected[i], 1e-3) << i;
            // The tolerance alone would accept -0.0005 where 0 is expected, so the range is
            // checked separately: 0 is allowed, 360 is not.
            EXPECT_GE(target->floats[i], 0.0f);
            EXPECT_LT(target->floats[i], 360.0f);
        }
        Stop();
    }
}

TEST_F(TimeDrivenBindingTest, FastTickWrapsEvery36SecondsAndDividesTheCount)
{
    // The tick count is first reduced modulo 36000 and then divided: 36000 * 5 + 1500 leaves 1500,
    // and 1500 / 100 = 15. A divisor below one enlarges the result: 72010 leaves 10, and 10 / 0.5
    // = 20.
    const struct {
        float divisor;
        uint64_t tickMs;
        float expected;
    } cases[] = {
        {1.0f, 0, 0.0f},          {1.0f, 35999, 35999.0f},           {1.0f, 36000, 0.0f},
        {100.0f, 35999, 359.99f}, {100.0f, 36000 * 5 + 1500, 15.0f}, {0.5f, 72010, 20.0f},
    };
    ObjectRef<Binding> binding = Bind(u"FastTickBinding", u"Float");
    // The name FastTickBinding creates an AnimationTickBinding, so type checks and casts need the
    // class and not the name.
    EXPECT_EQ(binding->GetType(), &Drawing::Windows::AnimationTickBinding::StaticType);
    auto* tick = dynamic_cast<Drawing::Windows::AnimationTickBinding*>(binding.Get());
    Start();
    EXPECT_TRUE(target->floats.empty());
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.divisor << " at " << test.tickMs);
        // The divisor changes while the binding is started; the next tick already uses the new
        // one.
        tick->SetDivisor(test.divisor);
        target->Clear();
        AnimationTick(test.tickMs);
        ASSERT_EQ(target->floats.size(), 1u);
        EXPECT_NEAR(target->floats[0], test.expected, 1e-3);
    }
    // Not running silences the ticks although the binding is still started.
    tick->SetRunning(false);
    target->Clear();
    AnimationTick(1234);
    EXPECT_TRUE(target->floats.empty());
}

TEST_F(TimeDrivenBindingTest, ClonesKeepTheSettingsButNotTheSubscription)
{
    ObjectRef<Binding> binding = Bind(u"FastTickBinding", u"Float");
    auto* tick = dynamic_cast<Drawing::Windows::AnimationTickBinding*>(binding.Get());
    tick->SetDivisor(10.0f);
    Start();
    ObjectRef<Object> clone = binding->Clone();
    auto* copy = dynamic_cast<Drawing::Windows::AnimationTickBinding*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDivisor(), 10.0f);
    auto other = MakeObject<RecordingBindingTarget>();
    other->AppendBinding(copy);
    AnimationTick(500);
    // The source is started and takes this tick, but the clone has no handler of its own yet.
    EXPECT_TRUE(other->floats.empty());
    TestSupport::RecordingFatalReporter reports;
    // A clone that had copied the source's handler flag would be reported here as activated twice.
    copy->Activate(); // not started yet: no report
    EXPECT_TRUE(reports.Empty());
    AnimationTick(500);
    // 500 / 10 = 50 shows the copied divisor at work, and the single entry shows that the earlier
    // tick was not made up for.
    EXPECT_EQ(other->floats, std::vector<float>{50.0f});
    // Activated by hand, so it is deactivated by hand as well.
    copy->Deactivate();
}

} // namespace
} // namespace WindowsBindingsTests
