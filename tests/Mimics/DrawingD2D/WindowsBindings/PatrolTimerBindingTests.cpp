/*
 * Checks that patrol-timer numbers and states get from the fake host to bound properties, at start
 * and again on each tick. Numbers go to an ordinary target, while states need a property of their
 * own type or a converter, so a small page object is defined here to offer both a state and a
 * colour. The remaining tests cover which targets and converters a status binding accepts, how an
 * unknown value kind is handled, and what a clone takes over.
 */
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingFixture.h"

#include "Mimics/DrawingD2D/WindowsBindings/PatrolTimerStatusBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/PatrolTimerValueBinding.h"
#include "Mimics/DrawingLib/ConvertParams/PatrolTimerStatusConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/UInt32ToStringConvertParams.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;
using Drawing::Windows::PatrolTimerStatusBinding;
using Drawing::Windows::PatrolTimerValueBinding;

// A page object with a patrol-timer state and a colour to bind.
class PatrolTarget : public BindableObject {
public:
    static const TypeDescriptor StaticType;
    // The address of a descriptor identifies its property, both in the setters' notifications and
    // in the CanWriteDirectly checks.
    static StaticValuePropertyDescriptor<PatrolTimerStatusPDTraits> StatusPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ColorPD;

    const TypeDescriptor* GetType() const override { return &StaticType; }
    PatrolTimerStatus GetStatus() const { return _status; }
    // Passes the property's descriptor along with the field, so the change is announced under the
    // right property.
    void SetStatus(PatrolTimerStatus value) { SetNotified(_status, value, &StatusPD, InvalidationMode::None); }
    Color GetColor() const { return _color; }
    void SetColor(Color value) { SetNotified(_color, value, &ColorPD, InvalidationMode::None); }

private:
    PatrolTimerStatus _status = PatrolTimerStatus::Off;
    // Differs from the converter colours 11 to 14 used below, so an unwritten colour cannot pass
    // for a converted one.
    Color _color = Color(40);
};

// Holds just the addresses of the descriptors, so it can stand before their definitions.
PropertyDescriptor* const kPatrolTargetPDs[] = {&PatrolTarget::StatusPD, &PatrolTarget::ColorPD};
StaticValuePropertyDescriptor<PatrolTimerStatusPDTraits> PatrolTarget::StatusPD(
    PropertyInfo{u"Status"},
    MemberAccessors<PatrolTimerStatusPDTraits, &PatrolTarget::GetStatus, &PatrolTarget::SetStatus>());
StaticValuePropertyDescriptor<ColorPDTraits>
    PatrolTarget::ColorPD(PropertyInfo{u"Color"},
                          MemberAccessors<ColorPDTraits, &PatrolTarget::GetColor, &PatrolTarget::SetColor>());
// Names BindableObject as the base type and adds the two properties above. It is defined after the
// descriptors, because objects in one source file are initialised in order of definition.
const TypeDescriptor PatrolTarget::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr, kPatrolTargetPDs);

using PatrolTimerBindingTest = HostBindingFixture;

