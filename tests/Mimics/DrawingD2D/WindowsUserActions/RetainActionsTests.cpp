// The retained values and the obsolete set-retain actions, on the
// application's own store.

#include "Mimics/DrawingD2D/WindowsBindings/ILocalRetainService.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetRetainValueCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetRetainValueCBA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetRetainValueSDA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetRetainValueTEA.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyLookup.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlProjectWriter.h"
#include "SimulatedActionHost.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/LocaleGuard.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace RetainActionTests {

using namespace Drawing;
using namespace Drawing::Windows;

// Runs the set-retain actions from a control, or straight from its action list, and compares what
// ends up in the application's retain store with the expected value. An action holds a key, a
// value type and, for click and check box actions, its own value objects as operands. The store
// keeps the target value, looked up by key and type together. The fixture tests seed the store,
// attach an action to a control, run it, then read the store and the session log. The remaining
// tests inspect the registered types and write a page to XML, read it back and write it again.
std::string Text(const StringBuffer& text) { return platform::ToUtf8(std::u16string(text.View())); }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The store, window, root element and session log live as long as one test, so cases run in a loop
// see what earlier cases left there. Loops therefore use a new key, reseed the store or clear the
// log before they compare.
class RetainActionTest : public WindowsUserActionsTests::SimulatedActionHost {
protected:
    // The server gets no channels, because these actions write to the retain store and not to a
    // channel.
    std::string_view ChannelText() const override { return "[server]\nstate = 3\n"; }

    ILocalRetainService& Store() { return *app->GetLocalRetainService(); }
    // Looking a key up also creates it, so calling this on an unknown key adds a float holding 0
    // to the store. The type is part of the lookup: the same key can hold a float, a bool and a
    // string side by side. The cast gives null if the store hands back another class, and callers
    // use the result unchecked.
    FloatRetainValue* StoredFloat(const char16_t* key)
    {
        return dynamic_cast<FloatRetainValue*>(Store().GetOrCreate(StringBuffer(key), RetainValueType::Float));
    }
    BoolRetainValue* StoredBool(const char16_t* key)
    {
        return dynamic_cast<BoolRetainValue*>(Store().GetOrCreate(StringBuffer(key), RetainValueType::Bool));
    }
    // Gives the log descriptions in the order they were written. Tests compare the whole list, so
    // an extra or missing entry fails as well as a wrong text.
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : session.entries)
            texts.push_back(platform::ToUtf8(entry.description));
        return texts;
    }
};

// Counts the change notifications of one object's Value.
struct ValueChanges {
    // Passes its own address to the event as context, so a watcher must stay where it was built
    // while it is connected. It keeps a flag and not a number: several notifications look the same
    // as one, and a new watcher is needed for each round.
    explicit ValueChanges(Object* source)
    {
        connection = ConnectEventHandler<PropertyChangedEvent>(static_cast<const Object*>(source),
                                                               &ValueChanges::OnChanged, this);
    }
    // Static because the event takes a plain function and a context pointer, through which the
    // instance is reached again. The descriptor may be null, so it is tested before its name is
    // read, and changes of other properties are ignored.
    static void OnChanged(void* context, Object*, const PropertyChange& change)
    {
        if (change.pd != nullptr && std::u16string_view(change.pd->GetName()) == u"Value")
            static_cast<ValueChanges*>(context)->changed = true;
    }
    bool changed = false;
    // Declared after the flag, so it is destroyed first, while the flag that the handler writes
    // still exists.
    EventConnection connection;
};

