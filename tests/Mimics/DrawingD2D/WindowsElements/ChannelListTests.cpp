/*
 * Runs a ChannelList on a simulated page and compares its cells, flashing and selection with what
 * the simulated server and host hold. A typical test starts the list playing, adds channels,
 * changes values on the server, calls Refresh and reads the rows again. The host keeps a record of
 * the added channels under the list's key; it survives StopPlaying and is emptied by Clear, so
 * tests that start the list more than once depend on which of the two came last.
 */
#include "Mimics/DrawingD2D/WindowsElements/ChannelList.h"

#include "Mimics/DrawingD2D/WindowsElements/SimulatedChannelHost.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

using Rows = std::vector<std::vector<std::u16string>>;

// Adds readers for cells to the shared list fixture. They look columns up by identifier through
// Position, so the tests don't depend on fixed column numbers.
class ChannelListTest : public WindowsElementsTests::SimulatedListTest<ChannelList> {
protected:
    // Tag, channel, report type, description, units and status of every row.
    Rows Shown()
    {
        // Value, limits and delay are left out, so the expected rows need not state them.
        Rows rows;
        for (std::size_t row = 0; row < List().GetItems().size(); ++row) {
            rows.push_back({Cell(row, Position(ChannelXXXList::kTag)), Cell(row, Position(ChannelXXXList::kChannel)),
                            Cell(row, Position(ChannelXXXList::kReportType)),
                            Cell(row, Position(ChannelXXXList::kDescription)),
                            Cell(row, Position(ChannelXXXList::kUnits)), Cell(row, Position(ChannelXXXList::kStatus))});
        }
        return rows;
    }
    std::vector<std::u16string> Tags()
    {
        std::vector<std::u16string> tags;
        for (std::size_t row = 0; row < List().GetItems().size(); ++row)
            tags.push_back(Cell(row, Position(ChannelXXXList::kTag)));
        return tags;
    }
    bool StatusFlashes(std::size_t row)
    {
        const ListViewSubItem* status = SubItem(row, Position(ChannelXXXList::kStatus));
        // A missing cell counts as not flashing, so a test that expects no flashing should first
        // make sure that the row exists.
        return status != nullptr && status->GetFlashMode() == ListViewSubItem::kFlashWithPhase;
    }
    const std::vector<int32_t>& HostEntry() { return Fake().channelListEntries[List().GetListKey()]; }
};

TEST_F(ChannelListTest, RegisteredWithItsShowPropertiesAndColumns)
{
    const char16_t name[] = u"ChannelList";
    // 11 is the length of the name without its terminator, as the search takes a begin and an end
    // pointer.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 11);
    ASSERT_EQ(type, &ChannelList::StaticType);
    EXPECT_EQ(type->GetBase(), &ChannelXXXList::StaticType);
    std::vector<std::u16string> names;
    for (const PropertyDescriptor* pd : type->GetDescriptors())
        names.emplace_back(pd->GetName());
    // One property, ShowLimits, stands for both the low and the high limit column, so the ten
    // names cover eleven columns with the index.
    EXPECT_EQ(
        names,
        (std::vector<std::u16string>{u"ShowIndex", u"ShowTag", u"ShowChannel", u"ShowReportType", u"ShowDescription",
                                     u"ShowValue", u"ShowUnits", u"ShowLimits", u"ShowDT", u"ShowStatus"}));
    // The first descriptor is ShowIndex, which exists but is not offered for browsing; ShowTag
    // after it is.
    EXPECT_FALSE(type->GetDescriptors()[0]->GetBrowsableFlag());
    EXPECT_TRUE(type->GetDescriptors()[1]->GetBrowsableFlag());
    for (uint32_t id :
         {ChannelXXXList::kTag, ChannelXXXList::kChannel, ChannelXXXList::kReportType, ChannelXXXList::kDescription,
          ChannelXXXList::kValue, ChannelXXXList::kUnits, ChannelXXXList::kLowLimit, ChannelXXXList::kHighLimit,
          ChannelXXXList::kDelay, ChannelXXXList::kStatus})
        EXPECT_TRUE(List().IsColumnShown(id)) << id;
    // These columns have identifiers in the base class but don't appear in this list.
    for (uint32_t id : {ChannelXXXList::kDate, ChannelXXXList::kTime, ChannelXXXList::kAcknowledge})
        EXPECT_FALSE(List().IsColumnShown(id)) << id;

    // Hiding the limits takes both limit columns away.
    const char16_t no[] = u"False";
    ASSERT_TRUE(static_cast<ValuePropertyDescriptor*>(ChannelList::ShowPD(ChannelXXXList::kLowLimit))
                    ->SetValueFromText(&List(), no, no + 5));
    EXPECT_FALSE(List().IsColumnShown(ChannelXXXList::kLowLimit));
    EXPECT_FALSE(List().IsColumnShown(ChannelXXXList::kHighLimit));
}

