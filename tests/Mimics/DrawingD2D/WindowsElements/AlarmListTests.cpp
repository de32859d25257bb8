/*
 * Drives one alarm list on a fake page and checks what it asks of its host, which rows and colours
 * it shows, and what clicks do. The scripted host holds a vector of alarms that tests edit
 * directly, and it records each request and acknowledgement. Tests fill the host first, because
 * StartPlaying queries at once. A later change to the host shows only after another query, which
 * comes with the tenth cycle or with the next one once the first row has moved. Time passes only
 * through Tick, and drawing goes to a recording renderer whose calls are compared.
 */
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmListContextMenu.h"

#include "Mimics/DrawingD2D/WindowsElements/ScriptedAlarmHost.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/ShapeTestSupport.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/ManualScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;
using WindowsElementsTests::MakeAlarm;
using WindowsElementsTests::ScriptedAlarm;
using WindowsElementsTests::ScriptedAlarmHost;
using WindowsElementsTests::SetText;

namespace {

constexpr float kRowHeight = 16.0f; // the fixed layouts of the fake host

// An alarm list of ten visible rows on a shown page, polled by a manual scheduler.
class AlarmListTest : public ShapeTests::ShownShapeTest<AlarmList> {
protected:
    AlarmListTest()
    {
        // Set before any test starts the list, so that its polling timer lands on the manual
        // scheduler and runs only when a test ticks.
        application.scheduler = &scheduler;
        window.project = &project;
        // The height is 2 + 16 + 160 = 178: one row height for the column headers and ten for
        // rows. Many expectations below count on exactly ten visible rows.
        shape->SetBounds({0.0f, 0.0f, 600.0f, 2.0f + kRowHeight + 10.0f * kRowHeight}, true);
    }
    // Stops the polling while the scheduler and the host still exist. Both are members of this
    // class and are destroyed before the base class that holds the shape.
    ~AlarmListTest() override { shape->StopPlaying(); }

    AlarmList& List() { return *shape; }
    // The text of a cell of the row on screen at position i.
    std::u16string Cell(std::size_t row, uint32_t cell)
    {
        const ListView::Items& items = List().GetItems();
        if (row >= items.size() || !items[row] || cell >= items[row]->GetSubItemCount())
            return u"<none>";
        ITextLayout* layout = items[row]->GetSubItem(cell)->GetTextLayout();
        return layout ? std::u16string(layout->GetText().View()) : u"";
    }
    std::vector<std::u16string> Tags()
    {
        std::vector<std::u16string> tags;
        for (std::size_t row = 0; row < List().GetItems().size(); ++row)
            tags.push_back(Cell(row, 0));
        return tags;
    }
    // One cycle is one poll interval. Tick(1) is enough after the first row has moved; otherwise
    // Tick(10) is needed to reach the next query.
    void Tick(int cycles = 1) { scheduler.AdvanceBy(static_cast<uint64_t>(cycles) * AlarmList::kPollIntervalMs); }
    void ClickRow(uint32_t row)
    {
        const Rect rows = List().GetRowsArea();
        // Aims at the middle of the row: row 2 lies 2.5 * 16 = 40 below the top of the rows area.
        // The row is a position on screen, not an index into the alarms, so the scroll position
        // adds to it.
        const float y = rows.y + (static_cast<float>(row) + 0.5f) * kRowHeight;
        Element* capture = nullptr;
        List().OnMouseDown(&window, true, rows.x + 10.0f, y, capture);
        List().OnMouseUp(&window, true, rows.x + 10.0f, y);
    }