// Checks both the resulting number and whether the stored object announced a change. The two
// belong together: an operation that leaves the number as it was must also stay silent.
TEST_F(RetainActionTest, ClickActionAppliesEachFloatOperation)
{
    struct Case {
        const char* what;
        ENUM_SET_VARIABLE operation;
        std::optional<float> stored; // none: the key is new
        float operand;
        float expected;
        bool changes;
    };
    // Percentages are taken of the stored value itself: 10 % of 200 is 20, giving 220 or 180. A
    // new key counts as 0, so decrementing by 5 gives -5. Toggle has no effect on a float, and
    // setting 4 over 4 raises no notification.
    const Case cases[] = {
        {"set", ENUM_SET_VARIABLE::SetValue, 3.0f, 7.5f, 7.5f, true},
        {"increment", ENUM_SET_VARIABLE::IncrementByValue, 200.0f, 5.0f, 205.0f, true},
        {"decrement on a new key", ENUM_SET_VARIABLE::DecrementByValue, std::nullopt, 5.0f, -5.0f, true},
        {"increment by %", ENUM_SET_VARIABLE::IncrementByPercent, 200.0f, 10.0f, 220.0f, true},
        {"decrement by %", ENUM_SET_VARIABLE::DecrementByPercent, 200.0f, 10.0f, 180.0f, true},
        {"toggle", ENUM_SET_VARIABLE::ToggleDigital, 200.0f, 10.0f, 200.0f, false},
        {"same value", ENUM_SET_VARIABLE::SetValue, 4.0f, 4.0f, 4.0f, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate key per case, Key1 to Key7, keeps one result from becoming the next starting
        // value. The decrement case depends on this, as it needs a key the store has not seen.
        const StringBuffer key = StringBuffer::MakeFormatted(u"Key%d", ++round);
        if (c.stored)
            StoredFloat(key.c_str())->SetValue(*c.stored);
        const auto button = MakeObject<Button>();
        root->AppendChild(button.Get());
        const auto action = MakeObject<SetRetainValueClickAction>();
        action->SetRetainKey(key);
        // This is the action's own operand, not the stored value. A new action has the type Float,
        // which is why the cast succeeds without setting a type first.
        auto* value = dynamic_cast<FloatRetainValue*>(action->GetRetainValue());
        ASSERT_NE(value, nullptr);
        value->SetSetValueType(c.operation);
        value->SetValue(c.operand);
        button->GetClickActions().Insert(button.Get(), 0, action.Get());
        FloatRetainValue* stored = StoredFloat(key.c_str());
        // Connected after the seeding above, so that the flag reports only what the click does and
        // not the preparation.
        ValueChanges changes(stored);
        button->RunActions(&window, false);
        EXPECT_FLOAT_EQ(stored->GetValue(), c.expected);
        EXPECT_EQ(changes.changed, c.changes);
        // The root element is shared by the rounds, so the action and the button are taken out
        // again before the next case adds its own.
        button->GetClickActions().Clear(button.Get());
        root->RemoveAllChildren();
    }
}

// Uses one action twice under the same key, first as a string and then as a bool. The type has to
// be set before the operand is fetched, since a type change replaces the value object and a
// pointer taken earlier no longer belongs to the action.
TEST_F(RetainActionTest, ClickActionWritesBoolAndStringAndLogsTheValue)
{
    const auto button = MakeObject<Button>();
    root->AppendChild(button.Get());
    const auto action = MakeObject<SetRetainValueClickAction>();
    action->SetRetainKey(StringBuffer(u"Mode"));
    action->SetRetainValueType(RetainValueType::String);
    // The unchecked cast holds because the type was set to String on the line before.
    static_cast<StringRetainValue*>(action->GetRetainValue())->SetValue(StringBuffer(u"Harbour"));
    button->GetClickActions().Insert(button.Get(), 0, action.Get());
    button->RunActions(&window, false);
    StringBuffer stored;
    Store().GetOrCreate(StringBuffer(u"Mode"), RetainValueType::String)->GetValueText(stored);
    EXPECT_EQ(Text(stored), "Harbour");
    action->SetRetainValueType(RetainValueType::Bool);
    static_cast<BoolRetainValue*>(action->GetRetainValue())->SetValue(true);
    button->RunActions(&window, false);
    EXPECT_TRUE(StoredBool(u"Mode")->GetValue());
    // Both runs are logged in order, with the value in its text form: a bool appears as True with
    // a capital letter.
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Set Retain: Mode Value: Harbour", "Set Retain: Mode Value: True"}));
    button->GetClickActions().Clear(button.Get());
}

// Shows how a slider position turns into a stored value, and that the log carries the slider's
// number and not the stored text: 0.5 is stored as True but logged as 0.5.
TEST_F(RetainActionTest, SliderOnBoolAndFloat)
{
    struct Case {
        RetainValueType type;
        float slider;
        const char* stored;
        const char* logged;
    };
    // A bool becomes True for a position above zero, so 0 and -1 both give False. Floats are
    // written with six significant digits, which turns 1234567 into 1.23457e+06 in the store's
    // text and in the log.
    const Case cases[] = {
        {RetainValueType::Bool, 0.0f, "False", "Set Retain: Slide Value: 0"},
        {RetainValueType::Bool, -1.0f, "False", "Set Retain: Slide Value: -1"},
        {RetainValueType::Bool, 0.5f, "True", "Set Retain: Slide Value: 0.5"},
        {RetainValueType::Float, 1234567.0f, "1.23457e+06", "Set Retain: Slide Value: 1.23457e+06"},
        {RetainValueType::Float, 0.25f, "0.25", "Set Retain: Slide Value: 0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // Earlier cases have logged too, and the check below expects exactly one entry.
        session.entries.clear();
        const auto slider = MakeObject<Slider>();
        root->AppendChild(slider.Get());
        // The limits are widened before the value is set, so that -1 and 1234567 lie inside them.
        slider->SetMinValue(-10.0f);
        slider->SetMaxValue(2000000.0f);
        slider->SetValue(c.slider);
        const auto action = MakeObject<SetRetainValueSDA>();
        action->SetRetainKey(StringBuffer(u"Slide"));
        action->SetRetainValueType(c.type);
        slider->GetReleaseActions().Insert(slider.Get(), 0, action.Get());
        // Runs the release actions directly from a snapshot of the list, without simulating a drag
        // and a mouse release.
        RunUserActions(slider->GetReleaseActions().Snapshot(), &window);
        StringBuffer stored;
        Store().GetOrCreate(StringBuffer(u"Slide"), c.type)->GetValueText(stored);
        EXPECT_EQ(Text(stored), c.stored);
        EXPECT_EQ(Logged(), std::vector<std::string>{c.logged});
        slider->GetReleaseActions().Clear(slider.Get());
        root->RemoveAllChildren();
    }
    EXPECT_FLOAT_EQ(StoredFloat(u"Slide")->GetValue(), 0.25f);
}

// Text that a type can't take must leave the stored value alone and raise no message, whichever
// locale is active. The decimal point is the accepted separator even where the locale uses a
// comma.
TEST_F(RetainActionTest, TextBoxParsesInTheEnginesFormInEveryLocale)
{
    struct Case {
        RetainValueType type;
        std::u16string text;
        const char* stored; // after the store held "7" or True
    };
    // Float text has to be a number to its end: 12.5x, 12,5 and the empty text leave the 7 in
    // place, while four dashes are accepted and read back unchanged. For a bool, false counts in
    // any mix of case. As the store starts with True, the texts 0 and 1 show only that they do not
    // turn it to False. A string is stored as typed.
    const Case cases[] = {
        {RetainValueType::Float, u"12.5", "12.5"},  {RetainValueType::Float, u"12.5x", "7"},
        {RetainValueType::Float, u"12,5", "7"},     {RetainValueType::Float, u"abc", "7"},
        {RetainValueType::Float, u"", "7"},         {RetainValueType::Float, u"----", "----"},
        {RetainValueType::Bool, u"false", "False"}, {RetainValueType::Bool, u"FALSE", "False"},
        {RetainValueType::Bool, u"fAlSe", "False"}, {RetainValueType::Bool, u"0", "True"},
        {RetainValueType::Bool, u"1", "True"},      {RetainValueType::String, u"12,5 bar", "12,5 bar"},
    };
    for (const char* locale : TestSupport::TextFormLocales()) {
        TestSupport::LocaleGuard guard(locale);
        // Installed locales differ between machines, so a missing one is reported and passed over
        // instead of failing the test.
        if (!guard.IsActive()) {
            std::printf("locale %s is not installed: its cases are skipped\n", locale);
            continue;
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + platform::ToUtf8(c.text));
            // The key is seeded under three types before each case. The three values do not
            // disturb each other, and a refused text can be recognised by its seed still being
            // there.
            StoredFloat(u"Typed")->SetValue(7.0f);
            StoredBool(u"Typed")->SetValue(true);
            Store().GetOrCreate(StringBuffer(u"Typed"), RetainValueType::String)->SetValueFromText(StringBuffer(u"7"));
            const auto box = MakeObject<TextBox>();
            root->AppendChild(box.Get());
            box->SetText(StringBuffer(c.text));
            const auto action = MakeObject<SetRetainValueTextEditAction>();
            action->SetRetainKey(StringBuffer(u"Typed"));
            action->SetRetainValueType(c.type);
            box->GetTextEnteredActions().Insert(box.Get(), 0, action.Get());
            RunUserActionsUntilFailure(box->GetTextEnteredActions().Snapshot(), &window);
            StringBuffer stored;
            Store().GetOrCreate(StringBuffer(u"Typed"), c.type)->GetValueText(stored);
            EXPECT_EQ(Text(stored), c.stored);
            // A refused text is dropped silently: the user sees no message box.
            EXPECT_TRUE(window.messages.empty());
            box->GetTextEnteredActions().Clear(box.Get());
            root->RemoveAllChildren();
        }
    }
    // The last case is a string one, so the float still has its seed of 7. A float that was never
    // seeded would hold 0 and fail here, which happens if no locale could be activated.
    EXPECT_TRUE(std::isnan(StoredFloat(u"Typed")->GetValue()) || StoredFloat(u"Typed")->GetValue() == 7.0f);
}

// Covers which objects survive a change. A new key renames the existing value objects in place,
// whereas a new type replaces them with fresh ones that take over the key as their name and start
// at their default.
TEST_F(RetainActionTest, TypeChangeReplacesTheValueObjectsAndKeyRenameIsSeenByAClone)
{
    const auto action = MakeObject<SetRetainValueClickAction>();
    EXPECT_EQ(action->GetRetainValueType(), RetainValueType::Float);
    ASSERT_NE(dynamic_cast<FloatRetainValue*>(action->GetRetainValue()), nullptr);
    EXPECT_EQ(Text(action->GetRetainValue()->GetName()), "VAR");
    action->SetRetainKey(StringBuffer(u"Pump"));
    action->SetRetainValueType(RetainValueType::String);
    auto* text = dynamic_cast<StringRetainValue*>(action->GetRetainValue());
    ASSERT_NE(text, nullptr);
    // The fresh string holds its default text, so nothing of the former float operand is carried
    // over.
    EXPECT_EQ(Text(text->GetValue()), "(Value)");
    EXPECT_EQ(Text(text->GetName()), "Pump");

    const ObjectRef<Object> copy = action->Clone();
    auto* clone = dynamic_cast<SetRetainValueClickAction*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    // Cloning copies the key but shares the value object. Renaming the original therefore shows in
    // the name of the clone's value, Valve, while the clone's own key stays Pump. Changing an
    // operand through one of them changes it for both.
    EXPECT_EQ(clone->GetRetainValue(), action->GetRetainValue());
    action->SetRetainKey(StringBuffer(u"Valve"));
    EXPECT_EQ(Text(clone->GetRetainValue()->GetName()), "Valve");
    EXPECT_EQ(Text(clone->GetRetainKey()), "Pump");

    const auto box = MakeObject<SetRetainValueCheckBoxAction>();
    RetainValue* checked = box->GetCheckedRetainValue();
    RetainValue* unchecked = box->GetUnCheckedRetainValue();
    ASSERT_NE(checked, nullptr);
    ASSERT_NE(unchecked, nullptr);
    EXPECT_NE(checked, unchecked);
    box->SetRetainKey(StringBuffer(u"Lamp"));
    // Read through the pointer fetched before the rename, which proves that the object was kept.
    EXPECT_EQ(Text(checked->GetName()), "Lamp");
    box->SetRetainValueType(RetainValueType::Bool);
    // Fetched anew, because the type change has replaced both objects and the two pointers above
    // are out of date.
    EXPECT_NE(dynamic_cast<BoolRetainValue*>(box->GetCheckedRetainValue()), nullptr);
    EXPECT_NE(dynamic_cast<BoolRetainValue*>(box->GetUnCheckedRetainValue()), nullptr);
    EXPECT_EQ(Text(box->GetUnCheckedRetainValue()->GetName()), "Lamp");
}

// The click toggles the box first and runs the action afterwards, so the action sees the new
// state. Starting unchecked, the first click stores the checked value 1.5 and the second the
// unchecked value -2.
TEST_F(RetainActionTest, CheckBoxAppliesAndDescribesTheValueOfItsState)
{
    const auto box = MakeObject<CheckBox>();
    box->SetBounds({0.0f, 0.0f, 20.0f, 20.0f}, false);
    box->SetChecked(false);
    root->AppendChild(box.Get());
    const auto action = MakeObject<SetRetainValueCheckBoxAction>();
    action->SetRetainKey(StringBuffer(u"Lamp"));
    static_cast<FloatRetainValue*>(action->GetCheckedRetainValue())->SetValue(1.5f);
    static_cast<FloatRetainValue*>(action->GetUnCheckedRetainValue())->SetValue(-2.0f);
    box->GetClickActions().Insert(box.Get(), 0, action.Get());
    // The point 5, 5 lies inside the 20 by 20 bounds set above.
    box->OnMouseUp(&window, true, 5.0f, 5.0f);
    EXPECT_FLOAT_EQ(StoredFloat(u"Lamp")->GetValue(), 1.5f);
    box->OnMouseUp(&window, true, 5.0f, 5.0f);
    EXPECT_FLOAT_EQ(StoredFloat(u"Lamp")->GetValue(), -2.0f);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Set Retain: Lamp, Value: 1.5", "Set Retain: Lamp, Value: -2"}));
    box->GetClickActions().Clear(box.Get());
}

// Old pages must still load, so the types stay findable by name and their properties serializable.
// They are kept out of the list of types offered for creation, and their properties are hidden
// from browsing.
TEST(RetainActionTypesTest, ObsoleteActionsLoadByNameButAreNotOffered)
{
    struct Case {
        const char16_t* name;
        const char16_t* displayName;
        std::vector<std::u16string> properties;
        const char* displayText;
    };
    const Case cases[] = {
        {u"SetRetainValueClickAction",
         u"Set Retain Value",
         {u"RetainValueType", u"RetainKey", u"RetainValue"},
         "Set Retain: VAR to value (obsolete)"},
        {u"SetRetainValueCheckBoxAction",
         u"Set Retain Value",
         {u"RetainValueType", u"RetainKey", u"CheckedRetainValue", u"UnCheckedRetainValue"},
         "Set Retain: VAR (obsolete)"},
        {u"SetRetainValueSDA",
         u"Set Retain Value From Slider",
         {u"RetainKey", u"RetainValueType"},
         "Set Retain: VAR (obsolete)"},
        {u"SetRetainValueTextEditAction",
         u"Set Retain Value",
         {u"RetainKey", u"RetainValueType"},
         "Set Retain: VAR (obsolete)"},
    };
    const std::vector<const TypeDescriptor*> offered
        = TypeDescriptor::GetCreatableDerivedTypes(&UserAction::StaticType);
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.name));
        const std::u16string_view name(c.name);
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), c.displayName);
        EXPECT_EQ(std::find(offered.begin(), offered.end(), type), offered.end());
        std::vector<std::u16string> names;
        for (PropertyDescriptor* pd : type->GetDescriptors()) {
            names.emplace_back(pd->GetName());
            EXPECT_FALSE(pd->IsBrowsable(nullptr));
            EXPECT_TRUE(pd->IsSerializable());
        }
        // Compares the order too, not just the set of names.
        EXPECT_EQ(names, c.properties);
        // Their own bindings still load.
        const std::vector<PropertyDescriptor*>& all = type->GetPropertyLookup().GetStaticDescriptorsInOrder();
        ASSERT_FALSE(all.empty());
        // The lookup covers more than the descriptors read above: Bindings is missing from the
        // expected names, yet comes first here.
        EXPECT_EQ(std::u16string_view(all.front()->GetName()), u"Bindings");
        const ObjectRef<Object> action = type->CreateInstance();
        // Guards the unchecked cast to UserAction two lines down.
        ASSERT_NE(dynamic_cast<UserAction*>(action.Get()), nullptr);
        EXPECT_EQ(Text(action->GetDisplayName()), c.displayText);
        EXPECT_EQ(static_cast<UserAction*>(action.Get())->GetLogCategory(), 0);
    }
}

