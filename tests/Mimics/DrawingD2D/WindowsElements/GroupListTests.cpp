/*
 * Runs a list of one group's channels against simulated channel servers and a fake host. The list
 * asks the host for the group when it starts and again as its cycles run; the tests change the
 * group number, the channel values or the host's answer and then read the cells. Where a simulated
 * group does not fit, a test replaces the host's getGroupChannels callback, which must be in place
 * before StartPlaying. Clicks are checked by what they cause at the host: an acknowledgement, the
 * selected channel, or values written into a context menu.
 */
#include "Mimics/DrawingD2D/WindowsElements/GroupList.h"

#include "Mimics/DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "Mimics/DrawingD2D/WindowsElements/SimulatedChannelHost.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/FrameTestSupport.h"
#include "Mimics/DrawingLib/Elements/ListViewColumn.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// The base supplies the playing list, the fake host and the simulated servers; what is added here
// reads and scripts what belongs to groups.
class GroupListTest : public WindowsElementsTests::SimulatedListTest<GroupList> {
protected:
    // Gives the tags in row order. Position turns the column kind into its present place, so the
    // result does not depend on which other columns are shown.
    std::vector<std::u16string> Tags()
    {
        std::vector<std::u16string> tags;
        // Rows past the group's channels have no item.
        for (std::size_t row = 0; row < List().GetItems().size(); ++row) {
            if (List().GetItems()[row])
                tags.push_back(Cell(row, Position(ChannelXXXList::kTag)));
        }
        return tags;
    }
    // Goes through the property descriptor, as setting the property by name would, rather than
    // calling the setter.
    void SetGroup(uint32_t group) { GroupList::GroupNumberPD.SetValue(&List(), group); }
    // A title that was never laid out reads as empty text, the same as a title that is laid out
    // but empty.
    std::u16string Title()
    {
        ITextLayout* layout = List().GetInfoLayout();
        return layout ? std::u16string(layout->GetText().View()) : u"";
    }
    // A host group of the two channels 1001 and 1002 under the given name.
    void ScriptGroup(const char16_t* name, std::vector<int32_t>* askedGroups = nullptr)
    {
        // Only the pointer to the name is captured, so the text must outlive the callback; the
        // string literals used here do.
        Fake().getGroupChannels = [this, name, askedGroups](int32_t group, int32_t first, int32_t count, int32_t& total,
                                                            std::vector<int32_t>& channels, auto& values,
                                                            auto& configurations, StringBuffer& text) {
            if (askedGroups != nullptr)
                askedGroups->push_back(group);
            // Group 1 is asked whatever number the list wants, which supplies real values and
            // configurations for the two channels that are kept.
            app->GetGroupChannels(1, first, count, total, channels, values, configurations, text);
            // The total and the length of the channel list must agree, or the list would be told
            // of more rows than it receives.
            total = 2;
            channels.resize(2);
            text = StringBuffer(name);
            return S_OK;
        };
    }
};

TEST_F(GroupListTest, RegisteredWithItsProperties)
{
    const char16_t name[] = u"GroupList";
    // The end pointer is the start plus 9, the length of the name without its terminating null.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 9);
    ASSERT_EQ(type, &GroupList::StaticType);
    EXPECT_EQ(type->GetBase(), &ChannelXXXList::StaticType);
    std::vector<std::u16string> names;
    for (const PropertyDescriptor* pd : type->GetDescriptors())
        names.emplace_back(pd->GetName());
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"ShowIndex", u"ShowTag", u"ShowChannel", u"ShowReportType",
                                           u"ShowDescription", u"ShowValue", u"ShowUnits", u"ShowLimits", u"ShowDT",
                                           u"ShowStatus", u"ShowGroupDescription", u"GroupNumber"}));
    EXPECT_TRUE(List().GetShowGroupDescription());
    EXPECT_EQ(List().GetGroupNumber(), 0u);
    EXPECT_TRUE(List().IsColumnShown(ChannelXXXList::kDelay));
    EXPECT_FALSE(List().IsColumnShown(ChannelXXXList::kDate));

    // Each column of a group list follows its own property.
    const char16_t no[] = u"False";
    // Descriptor 1 is ShowTag in the order checked above. Turning it off as text must hide the tag
    // column and leave its neighbour, the channel column, shown.
    ASSERT_TRUE(
        static_cast<ValuePropertyDescriptor*>(type->GetDescriptors()[1])->SetValueFromText(&List(), no, no + 5));
    EXPECT_FALSE(List().IsColumnShown(ChannelXXXList::kTag));
    EXPECT_TRUE(List().IsColumnShown(ChannelXXXList::kChannel));
}

