/*
 * Checks bindings that hold eight numbered pairs of condition and value plus a default, and that
 * deliver the value of the lowest-numbered true condition. Table-driven tests create each of the
 * nine classes by name and work through text properties, which covers lookup, conversion and
 * selection together. Fixture tests use the typed setters to follow re-evaluation, refused writes,
 * nested bindings and cloning. The last tests convert the UInt32 form into the channel number
 * form. Where a provider is attached, the target is detached again before that provider is
 * destroyed.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"
#include "Mimics/DrawingLib/Bindings/FormulaTestObjects.h"

#include "Mimics/DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace DrawingTests {
namespace {

using namespace Drawing;

// Passes the name as a begin and end pointer, so it need not be null-terminated. Returns null both
// for an unknown name and for a property that is not a value property.
ValuePropertyDescriptor* FindValuePD(Object* object, std::u16string_view name)
{
    PropertyDescriptor* pd = object->FindPropertyDescriptor(name.data(), name.data() + name.size());
    return pd != nullptr ? pd->AsValuePropertyDescriptor() : nullptr;
}

// False means either that the property is missing or that its text was rejected, so one
// ASSERT_TRUE at the caller covers both.
bool SetText(Object* object, std::u16string_view name, std::u16string_view text)
{
    ValuePropertyDescriptor* pd = FindValuePD(object, name);
    return pd != nullptr && pd->SetValueFromText(object, text.data(), text.data() + text.size());
}

// A missing property gives a marker text instead of a null dereference, so the comparison at the
// caller fails with a readable message.
std::u16string GetText(Object* object, std::u16string_view name)
{
    ValuePropertyDescriptor* pd = FindValuePD(object, name);
    if (pd == nullptr)
        return u"(no property)";
    StringBuffer text;
    pd->GetValueAsText(object, text);
    return std::u16string(text.View());
}

// Appends a single digit, so rule must lie in 0 to 9: prefix SelectedValue with rule 3 gives
// SelectedValue3, while 10 would append a colon.
std::u16string RuleName(const char16_t* prefix, int rule)
{
    return prefix + std::u16string(1, static_cast<char16_t>(u'0' + rule));
}

// Creates the binding through the type registry, as opposed to MakeObject, so the class name
// itself is under test. Returns null if the name is unknown or the created object is not a
// Binding.
ObjectRef<Binding> CreateBinding(std::u16string_view className, const char16_t* property)
{
    const TypeDescriptor* type
        = TypeDescriptor::FindTypeDescriptorByName(className.data(), className.data() + className.size());
    if (type == nullptr)
        return nullptr;
    ObjectRef<Object> object = type->CreateInstance();
    auto* binding = dynamic_cast<Binding*>(object.Get());
    if (binding == nullptr)
        return nullptr;
    binding->SetTargetPropertyName(StringBuffer(property));
    // This reference is made while object still holds the instance, so the instance survives the
    // end of the function.
    return ObjectRef<Binding>(binding);
}

// One registered instance: its target property, default texts and a value.
struct InstanceCase {
    const char16_t* className;
    const char16_t* property;
    const char16_t* selectedDefault;
    const char16_t* defaultDefault;
    // Must differ from selectedDefault, or the chosen rule could not be told from the other seven.
    // It must also be spelled as the property prints it, because the test writes this text and
    // compares it with the text read back.
    const char16_t* someValue;
};

// 2.5 and 12.25 are exact in binary floating point, so they come back unchanged. 4000000000 lies
// above the int32_t maximum of 2147483647 and so needs true unsigned conversion, while -7 covers
// the sign.
const InstanceCase kInstances[] = {
    {u"SelectFirstColorBinding", u"Color", u"AlarmRed", u"NoAlarmGreen", u"Grid"},
    {u"SelectFirstTextBinding", u"Text", u"(selected)", u"(default)", u"Pump 1 running"},
    {u"SelectFirstFloatBinding", u"Float", u"0", u"1", u"2.5"},
    {u"SelectFirstCoordBinding", u"Coord", u"0", u"1", u"12.25"},
    {u"SelectFirstBoolBinding", u"Bool", u"True", u"False", u"False"},
    {u"SelectFirstFlashStateBinding", u"Flash", u"Flashing", u"Off", u"SteadyOn"},
    {u"SelectFirstInt32Binding", u"Int32", u"0", u"1", u"-7"},
    {u"SelectFirstUInt32Binding", u"UInt32", u"0", u"1", u"4000000000"},
    {u"SelectFirstChannelNumberBinding", u"Channel", u"0", u"0", u"12345"},
};

// Rules set as texts, a rule's condition true when listed in conditions.
struct RuleCase {
    const char* name;
    std::vector<int> conditions;
    int expectedRule; // -1: the default
};

// In the case {5, 1} condition 5 is set before condition 1, yet rule 1 is expected: the rule
// number decides, not the order in which conditions became true. Rules 0 and 7 cover both ends of
// the range.
const RuleCase kRuleCases[] = {
    {"no condition gives the default", {}, -1},           {"the only true condition", {3}, 3},
    {"the first of two true conditions", {5, 1}, 1},      {"the last rule", {7}, 7},
    {"all true: the first", {0, 1, 2, 3, 4, 5, 6, 7}, 0},
};

// Runs five rule cases for each of the nine classes with a new target and binding every time, so
// no condition carries over from one case to the next.
TEST(SelectFirstConditionTest, FirstTrueConditionWinsForEveryInstance)
{
    TestSupport::ForEachTextFormLocale([] {
        for (const InstanceCase& instance : kInstances) {
            const std::u16string_view className(instance.className);
            SCOPED_TRACE(std::string(className.begin(), className.end()));
            for (const RuleCase& c : kRuleCases) {
                SCOPED_TRACE(c.name);
                auto target = MakeObject<FormulaTarget>();
                ObjectRef<Binding> binding = CreateBinding(className, instance.property);
                ASSERT_TRUE(binding);
                // Each selected value i differs from the others where the type allows.
                for (int rule = 0; rule < 8; ++rule)
                    ASSERT_TRUE(SetText(binding.Get(), RuleName(u"SelectedValue", rule),
                                        rule == c.expectedRule ? instance.someValue : instance.selectedDefault));
                for (int rule : c.conditions)
                    ASSERT_TRUE(SetText(binding.Get(), RuleName(u"ConditionValue", rule), u"True"));
                // Rules are complete before the binding meets a target or provider, so this test
                // covers the first evaluation; later changes are covered by the fixture tests.
                target->AppendBinding(binding.Get());
                FormulaDataProvider dp;
                target->AttachDataProvider(&dp);
                EXPECT_EQ(GetText(target.Get(), instance.property),
                          c.expectedRule < 0 ? instance.defaultDefault : instance.someValue);
                // dp is declared after target and is therefore destroyed first, so the target must
                // let go of it here.
                target->DetachDataProvider(&dp);
            }
        }
    });
}

// Seventeen is eight conditions, eight selected values and one default value.
TEST(SelectFirstConditionTest, InstancesAreRegisteredWithSeventeenOwnProperties)
{
    for (const InstanceCase& instance : kInstances) {
        const std::u16string_view className(instance.className);
        SCOPED_TRACE(std::string(className.begin(), className.end()));
        const TypeDescriptor* type
            = TypeDescriptor::FindTypeDescriptorByName(className.data(), className.data() + className.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), u"Select Condition");
        EXPECT_EQ(type->GetBase(), &Binding::StaticType);
        // The type lists no descriptors of its own, although the instance below reports them: they
        // belong to each binding object, not to the class.
        EXPECT_TRUE(type->GetDescriptors().empty());
        ObjectRef<Binding> binding = CreateBinding(className, instance.property);
        ASSERT_TRUE(binding);
        std::vector<std::u16string> names;
        for (PropertyDescriptor* pd : binding->GetPropertyDescriptors())
            names.emplace_back(pd->GetName());
        // These three precede the binding's own seventeen, making twenty names. The vectors are
        // compared whole, so the order matters: condition and value alternate by rule, and the
        // default comes last.
        std::vector<std::u16string> expected = {u"Bindings", u"ConvertParams", u"TargetPropertyName"};
        for (int rule = 0; rule < 8; ++rule) {
            expected.push_back(RuleName(u"ConditionValue", rule));
            expected.push_back(RuleName(u"SelectedValue", rule));
        }
        expected.push_back(u"DefaultValue");
        EXPECT_EQ(names, expected);
        EXPECT_EQ(GetText(binding.Get(), u"ConditionValue4"), u"False");
        EXPECT_EQ(GetText(binding.Get(), u"SelectedValue6"), instance.selectedDefault);
        EXPECT_EQ(GetText(binding.Get(), u"DefaultValue"), instance.defaultDefault);
        // Nothing has set rule 6, so its value must still count as the default.
        EXPECT_FALSE(FindValuePD(binding.Get(), u"SelectedValue6")->DiffersFromDefault(binding.Get()));
        EXPECT_EQ(std::u16string_view(binding->GetDescription()),
                  u"Select First. A future software release will have a different user interface (a table) for "
                  u"this particular type of binding.");
    }
    // Two bindings never share a descriptor.
    auto first = MakeObject<SelectFirstFloatBinding>();
    auto second = MakeObject<SelectFirstFloatBinding>();
    EXPECT_NE(&first->GetConditionPD(0), &second->GetConditionPD(0));
    EXPECT_EQ(std::u16string_view(first->GetSourceTypeName()), u"Float");
}

// Shares one target and one provider among the tests of live behaviour. A test binds first and
// attaches the provider afterwards, so that bindings are already in place when the target is
// attached.
class SelectFirstBindingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The clone test never attaches the provider, hence the check before detaching.
        if (target->GetDataProvider() != nullptr)
            target->DetachDataProvider(&provider);
    }

    // Appends a new binding of class B aimed at the named property. The returned reference lets
    // the test change rules after the provider is attached.
    template <class B>
    ObjectRef<B> Bind(const char16_t* property)
    {
        auto binding = MakeObject<B>();
        binding->SetTargetPropertyName(StringBuffer(property));
        target->AppendBinding(binding.Get());
        return binding;
    }

    // Declared before target, so it is destroyed after it.
    FormulaDataProvider provider;
    ObjectRef<FormulaTarget> target = MakeObject<FormulaTarget>();
};

TEST_F(SelectFirstBindingTest, ConditionAndValueChangesReevaluate)
{
    auto colours = Bind<SelectFirstColorBinding>(u"Color");
    target->AttachDataProvider(&provider);
    EXPECT_EQ(target->GetColor(), Color::NoAlarmGreen);
    // Rule 3 still has its untouched selected value, AlarmRed, which replaces the default as soon
    // as the condition turns true.
    colours->SetConditionValue(3, true);
    EXPECT_EQ(target->GetColor(), Color::AlarmRed);

    colours->SetSelectedValue(1, Color::Grid);
    colours->SetSelectedValue(5, Color::PanelFace);
    colours->SetConditionValue(3, false);
    colours->SetConditionValue(5, true);
    // Rules 5 and 1 are now both true, and 1 wins although it was set last. Clearing it below
    // falls back to rule 5 and its PanelFace, not to the default.
    colours->SetConditionValue(1, true);
    EXPECT_EQ(target->GetColor(), Color::Grid);
    colours->SetConditionValue(1, false);
    EXPECT_EQ(target->GetColor(), Color::PanelFace);

    colours->SetConditionValue(5, false);
    colours->SetConditionValue(1, true);
    const int writes = target->writes;
    // Rule 5 is false here, so the result stays Grid, yet the target is still written once:
    // changing any selected value re-evaluates and writes without checking whether the outcome
    // differs.
    colours->SetSelectedValue(5, Color::AlarmRed);
    EXPECT_EQ(target->writes, writes + 1);
    EXPECT_EQ(target->GetColor(), Color::Grid);

    // The condition is already true, so setting it again is no change and causes no write.
    colours->SetConditionValue(1, true);
    EXPECT_EQ(target->writes, writes + 1);
}

TEST_F(SelectFirstBindingTest, WithAConverterItNeverWrites)
{
    auto conditions = Bind<SelectFirstBoolBinding>(u"Color");
    auto converter = MakeObject<TestBoolToColorConvertParams>();
    conditions->SetConvertParams(converter.Get());
    // Source and target are both Bool here, so the write would be possible without the converter;
    // it shows that the converter's mere presence blocks writing.
    auto sameType = Bind<SelectFirstBoolBinding>(u"Bool");
    sameType->SetConvertParams(MakeObject<TestBoolToColorConvertParams>().Get());
    target->AttachDataProvider(&provider);
    conditions->SetConditionValue(0, true);
    sameType->SetConditionValue(0, true);
    EXPECT_FALSE(conditions->CanWrite());
    EXPECT_FALSE(sameType->CanWrite());
    EXPECT_EQ(target->writes, 0);
    // The list is empty for a colour property even though a converter from bool to colour is set
    // on this very binding.
    EXPECT_TRUE(conditions->GetCompatibleConvertParams(&FormulaTarget::ColorPD).empty());
}

// The first two pairs share a C++ type, float for Coord and uint32_t for Channel, and are refused
// all the same. Matching therefore goes by the property's traits and not by the type of the stored
// value.
TEST_F(SelectFirstBindingTest, TargetMustBeOfExactlyItsType)
{
    auto floatOnCoord = Bind<SelectFirstFloatBinding>(u"Coord");
    auto uintOnChannel = Bind<SelectFirstUInt32Binding>(u"Channel");
    auto boolOnInt = Bind<SelectFirstBoolBinding>(u"Int32");
    auto coordOnCoord = MakeObject<SelectFirstCoordBinding>();
    coordOnCoord->SetTargetPropertyName(StringBuffer(u"Coord"));
    // The matching pair gets a target of its own, so that its write does not disturb the zero
    // count expected on the fixture's target.
    auto other = MakeObject<FormulaTarget>();
    other->AppendBinding(coordOnCoord.Get());
    target->AttachDataProvider(&provider);
    other->AttachDataProvider(&provider);
    EXPECT_FALSE(floatOnCoord->CanWrite());
    EXPECT_FALSE(uintOnChannel->CanWrite());
    EXPECT_FALSE(boolOnInt->CanWrite());
    EXPECT_EQ(target->writes, 0);
    // With no condition true, the Coord binding delivers its default of 1, which differs from the
    // member's initial 0 and so proves that a write took place.
    EXPECT_EQ(other->GetCoord(), 1.0f);
    // TearDown only knows the fixture's target, so this one has to be detached by hand.
    other->DetachDataProvider(&provider);
}

// A binding is itself a bindable object: alarm sits on texts and drives its ConditionValue2.
// Writing true therefore runs through two stages, first setting the condition and then
// re-evaluating texts, which writes Alarm to the target.
TEST_F(SelectFirstBindingTest, ConditionsFollowTheirOwnBindings)
{
    auto texts = Bind<SelectFirstTextBinding>(u"Text");
    auto alarm = MakeBinding<BoolPDTraits>(u"ConditionValue2");
    texts->AppendBinding(alarm.Get());
    texts->SetSelectedValue(2, StringBuffer(u"Alarm"));
    target->AttachDataProvider(&provider);
    EXPECT_EQ(target->GetText().View(), u"(default)");
    alarm->Write(true);
    EXPECT_EQ(target->GetText().View(), u"Alarm");
    alarm->Write(false);
    EXPECT_EQ(target->GetText().View(), u"(default)");
}

// Works without a provider: Compute gives the selected value directly, so the clone needs no
// target.
TEST_F(SelectFirstBindingTest, CloneOwnsCopiesOfTheDescriptors)
{
    auto original = Bind<SelectFirstInt32Binding>(u"Int32");
    original->SetConditionValue(6, true);
    original->SetSelectedValue(6, 66);
    original->SetDefaultValue(-1);
    const ObjectRef<Object> clone = original->Clone();
    auto* copy = dynamic_cast<SelectFirstInt32Binding*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(&copy->GetConditionPD(6), &original->GetConditionPD(6));
    EXPECT_EQ(std::u16string_view(copy->GetConditionPD(6).GetName()), u"ConditionValue6");
    EXPECT_TRUE(copy->GetConditionValue(6));
    EXPECT_EQ(copy->GetSelectedValue(6), 66);
    EXPECT_EQ(copy->GetDefaultValue(), -1);
    // The value -1 was copied, but the default recorded in the descriptor remains 1; setting a
    // value does not redefine its default.
    EXPECT_EQ(copy->GetDefaultValuePD().GetDefaultValue(), 1);
    copy->SetConditionValue(6, false);
    EXPECT_TRUE(original->GetConditionValue(6));
    // With condition 6 cleared only in the copy, the copy falls back to its default -1 while the
    // original still selects 66, so the two share no state.
    EXPECT_EQ(copy->Compute(), -1);
    EXPECT_EQ(original->Compute(), 66);
}

// The UInt32 form cannot write to a Channel property, so it is turned into the channel number
// form. Rules, default, target name and nested bindings all have to carry over.
TEST(SelectFirstReplacementTest, UInt32FormBecomesChannelNumberFormWithRulesAndBindings)
{
    TestSupport::ForEachTextFormLocale([] {
        auto old = MakeObject<SelectFirstUInt32Binding>();
        old->SetTargetPropertyName(StringBuffer(u"Channel"));
        old->SetConditionValue(1, true);
        old->SetSelectedValue(1, 12001);
        // The largest uint32_t value, which would change on a detour through a signed or
        // floating-point type. Its condition stays false, so the value must survive even in a rule
        // that is not selected.
        old->SetSelectedValue(4, 4294967295u);
        old->SetDefaultValue(3050);
        auto alarm = MakeBinding<BoolPDTraits>(u"ConditionValue4");
        old->AppendBinding(alarm.Get());

        const ObjectRef<SelectFirstChannelNumberBinding> replaced = MakeChannelNumberSelectFirstBinding(old.Get());
        ASSERT_TRUE(replaced);
        EXPECT_EQ(replaced->GetTargetPropertyName().View(), u"Channel");
        EXPECT_TRUE(replaced->GetConditionValue(1));
        EXPECT_FALSE(replaced->GetConditionValue(4));
        EXPECT_EQ(replaced->GetSelectedValue(1), 12001u);
        EXPECT_EQ(replaced->GetSelectedValue(4), 4294967295u);
        EXPECT_EQ(replaced->GetSelectedValue(0), 0u);
        EXPECT_EQ(replaced->GetDefaultValue(), 3050u);
        ASSERT_EQ(replaced->GetBindingCount(), 1u);
        // The nested binding arrives as a new object with the same target property name, and it
        // now points at the replacement. The old binding's own child is not moved across.
        EXPECT_NE(replaced->GetBindingAt(0), alarm.Get());
        EXPECT_EQ(replaced->GetBindingAt(0)->GetTargetPropertyName().View(), u"ConditionValue4");
        EXPECT_EQ(replaced->GetBindingAt(0)->GetTargetObject(), replaced.Get());

        auto target = MakeObject<FormulaTarget>();
        target->AppendBinding(replaced.Get());
        FormulaDataProvider dp;
        target->AttachDataProvider(&dp);
        // Rule 1 is the only true one, so its 12001 reaches the channel and not the default 3050.
        // This shows that the replacement is accepted where the UInt32 form is refused.
        EXPECT_EQ(target->GetChannel(), 12001u);
        target->DetachDataProvider(&dp);
    });
}

// A converter is reported but does not stop the replacement: the new binding is still created,
// without the converter.
TEST(SelectFirstReplacementTest, AConverterOnTheOldBindingIsReported)
{
    // Has to exist before the call below, so that the report is recorded while it happens.
    TestSupport::RecordingFatalReporter reports;
    auto old = MakeObject<SelectFirstUInt32Binding>();
    old->SetTargetPropertyName(StringBuffer(u"Channel"));
    old->SetConvertParams(MakeObject<TestBoolToColorConvertParams>().Get());
    const ObjectRef<SelectFirstChannelNumberBinding> replaced = MakeChannelNumberSelectFirstBinding(old.Get());
    // Compares the text of the checked expression, so rewording that check or renaming its
    // parameter means changing this string as well.
    EXPECT_TRUE(reports.HasExpression(u"oldBinding->GetConvertParams() == nullptr"));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->GetConvertParams(), nullptr);
}

} // namespace
} // namespace DrawingTests
