/*
 * Tests how a binding finds its target property, decides whether it can write, passes values
 * through a converter and keeps that converter in step with the data provider. The fixture shares
 * one log between the provider and the bindings made by Bind, so the order of attach, register,
 * unregister and detach can be compared as one list. Tests that attach clear the log when they
 * want just the steps that follow. Other tests use bindings without a target, to check clones,
 * change events, display names and reported errors.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace DrawingTests {
namespace {

using namespace Drawing;

// Members are destroyed in reverse order, so the log outlives the provider and the target that
// still write to it or point at it.
class BindingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Detaches even when an assertion ended the test early, so no binding stays registered
        // with a provider that is about to be destroyed.
        if (target->GetDataProvider() != nullptr)
            target->DetachDataProvider(target->GetDataProvider());
    }

    template <class T>
    ObjectRef<TestBinding<T>> Bind(const char16_t* property, ConvertParams* cp = nullptr)
    {
        // The converter is set before the binding is appended, so the target receives a complete
        // binding. The caller's reference and the target's list then refer to the same object.
        auto binding = MakeBinding<T>(property, &log);
        if (cp != nullptr)
            binding->SetConvertParams(cp);
        target->AppendBinding(binding.Get());
        return binding;
    }

    CallLog log;
    RecordingDataProvider provider{&log};
    ObjectRef<TestTarget> target = MakeObject<TestTarget>();
};

TEST(BindingTypeTest, BaseIsUnnamedWithConverterAndTargetName)
{
    const TypeDescriptor& type = Binding::StaticType;
    EXPECT_EQ(type.GetClassName(), nullptr);
    EXPECT_EQ(type.GetFactory(), nullptr);
    EXPECT_EQ(type.GetBase(), &BindableObject::StaticType);
    // Counts the descriptors declared by Binding itself; the inherited ones belong to the base
    // type's list.
    ASSERT_EQ(type.GetDescriptors().size(), 2u);
    EXPECT_EQ(std::u16string_view(type.GetDescriptors()[0]->GetName()), u"ConvertParams");
    EXPECT_TRUE(type.GetDescriptors()[0]->GetBrowsableFlag());
    EXPECT_EQ(std::u16string_view(type.GetDescriptors()[1]->GetName()), u"TargetPropertyName");
    EXPECT_FALSE(type.GetDescriptors()[1]->GetBrowsableFlag());
    EXPECT_TRUE(type.GetDescriptors()[1]->IsSerializable());
}

TEST_F(BindingTest, FloatSourceWritesDirectlyIntoBoolButNotIntoColor)
{
    auto toBool = Bind<FloatPDTraits>(u"BoolValue");
    auto toColor = Bind<FloatPDTraits>(u"ColorValue");
    // Color(7) is a marker: if the refused write below reached the property, it would no longer
    // read 7.
    target->SetColorValue(Color(7));

    EXPECT_TRUE(toBool->CanWrite());
    // A nonzero float counts as true even below 1: 0.7 is not truncated to 0 on its way to bool.
    toBool->Write(0.7f);
    EXPECT_TRUE(target->GetBoolValue());

    EXPECT_FALSE(toColor->CanWrite());
    toColor->Write(1.0f);
    EXPECT_EQ(target->GetColorValue(), Color(7));
}

// One combination of source, converter and property. The two flags pick among two sources and two
// converters, which gives four pairings.
struct ConverterCase {
    const char* name;
    bool boolSource;  // else Float source
    bool boolToColor; // else Float-to-Coord converter
    const char16_t* property;
    bool canWrite;
};

// Writing needs both ends to fit: the converter must accept the source's type and produce the
// property's type. Coord and Float count as different although both hold a float, so the range
// converter is refused for FloatValue. The last row shows that no extra step is inserted: a Float
// can be written straight into a Bool, but not into a converter that expects a Bool.
const ConverterCase kConverterCases[] = {
    {"bool source, colour converter, colour property", true, true, u"ColorValue", true},
    {"bool source, colour converter, float property", true, true, u"FloatValue", false},
    {"bool source, float converter, coord property", true, false, u"CoordValue", false},
    {"float source, range converter, coord property", false, false, u"CoordValue", true},
    {"float source, range converter, float property", false, false, u"FloatValue", false},
    {"float source, colour converter, colour property", false, true, u"ColorValue", false},
};

TEST_F(BindingTest, ConverterDecidesWhetherBindingCanWrite)
{
    for (const ConverterCase& c : kConverterCases) {
        SCOPED_TRACE(c.name);
        // A fresh owner for each row, so no binding from an earlier row is attached to the same
        // object.
        auto owner = MakeObject<TestTarget>();
        ObjectRef<ConvertParams> cp;
        if (c.boolToColor)
            cp = MakeObject<TestBoolToColorConvertParams>();
        else
            cp = MakeObject<TestFloatToCoordConvertParams>();
        ObjectRef<NonFrameBinding> binding;
        if (c.boolSource)
            binding = MakeBinding<BoolPDTraits>(c.property);
        else
            binding = MakeBinding<FloatPDTraits>(c.property);
        // The binding keeps the converter set here, while cp is only a local reference that ends
        // with the row.
        binding->SetConvertParams(cp.Get());
        owner->AppendBinding(binding.Get());
        EXPECT_EQ(binding->CanWrite(), c.canWrite);
    }
}

TEST_F(BindingTest, WritesAndReadsBackThroughConverter)
{
    auto cp = MakeObject<TestBoolToColorConvertParams>();
    auto binding = Bind<BoolPDTraits>(u"ColorValue", cp.Get());

    binding->Write(true);
    EXPECT_EQ(target->GetColorValue(), cp->trueColor);
    binding->Write(false);
    EXPECT_EQ(target->GetColorValue(), cp->falseColor);

    // Changes the property behind the binding's back, so the value read below must come from the
    // target and not from the last write, which was false.
    target->SetColorValue(cp->trueColor);
    bool readBack = false;
    ReadValueFromBinding<BoolPDTraits>(*binding, readBack);
    EXPECT_TRUE(readBack);
}

TEST_F(BindingTest, ReadBackOfUnwritableBindingKeepsValue)
{
    auto binding = Bind<FloatPDTraits>(u"ColorValue");
    // An arbitrary start value; it has to survive because the read finds no way from Color to
    // Float.
    float value = 42.0f;
    ReadValueFromBinding<FloatPDTraits>(*binding, value);
    EXPECT_EQ(value, 42.0f);
}

TEST_F(BindingTest, CompatibleConvertersOfFloatSourceForCoord)
{
    auto binding = Bind<FloatPDTraits>(u"CoordValue");
    const std::vector<const TypeDescriptor*> types = binding->GetCompatibleConvertParams(&TestTarget::CoordValuePD);
    // Stops here on an empty list, because the next line indexes the first entry.
    ASSERT_FALSE(types.empty());
    // A null first entry stands for writing without a converter, which is possible from Float to
    // Coord.
    EXPECT_EQ(types[0], nullptr);
    EXPECT_NE(std::find(types.begin(), types.end(), &TestFloatToCoordConvertParams::StaticType), types.end());
    EXPECT_EQ(std::find(types.begin(), types.end(), &TestBoolToColorConvertParams::StaticType), types.end());

    // Without a direct write there is no null entry.
    const std::vector<const TypeDescriptor*> toColor = binding->GetCompatibleConvertParams(&TestTarget::ColorValuePD);
    EXPECT_EQ(std::find(toColor.begin(), toColor.end(), nullptr), toColor.end());
}

TEST_F(BindingTest, ReplacingConverterDetachesOldBeforeAttachingNew)
{
    auto oldCp = MakeObject<TestBoolToColorConvertParams>();
    auto newCp = MakeObject<TestBoolToColorConvertParams>();
    // The nested bindings get no log of their own, so only the provider's register and unregister
    // calls for them are recorded.
    oldCp->AppendBinding(MakeBinding<ColorPDTraits>(u"TrueColor").Get());
    newCp->AppendBinding(MakeBinding<ColorPDTraits>(u"TrueColor").Get());

    auto binding = Bind<BoolPDTraits>(u"ColorValue", oldCp.Get());
    EXPECT_EQ(oldCp->GetOwnerBinding(), binding.Get());
    target->AttachDataProvider(&provider);
    EXPECT_EQ(oldCp->GetDataProvider(), &provider);

    log.clear();
    binding->SetConvertParams(newCp.Get());
    // The outer binding does have the log, so the absence of ColorValue entries shows that it
    // stays attached while its converter is swapped.
    EXPECT_EQ(log, (CallLog{"unregister TrueColor", "register TrueColor"}));
    EXPECT_EQ(oldCp->GetDataProvider(), nullptr);
    EXPECT_EQ(oldCp->GetOwnerBinding(), nullptr);
    EXPECT_EQ(newCp->GetDataProvider(), &provider);
    EXPECT_EQ(newCp->GetOwnerBinding(), binding.Get());
    // Both nested bindings are called TrueColor, so the log cannot tell them apart; comparing the
    // pointer shows that the new one is registered.
    EXPECT_EQ(provider.Registered().back(), newCp->GetBindingAt(0));

    // Setting the same converter again keeps it.
    binding->SetConvertParams(newCp.Get());
    EXPECT_EQ(binding->GetConvertParams(), newCp.Get());
    EXPECT_EQ(newCp->GetOwnerBinding(), binding.Get());
    EXPECT_EQ(newCp->GetDataProvider(), &provider);
}

TEST_F(BindingTest, ConverterAttachesAfterBindingAndDetachesBefore)
{
    auto cp = MakeObject<TestBoolToColorConvertParams>();
    cp->AppendBinding(MakeBinding<ColorPDTraits>(u"TrueColor", &log).Get());
    auto binding = Bind<BoolPDTraits>(u"ColorValue", cp.Get());

    target->AttachDataProvider(&provider);
    // The outer binding logs its attach first, then the converter's binding attaches and
    // registers, and only then does the outer one register. The converter's inputs are thus in
    // place before the provider knows the binding that uses them.
    EXPECT_EQ(log, (CallLog{"attach ColorValue", "attach TrueColor", "register TrueColor", "register ColorValue"}));
    log.clear();
    target->DetachDataProvider(&provider);
    // On the way out the outer binding is unregistered first, so the provider has dropped it by
    // the time its converter loses its own bindings.
    EXPECT_EQ(log, (CallLog{"unregister ColorValue", "detach ColorValue", "unregister TrueColor", "detach TrueColor"}));
}

TEST_F(BindingTest, CloneHasNoTargetAndItsOwnConverter)
{
    auto cp = MakeObject<TestBoolToColorConvertParams>();
    auto binding = Bind<BoolPDTraits>(u"ColorValue", cp.Get());

    ObjectRef<Object> cloneObject = binding->Clone();
    auto* clone = dynamic_cast<Binding*>(cloneObject.Get());
    ASSERT_NE(clone, nullptr);
    // A clone keeps the property name but belongs to no object until it is appended to one.
    EXPECT_EQ(clone->GetTargetObject(), nullptr);
    EXPECT_TRUE(clone->GetTargetPropertyName() == StringBuffer(u"ColorValue"));
    ASSERT_NE(clone->GetConvertParams(), nullptr);
    EXPECT_NE(clone->GetConvertParams(), cp.Get());
    // Each converter points back to one owner, so the clone needs a converter of its own, and
    // cloning must leave the original's owner alone.
    EXPECT_EQ(clone->GetConvertParams()->GetOwnerBinding(), clone);
    EXPECT_EQ(cp->GetOwnerBinding(), binding.Get());
}

TEST_F(BindingTest, TargetPropertyNameChangeIsAnnounced)
{
    auto binding = MakeBinding<FloatPDTraits>(u"FloatValue");
    std::vector<PropertyDescriptor*> seen;
    // The lambda captures nothing and so converts to a plain function pointer; the list travels
    // through the context argument. Removal passes the same source, handler and context as the
    // registration.
    const PropertyChangedEvent::Handler record = [](void* context, Object*, const PropertyChange& change) {
        static_cast<std::vector<PropertyDescriptor*>*>(context)->push_back(change.pd);
    };
    AddEventHandler<PropertyChangedEvent>(binding.Get(), record, &seen);
    binding->SetTargetPropertyName(StringBuffer(u"CoordValue"));
    RemoveEventHandler<PropertyChangedEvent>(binding.Get(), record, &seen);
    EXPECT_EQ(seen, std::vector<PropertyDescriptor*>{&Binding::TargetPropertyNamePD});
    EXPECT_TRUE(binding->GetTargetPropertyName() == StringBuffer(u"CoordValue"));
}

TEST_F(BindingTest, TargetLookupWithoutTargetIsReported)
{
    // Records the failed check so the test can continue past it and see the fallback results, a
    // null descriptor and false.
    TestSupport::RecordingFatalReporter assertions;
    auto binding = MakeBinding<FloatPDTraits>(u"FloatValue");
    EXPECT_EQ(binding->GetTargetPropertyDescriptor(), nullptr);
    EXPECT_FALSE(binding->CanWrite());
    ASSERT_FALSE(assertions.Expressions().empty());
    EXPECT_EQ(assertions.Expressions()[0], u"_targetObject != nullptr");
}

TEST_F(BindingTest, DisplayNameIsRegisteredClassName)
{
    auto cp = MakeObject<TestBoolToColorConvertParams>();
    // A converter shows its display name; an unregistered binding type none.
    EXPECT_TRUE(cp->GetDisplayName() == StringBuffer(u"Test colors"));
    // TestBinding declares no type descriptor of its own, which is why no name is available for
    // it.
    EXPECT_TRUE(MakeBinding<FloatPDTraits>(u"FloatValue")->GetDisplayName().IsEmpty());
}

} // namespace
} // namespace DrawingTests
