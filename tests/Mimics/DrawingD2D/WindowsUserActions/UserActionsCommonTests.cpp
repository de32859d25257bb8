// What every operator action shares: the controls' run loops, the
// enumerated properties and the texts of failed host calls.

#include "Mimics/DrawingD2D/KeyboardInputTestSupport.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueFromGeoTEA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Bindings/IBindingToExportedPD.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ExportedValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/ISliderUserAction.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace UserActionsCommonTests {

using namespace Drawing;
using Windows::SetChannelValueClickAction;
using Windows::SetChannelValueFromGeoTEA;

// Records its run in a journal and fails with a message when told to.
class JournalAction : public UserAction,
                      public IButtonUserAction,
                      public ICheckBoxUserAction,
                      public ISliderUserAction,
                      public ITextBoxUserAction {
public:
    // The definition below the class passes UserAction's descriptor as the base, and GetType
    // returns this object's address, so the type has to have exactly one instance.
    static const TypeDescriptor StaticType;
    const TypeDescriptor* GetType() const override { return &StaticType; }
    // The copy constructor copies the journal pointer along with the texts, so a clone writes to
    // the same journal as its source.
    ObjectRef<Object> Clone() const override { return MakeObject<JournalAction>(*this); }
    // Descriptions expects this same number on the log entries it reads, so the two must change
    // together.
    int32_t GetLogCategory() const override { return 2; }
    // The description is the bare name, which lets the session's log be compared with the same
    // words as the journal.
    void GetDescription(StringBuffer& description) const override { description = StringBuffer(name.c_str()); }
    void Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*) override
    {
        // The name is recorded before the failure is thrown. A failing action therefore shows up
        // in the journal as having run, and the difference between journal and log shows what the
        // failure suppressed.
        journal->push_back(name);
        // An empty failure text means the action succeeds.
        if (!failure.empty())
            throw Exception(StringBuffer(failure.c_str()));
    }

    std::u16string name;
    std::u16string failure;
    // Not owned and not checked for null: it must be set before Execute runs, and the vector must
    // outlive that run.
    std::vector<std::u16string>* journal = nullptr;
};
const TypeDescriptor JournalAction::StaticType(nullptr, nullptr, &UserAction::StaticType, nullptr, nullptr, 0);

// Reduces the session's log to its description texts, in logged order, and checks the category on
// the way. The check is an EXPECT, so a wrong category is noted as a failure but the list is still
// returned in full.
std::vector<std::u16string> Descriptions(const TestSupport::FakeLoginSession& session)
{
    std::vector<std::u16string> descriptions;
    for (const auto& entry : session.entries) {
        EXPECT_EQ(entry.category, 2);
        descriptions.push_back(entry.description);
    }
    return descriptions;
}

