/*
 * Plays alarm-count and allowance-check bindings against a fake host that holds the answers and
 * logs the alarm-count requests. Starting a binding makes it ask and write at once; after that
 * each formula tick makes it ask again until it is stopped. Some tests start bindings through the
 * data provider, others call Activate and Deactivate directly to reach the subscription itself.
 * Clearing the request log just before a step makes the count that follows belong to that step
 * alone.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelBindingTestSupport.h"

#include "Mimics/DrawingD2D/WindowsBindings/AlarmCountBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/AllowanceCheckBinding.h"
#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"
#include "Mimics/DrawingLib/ConvertParams/UInt32ToStringConvertParams.h"
#include "Mimics/DrawingLib/Events/FormulaBindingEvent.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;
using Drawing::Windows::AlarmCountBinding;
using Drawing::Windows::AllowanceCheckBinding;
using Request = std::tuple<int32_t, int32_t, int32_t>;

class HostBindingTest : public ::testing::Test {
protected:
    // Detaches a page that a test left playing, before the members are destroyed.
    void TearDown() override { Stop(); }

    void Start() { target->AttachDataProvider(provider.Get()); }
    void Stop()
    {
        // The check lets a test that has already stopped the page pass through TearDown without a
        // second detach.
        if (target->GetDataProvider() != nullptr)
            target->DetachDataProvider(provider.Get());
    }
    // The time is the same on each tick, so a changed value must come from the host's data and not
    // from the event.
    void Tick() { RaiseEvent<FormulaBindingEvent>(host.GetFormulaBindingEventSource(), int64_t{1700000000}); }

    TestSupport::FakeDrawingApplication host;
    ObjectRef<BackgroundDataProvider> provider = BackgroundDataProvider::Create(nullptr);
    ObjectRef<BindingTarget> target = MakeObject<BindingTarget>();
};

// Values 5, 7 and 9 mark the three phases: 5 arrives with Start, 7 with a tick, and 9 only after
// the restart.
TEST_F(HostBindingTest, AlarmCountShowsAtOnceThenFollowsTheTicksWhilePlaying)
{
    // The key is group, priority filter and acknowledged filter; -1, 0, 0 is what a binding with
    // default settings asks for.
    host.alarmCounts[{-1, 0, 0}] = 5;
    ObjectRef<Binding> binding = BindByName(*target, u"AlarmCountBinding", u"UInt32");
    Start();
    EXPECT_EQ(target->GetUInt32(), 5u);

    host.alarmCounts[{-1, 0, 0}] = 7;
    Tick();
    EXPECT_EQ(target->GetUInt32(), 7u);

    Stop();
    host.alarmCounts[{-1, 0, 0}] = 9;
    Tick();
    // The tick after Stop must not fetch the 9; the target keeps the last value written.
    EXPECT_EQ(target->GetUInt32(), 7u);

    // Started again, it asks once per tick, not twice.
    Start();
    EXPECT_EQ(target->GetUInt32(), 9u);
    // Drops the request made by Start. A handler left over from the first run would make the next
    // tick log two requests.
    host.alarmCountRequests.clear();
    Tick();
    EXPECT_EQ(host.alarmCountRequests.size(), 1u);
}

// Group and priority exclude each other, and the one set last resets the other. With priority
// Warning and then group 5 the request is 5, 0; in the opposite order it is -1, 3. The
// acknowledged filter is independent of both.
TEST_F(HostBindingTest, AlarmCountFiltersAsTheLastSettingLeavesThem)
{
    struct FilterCase {
        const char* name;
        // Kept as an ordered list, since the order in which the settings are applied decides the
        // result.
        std::vector<std::pair<std::u16string, std::u16string>> settings;
        Request request;
        const char* displayText;
    };
    const FilterCase cases[] = {
        {"defaults", {}, {-1, 0, 0}, "AlarmCount AllAlarms AllAlarms"},
        {"group wins over an earlier priority",
         {{u"AlarmPriorityFilter", u"Warning"},
          {u"AlarmGroup", u"5"},
          {u"AlarmAcknowledgedFilter", u"UnAcknowledgedAlarms"}},
         {5, 0, 2},
         "AlarmCount (Only Group5 UnAcknowledgedAlarms)"},
        {"priority wins over an earlier group",
         {{u"AlarmGroup", u"5"}, {u"AlarmPriorityFilter", u"warning"}},
         {-1, 3, 0},
         "AlarmCount Warning AllAlarms"},
        {"negative group resets the priority",
         {{u"AlarmPriorityFilter", u"Caution"}, {u"AlarmGroup", u"-2"}},
         {-2, 0, 0},
         "AlarmCount (Only Group-2 AllAlarms)"},
        {"acknowledged alarms of a group",
         {{u"AlarmGroup", u"3"}, {u"AlarmAcknowledgedFilter", u"AcknowledgedAlarms"}},
         {3, 0, 1},
         "AlarmCount (Only Group3 AcknowledgedAlarms)"},
        {"group out of range is asked as it is",
         {{u"AlarmGroup", u"256"}},
         {256, 0, 0},
         "AlarmCount (Only Group256 AllAlarms)"},
    };
    for (const FilterCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A new binding for each case, so that no filter carries over from the case before.
        auto binding = MakeObject<AlarmCountBinding>();
        for (const auto& [name, text] : test.settings)
            SetText(binding.Get(), name, text);
        // The display text uses the setting's own spelling: the lower-case "warning" is accepted
        // and shown as "Warning".
        EXPECT_EQ(Narrow(binding->GetDisplayName().View()), test.displayText);
        host.alarmCountRequests.clear();
        binding->SetTargetPropertyName(StringBuffer(u"UInt32"));
        target->AppendBinding(binding.Get());
        // Activate asks the host once without a provider or a tick; stopping straight away keeps
        // the log at that single request.
        binding->Activate();
        binding->Deactivate();
        // Must be fatal, because front() on an empty log is undefined.
        ASSERT_EQ(host.alarmCountRequests.size(), 1u);
        EXPECT_EQ(host.alarmCountRequests.front(), test.request);
        // Takes off the binding just appended, so the shared target does not collect one per case.
        target->RemoveBindingAt(target->GetBindingCount() - 1);
    }
}

// Calls the interface directly, since the page's own Start and Stop would not start the same
// binding twice in a row.
TEST_F(HostBindingTest, StartingTwiceOrStoppingTwiceIsReportedAndSubscribesOnce)
{
    TestSupport::RecordingFatalReporter reports;
    ObjectRef<Binding> binding = BindByName(*target, u"AlarmCountBinding", u"UInt32");
    auto* formula = dynamic_cast<IFormulaBinding*>(binding.Get());
    ASSERT_NE(formula, nullptr);
    formula->Activate();
    EXPECT_TRUE(reports.Empty());
    formula->Activate();
    // The second start is reported but adds no second handler, which the single request after the
    // tick confirms.
    EXPECT_TRUE(reports.HasExpression(u"!_addedHandler"));

    host.alarmCountRequests.clear();
    Tick();
    EXPECT_EQ(host.alarmCountRequests.size(), 1u);

    formula->Deactivate();
    // "!_addedHandler" is already recorded at this point, so this check relies on whole
    // expressions being compared, not parts of them.
    EXPECT_FALSE(reports.HasExpression(u"_addedHandler"));
    formula->Deactivate();
    EXPECT_TRUE(reports.HasExpression(u"_addedHandler"));
    host.alarmCountRequests.clear();
    Tick();
    EXPECT_TRUE(host.alarmCountRequests.empty());
}

// Both references end with the inner block and Deactivate is not called. The subscription has to
// end with the binding, or the tick would reach a destroyed object.
TEST_F(HostBindingTest, ABindingThatGoesWhileStartedLeavesNoSubscription)
{
    {
        auto other = MakeObject<BindingTarget>();
        auto binding = MakeObject<AlarmCountBinding>();
        binding->SetTargetPropertyName(StringBuffer(u"UInt32"));
        other->AppendBinding(binding.Get());
        binding->Activate();
    }
    host.alarmCountRequests.clear();
    Tick();
    EXPECT_TRUE(host.alarmCountRequests.empty());
}

// The original is playing when it is cloned. The copy takes over group 4 but not the started
// state, so it can be activated without tripping the handler check.
TEST_F(HostBindingTest, CloneOfAStartedBindingStartsAndStopsOnItsOwn)
{
    // Listens through the whole test, so the final check covers the copy's start and stop as well
    // as the original's.
    TestSupport::RecordingFatalReporter reports;
    host.alarmCounts[{4, 0, 0}] = 3;
    ObjectRef<Binding> binding = BindByName(*target, u"AlarmCountBinding", u"UInt32");
    SetText(binding.Get(), u"AlarmGroup", u"4");
    Start();
    ObjectRef<Object> clone = binding->Clone();
    auto* copy = dynamic_cast<AlarmCountBinding*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAlarmGroup(), 4);
    EXPECT_FALSE(copy->IsActive());
    auto other = MakeObject<BindingTarget>();
    other->AppendBinding(copy);
    copy->Activate();
    EXPECT_EQ(other->GetUInt32(), 3u);
    copy->Deactivate();
    EXPECT_TRUE(reports.Empty());
}

TEST_F(HostBindingTest, WritesGoThroughTheConverterOrNowhere)
{
    host.alarmCounts[{-1, 0, 0}] = 12;
    // The text property gets the count 12 as "12" through the convert parameters.
    ObjectRef<Binding> text = BindByName(*target, u"AlarmCountBinding", u"Text");
    text->SetConvertParams(MakeObject<UInt32ToStringConvertParams>().Get());
    // A flash state cannot take a count: nothing is written, nothing reported.
    ObjectRef<Binding> flash = BindByName(*target, u"AlarmCountBinding", u"Flash");
    // Created after both bindings are set up, so it hears what starting them reports.
    TestSupport::RecordingFatalReporter reports;
    Start();
    EXPECT_EQ(Narrow(target->GetText().View()), "12");
    // The value the target had before Start, showing that the count was not written.
    EXPECT_EQ(target->GetFlash(), FlashState::Flashing);
    EXPECT_TRUE(reports.Empty());
}

// Each operation runs once allowed and once refused, and the answer is flipped in between to show
// that a tick reads it again.
TEST_F(HostBindingTest, AllowanceCheckAsksForItsOperation)
{
    const struct {
        const char16_t* allowWhat;
        int32_t kind;
        const char* displayText;
    } cases[] = {
        {u"Channel Config Change", 0, "Allowance Check: Channel Config Change"},
        {u"acknowledge channel", 1, "Allowance Check: Acknowledge Channel"},
        {u"Mouse Menu Allowed", 2, "Allowance Check: Mouse Menu Allowed"},
    };
    for (const auto& test : cases) {
        for (const bool allowed : {true, false}) {
            SCOPED_TRACE(test.displayText);
            host.allowedOperations.clear();
            // The number is the operation the binding must ask the host for; no other operation
            // has an entry during this pass.
            host.allowedOperations[test.kind] = allowed;
            auto playing = MakeObject<BindingTarget>();
            // Starts from the opposite answer, so the expected value cannot be there before the
            // binding writes it.
            playing->SetBool(!allowed);
            ObjectRef<Binding> binding = BindByName(*playing, u"AllowanceCheckBinding", u"Bool");
            SetText(binding.Get(), u"AllowWhat", test.allowWhat);
            EXPECT_EQ(Narrow(binding->GetDisplayName().View()), test.displayText);
            auto* formula = dynamic_cast<IFormulaBinding*>(binding.Get());
            formula->Activate();
            EXPECT_EQ(playing->GetBool(), allowed);
            host.allowedOperations[test.kind] = !allowed;
            Tick();
            EXPECT_EQ(playing->GetBool(), !allowed);
            // Stopped before the pass ends, because the target and the binding are local to it.
            formula->Deactivate();
        }
    }
}

TEST_F(HostBindingTest, AnUnknownSettingIsReportedInTheDisplayText)
{
    TestSupport::RecordingFatalReporter reports;
    auto binding = MakeObject<AllowanceCheckBinding>();
    // The value 9 lies outside the three operations tested above, so there is no name to show: the
    // text gets "(null)" and a failed check is reported.
    binding->SetAllowWhat(static_cast<Drawing::Windows::ENUM_ALLOW_WHAT>(9));
    EXPECT_EQ(Narrow(binding->GetDisplayName().View()), "Allowance Check: (null)");
    EXPECT_TRUE(reports.HasExpression(u"false"));
}

} // namespace
} // namespace WindowsBindingsTests
