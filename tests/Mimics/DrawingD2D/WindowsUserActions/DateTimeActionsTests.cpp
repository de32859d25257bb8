// The date and time entry actions: the text forms, and the stores against
// the simulated server and the application's retained values.

#include "Mimics/DrawingD2D/WindowsBindings/ILocalRetainService.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetDateTimeTEA.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyLookup.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"
#include "Mimics/DrawingLib/Variables/TypedVariable.h"
#include "SimulatedActionHost.h"
#include "connection/IoMethodTable.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace DateTimeActionTests {

using namespace Drawing;
using namespace Drawing::Windows;

// Must match the channel section in the configuration text below.
constexpr int32_t kDateChannel = 601;

// The empty range of 0 0 does not stop the writes: the tests store numbers as large as 1036381 in
// this channel.
constexpr std::string_view kChannels = R"([server]
state = 3

[channel 601]
tag = DT601
description = Service date
kind = 1
range = 0 0
profile = constant 0
)";

// The key joins the two-digit group number and the variable's name, so group 1 and ServiceDate
// address this entry.
constexpr std::string_view kVariables = R"([variables]
01.ServiceDate = Float 0 0 0
)";

std::string Text(const StringBuffer& text) { return platform::ToUtf8(std::u16string(text.View())); }

// Day in the low five bits, month in the next four, year above them. 5 January 2024 gives 5 + 32 +
// 1036288 = 1036325. Day and month together stay below 512, so the fields do not overlap. The year
// must not exceed 4194303, or the product leaves the 32-bit range.
constexpr int32_t Packed(int32_t day, int32_t month, int32_t year) { return day + 32 * month + 512 * year; }

// The value a text gives, or the message it is refused with.
std::variant<int32_t, std::string> Parsed(ENUM_TEXT_INPUT_TYPE format, const char* text)
{
    const auto action = MakeObject<SetDateTimeToChannelValueTEA>();
    action->SetDateTimeFormat(format);
    try {
        // A refusal arrives as a Drawing::Exception, whose message becomes the result; another
        // kind of exception would fail the test.
        return action->ParseText(StringBuffer(platform::ToUtf16(text)));
    } catch (const Drawing::Exception& error) {
        return Text(error.GetMessage());
    }
}

