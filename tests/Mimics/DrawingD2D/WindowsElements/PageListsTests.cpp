/*
 * Drives four list elements of a page, the operator log, the EAS panel, the mimic overview and the
 * group overview, against a fake host. ShownList puts a list on a page with room for six rows; a
 * test fills in the host's callbacks, starts play, lets time pass by calling RunPollingCycle, and
 * checks the cell texts or the requests the fakes recorded. The operator log reads away from its
 * caller, so its tests call Settle before they look at an answer; the other lists have their rows
 * when StartPlaying or the cycle returns.
 */
#include "Mimics/DrawingD2D/WindowsElements/EasPanelList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupOverviewList.h"
#include "Mimics/DrawingD2D/WindowsElements/MimicOverviewList.h"
#include "Mimics/DrawingD2D/WindowsElements/OperatorLogList.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"

#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyChange.h"
#include "TestSupport/CivilSeconds.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/HeldRead.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

constexpr float kRowHeight = 16.0f;
// The list's height is worked out from this, so it is also the number of entries a read asks for.
constexpr uint32_t kVisibleRows = 6;

// A play window of the client: it records the pages it was asked to display.
class PagePlayWindow : public TestSupport::FakePlayWindow, public IEditorZentavialPlayWindow {
public:
    void DisplayPage(int32_t pageNumber) override { displayedPages.push_back(pageNumber); }
    void ShowAlarmPage() override {}
    void TakeScreenshot(const Drawing::StringBuffer&) override {}
    std::vector<int32_t> displayedPages;
};

// A list of type L on a shown page of a fake host.
template <class L>
struct ShownList {
    // The page is put together before play: the list on its root, the root on the project, and
    // then the size, here 2 + 16 + 96 = 114 units high for the header and six rows. The list
    // starts only when a test calls StartPlaying.
    ShownList()
    {
        project.playWindows = {&window};
        // Play starts when the test says so.
        project.playing = false;
        root->AppendChild(list.Get());
        root->AttachProjectOrFrame(&project);
        list->SetBounds({0.0f, 0.0f, 900.0f, 2.0f + kRowHeight + kVisibleRows * kRowHeight}, true);
    }
    // Play stops while the page is still attached; the list and the root go afterwards with the
    // members.
    ~ShownList()
    {
        list->StopPlaying();
        root->DetachProjectOrFrame(&project);
    }
    ShownList(const ShownList&) = delete;
    ShownList& operator=(const ShownList&) = delete;

    // The texts of the rows on screen; a blank row as no cells.
    std::vector<std::vector<std::u16string>> Rows() const
    {
        // A blank row stays in the result, so an index here is the row's place on screen.
        std::vector<std::vector<std::u16string>> rows;
        for (const auto& item : list->GetItems()) {
            std::vector<std::u16string> cells;
            for (uint32_t i = 0; item && i < item->GetSubItemCount(); ++i)
                cells.emplace_back(item->GetSubItem(i)->GetTextLayout()->GetText().View());
            rows.push_back(std::move(cells));
        }
        return rows;
    }
    const ListViewSubItem* Cell(uint32_t row, uint32_t column) const
    {
        const auto& item = list->GetItems().at(row);
        return item ? item->GetSubItem(column) : nullptr;
    }
    // Press and release at a column's middle on a visible row.
    void Click(uint32_t pressRow, uint32_t releaseRow, float x)
    {
        // The middle of row r lies (r + 0.5) * 16 below the top of the rows: 8 for row 0, 56 for
        // row 3. Different press and release rows stand for a drag off the row.
        const Rect rows = list->GetRowsArea();
        Element* capture = nullptr;
        list->OnMouseDown(&window, true, x, rows.y + (pressRow + 0.5f) * kRowHeight, capture);
        list->OnMouseUp(&window, true, x, rows.y + (releaseRow + 0.5f) * kRowHeight);
    }
    // position counts the columns shown, not the list's column constants, so hiding a column
    // shifts the ones after it. The sum starts at the list's left edge and takes no account of the
    // border.
    float ColumnMiddle(uint32_t position) const
    {
        float left = list->GetRect().x;
        for (uint32_t i = 0; i < position; ++i)
            left += list->GetColumns()[i]->GetWidth();
        return left + 0.5f * list->GetColumns()[position]->GetWidth();
    }

    // Destroyed in reverse order: the list and root go while the host, window and project they use
    // still exist.
    TestSupport::FakeDrawingApplication application;
    PagePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    ObjectRef<ProjectRootElement> root = MakeObject<ProjectRootElement>();
    ObjectRef<L> list = MakeObject<L>();
};

// Copies the characters without a terminator; the zeroed record around them ends the text. The
// offset counts bytes, and the text must leave room before the next field.
void PutText(uint8_t* record, std::size_t offset, const std::u16string& text)
{
    std::memcpy(record + offset, text.data(), text.size() * sizeof(char16_t));
}

// --- operator log ---

