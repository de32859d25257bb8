// The variable actions against the simulated server's page variables,
// through the application's variable manager.

#include "Mimics/DrawingD2D/WindowsUserActions/SetVariableValueCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetVariableValueCBA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetVariableValueSDA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetVariableValueTEA.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"
#include "Mimics/DrawingLib/Variables/TypedVariable.h"
#include "Mimics/DrawingLib/Variables/VariableSetter.h"
#include "SimulatedActionHost.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace VariableActionTests {

using namespace Drawing;
using namespace Drawing::Windows;

// The "01." prefix corresponds to the group number 1 that Declared() sets; the last field is the
// value a test finds before it writes.
constexpr std::string_view kVariables = R"([variables]
01.SetPoint = Float 0 0 75.5
01.PumpMode = String 0 0 Auto
01.StandbyPump = Bool 0 0 False
01.LocalNote = String 1 0 first
)";

std::string Text(const StringBuffer& text) { return platform::ToUtf8(std::u16string(text.View())); }

// Group name and number serve different purposes: "Deck" appears in descriptions and log texts, as
// in Deck.SetPoint, while number 1 leads to the server key 01.SetPoint.
template <class Variable>
ObjectRef<Variable> Declared(const char16_t* name, bool local = false)
{
    auto variable = MakeObject<Variable>();
    variable->SetName(StringBuffer(name));
    variable->SetGroupName(StringBuffer(u"Deck"));
    variable->SetGroupNumber(1);
    variable->SetIsLocal(local);
    return variable;
}

// Loads kVariables into the simulated server and offers three places to look after an action: the
// server's stored value, the session's log entries and the messages shown in the window.
class VariableActionTest : public WindowsUserActionsTests::SimulatedActionHost {
protected:
    void SetUp() override
    {
        SimulatedActionHost::SetUp();
        std::string error;
        // The text must load after the base SetUp and before the accessor context is set. A
        // failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(Server(1).LoadConfigurationText(kVariables, error)) << error;
        app->SetAccessorContext({connection.get(), 7, 2, 0});
    }
    std::string_view ChannelText() const override { return "[server]\nstate = 3\n"; }

    std::string OnServer(const char16_t* key)
    {
        const std::optional<std::u16string> value = Server(1).VariableValueOf(key);
        return value ? platform::ToUtf8(*value) : "<none>";
    }
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : session.entries)
            texts.push_back(platform::ToUtf8(entry.description));
        return texts;
    }
    // The text box's entry: a refused write leaves to the play window,
    // which shows it.
    void Enter(TextBox& box)
    {
        try {
            // RunUserActionsUntilFailure lets the exception through, so its text can be collected
            // in window.messages and read by Messages().
            RunUserActionsUntilFailure(box.GetTextEnteredActions().Snapshot(), &window);
        } catch (const Drawing::Exception& error) {
            window.ShowError(error.GetMessage());
        }
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& message : window.messages)
            texts.push_back(platform::ToUtf8(message));
        return texts;
    }

    // These references keep the variables alive while the case tables below hold plain pointers to
    // them. gtest builds a new fixture for each test, so no variable object is carried from one
    // test to the next.
    ObjectRef<FloatVariable> setPoint = Declared<FloatVariable>(u"SetPoint");
    ObjectRef<StringVariable> pumpMode = Declared<StringVariable>(u"PumpMode");
    ObjectRef<BoolVariable> standby = Declared<BoolVariable>(u"StandbyPump");
    // Declared local on the client too; the write test relies on this to see the server's value
    // stay as it was.
    ObjectRef<StringVariable> note = Declared<StringVariable>(u"LocalNote", true);
};

