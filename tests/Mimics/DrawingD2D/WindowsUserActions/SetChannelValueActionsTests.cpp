// The channel value actions against the simulated server through the
// application's host.

#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueCBA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueFromGeoTEA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueSDA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueTEA.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/ISliderUserAction.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"
#include "SimulatedActionHost.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "app/ChannelWriteLog.h"
#include "connection/IoMethodTable.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace ChannelValueActionTests {

using namespace Drawing;
using Windows::SetChannelValueClickAction;
using Windows::SetChannelValueFromGeoTEA;

// Runs the channel value actions against a simulated server and checks three results: the record
// written, the session log, and how refused input or a failed write is reported. A test sets up
// the channel, gives the action its input through a control or its own properties, and runs it
// through the control or by calling Execute. It then reads the value held by the server, and in
// places the record the client sent. The coordinate parser and the limits of the decimal places
// are tested without a server.
constexpr int32_t kTank = 501;     // range 0..200
constexpr int32_t kLevel = 502;    // range 0..100
constexpr int32_t kFree = 503;     // no range (low = high = 0)
constexpr int32_t kPosition = 504; // a latitude

// The channel numbers must match the constants above. The two real ranges serve the percentage and
// limit cases, while a range of 0 to 0 switches the limit check off.
constexpr std::string_view kChannels = R"([server]
state = 3

[channel 501]
tag = LT501
description = Ballast tank
kind = 1
range = 0 200
profile = constant 50

[channel 502]
tag = LT502
description = Fresh water tank
kind = 1
range = 0 100
profile = constant 10

[channel 503]
tag = XX503
description = Free value
kind = 1
range = 0 0
profile = constant 0

[channel 504]
tag = GP504
description = Ship position latitude
kind = 1
range = 0 0
profile = constant 0
)";

std::string Text(const StringBuffer& text) { return platform::ToUtf8(std::u16string(text.View())); }

// Each test has its own server and session log, but the cases looped inside one test share them.
// Values are reseeded, and calls are counted as a difference, for that reason.
class ChannelValueActionTest : public WindowsUserActionsTests::SimulatedActionHost {
protected:
    std::string_view ChannelText() const override { return kChannels; }

    // Reads the value as the server holds it. An unknown channel is recorded as a failure and
    // gives a zeroed record, so the test goes on to its remaining checks.
    _CHANUPDATERECORD Record(int32_t channel)
    {
        const std::optional<_CHANUPDATERECORD> record = Server(1).ChannelRecord(channel);
        EXPECT_TRUE(record.has_value());
        return record.value_or(_CHANUPDATERECORD{});
    }
    // A running total since the test began. Callers that want the writes of one step take the
    // number before and after it.
    int Writes() { return CallsOf(1, IoPosition::SetChannelData); }
    // The record as the client wrote it: the server keeps its own digital bit.
    _CHANUPDATERECORD LastWrite()
    {
        const std::vector<_CHANUPDATERECORD> records = WrittenRecords(Server(1));
        EXPECT_FALSE(records.empty());
        // Taking the last element of an empty list is undefined, so a zeroed record stands in
        // after the failure has been noted.
        return records.empty() ? _CHANUPDATERECORD{} : records.back();
    }
    // Appends the category to the text, as in "Set Channel: 502 Value: 1 /0", so that one
    // comparison covers both.
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : session.entries)
            texts.push_back(platform::ToUtf8(entry.description) + " /" + std::to_string(entry.category));
        return texts;
    }
};