TEST(OperatorLogListFilters, NumberListsKeepTheirFirstNumbers)
{
    struct Case {
        const char16_t* text;
        std::size_t max;
        std::vector<int32_t> numbers;
    };
    // Empty parts are skipped, blanks around a number are dropped, and a part that is no number or
    // does not fit 32 bits gives 0. The maximum cuts the tail: 1,2,3 with a maximum of 2 keeps 1
    // and 2.
    const Case cases[] = {
        {u"", 10, {}},
        {u"0", 10, {0}},
        {u"101,102", 10, {101, 102}},
        {u"1,2,3,4,5,6,7,8,9,10,11", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {u"1,2,3", 2, {1, 2}},
        {u"abc", 10, {0}},
        {u" 111 , 112", 10, {111, 112}},
        {u"1,,2,", 10, {1, 2}},
        {u"99999999999", 10, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(OperatorLogList::ParseNumberList(StringBuffer(c.text), c.max), c.numbers);
    }
}

TEST(OperatorLogListFilters, FilterBlockCarriesCountsAndSlots)
{
    TestSupport::FakeDrawingApplication application;
    auto list = MakeObject<OperatorLogList>();
    OperatorLogFilter filter = list->MakeFilter();
    EXPECT_EQ(filter.clientCount, 1);
    EXPECT_EQ(filter.clientIds[0], 0);
    EXPECT_EQ(filter.levelCount, 1);
    // Eleven ids for ten slots: the tenth, 4, lands in the last slot and the 5 is dropped. The
    // empty level filter leaves a count of 0.
    list->SetClientFilter(StringBuffer(u"101,102,103,111,112,113,1,2,3,4,5"));
    list->SetLevelFilter(StringBuffer(u""));
    filter = list->MakeFilter();
    EXPECT_EQ(filter.clientCount, 10);
    EXPECT_EQ(filter.clientIds[9], 4);
    EXPECT_EQ(filter.levelCount, 0);
}

// Of the codes tried, 101 to 103 name servers and 111 to 113 clients; 104, right after the last
// server, and 0 fall through to one common text.
TEST(OperatorLogListCells, SourceCodes)
{
    const std::pair<uint32_t, const char16_t*> cases[] = {
        {101, u"SERVER_1"}, {102, u"SERVER_2"}, {103, u"SERVER_3"}, {104, u"Unknow"},
        {111, u"CLIENT_1"}, {112, u"CLIENT_2"}, {113, u"CLIENT_3"}, {0, u"Unknow"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(OperatorLogList::FormatSourceCode(code), StringBuffer(text)) << code;
}

// Lays the texts at the byte offsets the list reads them from: operator at 0, date at 28, time at
// 50 and description at 76. The rest of the record stays zero.
OperatorLogReadEntry LogRecord(const std::u16string& date, const std::u16string& description)
{
    OperatorLogReadEntry record{};
    PutText(record.data, 0, u"Op");
    PutText(record.data, 28, date);
    PutText(record.data, 50, u"10:00:00");
    PutText(record.data, 76, description);
    return record;
}

// Writes the server's form, year-month-day, as in 2024-03-01. The ten characters taken presume a
// four-digit year.
std::u16string DateText(const std::tm& day)
{
    char text[40] = {};
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return std::u16string(text, text + 10);
}

// Breaks the seconds down without any zone, so it also fits readings of local time that are
// counted as if they were UTC.
std::tm DayOf(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm day{};
    gmtime_r(&t, &day);
    return day;
}

// A day's log of 100 entries a page at a time; the queried windows kept.
struct PagedLog {
    // Filled by the read itself, which runs beside the test, so a test looks at these lists once
    // Settle or AwaitHeld has returned.
    std::vector<std::pair<int32_t, int32_t>> pages;
    std::vector<std::pair<int64_t, int64_t>> days;
    // Days (start seconds) that have entries; empty: every day.
    std::vector<int64_t> daysWithEntries;
    // Days (start seconds) whose read fails; or every day's.
    std::vector<int64_t> failingDays;
    bool everyDayFails = false;
    // Each entry adds one letter to this by its index, and row 40 gets o, as 40 % 26 is 14.
    std::u16string description = u"entry ";
    // Set: every read waits for the test's release.
    std::shared_ptr<TestSupport::HeldRead> held;

    // Notes the window asked for first, so that a held or failing read is counted too, and picks
    // its answer only after the hold. A failing day returns an error, while a day without entries
    // succeeds with a total of 0; the list has to tell the two apart.
    HRESULT Read(int32_t first, int32_t count, std::vector<OperatorLogReadEntry>& entries, int32_t& total, int64_t from,
                 int64_t to)
    {
        pages.emplace_back(first, count);
        days.emplace_back(from, to);
        if (held)
            held->Hold();
        entries.clear();
        if (everyDayFails || std::find(failingDays.begin(), failingDays.end(), from) != failingDays.end())
            return E_FAIL;
        total = 0;
        if (!daysWithEntries.empty()
            && std::find(daysWithEntries.begin(), daysWithEntries.end(), from) == daysWithEntries.end())
            return S_OK;
        total = 100;
        // Stops at the total: a window of 6 from row 98 brings two entries.
        for (int32_t i = first; i < first + count && i < total; ++i)
            entries.push_back(LogRecord(DateText(DayOf(from)), description + std::u16string(1, u'a' + i % 26)));
        return S_OK;
    }
};

// The fake host shows GMT unless a test says otherwise: the list's days are
// UTC days, its times readings of UTC.
class OperatorLogListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // from and to arrive as clock readings of the display zone; their plain second counts are
        // kept, so they compare with the day starts computed below.
        page.application.getOperatorLog
            = [this](int32_t first, int32_t count, auto& entries, int32_t& total, std::chrono::local_seconds from,
                     std::chrono::local_seconds to, const OperatorLogFilter&) {
                  return log.Read(first, count, entries, total, from.time_since_epoch().count(),
                                  to.time_since_epoch().count());
              };
    }
    static int64_t TodayStart()
    {
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        return now - now % 86400;
    }
    // The start of today's date as the PC's clock or UTC shows it, counted
    // as a reading.
    static int64_t DisplayTodayStart(bool local)
    {
        const std::time_t now = std::time(nullptr);
        std::tm day{};
        if (local)
            localtime_r(&now, &day);
        else
            gmtime_r(&now, &day);
        day.tm_hour = 0;
        day.tm_min = 0;
        day.tm_sec = 0;
        // timegm counts the date as a reading, with no offset; mktime would give the real moment
        // of local midnight, which for Kathmandu lies 5 h 45 min earlier.
        return static_cast<int64_t>(timegm(&day));
    }

    // The reads asked land: each answer comes and the next cycle takes it,
    // until no read is on its way.
    void Settle()
    {
        // Without a limit, a read that is never released would hang the whole run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const ListReadWorker::State state = page.list->GetReadState();
            if (state == ListReadWorker::State::kIdle)
                return;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a read never ended";
            // An ended read waits for a cycle to take its answer. A day step may then go on to
            // read another day, so the state is looked at afresh.
            if (state == ListReadWorker::State::kEnded)
                page.list->RunPollingCycle();
            else
                std::this_thread::yield();
        }
    }

    // Declared before the page, so that it is still there while the page and its list go.
    PagedLog log;
    ShownList<OperatorLogList> page;
};

TEST_F(OperatorLogListTest, FirstCycleQueriesTodayThenEveryPeriodOrWhenScrolled)
{
    page.list->StartPlaying();
    Settle();
    ASSERT_EQ(log.pages.size(), 1u);
    EXPECT_EQ(log.pages[0], std::make_pair(0, static_cast<int32_t>(kVisibleRows)));
    // The day's last second is included: 86400 - 1 = 86399 after its first.
    EXPECT_EQ(log.days[0], std::make_pair(TodayStart(), TodayStart() + 86399));

    // The cycle that took the answer was the first.
    for (uint32_t i = 2; i < OperatorLogList::kQueryPeriodCycles; ++i)
        page.list->RunPollingCycle();
    EXPECT_EQ(log.pages.size(), 1u) << "an unchanged list waits for the period";
    page.list->RunPollingCycle();
    Settle();
    EXPECT_EQ(log.pages.size(), 2u);

    // Scrolled to row 40: rows 40.. are queried and record 0 shows as row 40.
    page.list->GetScrollBar().SetValues(0, 100, 40, 1, kVisibleRows, false);
    // One cycle is enough here, as a moved scroll bar asks at once without waiting for the period.
    page.list->RunPollingCycle();
    Settle();
    ASSERT_EQ(log.pages.size(), 3u);
    EXPECT_EQ(log.pages.back(), std::make_pair(40, static_cast<int32_t>(kVisibleRows)));
    const auto rows = page.Rows();
    ASSERT_EQ(rows.size(), kVisibleRows);
    EXPECT_EQ(rows[0][0], u"40");
    EXPECT_EQ(rows[0].back(), u"entry o");
}

TEST_F(OperatorLogListTest, ColumnsFollowTheirShowProperties)
{
    EXPECT_EQ(page.list->GetColumns().size(), 6u) << "Level is hidden by default";
    ObjectRef<OperatorLogList>& list = page.list;
    // One column in and one out, so six remain. Level takes its place before Description though it
    // was shown last.
    list->SetColumnShown(OperatorLogList::kLevel, true, OperatorLogList::ShowPD(OperatorLogList::kLevel));
    list->SetColumnShown(OperatorLogList::kDate, false, OperatorLogList::ShowPD(OperatorLogList::kDate));
    std::vector<std::u16string> headers;
    float width = 0.0f;
    for (const auto& column : list->GetColumns()) {
        headers.emplace_back(column->GetHeaderText().View());
        width += column->GetWidth();
    }
    EXPECT_EQ(headers,
              (std::vector<std::u16string>{u"#", u"Operator", u"Time", u"Client ID", u"Level", u"Description"}));
    EXPECT_NEAR(width, list->GetWidth() - 2.0f * list->GetBorderWidth() - list->GetVertScrollBarSize(), 0.01f);
    // Widths by weight: Description (300) six times Operator (50); Level
    // (15) keeps the width its header needs.
    EXPECT_NEAR(list->GetColumns()[5]->GetWidth(), 6.0f * list->GetColumns()[1]->GetWidth(), 0.01f);
    EXPECT_NEAR(list->GetColumns()[4]->GetWidth(), list->LeastColumnWidth(*list->GetColumns()[4], StringBuffer()),
                0.01f);
}

// The server dates its entries year-month-day; the list shows them as the
// status bar writes dates, in a column that holds the whole date and time.
TEST_F(OperatorLogListTest, DatesFollowTheStationsDateFormatAndFitTheirColumn)
{
    // A default-built QLocale is a copy of the current default, kept to be put back at the end so
    // that later tests format as before.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // At 420 units the columns have far less room than at 900, and the date, time and client
    // columns must still hold their full texts.
    page.list->SetBounds({0.0f, 0.0f, 420.0f, 2.0f + kRowHeight + kVisibleRows * kRowHeight}, true);
    page.list->StartPlaying();
    Settle();
    const auto rows = page.Rows();
    ASSERT_FALSE(rows.empty());
    std::tm today{};
    const std::time_t now = std::time(nullptr);
    gmtime_r(&now, &today);
    char expected[48];
    const int length = std::snprintf(expected, sizeof expected, "%02d.%02d.%04d", today.tm_mday, today.tm_mon + 1,
                                     today.tm_year + 1900);
    EXPECT_EQ(rows[0][2], std::u16string(expected, expected + length));
    const auto& columns = page.list->GetColumns();
    EXPECT_GE(columns[2]->GetWidth(), page.list->LeastColumnWidth(*columns[2], StringBuffer(u"28.12.2026")));
    EXPECT_GE(columns[3]->GetWidth(), page.list->LeastColumnWidth(*columns[3], StringBuffer(u"00:00:00")));
    EXPECT_GE(columns[4]->GetWidth(), page.list->LeastColumnWidth(*columns[4], StringBuffer(u"SERVER_1")));
    QLocale::setDefault(previous);
}

// The list asks for the day the operator reads, whole, in every zone: the
// host gets that day's first and last second as readings of the display
// zone (the PC's while local time is shown, UTC while GMT is).
TEST_F(OperatorLogListTest, TodayIsTheDisplayZonesDayAskedForWhole)
{
    // Offsets on both sides of UTC, up to 14 hours ahead and 11 behind, and two that are not whole
    // hours, so the local date often differs from the UTC one.
    const char* const zones[] = {"UTC",
                                 "Europe/Berlin",
                                 "America/New_York",
                                 "Asia/Kathmandu",
                                 "America/St_Johns",
                                 "Pacific/Kiritimati",
                                 "Pacific/Pago_Pago"};
    for (const char* zone : zones) {
        for (const bool local : {false, true}) {
            SCOPED_TRACE(std::string(zone) + (local ? " local" : " GMT"));
            TestSupport::TimeZoneGuard guard(zone);
            page.application.localDisplay = local;
            // A midnight between the two readings: once more.
            int64_t today = 0;
            for (int attempt = 0; attempt < 2; ++attempt) {
                today = DisplayTodayStart(local);
                log.days.clear();
                page.list->StartPlaying();
                Settle();
                page.list->StopPlaying();
                // The same day before and after means no midnight fell in between, so the recorded
                // window belongs to it.
                if (DisplayTodayStart(local) == today)
                    break;
            }
            ASSERT_FALSE(log.days.empty());
            EXPECT_EQ(log.days[0], std::make_pair(today, today + 86399));
        }
    }
}

// A switch between GMT and local time takes today again in the new display
// zone: a list on today stays on today, and the next cycle asks for that day
// whole instead of waiting for its period.
TEST_F(OperatorLogListTest, ATimeBaseSwitchAsksForTheNewZonesTodayAtTheNextCycle)
{
    // Kathmandu is 5 h 45 min ahead, so from 18:15 UTC to midnight the two displays are on
    // different dates.
    TestSupport::TimeZoneGuard guard("Asia/Kathmandu");
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "to local" : "to GMT");
        page.application.localDisplay = !local;
        page.list->StartPlaying();
        Settle();
        // A midnight between the two readings: once more.
        int64_t today = 0;
        for (int attempt = 0; attempt < 2; ++attempt) {
            today = DisplayTodayStart(local);
            log.days.clear();
            page.application.localDisplay = local;
            page.list->OnTimeBaseChanged();
            // A single cycle: the switch has to make the query due at once.
            page.list->RunPollingCycle();
            Settle();
            if (DisplayTodayStart(local) == today)
                break;
        }
        ASSERT_FALSE(log.days.empty());
        EXPECT_EQ(log.days.back(), std::make_pair(today, today + 86399));
        page.list->StopPlaying();
    }
}

