/*
 * Runs the alarm lists end to end: values set on a simulated server become alarms, the application
 * object turns them into entries, and a hook in the fake drawing application passes the list's
 * reads on to it. A test changes a channel, moves the server clock and then polls, in that order,
 * because the list's rows date from its last query. The second fixture loads the demo's channel
 * file and page files instead. It checks that the page names, titles and list kinds in the demo
 * configuration agree with the rows the lists show.
 */
#include "Mimics/DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupOverviewList.h"

#include "Mimics/DrawingD2D/WindowsElements/SimulatedChannelHost.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// An alarm list on a page whose host reads go to the application over one
// simulated server (slot 1) that shows group 1 (channels 1001..1003).
class AlarmListSimulatorTest : public WindowsElementsTests::SimulatedListTest<AlarmList> {
protected:
    using RowList = std::vector<std::pair<std::u16string, bool>>;

    // All three slots start with the same quiet values. The first test finds the list empty with
    // them; setting 1001 to 90 or 1002 to 1 on slot 1 is what puts a row in it.
    void PrepareServers() override
    {
        for (int32_t slot = 1; slot <= 3; ++slot) {
            ASSERT_TRUE(Server(slot).SetChannelValue(1001, 50));
            ASSERT_TRUE(Server(slot).SetChannelValue(1002, 5));
            ASSERT_TRUE(Server(slot).SetChannelValue(1003, 0));
        }
    }
    void SetUp() override
    {
        SimulatedListTest::SetUp();
        // Value-initialised, so groups other than 1 stay at 0 and are not marked as shown.
        GroupTable showGroups{};
        showGroups.entries[1] = 1;
        serverCalls->SetShowGroups(showGroups);
        // The generic lambda forwards its arguments as they come, so the output vectors and the
        // summary that the list passes are the very objects the application fills.
        fake().readChannelList
            = [this](auto&&... args) { return app->ReadChannelList(std::forward<decltype(args)>(args)...); };
        List().SetBounds({0.0f, 0.0f, 600.0f, 2.0f + kRowHeight + 6.0f * kRowHeight}, true);
        // Turning on the channel column adds a cell between Tag and Description, which moves the
        // status cell one place to the right.
        List().SetShowProperty(ChannelXXXList::kChannel, true, AlarmList::ShowPD(ChannelXXXList::kChannel));
    }

    TestSupport::FakeDrawingApplication& fake() { return Fake(); }
    // A second's worth of polling: the list queries once.
    void PollOneSecond()
    {
        // A whole period of cycles is run by hand, so a query falls due wherever the cycle count
        // stood before the call.
        for (uint32_t i = 0; i < AlarmList::kQueryPeriodCycles; ++i)
            List().RunPollingCycle();
    }
    // Moves only the clock of server 1. The list sees the outcome at its next query, so tests call
    // this before PollOneSecond.
    void Advance() { Server(1).AdvanceClockMs(1000); }
    // Tag cell and status flash of every row on screen.
    RowList Rows()
    {
        RowList rows;
        for (const auto& item : List().GetItems()) {
            // The list keeps a slot for each visible row, and slots past the last alarm are null.
            if (!item)
                continue;
            const ListViewSubItem* tag = item->GetSubItem(0);
            // Counted from the end because the status is the last column whichever others are
            // shown: with Tag, Channel, Description and Status it is cell 3, without Channel cell
            // 2.
            const ListViewSubItem* status = item->GetSubItem(item->GetSubItemCount() - 1);
            rows.emplace_back(std::u16string(tag->GetTextLayout()->GetText().View()),
                              status->GetFlashMode() == ListViewSubItem::kFlashWithPhase);
        }
        return rows;
    }
};

TEST_F(AlarmListSimulatorTest, RaisedAlarmsAppearFlashUntilAcknowledgedAndLeaveWhenCleared)
{
    // An empty list first, so the row seen later can only come from the value raised below.
    List().RunPollingCycle();
    EXPECT_TRUE(Rows().empty());

    // Raised: the alarm appears and flashes.
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
    Advance();
    PollOneSecond();
    EXPECT_EQ(Rows(), (RowList{{u"TT1001", true}}));

    // Acknowledged from the list: still listed while active, steady.
    List().AcknowledgeShownAlarms();
    Advance();
    PollOneSecond();
    EXPECT_EQ(Rows(), (RowList{{u"TT1001", false}}));

    // Cleared: it leaves the list.
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 50));
    Advance();
    PollOneSecond();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(AlarmListSimulatorTest, ClickOnARowAcknowledgesOnlyThatAlarm)
{
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
    ASSERT_TRUE(Server(1).SetChannelValue(1002, 1));
    Advance();
    PollOneSecond();
    ASSERT_EQ(Rows().size(), 2u);
    // The tag is read from the screen before the click, so the test does not depend on which of
    // the two alarms is listed first.
    const std::u16string clicked = Rows()[0].first;

    const Rect rows = List().GetRowsArea();
    Element* capture = nullptr;
    // Half a row height below the top of the rows area is the middle of the first row. Press and
    // release hit the same point, which makes them one click.
    List().OnMouseDown(&page->window, true, rows.x + 5.0f, rows.y + 0.5f * kRowHeight, capture);
    List().OnMouseUp(&page->window, true, rows.x + 5.0f, rows.y + 0.5f * kRowHeight);
    Advance();
    PollOneSecond();
    // If TT1001 was clicked, its row must be steady and a row with any other tag must still flash.
    for (const auto& [tag, flashing] : Rows())
        EXPECT_EQ(flashing, tag != clicked) << std::string(tag.begin(), tag.end());
}

