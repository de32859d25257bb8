// The demo's Values page read from its file and its controls run against the
// simulated server with the demo's channels and variables.

#include "Mimics/DrawingD2D/WindowsBindings/ILocalRetainService.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelList.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/ChannelListInputBox.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "SimulatedActionHost.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ValuesPageTests {

using namespace Drawing;
using namespace Drawing::Windows;

// Opens in binary mode so the bytes arrive without newline translation. A file that cannot be
// opened gives an empty string, not an error; SetUp checks for that on the page.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Text(const StringBuffer& text) { return platform::ToUtf8(std::u16string(text.View())); }

// Builds the whole page under root from the demo's files. The helpers then find controls by type
// and by their order among root's children, so a control added to or moved in Values.vemx can
// shift the indices used in the tests.
class ValuesPageTest : public WindowsUserActionsTests::SimulatedActionHost {
protected:
    void SetUp() override
    {
        // ChannelText() returns a view of this string, so it is filled before the base SetUp and
        // left unchanged afterwards.
        channels = ReadText(std::filesystem::path(ZV_DEMO_DIR) / "channels.txt");
        SimulatedActionHost::SetUp();
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationFile(std::filesystem::path(ZV_DEMO_DIR) / "configuration.txt", error))
            << error;
        app->SetAccessorContext({connection.get(), 7, 2, 0});
        const std::string page = ReadText(std::filesystem::path(ZV_DEMO_DIR) / "SETUP" / "MIMICS" / "Values.vemx");
        ASSERT_FALSE(page.empty());
        const std::vector<uint8_t> bytes(page.begin(), page.end());
        // The reader gets root as its target; the elements it creates are what All() later finds
        // among root's children.
        XmlProjectReader reader(bytes, StringBuffer(u"Values.vemx"), root.Get());
        reader.ReadProject(StringBuffer(u"Values.vemx"));
        // The server takes a variable's write once the client has read the
        // variable: the page's texts show the first poll.
        ASSERT_TRUE(WaitUntilShown(u"75.5"));
    }
    // The match is on the exact text of a box. Events are processed on this thread between looks,
    // since the page cannot change while the test merely sleeps; after 30 seconds without a match
    // the result is false.
    bool WaitUntilShown(std::u16string_view text)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            for (TextBox* box : All<TextBox>()) {
                if (box->GetText().View() == text)
                    return true;
            }
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string_view ChannelText() const override { return channels; }

    // The dynamic_cast alone would also accept subclasses, so the StaticType comparison limits the
    // result to exactly E. Only direct children of root are searched.
    template <class E>
    std::vector<E*> All()
    {
        std::vector<E*> found;
        for (const auto& child : root->GetChildren()) {
            if (auto* element = dynamic_cast<E*>(child.Get());
                element != nullptr && element->GetType() == &E::StaticType)
                found.push_back(element);
        }
        return found;
    }
    // The first button with this caption wins; without one the test is marked failed and null
    // comes back.
    Button* ButtonCaptioned(const char* caption)
    {
        for (Button* button : All<Button>()) {
            if (Text(button->GetText()) == caption)
                return button;
        }
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    // The text boxes that take an entry, in page order.
    std::vector<TextBox*> Entries()
    {
        std::vector<TextBox*> entries;
        for (TextBox* box : All<TextBox>()) {
            // A box without text-entered actions only displays a value and is skipped, so it takes
            // no index here.
            if (!box->GetTextEnteredActions().IsEmpty())
                entries.push_back(box);
        }
        return entries;
    }
    // Works for both TextBox and ChannelListInputBox. An exception from an action ends up in
    // window.messages, where a test can compare it.
    template <class Box>
    void Enter(Box& box, const char16_t* text)
    {
        box.SetText(StringBuffer(text));
        try {
            RunUserActionsUntilFailure(box.GetTextEnteredActions().Snapshot(), &window);
        } catch (const Drawing::Exception& error) {
            window.ShowError(error.GetMessage());
        }
    }
    std::string OnServer(const char16_t* key)
    {
        const std::optional<std::u16string> value = Server(1).VariableValueOf(key);
        // The marker keeps a variable the server does not have apart from one holding empty text.
        return value ? platform::ToUtf8(*value) : "<none>";
    }
    // The -1 stands for a key whose value is not a Float; no expected value in the tests equals
    // it.
    float Retained(const char16_t* key)
    {
        auto* value = dynamic_cast<FloatRetainValue*>(
            app->GetLocalRetainService()->GetOrCreate(StringBuffer(key), RetainValueType::Float));
        return value != nullptr ? value->GetValue() : -1.0f;
    }

    std::string channels;
};