// Runs the same three actions through four kinds of control, with the second one failing, and
// compares three traces: which actions started, which were logged and which message the window
// showed.
TEST(UserActionsCommonTest, ASecondOfThreeActionsThrowing)
{
    struct Case {
        const char* control;
        // Names expected in the journal, including the action that throws.
        std::vector<std::u16string> ran;
        // Names expected in the session's log. The throwing action is missing here: for the
        // button, "second" ran but only "first" and "third" are logged.
        std::vector<std::u16string> logged;
    };
    const Case cases[] = {
        // A button, check box or slider goes on with the rest of its list.
        {"button", {u"first", u"second", u"third"}, {u"first", u"third"}},
        {"check box", {u"first", u"second", u"third"}, {u"first", u"third"}},
        {"slider", {u"first", u"second", u"third"}, {u"first", u"third"}},
        // The text box's run ends at the failure.
        {"text box", {u"first", u"second"}, {u"first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Page, session and journal are new for each case, so entries and messages of one control
        // can't leak into the expectations of the next.
        KeyboardInputTests::KeyboardPage page;
        TestSupport::FakeLoginSession session;
        page.application.loginSession = &session;
        // Declared after the page, so it is destroyed before the page and the controls in it. The
        // branches below empty the control's action list first, so that list holds no action
        // pointing to a dead journal.
        std::vector<std::u16string> journal;
        std::vector<ObjectRef<JournalAction>> actions;
        for (const char16_t* name : {u"first", u"second", u"third"}) {
            auto action = MakeObject<JournalAction>();
            action->name = name;
            action->journal = &journal;
            actions.push_back(action);
        }
        // Failing in the middle leaves one action before and one after, so the case shows both
        // what stays logged and whether the run goes on.
        actions[1]->failure = u"Pump 2 did not answer.";
        // The conversion to std::string compares the characters; comparing the two char pointers
        // directly would compare addresses.
        if (std::string(c.control) == "button") {
            auto button = MakeObject<Button>();
            page.root->AppendChild(button.Get());
            // Inserting at the current count appends, so the list keeps the order first, second,
            // third that the expectations rely on.
            for (const auto& action : actions)
                button->GetClickActions().Insert(button.Get(), button->GetClickActions().GetCount(), action.Get());
            button->RunActions(&page.window, false);
            button->GetClickActions().Clear(button.Get());
        } else if (std::string(c.control) == "check box") {
            auto box = MakeObject<CheckBox>();
            // The bounds must contain the point 5, 5 at which the mouse button is released below.
            box->SetBounds({0.0f, 0.0f, 20.0f, 20.0f}, false);
            page.root->AppendChild(box.Get());
            for (const auto& action : actions)
                box->GetClickActions().Insert(box.Get(), box->GetClickActions().GetCount(), action.Get());
            // The check box is driven through its mouse handler rather than through a direct
            // RunActions call as for the button and the slider.
            box->OnMouseUp(&page.window, true, 5.0f, 5.0f);
            box->GetClickActions().Clear(box.Get());
        } else if (std::string(c.control) == "slider") {
            auto slider = MakeObject<Slider>();
            page.root->AppendChild(slider.Get());
            // The slider's actions hang on its release list, not on a click list.
            for (const auto& action : actions)
                slider->GetReleaseActions().Insert(slider.Get(), slider->GetReleaseActions().GetCount(), action.Get());
            slider->RunActions(&page.window, true);
            slider->GetReleaseActions().Clear(slider.Get());
        } else {
            auto box = page.Add<KeyboardInputTests::InputTextBox>(Rect{10, 10, 100, 20}, u"");
            for (const auto& action : actions)
                box->GetTextEnteredActions().Insert(box.Get(), box->GetTextEnteredActions().GetCount(), action.Get());
            // The entry gets the box's own text-entered handler, with the box as its context,
            // which is the way from the Return key to the action list. ASSERT leaves the whole
            // test if the entry can't start, since the key presses below need it open.
            ASSERT_TRUE(page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), false));
            page.Type(u"7");
            // Return submits the typed 7 and thereby runs the actions; the second one throws
            // before the entry can complete.
            page.Key(VirtualKeys::kReturn);
            // The entry stays open: it was not completed.
            EXPECT_TRUE(page.input.IsOpen());
            // The failed run left the entry open, so it is closed by hand before the list is
            // emptied.
            page.input.Close();
            box->GetTextEnteredActions().Clear(box.Get());
        }
        EXPECT_EQ(journal, c.ran);
        EXPECT_EQ(Descriptions(session), c.logged);
        // Exactly one message is expected for every control, whether or not the run went on after
        // the failure.
        EXPECT_EQ(page.window.messages, std::vector<std::u16string>{u"Pump 2 did not answer."});
    }
}

// Counts calls in the int passed as context. The changing and changed events share this function
// and are told apart by their separate counters.
void CountChange(void* context, Object*, const PropertyChange&) { ++*static_cast<int*>(context); }