TEST_F(AlarmListSimulatorTest, DemoPageShowsTheDemoServersAlarms)
{
    std::string error;
    ASSERT_TRUE(Server(1).LoadChannelFile(ZV_TEST_DATA_DIR "/../../demo/channels.txt", error)) << error;
    GroupTable showGroups{};
    for (int32_t group = 1; group <= 4; ++group)
        showGroups.entries[group] = 1;
    serverCalls->SetShowGroups(showGroups);
    // Thirty seconds of server time in steps of one second, all before the page is polled, so that
    // the demo channels have alarms to show.
    for (int i = 0; i < 30; ++i)
        Advance();

    std::ifstream file(ZV_TEST_DATA_DIR "/../../demo/SETUP/MIMICS/Alarms.vemx", std::ios::binary);
    ASSERT_TRUE(file.good());
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const StringBuffer path(u"demo/SETUP/MIMICS/Alarms.vemx");
    auto root = MakeObject<ProjectRootElement>();
    XmlProjectReader reader(bytes, path, root.Get());
    reader.ReadProject(path);
    ASSERT_GE(root->GetChildren().size(), 2u);
    // The test relies on the order of the page's elements: the alarm list is the first child and
    // the history list the second.
    auto* list = dynamic_cast<AlarmList*>(root->GetChildren()[0].Get());
    EXPECT_NE(dynamic_cast<AlarmHistoryList*>(root->GetChildren()[1].Get()), nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsColumnShown(ChannelXXXList::kLowLimit));
    EXPECT_TRUE(list->GetFlashAll());

    list->RunPollingCycle();
    const uint32_t visible = list->GetVisibleRowCount();
    ASSERT_GT(visible, 0u);
    // The same window read straight from the host.
    std::vector<AlarmListEntry> entries;
    IEditorZentavialApplication::ChannelUpdateRecords values;
    IEditorZentavialApplication::ChannelConfigurationRecords configurations;
    AlarmListSummary summary{};
    // Asks for the same window as the list on the page: from row 0, as many rows as are visible,
    // with no filter. No clock step lies between the two reads, so both see the same alarms.
    app->ReadChannelList(0, 0, static_cast<int32_t>(visible), nullptr, entries, values, configurations, summary);
    // Without this check two empty lists would compare equal below and prove nothing.
    ASSERT_FALSE(entries.empty());
    std::vector<std::u16string> expected;
    for (const AlarmListEntry& entry : entries)
        expected.emplace_back(configurations.at(entry.channelNumber).tagName);
    std::vector<std::u16string> shown;
    for (const auto& item : list->GetItems()) {
        if (item)
            shown.emplace_back(item->GetSubItem(0)->GetTextLayout()->GetText().View());
    }
    // Compares order as well as content, so a list that sorted the entries differently would fail.
    EXPECT_EQ(shown, expected);
}

} // namespace

namespace {

// Joined from adjacent literals, so the macro has to expand to a string literal.
const std::string kDemoDir = ZV_TEST_DATA_DIR "/../../demo";

// The demo's built-in channel pages over the demo server's channels.
class BuiltInChannelPagesTest : public WindowsElementsTests::SimulatedListTest<AlarmList> {
protected:
    void SetUp() override
    {
        SimulatedListTest::SetUp();
        fake().readChannelList
            = [this](auto&&... args) { return app->ReadChannelList(std::forward<decltype(args)>(args)...); };
        std::string error;
        ASSERT_TRUE(Server(1).LoadChannelFile(kDemoDir + "/channels.txt", error)) << error;
        GroupTable showGroups{};
        // Starts at group 0, unlike the demo page test above, which marks groups 1 to 4 only.
        for (int32_t group = 0; group <= 4; ++group)
            showGroups.entries[group] = 1;
        serverCalls->SetShowGroups(showGroups);
        Server(1).AdvanceClockMs(1000);
    }

    TestSupport::FakeDrawingApplication& fake() { return Fake(); }

