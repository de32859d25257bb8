// The channel list actions beside a channel list and its input box, against
// the simulated server through the application's host.

#include "Mimics/DrawingD2D/WindowsElements/ChannelList.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ChannelListActions.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/ChannelListInputBox.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"
#include "SimulatedActionHost.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ChannelListActionTests {

using namespace Drawing;
using namespace Drawing::Windows;

// The tests place a channel list with input boxes or buttons under one root, attach an add or
// reset action and run it the way a typed entry or a click would. The outcome is read from four
// places: the list's channels, the text left in the box, the session's log entries and the
// window's messages. Elements become siblings in the order they are placed, and that order decides
// which list or box an action picks when several qualify. 1001 to 1003 share the tag PUMP so that
// one typed tag can match several channels.
constexpr std::string_view kChannels = R"([server]
state = 3

[channel 501]
tag = LT501
description = Ballast tank
kind = 1
range = 0 200
profile = constant 50

[channel 998]
tag = SP998
description = Special channel
kind = 1
range = 0 10
profile = constant 0

[channel 1001]
tag = PUMP
description = Pump one
kind = 1
range = 0 100
profile = constant 1

[channel 1002]
tag = PUMP
description = Pump two
kind = 1
range = 0 100
profile = constant 2

[channel 1003]
tag = PUMP
description = Pump three
kind = 1
range = 0 100
profile = constant 3
)";

// Converts to a UTF-8 std::string, which gtest prints as readable text when a comparison fails.
std::string Text(const StringBuffer& text) { return platform::ToUtf8(std::u16string(text.View())); }

// A list of another registered type: the actions look for exactly ChannelList.
class DerivedChannelList : public ChannelList {
public:
    static const TypeDescriptor StaticType;
    // Reporting its own descriptor is what sets this list apart: by C++ inheritance it still is a
    // ChannelList, but a comparison of GetType() with ChannelList's descriptor fails.
    const TypeDescriptor* GetType() const override { return &StaticType; }
};
const TypeDescriptor DerivedChannelList::StaticType(u"TestDerivedChannelList", nullptr, &ChannelList::StaticType,
                                                    &CreateObject<DerivedChannelList>, nullptr, 0);

class ChannelListActionTest : public WindowsUserActionsTests::SimulatedActionHost {
protected:
    std::string_view ChannelText() const override { return kChannels; }

    // Appends to the root, so the order of the calls in a test is the child order that the actions
    // search. Tests that depend on ties or on the last box must keep their calls in sequence.
    template <class T>
    ObjectRef<T> Place(float x, float y, float width = 100.0f, float height = 40.0f)
    {
        auto element = MakeObject<T>();
        element->SetBounds({x, y, width, height}, false);
        root->AppendChild(element.Get());
        return element;
    }
    ObjectRef<ChannelListInputBox> InputBox(float x, float y)
    {
        auto box = Place<ChannelListInputBox>(x, y);
        // The action is owned by the box and runs when its text is entered. The box is also
        // remembered in boxes, so that TearDown can take the action off again.
        box->GetTextEnteredActions().Insert(box.Get(), 0, MakeObject<AddChannelToChannelList>().Get());
        boxes.push_back(box);
        return box;
    }
    // The box's entry as the play window sees it: a refusal is shown.
    void Enter(ChannelListInputBox& box, const char16_t* text)
    {
        box.SetText(StringBuffer(text));
        try {
            // The run stops at the first action that throws. The exception is turned into a window
            // message here, so Messages() shows a refused entry just as it shows a refused button
            // click.
            RunUserActionsUntilFailure(box.GetTextEnteredActions().Snapshot(), &window);
        } catch (const Drawing::Exception& error) {
            window.ShowError(error.GetMessage());
        }
    }
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> texts;
        // Each entry becomes its text, a blank, a slash and the log category, for example "Reset
        // Channel List /2", so one string comparison checks both.
        for (const auto& entry : session.entries)
            texts.push_back(platform::ToUtf8(entry.description) + " /" + std::to_string(entry.category));
        return texts;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& message : window.messages)
            texts.push_back(platform::ToUtf8(message));
        return texts;
    }
    void TearDown() override
    {
        // The actions are detached while the vectors still hold the elements and before the host
        // is torn down. A test that adds a button with an action has to push it to buttons itself;
        // InputBox does this for boxes.
        for (auto& box : boxes)
            box->GetTextEnteredActions().Clear(box.Get());
        for (auto& button : buttons)
            button->GetClickActions().Clear(button.Get());
        SimulatedActionHost::TearDown();
    }

    std::vector<ObjectRef<ChannelListInputBox>> boxes;
    std::vector<ObjectRef<Button>> buttons;
};