// Checks the parser alone, without a server. Text that does not yield enough whole numbers is an
// invalid format, while numbers that form no real date or time are an invalid date or time.
TEST(DateTimeParseTest, TextsOfEachFormat)
{
    using Result = std::variant<int32_t, std::string>;
    struct Case {
        ENUM_TEXT_INPUT_TYPE format;
        const char* text;
        Result expected;
    };
    const std::string date = "Invalid Date";
    const std::string time = "Invalid Time";
    const std::string format = "Invalid Format";
    // Times count seconds since midnight and drop the seconds typed: 23:59:59 gives 23 * 3600 + 59
    // * 60 = 86340, and 7:5 gives 25500. The leap year cases follow the Gregorian rule, with 2000
    // a leap year and 1900 not. At the upper edge 2147483647 is still a number and so a bad date,
    // while 2147483648 no longer fits and is a bad format.
    const Case cases[] = {
        {TextInputDateDayMonthYear, "29-02-2024", Packed(29, 2, 2024)},
        {TextInputDateDayMonthYear, "29-02-2023", date},
        {TextInputDateDayMonthYear, "31-04-2024", date},
        {TextInputDateDayMonthYear, "00-01-2024", date},
        {TextInputDateDayMonthYear, "29-02-2000", Packed(29, 2, 2000)},
        {TextInputDateDayMonthYear, "29-02-1900", date},
        {TextInputDateDayMonthYear, "31-12-2024", Packed(31, 12, 2024)},
        {TextInputDateDayMonthYear, "01-13-2024", date},
        {TextInputDateMonthDayYear, "12/31/1999", Packed(31, 12, 1999)},
        {TextInputDateYearMonthDay, "2024-1-5", Packed(5, 1, 2024)},
        {TextInputTime, "23:59:59", 86340},
        {TextInputTime, "24:00", time},
        {TextInputTime, "7:5", 25500},
        {TextInputTime, "12:60", time},
        {TextInputTime, "-1:00", time},
        {TextInputTime, "12", format},
        {TextInputDateDayMonthYear, "ab-01-2024", format},
        {TextInputDateDayMonthYear, "12-05", format},
        {TextInputDateDayMonthYear, "", format},
        {TextInputDateDayMonthYear, "05-06-2024 and more words", Packed(5, 6, 2024)},
        // The packed date must stay a positive 32-bit number.
        {TextInputDateDayMonthYear, "01-01-0", date},
        {TextInputDateDayMonthYear, "01-01--5", date},
        {TextInputDateDayMonthYear, "01-01-4194303", Packed(1, 1, 4194303)},
        {TextInputDateDayMonthYear, "01-01-4194304", date},
        {TextInputDateDayMonthYear, "01-01-2147483647", date},
        // A field beyond 32 bits is no number.
        {TextInputDateDayMonthYear, "01-01-99999999999", format},
        {TextInputDateDayMonthYear, "01-01-2147483648", format},
        {TextInputTime, "1:99999999999", format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The variants are equal when they hold the same alternative and the same value, so a
        // number can never pass for a message.
        EXPECT_EQ(Parsed(c.format, c.text), c.expected);
    }
}

// Finds the three actions by name in the type registry, as opposed to constructing them directly,
// and checks their labels and property order. The retain action is labelled obsolete but must
// still be found and created.
TEST(DateTimeTypesTest, RegisteredWithTheFormatFirst)
{
    struct Case {
        const char16_t* name;
        const char16_t* displayName;
        std::vector<std::u16string> properties;
    };
    const Case cases[] = {
        {u"SetDateTimeToChannelValueTEA",
         u"Set Date/Time to Channel value",
         {u"Bindings", u"DateTimeFormat", u"ChannelNumber"}},
        {u"SetDateTimeToRetainValueTEA",
         u"Set Date/Time to Retain value (Obsolete)",
         {u"Bindings", u"DateTimeFormat", u"RetainKey"}},
        {u"SetDateTimeToVariableTEA",
         u"Set Date/Time to Variable value",
         {u"Bindings", u"DateTimeFormat", u"Variable"}},
    };
    for (const Case& c : cases) {
        const std::u16string_view name(c.name);
        // The lookup takes the name as a pair of begin and end pointers.
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), c.displayName);
        const ObjectRef<Object> action = type->CreateInstance();
        ASSERT_NE(action.Get(), nullptr);
        // The instance reports its own display name, which has to agree with the one in the type
        // descriptor.
        EXPECT_EQ(Text(action->GetDisplayName()), platform::ToUtf8(c.displayName));
        std::vector<std::u16string> names;
        for (PropertyDescriptor* pd : type->GetPropertyLookup().GetStaticDescriptorsInOrder())
            names.emplace_back(pd->GetName());
        // Compares the order as well as the names: the format comes after Bindings and before the
        // property that names the target.
        EXPECT_EQ(names, c.properties);
    }
}

// Runs the actions the way a text box does, on a simulated server with one date channel and one
// variable. Enter leaves its results in the window's messages and in lastDescription; the stored
// numbers are read from the server or the retain service.
class DateTimeActionTest : public WindowsUserActionsTests::SimulatedActionHost {
protected:
    void SetUp() override
    {
        SimulatedActionHost::SetUp();
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationText(kVariables, error)) << error;
        app->SetAccessorContext({connection.get(), 7, 2, 0});
    }
    // Supplies this fixture's channels to the base class. The view points at a constant, so it
    // stays valid throughout the run.
    std::string_view ChannelText() const override { return kChannels; }

    // The box's entry as the play window sees it: a refusal is shown.
    void Enter(const char16_t* text, UserAction& action)
    {
        const auto box = MakeObject<TextBox>();
        root->AppendChild(box.Get());
        box->SetText(StringBuffer(text));
        // Attaches the caller's action to a new box, so the same action can be used for several
        // entries in a row.
        box->GetTextEnteredActions().Insert(box.Get(), 0, &action);
        try {
            // A refused text or a failed write leaves this call as an exception and is turned into
            // a shown message below.
            RunUserActionsUntilFailure(box->GetTextEnteredActions().Snapshot(), &window);
        } catch (const Drawing::Exception& error) {
            window.ShowError(error.GetMessage());
        }
        // Read after a refusal too, and while the action is still attached to the box that holds
        // the typed text.
        StringBuffer description;
        action.GetDescription(description);
        lastDescription = Text(description);
        // Detaches the action and empties the root, so the next Enter starts with a fresh box.
        box->GetTextEnteredActions().Clear(box.Get());
        root->RemoveAllChildren();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& message : window.messages)
            texts.push_back(platform::ToUtf8(message));
        return texts;
    }
    // A missing record fails the test and gives -1, which no packed date or time of day can equal.
    double ChannelValue()
    {
        const std::optional<_CHANUPDATERECORD> record = Server(1).ChannelRecord(kDateChannel);
        EXPECT_TRUE(record.has_value());
        return record ? record->value : -1.0;
    }

    // The action's description after the latest Enter, in UTF-8.
    std::string lastDescription;
};

