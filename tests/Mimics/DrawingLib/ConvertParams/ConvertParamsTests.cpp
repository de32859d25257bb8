/*
 * Checks what converters have in common, using small test converters between a source type and a
 * target property type. A converter is set on a binding, the binding is appended to a target, and
 * each write to the binding then passes through the converter. The tests also cover type lookup,
 * matching of target types, cloning, and the descriptor a converter exports for its source.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <gtest/gtest.h>

#include <string_view>

namespace DrawingTests {
namespace {

using namespace Drawing;

TEST(ConvertParamsTest, BaseTypeIsNamedButNotCreatable)
{
    const std::u16string_view name = u"ConvertParams";
    // The name is passed as a begin and an end pointer, so its length decides where it ends, not a
    // terminator.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
    ASSERT_EQ(type, &ConvertParams::StaticType);
    EXPECT_EQ(type->GetDisplayName(), nullptr);
    // Having no factory is what keeps the base type from being created by name, although the
    // lookup finds it.
    EXPECT_EQ(type->GetFactory(), nullptr);
    EXPECT_EQ(type->GetBase(), &BindableObject::StaticType);
    EXPECT_TRUE(type->GetDescriptors().empty());
}

TEST(ConvertParamsTest, TargetTypeMustMatchExactly)
{
    auto range = MakeObject<TestFloatToCoordConvertParams>();
    EXPECT_TRUE(range->CanConvertTo(&TestTarget::CoordValuePD));
    // A float property is refused even though the source is a float, because the match is on the
    // converter's output type, Coord.
    EXPECT_FALSE(range->CanConvertTo(&TestTarget::FloatValuePD));
    // A null descriptor is a permitted argument and is answered with false.
    EXPECT_FALSE(range->CanConvertTo(nullptr));
    EXPECT_EQ(std::u16string_view(range->GetSourceTypeName()), u"Float");

    auto colors = MakeObject<TestBoolToColorConvertParams>();
    EXPECT_TRUE(colors->CanConvertTo(&TestTarget::ColorValuePD));
    EXPECT_FALSE(colors->CanConvertTo(&TestTarget::BoolValuePD));
    EXPECT_EQ(std::u16string_view(colors->GetSourceTypeName()), u"Bool");
}

TEST(ConvertParamsTest, PropertyChangeWaitsForNextSourceValue)
{
    auto target = MakeObject<TestTarget>();
    auto cp = MakeObject<TestBoolToColorConvertParams>();
    auto binding = MakeBinding<BoolPDTraits>(u"ColorValue");
    binding->SetConvertParams(cp.Get());
    target->AppendBinding(binding.Get());

    binding->Write(true);
    EXPECT_EQ(target->GetColorValue(), Color(3));
    // Changing the converter does not rewrite the target. The colour stays 3 until the next write,
    // which then delivers 9.
    cp->SetTrueColor(Color(9));
    EXPECT_EQ(target->GetColorValue(), Color(3));
    binding->Write(true);
    EXPECT_EQ(target->GetColorValue(), Color(9));
}

TEST(ConvertParamsTest, CloneBelongsToNoBinding)
{
    auto cp = MakeObject<TestBoolToColorConvertParams>();
    auto binding = MakeBinding<BoolPDTraits>(u"ColorValue");
    binding->SetConvertParams(cp.Get());
    // The colour is changed on a converter that already has an owner, so the clone shows both
    // rules: the property value is copied and the owner is not.
    cp->SetTrueColor(Color(9));

    ObjectRef<Object> cloneObject = cp->Clone();
    auto* clone = dynamic_cast<TestBoolToColorConvertParams*>(cloneObject.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetOwnerBinding(), nullptr);
    EXPECT_EQ(clone->GetTrueColor(), Color(9));
}

TEST(ConvertParamsTest, ExportedDescriptorHasSourceType)
{
    auto owner = MakeObject<TestTarget>();
    auto cp = MakeObject<TestFloatToCoordConvertParams>();
    std::unique_ptr<ValuePropertyDescriptor> exported = cp->CreateExportedPD(u"Level", owner.Get());
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(std::u16string_view(exported->GetName()), u"Level");
    // The exported descriptor carries the converter's source type, Float, and not the Coord type
    // it converts to.
    EXPECT_EQ(std::u16string_view(exported->GetDataTypeName()), u"Float");
    EXPECT_TRUE(dynamic_cast<IExportedPD*>(exported.get())->IsCompatibleConvertParams(cp.Get()));
}

} // namespace
} // namespace DrawingTests