TEST_F(ChannelListActionTest, AThreeDigitNumberIsAddedAndTheBoxProposesTheNext)
{
    const auto list = Place<ChannelList>(0.0f, 0.0f, 300.0f, 200.0f);
    const auto box = InputBox(0.0f, 210.0f);
    // The only channel numbers of three digits are the two special ones.
    Enter(*box, u"998");
    EXPECT_EQ(list->GetChannels(), std::vector<int32_t>{998});
    // Zero would mean that there is no next number to propose, and the comparison of the box's
    // text below would then make no sense.
    const uint32_t next = ChannelList::NextChannelNumber(998);
    ASSERT_NE(next, 0u);
    EXPECT_EQ(Text(box->GetText()), Text(StringBuffer::MakeFormatted(u"%05d", static_cast<int32_t>(next))));
    // Five padded digits begin with 00 only for a number below 1000, as 501 gives 00501, so the
    // proposal stays outside the four-digit channels.
    EXPECT_EQ(Text(box->GetText()).substr(0, 2), "00");
    EXPECT_EQ(Logged(), std::vector<std::string>{"Add Channel To ChannelList: 998 /2"});
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(ChannelListActionTest, TypedTextsAddByNumberOrTagAndEmptyTheBox)
{
    struct Case {
        const char* what;
        const char16_t* text;
        std::vector<int32_t> channels;
        const char* logged;
    };
    // Each entry is logged, even when it adds nothing. A tag is logged as typed, blanks as 0, and
    // a number as its value. 12345678901 is above the largest int32_t, 2147483647, and is logged
    // as -1. No case proposes a next number, so the box ends empty, even after PUMP has added
    // three channels.
    const Case cases[] = {
        {"a tag of several channels", u"PUMP", {1001, 1002, 1003}, "Add Channel To ChannelList: PUMP /2"},
        {"eleven characters", u"ABCDEFGHIJK", {}, "Add Channel To ChannelList: ABCDEFGHIJK /2"},
        {"only blanks", u"  ", {}, "Add Channel To ChannelList: 0 /2"},
        {"not a channel number", u"5", {}, "Add Channel To ChannelList: 5 /2"},
        {"a number of eleven digits", u"12345678901", {}, "Add Channel To ChannelList: -1 /2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one session, so the entry of the previous case has to go before Logged()
        // is compared with a single text.
        session.entries.clear();
        const auto list = Place<ChannelList>(0.0f, 0.0f, 300.0f, 200.0f);
        const auto box = InputBox(0.0f, 210.0f);
        Enter(*box, c.text);
        EXPECT_EQ(list->GetChannels(), c.channels);
        EXPECT_EQ(Text(box->GetText()), "");
        EXPECT_EQ(Logged(), std::vector<std::string>{c.logged});
        list->Clear();
        box->GetTextEnteredActions().Clear(box.Get());
        // Without this the next case would find the old list and box among the siblings as well,
        // and its channels could land in the wrong list.
        root->RemoveAllChildren();
    }
}

TEST_F(ChannelListActionTest, OfTwoListsAtTheSameDistanceTheEarlierChildGetsTheChannel)
{
    // All three are 40 high and start at 0, 100 and 200, so the gap between the box and either
    // list is 60. Only the child order can break the tie; moving any of them turns this into a
    // test of distance.
    const auto first = Place<ChannelList>(0.0f, 0.0f);
    const auto box = InputBox(0.0f, 100.0f);
    const auto second = Place<ChannelList>(0.0f, 200.0f);
    Enter(*box, u"1001");
    EXPECT_EQ(first->GetChannels(), std::vector<int32_t>{1001});
    EXPECT_TRUE(second->GetChannels().empty());
}

TEST_F(ChannelListActionTest, ResetEmptiesTheListAndOnlyTheLastInputBox)
{
    const auto list = Place<ChannelList>(0.0f, 0.0f, 300.0f, 200.0f);
    const auto firstBox = InputBox(0.0f, 210.0f);
    // The button spans 120 to 220 and the boxes 0 to 100 and 240 to 340, a gap of 20 on both
    // sides. Distance therefore cannot explain which box is emptied; lastBox is simply the later
    // child.
    const auto button = Place<Button>(120.0f, 210.0f);
    buttons.push_back(button);
    button->GetClickActions().Insert(button.Get(), 0, MakeObject<ResetChannelList>().Get());
    const auto lastBox = InputBox(240.0f, 210.0f);
    Enter(*firstBox, u"1001");
    Enter(*lastBox, u"1002");
    ASSERT_EQ(list->GetChannels(), (std::vector<int32_t>{1001, 1002}));
    // Drops the entries of the two additions, leaving the reset's own entry as the only one to
    // compare.
    session.entries.clear();
    button->RunActions(&window, false);
    EXPECT_TRUE(list->GetChannels().empty());
    EXPECT_FALSE(firstBox->GetText().IsEmpty());
    EXPECT_TRUE(lastBox->GetText().IsEmpty());
    EXPECT_EQ(Logged(), std::vector<std::string>{"Reset Channel List /2"});
}

TEST_F(ChannelListActionTest, AListOfADerivedTypeIsNotFound)
{
    const auto list = Place<DerivedChannelList>(0.0f, 0.0f, 300.0f, 200.0f);
    const auto box = InputBox(0.0f, 210.0f);
    const auto button = Place<Button>(120.0f, 210.0f);
    buttons.push_back(button);
    button->GetClickActions().Insert(button.Get(), 0, MakeObject<ResetChannelList>().Get());
    Enter(*box, u"1001");
    button->RunActions(&window, false);
    const std::string message = "Couldn't find a ChannelList element among the siblings of the clickaction "
                                "('siblings' = children of the same Panel, TabPage etc.)";
    // The same text comes twice, once from the add action through the catch in Enter and once from
    // the reset through the button's own run. A failed search also leaves the typed text in place
    // and writes no log entry.
    EXPECT_EQ(Messages(), (std::vector<std::string>{message, message}));
    EXPECT_TRUE(list->GetChannels().empty());
    EXPECT_EQ(Text(box->GetText()), "1001");
    EXPECT_TRUE(session.entries.empty());
}

TEST_F(ChannelListActionTest, AButtonAddsTheNumberItShowsAndWritesNothingBack)
{
    const auto list = Place<ChannelList>(0.0f, 0.0f, 300.0f, 200.0f);
    const auto button = Place<Button>(0.0f, 210.0f);
    buttons.push_back(button);
    button->SetText(StringBuffer(u"1002"));
    button->GetClickActions().Insert(button.Get(), 0, MakeObject<AddChannelToChannelList>().Get());
    button->RunActions(&window, false);
    EXPECT_EQ(list->GetChannels(), std::vector<int32_t>{1002});
    // In a box the text would now have been replaced by a proposal or emptied; the button keeps
    // its caption, so a second click would name the same channel.
    EXPECT_EQ(Text(button->GetText()), "1002");
}

TEST(ChannelListActionTypesTest, RegisteredWithTheirNamesAndInterfaces)
{
    const auto add = MakeObject<AddChannelToChannelList>();
    // The blank at the end belongs to the registered name, and the comparison is exact.
    EXPECT_EQ(std::u16string_view(add->GetType()->GetDisplayName()), u"Add Channel Number to the Channel List ");
    EXPECT_NE(dynamic_cast<IChannelListInputBoxUserAction*>(add.Get()), nullptr);
    EXPECT_NE(dynamic_cast<ICheckBoxUserAction*>(add.Get()), nullptr);
    EXPECT_NE(dynamic_cast<IButtonUserAction*>(add.Get()), nullptr);
    // This is the category behind the "/2" in the log texts that the tests above expect.
    EXPECT_EQ(add->GetLogCategory(), 2);
    const auto reset = MakeObject<ResetChannelList>();
    EXPECT_EQ(std::u16string_view(reset->GetType()->GetDisplayName()), u"Reset Channel List");
    EXPECT_EQ(reset->GetLogCategory(), 2);
}

} // namespace ChannelListActionTests