TEST_F(ChannelListTest, AddsChannelsByNumberWhenTheyHaveARange)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> numbers;
        // What AddChannel returns, which is not the same as getting a row: 1003 is accepted yet
        // shows nothing, while 5 is refused.
        std::vector<bool> results;
        std::vector<std::u16string> tags;
    };
    const Case cases[] = {
        {"configured", {1001}, {true}, {u"TT1001"}},
        {"twice shows twice", {1001, 1001}, {true, true}, {u"TT1001", u"TT1001"}},
        {"digital channel without range", {1003}, {true}, {}},
        {"unconfigured special number", {998}, {true}, {}},
        {"not a channel number", {5, 120000}, {false, false}, {}},
        {"in the order added", {1002, 1001}, {true, true}, {u"PT1002", u"TT1001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List().StartPlaying();
        std::vector<bool> results;
        for (uint32_t number : c.numbers)
            results.push_back(List().AddChannel(number));
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(Tags(), c.tags);
        std::vector<int32_t> recorded;
        // The expected host record follows from the tags by dropping their two letters, so TT1001
        // gives 1001. Channels that were accepted without a row are thus expected to be missing
        // from the record too.
        for (const std::u16string& tag : c.tags)
            recorded.push_back(std::stoi(std::string(tag.begin() + 2, tag.end())));
        EXPECT_EQ(HostEntry(), recorded);
        // Clear comes before the stop, as it also empties the host's record. Otherwise the next
        // case would start with this case's channels.
        List().Clear();
        List().StopPlaying();
    }
}

TEST_F(ChannelListTest, RowsShowTheServersConfigurationAndState)
{
    // Held inside its limits.
    ASSERT_TRUE(Server(1).SetChannelValue(1002, 5));
    Server(1).AdvanceClockMs(1000);
    List().StartPlaying();
    ASSERT_TRUE(List().AddChannel(1001));
    ASSERT_TRUE(List().AddChannel(1002));
    // The channel column pads the number to five digits, so 1001 reads 01001.
    EXPECT_EQ(Shown(),
              (Rows{{u"TT1001", u"01001", u"CoolTemp", u"Cooling water temperature", u"°C", u"Normal"},
                    {u"PT1002", u"01002", u"LubPress", u"Lubricating oil pressure", u"bar", u"Normal"}}));
    EXPECT_FALSE(StatusFlashes(0));

    // A raised alarm shows at the next query and flashes until acknowledged.
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
    Refresh();
    EXPECT_EQ(Cell(0, Position(ChannelXXXList::kStatus)), u"Alarm");
    EXPECT_TRUE(StatusFlashes(0));
    // Only checks that a value is shown, not how it is formatted.
    EXPECT_NE(Cell(0, Position(ChannelXXXList::kValue)), u"");

    // Acknowledged, the state keeps its text and stops flashing.
    ClickRow(0);
    // Fetches the state again after the click, so the checks show that the alarm still stands and
    // only its flashing has ended.
    Refresh();
    EXPECT_EQ(Cell(0, Position(ChannelXXXList::kStatus)), u"Alarm");
    EXPECT_FALSE(StatusFlashes(0));
}

TEST_F(ChannelListTest, AddsChannelsByTag)
{
    struct Case {
        const char* name;
        std::u16string text;
        bool result;
        // Whether the host's tag search is reached at all. Empty and overlong texts must be
        // refused before that, while an unknown tag is searched and then fails.
        bool asked;
        std::vector<std::u16string> tags;
    };
    // Each case starts with 1002 already listed. Adding its tag again succeeds without a second
    // row, unlike AddChannel, which shows a repeated number twice.
    const Case cases[] = {
        {"known tag", u"TT1001", true, true, {u"PT1002", u"TT1001"}},
        {"already listed", u"PT1002", true, true, {u"PT1002"}},
        {"ten characters are searched", u"ABCDEFGHIJ", false, true, {u"PT1002"}},
        {"eleven are refused", u"ABCDEFGHIJK", false, false, {u"PT1002"}},
        {"empty", u"", false, false, {u"PT1002"}},
    };
    std::vector<std::u16string> asked;
    Fake().getChannelByTagName
        = [&](int32_t first, const char16_t* tag, int32_t length, int32_t* channels, int32_t& count) {
              // The length passed in counts a terminator: ten characters arrive as 11 and are
              // recorded as 10. The call then goes on to the simulated application, so the search
              // results stay real.
              asked.emplace_back(tag, static_cast<std::size_t>(length - 1));
              return app->GetChannelByTagName(first, tag, length, channels, count);
          };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List().StartPlaying();
        ASSERT_TRUE(List().AddChannel(1002));
        // Forgets any search made while the list was set up, so only the call under test counts.
        asked.clear();
        EXPECT_EQ(List().AddChannelsByTag(StringBuffer(c.text)), c.result);
        EXPECT_EQ(asked, c.asked ? std::vector<std::u16string>{c.text} : std::vector<std::u16string>{});
        EXPECT_EQ(Tags(), c.tags);
        List().Clear();
        List().StopPlaying();
    }
    // A found channel is recorded for the page's return.
    ASSERT_TRUE(List().AddChannelsByTag(StringBuffer(u"TT1001")));
    // The last case cleared the record, so this channel stands alone in it.
    EXPECT_EQ(HostEntry(), std::vector<int32_t>{1001});
}