    TestSupport::ManualScheduler scheduler;
    ScriptedAlarmHost host{application};
};

// The tags expected for a run of rows as the host fills them: TagRange(3, 10) is T3 to T12.
std::vector<std::u16string> TagRange(int first, int count)
{
    std::vector<std::u16string> tags;
    for (int n = first; n < first + count; ++n)
        tags.push_back(u"T" + WindowsElementsTests::Number(n));
    return tags;
}

TEST_F(AlarmListTest, RegisteredWithItsPropertiesAndDefaultColumns)
{
    const char16_t name[] = u"AlarmList";
    // The name is passed as a begin and end pointer. "AlarmList" has 9 characters, so the end
    // excludes the terminator.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 9);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetBase(), &ChannelXXXList::StaticType);
    // The count and the two positions below pin the order of the properties. One added to the
    // type, or moved, changes them.
    ASSERT_EQ(type->GetDescriptors().size(), 15u);
    EXPECT_EQ(std::u16string(type->GetDescriptors()[12]->GetName()), u"ShowAlarmType");
    EXPECT_EQ(std::u16string(type->GetDescriptors()[14]->GetName()), u"FlashAll");
    // Tag, Description and Status by default (the index only under a debugger).
    EXPECT_TRUE(List().IsColumnShown(ChannelXXXList::kTag));
    EXPECT_TRUE(List().IsColumnShown(ChannelXXXList::kDescription));
    EXPECT_TRUE(List().IsColumnShown(ChannelXXXList::kStatus));
    EXPECT_FALSE(List().IsColumnShown(ChannelXXXList::kChannel));
    EXPECT_FALSE(List().IsColumnShown(ChannelXXXList::kAcknowledge));
    EXPECT_EQ(List().GetVisibleRowCount(), 10u);
}

TEST_F(AlarmListTest, FetchesAndBuildsOnlyTheRowsInViewOfFiveThousand)
{
    host.Fill(5000);
    List().StartPlaying();
    // StartPlaying alone has made this request; no time has passed yet.
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].first, 0);
    EXPECT_EQ(host.requests[0].count, 10);
    EXPECT_EQ(Tags(), TagRange(0, 10));
    EXPECT_EQ(List().GetScrollBar().GetMaximum(), 5000);

    // One wheel step: the next cycle asks for the new window only.
    List().OnMouseWheel(&window, true, 10.0f, 40.0f, -120);
    Tick();
    ASSERT_EQ(host.requests.size(), 2u);
    EXPECT_EQ(host.requests[1].first, 3);
    EXPECT_EQ(host.requests[1].count, 10);
    EXPECT_EQ(Tags(), TagRange(3, 10));

    // Far down the list: still one screenful.
    List().GetScrollBar().SetValues(0, 5000, 4990, 1, 10, false);
    Tick();
    EXPECT_EQ(host.requests.back().first, 4990);
    EXPECT_EQ(Tags(), TagRange(4990, 10));
    // Covers the requests made so far, so no step on the way may have fetched more than a
    // screenful.
    for (const ScriptedAlarmHost::Request& request : host.requests)
        EXPECT_LE(request.count, 10);

    // The drawing touches only the rows in view.
    TestSupport::RecordingRenderer renderer;
    List().Draw(renderer, context);
    std::vector<std::u16string> drawn;
    for (const TestSupport::RendererCall& call : renderer.calls) {
        // Keeps the tag cells only. The column header "Tag" also begins with T and has to be left
        // out, while the descriptions begin with "Alarm".
        if (call.name == "DrawTextLayout" && call.string.rfind(u"T", 0) == 0 && call.string != u"Tag")
            drawn.push_back(call.string);
    }
    EXPECT_EQ(drawn, TagRange(4990, 10));
}

TEST_F(AlarmListTest, QueriesEverySecondOrWhenTheFirstRowMoves)
{
    host.Fill(30);
    List().StartPlaying();
    // Drops the request made on starting, so that only those of the polling cycles are counted:
    // none in the first nine, one by the tenth.
    host.requests.clear();
    Tick(9);
    EXPECT_TRUE(host.requests.empty());
    Tick(1);
    EXPECT_FALSE(host.requests.empty());
    // A stopped list polls no more.
    List().StopPlaying();
    host.requests.clear();
    Tick(30);
    EXPECT_TRUE(host.requests.empty());
    // Stopping has to remove the timer itself, not just make its cycles idle.
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
}