// Feeds texts to the property's text setter and checks the result, the stored value and the number
// of notifications together.
TEST(UserActionsCommonTest, EnumerationNamesMatchInAnyCaseOverTheirWholeLength)
{
    struct Case {
        std::u16string text;
        bool taken;
        // The value held afterwards. For a refused text this is the starting value,
        // IncrementByValue.
        ENUM_SET_VARIABLE value;
    };
    const Case cases[] = {
        {u"increment by %", true, ENUM_SET_VARIABLE::IncrementByPercent},
        {u"TOGGLE DIGITAL", true, ENUM_SET_VARIABLE::ToggleDigital},
        {u"Set Value", true, ENUM_SET_VARIABLE::SetValue},
        {u"dEcReMeNt By VaLuE", true, ENUM_SET_VARIABLE::DecrementByValue},
        // Cut short, longer, or only the first word: no row.
        {u"Increment", false, ENUM_SET_VARIABLE::IncrementByValue},
        {u"Increment by valu", false, ENUM_SET_VARIABLE::IncrementByValue},
        {u"Increment by value ", false, ENUM_SET_VARIABLE::IncrementByValue},
        {u"", false, ENUM_SET_VARIABLE::IncrementByValue},
        {u"1", false, ENUM_SET_VARIABLE::IncrementByValue},
    };
    TestSupport::FakeDrawingApplication application;
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.text));
        auto action = MakeObject<SetChannelValueClickAction>();
        // The starting value is set before the handlers are attached, so this change isn't
        // counted. No accepted text in the table names it, so an accepted text must visibly change
        // the value.
        action->SetSetValueType(ENUM_SET_VARIABLE::IncrementByValue);
        int changing = 0;
        int changed = 0;
        AddEventHandler<PropertyChangingEvent>(action.Get(), &CountChange, &changing);
        AddEventHandler<PropertyChangedEvent>(action.Get(), &CountChange, &changed);
        // The text is handed over as a begin and end pointer. For the empty text both are equal,
        // which must be refused like any other unknown name.
        const bool taken = SetChannelValueClickAction::SetValueTypePD.SetValueFromText(action.Get(), c.text.data(),
                                                                                       c.text.data() + c.text.size());
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(action->GetSetValueType(), c.value);
        // Only a changed value is told.
        const int told = c.value != ENUM_SET_VARIABLE::IncrementByValue ? 1 : 0;
        // "Set Value" moves the property away from its start and gives one changing and one
        // changed call; "Increment" is refused and gives none of either.
        EXPECT_EQ(changing, told);
        EXPECT_EQ(changed, told);
        // Removal names the same function and context as the attachment. The counters are locals
        // of this pass, so the handlers go before they do.
        RemoveEventHandler<PropertyChangingEvent>(action.Get(), &CountChange, &changing);
        RemoveEventHandler<PropertyChangedEvent>(action.Get(), &CountChange, &changed);
    }
}

TEST(UserActionsCommonTest, EnumerationValuesShowTheirNamesAndAValueWithoutARowIsReported)
{
    TestSupport::FakeDrawingApplication application;
    auto action = MakeObject<SetChannelValueFromGeoTEA>();
    EXPECT_EQ(std::u16string_view(SetChannelValueFromGeoTEA::InputTypePD.GetDataTypeName()), u"TextInputType");
    EXPECT_EQ(std::u16string_view(SetChannelValueClickAction::SetValueTypePD.GetDataTypeName()), u"SetValueType");
    const std::u16string names[] = {u"Latitude (DMM)", u"Latitude (DMS)", u"Longitude (DMM)", u"Longitude (DMS)"};
    // The enumeration's values start at 1 while the array starts at 0, hence the index value - 1:
    // value 3 must read "Longitude (DMM)".
    for (int32_t value = 1; value <= 4; ++value) {
        action->SetInputType(static_cast<Windows::ENUM_TEXT_INPUT_TYPE>(value));
        StringBuffer text;
        SetChannelValueFromGeoTEA::InputTypePD.GetValueAsText(action.Get(), text);
        EXPECT_EQ(std::u16string(text.View()), names[value - 1]);
    }
    // Created after the valid values have been read, so it collects reports from the steps below
    // only.
    TestSupport::RecordingFatalReporter reports;
    // 9 lies outside the four named values. The reporter covers both this setter and the text
    // lookup, and the two together must give a single report.
    action->SetInputType(static_cast<Windows::ENUM_TEXT_INPUT_TYPE>(9));
    StringBuffer text;
    SetChannelValueFromGeoTEA::InputTypePD.GetValueAsText(action.Get(), text);
    EXPECT_EQ(reports.Expressions(), std::vector<std::u16string>{u"false"});
}

