/*
 * Runs an OperatorLogList end to end: entries are written to one simulated server, and the list
 * reads them back through a CZentavialApp and shows them as rows. The fixture builds the services,
 * then the application over them, then a fake host and a page that holds the list. Reads do not
 * end within the call that asks for them, so a test starts play or runs a polling cycle, calls
 * Settle, and only then looks at Rows. Entries meant for the first read have to be written before
 * play starts.
 */
#include "Mimics/DrawingD2D/WindowsElements/OperatorLogList.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"

#include "Mimics/DrawingD2D/WindowsElements/OperatorLogListContextMenu.h"
#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/RecordingRenderer.h"
#include "TestSupport/TimeZoneGuard.h"
#include "app/CZentavialApp.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/IoStatus.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

constexpr float kRowHeight = 16.0f;

// An operator log list on a shown page whose log reads go to the
// application over one simulated server.
class OperatorLogListSimulatorTest : public RoleMethodsFixture {
protected:
    // Built from the bottom up, because later objects are handed pointers or references to earlier
    // ones: the connection, the permissions, the call wrappers, the application, and last the
    // page.
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        Start({1});
        // The list shows the day play started: the server's clock runs now.
        const int64_t nowMs
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
        Server(1).SetClockMs(nowMs);
        permissions = std::make_unique<StationPermissions>(settings, connection.get());
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings, ServerCallWrappers::Services{*connection, mainFrame, panel, panelPc, *permissions});
        printTexts = std::make_unique<PrintTexts>(
            settings,
            PrintTexts::Services{unwatched.language, unwatched.mainFrame, unwatched.fonts, unwatched.serverDetails});
        // Texts are made in UTC, which is also what Today() uses for the expected date.
        printTexts->SetLocalTime(false);
        requests = std::make_unique<AcknowledgeRequests>(
            settings, AcknowledgeRequests::Services{*connection, mainFrame, panel, *permissions, password});
        // startedServices is given plain pointers, so the objects behind them stay owned by the
        // fixture and must outlive the application.
        startedServices = std::make_unique<TestAppServices>(connection.get());
        startedServices->mainFrame = &mainFrame;
        startedServices->settings = &settings;
        startedServices->permissions = permissions.get();
        startedServices->serverCalls = serverCalls.get();
        startedServices->acknowledge = requests.get();
        startedServices->printTexts = printTexts.get();
        app = std::make_unique<CZentavialApp>(startedServices->Started());
        app->SetAccessorContext({connection.get(), 0, 1, 0});
        application = std::make_unique<TestSupport::FakeDrawingApplication>();
        // The station's own reads, taken as the list starts each.
        application->takeHistoryReads = [this] { return app->TakeHistoryReads(); };
        // The page comes after its host: the list's columns need the host's layouts.
        root = MakeObject<ProjectRootElement>();
        list = MakeObject<OperatorLogList>();
        project.playWindows = {&window};
        // Play starts when the test says so.
        project.playing = false;
        root->AppendChild(list.Get());
        root->AttachProjectOrFrame(&project);
        // 2 + 16 + 6 * 16 = 114 units high: room for the header and six rows.
        list->SetBounds({0.0f, 0.0f, 900.0f, 2.0f + kRowHeight + 6.0f * kRowHeight}, true);
    }
    // Goes down from the top: the list stops and leaves its page first, the fake host goes before
    // the application its takeHistoryReads calls, and the application before the services it
    // points to. The base fixture comes last, as the connection belongs to it.
    void TearDown() override
    {
        list->StopPlaying();
        root->DetachProjectOrFrame(&project);
        list = nullptr;
        root = nullptr;
        application.reset();
        app.reset();
        requests.reset();
        permissions.reset();
        printTexts.reset();
        serverCalls.reset();
        RoleMethodsFixture::TearDown();
    }

    // The client writes an entry to the log, as the login session does.
    void Write(const std::u16string& user, int32_t level, int32_t clientId, const std::u16string& description)
    {
        // copy writes no terminator, so the zeroed entry is what ends the texts. Names are cut at
        // 11 characters and descriptions at 255.
        OperatorLogEntry entry{};
        user.copy(entry.userName, 11);
        entry.value = level;
        entry.clientId = clientId;
        description.copy(entry.description, 255);
        // A failed assertion ends only this helper, and the test goes on with the entry missing.
        ASSERT_TRUE(connection->AddToOperatorLog(entry));
    }
    // The reads asked land: each answer comes and the next cycle takes it,
    // until no read is on its way.
    void Settle()
    {
        // The limit turns a read that never answers into a failure instead of a hang; the steady
        // clock keeps a change of the PC's time out of it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const ListReadWorker::State state = list->GetReadState();
            if (state == ListReadWorker::State::kIdle)
                return;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a read never ended";
            // An ended answer waits for a cycle to take it, and that cycle may ask for the next
            // read, so the loop looks at the state again.
            if (state == ListReadWorker::State::kEnded)
                list->RunPollingCycle();
            else
                std::this_thread::yield();
        }
    }
    std::vector<std::vector<std::u16string>> Rows() const
    {
        std::vector<std::vector<std::u16string>> rows;
        for (const auto& item : list->GetItems()) {
            // Blank rows are left out, so the number of rows is the number of entries shown.
            if (!item)
                continue;
            std::vector<std::u16string> cells;
            for (uint32_t i = 0; i < item->GetSubItemCount(); ++i)
                cells.emplace_back(item->GetSubItem(i)->GetTextLayout()->GetText().View());
            rows.push_back(std::move(cells));
        }
        return rows;
    }
    static std::u16string Today()
    {
        const std::time_t now = std::time(nullptr);
        std::tm c{};
        gmtime_r(&now, &c);
        char text[40] = {};
        // Gives for example 2024-03-01; the ten characters are plain ASCII, so widening each one
        // yields the UTF-16 text.
        std::snprintf(text, sizeof(text), "%04d-%02d-%02d", c.tm_year + 1900, c.tm_mon + 1, c.tm_mday);
        return std::u16string(text, text + 10);
    }

    // Members go in reverse order, so the settings and the fakes, declared first, outlive the
    // services that refer to them.
    StationSettings settings;
    servercalls_test::FakeMainFrame mainFrame;
    servercalls_test::FakeEasPanel panel;
    servercalls_test::UnwatchedServices unwatched;
    servercalls_test::FakePanelPc panelPc;
    servercalls_test::FakeAcknowledgePassword password;
    std::unique_ptr<ServerCallWrappers> serverCalls;
    std::unique_ptr<PrintTexts> printTexts;
    std::unique_ptr<StationPermissions> permissions;
    std::unique_ptr<AcknowledgeRequests> requests;
    std::unique_ptr<TestAppServices> startedServices;
    std::unique_ptr<CZentavialApp> app;
    std::unique_ptr<TestSupport::FakeDrawingApplication> application;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    ObjectRef<ProjectRootElement> root;
    ObjectRef<OperatorLogList> list;
};