// Pages refer to these types and properties by name, and a control finds its actions by interface.
// The table fixes both, including that an action implements the interface of its own control and
// none of the other three.
TEST_F(ChannelValueActionTest, TypesAreRegisteredWithTheirNamesInterfacesAndProperties)
{
    struct Case {
        const char16_t* typeName;
        const char16_t* displayName;
        bool button, checkBox, slider, textBox;
        std::vector<std::u16string> properties;
    };
    const Case cases[] = {
        {u"SetChannelValueClickAction",
         u"Set Channel Value",
         true,
         false,
         false,
         false,
         {u"ChannelNumber", u"Value", u"SetValueType"}},
        {u"SetChannelValueCheckBoxAction",
         u"Set Channel Value",
         false,
         true,
         false,
         false,
         {u"ChannelNumber", u"UncheckedValue", u"CheckedValue"}},
        {u"SetChannelValueSDA", u"Set Channel Value From Slider", false, false, true, false, {u"ChannelNumber"}},
        {u"SetChannelValueTEA",
         u"Set Channel Value from Text",
         false,
         false,
         false,
         true,
         {u"ChannelNumber", u"A", u"B"}},
        {u"SetChannelValueFromGeoTEA",
         u"Set Channel Value from Geo Coord",
         false,
         false,
         false,
         true,
         {u"ChannelNumber", u"InputType", u"DecimalPlaces"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.typeName));
        const std::u16string_view name(c.typeName);
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), c.displayName);
        EXPECT_EQ(type->GetBase(), &UserAction::StaticType);
        const ObjectRef<Object> object = type->CreateInstance();
        auto* action = dynamic_cast<UserAction*>(object.Get());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetLogCategory(), 0);
        // Compares in both directions, so an interface too many fails just like a missing one.
        EXPECT_EQ(dynamic_cast<IButtonUserAction*>(action) != nullptr, c.button);
        EXPECT_EQ(dynamic_cast<ICheckBoxUserAction*>(action) != nullptr, c.checkBox);
        EXPECT_EQ(dynamic_cast<ISliderUserAction*>(action) != nullptr, c.slider);
        EXPECT_EQ(dynamic_cast<ITextBoxUserAction*>(action) != nullptr, c.textBox);
        std::vector<std::u16string> names;
        for (const PropertyDescriptor* pd : type->GetDescriptors()) {
            names.emplace_back(pd->GetName());
            EXPECT_TRUE(pd->GetBrowsableFlag());
            EXPECT_TRUE(pd->IsSerializable());
        }
        EXPECT_EQ(names, c.properties);
    }
    // The channel number and the decimal places are always written.
    EXPECT_FALSE(SetChannelValueClickAction::ChannelNumberPD.HasDefaultValue());
    EXPECT_FALSE(SetChannelValueFromGeoTEA::DecimalPlacesPD.HasDefaultValue());
    // The defaults make an untouched check box action write 1 when checked, and leave text input
    // unscaled.
    EXPECT_EQ(SetChannelValueCheckBoxAction::CheckedValuePD.GetDefaultValue(), 1.0f);
    EXPECT_EQ(SetChannelValueTEA::APD.GetDefaultValue(), 1.0f);
    EXPECT_EQ(std::u16string_view(SetChannelValueTEA::APD.GetCategory()), u"UnitConversionFormula");
    EXPECT_EQ(std::u16string_view(SetChannelValueTEA::BPD.GetDescription()),
              u"Variable B is the adder in (Input * A) + B");
    const auto geo = MakeObject<SetChannelValueFromGeoTEA>();
    EXPECT_EQ(geo->GetDecimalPlaces(), 3u);
    EXPECT_EQ(geo->GetInputType(), Windows::TextInputLatitudeDMM);
}