// During a replay the host's current time is the replay clock's: today is
// that clock's day, as the alarm history takes it, not the PC's.
TEST_F(OperatorLogListTest, TodayIsTheHostsDayDuringAReplay)
{
    // An hour into a day 40 days back, so the PC's date cannot be mistaken for it.
    const int64_t replayed = TodayStart() - 40 * 86400 + 3600;
    const int64_t replayDay = replayed - replayed % 86400;
    page.application.currentTimeSeconds = replayed;
    // The following day has entries as well, so only the replay clock can keep Next Day from going
    // there.
    log.daysWithEntries = {replayDay, replayDay + 86400};
    page.list->StartPlaying();
    Settle();
    ASSERT_FALSE(log.days.empty());
    EXPECT_EQ(log.days[0], std::make_pair(replayDay, replayDay + 86399));
    // The replay's next day has not come yet.
    log.days.clear();
    page.list->NextDay();
    Settle();
    EXPECT_TRUE(log.days.empty());
    EXPECT_EQ(DateText(page.list->GetShownDay()), DateText(DayOf(replayDay)));
}

// Midnight changes today as a switch of the time base does: a page on today
// goes on to the new day at its next period, and Next Day reaches it, in
// every zone and on the night before the autumn change.
TEST_F(OperatorLogListTest, APageLeftOpenPastMidnightTakesTheNewDay)
{
    constexpr int64_t kEvening = 1792886390; // 2026-10-24 23:59:50 UTC
    // Ten seconds to midnight plus these 20 make 00:00:10 of the 25th.
    constexpr int64_t kMidnightPassed = 20;
    for (const char* zone : {"UTC", "Europe/Berlin", "Asia/Kathmandu"}) {
        TestSupport::TimeZoneGuard guard(zone);
        // 23:59:50 of the 24th as the zone reads it.
        const int64_t before
            = zone == std::string("UTC") ? kEvening : TestSupport::LocalSeconds(2026, 10, 24, 23, 59, 50);
        const int64_t day24 = 1792800000; // 2026-10-24 as a reading
        const int64_t day23 = day24 - 86400;
        // Day starts are readings and therefore the same numbers in each zone; only the moment in
        // before depends on it. In Berlin the 25th lasts 25 hours, yet its window still runs from
        // reading 0 to 86399.
        const int64_t day25 = day24 + 86400;
        for (const bool byNextDay : {false, true}) {
            SCOPED_TRACE(std::string(zone) + (byNextDay ? " next day" : " next period"));
            page.application.localDisplay = true;
            page.application.currentTimeSeconds = before;
            log.daysWithEntries = {day23, day24, day25};
            page.list->StartPlaying();
            Settle();
            ASSERT_FALSE(log.days.empty());
            ASSERT_EQ(log.days.back().first, day24);
            // One step back first, so the way forward to the 25th takes two steps and has to pass
            // the 24th.
            if (byNextDay) {
                page.list->PreviousDay();
                Settle();
                ASSERT_EQ(DateText(page.list->GetShownDay()), DateText(DayOf(day23)));
            }
            page.application.currentTimeSeconds = before + kMidnightPassed;
            log.days.clear();
            if (byNextDay) {
                // The second step is asked while the first is read.
                page.list->NextDay();
                page.list->NextDay();
                Settle();
            } else {
                for (uint32_t i = 0; i < OperatorLogList::kQueryPeriodCycles; ++i)
                    page.list->RunPollingCycle();
                Settle();
            }
            ASSERT_FALSE(log.days.empty());
            EXPECT_EQ(log.days.back(), std::make_pair(day25, day25 + 86399));
            EXPECT_EQ(DateText(page.list->GetShownDay()), DateText(DayOf(day25)));
            page.list->StopPlaying();
            log.days.clear();
        }
    }
}