    static ObjectRef<ProjectRootElement> ReadPage(const std::string& file)
    {
        std::ifstream in(kDemoDir + "/SETUP/MIMICS/" + file, std::ios::binary);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void. A file that cannot be opened is reported here and the reader then gets no bytes.
        EXPECT_TRUE(in.good()) << file;
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const StringBuffer path(platform::ToUtf16(file));
        auto root = MakeObject<ProjectRootElement>();
        XmlProjectReader reader(bytes, path, root.Get());
        reader.ReadProject(path);
        return root;
    }

    // Returns the first direct child that is a T or derives from it, or null. It does not descend
    // into nested elements, and the pointer is borrowed from the root, which the caller must keep
    // alive.
    template <class T>
    static T* Find(ProjectRootElement& root)
    {
        for (const auto& child : root.GetChildren()) {
            if (auto* found = dynamic_cast<T*>(child.Get()))
                return found;
        }
        return nullptr;
    }

    // Takes the first text box on the page as its title, so a page with another text box ahead of
    // the title would fail the title checks. A page with none gives an empty string.
    static std::u16string Title(ProjectRootElement& root)
    {
        auto* box = Find<TextBox>(root);
        return box != nullptr ? std::u16string(box->GetText().View()) : u"";
    }

    // The page file and title the demo server names for a built-in page.
    static std::pair<std::string, std::string> PageEntry(int page)
    {
        std::ifstream in(kDemoDir + "/configuration.txt");
        const std::string section = "[page " + std::to_string(page) + "]";
        std::string line;
        std::pair<std::string, std::string> entry;
        bool inSection = false;
        while (std::getline(in, line)) {
            // Each bracketed line switches the flag on or off, so keys count only between the
            // wanted header, such as "[page -11]", and the next one. The lengths 7 and 8 cut below
            // are those of "file = " and "title = ". An unknown page leaves both strings empty.
            if (!line.empty() && line[0] == '[')
                inSection = line == section;
            else if (inSection && line.rfind("file = ", 0) == 0)
                entry.first = line.substr(7);
            else if (inSection && line.rfind("title = ", 0) == 0)
                entry.second = line.substr(8);
        }
        return entry;
    }
};

TEST_F(BuiltInChannelPagesTest, EachHeldBackPageListsTheServersChannelsOfItsKindUnderItsOwnTitle)
{
    struct Case {
        int page;
        const char* title;
        _ENUM_ALARM_TYPE kind;
        std::vector<std::u16string> tags;
    };
    // The tags are written in sorted order, since the shown ones are sorted before the comparison.
    // DI3002 belongs to two pages, as it is both inhibited and active, while TT4004 is on the
    // inhibited page alone.
    const Case cases[] = {
        {-11, "Skipped channels", _ENUM_ALARM_TYPE::SkipPage, {u"DI3009"}},
        {-12, "Inhibited channels", _ENUM_ALARM_TYPE::InhibitPage, {u"DI3002", u"TT4004"}},
        {-13, "Active inhibited channels", _ENUM_ALARM_TYPE::ActiveInhibitPage, {u"DI3002"}},
        {-14, "Unavailable channels", _ENUM_ALARM_TYPE::UnavailablePage, {u"LT4003"}},
    };
    std::vector<std::string> files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto [file, title] = PageEntry(c.page);
        EXPECT_EQ(title, c.title);
        files.push_back(file);
        auto root = ReadPage(file);
        EXPECT_EQ(platform::ToUtf8(Title(*root)), c.title);
        AlarmList* list = Find<AlarmList>(*root);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetShowAlarmType(), c.kind);
        list->RunPollingCycle();
        std::vector<std::u16string> tags;
        for (const auto& item : list->GetItems()) {
            if (item)
                tags.emplace_back(item->GetSubItem(0)->GetTextLayout()->GetText().View());
        }
        std::sort(tags.begin(), tags.end());
        EXPECT_EQ(tags, c.tags);
    }
    std::sort(files.begin(), files.end());
    // Sorting puts equal names side by side, so std::unique returns the end only if no two pages
    // share a file.
    EXPECT_EQ(std::unique(files.begin(), files.end()), files.end()) << "each page has its own file";
}

TEST_F(BuiltInChannelPagesTest, TheChannelPageListsTheGroupChosenBesideItsGroupOverview)
{
    // Only the page's make-up is checked here. Nothing is polled, so the result does not depend on
    // the channels' values.
    const auto [file, title] = PageEntry(-9);
    EXPECT_EQ(title, "Channel page");
    auto root = ReadPage(file);
    EXPECT_EQ(platform::ToUtf8(Title(*root)), "Channel page");
    ASSERT_NE(Find<GroupOverviewList>(*root), nullptr);
    GroupList* list = Find<GroupList>(*root);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetGroupNumber(), 0u) << "the group chosen on the page";
}

} // namespace
