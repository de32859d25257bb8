/*
 * Runs the demo project's built-in pages against its own simulated channels. The fixture loads the
 * demo channel file into a simulated server; a test then looks up a page number in the demo
 * configuration, reads the page file named there, and finds the title box and list element among
 * the page's children. The alarm lists are polled once and their rows compared with fixed tags, so
 * a change to the demo's channels, pages or configuration can require a change here.
 */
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
#include <string>
#include <utility>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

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
        // A fatal failure in SetUp makes gtest skip the test body, so no page is polled over
        // channels that failed to load.
        ASSERT_TRUE(Server(1).LoadChannelFile(kDemoDir + "/channels.txt", error)) << error;
        GroupTable showGroups{};
        for (int32_t group = 0; group <= 4; ++group)
            showGroups.entries[group] = 1;
        serverCalls->SetShowGroups(showGroups);
        Server(1).AdvanceClockMs(1000);
    }

    TestSupport::FakeDrawingApplication& fake() { return Fake(); }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function; an
    // unreadable file is reported and the reader then gets whatever bytes were read, possibly
    // none.
    static ObjectRef<ProjectRootElement> ReadPage(const std::string& file)
    {
        std::ifstream in(kDemoDir + "/SETUP/MIMICS/" + file, std::ios::binary);
        EXPECT_TRUE(in.good()) << file;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const StringBuffer path(platform::ToUtf16(file));
        auto root = MakeObject<ProjectRootElement>();
        XmlProjectReader reader(bytes, path, root.Get());
        reader.ReadProject(path);
        return root;
    }

    // Looks at direct children only and returns the first match in child order, or null; the
    // pointer is borrowed from root.
    template <class T>
    static T* Find(ProjectRootElement& root)
    {
        for (const auto& child : root.GetChildren()) {
            if (auto* found = dynamic_cast<T*>(child.Get()))
                return found;
        }
        return nullptr;
    }

    // Takes the first text box as the title, so a text box placed before it on a page would be
    // compared instead.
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
        // Both strings stay empty when the file, section or key is missing, which the callers'
        // title checks then report.
        std::pair<std::string, std::string> entry;
        bool inSection = false;
        while (std::getline(in, line)) {
            // Every header line switches the state, so the next section ends the wanted one. The
            // whole line must match: for page -11 exactly "[page -11]", with no trailing blank.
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
        // One cycle is run by hand before the rows are read.
        list->RunPollingCycle();
        std::vector<std::u16string> tags;
        for (const auto& item : list->GetItems()) {
            if (item)
                tags.emplace_back(item->GetSubItem(0)->GetTextLayout()->GetText().View());
        }
        // Row order is not under test; the expected tags must therefore be written in sorted
        // order, as DI3002 before TT4004.
        std::sort(tags.begin(), tags.end());
        EXPECT_EQ(tags, c.tags);
    }
    std::sort(files.begin(), files.end());
    // Sorting puts equal names side by side, so unique returns the end only if all four differ;
    // two missing entries would also collide, as empty names.
    EXPECT_EQ(std::unique(files.begin(), files.end()), files.end()) << "each page has its own file";
}

TEST_F(BuiltInChannelPagesTest, TheChannelPageListsTheGroupChosenBesideItsGroupOverview)
{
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