TEST_F(AlarmListTest, GrowingTotalJumpsToTheFirstRowOtherwiseThePositionStays)
{
    struct Case {
        const char* name;
        int32_t extraUnacknowledged; // change of the growth count
        int32_t alarmCount;          // rows after the change
        int64_t expectedPosition;
    };
    // The list jumps to the top only when the growth count rises between two queries. If it stays
    // equal or falls, the position is kept as far as the rows allow.
    const Case cases[] = {
        {"grows", 1, 40, 0},
        {"unchanged", 0, 40, 20},
        {"shrinks by acknowledge", -1, 40, 20},
        {"fewer rows", 0, 25, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Fill(40);
        // Starts at 1 rather than 0 so that the acknowledge case has something to take away: 1 - 1
        // = 0, against 1 + 1 = 2 for the growing case.
        host.unacknowledgedExtra = 1;
        List().StartPlaying();
        List().GetScrollBar().SetValues(0, 40, 20, 1, 10, false);
        // Setting the scroll bar moved the first row, so a single cycle fetches rows 20 to 29 and
        // the test starts from a settled list.
        Tick(1);
        ASSERT_EQ(Tags(), TagRange(20, 10));

        host.unacknowledgedExtra = 1 + c.extraUnacknowledged;
        // With 25 rows left, position 20 would leave half the screen empty. The largest first row
        // is 25 - 10 = 15, and the list has to fall back to it.
        host.alarms.resize(static_cast<std::size_t>(c.alarmCount));
        Tick(10);
        // This query was made for the old first row and only then moved the position, which is why
        // the tags are checked after further cycles.
        EXPECT_EQ(List().GetScrollBar().GetPosition(), c.expectedPosition);
        // The next cycle shows the rows at the new position.
        Tick(10);
        EXPECT_EQ(Tags(), TagRange(static_cast<int>(c.expectedPosition), 10));
        List().StopPlaying();
        // Clears the range and position, so the next case does not inherit the place where this
        // one ended.
        List().GetScrollBar().SetValues(0, 0, 0, 1, 0, false);
    }
}

TEST_F(AlarmListTest, NewAlarmsShowAtOnceWhileTheFirstRowIsOnTop)
{
    host.Fill(5);
    List().StartPlaying();
    ASSERT_EQ(Tags().front(), u"T0");
    // A steady stream: every second one more unacknowledged alarm, newest first.
    for (int n = 100; n < 104; ++n) {
        SCOPED_TRACE(n);
        // Inserted at the front, as the host lists the newest first. After the first pass T100 is
        // on top and the scroll range is 5 + 1 = 6.
        host.alarms.insert(host.alarms.begin(), MakeAlarm(n));
        Tick(10);
        EXPECT_EQ(List().GetScrollBar().GetPosition(), 0);
        ASSERT_FALSE(Tags().empty());
        EXPECT_EQ(Tags().front(), u"T" + WindowsElementsTests::Number(n));
        EXPECT_EQ(List().GetScrollBar().GetMaximum(), static_cast<int64_t>(host.alarms.size()));
    }
}

TEST_F(AlarmListTest, FirstQueryAfterStartNeverScrolls)
{
    host.Fill(40);
    // The position is set before the list plays. The first query has no earlier count to compare
    // with, so the 40 alarms it finds must not pass for growth and throw the list back to row 0.
    List().GetScrollBar().SetValues(0, 40, 20, 1, 10, false);
    List().StartPlaying();
    EXPECT_EQ(List().GetScrollBar().GetPosition(), 20);
    EXPECT_EQ(Tags(), TagRange(20, 10));
}

TEST_F(AlarmListTest, GroupMaskAndPageSelectorReachTheHost)
{
    struct Case {
        uint32_t group;
        uint32_t stored;
    };
    // Group 0 turns the filter off, and 255 is the highest group the property keeps, so 300 is
    // stored as 255.
    const Case cases[] = {{0, 0}, {1, 1}, {33, 33}, {255, 255}, {300, 255}};
    host.Fill(3);
    List().SetShowAlarmType(_ENUM_ALARM_TYPE::Emergency);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        List().SetShowChannelsOfGroup(c.group);
        EXPECT_EQ(List().GetShowChannelsOfGroup(), c.stored);
        host.requests.clear();
        // Starting queries once and stopping ends the polling, so the pair gives the request for
        // this case without moving the clock.
        List().StartPlaying();
        List().StopPlaying();
        ASSERT_FALSE(host.requests.empty());
        const ScriptedAlarmHost::Request& request = host.requests.back();
        EXPECT_EQ(request.listKind, 1);
        // No group means no filter at all, which is not the same as a filter with no bits set.
        if (c.stored == 0) {
            EXPECT_FALSE(request.filter.has_value());
            continue;
        }
        ASSERT_TRUE(request.filter.has_value());
        for (uint32_t bit = 0; bit < 256; ++bit) {
            // Group g is bit g % 8 of byte g / 8: for 33 that is bit 1 of byte 4. All 256 bits are
            // checked, so a stray second group would be noticed.
            const bool set = (request.filter->data[bit / 8] >> (bit % 8)) & 1;
            EXPECT_EQ(set, bit == c.stored) << bit;
        }
    }
}

TEST_F(AlarmListTest, CautionPageGrowsByItsRowCount)
{
    // The jump to the first row works as on the other pages, but here the number of rows is what
    // counts: going from 40 to 41 moves the position from 20 to 0.
    host.Fill(40);
    List().SetShowAlarmType(_ENUM_ALARM_TYPE::Caution);
    List().StartPlaying();
    List().GetScrollBar().SetValues(0, 40, 20, 1, 10, false);
    Tick(1);
    // More unacknowledged alarms elsewhere do not move a caution page...
    host.unacknowledgedExtra = 5;
    Tick(10);
    EXPECT_EQ(List().GetScrollBar().GetPosition(), 20);
    // ...one more row does.
    host.alarms.push_back(MakeAlarm(40));
    Tick(10);
    EXPECT_EQ(List().GetScrollBar().GetPosition(), 0);
}