TEST_F(OperatorLogListTest, NextDayOnTodayDoesNothing)
{
    page.list->StartPlaying();
    Settle();
    // The count before the click is kept, since the point is that no read is asked at all, not
    // even for today.
    const std::size_t queries = log.pages.size();
    page.list->NextDay();
    Settle();
    EXPECT_EQ(log.pages.size(), queries);
    EXPECT_EQ(DateText(page.list->GetShownDay()), DateText(DayOf(TodayStart())));
}

TEST_F(OperatorLogListTest, DaySteppingFindsDaysWithEntriesAndComesBack)
{
    const int64_t today = TodayStart();
    // The two days between have no entries, so one step back has to read through them to land
    // three days back.
    log.daysWithEntries = {today, today - 3 * 86400};
    page.list->StartPlaying();
    Settle();

    page.list->PreviousDay();
    Settle();
    EXPECT_EQ(DateText(page.list->GetShownDay()), DateText(DayOf(today - 3 * 86400)));
    ASSERT_FALSE(page.Rows().empty());
    EXPECT_EQ(page.Rows()[0][2], StationDateFormat::FromYearMonthDay(DateText(DayOf(today - 3 * 86400))));

    // Nothing further back within a year: the day with entries stays.
    log.days.clear();
    page.list->PreviousDay();
    Settle();
    EXPECT_EQ(DateText(page.list->GetShownDay()), DateText(DayOf(today - 3 * 86400)));
    ASSERT_FALSE(log.days.empty());
    // The search backwards must end after a year; one day's slack is allowed on the bound.
    for (const auto& [from, to] : log.days)
        EXPECT_GE(from, today - OperatorLogList::kOneYearSeconds - 86400);

    // Forward again: the days between are empty, today has entries.
    page.list->NextDay();
    Settle();
    EXPECT_EQ(DateText(page.list->GetShownDay()), DateText(DayOf(today)));
}