// Each case sets the current value, runs one operation and checks the number on the server as well
// as the record sent. Bit 0 of the status has to say whether the written value counts as a digital
// one.
TEST_F(ChannelValueActionTest, ClickActionWritesEachSetValueTypeWithTheDigitalBit)
{
    struct Case {
        const char* what;
        ENUM_SET_VARIABLE type;
        double current;
        float value;
        double written;
        bool digitalOne;
        // Has a default, so that only the case with the unreadable range needs to name it.
        bool rangeUnreadable = false;
    };
    // Percentages are taken of the channel's range and not of its current value: 10 % of 0..200 is
    // 20, so 50 becomes 70 or 30. The digital bit allows a small deviation from one: 1.00005 still
    // sets it, 1.0002 does not. Toggle ignores the operand 3 and writes 1 from 0, and 0 from 0.5.
    const Case cases[] = {
        {"set", ENUM_SET_VARIABLE::SetValue, 50.0, 12.0f, 12.0, false},
        {"set just above one", ENUM_SET_VARIABLE::SetValue, 50.0, 1.00005f, 1.00005f, true},
        {"set beyond the digital one", ENUM_SET_VARIABLE::SetValue, 50.0, 1.0002f, 1.0002f, false},
        {"increment", ENUM_SET_VARIABLE::IncrementByValue, 50.0, 5.0f, 55.0, false},
        {"decrement", ENUM_SET_VARIABLE::DecrementByValue, 50.0, 5.0f, 45.0, false},
        {"increment by %", ENUM_SET_VARIABLE::IncrementByPercent, 50.0, 10.0f, 70.0, false},
        {"decrement by %", ENUM_SET_VARIABLE::DecrementByPercent, 50.0, 10.0f, 30.0, false},
        {"increment by % without a range", ENUM_SET_VARIABLE::IncrementByPercent, 50.0, 10.0f, 50.0, false, true},
        {"toggle from 0", ENUM_SET_VARIABLE::ToggleDigital, 0.0, 3.0f, 1.0, true},
        {"toggle from 0.5", ENUM_SET_VARIABLE::ToggleDigital, 0.5, 3.0f, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Server(1).SetChannelValue(kTank, c.current));
        // The bit starts out as the opposite of what is expected, so a write that merely carried
        // over the old status would be caught.
        ASSERT_TRUE(Server(1).SetChannelStatusBits(kTank, c.digitalOne ? 0x0000 : 0x0001));
        // With AfterApplying the read does its work and still returns E_FAIL. The percentage step
        // then has to be dropped, and the current value 50 is written back unchanged.
        if (c.rangeUnreadable)
            Server(1).SetForcedStatus(IoPosition::GetChannelData, E_FAIL, IoServerSimulator::ForcedMode::AfterApplying);
        const auto action = MakeObject<SetChannelValueClickAction>();
        action->SetChannelNumber(kTank);
        action->SetValue(c.value);
        action->SetSetValueType(c.type);
        action->Execute(app.get(), &window, &project);
        // Done in every round, also where nothing was forced, so that the next case starts with a
        // working read.
        Server(1).ClearForcedStatus(IoPosition::GetChannelData);
        const _CHANUPDATERECORD record = LastWrite();
        // The expected value may be a widened float: 1.00005f is not exactly 1.00005, and both
        // sides carry the same rounding.
        EXPECT_NEAR(Record(kTank).value, c.written, 1e-9);
        EXPECT_NEAR(record.value, c.written, 1e-9);
        EXPECT_EQ((record.status & 1) != 0, c.digitalOne);
    }
}

// The action has two texts. The display name gives the operation without the operand, and the
// description, which goes into the log, adds the 10.
TEST_F(ChannelValueActionTest, ClickActionTextsNameTheOperation)
{
    const auto action = MakeObject<SetChannelValueClickAction>();
    action->SetChannelNumber(kTank);
    action->SetValue(10.0f);
    action->SetSetValueType(ENUM_SET_VARIABLE::IncrementByPercent);
    EXPECT_EQ(Text(action->GetDisplayName()), "Set Channel: 501 Value Increment by %");
    StringBuffer description;
    action->GetDescription(description);
    EXPECT_EQ(Text(description), "Set Channel: 501 SetType: Increment by % Value: 10");
}

// A failed write reaches the user as a message and leaves no log entry. The same action then runs
// again with the server working, which shows that the failure leaves nothing behind that blocks a
// later click.
TEST_F(ChannelValueActionTest, AFailedWriteIsThrownWithTheSystemTextAndNotLogged)
{
    const auto button = MakeObject<Button>();
    root->AppendChild(button.Get());
    const auto action = MakeObject<SetChannelValueClickAction>();
    action->SetChannelNumber(kTank);
    action->SetValue(2.5f);
    button->GetClickActions().Insert(button.Get(), 0, action.Get());
    Server(1).SetForcedStatus(IoPosition::SetChannelData, E_FAIL);
    button->RunActions(&window, false);
    // The exception ends in the window's message list because RunActions handles it. The text in
    // brackets is the system's wording for E_FAIL.
    EXPECT_EQ(window.messages, std::vector<std::u16string>{u"Could not write 2.5 to channel 501 (Unspecified error)."});
    EXPECT_TRUE(session.entries.empty());
    Server(1).ClearForcedStatus(IoPosition::SetChannelData);
    button->RunActions(&window, false);
    EXPECT_EQ(Record(kTank).value, 2.5);
    // One entry after two clicks: logging depends on the write having succeeded.
    EXPECT_EQ(Logged(), std::vector<std::string>{"Set Channel: 501 SetType: Set Value Value: 2.5 /0"});
    button->GetClickActions().Clear(button.Get());
}

