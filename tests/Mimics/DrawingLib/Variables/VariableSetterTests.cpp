/*
 * Runs the float, bool and string setters against a fake variable manager and checks the values
 * they write, the messages they raise and their tie to the owning action. The variable passed to
 * Apply mainly supplies a key: relative operations read the current value from the object the
 * manager holds under that key, and the result goes to the manager as text. Setters get the
 * manager from the application, so a test that swaps it has to put the fixture's one back. A
 * variable must be declared before Apply, except where its absence is the point of the test.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"
#include "Mimics/DrawingLib/Variables/VariableTestObjects.h"

#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Variables/SystemVariable.h"
#include "Mimics/DrawingLib/Variables/TypedVariable.h"
#include "Mimics/DrawingLib/Variables/VariableSetter.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeVariableManager.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace DrawingTests {
namespace {

using namespace Drawing;

// Sets both a group name and a group number because messages use either: Plant.Level or the key
// 03.Level. The type is not part of the key, so two variables of different types with the same
// name and group collide, which some tests rely on.
template <class V>
ObjectRef<V> MakeVariable(const char16_t* name, uint32_t group = 3)
{
    auto variable = MakeObject<V>();
    variable->SetName(StringBuffer(name));
    variable->SetGroupName(StringBuffer(u"Plant"));
    variable->SetGroupNumber(group);
    return variable;
}

// Sets a property by name from text, as a page file would. The result is false both for an unknown
// property and for text the property refuses. The name has to be that of a value property. Names
// and texts are passed as begin and end pointers, so they need no terminator.
bool SetText(Object* object, std::u16string_view name, std::u16string_view text)
{
    PropertyDescriptor* pd = object->FindPropertyDescriptor(name.data(), name.data() + name.size());
    return pd != nullptr
        && pd->AsValuePropertyDescriptor()->SetValueFromText(object, text.data(), text.data() + text.size());
}

// Copies the text, so the result does not depend on the local buffer.
std::u16string ValueTextOf(const IVariable& variable)
{
    StringBuffer text;
    variable.GetValueText(text);
    return std::u16string(text.View());
}

// Returns a marker text when nothing is thrown, so a missing exception shows up as a readable
// mismatch. Only Exception is caught; anything else fails the test.
std::u16string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return std::u16string(error.GetMessage().View());
    }
    return u"(no exception)";
}

class VariableSetterTest : public ::testing::Test {
protected:
    VariableSetterTest() { application.variableManager = &manager; }

    TestSupport::FakeDrawingApplication application;
    TestSupport::FakeVariableManager manager;
};

// One row of the operations table. Everything is given as text, so the same loop can serve all
// three setter classes.
struct SetterCase {
    const char* name;
    const char16_t* setterClass;
    const char16_t* operation; // as a page file names it, any case
    const char16_t* operand;   // none: the property default
    const char16_t* before;
    const char16_t* after;
};

// Percentages are taken of the current value, not of a fixed range: 10 % of 50 is 5, giving 55 or
// 45. Toggling a float leaves 3.5 as it is, and not-a-number, written as ----, stays so after an
// increment. Rows without an operand show the defaults, False and (Text), or an operation that
// ignores the operand. The toggle text differs by class: Toggle Digital for floats, Toggle for
// bools.
const SetterCase kSetterCases[] = {
    {"float set", u"FloatVariableSetter", u"Set Value", u"7.25", u"1", u"7.25"},
    {"float increment", u"FloatVariableSetter", u"increment by value", u"2.5", u"10", u"12.5"},
    {"float decrement", u"FloatVariableSetter", u"Decrement by value", u"2.5", u"10", u"7.5"},
    {"float increment by per cent", u"FloatVariableSetter", u"Increment by %", u"10", u"50", u"55"},
    {"float decrement by per cent", u"FloatVariableSetter", u"DECREMENT BY %", u"10", u"50", u"45"},
    {"float toggle keeps the value", u"FloatVariableSetter", u"Toggle Digital", u"1", u"3.5", u"3.5"},
    {"float set not-a-number", u"FloatVariableSetter", u"Set Value", u"----", u"3", u"----"},
    {"float increment of not-a-number", u"FloatVariableSetter", u"Increment by value", u"1", u"----", u"----"},
    {"bool set", u"BoolVariableSetter", u"Set Value", nullptr, u"True", u"False"},
    {"bool toggle", u"BoolVariableSetter", u"Toggle", nullptr, u"True", u"False"},
    {"string set default operand", u"StringVariableSetter", u"Set String", nullptr, u"Auto", u"(Text)"},
    {"string clear", u"StringVariableSetter", u"Clear", nullptr, u"Auto", u""},
    {"string append", u"StringVariableSetter", u"Append", u"-2", u"Auto", u"Auto-2"},
    {"string insert", u"StringVariableSetter", u"Insert at beginning", u"2-", u"Auto", u"2-Auto"},
};

TEST_F(VariableSetterTest, OperationsWriteTheNewValueAsText)
{
    TestSupport::ForEachTextFormLocale([&] {
        for (const SetterCase& c : kSetterCases) {
            SCOPED_TRACE(c.name);
            const std::u16string_view setterClass(c.setterClass);
            // Rows reuse the same variable names, so each gets its own manager; otherwise an
            // earlier row's variable or writes could satisfy the checks.
            TestSupport::FakeVariableManager caseManager;
            application.variableManager = &caseManager;
            ObjectRef<MimicVariable> variable;
            if (setterClass == u"FloatVariableSetter")
                variable = MakeVariable<FloatVariable>(u"Level");
            else if (setterClass == u"BoolVariableSetter")
                variable = MakeVariable<BoolVariable>(u"Pump");
            else
                variable = MakeVariable<StringVariable>(u"Mode");
            // The declared object is the one the manager holds, so the result can be read from it
            // directly after Apply.
            caseManager.Declare(variable.Get());
            ASSERT_TRUE(variable->SetValueFromText(StringBuffer(c.before)));

            const TypeDescriptor* type
                = TypeDescriptor::FindTypeDescriptorByName(setterClass.data(), setterClass.data() + setterClass.size());
            ASSERT_NE(type, nullptr);
            // Created through the registered class name rather than MakeObject, which also proves
            // that the class can be found and built by name.
            const ObjectRef<Object> object = type->CreateInstance();
            auto* setter = dynamic_cast<IVariableSetter*>(object.Get());
            ASSERT_NE(setter, nullptr);
            // The table mixes upper and lower case on purpose: DECREMENT BY % has to be accepted
            // like Decrement by value.
            ASSERT_TRUE(SetText(setter, u"SetValueType", c.operation));
            if (c.operand != nullptr) {
                ASSERT_TRUE(SetText(setter, u"Value", c.operand));
            }
            // Confirms that the default operand is False, since this row has none and writes it
            // over True.
            if (std::u16string_view(c.operation) == u"Set Value" && setterClass == u"BoolVariableSetter") {
                EXPECT_FALSE(static_cast<BoolVariableSetter*>(setter)->GetValue());
            }
            setter->Apply(variable.Get());
            EXPECT_EQ(ValueTextOf(*variable), c.after);
            // A write is expected from each row, even where the value does not change, as with the
            // float toggle. The manager must have received the same text that the variable now
            // shows.
            ASSERT_FALSE(caseManager.writes.empty());
            EXPECT_EQ(caseManager.writes.back().second, c.after);
        }
    });
    // The managers of the rows no longer exist, so the fixture's manager is put back.
    application.variableManager = &manager;
}

TEST_F(VariableSetterTest, ToggleTwiceRestoresTheValue)
{
    auto pump = MakeVariable<BoolVariable>(u"Pump");
    manager.Declare(pump.Get());
    auto setter = MakeObject<BoolVariableSetter>();
    setter->SetSetValueType(ENUM_SET_VARIABLE::ToggleDigital);
    // A new BoolVariable starts as true, so the first toggle gives false and the second true
    // again.
    setter->Apply(pump.Get());
    EXPECT_FALSE(pump->GetValue());
    setter->Apply(pump.Get());
    EXPECT_TRUE(pump->GetValue());
    EXPECT_EQ(manager.writes.back(), (std::pair<std::u16string, std::u16string>{u"03.Pump", u"True"}));
}

TEST_F(VariableSetterTest, RelativeOperationsReadTheManagersVariable)
{
    // The action's own declaration and the manager's object share the key.
    auto held = MakeVariable<FloatVariable>(u"Level");
    manager.Declare(held.Get());
    held->SetValue(40.0f);
    auto declared = MakeVariable<FloatVariable>(u"Level");
    auto setter = MakeObject<FloatVariableSetter>();
    setter->SetSetValueType(ENUM_SET_VARIABLE::IncrementByValue);
    setter->SetValue(2.0f);
    // The held value counts: 40 + 2 = 42. Had the setter started from the declared variable, the
    // result would be 2. That variable stays at 0, as Apply does not write to it.
    setter->Apply(declared.Get());
    EXPECT_EQ(held->GetValue(), 42.0f);
    EXPECT_EQ(declared->GetValue(), 0.0f);
}

TEST_F(VariableSetterTest, UnknownVariablesAreNamedInTheMessage)
{
    // None of these variables is declared with the manager, so each Apply below has to throw.
    auto level = MakeVariable<FloatVariable>(u"Level");
    auto pump = MakeVariable<BoolVariable>(u"Pump");
    auto mode = MakeVariable<StringVariable>(u"Mode");
    auto increment = MakeObject<FloatVariableSetter>();
    increment->SetSetValueType(ENUM_SET_VARIABLE::IncrementByValue);
    auto toggle = MakeObject<BoolVariableSetter>();
    toggle->SetSetValueType(ENUM_SET_VARIABLE::ToggleDigital);
    auto append = MakeObject<StringVariableSetter>();
    append->SetSetValueType(ENUM_SET_STRING::Append);
    auto clear = MakeObject<StringVariableSetter>();
    clear->SetSetValueType(ENUM_SET_STRING::Clear);
    auto set = MakeObject<FloatVariableSetter>();

    // Increment and append name the variable by its group name, toggle by its key. The exact texts
    // are compared, so these forms must not be unified.
    EXPECT_EQ(MessageOf([&] { increment->Apply(level.Get()); }), u"(Plant.Level) variable is not existed.");
    EXPECT_EQ(MessageOf([&] { toggle->Apply(pump.Get()); }), u"(03.Pump) variable is not existed.");
    EXPECT_EQ(MessageOf([&] { append->Apply(mode.Get()); }), u"(Plant.Mode) variable is not existed.");
    // Clear and set go straight to the manager, which names the key.
    const int lookups = manager.lookups;
    EXPECT_EQ(MessageOf([&] { clear->Apply(mode.Get()); }), u"(03.Mode) variable is not existed.");
    EXPECT_EQ(MessageOf([&] { set->Apply(level.Get()); }), u"(03.Level) variable is not existed.");
    // An unchanged count shows that neither call searched for the variable first; clear and set do
    // not need its current value.
    EXPECT_EQ(manager.lookups, lookups);
}

TEST_F(VariableSetterTest, AVariableOfAnotherKindIsLeftAlone)
{
    auto mode = MakeVariable<StringVariable>(u"Mode");
    manager.Declare(mode.Get());
    mode->SetValue(StringBuffer(u"Auto"));
    // Has the key 03.Mode, under which the manager holds a string. The float and bool setters find
    // that variable, see that its type does not fit and return without writing or throwing.
    auto sameKeyAsFloat = MakeVariable<FloatVariable>(u"Mode");
    auto increment = MakeObject<FloatVariableSetter>();
    increment->SetSetValueType(ENUM_SET_VARIABLE::IncrementByPercent);
    increment->Apply(sameKeyAsFloat.Get());
    auto sameKeyAsBool = MakeVariable<BoolVariable>(u"Mode");
    auto toggle = MakeObject<BoolVariableSetter>();
    toggle->SetSetValueType(ENUM_SET_VARIABLE::ToggleDigital);
    toggle->Apply(sameKeyAsBool.Get());
    // Also shows that the direct SetValue above is not counted as a manager write.
    EXPECT_TRUE(manager.writes.empty());
    EXPECT_EQ(mode->GetValue().View(), u"Auto");
}

TEST_F(VariableSetterTest, ManagerRefusalsComeBackAsExceptions)
{
    auto mode = MakeVariable<StringVariable>(u"Mode");
    auto system = MakeVariable<SystemVariable>(u"Motd");
    manager.Declare(mode.Get());
    manager.Declare(system.Get());
    auto set = MakeObject<StringVariableSetter>();
    // Fifty characters are too long for an ordinary string variable, yet the system variable below
    // takes the same operand in full.
    set->SetValue(StringBuffer(std::u16string(50, u'x')));
    EXPECT_EQ(MessageOf([&] { set->Apply(mode.Get()); }),
              u"Could not write to (Mode) variable. The value length exceeded !");
    set->Apply(system.Get());
    EXPECT_EQ(system->GetValue().GetStrLen(), 50u);

    auto level = MakeVariable<FloatVariable>(u"Level");
    manager.Declare(level.Get());
    // A retained variable's new value is expected in hostWrites, under its key and as text.
    level->SetIsRetain(true);
    auto setLevel = MakeObject<FloatVariableSetter>();
    setLevel->SetValue(5.5f);
    setLevel->Apply(level.Get());
    EXPECT_EQ(manager.hostWrites.back(), (std::pair<std::u16string, std::u16string>{u"03.Level", u"5.5"}));
}

TEST_F(VariableSetterTest, BoundOperandIsAttachedWithItsOwner)
{
    CallLog log;
    RecordingDataProvider provider(&log);
    auto action = MakeObject<TestSetVariableAction>();
    // The action has its provider before it gets a setter, so the setter must pick the provider up
    // while being attached to its owner.
    action->AttachDataProvider(&provider);
    auto setter = MakeObject<FloatVariableSetter>();
    auto operand = MakeBinding<FloatPDTraits>(u"Value");
    // Nothing is registered yet, because the setter has no provider at this point.
    setter->AppendBinding(operand.Get());

    action->SetSetter(setter.Get());
    EXPECT_EQ(setter->GetOwner(), action.Get());
    EXPECT_EQ(setter->GetDataProvider(), &provider);
    EXPECT_EQ(provider.Registered(), std::vector<Binding*>{operand.Get()});
    // A write through the binding lands in the setter's Value, the operand of the next Apply.
    operand->Write(9.0f);
    EXPECT_EQ(setter->GetValue(), 9.0f);

    // Removing the setter undoes owner, provider and registration together. The local reference
    // keeps the setter alive for the checks that follow.
    action->SetSetter(nullptr);
    EXPECT_EQ(setter->GetOwner(), nullptr);
    EXPECT_EQ(setter->GetDataProvider(), nullptr);
    EXPECT_TRUE(provider.Registered().empty());
    action->DetachDataProvider(&provider);
}

TEST_F(VariableSetterTest, OwnerProtocolViolationsAreReported)
{
    // Has to exist before the first violation, so that failed checks are recorded and the test can
    // go on.
    TestSupport::RecordingFatalReporter reports;
    auto owner = MakeObject<TestSetVariableAction>();
    auto other = MakeObject<TestSetVariableAction>();
    auto setter = MakeObject<StringVariableSetter>();
    // A null owner is reported and not stored, so the detach that follows finds the setter without
    // an owner.
    setter->AttachToOwner(nullptr);
    EXPECT_TRUE(reports.HasExpression(u"owner != nullptr"));
    setter->DetachFromOwner(owner.Get());
    EXPECT_TRUE(reports.HasExpression(u"_owner != nullptr"));
    setter->AttachToOwner(owner.Get());
    // A setter has one owner at a time. The second attach is reported and the first owner stays,
    // as does the detach by the wrong owner below; the GetOwner check confirms both.
    setter->AttachToOwner(other.Get());
    EXPECT_TRUE(reports.HasExpression(u"_owner == nullptr"));
    setter->DetachFromOwner(other.Get());
    EXPECT_TRUE(reports.HasExpression(u"_owner == owner"));
    EXPECT_EQ(setter->GetOwner(), owner.Get());
    // The setter was attached directly and not through SetSetter, so the owner does not know of it
    // and would not detach it when destroyed.
    setter->DetachFromOwner(owner.Get());
    EXPECT_EQ(setter->GetOwner(), nullptr);
}

// Checks what page files depend on: class names, property names and their order, and the operand
// defaults of a new instance.
TEST(VariableSetterTypesTest, RegisteredWithOperandAndOperation)
{
    struct Case {
        const TypeDescriptor* type;
        const char16_t* className;
        const char16_t* displayName;
        const char16_t* operandDefault;
    };
    const Case cases[] = {
        {&FloatVariableSetter::StaticType, u"FloatVariableSetter", u"Float Variable Setter", u"0"},
        {&BoolVariableSetter::StaticType, u"BoolVariableSetter", u"Bool Variable Setter", u"False"},
        {&StringVariableSetter::StaticType, u"StringVariableSetter", u"String Variable Setter", u"(Text)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string_view(c.type->GetClassName()), c.className);
        EXPECT_EQ(std::u16string_view(c.type->GetDisplayName()), c.displayName);
        ASSERT_NE(c.type->GetBase(), nullptr);
        // Between each setter class and BindableObject lies one base type that has no class name.
        EXPECT_EQ(c.type->GetBase()->GetClassName(), nullptr);
        EXPECT_EQ(c.type->GetBase()->GetBase(), &BindableObject::StaticType);
        const ObjectRef<Object> setter = c.type->CreateInstance();
        std::vector<std::u16string_view> names;
        for (PropertyDescriptor* pd : setter->GetPropertyDescriptors())
            names.emplace_back(pd->GetName());
        // The order is part of the check: the inherited Bindings come first, then the operand,
        // then the operation.
        EXPECT_EQ(names, (std::vector<std::u16string_view>{u"Bindings", u"Value", u"SetValueType"}));
        auto* operand = setter->FindPropertyDescriptor(u"Value", u"Value" + 5)->AsValuePropertyDescriptor();
        StringBuffer text;
        operand->GetValueAsText(setter.Get(), text);
        EXPECT_EQ(text.View(), c.operandDefault);
        EXPECT_EQ(std::u16string_view(
                      setter->FindPropertyDescriptor(u"SetValueType", u"SetValueType" + 12)->GetDataTypeName()),
                  u"SetValueType");
    }
    // Each setter class accepts only its own operations: the float setter takes Increment by
    // value, the bool setter must refuse it.
    auto toggle = MakeObject<BoolVariableSetter>();
    const std::u16string_view increment = u"Increment by value";
    EXPECT_FALSE(BoolVariableSetter::SetValueTypePD.SetValueFromText(toggle.Get(), increment.data(),
                                                                     increment.data() + increment.size()));
}

} // namespace
} // namespace DrawingTests