// A day the server cannot give ends a day step on the day shown, with its
// entries, after that one read: it is not a day without entries to walk
// over.
TEST_F(OperatorLogListTest, ADayStepEndsAtTheFirstDayThatCannotBeRead)
{
    const int64_t today = TodayStart();
    const int64_t shown = today - 3 * 86400;
    struct Case {
        const char* name;
        bool next;
        std::vector<int64_t> failing;
        bool everyDay;
        std::size_t reads;
    };
    // reads is the number of days asked before the step ends. In the second case the first two
    // days back from the shown one are empty and the third fails, which makes 3; the other cases
    // fail on their first read.
    const Case cases[] = {
        {"the day before fails", false, {shown - 86400}, false, 1},
        {"a day after two empty ones fails", false, {shown - 3 * 86400}, false, 3},
        {"the day after fails", true, {shown + 86400}, false, 1},
        {"no day can be read", false, {}, true, 1},
        {"no day can be read on the way forward", true, {}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.daysWithEntries = {today, shown};
        log.failingDays.clear();
        log.everyDayFails = false;
        page.list->StartPlaying();
        Settle();
        // The shown day is reached by a working step before the failures are switched on, so the
        // list has a day with entries to fall back to.
        page.list->PreviousDay();
        Settle();
        ASSERT_EQ(DateText(page.list->GetShownDay()), DateText(DayOf(shown)));

        log.failingDays = c.failing;
        log.everyDayFails = c.everyDay;
        log.days.clear();
        page.window.messages.clear();
        if (c.next)
            page.list->NextDay();
        else
            page.list->PreviousDay();
        Settle();
        // The operator is told once for the whole step, however many days it read.
        EXPECT_EQ(page.window.messages.size(), 1u);
        EXPECT_EQ(log.days.size(), c.reads);
        EXPECT_EQ(DateText(page.list->GetShownDay()), DateText(DayOf(shown)));
        const auto rows = page.Rows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0][2], StationDateFormat::FromYearMonthDay(DateText(DayOf(shown))));
        page.list->StopPlaying();
    }
}