// The box changes state before its action runs, so the action writes the value of the new state.
// From unchecked, the first click writes the checked value.
TEST_F(ChannelValueActionTest, CheckBoxWritesTheValueOfTheStateTheClickLeft)
{
    const auto box = MakeObject<CheckBox>();
    box->SetBounds({0.0f, 0.0f, 20.0f, 20.0f}, false);
    box->SetChecked(false);
    root->AppendChild(box.Get());
    const auto action = MakeObject<SetChannelValueCheckBoxAction>();
    action->SetChannelNumber(kLevel);
    box->GetClickActions().Insert(box.Get(), 0, action.Get());
    struct Step {
        bool checked;
        double written;
        const char* logged;
    };
    for (const Step& step :
         {Step{true, 1.0, "Set Channel: 502 Value: 1 /0"}, Step{false, 0.0, "Set Channel: 502 Value: 0 /0"}}) {
        // Leaves just the entry of the coming click for the comparison below.
        session.entries.clear();
        box->OnMouseUp(&window, true, 5.0f, 5.0f);
        EXPECT_EQ(box->GetChecked(), step.checked);
        EXPECT_EQ(Record(kLevel).value, step.written);
        // With the default values the bit matches the box: 1 sets it and 0 clears it.
        EXPECT_EQ((LastWrite().status & 1) != 0, step.checked);
        EXPECT_EQ(Logged(), std::vector<std::string>{step.logged});
    }
    // The two steps have left the box unchecked, so the next click writes 75 and the one after it
    // 25.
    action->SetCheckedValue(75.0f);
    action->SetUncheckedValue(25.0f);
    box->OnMouseUp(&window, true, 5.0f, 5.0f);
    EXPECT_EQ(Record(kLevel).value, 75.0);
    box->OnMouseUp(&window, true, 5.0f, 5.0f);
    EXPECT_EQ(Record(kLevel).value, 25.0);
    box->GetClickActions().Clear(box.Get());
}

// These two actions take their value from the control they sit in. Without one, Execute and
// GetDescription both report the failed expression and return, and nothing is sent to the server.
TEST_F(ChannelValueActionTest, CheckBoxAndSliderActionsOutsideTheirControlAreReported)
{
    // Has to exist before the calls below, since it collects the reports that they raise.
    TestSupport::RecordingFatalReporter reports;
    const auto checkBoxAction = MakeObject<SetChannelValueCheckBoxAction>();
    const auto sliderAction = MakeObject<SetChannelValueSDA>();
    StringBuffer description;
    checkBoxAction->Execute(app.get(), &window, &project);
    checkBoxAction->GetDescription(description);
    sliderAction->Execute(app.get(), &window, &project);
    sliderAction->GetDescription(description);
    // Four reports in call order: Execute and GetDescription of the check box action, then the
    // same two of the slider action.
    EXPECT_EQ(reports.Expressions(),
              (std::vector<std::u16string>{u"checkBox != nullptr", u"checkBox != nullptr", u"slider != nullptr",
                                           u"slider != nullptr"}));
    EXPECT_EQ(Writes(), 0);
}

TEST_F(ChannelValueActionTest, SliderWritesItsValue)
{
    const auto slider = MakeObject<Slider>();
    root->AppendChild(slider.Get());
    // The upper limit is set first, so that 42.5 is within the slider's range when it is assigned.
    slider->SetMaxValue(100.0f);
    slider->SetValue(42.5f);
    const auto action = MakeObject<SetChannelValueSDA>();
    action->SetChannelNumber(kLevel);
    slider->GetReleaseActions().Insert(slider.Get(), 0, action.Get());
    // Takes the path of a release without simulating the mouse; the log entry comes from this
    // runner, as the test itself does not log.
    RunUserActions(slider->GetReleaseActions().Snapshot(), &window);
    EXPECT_EQ(Record(kLevel).value, 42.5);
    EXPECT_EQ(Logged(), std::vector<std::string>{"Set Channel: 502 Value: 42.5 /0"});
    slider->GetReleaseActions().Clear(slider.Get());
}

