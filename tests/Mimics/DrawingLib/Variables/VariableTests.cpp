/*
 * Exercises the drawing variables of bool, float, string and system kind: keys and display names,
 * defaults, type registration, parsing, change notification, setters and binding. Two helpers turn
 * the getters that fill a buffer into ones that return an owned string, and a small counter class
 * listens to one object's changing and changed events. The tests build their own objects and share
 * no state, so they can run in whatever order. Several run over a table of cases, one row for each
 * kind of variable. The last two reach further out: one reads a variable from XML, the other sends
 * a value through a binding and its converter to a target property.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"
#include "Mimics/DrawingLib/Bindings/FormulaTestObjects.h"
#include "Mimics/DrawingLib/Variables/VariableTestObjects.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Variables/SystemVariable.h"
#include "Mimics/DrawingLib/Variables/TypedVariable.h"
#include "Mimics/DrawingLib/Variables/VariableSetter.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace DrawingTests {
namespace {

using namespace Drawing;

// GetKey fills a buffer handed to it, and that buffer is a local which ends with this function.
// The text is copied into a string of its own, so the result can outlive the buffer.
std::u16string KeyOf(const IVariable& variable)
{
    StringBuffer key;
    variable.GetKey(key);
    return std::u16string(key.View());
}

std::u16string ValueTextOf(const IVariable& variable)
{
    StringBuffer text;
    variable.GetValueText(text);
    return std::u16string(text.View());
}

// Counts the "Value" change notifications of one object.
class ValueEvents {
public:
    // Both connections carry this as their context, and the static handlers cast it back to reach
    // the counters. An instance therefore has to stay at the address where it was built for as
    // long as it is connected.
    explicit ValueEvents(Object* object)
        : _changing(ConnectEventHandler<PropertyChangingEvent>(object, &OnChanging, this))
        , _changed(ConnectEventHandler<PropertyChangedEvent>(object, &OnChanged, this))
    {}
    // The counters are declared ahead of the connections, so they are zero before a handler can be
    // called and outlive both connections when the object is destroyed.
    int changing = 0;
    int changed = 0;

private:
    static bool IsValue(const PropertyChange& change)
    {
        // A change may come without a descriptor, so null is ruled out before the name is read.
        // Other properties of the same object, such as its name, do not count.
        return change.pd != nullptr && std::u16string_view(change.pd->GetName()) == u"Value";
    }
    static void OnChanging(void* context, Object*, const PropertyChange& change)
    {
        static_cast<ValueEvents*>(context)->changing += IsValue(change) ? 1 : 0;
    }
    static void OnChanged(void* context, Object*, const PropertyChange& change)
    {
        static_cast<ValueEvents*>(context)->changed += IsValue(change) ? 1 : 0;
    }
    EventConnection _changing;
    EventConnection _changed;
};

TEST(VariableTest, KeyAndDisplayNameNameTheGroup)
{
    auto pump = MakeObject<FloatVariable>();
    pump->SetName(StringBuffer(u"Pump"));
    pump->SetGroupName(StringBuffer(u"Plant"));
    pump->SetGroupNumber(3);
    // The key pads the group number to at least two digits: 3 becomes 03 and 0 becomes 00, while
    // 123 keeps its three. The group's name appears in the display name only, not in the key.
    EXPECT_EQ(KeyOf(*pump), u"03.Pump");
    EXPECT_EQ(pump->GetDisplayName().View(), u"Plant.Pump");
    pump->SetGroupNumber(123);
    EXPECT_EQ(KeyOf(*pump), u"123.Pump");
    pump->SetGroupNumber(0);
    EXPECT_EQ(KeyOf(*pump), u"00.Pump");
}

TEST(VariableTest, NewVariablesHaveTheDeclarationDefaults)
{
    struct Case {
        ObjectRef<MimicVariable> variable;
        VariableValueType valueType;
        const char16_t* typeName;
        const char16_t* valueText;
    };
    // A new bool variable starts as True, not False. The system variable has a value type of its
    // own but reports the type name String, so the two columns cannot be derived from each other.
    const Case cases[] = {
        {MakeObject<BoolVariable>(), VariableValueType::Bool, u"Bool", u"True"},
        {MakeObject<FloatVariable>(), VariableValueType::Float, u"Float", u"0"},
        {MakeObject<StringVariable>(), VariableValueType::String, u"String", u""},
        {MakeObject<SystemVariable>(), VariableValueType::System, u"String", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.valueType));
        EXPECT_TRUE(c.variable->GetName().IsEmpty());
        EXPECT_TRUE(c.variable->IsLocal());
        EXPECT_FALSE(c.variable->IsRetain());
        EXPECT_EQ(c.variable->GetGroupNumber(), 1u);
        EXPECT_TRUE(c.variable->GetGroupName().IsEmpty());
        EXPECT_EQ(c.variable->GetValueType(), c.valueType);
        EXPECT_EQ(std::u16string_view(c.variable->GetValueTypeName()), c.typeName);
        EXPECT_EQ(ValueTextOf(*c.variable), c.valueText);
        // A new variable's value and its default have the same text, so one expected column serves
        // both checks.
        StringBuffer defaultText;
        c.variable->GetDefaultValueText(defaultText);
        EXPECT_EQ(defaultText.View(), c.valueText);
    }
}

TEST(VariableTest, TypesAreRegisteredWithTheirPropertiesInOrder)
{
    struct Case {
        const char16_t* className;
        const TypeDescriptor* base;
        std::vector<std::u16string_view> ownProperties;
    };
    // SystemVariable derives from StringVariable and adds no property, hence its empty list: its
    // DefaultValue and RetainValue are found on the base type.
    const Case cases[] = {
        {u"BoolVariable", &MimicVariable::StaticType, {u"DefaultValue", u"RetainValue"}},
        {u"FloatVariable", &MimicVariable::StaticType, {u"DefaultValue", u"RetainValue"}},
        {u"StringVariable", &MimicVariable::StaticType, {u"DefaultValue", u"RetainValue"}},
        {u"SystemVariable", &StringVariable::StaticType, {}},
    };
    const TypeDescriptor& variableType = MimicVariable::StaticType;
    // The common base is registered as Variable, although the C++ class is called MimicVariable.
    // It has no factory, unlike the four kinds below, whose CreateInstance has to give an object.
    EXPECT_EQ(std::u16string_view(variableType.GetClassName()), u"Variable");
    EXPECT_EQ(std::u16string_view(variableType.GetDisplayName()), u"Variable");
    EXPECT_EQ(variableType.GetFactory(), nullptr);
    std::vector<std::u16string_view> declared;
    for (PropertyDescriptor* pd : variableType.GetDescriptors())
        declared.emplace_back(pd->GetName());
    // Whole vectors are compared, so a property that is added, dropped or moved fails here, not
    // only a renamed one.
    EXPECT_EQ(declared,
              (std::vector<std::u16string_view>{u"Name", u"GroupName", u"IsLocal", u"IsRetain", u"GroupNumber"}));
    // These three are listed as descriptors like the rest and only their browsable flag is off.
    // DefaultValue stands for the visible ones.
    EXPECT_FALSE(MimicVariable::GroupNamePD.GetBrowsableFlag());
    EXPECT_FALSE(MimicVariable::GroupNumberPD.GetBrowsableFlag());
    EXPECT_FALSE(FloatVariable::RetainValuePD.GetBrowsableFlag());
    EXPECT_TRUE(FloatVariable::DefaultValuePD.GetBrowsableFlag());

    for (const Case& c : cases) {
        const std::u16string_view name(c.className);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // The lookup takes a begin and an end pointer. The assertion after it matters, because the
        // checks that follow dereference the type found.
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetBase(), c.base);
        std::vector<std::u16string_view> own;
        for (PropertyDescriptor* pd : type->GetDescriptors())
            own.emplace_back(pd->GetName());
        EXPECT_EQ(own, c.ownProperties);
        const ObjectRef<Object> instance = type->CreateInstance();
        EXPECT_NE(dynamic_cast<MimicVariable*>(instance.Get()), nullptr);
        // "Value" is in no list.
        EXPECT_EQ(instance->FindPropertyDescriptor(u"Value", u"Value" + 5), nullptr);
    }
}

TEST(VariableTest, ValueChangesNotifyOnlyWhenTheValueChanges)
{
    TestSupport::ForEachTextFormLocale([] {
        // The objects are made inside the callback, so the event counters start from zero on each
        // run of it.
        auto level = MakeObject<FloatVariable>();
        ValueEvents events(level.Get());
        // Text that is no number, or a number followed by something else, is refused as a whole.
        // The refusal is told by the return value alone, without an event.
        EXPECT_FALSE(level->SetValueFromText(StringBuffer(u"12 kn")));
        EXPECT_FALSE(level->CanParse(StringBuffer(u"")));
        EXPECT_EQ(events.changed, 0);
        EXPECT_TRUE(level->SetValueFromText(StringBuffer(u"12.5")));
        EXPECT_EQ(level->GetValue(), 12.5f);
        EXPECT_EQ(events.changing, 1);
        EXPECT_EQ(events.changed, 1);
        // Writing the value already held succeeds but raises nothing, so the count stays at 1.
        EXPECT_TRUE(level->SetValueFromText(StringBuffer(u"12.5")));
        EXPECT_EQ(events.changed, 1);
        // Not-a-number never equals itself: every write is a change.
        EXPECT_TRUE(level->SetValueFromText(StringBuffer(u"----")));
        EXPECT_TRUE(std::isnan(level->GetValue()));
        EXPECT_TRUE(level->SetValueFromText(StringBuffer(u"----")));
        // One change came from 12.5 and one from each of the two not-a-number writes, which makes
        // 3.
        EXPECT_EQ(events.changed, 3);
        EXPECT_EQ(ValueTextOf(*level), u"----");

        auto flag = MakeObject<BoolVariable>();
        // Bool text is accepted whatever its case, but only as a word for true or false: neither 1
        // nor yes parses.
        EXPECT_TRUE(flag->CanParse(StringBuffer(u"FALSE")));
        EXPECT_FALSE(flag->CanParse(StringBuffer(u"1")));
        EXPECT_FALSE(flag->CanParse(StringBuffer(u"yes")));

        auto text = MakeObject<StringVariable>();
        ValueEvents textEvents(text.Get());
        text->SetValue(StringBuffer(u"Auto"));
        text->SetValue(StringBuffer(u"auto"));
        text->SetValue(StringBuffer(u"auto"));
        // The comparison respects case. From the empty text, Auto is the first change and auto the
        // second; writing auto again is none.
        EXPECT_EQ(textEvents.changed, 2);
    });
}

TEST(VariableTest, CreateSetterGivesTheSetterOfItsKind)
{
    // A system variable gets the setter of a string variable, having none of its own. Types are
    // compared by the address of their descriptor.
    const std::pair<ObjectRef<MimicVariable>, const TypeDescriptor*> cases[] = {
        {MakeObject<StringVariable>(), &StringVariableSetter::StaticType},
        {MakeObject<SystemVariable>(), &StringVariableSetter::StaticType},
        {MakeObject<FloatVariable>(), &FloatVariableSetter::StaticType},
        {MakeObject<BoolVariable>(), &BoolVariableSetter::StaticType},
    };
    for (const auto& [variable, setterType] : cases) {
        const ObjectRef<IVariableSetter> setter = variable->CreateSetter();
        ASSERT_TRUE(setter);
        EXPECT_EQ(setter->GetType(), setterType);
    }
}

struct BindCase {
    const char* name;
    ObjectRef<MimicVariable> variable;
    std::vector<const char16_t*> bindable; // of FormulaTarget's properties
};

TEST(VariableTest, CanBindToAndAcceptedConvertersFollowTheValueKind)
{
    // The names of the target's properties tried against each variable. Those missing from a row's
    // bindable list must be refused, so a row checks both directions.
    const std::vector<const char16_t*> all
        = {u"Float", u"Coord", u"Bool", u"Int32", u"UInt32", u"Channel", u"Color", u"Flash", u"Text"};
    // A float variable also binds to bool and integer properties, but a bool variable does not
    // bind to Float or Coord. The string variable binds to none of them, not even Text.
    const BindCase cases[] = {
        {"bool", MakeObject<BoolVariable>(), {u"Bool", u"Int32", u"UInt32"}},
        {"float", MakeObject<FloatVariable>(), {u"Float", u"Coord", u"Bool", u"Int32", u"UInt32"}},
        {"string", MakeObject<StringVariable>(), {}},
    };
    auto target = MakeObject<FormulaTarget>();
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char16_t* name : all) {
            const std::u16string_view view(name);
            PropertyDescriptor* pd = target->FindPropertyDescriptor(view.data(), view.data() + view.size());
            const bool expected = std::find(c.bindable.begin(), c.bindable.end(), view) != c.bindable.end();
            EXPECT_EQ(c.variable->CanBindTo(pd), expected) << std::string(view.begin(), view.end());
        }
    }

    auto colours = MakeObject<TestBoolToColorConvertParams>();
    auto range = MakeObject<TestFloatToCoordConvertParams>();
    EXPECT_TRUE(MakeObject<BoolVariable>()->AcceptsConvertParams(colours.Get()));
    EXPECT_FALSE(MakeObject<FloatVariable>()->AcceptsConvertParams(colours.Get()));
    EXPECT_TRUE(MakeObject<FloatVariable>()->AcceptsConvertParams(range.Get()));
    // The AnyType forms ask whether at least one kind of variable would agree. Color has no direct
    // binding from any kind, yet the bool-to-colour converter is accepted, so the two questions
    // have different answers.
    EXPECT_TRUE(MimicVariable::AnyTypeAcceptsConvertParams(colours.Get()));
    EXPECT_TRUE(MimicVariable::AnyTypeCanBindTo(&FormulaTarget::CoordPD));
    EXPECT_FALSE(MimicVariable::AnyTypeCanBindTo(&FormulaTarget::ColorPD));
}

TEST(VariableTest, BoolVariableWithOnlyANameReadsWithTheDefaults)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<BoolVariable Name=\"Pump\"/>";
    XmlObjectReader reader(std::vector<uint8_t>(text.begin(), text.end()), StringBuffer());
    // The declaration has to be consumed before the first object is read. The element then names
    // only the variable, so everything checked below the name comes from the defaults.
    reader.ReadXmlDeclaration(nullptr);
    const ObjectRef<Object> object = reader.ReadObject();
    auto* variable = dynamic_cast<BoolVariable*>(object.Get());
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->GetName().View(), u"Pump");
    EXPECT_TRUE(variable->IsLocal());
    EXPECT_FALSE(variable->IsRetain());
    EXPECT_EQ(variable->GetGroupNumber(), 1u);
    EXPECT_TRUE(variable->GetValue());
}

TEST(VariableTest, WritesItsValueThroughTheBindingsConverter)
{
    auto target = MakeObject<FormulaTarget>();
    auto flag = MakeObject<BoolVariable>();
    auto binding = MakeObject<TestVariableBinding>();
    binding->SetVariable(flag.Get());
    binding->SetTargetPropertyName(StringBuffer(u"Color"));
    auto colours = MakeObject<TestBoolToColorConvertParams>();
    binding->SetConvertParams(colours.Get());
    target->AppendBinding(binding.Get());
    EXPECT_TRUE(binding->CanWrite());
    // A new flag is True, so the first write must give the converter's true colour without a value
    // having been set. Setting the value does not reach the target here; each write is asked for.
    flag->WriteValueToBinding(*binding);
    EXPECT_EQ(target->GetColor(), colours->trueColor);
    flag->SetValue(false);
    flag->WriteValueToBinding(*binding);
    EXPECT_EQ(target->GetColor(), colours->falseColor);
}

} // namespace
} // namespace DrawingTests