TEST_F(OperatorLogListSimulatorTest, ShowsAnEntryTheClientJustWrote)
{
    // Client id 111 is shown as CLIENT_1. The level, 2, has no cell among the six, as its column
    // is hidden by default.
    Write(u"Chief", 2, 111, u"Pump 1 started");
    list->StartPlaying();
    Settle();

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 6u);
    EXPECT_EQ(rows[0][0], u"0");
    EXPECT_EQ(rows[0][1], u"Chief");
    EXPECT_EQ(rows[0][2], StationDateFormat::FromYearMonthDay(Today()));
    // A time such as 10:00:00 has 8 characters; only its length is checked, since the moment of
    // writing is not known beforehand.
    EXPECT_EQ(rows[0][3].size(), 8u);
    EXPECT_EQ(rows[0][4], u"CLIENT_1");
    EXPECT_EQ(rows[0][5], u"Pump 1 started");

    // The page draws the row's texts, on a list wide enough for each.
    list->SetBounds({0.0f, 0.0f, 2400.0f, list->GetHeight()}, true);
    TestSupport::RecordingRenderer renderer;
    DrawContext context;
    list->Draw(renderer, context);
    std::vector<std::u16string> drawn;
    for (const TestSupport::RendererCall& call : renderer.CallsNamed("DrawTextLayout"))
        drawn.push_back(call.string);
    for (const char16_t* text : {u"Operator", u"Chief", u"CLIENT_1", u"Pump 1 started"})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::u16string(text)), drawn.end())
            << std::string(text, text + std::char_traits<char16_t>::length(text));
}