// The float is the one value type with a SetValueType property, as arithmetic makes sense for it
// alone. The default texts are what a new operand or a new stored value shows before anything is
// set.
TEST(RetainValueTypesTest, ValuesAreRegisteredWithTheirProperties)
{
    struct Case {
        RetainValueType type;
        const char16_t* name;
        const char16_t* displayName;
        std::vector<std::u16string> properties;
        const char* defaultText;
    };
    const Case cases[] = {
        {RetainValueType::Bool, u"BoolRetainValue", u"Bool Retain Value", {u"Value"}, "False"},
        {RetainValueType::Float, u"FloatRetainValue", u"Float Retain Value", {u"SetValueType", u"Value"}, "0"},
        {RetainValueType::String, u"StringRetainValue", u"String Retain Value", {u"Value"}, "(Value)"},
    };
    for (const Case& c : cases) {
        const ObjectRef<RetainValue> value = RetainValue::CreateForValueType(c.type);
        ASSERT_NE(value.Get(), nullptr);
        EXPECT_EQ(std::u16string_view(value->GetType()->GetClassName()), c.name);
        EXPECT_EQ(std::u16string_view(value->GetType()->GetDisplayName()), c.displayName);
        std::vector<std::u16string> names;
        for (PropertyDescriptor* pd : value->GetType()->GetDescriptors())
            names.emplace_back(pd->GetName());
        EXPECT_EQ(names, c.properties);
        StringBuffer text;
        value->GetValueText(text);
        EXPECT_EQ(Text(text), c.defaultText);
    }
    // None has no value class, so the factory returns an empty reference and a caller has to check
    // for it.
    EXPECT_EQ(RetainValue::CreateForValueType(RetainValueType::None).Get(), nullptr);
}