TEST_F(AlarmListTest, StatusCellFlashesWhileTheRowsStateIsUnacknowledged)
{
    struct Case {
        const char* name;
        uint16_t status;
        uint16_t acknowledge;
        uint8_t entryState;
        bool flashAll;
        uint8_t statusFlash;
        uint8_t tagFlash;
    };
    // What decides is the acknowledge bit of the entry's own state. With state 1 and an
    // acknowledge word of 0x0001, bit 1 is clear and the cell flashes, although state 0 is
    // acknowledged. An alarm that is gone flashes too until it is acknowledged. FlashAll only
    // widens the flashing to the other cells; it does not start it.
    const Case cases[] = {
        {"active, unacknowledged", 0x0001, 0x0000, 0, false, ListViewSubItem::kFlashWithPhase,
         ListViewSubItem::kFlashOff},
        {"active, acknowledged", 0x0001, 0x0001, 0, false, ListViewSubItem::kFlashOff, ListViewSubItem::kFlashOff},
        {"gone, unacknowledged", 0x0000, 0x0000, 0, false, ListViewSubItem::kFlashWithPhase,
         ListViewSubItem::kFlashOff},
        {"other state acknowledged", 0x0003, 0x0001, 1, false, ListViewSubItem::kFlashWithPhase,
         ListViewSubItem::kFlashOff},
        {"flash all", 0x0001, 0x0000, 0, true, ListViewSubItem::kFlashWithPhase, ListViewSubItem::kFlashWithPhase},
        {"flash all, acknowledged", 0x0001, 0x0001, 0, true, ListViewSubItem::kFlashOff, ListViewSubItem::kFlashOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Fill(1);
        host.alarms[0].update.status = c.status;
        host.alarms[0].update.acknowledge = c.acknowledge;
        // The entry's alarmBit names the state this row is about, as one channel can have several
        // states set at once.
        host.alarms[0].entry.alarmBit = c.entryState;
        List().SetFlashAll(c.flashAll);
        List().StartPlaying();
        List().StopPlaying();
        ASSERT_EQ(List().GetItems().size(), 10u);
        ASSERT_TRUE(List().GetItems()[0]);
        const ListViewItem& row = *List().GetItems()[0];
        ASSERT_EQ(row.GetSubItemCount(), 3u); // Tag, Description, Status
        EXPECT_EQ(row.GetSubItem(2)->GetFlashMode(), c.statusFlash);
        EXPECT_EQ(row.GetSubItem(0)->GetFlashMode(), c.tagFlash);
        EXPECT_EQ(row.GetSubItem(1)->GetFlashMode(), c.tagFlash);
        if (c.statusFlash != ListViewSubItem::kFlashOff) {
            _CHANUPDATERECORD update = host.alarms[0].update;
            // The expected colour is worked out for the entry's state and not for the one in the
            // channel's record, so the copy gets that state first.
            update.alarmBit = c.entryState;
            EXPECT_EQ(row.GetSubItem(2)->GetFlashBackgroundColor(),
                      ChannelXXXList::GetAlarmFillColor(host.alarms[0].config, update));
        }
        // Rows beyond the list stay empty.
        EXPECT_FALSE(List().GetItems()[1]);
    }
}

// On the inhibit pages an entry with an event count shows its tag in blue;
// flashing all columns gives the tag the row's alarm colour like the others.
TEST_F(AlarmListTest, FlashAllGivesTheInhibitPagesTagTheRowsColour)
{
    host.Fill(1);
    host.alarms[0].update.status = 0x0201; // inhibited, state 0 active
    const Color rowText = ChannelXXXList::GetAlarmTextColor(host.alarms[0].config, host.alarms[0].update);
    // If the row's own text colour were blue, the cases with and without FlashAll would expect the
    // same and the test could not tell them apart.
    ASSERT_NE(rowText, Color::Blue);
    struct Case {
        const char* name;
        _ENUM_ALARM_TYPE page;
        uint16_t eventCount;
        bool flashAll;
        Color tag;
    };
    // Color() is expected where the tag gets no colour of its own. Blue needs an inhibit page, an
    // event count and FlashAll off, all three together; FlashAll puts the row's colour in its
    // place.
    const Case cases[] = {
        {"inhibit page", _ENUM_ALARM_TYPE::InhibitPage, 1, false, Color::Blue},
        {"active inhibit page", _ENUM_ALARM_TYPE::ActiveInhibitPage, 1, false, Color::Blue},
        {"inhibit page, flash all", _ENUM_ALARM_TYPE::InhibitPage, 1, true, rowText},
        {"active inhibit page, flash all", _ENUM_ALARM_TYPE::ActiveInhibitPage, 1, true, rowText},
        {"inhibit page, no event count", _ENUM_ALARM_TYPE::InhibitPage, 0, false, Color()},
        {"all alarms, flash all", _ENUM_ALARM_TYPE::AllAlarms, 1, true, rowText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On these pages the entry carries its event count in alarmState.
        host.alarms[0].entry.alarmState = c.eventCount;
        List().SetShowAlarmType(c.page);
        List().SetFlashAll(c.flashAll);
        List().StartPlaying();
        List().StopPlaying();
        ASSERT_TRUE(List().GetItems()[0]);
        const ListViewItem& row = *List().GetItems()[0];
        ASSERT_EQ(row.GetSubItemCount(), 3u); // Tag, Description, Status
        EXPECT_EQ(row.GetSubItem(0)->GetTextColor(), c.tag);
    }
}

TEST_F(AlarmListTest, FlashingCellsSwapColoursWithTheFlashPhase)
{
    host.Fill(1);
    List().StartPlaying();
    // Draws the list in the given flash phase and returns the colours of all filled rectangles in
    // drawing order. The rows are not fetched again between the two calls, so only the phase can
    // make them differ.
    const auto statusFill = [&](bool phaseOn) {
        context.flashPhaseOn = phaseOn;
        TestSupport::RecordingRenderer renderer;
        List().Draw(renderer, context);
        // The status cell is the third cell of the first row.
        std::vector<uint32_t> fills;
        for (const TestSupport::RendererCall& call : renderer.calls) {
            if (call.name == "FillRectangle")
                fills.push_back(call.argb);
        }
        return fills;
    };
    const std::vector<uint32_t> off = statusFill(false);
    const std::vector<uint32_t> on = statusFill(true);
    // The phase may change colours but not the number of fills, so the two lists can be compared
    // place by place.
    ASSERT_EQ(off.size(), on.size());
    EXPECT_NE(off, on);
    EXPECT_NE(std::find(on.begin(), on.end(), Argb(Color::AlarmRed)), on.end());
}

// An alarm row while the flash phase shows its alarm colour, in each scheme:
// the row's text reads on its red with room for the smoothed edges of small
// glyphs (on the pages' dusk alarm red a white text reads 5.4:1, whose
// strokes measured 4.2:1 at an 8-pixel list font; a text mended to 6:1 on a
// darker red, 4.6:1), and the row stays a red apart from the list's normal
// rows.
TEST_F(AlarmListTest, AnAlarmRowsTextReadsOnItsRedInEveryScheme)
{
    struct Row {
        const char* name;
        uint16_t status;
        uint8_t state;
        uint8_t colourNumber; // of the state; 0: the list's own flash colour
        std::u16string text;
    };
    const Row rows[] = {
        {"in alarm, red by its colour number", 0x0001, 0, 1, u"Fire"},
        {"in alarm, the list's flash colour", 0x0001, 0, 0, u"Fire"},
        {"rate of change", 0x0010, 4, 0, u"Rate!"},
        {"inhibited", 0x0201, 0, 1, u"Inhibit"},
        {"skipped", 0x0101, 0, 1, u"Skipped"},
    };
    struct Scheme {
        int32_t theme;
        double reads; // by day a black text reads 5.25:1 on the pure red
    };
    const Scheme schemes[] = {
        {ColorTable::kThemeDay, 5.0},
        {ColorTable::kThemeDawn, 6.0},
        {ColorTable::kThemeDusk, 7.0},
        {ColorTable::kThemeNight, 7.0},
    };
    // Red enough means a red part of at least 0x60 that is four times the larger of the other two.
    // 0x802010 just passes, since 128 = 4 * 32; with a green of 0x21 it would fail.
    const auto isRed = [](uint32_t argb) {
        const uint32_t red = (argb >> 16) & 0xFFu;
        const uint32_t green = (argb >> 8) & 0xFFu;
        const uint32_t blue = argb & 0xFFu;
        return red >= 0x60 && red >= 4 * std::max(green, blue);
    };
    context.flashPhaseOn = true;
    for (const Scheme& scheme : schemes) {
        application.selectedTheme = scheme.theme;
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " in theme " + std::to_string(scheme.theme));
            host.Fill(1);
            ScriptedAlarm& alarm = host.alarms[0];
            alarm.update.status = row.status;
            alarm.update.acknowledge = 0;
            alarm.entry.alarmBit = row.state;
            // Writes the state's colour number straight into the record, at byte 307 plus the
            // state, so state 4 goes to byte 311. This depends on the record's layout: a field
            // added ahead of it would make the write land elsewhere.
            reinterpret_cast<uint8_t*>(&alarm.config)[307 + row.state] = row.colourNumber;
            SetText(alarm.config.stateText2, 11, u"Fire");
            List().StartPlaying();
            List().StopPlaying();
            TestSupport::RecordingRenderer renderer;
            List().Draw(renderer, context);
            // A cell's fill is drawn just before its text.
            uint32_t fill = 0;
            // Stays empty if the expected status text is not drawn at all, which the assertion
            // after the loop reports instead of comparing colours that were not found.
            std::optional<std::pair<uint32_t, uint32_t>> status;
            for (const TestSupport::RendererCall& call : renderer.calls) {
                if (call.name == "FillRectangle")
                    fill = call.argb;
                if (call.name == "DrawTextLayout" && call.layout != nullptr
                    && std::u16string(call.layout->GetText().View()) == row.text)
                    status = std::make_pair(fill, call.argb);
            }
            ASSERT_TRUE(status);
            const auto [red, text] = *status;
            EXPECT_GE(TextContrast::Ratio(TextContrast::LuminanceOfArgb(text), TextContrast::LuminanceOfArgb(red)),
                      scheme.reads);
            EXPECT_TRUE(isRed(red)) << std::hex << red;
            // The mask drops the alpha byte, so a fill that differs from a normal row only in its
            // transparency does not count as different.
            EXPECT_NE(red & 0xFFFFFFu, Argb(List().GetFillColor()) & 0xFFFFFFu);
            EXPECT_NE(red & 0xFFFFFFu, Argb(List().GetAlternateFillColor()) & 0xFFFFFFu);
        }
    }
}