TEST_F(GroupListTest, ShowsTheGroupsChannelsWithTopAlignedOneLineDescriptions)
{
    SetGroup(1);
    List().StartPlaying();
    EXPECT_EQ(Tags(), (std::vector<std::u16string>{u"TT1001", u"PT1002", u"DI1003"}));
    // Channel numbers are padded to five digits: 1001 becomes 01001.
    EXPECT_EQ(Cell(0, Position(ChannelXXXList::kChannel)), u"01001");
    EXPECT_EQ(Cell(2, Position(ChannelXXXList::kReportType)), u"FireDoor");
    EXPECT_EQ(Cell(0, Position(ChannelXXXList::kStatus)), u"Normal");

    const float width = List().GetColumns()[Position(ChannelXXXList::kDescription)]->GetWidth();
    // The fake host notes every text layout it is asked for, which lets the test see how a cell's
    // text was requested and not only what it says.
    const auto& requests = Fake().textFormatRequests;
    const auto description = std::find_if(requests.begin(), requests.end(), [](const auto& request) {
        return request.text == u"Cooling water temperature";
    });
    ASSERT_NE(description, requests.end());
    // One line per cell: the text is laid out whole and shown as far as the
    // column is wide.
    EXPECT_FALSE(description->multiLine);
    // A width of 0 sets no limit, so the layout does not wrap or shorten the text to the column.
    EXPECT_FLOAT_EQ(description->maxWidth, 0.0f);
    EXPECT_GT(width, 0.0f);
    const auto tag
        = std::find_if(requests.begin(), requests.end(), [](const auto& request) { return request.text == u"TT1001"; });
    ASSERT_NE(tag, requests.end());
    EXPECT_FALSE(tag->multiLine);
    EXPECT_FALSE(SubItem(0, Position(ChannelXXXList::kDescription))->IsVerticallyCentered());

    // A raised alarm shows at the next query and flashes.
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
    // The value was changed at the server only; the cell keeps its old status until the list
    // queries again.
    Refresh();
    EXPECT_EQ(Cell(0, Position(ChannelXXXList::kStatus)), u"Alarm");
    EXPECT_EQ(SubItem(0, Position(ChannelXXXList::kStatus))->GetFlashMode(), ListViewSubItem::kFlashWithPhase);
}

// The list keeps playing throughout: one cycle after the property changes, the rows must already
// be those of the new group, including none at all for a group that does not exist.
TEST_F(GroupListTest, AChangedGroupNumberIsQueriedByTheNextCycle)
{
    SetGroup(1);
    List().StartPlaying();
    ASSERT_EQ(Tags().size(), 3u);
    SetGroup(7); // no such group
    Tick(1);
    EXPECT_TRUE(Tags().empty());
    SetGroup(1);
    Tick(1);
    EXPECT_EQ(Tags().size(), 3u);
}

