#include "Mimics/DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"

#include "Mimics/DrawingD2D/WindowsElements/ScriptedAlarmHost.h"
#include "Mimics/DrawingLib/Elements/ShapeTestSupport.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/CivilSeconds.h"
#include "TestSupport/HeldRead.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/TimeZoneGuard.h"
#include "platform/TimeBases.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;
using WindowsElementsTests::Number;
using WindowsElementsTests::SetText;

namespace {

constexpr float kRowHeight = 16.0f;
constexpr int64_t kDaySeconds = 86400;
// 2024-03-10 12:00:00 UTC
constexpr int64_t kHistoryNowSeconds = 1710072000;

std::u16string DateText(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm c{};
    gmtime_r(&t, &c);
    // Room for any int fields, though a real date takes ten characters.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", c.tm_year + 1900, c.tm_mon + 1, c.tm_mday);
    return std::u16string(buffer, buffer + 10);
}

AlarmSummaryRecord Record(int32_t n, const std::u16string& date)
{
    AlarmSummaryRecord r{};
    r.channelNumber = n == 0 ? 0 : 1000 + n;
    SetText(r.tagName, 11, u"H" + Number(n));
    SetText(r.text26, 11, date);
    SetText(r.text48, 11, u"10:00:" + Number(n % 60));
    SetText(r.text94, 41, u"History " + Number(n));
    SetText(r.text176, 16, u"1.5");
    SetText(r.text266, 4, u"5");
    SetText(r.text296, 12, u"s");
    reinterpret_cast<uint8_t*>(&r)[322] = n % 2 == 0 ? 1 : 0;
    return r;
}

// A history list of ten visible rows over a scripted summary and days.
class AlarmHistoryListTest : public ShapeTests::ShownShapeTest<AlarmHistoryList> {
protected:
    struct DayRequest {
        int32_t first;
        int32_t count;
        int64_t from;
        int64_t to;
        std::optional<GroupTable> groups;
        int32_t rangeCount;
        std::vector<ChannelRange> ranges;
    };

    AlarmHistoryListTest()
    {
        application.scheduler = &scheduler;
        application.currentTimeSeconds = kHistoryNowSeconds;
        shape->SetBounds({0.0f, 0.0f, 900.0f, 2.0f + kRowHeight + 10.0f * kRowHeight}, true);
        application.getSummaryList
            = [this](int32_t first, int32_t capacity, int32_t& total, std::vector<AlarmSummaryRecord>& records) {
                  summaryRequests.emplace_back(first, capacity);
                  if (held)
                      held->Hold();
                  EXPECT_GE(records.size(), static_cast<std::size_t>(capacity));
                  std::fill(records.begin(), records.end(), AlarmSummaryRecord{});
                  for (int32_t i = 0; i < capacity && first + i < static_cast<int32_t>(summary.size()); ++i)
                      records[static_cast<std::size_t>(i)] = summary[static_cast<std::size_t>(first + i)];
                  total = static_cast<int32_t>(summary.size());
                  return S_OK;
              };
        application.getSummaryListDetails
            = [this](int32_t first, int32_t count, std::vector<AlarmSummaryRecord>& records, int32_t& total,
                     const std::chrono::local_seconds* from, const std::chrono::local_seconds* to,
                     const GroupTable* groups, int32_t rangeCount, const ChannelRange* ranges) {
                  const auto seconds = [](const std::chrono::local_seconds* reading) -> int64_t {
                      return reading != nullptr ? reading->time_since_epoch().count() : -1;
                  };
                  DayRequest request{first, count, seconds(from), seconds(to), std::nullopt, rangeCount, {}};
                  if (groups != nullptr)
                      request.groups = *groups;
                  if (ranges != nullptr)
                      request.ranges.assign(ranges, ranges + rangeCount);
                  dayRequests.push_back(request);
                  if (held)
                      held->Hold();
                  records.clear();
                  if (answerDelay.count() > 0)
                      std::this_thread::sleep_for(answerDelay);
                  if (failingDays.count(request.from / kDaySeconds) != 0 || everyDayFails)
                      return E_FAIL;
                  const auto it = days.find(request.from / kDaySeconds);
                  total = it == days.end() ? 0 : it->second;
                  for (int32_t i = first; i < first + count && i < total; ++i)
                      records.push_back(Record(i + 1, DateText(request.from)));
                  return S_OK;
              };
    }
    ~AlarmHistoryListTest() override { shape->StopPlaying(); }