TEST_F(AlarmListTest, ARowWithoutConfigurationShowsOnlyIndexDateAndTime)
{
    host.Fill(1);
    // The host then answers with an entry and a value but no configuration, so only the cells that
    // can be filled from the entry itself may show text.
    host.alarms[0].withConfig = false;
    List().SetShowProperty(ChannelXXXList::kIndex, true, AlarmList::ShowPD(ChannelXXXList::kIndex));
    List().SetShowProperty(ChannelXXXList::kDate, true, AlarmList::ShowPD(ChannelXXXList::kDate));
    List().SetShowProperty(ChannelXXXList::kTime, true, AlarmList::ShowPD(ChannelXXXList::kTime));
    List().SetShowProperty(ChannelXXXList::kChannel, true, AlarmList::ShowPD(ChannelXXXList::kChannel));
    List().StartPlaying();
    // Index, Tag, Channel, Date, Time, Description, Status.
    EXPECT_EQ(Cell(0, 0), u"0");
    EXPECT_EQ(Cell(0, 1), u"");
    EXPECT_EQ(Cell(0, 2), u"");
    EXPECT_EQ(Cell(0, 3),
              std::u16string(ChannelXXXList::FormatAlarmDate(AlarmListEntry{1'700'000'000'000ull, 0, 0, 0, 0}).View()));
    // The entry's time is in milliseconds since 1970. 1,700,000,000 seconds leave 80,000 after the
    // last full day, which is 22 h 13 min 20 s in UTC.
    EXPECT_EQ(Cell(0, 4), u"22:13:20.0");
    EXPECT_EQ(Cell(0, 5), u"");
    EXPECT_EQ(Cell(0, 6), u"");

    host.alarms[0].withConfig = true;
    // A full period, because the first row has not moved and nothing else brings the next query
    // forward. The row then fills in without a restart of the list.
    Tick(10);
    EXPECT_EQ(Cell(0, 1), u"T0");
    EXPECT_EQ(Cell(0, 2), u"01000");
    EXPECT_EQ(Cell(0, 5), u"Alarm 0");
}

