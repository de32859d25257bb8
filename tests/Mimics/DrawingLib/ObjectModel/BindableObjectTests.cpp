/*
 * Checks how an object keeps its list of bindings and moves them on and off a data provider, and
 * how a background provider sorts the bindings it receives. Attaching runs in two passes, attach
 * and then register, and detaching undoes them by unregistering first. Bindings and provider can
 * write to one shared call log, so the order across both can be compared as a single list. Bad
 * page content is expected to throw, while misuse of the provider goes to the fatal reporter.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"

#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"
#include "Mimics/DrawingLib/Bindings/IBindingToIoServerChannel.h"
#include "Mimics/DrawingLib/Bindings/IChannelCollector.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/ObjectModel/ContentError.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace DrawingTests {
namespace {

using namespace Drawing;

// Gives each test a fresh target, provider and log. The provider writes to the log by address, so
// the log is declared first and destroyed last.
class BindableObjectTest : public ::testing::Test {
protected:
    // Some tests end while still attached, such as the cloning one. Detaching here happens while
    // the provider and log still exist, since fixture members are destroyed only after TearDown.
    void TearDown() override
    {
        if (target->GetDataProvider() != nullptr)
            target->DetachDataProvider(target->GetDataProvider());
    }

    CallLog log;
    RecordingDataProvider provider{&log};
    ObjectRef<TestTarget> target = MakeObject<TestTarget>();
};

TEST(BindableObjectTypeTest, RegisteredWithBindingsCollection)
{
    // The lookup takes the name as a begin and end pointer, not as a terminated string.
    const std::u16string_view name = u"BindableObject";
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
    ASSERT_EQ(type, &BindableObject::StaticType);
    EXPECT_EQ(type->GetBase(), &Object::StaticType);
    EXPECT_EQ(type->GetFactory(), nullptr);
    ASSERT_EQ(type->GetDescriptors().size(), 1u);
    PropertyDescriptor* bindings = type->GetDescriptors()[0];
    EXPECT_EQ(std::u16string_view(bindings->GetName()), u"Bindings");
    // The property is kept out of browsing but is still saved with the object.
    EXPECT_FALSE(bindings->GetBrowsableFlag());
    EXPECT_TRUE(bindings->IsSerializable());
}

TEST_F(BindableObjectTest, AttachRegistersAfterAttachingAndDetachUnregistersFirst)
{
    target->AppendBinding(MakeBinding<FloatPDTraits>(u"FloatValue", &log).Get());
    target->AppendBinding(MakeBinding<FloatPDTraits>(u"CoordValue", &log).Get());

    target->AttachDataProvider(&provider);
    // Both bindings are attached before the first one is registered, so registration starts only
    // once the whole list is attached.
    EXPECT_EQ(log, (CallLog{"attach FloatValue", "attach CoordValue", "register FloatValue", "register CoordValue"}));
    EXPECT_EQ(target->GetDataProvider(), &provider);

    log.clear();
    target->DetachDataProvider(&provider);
    // Both are unregistered while still attached. Each pass walks the list in its normal order,
    // not backwards.
    EXPECT_EQ(log,
              (CallLog{"unregister FloatValue", "unregister CoordValue", "detach FloatValue", "detach CoordValue"}));
    EXPECT_EQ(target->GetDataProvider(), nullptr);
}

TEST_F(BindableObjectTest, InsertAndRemoveWhileAttachedFollowTheProvider)
{
    target->AttachDataProvider(&provider);
    auto binding = MakeBinding<FloatPDTraits>(u"FloatValue", &log);
    const PropertyChangingEvent::Handler logChange = [](void* context, Object*, const PropertyChange& change) {
        // Any kind other than an insertion is logged as removing, which is enough here because the
        // test makes one insertion and one removal.
        static_cast<CallLog*>(context)->push_back(change.kind == PropertyChange::kItemInserted ? "inserting"
                                                                                               : "removing");
    };
    AddEventHandler<PropertyChangingEvent>(target.Get(), logChange, &log);

    target->InsertBinding(0, binding.Get());
    EXPECT_EQ(binding->GetTargetObject(), target.Get());
    target->RemoveBindingAt(0);
    EXPECT_EQ(binding->GetTargetObject(), nullptr);
    EXPECT_EQ(target->GetBindingCount(), 0u);

    // The notification comes first on insertion but last on removal, so a handler of the removing
    // notification finds the binding already unregistered and detached.
    EXPECT_EQ(log,
              (CallLog{"inserting", "attach FloatValue", "register FloatValue", "unregister FloatValue",
                       "detach FloatValue", "removing"}));
    RemoveEventHandler<PropertyChangingEvent>(target.Get(), logChange, &log);
}

// A handler of the removing notification that removes another binding
// shifts the list: the outer removal must still take out its own binding.
TEST_F(BindableObjectTest, BindingRemovedDuringAnotherRemovalLeavesTheRightOnesOut)
{
    TestSupport::RecordingFatalReporter assertions;
    auto first = MakeBinding<FloatPDTraits>(u"FloatValue");
    auto second = MakeBinding<FloatPDTraits>(u"CoordValue");
    auto third = MakeBinding<BoolPDTraits>(u"BoolValue");
    target->AppendBinding(first.Get());
    target->AppendBinding(second.Get());
    target->AppendBinding(third.Get());

    struct Nested {
        TestTarget* target;
        bool done = false;
    } nested{target.Get()};
    const PropertyChangingEvent::Handler removeFirst = [](void* context, Object*, const PropertyChange&) {
        auto* state = static_cast<Nested*>(context);
        // The flag is set before the nested removal, because that removal raises the same
        // notification again and would otherwise make the handler call itself repeatedly.
        if (!std::exchange(state->done, true))
            state->target->RemoveBindingAt(0);
    };
    const EventConnection connection = ConnectEventHandler<PropertyChangingEvent>(target.Get(), removeFirst, &nested);

    // Starts removing second at index 1. The handler then removes first at index 0, which moves
    // second to 0 and third to 1, so reusing the old index would take out third.
    target->RemoveBindingAt(1);
    ASSERT_EQ(target->GetBindingCount(), 1u);
    EXPECT_EQ(target->GetBindingAt(0), third.Get());
    EXPECT_EQ(third->GetTargetObject(), target.Get());
    EXPECT_EQ(first->GetTargetObject(), nullptr);
    EXPECT_EQ(second->GetTargetObject(), nullptr);
    EXPECT_TRUE(assertions.Empty());
}

// What a page file can get wrong is a load error, not a fatal report.
TEST_F(BindableObjectTest, PageFileMistakesThrowContentError)
{
    TestSupport::RecordingFatalReporter assertions;
    target->AppendBinding(MakeBinding<FloatPDTraits>(u"FloatValue").Get());

    // In turn: a property that already has a binding, an empty name, and a name the target has no
    // property for.
    const char16_t* const badNames[] = {u"FloatValue", u"", u"NoSuchProperty"};
    for (const char16_t* name : badNames) {
        auto binding = MakeBinding<FloatPDTraits>(name);
        EXPECT_THROW(target->AppendBinding(binding.Get()), ContentError) << "target '" << NameOf(binding.Get()) << "'";
        // A refused binding must not be left pointing at the target.
        EXPECT_EQ(binding->GetTargetObject(), nullptr);
    }
    EXPECT_EQ(target->GetBindingCount(), 1u);
    EXPECT_TRUE(assertions.Expressions().empty());
}

TEST_F(BindableObjectTest, PageReaderKeepsBindingOfUnknownPropertyUnregistered)
{
    auto binding = MakeBinding<FloatPDTraits>(u"OldAttribute");
    // Inserting through the property descriptor accepts an unknown name, where AppendBinding
    // throws ContentError. The target then answers lookups of that name with a missing-value
    // descriptor.
    BindableObject::BindingsPD.Insert(target.Get(), 0, binding.Get());

    ASSERT_EQ(target->GetBindingCount(), 1u);
    const std::u16string_view name = u"OldAttribute";
    EXPECT_NE(dynamic_cast<MissingValuePropertyDescriptor*>(
                  target->FindPropertyDescriptor(name.data(), name.data() + name.size())),
              nullptr);

    target->AttachDataProvider(&provider);
    EXPECT_TRUE(provider.Registered().empty());
    target->DetachDataProvider(&provider);
    // The binding was not given the log, so the empty log speaks for the provider: it saw neither
    // a register nor an unregister call.
    EXPECT_EQ(log, CallLog{});
}

TEST_F(BindableObjectTest, PageReaderRefusesNonBindingChild)
{
    // A TestTarget is an object but not a binding. Insert accepts it at compile time, so the
    // refusal has to come from a check at run time.
    auto notABinding = MakeObject<TestTarget>();
    EXPECT_THROW(BindableObject::BindingsPD.Insert(target.Get(), 0, notABinding.Get()), ContentError);
    EXPECT_EQ(target->GetBindingCount(), 0u);
}

TEST_F(BindableObjectTest, BindingIsRegisteredWhileItsDescriptorExists)
{
    // Read before the frame exported "Level": kept as an unknown attribute.
    auto binding = MakeBinding<FloatPDTraits>(u"Level");
    BindableObject::BindingsPD.Insert(target.Get(), 0, binding.Get());
    target->AttachDataProvider(&provider);
    EXPECT_TRUE(provider.Registered().empty());

    // Once the property appears, the waiting binding is registered with the provider that is
    // already attached; no new attach is needed.
    target->ShowLevel();
    EXPECT_EQ(provider.Registered(), std::vector<Binding*>{binding.Get()});

    // Hiding the property unregisters the binding although the provider stays attached.
    target->HideLevel();
    EXPECT_TRUE(provider.Registered().empty());
    EXPECT_EQ(log, (CallLog{"register Level", "unregister Level"}));
}

TEST_F(BindableObjectTest, CloneCopiesBindingsWithoutProviderOrNotifications)
{
    target->AppendBinding(MakeBinding<FloatPDTraits>(u"FloatValue").Get());
    // A float binding is accepted on BoolValue: appending does not compare the binding's value
    // type with the property's.
    target->AppendBinding(MakeBinding<FloatPDTraits>(u"BoolValue").Get());
    target->AttachDataProvider(&provider);
    // Drops the entries from attaching, so anything logged later comes from the cloning.
    log.clear();

    auto clone = MakeObject<TestTarget>(*target);
    EXPECT_EQ(clone->GetDataProvider(), nullptr);
    ASSERT_EQ(clone->GetBindingCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        Binding* copy = clone->GetBindingAt(i);
        // The clone owns separate binding objects that point at the clone, not shared ones that
        // still point at the source.
        EXPECT_NE(copy, target->GetBindingAt(i));
        EXPECT_EQ(copy->GetTargetObject(), clone.Get());
        EXPECT_EQ(copy->GetDataProvider(), nullptr);
        EXPECT_TRUE(copy->GetTargetPropertyName() == target->GetBindingAt(i)->GetTargetPropertyName());
    }
    EXPECT_EQ(log, CallLog{});
}

TEST_F(BindableObjectTest, FindBindingForPropertyMatchesNameExactly)
{
    target->AppendBinding(MakeBinding<FloatPDTraits>(u"FloatValue").Get());
    target->AppendBinding(MakeBinding<FloatPDTraits>(u"BoolValue").Get());

    // 99 cannot be an index in a list of two, so reading 1 afterwards proves that the call wrote
    // it.
    uint32_t index = 99;
    EXPECT_EQ(target->FindBindingForProperty(&TestTarget::BoolValuePD, &index), target->GetBindingAt(1));
    EXPECT_EQ(index, 1u);
    // The index argument may be left out, and a property with no binding gives null.
    EXPECT_EQ(target->FindBindingForProperty(&TestTarget::ColorValuePD), nullptr);
}

TEST_F(BindableObjectTest, OverriddenInsertingHookTakesBindingOver)
{
    // Setting handled in the hook ends the insertion: the binding neither enters the list nor gets
    // a target object. The raw pointer does not keep the binding alive; the test's own reference
    // does.
    class Taker : public TestTarget {
    public:
        void OnBindingInserting(uint32_t, Binding* binding, bool& handled) override
        {
            taken = binding;
            handled = true;
        }
        Binding* taken = nullptr;
    };
    auto taker = MakeObject<Taker>();
    auto binding = MakeBinding<FloatPDTraits>(u"FloatValue");
    taker->AppendBinding(binding.Get());
    EXPECT_EQ(taker->taken, binding.Get());
    EXPECT_EQ(taker->GetBindingCount(), 0u);
    EXPECT_EQ(binding->GetTargetObject(), nullptr);
}

// Background provider.

class FakeChannelBinding : public TestFloatBinding, public IBindingToIoServerChannel {
public:
    // Null is enough here, since the fake collector ignores the channel interface it is passed.
    const PropertyDescriptor* GetChannelNumberPD() const override { return nullptr; }
    void Update(const ICollectedChannelCollection&) override {}
};

// The flag shows whether the provider's latest call was Activate or Deactivate.
class FakeFormulaBinding : public TestFloatBinding, public IFormulaBinding {
public:
    void Activate() override { active = true; }
    void Deactivate() override { active = false; }
    bool active = false;
};

// Adds no interface of its own, so the type descriptor is all that sets it apart from a plain
// float binding.
class FakeNameLookupBinding : public TestFloatBinding {
public:
    static const TypeDescriptor StaticType;
    const TypeDescriptor* GetType() const override { return &StaticType; }
};
// The base is Binding itself, although the C++ class derives from TestFloatBinding.
const TypeDescriptor FakeNameLookupBinding::StaticType(u"NameLookupBinding", nullptr, &Binding::StaticType, nullptr,
                                                       nullptr, 0);

// Records raw pointers in registration order without owning them. A binding registered twice would
// appear twice, but std::erase removes every equal entry and does nothing if there is none.
class FakeChannelCollector : public IChannelCollector {
public:
    void RegisterBinding(Binding* binding, IBindingToIoServerChannel*) override { registered.push_back(binding); }
    void UnregisterBinding(Binding* binding, IBindingToIoServerChannel*) override { std::erase(registered, binding); }
    std::vector<Binding*> registered;
};

TEST(BackgroundDataProviderTest, DispatchesBindingsByKind)
{
    FakeChannelCollector collector;
    auto provider = BackgroundDataProvider::Create(&collector);
    EXPECT_EQ(provider->GetBeforeWriteToBindingsEventSource(), provider.Get());
    EXPECT_EQ(provider->GetAfterWriteToBindingsEventSource(), provider.Get());

    auto target = MakeObject<TestTarget>();
    auto channel = MakeObject<FakeChannelBinding>();
    channel->SetTargetPropertyName(StringBuffer(u"FloatValue"));
    auto formula = MakeObject<FakeFormulaBinding>();
    formula->SetTargetPropertyName(StringBuffer(u"CoordValue"));
    auto nameLookup = MakeObject<FakeNameLookupBinding>();
    nameLookup->SetTargetPropertyName(StringBuffer(u"BoolValue"));
    target->AppendBinding(channel.Get());
    target->AppendBinding(formula.Get());
    target->AppendBinding(nameLookup.Get());
    // Appending alone tells the provider nothing; bindings reach it only once the target is
    // attached.
    EXPECT_FALSE(provider->AnyBindingRegistered());

    // One attach sends the three bindings three ways: the channel binding to the collector, the
    // formula binding to Activate, and the name lookup binding to the unresolved list.
    target->AttachDataProvider(provider.Get());
    EXPECT_EQ(collector.registered, std::vector<Binding*>{channel.Get()});
    EXPECT_TRUE(formula->active);
    ASSERT_EQ(provider->GetUnresolvedBindings().size(), 1u);
    EXPECT_EQ(provider->GetUnresolvedBindings()[0].first, nameLookup.Get());
    EXPECT_FALSE(provider->GetUnresolvedBindings()[0].second);
    EXPECT_TRUE(provider->AnyBindingRegistered());

    // Each route has to be undone: the collector and the unresolved list are emptied and the
    // formula is deactivated.
    target->DetachDataProvider(provider.Get());
    EXPECT_TRUE(collector.registered.empty());
    EXPECT_FALSE(formula->active);
    EXPECT_TRUE(provider->GetUnresolvedBindings().empty());
    EXPECT_FALSE(provider->AnyBindingRegistered());
}

TEST(BackgroundDataProviderTest, ReportsUnknownKindAndMisuse)
{
    TestSupport::RecordingFatalReporter assertions;
    FakeChannelCollector collector;
    auto provider = BackgroundDataProvider::Create(&collector);
    auto target = MakeObject<TestTarget>();
    auto plain = MakeBinding<FloatPDTraits>(u"FloatValue");
    target->AppendBinding(plain.Get());

    // Called directly, without attaching the target, so that a binding of no known kind can be
    // registered twice. The first call reports the kind but still records the binding, which is
    // why the second reports a duplicate.
    provider->RegisterBinding(plain.Get());
    EXPECT_EQ(assertions.Expressions(), std::vector<std::u16string>{u"false"});
    provider->RegisterBinding(plain.Get());
    EXPECT_EQ(assertions.Expressions().back(), u"_registeredBindings.count(binding) == 0");
    provider->UnregisterBinding(plain.Get());
    // The call before this one already removed the binding, so this one finds no entry and reports
    // that instead.
    provider->UnregisterBinding(plain.Get());
    EXPECT_EQ(assertions.Expressions().back(), u"it != _registeredBindings.end()");
    EXPECT_FALSE(provider->AnyBindingRegistered());
}

} // namespace
} // namespace DrawingTests