// Serializes into memory: the writer feeds the encoder, which fills the buffer. The result is a
// plain string, so two pages can be compared as a whole.
std::string WritePage(Object* root)
{
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    XmlProjectWriter writer(encoder.Get(), StringBuffer(u"D:\\pages\\retain.vemx"));
    writer.WriteXmlDeclaration();
    writer.WriteObject(root);
    // Must come before the bytes are taken, or output still held back by the writer would be
    // missing from the page.
    writer.Flush();
    const std::vector<uint8_t>& bytes = buffer->GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

// Fills a new root element from the text. The byte copy is declared before the reader and so
// outlives it.
ObjectRef<ProjectRootElement> ReadPage(const std::string& text)
{
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    auto root = MakeObject<ProjectRootElement>();
    XmlProjectReader reader(bytes, StringBuffer(u"D:\\pages\\retain.vemx"), root.Get());
    reader.ReadProject(StringBuffer(u"D:\\pages\\retain.vemx"));
    return root;
}

// Compares two written texts and then looks at the loaded objects. The text comparison alone would
// not notice a property that is left out both times.
TEST(RetainActionPageTest, APageWithTheObsoleteActionsRoundTrips)
{
    // Declared first, so it is destroyed after the elements and actions that are built below.
    TestSupport::FakeDrawingApplication application;
    const auto root = MakeObject<ProjectRootElement>();
    const auto button = MakeObject<Button>();
    root->AppendChild(button.Get());
    const auto click = MakeObject<SetRetainValueClickAction>();
    click->SetRetainKey(StringBuffer(u"Speed"));
    auto* speed = static_cast<FloatRetainValue*>(click->GetRetainValue());
    speed->SetSetValueType(ENUM_SET_VARIABLE::IncrementByPercent);
    speed->SetValue(12.5f);
    button->GetClickActions().Insert(button.Get(), 0, click.Get());
    const auto box = MakeObject<CheckBox>();
    root->AppendChild(box.Get());
    const auto check = MakeObject<SetRetainValueCheckBoxAction>();
    check->SetRetainKey(StringBuffer(u"Lamp"));
    // The type comes before the operand, since setting it afterwards would replace the object that
    // holds the text.
    check->SetRetainValueType(RetainValueType::String);
    static_cast<StringRetainValue*>(check->GetCheckedRetainValue())->SetValue(StringBuffer(u"on"));
    box->GetClickActions().Insert(box.Get(), 0, check.Get());
    const auto slider = MakeObject<Slider>();
    root->AppendChild(slider.Get());
    const auto slide = MakeObject<SetRetainValueSDA>();
    slide->SetRetainKey(StringBuffer(u"Level"));
    slide->SetRetainValueType(RetainValueType::Bool);
    slider->GetReleaseActions().Insert(slider.Get(), 0, slide.Get());
    const auto text = MakeObject<TextBox>();
    root->AppendChild(text.Get());
    const auto typed = MakeObject<SetRetainValueTextEditAction>();
    typed->SetRetainKey(StringBuffer(u"Note"));
    typed->SetRetainValueType(RetainValueType::String);
    text->GetTextEnteredActions().Insert(text.Get(), 0, typed.Get());

    const std::string written = WritePage(root.Get());
    const ObjectRef<ProjectRootElement> read = ReadPage(written);
    EXPECT_EQ(WritePage(read.Get()), written);
    // Children come back in the order they were appended, which is why the button is looked for at
    // 0 and the check box at 1.
    ASSERT_EQ(read->GetChildren().size(), 4u);
    auto* readButton = dynamic_cast<Button*>(read->GetChildren()[0].Get());
    ASSERT_NE(readButton, nullptr);
    auto* readClick = dynamic_cast<SetRetainValueClickAction*>(readButton->GetClickActions().GetItem(0));
    ASSERT_NE(readClick, nullptr);
    auto* readSpeed = dynamic_cast<FloatRetainValue*>(readClick->GetRetainValue());
    ASSERT_NE(readSpeed, nullptr);
    EXPECT_EQ(readSpeed->GetSetValueType(), ENUM_SET_VARIABLE::IncrementByPercent);
    EXPECT_EQ(readSpeed->GetValue(), 12.5f);
    // The name is not set on the value directly; it follows from the action's key, also after
    // loading.
    EXPECT_EQ(Text(readSpeed->GetName()), "Speed");
    auto* readBox = dynamic_cast<CheckBox*>(read->GetChildren()[1].Get());
    ASSERT_NE(readBox, nullptr);
    auto* readCheck = dynamic_cast<SetRetainValueCheckBoxAction*>(readBox->GetClickActions().GetItem(0));
    ASSERT_NE(readCheck, nullptr);
    auto* on = dynamic_cast<StringRetainValue*>(readCheck->GetCheckedRetainValue());
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(Text(on->GetValue()), "on");
    EXPECT_EQ(Text(on->GetName()), "Lamp");
    readButton->GetClickActions().Clear(readButton);
    readBox->GetClickActions().Clear(readBox);
    read->RemoveAllChildren();
    button->GetClickActions().Clear(button.Get());
    box->GetClickActions().Clear(box.Get());
    slider->GetReleaseActions().Clear(slider.Get());
    text->GetTextEnteredActions().Clear(text.Get());
    root->RemoveAllChildren();
}

} // namespace RetainActionTests