// The steps share one page and one server, so each starts from what the previous one left behind.
TEST_F(ValuesPageTest, EachControlReachesItsStore)
{
    ASSERT_EQ(Entries().size(), 6u);
    ASSERT_EQ(All<CheckBox>().size(), 2u);

    // Retained values.
    ButtonCaptioned("Counter +5")->RunActions(&window, false);
    // The second press shows that the button adds to the retained value: 0 + 5 + 5 = 10.
    ButtonCaptioned("Counter +5")->RunActions(&window, false);
    EXPECT_EQ(Retained(u"Counter"), 10.0f);
    Enter(*Entries()[0], u"42.5");
    EXPECT_EQ(Retained(u"Counter"), 42.5f);
    CheckBox* lamp = All<CheckBox>()[0];
    // Nothing retained yet: the lamp is not lit.
    EXPECT_FALSE(lamp->GetChecked());
    // A point 5 units inside the box's top left corner counts as a click on it.
    lamp->OnMouseUp(&window, true, lamp->GetRect().x + 5.0f, lamp->GetRect().y + 5.0f);
    EXPECT_TRUE(lamp->GetChecked());
    StringBuffer lampText;
    app->GetLocalRetainService()->GetOrCreate(StringBuffer(u"Lamp"), RetainValueType::Bool)->GetValueText(lampText);
    EXPECT_EQ(Text(lampText), "True");

    // Page variables.
    ButtonCaptioned("Set point +5")->RunActions(&window, false);
    // The start value is the 75.5 that SetUp waited for, and 75.5 + 5 = 80.5.
    EXPECT_EQ(OnServer(u"01.SetPoint"), "80.5");
    Enter(*Entries()[1], u"60");
    EXPECT_EQ(OnServer(u"01.SetPoint"), "60");
    CheckBox* standby = All<CheckBox>()[1];
    EXPECT_FALSE(standby->GetChecked());
    standby->OnMouseUp(&window, true, standby->GetRect().x + 5.0f, standby->GetRect().y + 5.0f);
    // The expected text comes from the box's own state after the click, so this checks that box
    // and server agree.
    EXPECT_EQ(OnServer(u"01.StandbyPump"), standby->GetChecked() ? "True" : "False");
    Enter(*Entries()[2], u"Manual");
    EXPECT_EQ(OnServer(u"01.PumpMode"), "Manual");
    Enter(*Entries()[3], u"Heavy sea");
    // This entry does not reach the server, which keeps "Calm"; the empty message list checked
    // below shows that no error is raised either.
    EXPECT_EQ(OnServer(u"01.ShiftNote"), "Calm");

    // Date and time.
    Enter(*Entries()[4], u"29-02-2024");
    // The date is packed into one number, with the day below 32 and the month in steps of 32 below
    // 512: 29 + 64 + 1036288 = 1036381.
    EXPECT_EQ(OnServer(u"01.ServiceDate"), std::to_string(29 + 32 * 2 + 512 * 2024));
    Enter(*Entries()[5], u"7:30");
    // A time is retained as seconds since midnight: 7 * 3600 + 30 * 60 = 27000.
    EXPECT_EQ(Retained(u"Watch"), 27000.0f);
    // Checked before the bad time below, so it covers all the entries so far.
    EXPECT_TRUE(window.messages.empty());
    Enter(*Entries()[5], u"25:00");
    EXPECT_EQ(window.messages, std::vector<std::u16string>{u"Invalid Time"});
}

TEST_F(ValuesPageTest, TheChannelListTakesNumbersAndTagsAndResets)
{
    ASSERT_EQ(All<ChannelList>().size(), 1u);
    ASSERT_EQ(All<ChannelListInputBox>().size(), 1u);
    ChannelList* list = All<ChannelList>()[0];
    ChannelListInputBox* box = All<ChannelListInputBox>()[0];
    Enter(*box, u"1002");
    EXPECT_EQ(list->GetChannels(), std::vector<int32_t>{1002});
    // After 1002 is taken the box offers the next number, padded to five digits.
    EXPECT_EQ(Text(box->GetText()), "01003");
    ButtonCaptioned("TT1001")->RunActions(&window, false);
    // The tag's channel is appended, so the list keeps the order of entry and is not sorted.
    EXPECT_EQ(list->GetChannels(), (std::vector<int32_t>{1002, 1001}));
    ButtonCaptioned("Reset list")->RunActions(&window, false);
    EXPECT_TRUE(list->GetChannels().empty());
    EXPECT_EQ(Text(box->GetText()), "");
    EXPECT_TRUE(window.messages.empty());
}

} // namespace ValuesPageTests