TEST_F(ChannelListTest, ChannelsReturnWithThePageByTheListsVerticalCentre)
{
    List().StartPlaying();
    ASSERT_TRUE(List().AddChannel(1001));
    ASSERT_TRUE(List().AddChannel(1002));
    // Stops without Clear, so the host keeps both channels for a list that comes back at the same
    // place.
    List().StopPlaying();

    struct Case {
        const char* name;
        float y;
        std::vector<std::u16string> tags;
    };
    const Rect bounds = List().GetRect();
    // The height is the same in both cases, so moving the top by 1 moves the centre by 1, and the
    // new list no longer matches the host's record.
    const Case cases[] = {
        {"same centre", bounds.y, {u"TT1001", u"PT1002"}},
        {"moved down", bounds.y + 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto other = MakeObject<ChannelList>();
        page->root->AppendChild(other.Get());
        other->SetBounds({0.0f, c.y, bounds.width, bounds.height}, true);
        other->StartPlaying();
        std::vector<std::u16string> tags;
        for (const auto& item : other->GetItems()) {
            // Slots without an item are skipped, since only rows with content are compared.
            if (item)
                tags.emplace_back(item->GetSubItem(Position(ChannelXXXList::kTag))->GetTextLayout()->GetText().View());
        }
        EXPECT_EQ(tags, c.tags);
        other->StopPlaying();
        // Takes the list off the page again, so the next case begins with the fixture's own list
        // alone.
        page->root->RemoveChild(other.Get());
    }
}

TEST_F(ChannelListTest, ClearForgetsTheRowsTheHostEntryAndTheSelection)
{
    // A list that never added a channel has no host entry to reset.
    EXPECT_NO_THROW(List().Clear());
    List().StartPlaying();
    ASSERT_TRUE(List().AddChannel(1001));
    // Drops what adding the channel reported, so the single 0 expected below, meaning no
    // selection, comes from Clear.
    Fake().selectedChannels.clear();
    List().Clear();
    EXPECT_TRUE(List().GetItems().empty());
    EXPECT_TRUE(List().GetChannels().empty());
    EXPECT_TRUE(HostEntry().empty());
    EXPECT_EQ(Fake().selectedChannels, std::vector<int32_t>{0});
    // Nothing comes back with the page.
    List().StopPlaying();
    List().StartPlaying();
    EXPECT_TRUE(List().GetItems().empty());
}

TEST_F(ChannelListTest, ClickTellsTheHostTheSelectedChannelOrNone)
{
    List().StartPlaying();
    ASSERT_TRUE(List().AddChannel(1001));
    ASSERT_TRUE(List().AddChannel(1002));
    Fake().selectedChannels.clear();
    // Gives the reports 1002, 0 and 0: the second row is selected, pressed again to deselect it,
    // and then a place below the two rows is pressed.
    ClickRow(1);
    ClickRow(1); // the second press deselects
    ClickRow(4); // below the rows
    EXPECT_EQ(Fake().selectedChannels, (std::vector<int32_t>{1002, 0, 0}));
    List().StopPlaying();
    EXPECT_EQ(Fake().selectedChannels.back(), 0);
}

TEST_F(ChannelListTest, AcknowledgesEveryChannelOfTheListOnlyWhenVisible)
{
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
    ASSERT_TRUE(Server(1).SetChannelValue(1002, 1));
    Server(1).AdvanceClockMs(1000);
    List().StartPlaying();
    ASSERT_TRUE(List().AddChannel(1001));
    ASSERT_TRUE(List().AddChannel(1002));
    // Both rows must flash first, or the later checks for no flashing would prove nothing.
    ASSERT_TRUE(StatusFlashes(0));
    ASSERT_TRUE(StatusFlashes(1));

    // The same acknowledge call is made hidden and then visible, so visibility is the only
    // difference between the two outcomes.
    List().SetVisible(false);
    List().AcknowledgeShownChannels();
    Refresh();
    EXPECT_TRUE(StatusFlashes(0));
    EXPECT_TRUE(StatusFlashes(1));

    List().SetVisible(true);
    List().AcknowledgeShownChannels();
    Refresh();
    EXPECT_FALSE(StatusFlashes(0));
    EXPECT_FALSE(StatusFlashes(1));
}

TEST(ChannelListNumbers, NextChannelNumberFollowsTheNumberingOrIsZero)
{
    // 5 and 120000 are the numbers AddChannel refuses above; here they have no successor, which 0
    // expresses.
    const std::pair<uint32_t, uint32_t> cases[] = {{1001, 1002}, {5, 0}, {120000, 0}, {0, 0}};
    for (const auto& [number, next] : cases)
        EXPECT_EQ(ChannelList::NextChannelNumber(number), next) << number;
}

TEST_F(ChannelListTest, ServerTextsAreDrawnAsTheyStand)
{
    List().StartPlaying();
    ASSERT_TRUE(List().AddChannel(1001));
    TestSupport::RecordingRenderer renderer;
    List().Draw(renderer, page->context);
    std::vector<std::u16string> drawn;
    for (const TestSupport::RendererCall& call : renderer.calls) {
        // Other drawing calls are passed over. Each text is compared whole, so one drawn in pieces
        // or shortened would not be found.
        if (call.name == "DrawTextLayout")
            drawn.push_back(call.string);
    }
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), u"Cooling water temperature"), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), u"01001"), drawn.end());
}

} // namespace