// Runs through the three kinds of number, then changes the host's value to see the target follow
// it.
TEST_F(PatrolTimerBindingTest, ValueBindingWritesTheChosenNumberAtStartAndOnEveryTick)
{
    const struct {
        const char16_t* type;
        uint32_t expected;
        const char* displayText;
    } cases[] = {
        {u"TimerValue", 120, "Patrol Timer Value: TimerValue"},
        {u"WarningLimit", 300, "Patrol Timer Value: WarningLimit"},
        {u"maxvalue", 600, "Patrol Timer Value: MaxValue"},
    };
    // The keys are the value kinds: 0 the timer value, 1 the warning limit, 2 the maximum. Three
    // different numbers make a mix-up of kinds visible.
    host.patrolTimerValues = {{0, 120}, {1, 300}, {2, 600}};
    for (const auto& test : cases) {
        SCOPED_TRACE(Narrow(test.type));
        // Each case has its own target, so a binding from an earlier case cannot write to the same
        // property.
        target = MakeObject<BindingTarget>();
        ObjectRef<Binding> binding = BindByName(*target, u"PatrolTimerValueBinding", u"UInt32");
        SetText(binding.Get(), u"TimerValueType", test.type);
        // A setting written as "maxvalue" is accepted and shown in its own spelling, "MaxValue".
        EXPECT_EQ(Narrow(binding->GetDisplayName().View()), test.displayText);
        Start();
        EXPECT_EQ(target->GetUInt32(), test.expected);

        // An unchanged value is written again on each tick.
        const int writesBefore = target->writes;
        Tick();
        EXPECT_EQ(target->GetUInt32(), test.expected);
        // The number itself is the same before and after the tick, so the write count is what
        // shows that the binding wrote.
        EXPECT_GT(target->writes, writesBefore);
        Stop();
    }

    // The value follows the host.
    target = MakeObject<BindingTarget>();
    // No value type is set, so the default one reads entry 0: 120 at first, and 119 after the
    // host's change and a tick.
    ObjectRef<Binding> binding = BindByName(*target, u"PatrolTimerValueBinding", u"UInt32");
    Start();
    EXPECT_EQ(target->GetUInt32(), 120u);
    host.patrolTimerValues[0] = 119;
    Tick();
    EXPECT_EQ(target->GetUInt32(), 119u);
}

// Kind 7 has neither an entry in the host nor a name. The target shows 0, the display text gets
// "(null)" and a failed check is reported.
TEST_F(PatrolTimerBindingTest, AValueKindTheHostDoesNotKeepShowsZero)
{
    TestSupport::RecordingFatalReporter reports;
    host.patrolTimerValues = {{0, 120}, {1, 300}, {2, 600}};
    ObjectRef<Binding> binding = BindByName(*target, u"PatrolTimerValueBinding", u"UInt32");
    auto* value = dynamic_cast<PatrolTimerValueBinding*>(binding.Get());
    ASSERT_NE(value, nullptr);
    // Uses the typed setter with a cast, because the text form offers no way to name a kind that
    // does not exist.
    value->SetTimerValueType(static_cast<Drawing::Windows::_ENUM_PATROLTIMERVALUE>(7));
    Start();
    EXPECT_EQ(target->GetUInt32(), 0u);
    EXPECT_EQ(Narrow(binding->GetDisplayName().View()), "Patrol Timer Value: (null)");
    EXPECT_TRUE(reports.HasExpression(u"false"));
}

// Two bindings of the same type sit on one object, one writing the state directly and one going
// through a converter, so each host state is checked along both paths.
TEST_F(PatrolTimerBindingTest, StatusReachesAStatusPropertyUnchangedAndAColourThroughItsConverter)
{
    auto patrol = MakeObject<PatrolTarget>();
    auto direct = MakeObject<PatrolTimerStatusBinding>();
    direct->SetTargetPropertyName(StringBuffer(u"Status"));
    patrol->AppendBinding(direct.Get());
    auto coloured = MakeObject<PatrolTimerStatusBinding>();
    coloured->SetTargetPropertyName(StringBuffer(u"Color"));
    auto colours = MakeObject<PatrolTimerStatusToColorConvertParams>();
    // The index is the number of the state, from 0 for Off to 3 for Alarm. Host state 2 is
    // therefore Warning and becomes Color(13).
    colours->Set<0>(Color(11));
    colours->Set<1>(Color(12));
    colours->Set<2>(Color(13));
    colours->Set<3>(Color(14));
    coloured->SetConvertParams(colours.Get());
    patrol->AppendBinding(coloured.Get());

    // The order 1, 3, 2, 0 follows a start at 2, so each tick must change both properties and a
    // missed one cannot go unnoticed.
    const struct {
        int32_t hostStatus;
        PatrolTimerStatus status;
        Color color;
    } cases[] = {
        {1, PatrolTimerStatus::Running, Color(12)},
        {3, PatrolTimerStatus::Alarm, Color(14)},
        {2, PatrolTimerStatus::Warning, Color(13)},
        {0, PatrolTimerStatus::Off, Color(11)},
    };
    // Set before attaching, so the first two checks see what starting alone writes, without a
    // tick.
    host.patrolTimerStatus = 2;
    patrol->AttachDataProvider(provider.Get());
    EXPECT_EQ(patrol->GetStatus(), PatrolTimerStatus::Warning);
    EXPECT_EQ(patrol->GetColor(), Color(13));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.hostStatus);
        host.patrolTimerStatus = test.hostStatus;
        Tick();
        EXPECT_EQ(patrol->GetStatus(), test.status);
        EXPECT_EQ(patrol->GetColor(), test.color);
    }
    // This object is local to the test and not the fixture's target, so it has to be detached
    // here.
    patrol->DetachDataProvider(provider.Get());
}