    AlarmHistoryList& List() { return *shape; }
    std::u16string Cell(std::size_t row, uint32_t cell)
    {
        const ListView::Items& items = List().GetItems();
        if (row >= items.size() || !items[row] || cell >= items[row]->GetSubItemCount())
            return u"<none>";
        ITextLayout* layout = items[row]->GetSubItem(cell)->GetTextLayout();
        return layout ? std::u16string(layout->GetText().View()) : u"";
    }
    uint32_t Column(uint32_t id)
    {
        uint32_t position = 0;
        for (uint32_t i = 0; i < id; ++i)
            position += List().IsColumnShown(i) ? 1 : 0;
        return position;
    }
    void Tick(int cycles) { scheduler.AdvanceBy(static_cast<uint64_t>(cycles) * ChannelXXXList::kPollIntervalMs); }
    // The reads asked land: each answer comes and the next cycle takes it,
    // until no read is on its way.
    void Settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const ListReadWorker::State state = List().GetReadState();
            if (state == ListReadWorker::State::kIdle)
                return;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a read never ended";
            if (state == ListReadWorker::State::kEnded)
                Tick(1);
            else
                std::this_thread::yield();
        }
    }
    void FillSummary(int32_t count)
    {
        summary.clear();
        for (int32_t n = 0; n < count; ++n)
            summary.push_back(Record(n, u"2024-03-01"));
    }

    TestSupport::ManualScheduler scheduler;
    std::vector<AlarmSummaryRecord> summary;
    std::vector<std::pair<int32_t, int32_t>> summaryRequests;
    // Rows by day number (seconds / 86400).
    std::map<int64_t, int32_t> days;
    // Days whose read fails, by day number; or every day's, after the delay.
    std::set<int64_t> failingDays;
    bool everyDayFails = false;
    std::chrono::milliseconds answerDelay{0};
    std::vector<DayRequest> dayRequests;
    // Set: every read waits for the test's release.
    std::shared_ptr<TestSupport::HeldRead> held;
};

TEST_F(AlarmHistoryListTest, RegisteredWithFifteenProperties)
{
    const char16_t name[] = u"AlarmHistoryList";
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 16);
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->GetDescriptors().size(), 15u);
    EXPECT_EQ(std::u16string(type->GetDescriptors()[12]->GetName()), u"ShowAcknowledge");
    EXPECT_EQ(std::u16string(type->GetDescriptors()[13]->GetName()), u"ChannelFilter");
    EXPECT_TRUE(List().IsColumnShown(ChannelXXXList::kAcknowledge));
    EXPECT_TRUE(List().IsColumnShown(ChannelXXXList::kHighLimit));
}

TEST_F(AlarmHistoryListTest, PagesThroughALongHistoryAScreenfulAtATime)
{
    FillSummary(1000);
    List().StartPlaying();
    Settle();
    ASSERT_EQ(summaryRequests.size(), 1u);
    EXPECT_EQ(summaryRequests[0], std::make_pair(0, 10));
    EXPECT_EQ(List().GetScrollBar().GetMaximum(), 1000);
    EXPECT_EQ(Cell(0, Column(ChannelXXXList::kTag)), u"H0");

    for (const int64_t position : {10, 500, 990}) {
        SCOPED_TRACE(position);
        List().GetScrollBar().SetValues(0, 1000, position, 1, 10, false);
        Tick(1);
        Settle();
        EXPECT_EQ(summaryRequests.back(), std::make_pair(static_cast<int32_t>(position), 10));
        for (std::size_t row = 0; row < 10; ++row)
            EXPECT_EQ(Cell(row, Column(ChannelXXXList::kTag)), u"H" + Number(position + static_cast<int64_t>(row)));
    }
    // No new query until the period passes.
    const std::size_t before = summaryRequests.size();
    Tick(148);
    EXPECT_EQ(summaryRequests.size(), before);
    Tick(2);
    Settle();
    EXPECT_GT(summaryRequests.size(), before);
}