// A row shows its channel only from both of its records: a configuration
// with no value beside it is no normal, unacknowledged 0, and a click on
// such a row acknowledges nothing rather than every alarm.
TEST_F(AlarmListTest, ARowIsBuiltOnlyFromBothOfItsChannelsRecords)
{
    // Rows 0, 1 and 2: the configuration only, the value only, both.
    host.Fill(3);
    host.alarms[0].withValue = false;
    host.alarms[1].withConfig = false;
    List().StartPlaying();
    Tick(1);
    // Tag and Description.
    EXPECT_EQ(Cell(0, 0), u"");
    EXPECT_EQ(Cell(0, 1), u"");
    EXPECT_EQ(Cell(1, 0), u"");
    EXPECT_EQ(Cell(2, 0), u"T2");
    EXPECT_EQ(Cell(2, 1), u"Alarm 2");
    std::vector<int32_t> acknowledged;
    for (uint32_t row = 0; row < 3; ++row) {
        // Cleared before each click, so that what is recorded belongs to this row alone. A 0 in
        // the result means that the click acknowledged nothing.
        host.acknowledged.clear();
        ClickRow(row);
        acknowledged.push_back(host.acknowledged.empty() ? 0 : host.acknowledged[0][0].channelNumber);
    }
    // Row 1 has no configuration and shows no tag, but its value is there and a click still
    // acknowledges channel 1001. Row 0, which has no value, gives 0.
    EXPECT_EQ(acknowledged, (std::vector<int32_t>{0, 1001, 1002}));
}

TEST_F(AlarmListTest, ServerTextsAreShownAsTheyStandCutToTheColumn)
{
    host.Fill(1);
    // Format marks, a tag and an entity in one text: any step that treated it as a format string
    // or as markup would change it.
    WindowsElementsTests::SetText(host.alarms[0].config.description, 41, u"%s%n <b>&amp;</b> \"x\"");
    List().StartPlaying();
    EXPECT_EQ(Cell(0, 1), u"%s%n <b>&amp;</b> \"x\"");
    // The text is laid out whole on one line; the cell shows what fits of it.
    const std::vector<TestSupport::FakeDrawingApplication::TextFormatRequest>& requests
        = application.textFormatRequests;
    // Searched from the back, so the latest layout request for this text is the one examined.
    const auto it = std::find_if(requests.rbegin(), requests.rend(),
                                 [](const auto& r) { return r.text == u"%s%n <b>&amp;</b> \"x\""; });
    ASSERT_NE(it, requests.rend());
    EXPECT_FLOAT_EQ(it->maxWidth, 0.0f);
    EXPECT_FALSE(it->multiLine);
}