// An inner page's binding fed by an exported property.
class InnerBinding : public IBindingToExportedPD {
public:
    // Keeps the target as a bare pointer and the property name as a view, so both must outlive the
    // binding. The test passes string literals, which do.
    InnerBinding(Object* target, const char16_t* property)
        : _target(target)
        , _property(property)
    {}
    PropertyDescriptor* GetTargetPropertyDescriptor() override
    {
        // The descriptor is looked up by name on each call and not cached.
        return _target->FindPropertyDescriptor(_property.data(), _property.data() + _property.size());
    }
    Object* GetTargetObject() override { return _target; }
    Object* GetConvertParams() override { return nullptr; }
    // Delegates to the shared direct-write check, which judges the target's descriptor against the
    // traits of the enumerated property.
    bool CanWrite() override { return CanWriteDirectly<FloatSetValueTypePDTraits>(GetTargetPropertyDescriptor()); }
    void SetParentExportedPD(IExportedPD* parent) override { parentExportedPD = parent; }
    void ClearParentExportedPD(IExportedPD*) override { parentExportedPD = nullptr; }

    // Not owned; holds the exported property between SetParentExportedPD and
    // ClearParentExportedPD, otherwise null.
    IExportedPD* parentExportedPD = nullptr;

private:
    Object* _target;
    std::u16string_view _property;
};

// Follows one exported property from its creation without bindings, through taking a starting
// value from the first binding, to writing a parsed text to both targets.
TEST(UserActionsCommonTest, AnExportedEnumerationFeedsItsInnerBindingsInTheOrderAdded)
{
    TestSupport::FakeDrawingApplication application;
    auto frame = MakeObject<SetChannelValueClickAction>();
    auto first = MakeObject<SetChannelValueClickAction>();
    auto second = MakeObject<SetChannelValueClickAction>();
    // The two targets start with different values, and neither is the SetValue read from the
    // unbound property. That makes it visible whose value wins when the bindings are added.
    first->SetSetValueType(ENUM_SET_VARIABLE::ToggleDigital);
    second->SetSetValueType(ENUM_SET_VARIABLE::DecrementByPercent);
    std::unique_ptr<ValuePropertyDescriptor> created
        = SetChannelValueClickAction::SetValueTypePD.CreateExportedPD(u"Operation", frame.Get());
    // A borrowed pointer to the object that created owns. The cast also checks the concrete type,
    // and the test stops if it doesn't fit.
    auto* exported = dynamic_cast<ExportedValuePropertyDescriptor<FloatSetValueTypePDTraits>*>(created.get());
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(std::u16string_view(exported->GetCategory()), u"EXPORTED");
    EXPECT_EQ(std::u16string_view(exported->GetDescription()),
              u"Property exported by the mimic placed inside the frame.");
    EXPECT_EQ(std::u16string_view(exported->GetDataTypeName()), u"SetValueType");
    EXPECT_FALSE(exported->HasDefaultValue());
    // The value before any binding is attached.
    EXPECT_EQ(exported->GetValue(frame.Get()), ENUM_SET_VARIABLE::SetValue);

    InnerBinding toFirst(first.Get(), u"SetValueType");
    InnerBinding toSecond(second.Get(), u"SetValueType");
    // The first binding gives the starting value, the second takes it.
    exported->AddInnerBinding(&toFirst);
    EXPECT_EQ(exported->GetValue(frame.Get()), ENUM_SET_VARIABLE::ToggleDigital);
    exported->AddInnerBinding(&toSecond);
    // The second target gives up its DecrementByPercent for the value already taken from the
    // first.
    EXPECT_EQ(second->GetSetValueType(), ENUM_SET_VARIABLE::ToggleDigital);

    std::vector<Object*> order;
    // Captures nothing, so the unary plus below can turn it into a plain function pointer; the
    // vector travels through the context argument instead.
    auto record = [](void* context, Object* sender, const PropertyChange&) {
        static_cast<std::vector<Object*>*>(context)->push_back(sender);
    };
    // Attached after both bindings were added, so the write that aligned the second target isn't
    // in the recorded order.
    AddEventHandler<PropertyChangedEvent>(first.Get(), +record, &order);
    AddEventHandler<PropertyChangedEvent>(second.Get(), +record, &order);
    const std::u16string text = u"increment by VALUE";
    // One text written to the exported property must reach both inner targets, again without
    // regard to letter case.
    EXPECT_TRUE(exported->SetValueFromText(frame.Get(), text.data(), text.data() + text.size()));
    EXPECT_EQ(first->GetSetValueType(), ENUM_SET_VARIABLE::IncrementByValue);
    EXPECT_EQ(second->GetSetValueType(), ENUM_SET_VARIABLE::IncrementByValue);
    // Checks the order and also that each target announced its change exactly once.
    EXPECT_EQ(order, (std::vector<Object*>{first.Get(), second.Get()}));
    RemoveEventHandler<PropertyChangedEvent>(first.Get(), +record, &order);
    RemoveEventHandler<PropertyChangedEvent>(second.Get(), +record, &order);

    // Direct writing is accepted for the descriptor of the same enumerated property and refused
    // for that of a different enumeration.
    EXPECT_TRUE(exported->CanWriteDirectly(&SetChannelValueClickAction::SetValueTypePD));
    EXPECT_FALSE(exported->CanWriteDirectly(&SetChannelValueFromGeoTEA::InputTypePD));
    // The bindings are locals declared after the exported property and so die before it; they are
    // detached while both sides still exist.
    exported->RemoveInnerBinding(&toFirst);
    exported->RemoveInnerBinding(&toSecond);
}

