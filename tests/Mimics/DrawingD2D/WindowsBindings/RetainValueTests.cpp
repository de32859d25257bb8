/*
 * Tests the retain values at two levels: the store, which hands out one value object per key and
 * kind and announces changes, and the binding, which shows one such value on a target. The fixture
 * places its own store in the fake host before each test, and the tests then write to that store
 * directly and look at what reaches the targets. Attaching a data provider to a target starts its
 * bindings and detaching it stops them. Failed checks inside the code under test are collected by
 * the reporter, so a test can ask for silence or for a certain report.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelBindingTestSupport.h"

#include "Mimics/DrawingD2D/WindowsBindings/LocalRetainServices.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValueBinding.h"
#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using Drawing::MakeObject;
using Drawing::ObjectRef;
using Drawing::StringBuffer;
using Drawing::Windows::BoolRetainValue;
using Drawing::Windows::FloatRetainValue;
using Drawing::Windows::ILocalRetainService;
using Drawing::Windows::LocalRetainServices;
using Drawing::Windows::RetainValueBinding;
using Drawing::Windows::RetainValueType;

// Members are destroyed in reverse order, so the targets go before the provider, and the store,
// the host and the reporter outlive both.
class RetainValueTest : public ::testing::Test {
protected:
    void SetUp() override { host.localRetainService = &service; }
    void TearDown() override
    {
        // Targets a test has already detached have no provider left and are skipped, so tests may
        // stop some targets themselves and leave the rest to this loop.
        for (auto& target : targets) {
            if (target->GetDataProvider() != nullptr)
                target->DetachDataProvider(provider.Get());
        }
    }
    // The list keeps a reference of its own, which is how TearDown reaches targets whose local
    // variable in the test is long gone.
    ObjectRef<BindingTarget> NewTarget()
    {
        targets.push_back(MakeObject<BindingTarget>());
        return targets.back();
    }
    // Key and kind are set as text through the property names, the way a page file would give
    // them, and not through the typed setters.
    ObjectRef<Drawing::Binding> BindRetain(BindingTarget& target, const char16_t* property, std::u16string_view key,
                                           std::u16string_view type)
    {
        ObjectRef<Drawing::Binding> binding = BindByName(target, u"RetainValueBinding", property);
        SetText(binding.Get(), u"RetainKey", key);
        SetText(binding.Get(), u"RetainValueType", type);
        return binding;
    }

    TestSupport::RecordingFatalReporter reports;
    TestSupport::FakeDrawingApplication host;
    LocalRetainServices service;
    ObjectRef<Drawing::BackgroundDataProvider> provider = Drawing::BackgroundDataProvider::Create(nullptr);
    std::vector<ObjectRef<BindingTarget>> targets;
};

TEST_F(RetainValueTest, StoreKeepsOneValuePerKeyAndKindAndAnnouncesEveryChange)
{
    // Find must not create: it gives null here, and only GetOrCreate brings the value into being.
    EXPECT_EQ(service.Find(StringBuffer(u"Pump1"), RetainValueType::Float), nullptr);
    auto* level = service.GetOrCreate(StringBuffer(u"Pump1"), RetainValueType::Float);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(service.GetOrCreate(StringBuffer(u"Pump1"), RetainValueType::Float), level);
    EXPECT_EQ(service.Find(StringBuffer(u"Pump1"), RetainValueType::Float), level);
    EXPECT_EQ(service.Find(StringBuffer(u"Pump1"), RetainValueType::Bool), nullptr);
    auto* running = service.GetOrCreate(StringBuffer(u"Pump1"), RetainValueType::Bool);
    ASSERT_NE(running, nullptr);
    EXPECT_NE(static_cast<void*>(running), static_cast<void*>(level));
    // None is no kind a value can have, so even the creating call gives null.
    EXPECT_EQ(service.GetOrCreate(StringBuffer(u"Pump1"), RetainValueType::None), nullptr);

    std::vector<std::pair<std::u16string, RetainValueType>> announced;
    // The handler is a lambda without captures, so the vector it fills has to travel as the
    // context pointer.
    Drawing::EventConnection listening
        = Drawing::ConnectEventHandler<ILocalRetainService::AfterWriteToRetainValueBindingEvent>(
            static_cast<ILocalRetainService*>(&service),
            [](void* context, const StringBuffer* key, RetainValueType type) {
                static_cast<decltype(announced)*>(context)->emplace_back(std::u16string(key->View()), type);
            },
            &announced);
    static_cast<FloatRetainValue*>(level)->SetValue(3.5f);
    static_cast<FloatRetainValue*>(level)->SetValue(3.5f); // unchanged: no announcement
    EXPECT_TRUE(running->SetValueFromText(StringBuffer(u"true")));
    // The text "1" is no Bool: it is refused, and a refused text must not be announced either.
    EXPECT_FALSE(running->SetValueFromText(StringBuffer(u"1")));
    // Four write attempts leave two entries: the first 3.5 and the "true". The repeated 3.5 and
    // the refused "1" add nothing.
    const std::vector<std::pair<std::u16string, RetainValueType>> expected
        = {{u"Pump1", RetainValueType::Float}, {u"Pump1", RetainValueType::Bool}};
    EXPECT_EQ(announced, expected);
}

TEST_F(RetainValueTest, BindingShowsItsKeyAndKindOnlyAndFollowsWrites)
{
    // The Bool value is set before any binding exists, so the later check proves that registration
    // itself brings the current value.
    static_cast<BoolRetainValue*>(service.GetOrCreate(StringBuffer(u"Pump1"), RetainValueType::Bool))->SetValue(true);
    auto target = NewTarget();
    auto other = NewTarget();
    ObjectRef<Drawing::Binding> binding = BindRetain(*target, u"Bool", u"Pump1", u"Bool");
    BindRetain(*other, u"Float", u"Pump1", u"Float");
    EXPECT_EQ(std::u16string(binding->GetDisplayName().View()), u"RETAIN Pump1 (obsolete)");
    target->AttachDataProvider(provider.Get());
    other->AttachDataProvider(provider.Get());
    // Registration writes the current value; the Float value does not exist yet.
    EXPECT_TRUE(target->GetBool());
    // Whatever the target shows while no Float value exists is taken as the baseline, so the test
    // does not depend on a certain default.
    const float untouched = other->GetFloat();

    struct Write {
        const char16_t* key;
        RetainValueType type;
        const char16_t* text;
        bool shownBool;
        float shownFloat;
    };
    // Each row gives the state of both targets after its write, so a write that reaches the wrong
    // one shows up. The third row creates Pump1's Float value only now, after the binding
    // registered, and 7.25 must still arrive. The first and last rows also show that the case of
    // the text does not matter.
    const Write writes[] = {
        {u"Pump1", RetainValueType::Bool, u"False", false, untouched},
        {u"Pump2", RetainValueType::Bool, u"True", false, untouched}, // another key
        {u"Pump1", RetainValueType::Float, u"7.25", false, 7.25f},    // the other kind
        {u"Pump1", RetainValueType::Bool, u"TRUE", true, 7.25f},
    };
    for (const Write& write : writes) {
        auto* value = service.GetOrCreate(StringBuffer(write.key), write.type);
        ASSERT_NE(value, nullptr);
        ASSERT_TRUE(value->SetValueFromText(StringBuffer(write.text)));
        EXPECT_EQ(target->GetBool(), write.shownBool);
        EXPECT_FLOAT_EQ(other->GetFloat(), write.shownFloat);
    }

    // Stopped, it follows no more.
    target->DetachDataProvider(provider.Get());
    // The last row left the target at true, so this False would be seen if the binding still
    // listened.
    service.GetOrCreate(StringBuffer(u"Pump1"), RetainValueType::Bool)->SetValueFromText(StringBuffer(u"False"));
    EXPECT_TRUE(target->GetBool());
    EXPECT_TRUE(reports.Empty());
}

TEST_F(RetainValueTest, KindChangesAreTriedAgainstTheTarget)
{
    auto binding = MakeObject<RetainValueBinding>();
    // A new binding has no kind, but it does have a key, the placeholder "VAR".
    EXPECT_EQ(binding->GetRetainValueType(), RetainValueType::None);
    EXPECT_EQ(std::u16string(binding->GetRetainKey().View()), u"VAR");
    // Without a target every kind is taken.
    binding->SetRetainValueType(RetainValueType::String);
    EXPECT_EQ(binding->GetRetainValueType(), RetainValueType::String);
    EXPECT_EQ(std::u16string(binding->GetSourceTypeName()), u"String");

    auto target = NewTarget();
    ObjectRef<Drawing::Binding> bound = BindByName(*target, u"RetainValueBinding", u"Bool");
    auto* retain = static_cast<RetainValueBinding*>(bound.Get());
    const std::u16string_view boolName = u"Bool";
    // The lookup takes the name as a begin and an end pointer, hence the named view that supplies
    // both.
    Drawing::PropertyDescriptor* boolPD
        = target->FindPropertyDescriptor(boolName.data(), boolName.data() + boolName.size());
    // No kind chosen: nothing fits.
    EXPECT_FALSE(retain->CanWriteDirectly(boolPD));
    EXPECT_FALSE(retain->IsCompatibleConvertParams(nullptr));
    retain->SetRetainValueType(RetainValueType::Bool);
    EXPECT_EQ(retain->GetRetainValueType(), RetainValueType::Bool);
    // A Bool value goes into a Bool property as it is, so accepting the kind leaves no convert
    // parameters behind.
    EXPECT_EQ(retain->GetConvertParams(), nullptr);

    EXPECT_TRUE(retain->CanWriteDirectly(boolPD));
    // Back to no kind: nothing carries it to the target, so it is refused.
    retain->SetRetainValueType(RetainValueType::None);
    // A refused kind leaves the earlier one in place, so the binding stays usable as Bool.
    EXPECT_EQ(retain->GetRetainValueType(), RetainValueType::Bool);

    // Starting twice is reported and subscribes once.
    retain->Activate();
    // Also shows that the refused kind above was turned down without a report.
    EXPECT_TRUE(reports.Empty());
    retain->Activate();
    // Reports are found by the text of the failed expression, so renaming the member in the
    // binding means changing these strings too.
    EXPECT_TRUE(reports.HasExpression(u"!_addedHandler"));
    // The first call ends the single subscription; the second finds none and is reported.
    retain->Deactivate();
    retain->Deactivate();
    EXPECT_TRUE(reports.HasExpression(u"_addedHandler"));
}

} // namespace
} // namespace WindowsBindingsTests