TEST_F(AlarmHistoryListTest, CellsAreTheHostsTexts)
{
    FillSummary(3);
    List().StartPlaying();
    Settle();
    EXPECT_EQ(Cell(1, Column(ChannelXXXList::kChannel)), u"01001");
    EXPECT_EQ(Cell(1, Column(ChannelXXXList::kValue)), u"1.5");
    EXPECT_EQ(Cell(1, Column(ChannelXXXList::kDelay)), u"5s");
    EXPECT_EQ(Cell(1, Column(ChannelXXXList::kAcknowledge)), u"UnA");
    EXPECT_EQ(Cell(2, Column(ChannelXXXList::kAcknowledge)), u"Ack");
    // A line of no channel shows neither number nor acknowledge text.
    EXPECT_EQ(Cell(0, Column(ChannelXXXList::kChannel)), u"");
    EXPECT_EQ(Cell(0, Column(ChannelXXXList::kAcknowledge)), u"");
    // Rows past the history are not built.
    EXPECT_FALSE(List().GetItems()[3]);
}

TEST_F(AlarmHistoryListTest, NumbersCarryTheClientsDecimalSeparator)
{
    application.decimalSeparator = u",";
    FillSummary(3);
    SetText(summary[1].text220, 11, u"80.5");
    SetText(summary[1].text242, 12, u"95.5");
    // A delay whose number the server cut between its two parts.
    SetText(summary[1].text266, 4, u"12");
    SetText(summary[1].text296, 12, u".5s");
    List().StartPlaying();
    Settle();
    EXPECT_EQ(Cell(1, Column(ChannelXXXList::kValue)), u"1,5");
    EXPECT_EQ(Cell(1, Column(ChannelXXXList::kLowLimit)), u"80,5");
    EXPECT_EQ(Cell(1, Column(ChannelXXXList::kHighLimit)), u"95,5");
    EXPECT_EQ(Cell(1, Column(ChannelXXXList::kDelay)), u"12,5s");
}

// The server dates its lines year-month-day; the list shows them as the
// status bar writes dates.
TEST_F(AlarmHistoryListTest, DatesFollowTheStationsDateFormat)
{
    FillSummary(2);
    struct Case {
        QLocale locale;
        const char16_t* date;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), u"01.03.2024"},
        {QLocale(QLocale::English, QLocale::UnitedStates), u"03/01/2024"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), u"2024-03-01"},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        SCOPED_TRACE(c.locale.name().toStdString());
        List().StopPlaying();
        List().StartPlaying();
        Settle();
        EXPECT_EQ(Cell(1, Column(ChannelXXXList::kDate)), c.date);
    }
    QLocale::setDefault(previous);
}

// A narrow list still shows whole dates and times: those columns keep the
// width a date and a time need, the others share the rest.
TEST_F(AlarmHistoryListTest, DateAndTimeColumnsHoldAWholeDateAndTime)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    List().SetBounds({0.0f, 0.0f, 700.0f, 200.0f}, true);
    for (const uint32_t id : {ChannelXXXList::kDate, ChannelXXXList::kTime}) {
        const ListViewColumn& column = *List().GetColumns()[Column(id)];
        const StringBuffer usual(id == ChannelXXXList::kDate ? u"28.12.2026" : u"00:00:00.0");
        EXPECT_GE(column.GetWidth(), List().LeastColumnWidth(column, usual)) << "column " << id;
    }
    float sum = 0.0f;
    for (const auto& column : List().GetColumns())
        sum += column->GetWidth();
    EXPECT_NEAR(sum, List().GetWidth() - 2.0f * List().GetBorderWidth() - List().GetVertScrollBarSize(), 0.01f);
    QLocale::setDefault(previous);
}

TEST_F(AlarmHistoryListTest, ClickAcknowledgesTheRowsChannelWithFreshRecords)
{
    FillSummary(3);
    std::vector<int32_t> read;
    std::vector<AlarmListEntry> acknowledged;
    application.readChannelBlocks = [&](const std::vector<int32_t>& channels, auto& values, auto&) {
        read = channels;
        values[channels[0]] = _CHANUPDATERECORD{};
        return S_OK;
    };
    application.acknowledgeAlarmEntries = [&](const std::vector<AlarmListEntry>& entries, const auto& values) {
        acknowledged = entries;
        EXPECT_EQ(values.count(entries[0].channelNumber), 1u);
        return S_OK;
    };
    List().StartPlaying();
    Settle();
    const Rect rows = List().GetRowsArea();
    Element* capture = nullptr;
    List().OnMouseDown(&window, true, rows.x + 5.0f, rows.y + 2.5f * kRowHeight, capture);
    List().OnMouseUp(&window, true, rows.x + 5.0f, rows.y + 2.5f * kRowHeight);
    EXPECT_EQ(read, std::vector<int32_t>{1002});
    ASSERT_EQ(acknowledged.size(), 1u);
    EXPECT_EQ(acknowledged[0].channelNumber, 1002);
    EXPECT_EQ(acknowledged[0].eventTime, 0u);
    EXPECT_EQ(acknowledged[0].alarmState, 0);
}