// Runs one button click per variable type and checks the server's value, the single log entry and
// the absence of messages. The local note is the odd case: its write is logged like the others,
// but the server keeps "first".
TEST_F(VariableActionTest, ButtonWritesEachTypeThroughItsSetter)
{
    const auto floatSetter = MakeObject<FloatVariableSetter>();
    floatSetter->SetValue(12.5f);
    const auto boolSetter = MakeObject<BoolVariableSetter>();
    boolSetter->SetValue(true);
    const auto stringSetter = MakeObject<StringVariableSetter>();
    stringSetter->SetValue(StringBuffer(u"Manual"));
    struct Case {
        IVariable* variable;
        IVariableSetter* setter;
        const char16_t* key;
        const char* stored;
        // The value follows as far as the manager knows it: a server's
        // value arrives with its next poll.
        const char* logged;
    };
    const Case cases[] = {
        {setPoint.Get(), floatSetter.Get(), u"01.SetPoint", "12.5", "Set Variable: Deck.SetPoint Value: "},
        {standby.Get(), boolSetter.Get(), u"01.StandbyPump", "True", "Set Variable: Deck.StandbyPump Value: "},
        {pumpMode.Get(), stringSetter.Get(), u"01.PumpMode", "Manual", "Set Variable: Deck.PumpMode Value: "},
        {note.Get(), stringSetter.Get(), u"01.LocalNote", "first", "Set Variable: Deck.LocalNote Value: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // Cleared so that the count of one below belongs to this case alone.
        session.entries.clear();
        const auto button = MakeObject<Button>();
        root->AppendChild(button.Get());
        const auto action = MakeObject<SetVariableValueClickAction>();
        action->SetVariable(c.variable);
        action->SetVariableSetter(c.setter);
        button->GetClickActions().Insert(button.Get(), 0, action.Get());
        button->RunActions(&window, false);
        EXPECT_EQ(OnServer(c.key), c.stored);
        ASSERT_EQ(Logged().size(), 1u);
        // rfind with position 0 looks only at the start, so a result of 0 means the entry begins
        // with the expected text, whatever value follows it.
        EXPECT_EQ(Logged()[0].rfind(c.logged, 0), 0u) << Logged()[0];
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        button->GetClickActions().Clear(button.Get());
        // The page is emptied so that the next case starts without this button.
        root->RemoveAllChildren();
    }
}

// Covers the action at its edges: a variable but no setter, a clone, and neither variable nor
// setter.
TEST_F(VariableActionTest, ButtonWithoutSetterWritesNothingAndACopySharesTheSetter)
{
    const auto action = MakeObject<SetVariableValueClickAction>();
    action->SetVariable(setPoint.Get());
    action->Execute(app.get(), &window, &project);
    // Without a setter Execute has no value to write, so the server keeps its initial 75.5.
    EXPECT_EQ(OnServer(u"01.SetPoint"), "75.5");
    StringBuffer description;
    action->GetDescription(description);
    // The description can be built without a setter as well; the text then still names the
    // variable.
    EXPECT_EQ(Text(description).rfind("Set Variable: Deck.SetPoint Value: ", 0), 0u);
    EXPECT_EQ(Text(action->GetDisplayName()), "Set Variable: SetPoint to value");

    const auto setter = MakeObject<FloatVariableSetter>();
    action->SetVariableSetter(setter.Get());
    const ObjectRef<Object> copy = action->Clone();
    auto* clone = dynamic_cast<SetVariableValueClickAction*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    // The clone points to the same setter object, not to a copy of it.
    EXPECT_EQ(clone->GetVariableSetter(), setter.Get());
    // Changed after cloning and through the original reference: the 33 written by the clone proves
    // the sharing.
    setter->SetValue(33.0f);
    clone->Execute(app.get(), &window, &project);
    EXPECT_EQ(OnServer(u"01.SetPoint"), "33");
    EXPECT_EQ(Text(MakeObject<SetVariableValueClickAction>()->GetDisplayName()), "No Target Variable");
}

// SetVariable supplies the action with a pair of setters that fit the variable's type. A click
// first toggles the box, then the action writes the value of the setter for the new state.
TEST_F(VariableActionTest, CheckBoxGetsTwoSettersOfItsVariableAndWritesTheStatesValue)
{
    const auto box = MakeObject<CheckBox>();
    // Gives the box an area, so that the clicks at (5, 5) fall inside it.
    box->SetBounds({0.0f, 0.0f, 20.0f, 20.0f}, false);
    box->SetChecked(false);
    root->AppendChild(box.Get());
    const auto action = MakeObject<SetVariableValueCheckBoxAction>();
    action->SetVariable(standby.Get());
    auto* checked = dynamic_cast<BoolVariableSetter*>(action->GetCheckedVariableSetter());
    auto* unchecked = dynamic_cast<BoolVariableSetter*>(action->GetUnCheckedVariableSetter());
    ASSERT_NE(checked, nullptr);
    ASSERT_NE(unchecked, nullptr);
    // Two separate objects are needed, or setting one state's value would change the other's.
    EXPECT_NE(checked, unchecked);
    // Only this one is set; the unchecked setter keeps its default, which the second click writes
    // as "False".
    checked->SetValue(true);
    box->GetClickActions().Insert(box.Get(), 0, action.Get());
    box->OnMouseUp(&window, true, 5.0f, 5.0f);
    EXPECT_EQ(OnServer(u"01.StandbyPump"), "True");
    box->OnMouseUp(&window, true, 5.0f, 5.0f);
    EXPECT_EQ(OnServer(u"01.StandbyPump"), "False");
    // A checked box without its setter takes the unchecked one.
    action->SetCheckedVariableSetter(nullptr);
    // The server holds "False" from the second click, so the "True" expected after the third can
    // only come from the unchecked setter.
    unchecked->SetValue(true);
    box->OnMouseUp(&window, true, 5.0f, 5.0f);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(OnServer(u"01.StandbyPump"), "True");
    // No variable: the setters stay.
    action->SetVariable(nullptr);
    // Clearing the variable leaves the setter object in place; it is compared by address.
    EXPECT_EQ(action->GetUnCheckedVariableSetter(), unchecked);
    // A Float variable brings Float setters.
    action->SetVariable(setPoint.Get());
    // The Bool setters no longer fit, so the change of type replaces them.
    EXPECT_NE(dynamic_cast<FloatVariableSetter*>(action->GetCheckedVariableSetter()), nullptr);
    box->GetClickActions().Clear(box.Get());
}

// Both actions pass on the control's value as text, and the variable's type decides whether it is
// accepted. Slider rows use the value field and text rows the text field; the other field is
// unused.
TEST_F(VariableActionTest, SliderAndTextBoxWriteTheirValueAsText)
{
    struct Case {
        const char* what;
        bool slider;
        float value;
        std::u16string text;
        IVariable* variable;
        const char16_t* key;
        const char* stored;
    };
    // A slider at 42 reaches a String variable as "42", without decimals. In the last row an empty
    // entry is a real write: it replaces "Remote" with an empty value.
    const Case cases[] = {
        {"slider on Float", true, 0.25f, u"", setPoint.Get(), u"01.SetPoint", "0.25"},
        {"slider on String", true, 42.0f, u"", pumpMode.Get(), u"01.PumpMode", "42"},
        {"text on Float", false, 0.0f, u"41.5", setPoint.Get(), u"01.SetPoint", "41.5"},
        {"text on Bool", false, 0.0f, u"True", standby.Get(), u"01.StandbyPump", "True"},
        {"text on String", false, 0.0f, u"Remote", pumpMode.Get(), u"01.PumpMode", "Remote"},
        {"empty text on String", false, 0.0f, u"", pumpMode.Get(), u"01.PumpMode", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.slider) {
            const auto slider = MakeObject<Slider>();
            root->AppendChild(slider.Get());
            // The range is set first, so that 42 lies within it when the value follows.
            slider->SetMaxValue(100.0f);
            slider->SetValue(c.value);
            const auto action = MakeObject<SetVariableValueSliderAction>();
            action->SetVariable(c.variable);
            slider->GetReleaseActions().Insert(slider.Get(), 0, action.Get());
            // The release actions are run directly from the list; no mouse event is sent to the
            // slider.
            RunUserActions(slider->GetReleaseActions().Snapshot(), &window);
            slider->GetReleaseActions().Clear(slider.Get());
        } else {
            const auto box = MakeObject<TextBox>();
            root->AppendChild(box.Get());
            box->SetText(StringBuffer(c.text));
            const auto action = MakeObject<SetVariableValueTextEditAction>();
            action->SetVariable(c.variable);
            box->GetTextEnteredActions().Insert(box.Get(), 0, action.Get());
            Enter(*box);
            box->GetTextEnteredActions().Clear(box.Get());
        }
        // The rows share one server, so those for the same key build on each other; each writes a
        // value different from the one before, and a lost write would show.
        EXPECT_EQ(OnServer(c.key), c.stored);
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        root->RemoveAllChildren();
    }
    const auto text = MakeObject<SetVariableValueTextEditAction>();
    EXPECT_EQ(Text(text->GetDisplayName()), "No Target Variable");
    StringBuffer description;
    text->GetDescription(description);
    // Without a variable the name and the description give the same text.
    EXPECT_EQ(Text(description), "No Target Variable");
    text->SetVariable(pumpMode.Get());
    // The trailing space is part of the name.
    EXPECT_EQ(Text(text->GetDisplayName()), "Set Variable Value: PumpMode ");
}

// Three ways for a write to be refused: a variable the server does not have, text that is not a
// number for a Float, and text too long for a String. Each must give exactly one message, no log
// entry and no change on the server.
TEST_F(VariableActionTest, TheManagersErrorsAreShownAndNotLogged)
{
    // Exists only as a client object: kVariables has no 01.Missing.
    const auto unknown = Declared<FloatVariable>(u"Missing");
    struct Case {
        IVariable* variable;
        std::u16string text;
        const char* message;
    };
    // The messages name variables in two ways: the unknown one by group name, Deck.Missing, the
    // overlong write by server key, 01.PumpMode.
    const Case cases[] = {
        {unknown.Get(), u"1", "(Deck.Missing) variable is not existed."},
        {setPoint.Get(), u"abc", "Could not write (abc) to Float variable."},
        {pumpMode.Get(), std::u16string(50, u'x'),
         "Could not write to (01.PumpMode) variable. The value length exceeded !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Without this the messages of earlier cases would fail the comparison with a single text.
        window.messages.clear();
        const auto box = MakeObject<TextBox>();
        root->AppendChild(box.Get());
        box->SetText(StringBuffer(c.text));
        const auto action = MakeObject<SetVariableValueTextEditAction>();
        action->SetVariable(c.variable);
        box->GetTextEnteredActions().Insert(box.Get(), 0, action.Get());
        Enter(*box);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(session.entries.empty());
        box->GetTextEnteredActions().Clear(box.Get());
        root->RemoveAllChildren();
    }
    // Checked once after all the cases, since a refused write must leave the initial values
    // untouched.
    EXPECT_EQ(OnServer(u"01.SetPoint"), "75.5");
    EXPECT_EQ(OnServer(u"01.PumpMode"), "Auto");
}

// Needs no server or window: it reads only the type registry.
TEST(VariableActionTypesTest, RegisteredAsUserActionsWithTheirProperties)
{
    struct Case {
        const char16_t* name;
        std::vector<std::u16string> properties;
    };
    const Case cases[] = {
        {u"SetVariableValueClickAction", {u"Variable", u"VariableSetter"}},
        {u"SetVariableValueCheckBoxAction", {u"Variable", u"CheckedVariableSetter", u"UnCheckedVariableSetter"}},
        {u"SetVariableValueSliderAction", {u"Variable"}},
        {u"SetVariableValueTextEditAction", {u"Variable"}},
    };
    // The creatable types derived from UserAction; an action missing here could still be found by
    // name, so both are checked.
    const std::vector<const TypeDescriptor*> offered
        = TypeDescriptor::GetCreatableDerivedTypes(&UserAction::StaticType);
    for (const Case& c : cases) {
        const std::u16string_view name(c.name);
        // The lookup takes a begin and an end pointer, hence the view made from the name.
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), u"Set Variable Value");
        EXPECT_NE(std::find(offered.begin(), offered.end(), type), offered.end());
        std::vector<std::u16string> names;
        for (PropertyDescriptor* pd : type->GetDescriptors())
            names.emplace_back(pd->GetName());
        // Compared as whole lists, so a property that is added, renamed or moved to another
        // position makes this fail.
        EXPECT_EQ(names, c.properties);
    }
}

} // namespace VariableActionTests
