/*
 * Tests the application events that watch a bound value and trigger when a batch of data changes
 * it, or when a changed batch also satisfies a comparison. A fixture ties an event, its owner and
 * a recording data provider together: bindings are added first, the event is then attached to the
 * owner, and each batch writes through a binding while a counter records the triggers.
 * Table-driven tests feed a series of values and compare the pattern of firings. The remaining
 * tests cover rounding, type registration, and what happens when owners, providers and events are
 * attached, detached or destroyed.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"

#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"
#include "Mimics/DrawingLib/Events/ValueChangedEvent.h"
#include "Mimics/DrawingLib/Events/ValueCompareEvent.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace DrawingTests {
namespace {

using namespace Drawing;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The context must point to an int that outlives the subscription. Removal passes the same
// function and context as the registration.
void CountTrigger(void* context, TypedAppEvent*) { ++*static_cast<int*>(context); }

// An event held by an attached owner, fed by bindings on "Value" and
// "Comperand", with its triggers counted.
template <class Event>
class EventFixture {
public:
    EventFixture()
    {
        AddEventHandler<TypedAppEvent::TriggeredEvent>(event.Get(), CountTrigger, &triggers);
        owner->AttachDataProvider(&provider);
    }
    // Undoes the setup while all members are still alive. The owner check is needed because a test
    // may have detached the event itself, or never attached it, and detaching from the wrong owner
    // is reported as an error.
    ~EventFixture()
    {
        if (event->GetOwner() != nullptr)
            event->DetachFromOwner(owner.Get());
        owner->DetachDataProvider(&provider);
        RemoveEventHandler<TypedAppEvent::TriggeredEvent>(event.Get(), CountTrigger, &triggers);
    }

    // The local reference ends with this method, so the returned pointer relies on the event
    // keeping the binding after AppendBinding. Use it only while the event lives.
    TestFloatBinding* Bind(const char16_t* property)
    {
        auto binding = MakeBinding<FloatPDTraits>(property);
        event->AppendBinding(binding.Get());
        return binding.Get();
    }

    // One batch of channel values; answers whether the event fired.
    bool Batch(TestFloatBinding* binding, float value)
    {
        // Compares the count before and after, so the answer is whether the event fired at all,
        // not how many times.
        const int before = triggers;
        provider.RunBatch([&] { binding->Write(value); });
        return triggers != before;
    }

    // Declared first and so destroyed last, after the event and owner that were attached to it.
    RecordingDataProvider provider;
    ObjectRef<TestTarget> owner = MakeObject<TestTarget>();
    ObjectRef<Event> event = MakeObject<Event>();
    int triggers = 0;
};

TEST(ApplicationEventTypeTest, RegisteredNamesAndDescriptors)
{
    struct Expected {
        const char16_t* className;
        std::vector<std::u16string_view> properties;
    };
    const Expected expected[] = {
        {u"ValueChangedEvent", {u"Value", u"RoundToInteger"}},
        {u"ValueCompareEvent", {u"Value", u"Comperand", u"Comparator", u"RoundToInteger"}},
    };
    // The common base has no class name, unlike the two concrete events, which are found by theirs
    // below.
    EXPECT_EQ(AppEvent::StaticType.GetClassName(), nullptr);
    for (const Expected& e : expected) {
        const std::u16string_view name = e.className;
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetBase(), &AppEvent::StaticType);
        EXPECT_EQ(type->GetDisplayName(), nullptr);
        ASSERT_NE(type->GetFactory(), nullptr);
        std::vector<std::u16string_view> names;
        for (PropertyDescriptor* pd : type->GetDescriptors())
            names.emplace_back(pd->GetName());
        // Compares whole lists, so a property that is added, missing or in a different order fails
        // the test.
        EXPECT_EQ(names, e.properties);
    }
    EXPECT_EQ(std::u16string_view(ComparatorTypePDTraits::GetDataTypeName()), u"ComparatorType");
    EXPECT_EQ(std::u16string_view(kComparatorTypeNames[1].name), u"Greater Than");
}

// Each entry in batches is written in its own batch, and the entry of fires at the same position
// tells whether that batch must trigger.
struct ChangedCase {
    const char* name;
    bool roundToInteger;
    std::vector<float> batches;
    std::vector<bool> fires;
};

TEST(ValueChangedEventTest, FiresOnceForEachBatchThatChangedTheValue)
{
    // A value fires only when it differs from a known earlier one. With rounding, 2.2 and 2.4 both
    // become 2 and stay silent, while 2.6 becomes 3 and fires. After a not-a-number the next value
    // counts as a first one again: in the last case 2 is silent and 3 fires.
    const ChangedCase cases[] = {
        {"first value does not fire", true, {5, 6, 6, 7}, {false, true, false, true}},
        {"rounded values that stay equal", true, {2.2f, 2.4f, 2.6f}, {false, false, true}},
        {"without rounding every change fires", false, {2.2f, 2.4f}, {false, true}},
        {"not-a-number never fires", true, {1, kNaN, 2, 3}, {false, false, false, true}},
    };
    for (const ChangedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that no previous value or trigger count carries over.
        EventFixture<ValueChangedEvent> f;
        f.event->SetRoundToInteger(c.roundToInteger);
        TestFloatBinding* value = f.Bind(u"Value");
        f.event->AttachToOwner(f.owner.Get());
        std::vector<bool> fired;
        for (float v : c.batches)
            fired.push_back(f.Batch(value, v));
        EXPECT_EQ(fired, c.fires);
    }
}

TEST(ValueChangedEventTest, RoundsHalvesAwayFromZero)
{
    auto event = MakeObject<ValueChangedEvent>();
    // A new event holds not-a-number, which stands for no value yet and explains why the first
    // batch does not fire.
    EXPECT_TRUE(std::isnan(event->GetValue()));
    event->SetValue(2.5f);
    EXPECT_EQ(event->GetValue(), 3.0f);
    event->SetValue(-2.5f);
    EXPECT_EQ(event->GetValue(), -3.0f);
}

struct CompareCase {
    const char* name;
    ComparatorType comparator;
    float comperand;
    std::vector<float> batches;
    std::vector<bool> fires;
};

TEST(ValueCompareEventTest, FiresOnChangedBatchesWhereComparisonHolds)
{
    // Both conditions must hold: the batch changed something and the comparison is true. In the
    // first case 9 fails the comparison, 11 and the first 12 fire, and the second 12 is unchanged.
    // An unknown comparator matches nothing, whatever the value.
    const CompareCase cases[] = {
        {"greater than, rising", ComparatorType::GreaterThan, 10, {9, 11, 12, 12}, {false, true, true, false}},
        {"equals", ComparatorType::EqualsTo, 5, {4, 5, 5, 6}, {false, true, false, false}},
        {"less than", ComparatorType::LessThan, 5, {6, 4, 3}, {false, true, true}},
        {"unknown comparator", static_cast<ComparatorType>(7), 5, {1, 2, 9}, {false, false, false}},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        EventFixture<ValueCompareEvent> f;
        f.event->SetComparator(c.comparator);
        f.event->SetComperand(c.comperand);
        TestFloatBinding* value = f.Bind(u"Value");
        f.event->AttachToOwner(f.owner.Get());
        std::vector<bool> fired;
        for (float v : c.batches)
            fired.push_back(f.Batch(value, v));
        EXPECT_EQ(fired, c.fires);
    }
}

TEST(ValueCompareEventTest, ComperandChangeAloneFires)
{
    EventFixture<ValueCompareEvent> f;
    f.event->SetComparator(ComparatorType::GreaterThan);
    TestFloatBinding* value = f.Bind(u"Value");
    TestFloatBinding* comperand = f.Bind(u"Comperand");
    f.event->AttachToOwner(f.owner.Get());

    // Writes both properties inside one batch, so the event judges the new pair together rather
    // than a mix of new value and old comperand.
    auto batch = [&](float v, float c) {
        const int before = f.triggers;
        f.provider.RunBatch([&] {
            value->Write(v);
            comperand->Write(c);
        });
        return f.triggers != before;
    };
    // With greater than, 5 against 10 fails. Lowering the comperand to 4 fires although the value
    // stays 5, repeating the pair changes nothing, and 6 is a change for which the comparison
    // fails.
    EXPECT_FALSE(batch(5, 10));
    EXPECT_TRUE(batch(5, 4));
    EXPECT_FALSE(batch(5, 4));
    EXPECT_FALSE(batch(5, 6));
}

TEST(ValueCompareEventTest, ComperandIsRounded)
{
    auto event = MakeObject<ValueCompareEvent>();
    // Rounding is on by default, so 3.7 is kept as 4. Once it is off, the same input is kept as it
    // is.
    event->SetComperand(3.7f);
    EXPECT_EQ(event->GetComperand(), 4.0f);
    event->SetRoundToInteger(false);
    event->SetComperand(3.7f);
    EXPECT_EQ(event->GetComperand(), 3.7f);
}

TEST(AppEventTest, FollowsOwnerProviderAndStopsWhenDetached)
{
    auto fixture = std::make_unique<EventFixture<ValueChangedEvent>>();
    EventFixture<ValueChangedEvent>& f = *fixture;
    TestFloatBinding* value = f.Bind(u"Value");

    f.event->AttachToOwner(f.owner.Get());
    EXPECT_EQ(f.event->GetDataProvider(), &f.provider);
    // Attaching to the owner is what registers the event's bindings with the provider, and
    // detaching below removes them again.
    EXPECT_EQ(f.provider.Registered(), std::vector<Binding*>{value});
    f.Batch(value, 1);
    EXPECT_TRUE(f.Batch(value, 2));

    f.event->DetachFromOwner(f.owner.Get());
    EXPECT_EQ(f.event->GetDataProvider(), nullptr);
    EXPECT_TRUE(f.provider.Registered().empty());
    // A changed value followed by a batch would fire on an attached event. The count stays at the
    // single trigger from the step 1 to 2.
    f.event->SetValue(5);
    f.provider.RunBatch([] {});
    EXPECT_EQ(f.triggers, 1);
}

TEST(AppEventTest, NeverFiresUnderBackgroundProvider)
{
    auto provider = BackgroundDataProvider::Create(nullptr);
    auto owner = MakeObject<TestTarget>();
    auto event = MakeObject<ValueChangedEvent>();
    int triggers = 0;
    AddEventHandler<TypedAppEvent::TriggeredEvent>(event.Get(), CountTrigger, &triggers);
    owner->AttachDataProvider(provider.Get());
    event->AttachToOwner(owner.Get());
    // Confirms that the event did take over the owner's provider, so the zero count below is not
    // just the result of a missing provider.
    EXPECT_EQ(event->GetDataProvider(), provider.Get());

    for (float v : {1.0f, 2.0f, 3.0f})
        event->SetValue(v);
    EXPECT_EQ(triggers, 0);

    event->DetachFromOwner(owner.Get());
    owner->DetachDataProvider(provider.Get());
    RemoveEventHandler<TypedAppEvent::TriggeredEvent>(event.Get(), CountTrigger, &triggers);
}

TEST(AppEventTest, EventDestroyedWhileAttachedLeavesNoBatchHandlerBehind)
{
    // Records failed assertions instead of letting them end the run, so the test can go on past
    // the misuse and compare the expressions.
    TestSupport::RecordingFatalReporter assertions;
    RecordingDataProvider provider;
    auto owner = MakeObject<TestTarget>();
    owner->AttachDataProvider(&provider);
    auto event = MakeObject<ValueChangedEvent>();
    event->AttachToOwner(owner.Get());
    // Drops the test's reference without detaching first. The destruction is reported because the
    // event still has its provider.
    event = nullptr;
    EXPECT_EQ(assertions.Expressions(), std::vector<std::u16string>{u"_dp == nullptr"});
    provider.RunBatch([] {}); // must not reach the dead event
    owner->DetachDataProvider(&provider);
}

TEST(AppEventTest, OwnerMisuseIsReported)
{
    TestSupport::RecordingFatalReporter assertions;
    auto first = MakeObject<TestTarget>();
    auto second = MakeObject<TestTarget>();
    auto event = MakeObject<ValueChangedEvent>();

    event->AttachToOwner(first.Get());
    // The second attach is refused and leaves the first owner in place, so detaching from the
    // second owner is a mismatch too. Only the detach from the first owner clears it.
    event->AttachToOwner(second.Get());
    event->DetachFromOwner(second.Get());
    EXPECT_EQ(assertions.Expressions(), (std::vector<std::u16string>{u"_owner == nullptr", u"_owner == owner"}));
    EXPECT_EQ(event->GetOwner(), first.Get());
    event->DetachFromOwner(first.Get());
    EXPECT_EQ(event->GetOwner(), nullptr);
}

} // namespace
} // namespace DrawingTests