TEST_F(AlarmHistoryListTest, TheMenuOfALineOfNoChannelHoldsNoChannelClickedBefore)
{
    FillSummary(3);
    std::vector<AlarmListEntry> acknowledged;
    application.readChannelBlocks = [&](const std::vector<int32_t>& channels, auto& values, auto&) {
        values[channels[0]] = _CHANUPDATERECORD{};
        return S_OK;
    };
    application.acknowledgeAlarmEntries = [&](const std::vector<AlarmListEntry>& entries, const auto&) {
        acknowledged.insert(acknowledged.end(), entries.begin(), entries.end());
        return S_OK;
    };
    List().SetFileName(StringBuffer(u"menu.vemx"));
    List().StartPlaying();
    Settle();
    const Rect rows = List().GetRowsArea();
    const auto click = [&](int row) {
        Element* capture = nullptr;
        const float y = rows.y + (static_cast<float>(row) + 0.5f) * kRowHeight;
        List().OnMouseDown(&window, true, rows.x + 5.0f, y, capture);
        List().OnMouseUp(&window, true, rows.x + 5.0f, y);
    };
    click(2);
    EXPECT_EQ(List().GetContextMenu()->GetEntry().channelNumber, 1002);
    click(0);
    EXPECT_EQ(List().GetContextMenu()->GetEntry().channelNumber, 0);
    EXPECT_EQ(List().GetContextMenu()->GetEntry().eventTime, 0u);
    EXPECT_TRUE(acknowledged.empty());
}