// Runs each code through the plain check and through the channel-write check, which must agree on
// when to throw and on the system text.
TEST(UserActionsCommonTest, AFailedHostCallThrowsTheSystemTextOfItsCode)
{
    struct Case {
        HRESULT hr;
        const char16_t* text; // null: no exception
    };
    // A non-negative HRESULT counts as success, so 1 passes like S_OK. For the dispatch texts the
    // number is the offset from 0x80040200: 0x80041234 gives 0x1034, which is 4148. 0x80051234
    // lies outside that range and is shown as the whole code in hex.
    const Case cases[] = {
        {S_OK, nullptr},
        {1, nullptr},
        {E_FAIL, u"Unspecified error"},
        {static_cast<HRESULT>(0x80040201u), u"IDispatch error #1"},
        {static_cast<HRESULT>(0x80041234u), u"IDispatch error #4148"},
        {static_cast<HRESULT>(0x80051234u), u"Unknown error 0x80051234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hr);
        try {
            Windows::ThrowIfFailed(c.hr);
            // Reached only if nothing was thrown, so a case that expects a text fails here.
            EXPECT_EQ(c.text, nullptr);
        } catch (const Exception& error) {
            // Must stop the test on null, because the next comparison builds a string from this
            // pointer.
            ASSERT_NE(c.text, nullptr);
            EXPECT_EQ(std::u16string(error.GetMessage().View()), c.text);
        }
        try {
            // The same code, now with a value and a channel to report. E_FAIL must give "Could not
            // write 2.5 to channel 4003 (Unspecified error)."
            Windows::ThrowIfWriteFailed(c.hr, 2.5, 4003);
            EXPECT_EQ(c.text, nullptr);
        } catch (const Exception& error) {
            ASSERT_NE(c.text, nullptr);
            EXPECT_EQ(std::u16string(error.GetMessage().View()),
                      u"Could not write 2.5 to channel 4003 (" + std::u16string(c.text) + u").");
        }
    }
}

} // namespace UserActionsCommonTests