// A read the server holds holds neither the click nor the cycle that asked
// for it: the rows shown stay as they were while it is held, and its whole
// answer is swapped in at a cycle once it came.
TEST_F(OperatorLogListTest, AHeldReadHoldsNoCallerAndTheRowsStayUntilItsAnswer)
{
    const int64_t today = TodayStart();
    const std::u16string todayDate = StationDateFormat::FromYearMonthDay(DateText(DayOf(today)));
    struct Case {
        const char* name;
        bool step;
        std::u16string description;
        std::u16string date;
    };
    const Case cases[] = {
        {"previous day", true, u"entry a", StationDateFormat::FromYearMonthDay(DateText(DayOf(today - 3 * 86400)))},
        {"periodic refresh", false, u"fresh a", todayDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.daysWithEntries = {today, today - 3 * 86400};
        log.description = u"entry ";
        page.list->StartPlaying();
        Settle();
        ASSERT_FALSE(page.Rows().empty());
        ASSERT_EQ(page.Rows()[0][2], todayDate);

        // Set only after the first rows are shown, so that just the read under test is held.
        log.held = std::make_shared<TestSupport::HeldRead>();
        if (c.step) {
            page.list->PreviousDay();
        } else {
            // The new text tells a refreshed page from the old one, which has the same date and
            // would otherwise look the same.
            log.description = u"fresh ";
            for (uint32_t i = 0; i < OperatorLogList::kQueryPeriodCycles; ++i)
                page.list->RunPollingCycle();
        }
        EXPECT_TRUE(log.held->AwaitHeld()) << "the caller returned only once the read had ended";
        // Cycles during the hold must neither blank the rows nor show part of the answer: the
        // sixth row is still entry f, five letters after a.
        for (int i = 0; i < 3; ++i)
            page.list->RunPollingCycle();
        ASSERT_EQ(page.Rows().size(), kVisibleRows);
        EXPECT_EQ(page.Rows()[0][2], todayDate);
        EXPECT_EQ(page.Rows()[5].back(), u"entry f");

        log.held->Release();
        Settle();
        ASSERT_FALSE(page.Rows().empty());
        EXPECT_EQ(page.Rows()[0][2], c.date);
        EXPECT_EQ(page.Rows()[0].back(), c.description);
        log.held.reset();
        page.list->StopPlaying();
    }
}

// A step whose held read fails once let go ends on the day shown, with its
// entries, and the operator is told once, when the answer comes.
TEST_F(OperatorLogListTest, AStepWhoseHeldReadFailsEndsOnTheDayShownAndTellsTheOperatorOnce)
{
    const int64_t today = TodayStart();
    log.daysWithEntries = {today};
    page.list->StartPlaying();
    Settle();
    log.held = std::make_shared<TestSupport::HeldRead>();
    // Set before the click, so it is in place when the read goes on after the hold.
    log.everyDayFails = true;
    page.list->PreviousDay();
    EXPECT_TRUE(log.held->AwaitHeld()) << "the click returned only once the read had ended";
    EXPECT_TRUE(page.window.messages.empty());
    log.held->Release();
    Settle();
    for (int i = 0; i < 3; ++i)
        page.list->RunPollingCycle();
    EXPECT_EQ(page.window.messages,
              std::vector<std::u16string>{u"The operator log could not be read from the server."});
    EXPECT_EQ(DateText(page.list->GetShownDay()), DateText(DayOf(today)));
    ASSERT_FALSE(page.Rows().empty());
    EXPECT_EQ(page.Rows()[0][2], StationDateFormat::FromYearMonthDay(DateText(DayOf(today))));
    log.held.reset();
}

// A list whose page goes while its read is held neither waits for the read
// nor is written to after it went: the read ends alone when the server
// answers.
TEST_F(OperatorLogListTest, AListThatGoesWhileItsReadIsHeldNeitherWaitsForItNorIsWrittenTo)
{
    const auto read = std::make_shared<TestSupport::HeldRead>();
    auto shown = std::make_unique<ShownList<OperatorLogList>>();
    // The callback shares ownership of the held read and touches nothing of the page, so it can
    // still finish after the page is gone.
    shown->application.getOperatorLog
        = [read](int32_t, int32_t, std::vector<OperatorLogReadEntry>& entries, int32_t& total,
                 std::chrono::local_seconds, std::chrono::local_seconds, const OperatorLogFilter&) {
              read->Hold();
              total = 1;
              entries.assign(1, LogRecord(u"2024-03-01", u"late"));
              return S_OK;
          };
    shown->list->StartPlaying();
    EXPECT_TRUE(read->AwaitHeld()) << "play started only once the read had ended";
    // Destroys the list, its page and the host while the read waits inside the callback.
    shown.reset();
    // The read is still held after the page went, so the page did not wait for its answer.
    // Releasing it then lets the read run out.
    EXPECT_TRUE(read->AwaitHeld()) << "the list waited for its read as it went";
    read->Release();
}

TEST_F(OperatorLogListTest, ContextMenuNeedsItsPropertyAndAPage)
{
    // The conditions are tried one at a time: first the property is false, then it is true but no
    // menu file is named.
    page.list->StartPlaying();
    const float x = page.ColumnMiddle(1);
    page.Click(0, 0, x);
    EXPECT_TRUE(page.window.GetFloatingFrames().empty()) << "AllowContextMenu is false by default";
    page.list->SetAllowContextMenu(true);
    page.Click(0, 0, x);
    EXPECT_TRUE(page.window.GetFloatingFrames().empty()) << "no FileName";
}

// --- EAS panel ---

EasPageEntry EasRecord(const std::u16string& description, const std::u16string& status, bool flashing)
{
    // Byte 9 is the flash mark, the description starts at byte 10 and the status at byte 92.
    EasPageEntry record{};
    record.data[9] = flashing ? 1 : 0;
    PutText(record.data, 10, description);
    PutText(record.data, 92, status);
    return record;
}

TEST(EasPanelListTest, RowsPageThroughTheHostAndOnlyTheStatusFlashes)
{
    ShownList<MPCEASPanelList> page;
    std::vector<std::pair<int32_t, int32_t>> queries;
    // Twenty rows named Cabin A to Cabin T; those with an odd index call and flash.
    page.application.getPanelEasPageData = [&](int32_t first, int32_t count, int32_t& total,
                                               std::vector<EasPageEntry>& entries) {
        queries.emplace_back(first, count);
        entries.clear();
        total = 20;
        for (int32_t i = first; i < first + count && i < total; ++i)
            entries.push_back(EasRecord(u"Cabin " + std::u16string(1, u'A' + i), i % 2 ? u"CALL" : u"OK", i % 2 != 0));
        return S_OK;
    };
    page.list->StartPlaying();
    ASSERT_EQ(queries.size(), 1u);
    auto rows = page.Rows();
    ASSERT_EQ(rows.size(), kVisibleRows);
    EXPECT_EQ(rows[1], (std::vector<std::u16string>{u"Cabin B", u"CALL"}));
    // Flashing is set on the status cell alone: the description of the same row stays steady, and
    // so does the status of a row without the mark.
    EXPECT_EQ(page.Cell(1, 1)->GetFlashMode(), ListViewSubItem::kFlashWithPhase);
    EXPECT_EQ(page.Cell(1, 0)->GetFlashMode(), ListViewSubItem::kFlashOff);
    EXPECT_EQ(page.Cell(0, 1)->GetFlashMode(), ListViewSubItem::kFlashOff);

    // Scrolled: the next cycle asks for the rows in view.
    page.list->GetScrollBar().SetValues(0, 20, 10, 1, kVisibleRows, false);
    page.list->RunPollingCycle();
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries.back(), std::make_pair(10, static_cast<int32_t>(kVisibleRows)));
    // Row 10 is the first in view, which is Cabin K, ten letters after A.
    EXPECT_EQ(page.Rows()[0][0], u"Cabin K");

    // A failed read: no rows.
    page.application.getPanelEasPageData = [](int32_t, int32_t, int32_t& total, std::vector<EasPageEntry>& entries) {
        entries.clear();
        total = 0;
        return S_OK;
    };
    for (uint32_t i = 0; i < MPCEASPanelList::kQueryPeriodCycles; ++i)
        page.list->RunPollingCycle();
    for (const auto& row : page.Rows())
        EXPECT_TRUE(row.empty());
}