TEST_F(OperatorLogListSimulatorTest, TheMenuReadsItsTextsThroughTheShownPagesWorkbook)
{
    const std::u16string menuPath = u"/pages/menu.vemx";
    // The menu page itself names no workbook, so the path found in it at the end can only come
    // from the page the list is on.
    const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"80\" Height=\"40\"/>";
    application->files[menuPath].assign(page.begin(), page.end());
    // Links the window through its project to the shown root, which carries the workbook.
    window.project = &project;
    project.root = root.Get();
    root->SetTranslationTableFile(StringBuffer(u"/pages/Texts.xlsx"));
    Write(u"Chief", 2, 111, u"Pump 1 started");
    list->StartPlaying();
    Settle();
    ASSERT_EQ(Rows().size(), 1u);
    list->SetAllowContextMenu(true);
    list->SetFileName(StringBuffer(menuPath.c_str()));

    // Presses and releases at one point, 50 units into the rows and halfway down the first one,
    // which opens the menu.
    const Rect rows = list->GetRowsArea();
    const float x = rows.x + 50.0f;
    const float y = rows.y + 0.5f * kRowHeight;
    Element* capture = nullptr;
    list->OnMouseDown(&window, true, x, y, capture);
    list->OnMouseUp(&window, true, x, y);
    ASSERT_EQ(window.shownFloatingFrames.size(), 1u);
    const FrameRootElement* inner = list->GetContextMenu()->GetInnerRootElement();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetTranslationTableFile().View(), std::u16string_view(u"/pages/Texts.xlsx"));
}

TEST_F(OperatorLogListSimulatorTest, ServerTextsAreShownAsTheyStand)
{
    // Format marks, markup and a backslash followed by n, two characters here, must all come out
    // unchanged.
    const std::u16string text = u"%s%n <b>{0}</b> \\n %d";
    Write(u"%x", 1, 112, text);
    list->StartPlaying();
    Settle();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], u"%x");
    EXPECT_EQ(rows[0][5], text);
}

TEST_F(OperatorLogListSimulatorTest, FiltersKeepTheClientsAndLevelsTheyName)
{
    // Three entries that differ in client and level: 111 with 1, 112 with 2 and 113 with 2.
    Write(u"Chief", 1, 111, u"first");
    Write(u"Second", 2, 112, u"second");
    Write(u"Third", 2, 113, u"third");
    list->StartPlaying();
    Settle();
    ASSERT_EQ(Rows().size(), 3u);

    struct Case {
        const char16_t* clients;
        const char16_t* levels;
        std::vector<std::u16string> descriptions;
    };
    // An entry has to pass both filters, and an empty filter lets everything through. With clients
    // 111,112 and level 2, the first entry fails on its level and the third on its client, which
    // leaves the second. 104 wrote nothing, so no row is left.
    const Case cases[] = {
        {u"112", u"", {u"second"}},
        {u"111,113", u"", {u"first", u"third"}},
        {u"", u"2", {u"second", u"third"}},
        {u"111,112", u"2", {u"second"}},
        {u"104", u"", {}},
        {u"", u"", {u"first", u"second", u"third"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clients, c.clients + std::char_traits<char16_t>::length(c.clients)));
        list->SetClientFilter(StringBuffer(c.clients));
        list->SetLevelFilter(StringBuffer(c.levels));
        // A changed filter queries on the next cycle.
        list->RunPollingCycle();
        Settle();
        std::vector<std::u16string> shown;
        for (const auto& row : Rows())
            shown.push_back(row.back());
        EXPECT_EQ(shown, c.descriptions);
    }
}

// A day of more entries than one read carries: the server pages and filters
// the whole day, so the newest rows show at the end and a filter finds
// entries past the first read's worth.
TEST_F(OperatorLogListSimulatorTest, TheWholeOfALongDayIsPagedAndFilteredOnTheServer)
{
    // Ten more than one read can bring, so the list cannot get the day at once and has to page it.
    constexpr int32_t kEntries = CServerConnection::kMaxOperatorLogEntries + 10;
    for (int32_t i = 0; i < kEntries; ++i) {
        OperatorLogEntry entry{};
        std::u16string(u"Chief").copy(entry.userName, 11);
        entry.value = 1;
        entry.clientId = 111;
        const std::string text = "entry " + std::to_string(i);
        std::u16string(text.begin(), text.end()).copy(entry.description, 255);
        ASSERT_EQ(Server(1).AddToOperatorLog(&entry), kIoStatusOk);
    }
    Write(u"Second", 2, 112, u"newest");
    list->StartPlaying();
    Settle();
    // The rows count from 0, so the entry written last has the index kEntries and the total is
    // kEntries + 1.
    EXPECT_EQ(list->GetScrollBar().GetMaximum(), kEntries + 1);

    list->GetScrollBar().ScrollForward(kEntries);
    list->RunPollingCycle();
    Settle();
    auto rows = Rows();
    ASSERT_FALSE(rows.empty());
    const std::string index = std::to_string(kEntries);
    EXPECT_EQ(rows.back().front(), std::u16string(index.begin(), index.end()));
    EXPECT_EQ(rows.back().back(), u"newest");

    // The filter's one row lies above the rows in view: the cycle after the
    // filter's scrolls back to it and shows it.
    list->SetClientFilter(StringBuffer(u"112"));
    list->RunPollingCycle();
    Settle();
    list->RunPollingCycle();
    Settle();
    rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].back(), u"newest");
}