TEST_F(AlarmListTest, AcknowledgesTheClickedRowThePageOrNothingWhenHidden)
{
    host.Fill(25);
    List().StartPlaying();
    // Scrolled away from the top, so that a mix-up of screen rows and list rows shows in the
    // channel numbers.
    List().GetScrollBar().SetValues(0, 25, 10, 1, 10, false);
    Tick(1);

    // A click on a row acknowledges that row's entry at once.
    ClickRow(2);
    ASSERT_EQ(host.acknowledged.size(), 1u);
    ASSERT_EQ(host.acknowledged[0].size(), 1u);
    // First row 10 plus screen row 2 is entry 12, and the host numbers its channels from 1000.
    EXPECT_EQ(host.acknowledged[0][0].channelNumber, 1012);
    EXPECT_EQ(host.acknowledged[0][0].alarmState, 1);

    // The page: exactly the rows on screen.
    List().AcknowledgeShownAlarms();
    ASSERT_EQ(host.acknowledged.size(), 2u);
    std::vector<int32_t> channels;
    for (const AlarmListEntry& entry : host.acknowledged[1])
        channels.push_back(entry.channelNumber);
    // The ten rows from position 10, in screen order. Entry 12 is among them again, although the
    // click has already acknowledged it, since the list has not queried since.
    EXPECT_EQ(channels, (std::vector<int32_t>{1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019}));

    // A click in the scroll bar acknowledges nothing.
    const Rect bar = List().GetScrollBarRect();
    // The count must stay at 2 from here on, as neither of the remaining steps may reach the host.
    List().OnMouseUp(&window, true, bar.x + 2.0f, bar.y + 30.0f);
    EXPECT_EQ(host.acknowledged.size(), 2u);

    // A hidden list acknowledges nothing.
    List().SetVisible(false);
    List().AcknowledgeShownAlarms();
    EXPECT_EQ(host.acknowledged.size(), 2u);
}

TEST_F(AlarmListTest, AFailedQueryShowsNoRows)
{
    host.Fill(20);
    List().StartPlaying();
    ASSERT_EQ(Tags(), TagRange(0, 10));
    // The host empties its answer when the server call fails.
    application.readChannelList
        = [](int32_t, int32_t, int32_t, const AlarmListFilter*, std::vector<AlarmListEntry>& entries, auto& values,
             auto& configs, AlarmListSummary& summary) {
              // The answer is empty and still says S_OK, so the list has to go by its content. The
              // rows of the former query must disappear and the scroll range must go back to 0.
              entries.clear();
              values.clear();
              configs.clear();
              summary = AlarmListSummary{};
              return S_OK;
          };
    Tick(10);
    for (const auto& item : List().GetItems())
        EXPECT_FALSE(item);
    EXPECT_EQ(List().GetScrollBar().GetMaximum(), 0);
}

TEST_F(AlarmListTest, ClickAcknowledgesWithoutAMenuPageOrOpensTheMenuWithTheRow)
{
    struct Case {
        const char* name;
        bool allow;
        const char16_t* fileName;
        bool acknowledged;
        bool menuOpened;
    };
    // The menu page decides first. Without one, a click acknowledges whether or not a menu is
    // allowed; with one, it acknowledges nothing and opens the menu only if that is allowed.
    const Case cases[] = {
        {"no menu page", true, u"", true, false},
        {"no menu page, menu not allowed", false, u"", true, false},
        {"menu page, menu not allowed", false, u"menu.vemx", false, false},
        {"menu page", true, u"menu.vemx", false, true},
    };
    host.Fill(5);
    // A value unlike those of the other rows, set before the first query, shows that the menu
    // received the record of the clicked row.
    host.alarms[3].update.value = 42.0;
    List().StartPlaying();
    const char16_t seven[] = u"7";
    // Set through the property's text form, as a page file would give it. The value must arrive as
    // the menu's closing time of 7 seconds.
    ASSERT_TRUE(ChannelXXXList::TimeOutPD.SetValueFromText(&List(), seven, seven + 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.acknowledged.clear();
        window.shownFloatingFrames.clear();
        List().SetAllowContextMenu(c.allow);
        List().SetFileName(StringBuffer(c.fileName));
        ClickRow(3);
        EXPECT_EQ(!host.acknowledged.empty(), c.acknowledged);
        EXPECT_EQ(!window.shownFloatingFrames.empty(), c.menuOpened);
        if (c.menuOpened) {
            const auto& shown = window.shownFloatingFrames.front();
            EXPECT_EQ(shown.frame, static_cast<FloatingFrame*>(List().GetContextMenu()));
            EXPECT_EQ(shown.owner, &List());
            EXPECT_EQ(shown.autoCloseSeconds, 7u);
            EXPECT_EQ(List().GetContextMenu()->GetEntry().channelNumber, 1003);
            EXPECT_DOUBLE_EQ(List().GetContextMenu()->GetRecord().value, 42.0);
            EXPECT_EQ(std::u16string(List().GetFileName().View()), u"menu.vemx");
        }
        // The second click on the row deselects it.
        ClickRow(3);
        // Leaves the fake window without an open menu, so the next case starts as the first one
        // did.
        window.floatingFrames.clear();
    }
}

TEST_F(AlarmListTest, TheMenuReadsItsTextsThroughTheShownPagesWorkbook)
{
    const std::u16string menuPath = u"/pages/menu.vemx";
    const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"80\" Height=\"40\"/>";
    // The page is put into the fake application's files, so the menu has a real page to load. That
    // page names no workbook of its own, so the path found below can only come from the shown
    // page.
    application.files[menuPath].assign(page.begin(), page.end());
    project.root = root.Get();
    root->SetTranslationTableFile(StringBuffer(u"/pages/Texts.xlsx"));
    host.Fill(5);
    List().StartPlaying();
    List().SetFileName(StringBuffer(menuPath.c_str()));
    ClickRow(2);
    ASSERT_TRUE(window.IsFloatingFrameShown(List().GetContextMenu()));
    const FrameRootElement* inner = List().GetContextMenu()->GetInnerRootElement();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetTranslationTableFile().View(), std::u16string_view(u"/pages/Texts.xlsx"));
}