TEST(AlarmHistoryListFilters, GroupFilterNamesGroupsBelow256)
{
    struct Case {
        std::u16string text;
        bool named;
        std::vector<int32_t> groups;
    };
    const Case cases[] = {
        {u"4-12,20", true, {4, 5, 6, 7, 8, 9, 10, 11, 12, 20}},
        {u"300", false, {}},
        {u"0", true, {0}},
        {u"", false, {}},
        {u"abc", true, {0}},
        {u"250-300", true, {250, 251, 252, 253, 254, 255}},
        {u"99999999999", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        GroupTable table{};
        EXPECT_EQ(AlarmHistoryList::ParseGroupFilter(StringBuffer(c.text), table), c.named);
        std::vector<int32_t> named;
        for (int32_t g = 0; g < 256; ++g) {
            if (table.entries[g] != 0) {
                EXPECT_EQ(table.entries[g], 3);
                named.push_back(g);
            }
        }
        EXPECT_EQ(named, c.groups);
    }
}

TEST(AlarmHistoryListFilters, ChannelFilterGivesOnePairPerItem)
{
    struct Case {
        std::u16string text;
        bool any;
        std::vector<std::pair<int32_t, int32_t>> pairs;
    };
    const Case cases[] = {
        {u"108030-108039", true, {{108030, 108039}}},
        {u"108031", true, {{108031, 108031}}},
        {u"abc", false, {{0, 0}}},
        {u"0", false, {{0, 0}}},
        {u"5-3,1001", true, {{0, 0}, {1001, 1001}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        std::vector<ChannelRange> ranges;
        EXPECT_EQ(AlarmHistoryList::ParseChannelFilter(StringBuffer(c.text), ranges), c.any);
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (const ChannelRange& r : ranges)
            pairs.emplace_back(r.lower, r.upper);
        EXPECT_EQ(pairs, c.pairs);
    }
}

TEST_F(AlarmHistoryListTest, FilterChangeQueriesAtOnceButTheSummaryIgnoresIt)
{
    FillSummary(3);
    List().StartPlaying();
    Settle();
    summaryRequests.clear();
    List().SetChannelFilter(StringBuffer(u"1001"));
    Tick(1);
    Settle();
    EXPECT_EQ(summaryRequests.size(), 1u);
    EXPECT_TRUE(dayRequests.empty());
}

TEST_F(AlarmHistoryListTest, LanguageChangeQueriesAgainAtTheNextCycle)
{
    FillSummary(3);
    List().StartPlaying();
    Settle();
    summaryRequests.clear();
    Tick(5);
    EXPECT_TRUE(summaryRequests.empty());
    List().OnLanguageChanged();
    Tick(1);
    Settle();
    EXPECT_EQ(summaryRequests.size(), 1u);
}

// The rows' dates and times are the host's texts in the display zone: a
// switch between GMT and local time has them asked for again at the next
// cycle, and today taken again in the new zone.
TEST_F(AlarmHistoryListTest, ATimeBaseSwitchQueriesAgainAtTheNextCycleAndTakesTodayAnew)
{
    TestSupport::TimeZoneGuard zone("Australia/Brisbane"); // UTC+10, no daylight saving
    // 2024-03-09 20:00:00 UTC, 06:00 on the 10th in Brisbane.
    application.currentTimeSeconds = 1710014400;
    application.localDisplay = false;
    FillSummary(3);
    List().StartPlaying();
    Settle();
    ASSERT_EQ(List().GetShownDay().tm_mday, 9);
    summaryRequests.clear();
    Tick(5);
    ASSERT_TRUE(summaryRequests.empty());
    application.localDisplay = true;
    List().OnTimeBaseChanged();
    EXPECT_EQ(List().GetShownDay().tm_mday, 10);
    Tick(1);
    Settle();
    EXPECT_FALSE(summaryRequests.empty());
}

TEST_F(AlarmHistoryListTest, PreviousDaySkipsEmptyDaysAndPassesTheFilters)
{
    const int64_t today = kHistoryNowSeconds / kDaySeconds;
    days[today - 3] = 25;
    List().SetGroupFilter(StringBuffer(u"4-5"));
    List().SetChannelFilter(StringBuffer(u"abc"));
    List().StartPlaying();
    Settle();
    List().PreviousDay();
    Settle();
    EXPECT_TRUE(List().IsDayMode());
    ASSERT_EQ(dayRequests.size(), 3u);
    const DayRequest& last = dayRequests.back();
    EXPECT_EQ(last.from, (today - 3) * kDaySeconds);
    EXPECT_EQ(last.to, (today - 3) * kDaySeconds + kDaySeconds - 1);
    EXPECT_EQ(last.first, 0);
    ASSERT_TRUE(last.groups.has_value());
    EXPECT_EQ(last.groups->entries[4], 3);
    EXPECT_EQ(last.groups->entries[0], 0);
    EXPECT_EQ(last.rangeCount, 1);
    EXPECT_TRUE(last.ranges.empty());
    EXPECT_EQ(List().GetScrollBar().GetMaximum(), 25);
    EXPECT_EQ(Cell(0, Column(ChannelXXXList::kDate)),
              StationDateFormat::FromYearMonthDay(DateText((today - 3) * kDaySeconds)));

    // Day mode pages through the day as the summary does.
    List().GetScrollBar().SetValues(0, 25, 15, 1, 10, false);
    Tick(1);
    Settle();
    EXPECT_EQ(dayRequests.back().first, 15);
    EXPECT_EQ(dayRequests.back().from, (today - 3) * kDaySeconds);
    EXPECT_EQ(Cell(0, Column(ChannelXXXList::kTag)), u"H16");
}

TEST_F(AlarmHistoryListTest, PreviousDayWithoutHistoryStopsAfterOneYear)
{
    List().StartPlaying();
    Settle();
    List().PreviousDay();
    Settle();
    // Every day back to a year before today, then the last good day (today).
    EXPECT_GE(dayRequests.size(), 365u);
    EXPECT_LE(dayRequests.size(), 367u);
    const std::tm& shown = List().GetShownDay();
    EXPECT_EQ(shown.tm_year + 1900, 2024);
    EXPECT_EQ(shown.tm_mon + 1, 3);
    EXPECT_EQ(shown.tm_mday, 10);
}

TEST_F(AlarmHistoryListTest, NextDayFromTheLastDayWithRowsStaysThere)
{
    const int64_t today = kHistoryNowSeconds / kDaySeconds;
    days[today - 1] = 4;
    List().StartPlaying();
    Settle();
    List().PreviousDay();
    Settle();
    ASSERT_EQ(List().GetShownDay().tm_mday, 9);
    dayRequests.clear();
    List().NextDay();
    Settle();
    // Today and tomorrow are tried, then the list goes back to the 9th.
    EXPECT_EQ(dayRequests.size(), 2u);
    EXPECT_EQ(List().GetShownDay().tm_mday, 9);
}

// A day the server cannot give ends a day step on the day shown, with its
// rows, after that one read: it is not a day without rows to walk over, and
// a server that fails or answers only at its time-out must not hold the
// screen for a year of reads.
TEST_F(AlarmHistoryListTest, ADayStepEndsAtTheFirstDayThatCannotBeRead)
{
    const int64_t today = kHistoryNowSeconds / kDaySeconds;
    struct Case {
        const char* name;
        bool next;
        std::set<int64_t> failing;
        bool everyDay;
        std::chrono::milliseconds delay;
        std::size_t reads;
    };
    const Case cases[] = {
        {"the day before fails", false, {today - 2}, false, {}, 1},
        {"a day after three empty ones fails", false, {today - 5}, false, {}, 4},
        {"the day after fails", true, {today}, false, {}, 1},
        {"no day can be read", false, {}, true, {}, 1},
        {"every read answers late and fails", false, {}, true, std::chrono::milliseconds(20), 1},
        {"every read fails on the way forward", true, {}, true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        days = {{today - 1, 4}, {today - 7, 2}};
        failingDays.clear();
        everyDayFails = false;
        answerDelay = {};
        List().StartPlaying();
        Settle();
        List().PreviousDay();
        Settle();
        ASSERT_EQ(List().GetShownDay().tm_mday, 9);
        ASSERT_EQ(Cell(0, Column(ChannelXXXList::kTag)), u"H1");

        failingDays = c.failing;
        everyDayFails = c.everyDay;
        answerDelay = c.delay;
        dayRequests.clear();
        window.messages.clear();
        if (c.next)
            List().NextDay();
        else
            List().PreviousDay();
        Settle();
        EXPECT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(dayRequests.size(), c.reads);
        EXPECT_EQ(List().GetShownDay().tm_mday, 9);
        EXPECT_EQ(List().GetScrollBar().GetMaximum(), 4);
        Tick(1);
        Settle();
        EXPECT_EQ(Cell(0, Column(ChannelXXXList::kTag)), u"H1");
        EXPECT_EQ(Cell(0, Column(ChannelXXXList::kDate)),
                  StationDateFormat::FromYearMonthDay(DateText((today - 1) * kDaySeconds)));
        List().StopPlaying();
    }
}

// A walk that finds no day with rows ends on the last day that had them,
// whose rows come at the next cycle: the list is not left empty until its
// period comes round.
TEST_F(AlarmHistoryListTest, AWalkThatFindsNoDayShowsTheRowsOfTheDayItEndsOnAtTheNextCycle)
{
    const int64_t today = kHistoryNowSeconds / kDaySeconds;
    days[today] = 3;
    List().StartPlaying();
    Settle();
    Tick(1);
    Settle();
    const std::u16string todayDate = StationDateFormat::FromYearMonthDay(DateText(today * kDaySeconds));
    for (const bool next : {false, true}) {
        SCOPED_TRACE(next ? "next day" : "previous day");
        if (next)
            List().NextDay();
        else
            List().PreviousDay();
        Settle();
        EXPECT_EQ(List().GetShownDay().tm_mday, 10);
        dayRequests.clear();
        Tick(1);
        Settle();
        ASSERT_FALSE(dayRequests.empty());
        EXPECT_EQ(dayRequests.back().from, today * kDaySeconds);
        EXPECT_EQ(Cell(0, Column(ChannelXXXList::kDate)), todayDate);
        EXPECT_EQ(Cell(2, Column(ChannelXXXList::kTag)), u"H3");
    }
}

// Midnight changes today as a switch of the time base does: a day list on
// today goes on to the new day at its next period, and Next Day reaches it,
// in every zone and on the night before the autumn change.
TEST_F(AlarmHistoryListTest, ADayListLeftOpenPastMidnightTakesTheNewDay)
{
    constexpr int64_t kTwentyFourth = 1792800000 / kDaySeconds; // 2026-10-24
    constexpr int64_t kMidnightPassed = 20;
    for (const char* zone : {"UTC", "Europe/Berlin", "Asia/Kathmandu"}) {
        TestSupport::TimeZoneGuard guard(zone);
        // 23:59:50 of the 24th as the zone reads it.
        const int64_t before = TestSupport::LocalSeconds(2026, 10, 24, 23, 59, 50);
        for (const bool byNextDay : {false, true}) {
            SCOPED_TRACE(std::string(zone) + (byNextDay ? " next day" : " next period"));
            days = {{kTwentyFourth - 1, 5}, {kTwentyFourth, 4}, {kTwentyFourth + 1, 3}};
            application.localDisplay = true;
            application.currentTimeSeconds = before;
            List().StartPlaying();
            Settle();
            ASSERT_EQ(List().GetShownDay().tm_mday, 24);
            List().PreviousDay();
            Settle();
            ASSERT_EQ(List().GetShownDay().tm_mday, 23);
            if (!byNextDay) {
                List().NextDay();
                Settle();
                ASSERT_EQ(List().GetShownDay().tm_mday, 24);
            }
            application.currentTimeSeconds = before + kMidnightPassed;
            dayRequests.clear();
            if (byNextDay) {
                // The second step is asked while the first is read.
                List().NextDay();
                List().NextDay();
                Settle();
            } else {
                Tick(static_cast<int>(AlarmHistoryList::kQueryPeriodCycles));
                Settle();
            }
            EXPECT_EQ(List().GetShownDay().tm_mday, 25);
            ASSERT_FALSE(dayRequests.empty());
            EXPECT_EQ(dayRequests.back().from, (kTwentyFourth + 1) * kDaySeconds);
            List().StopPlaying();
        }
    }
}

// Today is the date the station shows, on which the days it steps through
// lie: east of UTC under GMT between midnight UTC and midnight on the PC's
// clock that is the UTC date still, under local time the PC's date already.
// NextDay reaches it.
TEST_F(AlarmHistoryListTest, TodayIsTheShownDateEastOfUtc)
{
    TestSupport::TimeZoneGuard zone("Australia/Brisbane"); // UTC+10, no daylight saving
    struct Case {
        bool localDisplay;
        int64_t utcSeconds;
    };
    // 2024-03-10 03:00:00 UTC, 13:00 in Brisbane; 2024-03-09 20:00:00 UTC, 06:00 on the 10th there.
    const Case cases[] = {{false, 1710039600}, {true, 1710014400}};
    constexpr int64_t kTenth = 1710028800 / kDaySeconds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localDisplay ? "local" : "GMT");
        days.clear();
        days[kTenth - 1] = 4;
        days[kTenth] = 2;
        application.currentTimeSeconds = c.utcSeconds;
        application.localDisplay = c.localDisplay;
        List().StartPlaying();
        Settle();
        EXPECT_EQ(List().GetShownDay().tm_mday, 10);
        List().PreviousDay();
        Settle();
        ASSERT_EQ(List().GetShownDay().tm_mday, 9);
        List().NextDay();
        Settle();
        EXPECT_EQ(List().GetShownDay().tm_mday, 10);
        ASSERT_FALSE(dayRequests.empty());
        EXPECT_EQ(dayRequests.back().from, kTenth * kDaySeconds);
        List().StopPlaying();
    }
}

// A read the server holds holds neither the click nor the cycle that asked
// for it: the rows shown stay as they were while it is held, and its whole
// answer is swapped in at a cycle once it came.
TEST_F(AlarmHistoryListTest, AHeldReadHoldsNoCallerAndTheRowsStayUntilItsAnswer)
{
    const int64_t today = kHistoryNowSeconds / kDaySeconds;
    struct Case {
        const char* name;
        bool step;
        std::u16string tag;
        std::u16string date;
    };
    // The summary's rows are of the 1st: a step walks on from there.
    const int64_t before = today - 10;
    // The refresh first: a step leaves the list on days.
    const Case cases[] = {
        {"periodic refresh", false, u"H100", StationDateFormat::FromYearMonthDay(u"2024-03-01")},
        {"previous day", true, u"H1", StationDateFormat::FromYearMonthDay(DateText(before * kDaySeconds))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        days = {{before, 4}};
        FillSummary(3);
        List().StartPlaying();
        Settle();
        ASSERT_EQ(Cell(0, Column(ChannelXXXList::kTag)), u"H0");

        held = std::make_shared<TestSupport::HeldRead>();
        if (c.step) {
            List().PreviousDay();
        } else {
            for (int32_t n = 0; n < 3; ++n)
                summary[static_cast<std::size_t>(n)] = Record(100 + n, u"2024-03-01");
            Tick(static_cast<int>(AlarmHistoryList::kQueryPeriodCycles));
        }
        EXPECT_TRUE(held->AwaitHeld()) << "the caller returned only once the read had ended";
        Tick(3);
        EXPECT_EQ(Cell(0, Column(ChannelXXXList::kTag)), u"H0");
        EXPECT_EQ(Cell(2, Column(ChannelXXXList::kTag)), u"H2");

        held->Release();
        Settle();
        EXPECT_EQ(Cell(0, Column(ChannelXXXList::kTag)), c.tag);
        EXPECT_EQ(Cell(0, Column(ChannelXXXList::kDate)), c.date);
        held.reset();
        List().StopPlaying();
    }
}

// A step whose held read fails once let go ends on the day shown, with its
// rows, and the operator is told once, when the answer comes.
TEST_F(AlarmHistoryListTest, AStepWhoseHeldReadFailsEndsOnTheDayShownAndTellsTheOperatorOnce)
{
    const int64_t today = kHistoryNowSeconds / kDaySeconds;
    days = {{today - 1, 4}};
    List().StartPlaying();
    Settle();
    List().PreviousDay();
    Settle();
    ASSERT_EQ(List().GetShownDay().tm_mday, 9);

    held = std::make_shared<TestSupport::HeldRead>();
    everyDayFails = true;
    List().PreviousDay();
    EXPECT_TRUE(held->AwaitHeld()) << "the click returned only once the read had ended";
    EXPECT_TRUE(window.messages.empty());
    held->Release();
    Settle();
    Tick(3);
    EXPECT_EQ(window.messages, std::vector<std::u16string>{u"The alarm history could not be read from the server."});
    EXPECT_EQ(List().GetShownDay().tm_mday, 9);
    EXPECT_EQ(Cell(0, Column(ChannelXXXList::kTag)), u"H1");
    held.reset();
}

// Each click is one day with rows further, in the order clicked: a step
// clicked while another is held waits for it and walks on from the day it
// ended on, never beside it.
TEST_F(AlarmHistoryListTest, AStepClickedWhileAnotherIsHeldWalksOnFromWhereThatOneEnds)
{
    const int64_t today = kHistoryNowSeconds / kDaySeconds;
    days = {{today - 1, 4}, {today - 3, 2}};
    List().StartPlaying();
    Settle();
    held = std::make_shared<TestSupport::HeldRead>();
    dayRequests.clear();
    List().PreviousDay();
    List().PreviousDay();
    EXPECT_TRUE(held->AwaitHeld()) << "the clicks returned only once the reads had ended";
    Tick(3);
    EXPECT_EQ(dayRequests.size(), 1u) << "the second step did not wait for the first";
    held->Release();
    Settle();
    EXPECT_EQ(List().GetShownDay().tm_mday, 7);
    std::vector<int64_t> asked;
    for (const DayRequest& request : dayRequests)
        asked.push_back(request.from / kDaySeconds);
    EXPECT_EQ(asked, (std::vector<int64_t>{today - 1, today - 2, today - 3}));
    EXPECT_EQ(Cell(1, Column(ChannelXXXList::kTag)), u"H2");
    held.reset();
}

// A list whose page goes while its read is held neither waits for the read
// nor is written to after it went: the read ends alone when the server
// answers.
TEST_F(AlarmHistoryListTest, AListThatGoesWhileItsReadIsHeldNeitherWaitsForItNorIsWrittenTo)
{
    const auto read = std::make_shared<TestSupport::HeldRead>();
    application.getSummaryList = [read](int32_t, int32_t, int32_t& total, std::vector<AlarmSummaryRecord>& records) {
        read->Hold();
        total = 1;
        records.assign(1, Record(1, u"2024-03-01"));
        return S_OK;
    };
    ObjectRef<AlarmHistoryList> list = MakeObject<AlarmHistoryList>();
    list->SetBounds({0.0f, 0.0f, 900.0f, 2.0f + kRowHeight + 10.0f * kRowHeight}, true);
    // The shown page plays what joins it.
    root->AppendChild(list.Get());
    EXPECT_TRUE(read->AwaitHeld()) << "play started only once the read had ended";
    list->StopPlaying();
    root->RemoveChild(list.Get());
    list = nullptr;
    EXPECT_TRUE(read->AwaitHeld()) << "the list waited for its read as it went";
    read->Release();
}

} // namespace