TEST_F(DateTimeActionTest, ChannelActionWritesTheNumberOrReportsTheFailedWrite)
{
    const auto action = MakeObject<SetDateTimeToChannelValueTEA>();
    action->SetChannelNumber(kDateChannel);
    // No format has been set yet, so this entry also shows that day-month-year is the default. The
    // stored number is 29 + 64 + 1036288 = 1036381.
    Enter(u"29-02-2024", *action);
    EXPECT_EQ(ChannelValue(), Packed(29, 2, 2024));
    EXPECT_EQ(lastDescription, "Set Channel: 601 DateTime: 29-02-2024");
    action->SetDateTimeFormat(TextInputTime);
    Enter(u"7:5", *action);
    EXPECT_EQ(ChannelValue(), 25500.0);
    EXPECT_TRUE(window.messages.empty());

    Enter(u"24:00", *action);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid Time"});
    // The refused time leaves the number of the earlier entry in place.
    EXPECT_EQ(ChannelValue(), 25500.0);
    // Messages accumulate in the window, so they are cleared to let the next comparison see the
    // new one alone.
    window.messages.clear();
    action->SetDateTimeFormat(TextInputDateDayMonthYear);
    Server(1).SetForcedStatus(IoPosition::SetChannelData, E_FAIL);
    Enter(u"29-02-2024", *action);
    Server(1).ClearForcedStatus(IoPosition::SetChannelData);
    // The number is 1036381, shown with six significant digits as 1.03638e+06.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Could not write 1.03638e+06 to channel 601 (Unspecified error)."});
}

TEST_F(DateTimeActionTest, RetainActionStoresTheNumberAsAFloat)
{
    const auto action = MakeObject<SetDateTimeToRetainValueTEA>();
    action->SetRetainKey(StringBuffer(u"Service"));
    action->SetDateTimeFormat(TextInputDateYearMonthDay);
    Enter(u"2024-1-5", *action);
    // Asks for the entry under the key and type the action should have used. The pointer is kept
    // to check the same object again after the refused entry.
    auto* stored = dynamic_cast<FloatRetainValue*>(
        app->GetLocalRetainService()->GetOrCreate(StringBuffer(u"Service"), RetainValueType::Float));
    ASSERT_NE(stored, nullptr);
    // A float holds whole numbers exactly up to 2^24 = 16777216, so the packed 1036325 loses
    // nothing.
    EXPECT_EQ(stored->GetValue(), static_cast<float>(Packed(5, 1, 2024)));
    EXPECT_EQ(lastDescription, "Set Retain: Service DateTime: 2024-1-5");
    // 30 February is refused before the store, so the earlier value remains.
    Enter(u"2024-2-30", *action);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid Date"});
    EXPECT_EQ(stored->GetValue(), static_cast<float>(Packed(5, 1, 2024)));
}

TEST_F(DateTimeActionTest, VariableActionWritesTheNumberAndNamesNoTargetWithoutAVariable)
{
    const auto action = MakeObject<SetDateTimeToVariableTEA>();
    action->SetDateTimeFormat(TextInputDateMonthDayYear);
    // A valid text without a variable is accepted quietly: nothing is shown, and the description
    // says that there is no target.
    Enter(u"12/31/1999", *action);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(lastDescription, "No Target Variable");
    // The text is parsed even when there is no target, so month 13 is still refused.
    Enter(u"13/01/1999", *action);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid Date"});
    window.messages.clear();

    auto variable = MakeObject<FloatVariable>();
    variable->SetName(StringBuffer(u"ServiceDate"));
    variable->SetGroupName(StringBuffer(u"Deck"));
    // The group number goes into the server key, 01.ServiceDate, while the group name Deck appears
    // in the description. The variable is not local, so the write goes to the server.
    variable->SetGroupNumber(1);
    variable->SetIsLocal(false);
    action->SetVariable(variable.Get());
    action->SetDateTimeFormat(TextInputTime);
    Enter(u"23:59", *action);
    EXPECT_TRUE(window.messages.empty());
    // 23 * 3600 + 59 * 60 = 86340; the server gives the value back as text, here without decimals.
    EXPECT_EQ(Server(1).VariableValueOf(u"01.ServiceDate"), std::optional<std::u16string>(u"86340"));
    EXPECT_EQ(lastDescription, "Set Variable: Deck.ServiceDate DateTime: 23:59");
}

} // namespace DateTimeActionTests