// The menu's corner lands at the pointer: the list reckons with the size
// the window shows the menu at, its page's, not the frame's own size before
// it was ever shown.
TEST_F(AlarmListTest, TheMenuOpensWithItsCornerAtThePointer)
{
    const std::u16string menuPath = u"/pages/menu.vemx";
    const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"80\" Height=\"40\"/>";
    application.files[menuPath].assign(page.begin(), page.end());
    host.Fill(5);
    List().StartPlaying();
    List().SetFileName(StringBuffer(menuPath.c_str()));
    // The frame's width must differ from the page's 80 before the menu is shown, or the test could
    // not tell which of the two sizes was used.
    ASSERT_NE(List().GetContextMenu()->GetWidth(), 80.0f);
    const Rect rows = List().GetRowsArea();
    const Vector pointer{rows.x + 10.0f, rows.y + 2.5f * kRowHeight};
    Element* capture = nullptr;
    List().OnMouseDown(&window, true, pointer.x, pointer.y, capture);
    List().OnMouseUp(&window, true, pointer.x, pointer.y);
    ASSERT_EQ(window.shownFloatingFrames.size(), 1u);
    // Placed centred on the list's centre moved by the offset.
    const Rect r = List().GetRect();
    const Vector offset = window.shownFloatingFrames.front().offset;
    // The window centres the menu on the list's centre plus the offset. Taking off half of the 80
    // by 40 page, 40 and 20, gives its top left corner, which has to be the pointer.
    EXPECT_FLOAT_EQ(r.x + r.width / 2.0f + offset.x - 40.0f, pointer.x);
    EXPECT_FLOAT_EQ(r.y + r.height / 2.0f + offset.y - 20.0f, pointer.y);
    window.floatingFrames.clear();
}

TEST_F(AlarmListTest, APressOutsideTheListClosesItsMenu)
{
    host.Fill(5);
    List().StartPlaying();
    List().SetFileName(StringBuffer(u"menu.vemx"));
    ClickRow(1);
    ASSERT_TRUE(window.IsFloatingFrameShown(List().GetContextMenu()));
    Element* capture = nullptr;
    // The point lies well outside the 600 by 178 list. The press alone closes the menu; no release
    // follows.
    List().OnMouseDown(&window, true, 900.0f, 900.0f, capture);
    EXPECT_FALSE(window.IsFloatingFrameShown(List().GetContextMenu()));
    // A click in the scroll bar neither opens the menu nor acknowledges.
    ClickRow(1);
    window.shownFloatingFrames.clear();
    const Rect bar = List().GetScrollBarRect();
    List().OnMouseUp(&window, true, bar.x + 2.0f, bar.y + 30.0f);
    EXPECT_TRUE(window.shownFloatingFrames.empty());
    // Holds for the whole test, including the clicks on the row: with a menu page set, a click
    // does not acknowledge.
    EXPECT_TRUE(host.acknowledged.empty());
}

// A tab panel tells the list when its page is shown or hidden: an open menu
// must not stay over the page that took the list's place.
TEST_F(AlarmListTest, ShowingOrHidingTheListClosesItsMenu)
{
    host.Fill(5);
    List().StartPlaying();
    List().SetFileName(StringBuffer(u"menu.vemx"));
    ClickRow(1);
    ASSERT_TRUE(window.IsFloatingFrameShown(List().GetContextMenu()));
    List().OnShownChanged();
    EXPECT_FALSE(window.IsFloatingFrameShown(List().GetContextMenu()));

    // A playing page in no window has no menu to close, and the list is
    // redrawn all the same.
    ClickRow(1);
    // The click before this one takes back the row's selection. This one selects the row again and
    // opens the menu.
    ClickRow(1);
    ASSERT_TRUE(window.IsFloatingFrameShown(List().GetContextMenu()));
    project.playWindows.clear();
    // Emptied just before the call, so a redraw of the list's area found below can only come from
    // it.
    project.invalidations.clear();
    List().OnShownChanged();
    EXPECT_TRUE(window.IsFloatingFrameShown(List().GetContextMenu()));
    const std::vector<Rect> redrawn = Redrawn();
    EXPECT_NE(std::find(redrawn.begin(), redrawn.end(), List().GetRect()), redrawn.end());
    // Puts the window back, so that the fixture is taken down with the page shown as it was at the
    // start.
    project.playWindows = {&window};
    window.floatingFrames.clear();
}

} // namespace