// A changed filter queries once; the cycles after it wait for the period
// again instead of reading the day from the server every time.
TEST_F(OperatorLogListSimulatorTest, AChangedFilterQueriesOnceThenWaitsForThePeriod)
{
    Write(u"Chief", 1, 111, u"first");
    list->StartPlaying();
    Settle();
    list->SetClientFilter(StringBuffer(u"111"));
    list->RunPollingCycle();
    Settle();
    ASSERT_EQ(Rows().size(), 1u);

    // A second query would find this entry too, so its absence shows that the cycles below asked
    // for nothing.
    Write(u"Chief", 1, 111, u"later");
    list->RunPollingCycle();
    Settle();
    list->RunPollingCycle();
    Settle();
    std::vector<std::u16string> shown;
    for (const auto& row : Rows())
        shown.push_back(row.back());
    EXPECT_EQ(shown, std::vector<std::u16string>{u"first"});
}

// A station that shows local time in a zone away from UTC: the list shows
// the whole of today as its clock reads it, and nothing of the days around.
class OperatorLogListLocalDayTest : public OperatorLogListSimulatorTest,
                                    public ::testing::WithParamInterface<const char*> {
protected:
    // The moment the PC's clock shows the start of today plus days.
    static int64_t LocalDayStartMs(int days)
    {
        const std::time_t now = std::time(nullptr);
        std::tm day{};
        localtime_r(&now, &day);
        // mktime carries a day past the end of the month over, so the 31st plus one becomes the
        // 1st of the next month.
        day.tm_mday += days;
        day.tm_hour = 0;
        day.tm_min = 0;
        day.tm_sec = 0;
        // -1 lets mktime find out whether summer time holds on that date; today's flag could put
        // the midnight an hour off around a change.
        day.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&day)) * 1000;
    }
    void WriteAt(int64_t ms, const std::u16string& description)
    {
        // The clock is set first because the server dates the entry from it.
        Server(1).SetClockMs(ms);
        Write(u"Chief", 2, 111, description);
    }

    // Made with the fixture object, before SetUp runs, so the zone holds for everything the test
    // builds.
    TestSupport::TimeZoneGuard zone{GetParam()};
};

TEST_P(OperatorLogListLocalDayTest, ShowsTheWholeLocalDayAndNoMore)
{
    constexpr int64_t kHalfHourMs = 30 * 60 * 1000;
    // The host and the texts read one setting in the program.
    printTexts->SetLocalTime(true);
    application->localDisplay = true;
    // The entries sit close to both local midnights, where a UTC day would go wrong: in Berlin
    // local midnight is 23:00 or 22:00 UTC of the day before, so a UTC day would lose the first
    // second.
    WriteAt(LocalDayStartMs(0) - kHalfHourMs, u"yesterday");
    WriteAt(LocalDayStartMs(0), u"first second");
    WriteAt(LocalDayStartMs(0) + kHalfHourMs, u"early");
    WriteAt(LocalDayStartMs(1) - kHalfHourMs, u"late");
    WriteAt(LocalDayStartMs(1) - 1000, u"last second");
    WriteAt(LocalDayStartMs(1) + kHalfHourMs, u"tomorrow");
    list->StartPlaying();
    Settle();
    std::vector<std::u16string> shown;
    for (const auto& row : Rows())
        shown.push_back(row.back());
    // The first and the last second of the day belong to it, and half an hour beyond either end
    // does not.
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"first second", u"early", u"late", u"last second"}));
}

INSTANTIATE_TEST_SUITE_P(Zones, OperatorLogListLocalDayTest, ::testing::Values("Europe/Berlin", "America/New_York"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // Europe/Berlin becomes Europe_Berlin.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

} // namespace