// Counts the events of one object. The handlers are plain functions that get the log back through
// the context pointer, so the log has to outlive both connections.
struct ChangeLog {
    int changing = 0;
    int changed = 0;
    static void Changing(void* context, Object*, const PropertyChange&)
    {
        ++static_cast<ChangeLog*>(context)->changing;
    }
    static void Changed(void* context, Object*, const PropertyChange&) { ++static_cast<ChangeLog*>(context)->changed; }
};

TEST(EasPanelListTest, ShowingAShownColumnStillRaisesItsEvents)
{
    TestSupport::FakeDrawingApplication application;
    auto list = MakeObject<MPCEASPanelList>();
    ChangeLog log;
    const EventConnection changing = ConnectEventHandler<PropertyChangingEvent>(list.Get(), &ChangeLog::Changing, &log);
    const EventConnection changed = ConnectEventHandler<PropertyChangedEvent>(list.Get(), &ChangeLog::Changed, &log);
    const std::size_t columns = list->GetColumns().size();
    // Status is shown from the start, so the columns stay as they are, yet the call must raise one
    // event before and one after.
    list->SetColumnShown(MPCEASPanelList::kStatus, true, MPCEASPanelList::ShowPD(MPCEASPanelList::kStatus));
    EXPECT_EQ(log.changing, 1);
    EXPECT_EQ(log.changed, 1);
    EXPECT_EQ(list->GetColumns().size(), columns);
}

// --- mimic overview ---

class MimicOverviewListTest : public ::testing::Test {
protected:
    // Both callbacks are in place before play starts, as StartPlaying reads through them at once.
    void SetUp() override
    {
        page.application.getMimicOverviewEntries = [](std::vector<PageCycleEntry>& entries) {
            entries.assign(MimicOverviewList::kRowCount, PageCycleEntry{});
            entries[0].number = 12;
            entries[1].number = 300; // not in the server's list
            entries[3].number = 7;
            return static_cast<int32_t>(entries.size() * sizeof(PageCycleEntry));
        };
        page.application.enumMimics = [this](IEditorZentavialApplication::MimicMap& pages) {
            ++mimicReads;
            for (const auto& [number, title] : titles) {
                MimicListEntry entry{};
                entry.pageNumber = number;
                std::memcpy(entry.carried, title.data(), title.size() * sizeof(char16_t));
                pages.emplace(number, entry);
            }
            return S_OK;
        };
        page.list->StartPlaying();
    }

    std::vector<std::pair<int32_t, std::u16string>> titles{{7, u"Engine room"}, {12, u"Bilge <%s>"}};
    int mimicReads = 0;
    ShownList<MimicOverviewList> page;
};

TEST_F(MimicOverviewListTest, RowsShowKnownPagesOnly)
{
    const auto rows = page.Rows();
    ASSERT_EQ(rows.size(), kVisibleRows);
    // Page numbers are padded to three digits, 12 to 012, and a title is shown as it stands,
    // format marks included. Page 300 is missing from the titles, so its row keeps only its
    // position.
    EXPECT_EQ(rows[0], (std::vector<std::u16string>{u"1", u"012", u"Bilge <%s>"}));
    EXPECT_EQ(rows[1], (std::vector<std::u16string>{u"2", u"", u""}));
    EXPECT_EQ(rows[2], (std::vector<std::u16string>{u"3", u"", u""}));
    EXPECT_EQ(rows[3], (std::vector<std::u16string>{u"4", u"007", u"Engine room"}));

    // Descriptions are read again on the period; a page gone from the server goes.
    titles.erase(titles.begin());
    for (uint32_t i = 0; i < MimicOverviewList::kQueryPeriodCycles; ++i)
        page.list->RunPollingCycle();
    // Page 7 was the first title and is gone, so the row at position 4 loses its number as well as
    // its text.
    EXPECT_EQ(page.Rows()[3], (std::vector<std::u16string>{u"4", u"", u""}));
}

TEST_F(MimicOverviewListTest, ClickOnADescriptionDisplaysItsPage)
{
    const float description = page.ColumnMiddle(2);
    // The four clicks in turn: page 7, an empty row, a press and release on different rows, which
    // does nothing, and the position column, which only selects.
    page.Click(3, 3, description);
    page.Click(2, 2, description);
    page.Click(0, 3, description);
    page.Click(0, 0, page.ColumnMiddle(0));
    // The empty entry asks for page 0, the main window's default page.
    EXPECT_EQ(page.window.displayedPages, (std::vector<int32_t>{7, 0}));
    EXPECT_EQ(page.list->GetSelectedRow(), 0) << "only the press outside the descriptions selects";
}

// --- group overview ---

PageCycleEntry GroupRecord(int32_t group)
{
    // A group above 0 is marked present; -1 makes the filler for rows without a group.
    PageCycleEntry record{};
    record.number = group;
    record.present = group > 0 ? 1 : 0;
    return record;
}

TEST(GroupOverviewListRange, RangesKeepTheirOrderEachAscending)
{
    std::vector<PageCycleEntry> host;
    // The host's order runs downwards from 80, so an ascending result can only come from the range
    // text.
    for (int32_t g = 80; g >= 1; --g)
        host.push_back(GroupRecord(g));
    host.resize(GroupOverviewList::kRowCount, GroupRecord(-1));
    struct Case {
        const char16_t* range;
        std::vector<int32_t> groups;
    };
    std::vector<int32_t> expected;
    for (int32_t g = 40; g <= 42; ++g)
        expected.push_back(g);
    for (int32_t g = 1; g <= 3; ++g)
        expected.push_back(g);
    // Ranges come out in the order written, and a group named twice is shown twice. Parts that
    // give no number or no complete range, as x, 9- and -, are skipped, and so is the empty part
    // after a last comma.
    const Case cases[] = {
        {u"40-42,1-3", expected}, {u"7", {7}}, {u"5-6,6", {5, 6, 6}}, {u"x,9-,-,3", {3}}, {u"2,", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range, c.range + std::char_traits<char16_t>::length(c.range)));
        std::vector<PageCycleEntry> records = host;
        GroupOverviewList::ApplyGroupRange(StringBuffer(c.range), records);
        ASSERT_EQ(records.size(), GroupOverviewList::kRowCount);
        std::vector<int32_t> shown;
        // The table keeps its full length; rows the ranges do not fill are told by a number not
        // above 0 and left out here.
        for (const PageCycleEntry& record : records) {
            if (record.number > 0)
                shown.push_back(record.number);
        }
        EXPECT_EQ(shown, c.groups);
    }
    // No range named: the host's order stays.
    std::vector<PageCycleEntry> records = host;
    GroupOverviewList::ApplyGroupRange(StringBuffer(u"abc"), records);
    EXPECT_EQ(records[0].number, 80);
}

class GroupOverviewListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.application.getGroupOverviewEntries = [](std::vector<PageCycleEntry>& entries) {
            entries.assign(GroupOverviewList::kRowCount, GroupRecord(-1));
            entries[0] = GroupRecord(3);
            entries[1] = GroupRecord(5);
            entries[2] = GroupRecord(9); // no description
            entries[3] = GroupRecord(12);
            return static_cast<int32_t>(entries.size() * sizeof(PageCycleEntry));
        };
        page.application.getGroupOverview = [this](auto& groups, auto& alarms, auto& logging) {
            // names is read again on each call; group 9 is missing from it, so its row has no text
            // to show.
            for (const auto& [group, name] : names) {
                GroupListEntry entry{};
                entry.groupNumber = group;
                std::u16string(name).copy(entry.name, 41);
                groups.emplace(group, entry);
            }
            // Each group number gets zero counts and a zero logging word, so the lines below only
            // fill in the ones that differ. Group 12 stays at 0 and is thus not loggable.
            for (int32_t group = 0; group < 256; ++group) {
                alarms.emplace(group, AlarmGroupCounts{});
                logging.emplace(group, uint16_t{0});
            }
            alarms[3].unacknowledged = 1;
            alarms[5].acknowledgedActive = 2;
            logging[3] = 0x0101; // loggable, on
            logging[5] = 0x0201; // loggable, off
            return S_OK;
        };
        // Records the switch, then refuses it with a text, so a test can see both the request and
        // what the operator is told.
        page.application.setGroupLogging = [this](int32_t group, int32_t enable, StringBuffer& message) {
            loggingSwitches.emplace_back(group, enable);
            message = StringBuffer(u"Group logging is running");
            return E_FAIL;
        };
        page.list->StartPlaying();
    }

    std::vector<std::pair<int32_t, std::u16string>> names{{3, u"Main engine"}, {5, u"Boiler"}, {12, u"Pumps"}};
    std::vector<std::pair<int32_t, int32_t>> loggingSwitches;
    ShownList<GroupOverviewList> page;
};

TEST_F(GroupOverviewListTest, RowsShowGroupsWithLoggingAndAlarmState)
{
    // Index is hidden without a debugger: Pos, Group, Log, Description.
    const auto rows = page.Rows();
    ASSERT_EQ(rows.size(), kVisibleRows);
    EXPECT_EQ(rows[0], (std::vector<std::u16string>{u"1", u"003", u"ON", u"Main engine"}));
    EXPECT_EQ(rows[1], (std::vector<std::u16string>{u"2", u"005", u"OFF", u"Boiler"}));
    EXPECT_TRUE(rows[2].empty()) << "a group without a description stays blank";
    EXPECT_EQ(rows[3], (std::vector<std::u16string>{u"4", u"012", u"", u"Pumps"}));
    // An unacknowledged alarm makes the description of group 3 flash; group 5 has only
    // acknowledged ones and stands on red.
    EXPECT_EQ(page.Cell(0, 3)->GetFlashMode(), ListViewSubItem::kFlashWithPhase);
    EXPECT_EQ(page.Cell(1, 3)->GetBackgroundColor(), Color::AlarmRed);
    // A loggable group has its log cell filled like a button, and group 12, which is not, keeps it
    // transparent.
    EXPECT_EQ(page.Cell(1, 2)->GetBackgroundColor(), Color::ButtonFill);
    EXPECT_EQ(page.Cell(3, 2)->GetBackgroundColor(), Color::Transparent);
    EXPECT_EQ(page.application.cancelledGroupPageRequests, 1);
}

TEST_F(GroupOverviewListTest, RowClicksOpenTheGroupAndTheLogCellSwitchesLogging)
{
    // Description: the main window opens the group page (no group list beside).
    page.Click(1, 1, page.ColumnMiddle(3));
    // Log cell: the group opens and its logging switches; the refusal is shown.
    page.Click(0, 0, page.ColumnMiddle(2));
    // Released on another row: nothing.
    page.Click(0, 1, page.ColumnMiddle(3));
    // Two groups opened from three clicks: group 5 by its description and group 3 by its log cell.
    // The log cell alone also switched logging.
    EXPECT_EQ(page.application.groupPageRequests,
              (std::vector<std::tuple<int32_t, int32_t, bool>>{{5, 1, true}, {3, 0, true}}));
    EXPECT_EQ(loggingSwitches, (std::vector<std::pair<int32_t, int32_t>>{{3, 1}}));
    EXPECT_EQ(page.window.messages, (std::vector<std::u16string>{u"Group logging is running"}));
}

TEST_F(GroupOverviewListTest, WithoutTheLogColumnRowClicksOnlySelect)
{
    // With Log gone, position 2 is the description, the cell that opened the group page in the
    // test before.
    page.list->SetColumnShown(GroupOverviewList::kLog, false, GroupOverviewList::ShowPD(GroupOverviewList::kLog));
    page.Click(1, 1, page.ColumnMiddle(2));
    EXPECT_TRUE(page.application.groupPageRequests.empty());
    EXPECT_EQ(page.list->GetSelectedRow(), 1);
}

} // namespace