// The status tells what became of the text: 0 written, 1 not a usable number, 2 outside the
// channel's range. Refused text does not throw; it shows in the status and in the absence of a
// write.
TEST_F(ChannelValueActionTest, TextActionStatusesInEveryLocale)
{
    struct Case {
        const char* what;
        std::u16string text;
        float a, b;
        int32_t channel;
        int32_t status;
        // Empty means that no write may happen and the channel keeps its seed.
        std::optional<double> written;
        std::string description;
    };
    // The number is converted first and checked afterwards: 12.5 * 2 + 1 is 26, and 5 * 1 - 6 is
    // -1, which falls below 0..100. 1e38 * 100 no longer fits a float and counts as unusable, like
    // nan. The description shows the number read so far even for refused text, so 12,5 gives 12
    // and abc gives 0. A leading blank is accepted, a trailing one is not.
    const Case cases[] = {
        {"converted", u"12.5", 2.0f, 1.0f, kLevel, 0, 26.0, "Set Channel: 502, Value: 26"},
        {"plain", u"12.5", 1.0f, 0.0f, kLevel, 0, 12.5, "Set Channel: 502, Value: 12.5"},
        {"leading blank", u" 7", 1.0f, 0.0f, kLevel, 0, 7.0, "Set Channel: 502, Value: 7"},
        {"range end", u"100", 1.0f, 0.0f, kLevel, 0, 100.0, "Set Channel: 502, Value: 100"},
        {"trailing blank", u"12.5 ", 1.0f, 0.0f, kLevel, 1, std::nullopt, "Set Channel: 502, Value: 12.5"},
        {"comma", u"12,5", 1.0f, 0.0f, kLevel, 1, std::nullopt, "Set Channel: 502, Value: 12"},
        {"letters", u"abc", 1.0f, 0.0f, kLevel, 1, std::nullopt, "Set Channel: 502, Value: 0"},
        {"empty", u"", 1.0f, 0.0f, kLevel, 1, std::nullopt, "Set Channel: 502, Value: 0"},
        {"not a number", u"nan", 1.0f, 0.0f, kFree, 1, std::nullopt, "Set Channel: 503, Value: nan"},
        {"infinity", u"-inf", 1.0f, 0.0f, kFree, 1, std::nullopt, "Set Channel: 503, Value: -inf"},
        {"beyond float", u"1e39", 1.0f, 0.0f, kFree, 1, std::nullopt, "Set Channel: 503, Value: inf"},
        {"converted beyond float", u"1e38", 100.0f, 0.0f, kFree, 1, std::nullopt, "Set Channel: 503, Value: inf"},
        {"above the range", u"120", 1.0f, 0.0f, kLevel, 2, std::nullopt, "Set Channel: 502, Value: 120"},
        {"converted below the range", u"5", 1.0f, -6.0f, kLevel, 2, std::nullopt, "Set Channel: 502, Value: -1"},
        {"no range", u"5000", 1.0f, 0.0f, kFree, 0, 5000.0, "Set Channel: 503, Value: 5000"},
    };
    for (const char* locale : TestSupport::TextFormLocales()) {
        TestSupport::LocaleGuard guard(locale);
        // A locale that is not installed is named in the output and skipped, so the test can pass
        // on machines with fewer locales.
        if (!guard.IsActive()) {
            std::printf("locale %s is not installed: its cases are skipped\n", locale);
            continue;
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + c.what);
            // No case writes 3, so this seed shows whether the channel was touched.
            ASSERT_TRUE(Server(1).SetChannelValue(c.channel, 3.0));
            const auto box = MakeObject<TextBox>();
            root->AppendChild(box.Get());
            box->SetText(StringBuffer(c.text));
            const auto action = MakeObject<SetChannelValueTEA>();
            action->SetChannelNumber(static_cast<uint32_t>(c.channel));
            action->SetA(c.a);
            action->SetB(c.b);
            box->GetTextEnteredActions().Insert(box.Get(), 0, action.Get());
            // The total includes the writes of earlier cases and locales, so just the difference
            // is checked.
            const int before = Writes();
            action->Execute(app.get(), &window, &project);
            EXPECT_EQ(action->GetInputStatus(), c.status);
            EXPECT_EQ(action->WasInputAccepted(), c.status == 0);
            EXPECT_EQ(Writes() - before, c.written ? 1 : 0);
            EXPECT_EQ(Record(c.channel).value, c.written.value_or(3.0));
            StringBuffer description;
            action->GetDescription(description);
            EXPECT_EQ(Text(description), c.description);
            // A clone carries what the last run made of the text.
            const ObjectRef<Object> copy = action->Clone();
            auto* clone = dynamic_cast<SetChannelValueTEA*>(copy.Get());
            ASSERT_NE(clone, nullptr);
            EXPECT_EQ(clone->GetInputStatus(), c.status);
            // Compares whether both are nan and not the values themselves, because nan is not
            // equal to itself.
            EXPECT_EQ(std::isnan(clone->GetLastValue()), std::isnan(action->GetLastValue()));
            box->GetTextEnteredActions().Clear(box.Get());
            root->RemoveAllChildren();
        }
    }
}