// The cases build on one another with the same list, so their order matters.
TEST_F(GroupListTest, TitleShowsTheGroupDescriptionOnlyWhenAsked)
{
    struct Case {
        const char* name;
        bool show;
        const char16_t* description;
        std::u16string title;
    };
    // Hidden from the start leaves no title. Once Engine room has been shown, hiding does not
    // clear it, so the third case still reads Engine room although the host now says Deck; only
    // showing again takes up Deck.
    const Case cases[] = {
        {"hidden: never set", false, u"Engine room", u""},
        {"shown", true, u"Engine room", u"Engine room"},
        {"hidden later: the earlier title stays", false, u"Deck", u"Engine room"},
        {"shown again", true, u"Deck", u"Deck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptGroup(c.description);
        List().SetShowGroupDescription(c.show);
        List().StartPlaying();
        EXPECT_EQ(Title(), c.title);
        List().StopPlaying();
    }
}

TEST_F(GroupListTest, ClickAcknowledgesTheChannelOrWritesItsLimitsIntoTheMenu)
{
    const char16_t kMenuPath[] = u"C:\\Pages\\ChannelMenu.vemx";
    // The menu page has two rectangles whose X is bound to the two limit variables, so each
    // written limit can be read back as a position. Their own X values, 1 and 2, occur in no
    // expected result, which makes a limit that was not written visible.
    Fake().files[kMenuPath] = FrameTests::PageFile(
        "Width=\"100\" Height=\"50\"",
        FrameTests::BoundRectangle("X=\"1\" Width=\"10\" Height=\"20\"", "X", "AL_ChannelLimLow")
            + FrameTests::BoundRectangle("X=\"2\" Width=\"10\" Height=\"20\"", "X", "AL_ChannelLimHigh"));
    std::vector<std::vector<int32_t>> acknowledged;
    Fake().acknowledgeChannelList = [&](const std::vector<int32_t>& channels, const auto&) {
        acknowledged.push_back(channels);
        return S_OK;
    };
    struct Case {
        const char* name;
        double low;
        double high;
        float lowX;
        float highX;
    };
    // Limits are cut toward zero, not rounded or floored: 95.2 becomes 95, -0.5 becomes 0 and -3.9
    // becomes -3 where flooring would give -4.
    const Case cases[] = {
        {"fractions are cut", 12.7, 95.2, 12.0f, 95.0f},
        {"toward zero", -0.5, -3.9, 0.0f, -3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback refers to the current case and is replaced in each pass; the list is
        // stopped at the end of the pass, before the case changes.
        Fake().getGroupChannels = [&](int32_t, int32_t, int32_t, int32_t& total, std::vector<int32_t>& channels,
                                      auto& values, auto& configurations, StringBuffer&) {
            total = 2;
            channels = {1001, 1002};
            values.clear();
            configurations.clear();
            for (int32_t channel : channels) {
                values[channel].limit1 = c.low;
                values[channel].limit2 = c.high;
                configurations[channel] = _CHANTEXTRECORD{};
            }
            return S_OK;
        };
        List().StartPlaying();

        // Without a menu page the click acknowledges only the clicked channel.
        acknowledged.clear();
        List().SetFileName(StringBuffer());
        // The first click selects row 1 and the second clears it. Together they must give one
        // acknowledgement, of channel 1002, and leave nothing selected for the next step.
        ClickRow(1);
        ClickRow(1);
        EXPECT_EQ(acknowledged, (std::vector<std::vector<int32_t>>{{1002}}));

        acknowledged.clear();
        List().SetFileName(StringBuffer(kMenuPath));
        // With a menu page set, the same click fills and opens the menu, and the acknowledgement
        // must not happen.
        ClickRow(1);
        EXPECT_TRUE(acknowledged.empty());
        AlarmListContextMenu* menu = List().GetContextMenu();
        EXPECT_EQ(menu->GetEntry().channelNumber, 1002);
        RootElement* inner = menu->GetInnerRootElement();
        ASSERT_NE(inner, nullptr);
        // The children stand in the order of the page file, the low limit first.
        ASSERT_EQ(inner->GetChildren().size(), 2u);
        EXPECT_FLOAT_EQ(dynamic_cast<Rectangle*>(inner->GetChildren()[0].Get())->GetRect().x, c.lowX);
        EXPECT_FLOAT_EQ(dynamic_cast<Rectangle*>(inner->GetChildren()[1].Get())->GetRect().x, c.highX);
        // Clears the selection, so that the next case's first click selects the row again.
        ClickRow(1);
        page->window.floatingFrames.clear();
        List().StopPlaying();
    }
}

TEST_F(GroupListTest, ClickTellsTheHostTheSelectedChannelOrNone)
{
    SetGroup(1);
    List().StartPlaying();
    Fake().selectedChannels.clear();
    ClickRow(1);
    ClickRow(1); // the second press deselects
    ClickRow(4); // below the rows
    // 1002 for the selection, 0 for clearing it, and 0 again for the press at row 4, which holds
    // no channel as the group has only three.
    EXPECT_EQ(Fake().selectedChannels, (std::vector<int32_t>{1002, 0, 0}));
    List().StopPlaying();
    // Stopping reports 0 too, so the host does not go on holding a selection of a list that is no
    // longer playing.
    EXPECT_EQ(Fake().selectedChannels.back(), 0);
}

// The alarm exists before the list starts, so its status cell flashes from the first query.
TEST_F(GroupListTest, AcknowledgesTheShownChannelsOnlyWhenVisible)
{
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
    Server(1).AdvanceClockMs(1000);
    SetGroup(1);
    List().StartPlaying();
    ASSERT_EQ(SubItem(0, Position(ChannelXXXList::kStatus))->GetFlashMode(), ListViewSubItem::kFlashWithPhase);

    List().SetVisible(false);
    List().AcknowledgeShownChannels();
    // Refreshes before looking, since an acknowledgement that did get through would show only at
    // the next query.
    Refresh();
    EXPECT_EQ(SubItem(0, Position(ChannelXXXList::kStatus))->GetFlashMode(), ListViewSubItem::kFlashWithPhase);

    List().SetVisible(true);
    List().AcknowledgeShownChannels();
    Refresh();
    EXPECT_EQ(SubItem(0, Position(ChannelXXXList::kStatus))->GetFlashMode(), ListViewSubItem::kFlashOff);
    // Acknowledging ends the flashing but not the alarm: the value is still 90.
    EXPECT_EQ(Cell(0, Position(ChannelXXXList::kStatus)), u"Alarm");
}

// Where not every column's header and usual text fit, the columns a row is
// read by keep their usual text whole: tag, channel, value, both limits and
// the delay.
TEST_F(GroupListTest, TheColumnsARowIsReadByKeepTheirUsualTextWhole)
{
    struct Sample {
        uint32_t id;
        const char16_t* text;
    };
    const Sample samples[] = {
        {ChannelXXXList::kTag, u"TT000000"},        {ChannelXXXList::kChannel, u"00000"},
        {ChannelXXXList::kValue, u"000.00"},        {ChannelXXXList::kLowLimit, u"HIGH HIGH"},
        {ChannelXXXList::kHighLimit, u"HIGH HIGH"}, {ChannelXXXList::kDelay, u"9.9"},
    };
    // The same list is resized to each width; every change of bounds must share out the columns
    // again.
    for (const float width : {560.0f, 640.0f, 800.0f}) {
        SCOPED_TRACE(width);
        List().SetBounds({0.0f, 0.0f, width, 300.0f}, true);
        float sum = 0.0f;
        for (const auto& column : List().GetColumns())
            sum += column->GetWidth();
        // The columns fill the room between borders and scroll bar at each width, so a column kept
        // whole takes its space from the others.
        EXPECT_NEAR(sum, width - 2.0f * List().GetBorderWidth() - List().GetVertScrollBarSize(), 0.01f);
        for (const Sample& sample : samples) {
            const ListViewColumn& column = *List().GetColumns()[Position(sample.id)];
            // The 0.01 absorbs float rounding where a column is given exactly its least width.
            EXPECT_GE(column.GetWidth() + 0.01f, List().LeastColumnWidth(column, StringBuffer(sample.text)))
                << "column " << sample.id;
        }
    }
}

} // namespace