TEST_F(PatrolTimerBindingTest, StatusBindingFitsOnlyStatusTargetsAndStatusConverters)
{
    auto status = MakeObject<PatrolTimerStatusBinding>();
    PatrolTimerStatusBinding& binding = *status;
    EXPECT_EQ(Narrow(binding.GetSourceTypeName()), "PatrolTimerStatus");
    EXPECT_EQ(Narrow(binding.GetDisplayName().View()), "Patrol Timer Status");
    EXPECT_EQ(Narrow(binding.GetDescription()), "Binds the property to the status of the Patrol Timer");
    // A direct write needs a property of the state's own type; a colour or a number is refused.
    EXPECT_TRUE(binding.CanWriteDirectly(&PatrolTarget::StatusPD));
    EXPECT_FALSE(binding.CanWriteDirectly(&PatrolTarget::ColorPD));
    EXPECT_FALSE(binding.CanWriteDirectly(&BindingTarget::UInt32PD));
    // The three accepted converters all start from a patrol-timer state and differ in what they
    // produce. The one refused below starts from a number.
    EXPECT_TRUE(binding.IsCompatibleConvertParams(MakeObject<PatrolTimerStatusToColorConvertParams>().Get()));
    EXPECT_TRUE(binding.IsCompatibleConvertParams(MakeObject<PatrolTimerStatusToBoolConvertParams>().Get()));
    EXPECT_TRUE(binding.IsCompatibleConvertParams(MakeObject<PatrolTimerStatusToStringConvertParams>().Get()));
    EXPECT_FALSE(binding.IsCompatibleConvertParams(MakeObject<UInt32ToStringConvertParams>().Get()));

    auto value = MakeObject<PatrolTimerValueBinding>();
    EXPECT_EQ(Narrow(value->GetSourceTypeName()), "UInt32");
    EXPECT_EQ(Narrow(value->GetDescription()), "Binds the property to the Patrol Timer Value");
}

// Setting the default again raises nothing, while a new value raises one pair of notifications.
// The same binding is then played and cloned.
TEST_F(PatrolTimerBindingTest, ValueTypeNotifiesOnlyARealChangeAndIsCloned)
{
    auto binding = MakeObject<PatrolTimerValueBinding>();
    EXPECT_EQ(GetText(binding.Get(), u"TimerValueType"), u"TimerValue");
    {
        // The inner block ends the log before the binding goes on to be attached and cloned.
        NotificationLog log(binding.Get());
        binding->SetTimerValueType(Drawing::Windows::PatrolTimerTimerValue);
        EXPECT_TRUE(log.entries.empty());
        binding->SetTimerValueType(Drawing::Windows::PatrolTimerWarningLimit);
        EXPECT_EQ(log.entries, (std::vector<std::string>{"changing TimerValueType", "changed TimerValueType"}));
    }

    // Just the entry for the warning limit, the kind selected above.
    host.patrolTimerValues = {{1, 300}};
    binding->SetTargetPropertyName(StringBuffer(u"UInt32"));
    target->AppendBinding(binding.Get());
    Start();
    ObjectRef<Object> clone = binding->Clone();
    auto* copy = dynamic_cast<PatrolTimerValueBinding*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTimerValueType(), Drawing::Windows::PatrolTimerWarningLimit);
    EXPECT_FALSE(copy->IsActive());
    // Cloning must leave the original playing, while the copy starts out stopped.
    EXPECT_TRUE(binding->IsActive());
}

} // namespace
} // namespace WindowsBindingsTests