// Unlike refused text, a failed write is thrown. The status is set to the write failure before the
// exception leaves, so it can still be read afterwards.
TEST_F(ChannelValueActionTest, TextActionsFailedWriteIsStatusThreeAndThrown)
{
    const auto box = MakeObject<TextBox>();
    root->AppendChild(box.Get());
    box->SetText(StringBuffer(u"12.5"));
    const auto action = MakeObject<SetChannelValueTEA>();
    action->SetChannelNumber(kLevel);
    action->SetA(2.0f);
    action->SetB(1.0f);
    box->GetTextEnteredActions().Insert(box.Get(), 0, action.Get());
    Server(1).SetForcedStatus(IoPosition::SetChannelData, E_FAIL);
    try {
        action->Execute(app.get(), &window, &project);
        // Reached only if Execute returns normally; without this line a missing exception would
        // pass unnoticed.
        ADD_FAILURE() << "the failed write was not thrown";
    } catch (const Exception& error) {
        // The message names the converted value 26 and not the 12.5 that was typed.
        EXPECT_EQ(Text(error.GetMessage()), "Could not write 26 to channel 502 (Unspecified error).");
    }
    EXPECT_EQ(action->GetInputStatus(), SetChannelValueTEA::kInputWriteFailed);
    EXPECT_FALSE(action->WasInputAccepted());
    box->GetTextEnteredActions().Clear(box.Get());
}

// A coordinate becomes one number, degrees * 10000 + minutes * 100, negative for S and W. So 52
// degrees 22.123 minutes is 520000 + 2212.3 = 522212.3. Seconds are added as a fraction of a
// minute: 30.5 seconds give 30.5 / 60 * 100.
TEST(ChannelValueGeoParseTest, CoordinateTexts)
{
    using Windows::ENUM_TEXT_INPUT_TYPE;
    struct Case {
        std::u16string text;
        ENUM_TEXT_INPUT_TYPE type;
        std::optional<double> value;
    };
    const ENUM_TEXT_INPUT_TYPE latDmm = Windows::TextInputLatitudeDMM;
    const ENUM_TEXT_INPUT_TYPE latDms = Windows::TextInputLatitudeDMS;
    const ENUM_TEXT_INPUT_TYPE lonDmm = Windows::TextInputLongitudeDMM;
    const ENUM_TEXT_INPUT_TYPE lonDms = Windows::TextInputLongitudeDMS;
    // Numbers that are too large are cut back and not refused: latitude degrees to 89, longitude
    // degrees to 179, minutes to just under 60. The cut minutes keep the number of decimals typed,
    // so 75.5 becomes 59.9 and 75.55555 becomes 59.99999. Missing degrees count as 0, and a
    // missing hemisphere letter as positive. Without a degree sign or a decimal part, the minutes
    // form does not read.
    const Case cases[] = {
        {u"52\u00B022.123'N", latDmm, 522212.3},
        {u"52\u00B022.123'S", latDmm, -522212.3},
        {u"52\u00B022.123'", latDmm, 522212.3},
        {u"95\u00B010.5'N", latDmm, 89 * 10000.0 + 10.5 * 100.0},
        {u"10\u00B075.5'N", latDmm, 10 * 10000.0 + 59.9 * 100.0},
        {u"10\u00B075.55555'N", latDmm, 10 * 10000.0 + 59.99999 * 100.0},
        {u"\u00B012.5'N", latDmm, 1250.0},
        {u"5222.123N", latDmm, std::nullopt},
        {u"52\u00B022.1234'1", latDmm, std::nullopt},
        {u"52\u00B022'N", latDmm, std::nullopt},
        {u"", latDmm, std::nullopt},
        {u"x", latDmm, std::nullopt},
        // Fields with no number, or beyond 32 bits, do not read.
        {u"N\u00B012.5'E", lonDmm, std::nullopt},
        {u"99999999999\u00B012.5'E", lonDmm, std::nullopt},
        {u"12\u00B0ab.5'E", lonDmm, std::nullopt},
        {u"170\u00B012.5'W", lonDmm, -(170 * 10000.0 + 12.5 * 100.0)},
        {u"185\u00B012.5'e", lonDmm, 179 * 10000.0 + 12.5 * 100.0},
        {u"4\u00B053'30.5\"E", lonDms, 45300.0 + 30.5 / 60.0 * 100.0},
        {u"4\u00B053'30\"E", lonDms, std::nullopt},
        {u"4.5\u00B053'5\"E", lonDms, 45300.0},
        {u"4\u00B075'75.5\"W", lonDms, -(40000.0 + 5900.0 + 59.999 / 60.0 * 100.0)},
        {u"95\u00B01'1.5\"S", latDms, -(890000.0 + 100.0 + 1.5 / 60.0 * 100.0)},
        {u"4\u00B0x'30.5\"E", lonDms, std::nullopt},
        // A type outside the table reads as Latitude (DMM).
        {u"95\u00B010.5'N", static_cast<ENUM_TEXT_INPUT_TYPE>(0), 89 * 10000.0 + 10.5 * 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.text));
        const std::optional<double> value = SetChannelValueFromGeoTEA::ParseCoordinate(c.text, c.type);
        // Stops the test on a mismatch and names the text through the trace above, before the two
        // values are compared.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_NEAR(*value, *c.value, 1e-6);
        }
    }
}

// Where the plain text action refuses bad input with a status, this one throws. The message holds
// the channel, the text and the name of the expected format, and nothing is written.
TEST_F(ChannelValueActionTest, GeoActionWritesTheCoordinateOrThrowsTheParseMessage)
{
    const auto box = MakeObject<TextBox>();
    root->AppendChild(box.Get());
    const auto action = MakeObject<SetChannelValueFromGeoTEA>();
    action->SetChannelNumber(kPosition);
    box->GetTextEnteredActions().Insert(box.Get(), 0, action.Get());

    box->SetText(StringBuffer(u"52\u00B022.123'S"));
    action->Execute(app.get(), &window, &project);
    EXPECT_NEAR(Record(kPosition).value, -522212.3, 1e-9);
    StringBuffer description;
    action->GetDescription(description);
    EXPECT_EQ(Text(description), "Set Channel: 504 Latitude (DMM) Decimal Places: 3");

    // Taken after the successful write, so the check at the end covers both refused attempts
    // together.
    const int before = Writes();
    box->SetText(StringBuffer(u"x"));
    try {
        action->Execute(app.get(), &window, &project);
        ADD_FAILURE() << "the text was taken";
    } catch (const Exception& error) {
        EXPECT_EQ(Text(error.GetMessage()), "No value applied to channel 504. Could not parse x to Latitude (DMM).");
    }
    // The same text again under another format shows that the name in the message follows the
    // input type.
    action->SetInputType(Windows::TextInputLongitudeDMS);
    try {
        action->Execute(app.get(), &window, &project);
        ADD_FAILURE() << "the text was taken";
    } catch (const Exception& error) {
        EXPECT_EQ(Text(error.GetMessage()), "No value applied to channel 504. Could not parse x to Longitude (DMS).");
    }
    EXPECT_EQ(Writes(), before);
    box->GetTextEnteredActions().Clear(box.Get());
}

// The setter limits the number and reports no error: 0 becomes 1 and 6 becomes 5. Numbers with the
// top bit set end at 1 and not at 5, as they do when compared as signed: 0xFFFFFFFF is then -1 and
// lies below the lower limit.
TEST(ChannelValueGeoParseTest, DecimalPlacesAreKeptToOneToFive)
{
    const auto action = MakeObject<SetChannelValueFromGeoTEA>();
    const std::pair<uint32_t, uint32_t> cases[]
        = {{0u, 1u}, {1u, 1u}, {4u, 4u}, {5u, 5u}, {6u, 5u}, {0xFFFFFFFFu, 1u}, {0x80000000u, 1u}};
    for (const auto& [given, kept] : cases) {
        action->SetDecimalPlaces(given);
        EXPECT_EQ(action->GetDecimalPlaces(), kept) << given;
    }
}

} // namespace ChannelValueActionTests
