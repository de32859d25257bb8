/*
 * Lists past alarms a page at a time, either from the whole summary or, once the operator steps by
 * day, from one day with the group and channel filters. Query, NextDay and PreviousDay leave a
 * wish with _reads, and StartNextRead turns it into a refresh or a day walk. Each read works on
 * copies and fills its own Answer; TakeReadAnswers later passes that to TakeAnswer, which replaces
 * the rows that BuildRow draws from. _today, _shownDay and _lastGoodDay steer the walks and must
 * be brought up to date before a read starts.
 */
#include "Mimics/DrawingD2D/WindowsElements/AlarmHistoryList.h"

#include "Mimics/DrawingD2D/WindowsElements/CatalogueListView.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "Mimics/DrawingLib/Host/DisplayTime.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramInfo.h"
#include "platform/TimeBases.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

namespace Drawing::Windows {

namespace {

// The column id is a template argument, so each show property gets accessor functions of its own
// and needs no id stored beside them.
template <uint32_t Id>
ValueAccessors<BoolPDTraits> ShowAccessors()
{
    return FreeAccessors<BoolPDTraits, &GetShowColumn<AlarmHistoryList, Id>, &SetShowColumn<AlarmHistoryList, Id>>();
}

// Position i belongs to ShowPDs[i], so both lists must keep the same order: position 10 holds id
// 11, the delay column. Id 10 has no entry; ShowPD answers for the high limit column with the low
// limit's property.
constexpr uint32_t kShowColumnIds[AlarmHistoryList::kShowPropertyCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
// Byte position of the acknowledged flag inside AlarmSummaryRecord, which BuildRow reads by
// offset. It must follow any change to the record's layout.
constexpr std::size_t kAcknowledgedFlagOffset = 322;
// Valid groups are 0 to 255; the group parser checks against this before it writes to the table.
constexpr int32_t kGroupCount = 256;
constexpr int32_t kShowBoth = 3;
constexpr uint32_t kAcknowledgedCaption = 18;
constexpr uint32_t kUnacknowledgedCaption = 19;

StaticValuePropertyDescriptor<BoolPDTraits> MakeShowPD(const char16_t* name, const char16_t* description, bool value,
                                                       ValueAccessors<BoolPDTraits> accessors)
{
    return StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = name, .description = description, .category = u"COMMON"}, value, accessors);
}

// A decimal number as the C library reads one; no number reads as 0, and
// one beyond 32 bits is held at the nearest end.
int32_t ParseNumber(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Holding the value at 2147483648 keeps a long run of digits from overflowing 64 bits. It
        // is one above the positive limit so that -2147483648 can still be reached.
        if (value > std::numeric_limits<int32_t>::max())
            value = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    }
    value = negative ? -value : value;
    // Brings the held 2147483648 down to 2147483647 when there was no minus sign. Text after the
    // digits is ignored, so "12abc" gives 12.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Takes the day by value because timegm rewrites the structure it is given. Counting as UTC keeps
// daylight saving shifts out of the comparison of two days.
int64_t DaySeconds(std::tm day) { return static_cast<int64_t>(timegm(&day)); }

// Carries a day number outside its month into the neighbouring month and refreshes the weekday:
// day 0 of March becomes the last day of February, and 32 January becomes 1 February.
void Normalize(std::tm& day)
{
    const std::time_t t = timegm(&day);
    gmtime_r(&t, &day);
}

constexpr const char* kHistoryReadFailedLog = "The alarm history could not be read from the server";
constexpr const char16_t* kHistoryReadFailedMessage = u"The alarm history could not be read from the server.";

} // namespace

// The order must match kShowColumnIds, since the constructor and ShowPD pair the two by position.
// The default of ShowIndex is fixed when this array is initialized.
StaticValuePropertyDescriptor<BoolPDTraits> AlarmHistoryList::ShowPDs[kShowPropertyCount] = {
    MakeShowPD(u"ShowIndex", u"True to show the Index column, False to hide it.",
               platform::ProgramInfo::IsDebuggerPresent(), ShowAccessors<0>()),
    MakeShowPD(u"ShowTag", u"True to show the Tag column, False to hide it.", true, ShowAccessors<1>()),
    MakeShowPD(u"ShowChannel", u"True to show the Channel column, False to hide it.", true, ShowAccessors<2>()),
    MakeShowPD(u"ShowDate", u"True to show the Date column, False to hide it.", true, ShowAccessors<3>()),
    MakeShowPD(u"ShowTime", u"True to show the Time column, False to hide it.", true, ShowAccessors<4>()),
    MakeShowPD(u"ShowReportType", u"True to show the ReportType column, False to hide it.", true, ShowAccessors<5>()),
    MakeShowPD(u"ShowDescription", u"True to show the Description column, False to hide it.", true, ShowAccessors<6>()),
    MakeShowPD(u"ShowValue", u"True to show the Value column, False to hide it.", true, ShowAccessors<7>()),
    MakeShowPD(u"ShowUnits", u"True to show the Units column, False to hide it.", true, ShowAccessors<8>()),
    MakeShowPD(u"ShowLimits", u"True to show the Limits column, False to hide it.", true, ShowAccessors<9>()),
    MakeShowPD(u"ShowDT", u"True to show the DelayTime column, False to hide it.", true, ShowAccessors<11>()),
    MakeShowPD(u"ShowStatus", u"True to show the Status column, False to hide it.", true, ShowAccessors<12>()),
    MakeShowPD(u"ShowAcknowledge", u"True to show the Acknowledge column, False to hide it.", true,
               ShowAccessors<13>()),
};

// The default "0" parses to the range {0, 0}, which counts as no filter, so the day reads pass no
// channel ranges.
StaticValuePropertyDescriptor<StringPDTraits> AlarmHistoryList::ChannelFilterPD(
    {.name = u"ChannelFilter",
     .description = u"Enter a channel number or a channel number range to be filtered from the Alarm History list. "
                    u"For example :108031 or 108030-108039",
     .category = u"COMMON"},
    StringBuffer(u"0"),
    MemberAccessors<StringPDTraits, &AlarmHistoryList::GetChannelFilter, &AlarmHistoryList::SetChannelFilter>());
// Unlike the channel filter, the default "0" does name something here: group 0 is marked, and the
// group table goes along with the day reads.
StaticValuePropertyDescriptor<StringPDTraits> AlarmHistoryList::GroupFilterPD(
    {.name = u"GroupFilter",
     .description = u"Enter a ranges of group numbers to be filtered from the Alarm History list. For example : "
                    u"4-12,20,25-36",
     .category = u"COMMON"},
    StringBuffer(u"0"),
    MemberAccessors<StringPDTraits, &AlarmHistoryList::GetGroupFilter, &AlarmHistoryList::SetGroupFilter>());

namespace {
PropertyDescriptor* const kAlarmHistoryListPDs[] = {
    &AlarmHistoryList::ShowPDs[0],  &AlarmHistoryList::ShowPDs[1],      &AlarmHistoryList::ShowPDs[2],
    &AlarmHistoryList::ShowPDs[3],  &AlarmHistoryList::ShowPDs[4],      &AlarmHistoryList::ShowPDs[5],
    &AlarmHistoryList::ShowPDs[6],  &AlarmHistoryList::ShowPDs[7],      &AlarmHistoryList::ShowPDs[8],
    &AlarmHistoryList::ShowPDs[9],  &AlarmHistoryList::ShowPDs[10],     &AlarmHistoryList::ShowPDs[11],
    &AlarmHistoryList::ShowPDs[12], &AlarmHistoryList::ChannelFilterPD, &AlarmHistoryList::GroupFilterPD,
};
} // namespace

const TypeDescriptor AlarmHistoryList::StaticType(u"AlarmHistoryList", nullptr, &ChannelXXXList::StaticType,
                                                  &AlarmHistoryList::Create, kAlarmHistoryListPDs);

Object* AlarmHistoryList::Create() { return CreateObject<AlarmHistoryList>(); }

AlarmHistoryList::AlarmHistoryList()
    : _reads(*this, kHistoryReadFailedLog, "AlarmHistoryList", kHistoryReadFailedMessage)
    , _groupFilter(GroupFilterPD.GetDefaultValue())
    , _channelFilter(ChannelFilterPD.GetDefaultValue())
{
    _tickCount = kQueryPeriodCycles;
    for (uint32_t i = 0; i < kShowPropertyCount; ++i) {
        // The debugger is asked for again because the property default was taken at static
        // initialization; one attached since then still brings up the index column in lists made
        // afterwards.
        const bool show = ShowPDs[i].GetDefaultValue() || (i == 0 && platform::ProgramInfo::IsDebuggerPresent());
        SetShowProperty(kShowColumnIds[i], show, &ShowPDs[i]);
    }
}

AlarmHistoryList::~AlarmHistoryList() = default;

const TypeDescriptor* AlarmHistoryList::GetType() const { return &StaticType; }

// Finds the property that governs a column. Both limit columns share ShowLimits, so the high limit
// is matched to the low limit's entry.
PropertyDescriptor* AlarmHistoryList::ShowPD(uint32_t columnId)
{
    for (uint32_t i = 0; i < kShowPropertyCount; ++i) {
        if (kShowColumnIds[i] == columnId || (columnId == kHighLimit && kShowColumnIds[i] == kLowLimit))
            return &ShowPDs[i];
    }
    // A valid id with no show property of its own passes this check and falls back to the first
    // property.
    DRAWING_ASSERT(columnId < kColumnCount);
    return &ShowPDs[0];
}

// Only stores the text and marks the change. Parsing waits until a day read is prepared, so a read
// already started keeps the filter it was given.
void AlarmHistoryList::SetChannelFilter(const StringBuffer& filter)
{
    _channelFilter = filter;
    _filterChanged = true;
}

void AlarmHistoryList::SetGroupFilter(const StringBuffer& filter)
{
    _groupFilter = filter;
    _filterChanged = true;
}

// Marks each group the text names and returns whether there was one. "4-12,20,25-36" marks 9 + 1 +
// 12 = 22 groups, while "300" marks none and returns false, so no group table is sent.
bool AlarmHistoryList::ParseGroupFilter(const StringBuffer& text, GroupTable& table)
{
    table = GroupTable{};
    bool named = false;
    // The range check guards the table index, since a single number reaches this point unclamped.
    const auto name = [&](int64_t group) {
        if (group >= 0 && group < kGroupCount) {
            table.entries[group] = kShowBoth;
            named = true;
        }
    };
    for (std::u16string_view item : CatalogueListView::SplitItems(text.View())) {
        // An empty text names no group; a text that is no number names group 0.
        if (item.find_first_not_of(u" \t") == std::u16string_view::npos)
            continue;
        const std::size_t dash = item.find(u'-');
        if (dash == std::u16string_view::npos) {
            name(ParseNumber(item));
            continue;
        }
        // Clamping both ends first keeps the loop to at most 256 steps: "250-300" marks 250 to
        // 255. A reversed range such as "12-4" runs no step and marks nothing.
        const int64_t low = std::max<int64_t>(ParseNumber(item.substr(0, dash)), 0);
        const int64_t high = std::min<int64_t>(ParseNumber(item.substr(dash + 1)), kGroupCount - 1);
        for (int64_t g = low; g <= high; ++g)
            name(g);
    }
    return named;
}

// Turns each item into one range, so a single number n becomes {n, n}. The result tells whether
// any range has a bound other than 0; if not, ReadDay passes no range pointer.
bool AlarmHistoryList::ParseChannelFilter(const StringBuffer& text, std::vector<ChannelRange>& ranges)
{
    ranges.clear();
    bool any = false;
    for (std::u16string_view item : CatalogueListView::SplitItems(text.View())) {
        ChannelRange range{0, 0};
        const std::size_t dash = item.find(u'-');
        if (dash == std::u16string_view::npos) {
            const int32_t n = ParseNumber(item);
            if (n != 0)
                range = {n, n};
        } else {
            const int32_t low = ParseNumber(item.substr(0, dash));
            const int32_t high = ParseNumber(item.substr(dash + 1));
            // A reversed range such as "9-4" stays {0, 0}, and so does a single item that reads as
            // 0. Such an item is still added to the list, but it does not make the filter count as
            // set.
            if (high >= low)
                range = {low, high};
        }
        any = any || range.lower != 0 || range.upper != 0;
        ranges.push_back(range);
    }
    return any;
}

// Parses both texts into a value that stands by itself. The read closures take it by copy, so
// later changes to the filter properties cannot reach a read under way.
AlarmHistoryList::DayFilter AlarmHistoryList::MakeDayFilter() const
{
    DayFilter filter;
    filter.withGroups = ParseGroupFilter(_groupFilter, filter.groups);
    filter.withRanges = ParseChannelFilter(_channelFilter, filter.ranges);
    return filter;
}

// Reads up to count rows of one day, starting at row first. False means that the read failed; a
// day without rows returns true with records empty, and the day walk depends on that difference.
bool AlarmHistoryList::ReadDay(IHistoryReads& reads, const DayFilter& filter, const std::tm& day, uint32_t first,
                               uint32_t count, std::vector<AlarmSummaryRecord>& records, int32_t& total)
{
    // Only the date of the given day counts: the bounds run from 00:00:00 to 23:59:59, whatever
    // time of day it carries.
    std::tm start = day;
    start.tm_hour = 0;
    start.tm_min = 0;
    start.tm_sec = 0;
    std::tm end = start;
    end.tm_hour = 23;
    end.tm_min = 59;
    end.tm_sec = 59;
    // The day's bounds as the display zone reads them.
    const std::chrono::local_seconds from = platform::ReadingOf(start);
    const std::chrono::local_seconds to = platform::ReadingOf(end);
    total = 0;
    // A filter that named nothing is passed as a null pointer rather than as an empty table or
    // list.
    if (reads.GetSummaryListDetails(static_cast<int32_t>(first), static_cast<int32_t>(count), records, total, &from,
                                    &to, filter.withGroups ? &filter.groups : nullptr,
                                    static_cast<int32_t>(filter.ranges.size()),
                                    filter.withRanges ? filter.ranges.data() : nullptr)
        == IHistoryReads::ListRead::kFailed)
        return false;
    DropEmptyRecords(records);
    return true;
}

// Trims from the back and stops at the first record with a time text, so the records before it
// keep their positions, which BuildRow turns into row numbers.
void AlarmHistoryList::DropEmptyRecords(std::vector<AlarmSummaryRecord>& records)
{
    // The host's answer may keep the unused tail of the caller's room; a
    // record without a time text is such an empty one.
    while (!records.empty() && records.back().text48[0] == 0)
        records.pop_back();
}

// The row arguments are not used, because StartRefresh takes the requested first row itself. The
// change mark is cleared before the read is prepared, so a filter set afterwards marks the list
// again.
void AlarmHistoryList::Query(uint32_t, uint32_t)
{
    // A page left open past midnight asks for the new day.
    TakeTodayAnew();
    _filterChanged = false;
    // Read from the rows in view when the read starts: a read on its way
    // ends first.
    _reads.WantRefresh();
    StartNextRead();
}

// Gives _reads the two ways to start, a day step with its direction or a refresh. It runs after
// each new wish and is also handed to TakeEnded, so that a wish left during a read gets its turn.
void AlarmHistoryList::StartNextRead()
{
    _reads.StartNext(
        Host(), [this](IEditorZentavialApplication& host, int32_t direction) { StartStep(host, direction); },
        [this](IEditorZentavialApplication& host) { StartRefresh(host); });
}

void AlarmHistoryList::StartRefresh(IEditorZentavialApplication& host)
{
    auto answer = std::make_shared<Answer>();
    // The first row travels with the answer, because the requested row may have moved by the time
    // the rows arrive.
    answer->first = _requestedFirstRow;
    const uint32_t count = GetVisibleRowCount();
    const std::shared_ptr<IHistoryReads> reads = host.TakeHistoryReads();
    DRAWING_CHECK_OR_RETURN(reads != nullptr);
    std::function<void()> read;
    if (_dayMode) {
        // The closure captures copies and shared pointers but not the list itself, so stepping to
        // another day meanwhile does not disturb the read.
        read = [answer, reads, filter = MakeDayFilter(), day = _shownDay, count] {
            // A failed refresh shows no rows, as before the first answer.
            if (!ReadDay(*reads, filter, day, answer->first, count, answer->records, answer->total)) {
                answer->records.clear();
                answer->total = 0;
            }
        };
    } else {
        // Outside day mode the whole summary is paged, and neither a day nor the filters go with
        // the call.
        read = [answer, reads, count] {
            // The host fills a vector sized by the caller; a failed read
            // leaves it empty.
            answer->records.assign(count, AlarmSummaryRecord{});
            if (reads->GetSummaryList(static_cast<int32_t>(answer->first), static_cast<int32_t>(count), answer->total,
                                      answer->records)
                == IHistoryReads::ListRead::kFailed)
                answer->total = 0;
            DropEmptyRecords(answer->records);
        };
    }
    _reads.Start(std::move(answer), std::move(read));
}

// Walks day by day in the given direction, +1 or -1, until a day has rows, a read fails or the
// limit is reached. The walk starts from the date of the top row loaded, or from _shownDay when no
// rows are loaded.
void AlarmHistoryList::StartStep(IEditorZentavialApplication& host, int32_t direction)
{
    // This must come before the top row's date is taken. Just after midnight with yesterday's row
    // on top, the other order would take yesterday for the old today and move the shown day on to
    // the new date.
    TakeTodayAnew();
    TakeTopRecordDate();
    auto answer = std::make_shared<Answer>();
    answer->kind = Answer::Kind::kStep;
    const std::shared_ptr<IHistoryReads> reads = host.TakeHistoryReads();
    DRAWING_CHECK_OR_RETURN(reads != nullptr);
    // The walk reads each day aside: what is shown changes only to a day
    // with rows.
    auto walk = [answer, reads, filter = MakeDayFilter(), from = _shownDay, today = _today, direction,
                 count = GetVisibleRowCount()] {
        std::tm day = from;
        for (;;) {
            // The day number may leave its month here, for example 31 + 1; Normalize turns that
            // into a real date before the read.
            day.tm_mday += direction;
            Normalize(day);
            std::vector<AlarmSummaryRecord> records;
            int32_t total = 0;
            // A day the server could not give is not a day without rows: the
            // walk ends on the day shown.
            if (!ReadDay(*reads, filter, day, 0, count, records, total)) {
                answer->walk = Answer::Walk::kFailed;
                return;
            }
            if (!records.empty()) {
                answer->Found(day, std::move(records), total);
                return;
            }
            // The limit is tested after the read, so a walk asks for at least one day. With today
            // 10 March, a step forward from 8 March reads the 9th and then the 10th before it can
            // give up; backwards the limit is kOneYearSeconds before today.
            const bool pastEnd = direction > 0 ? DaySeconds(day) > DaySeconds(today)
                                               : DaySeconds(day) <= DaySeconds(today) - kOneYearSeconds;
            if (pastEnd)
                break;
        }
        answer->walk = Answer::Walk::kNone;
    };
    _reads.Start(std::move(answer), std::move(walk));
}

// Does nothing until the read has ended. The finished answer is applied first, and StartNextRead
// follows as the second callback.
void AlarmHistoryList::TakeReadAnswers()
{
    if (GetReadState() == ListReadWorker::State::kEnded)
        _reads.TakeEnded([this](Answer& answer) { TakeAnswer(answer); }, [this] { StartNextRead(); });
}

void AlarmHistoryList::TakeAnswer(Answer& answer)
{
    if (answer.kind == Answer::Kind::kRefresh) {
        // The records and their first row number belong together: BuildRow subtracts one to index
        // the other, so they must change as a pair.
        _records = std::move(answer.records);
        _recordsFirst = answer.first;
        // A negative total is raised to 0 before the cast, which would turn -1 into 4294967295.
        ScrollToRow(static_cast<uint32_t>(std::max(0, answer.total)), false);
        return;
    }
    switch (answer.walk) {
    // The walk read the found day from row 0, so all three first-row fields return to 0 along with
    // the scroll position. The day also becomes the one to fall back on.
    case Answer::Walk::kFound:
        _shownDay = answer.day;
        _lastGoodDay = answer.day;
        _records = std::move(answer.records);
        _recordsFirst = 0;
        _requestedFirstRow = 0;
        _queriedFirstRow = 0;
        ScrollToTop();
        ScrollToRow(static_cast<uint32_t>(std::max(0, answer.total)), false);
        _dayMode = true;
        return;
    case Answer::Walk::kNone:
        // No day with rows that way: back on the last day that had rows,
        // whose rows are read at the next cycle; the rows shown stay until
        // then.
        _shownDay = _lastGoodDay;
        _dayMode = true;
        _filterChanged = true;
        return;
    // Nothing is taken over from a failed walk, so the rows, the shown day and the mode stay as
    // they are.
    case Answer::Walk::kFailed:
        break;
    }
}

void AlarmHistoryList::StartPlaying()
{
    _reads.Drop();
    // Today is the date the operator reads: the display zone's, as the days
    // the list steps through.
    _today = platform::CalendarOf(DisplayNow(Host()));
    // Playing starts on today even if an older day was shown before. _dayMode is not reset, so a
    // list that was stepped earlier reads today with the day filters.
    _shownDay = _today;
    // A day step that finds nothing before any day had rows comes back here.
    if (!_dayMode)
        _lastGoodDay = _today;
    ChannelXXXList::StartPlaying();
}

void AlarmHistoryList::StopPlaying()
{
    _reads.Drop();
    ChannelXXXList::StopPlaying();
}

void AlarmHistoryList::OnTimeBaseChanged()
{
    // The base class goes first; then the date is taken again, since another display zone may
    // already read a different day.
    ChannelXXXList::OnTimeBaseChanged();
    TakeTodayAnew();
}

// Moves the list to the new date once the display zone's day has changed. A list showing 9 March
// as today goes on to 10 March, while one stepped back to 7 March stays there.
void AlarmHistoryList::TakeTodayAnew()
{
    const std::tm today = platform::CalendarOf(DisplayNow(Host()));
    const auto sameDay = [](const std::tm& a, const std::tm& b) {
        return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
    };
    if (sameDay(today, _today))
        return;
    // Must be worked out before _today is overwritten, or the comparison would be with the new
    // date.
    const bool onToday = sameDay(_shownDay, _today);
    _today = today;
    if (onToday)
        _shownDay = today;
    // Until a day step has set day mode, the fallback day simply follows today; after that it
    // stays on the last day known to have rows.
    if (!_dayMode)
        _lastGoodDay = today;
}

void AlarmHistoryList::OnLanguageChanged()
{
    ChannelXXXList::OnLanguageChanged();
    _tickCount = kQueryPeriodCycles;
}

// Sets the shown day from the first loaded record, which in a long list may belong to an older
// date than the one held. Without records the day stays as it is.
void AlarmHistoryList::TakeTopRecordDate()
{
    if (_records.empty())
        return;
    // "yyyy-mm-dd"
    // The view needs its text alive for the whole parse.
    const StringBuffer dateText = RecordText(_records.front().text26);
    const std::u16string_view date = dateText.View();
    std::vector<int32_t> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dash = date.find(u'-', start);
        parts.push_back(ParseNumber(date.substr(start, dash == std::u16string_view::npos ? dash : dash - start)));
        if (dash == std::u16string_view::npos)
            break;
        start = dash + 1;
    }
    // A text with fewer than three parts or with year 0 is not taken as a date, and both day
    // fields keep their values.
    if (parts.size() < 3 || parts[0] == 0)
        return;
    // std::tm counts years from 1900 and months from 0, so "2024-03-07" is stored as 124, 2 and 7.
    _shownDay.tm_year = parts[0] - 1900;
    _shownDay.tm_mon = parts[1] - 1;
    _shownDay.tm_mday = parts[2];
    Normalize(_shownDay);
    // The record just read shows that this day has rows, so a walk that finds nothing can return
    // to it.
    _lastGoodDay = _shownDay;
}

// Leaves the wish before asking for a start, so that StartNextRead finds it; the rows change only
// when the answer is taken.
void AlarmHistoryList::NextDay()
{
    _reads.AskStep(1);
    StartNextRead();
}

void AlarmHistoryList::PreviousDay()
{
    _reads.AskStep(-1);
    StartNextRead();
}

// The selection counts rows of the whole list, while _records holds one stretch of it. With
// _recordsFirst 40 and 20 records, rows 40 to 59 qualify. The signed 64-bit difference makes row
// 39 come out as -1 instead of wrapping.
bool AlarmHistoryList::HasSelectedEntry() const
{
    const int32_t selected = ListView::GetSelectedRow();
    const int64_t row = static_cast<int64_t>(selected) - static_cast<int64_t>(_recordsFirst);
    return selected >= 0 && row >= 0 && row < static_cast<int64_t>(_records.size());
}

// Needs a selected row among the loaded records, as HasSelectedEntry tells; the index is not
// checked here. Returns the channel after its current values are read into values, or 0 when there
// is no host or the line has no channel.
int32_t AlarmHistoryList::ReadSelectedChannel(IEditorZentavialApplication::ChannelUpdateRecords& values)
{
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr, 0);
    const int32_t channel
        = _records[static_cast<std::size_t>(ListView::GetSelectedRow()) - _recordsFirst].channelNumber;
    // A line of no channel has nothing to acknowledge.
    if (channel == 0)
        return 0;
    IEditorZentavialApplication::ChannelConfigurationRecords configurations;
    host->ReadChannelBlocks({channel}, values, configurations);
    return channel;
}

void AlarmHistoryList::AcknowledgeSelectedRow()
{
    IEditorZentavialApplication::ChannelUpdateRecords values;
    const int32_t channel = ReadSelectedChannel(values);
    // A channel other than 0 also means that the host was there, because ReadSelectedChannel
    // returns 0 without one.
    if (channel != 0)
        Host()->AcknowledgeAlarmEntries({AlarmListEntry{0, channel, 0, 0, 0}}, values);
}

// Returns false and leaves both outputs untouched when no loaded row is selected. Otherwise both
// are filled, and the record is a blank one if no values came back for the channel.
bool AlarmHistoryList::CopySelectedRow(AlarmListEntry& entry, _CHANUPDATERECORD& record)
{
    if (!HasSelectedEntry())
        return false;
    IEditorZentavialApplication::ChannelUpdateRecords values;
    const int32_t channel = ReadSelectedChannel(values);
    // A line of no channel hands the menu the row {time 0, channel 0}.
    entry = AlarmListEntry{0, channel, 0, 0, 0};
    const auto it = values.find(channel);
    record = it != values.end() ? it->second : _CHANUPDATERECORD{};
    return true;
}

// Builds the cells of one list row from the loaded records, or returns null for a row outside
// them. The lower bound is tested first because the unsigned subtraction would wrap for an earlier
// row.
std::unique_ptr<ListViewItem> AlarmHistoryList::BuildRow(uint32_t index)
{
    if (index < _recordsFirst || index - _recordsFirst >= _records.size())
        return nullptr;
    const AlarmSummaryRecord& r = _records[index - _recordsFirst];
    uint8_t acknowledged = 0;
    // Copies the flag out as a single byte; any value other than 0 counts as acknowledged.
    std::memcpy(&acknowledged, reinterpret_cast<const uint8_t*>(&r) + kAcknowledgedFlagOffset, 1);
    auto item = std::make_unique<ListViewItem>(this);
    for (const std::unique_ptr<ListViewColumn>& column : GetColumns()) {
        StringBuffer text;
        // The cast is unchecked, so every column of this list must be a ChannelXXXListColumn.
        switch (static_cast<const ChannelXXXListColumn&>(*column).GetColumnId()) {
        case kIndex:
            text = FormatIndexText(index);
            break;
        case kTag:
            text = RecordText(r.tagName);
            break;
        // Channel 0 marks a line of no channel, so its cell stays blank, as does its acknowledge
        // cell below.
        case kChannel:
            if (r.channelNumber != 0)
                text = FormatChannelText(static_cast<uint32_t>(r.channelNumber));
            break;
        case kDate:
            // The server writes year-month-day; the list shows the station's format.
            text = StringBuffer(std::u16string_view(StationDateFormat::FromYearMonthDay(RecordText(r.text26).View())));
            break;
        case kTime:
            text = RecordText(r.text48);
            break;
        case kReportType:
            text = RecordText(r.text70);
            break;
        case kDescription:
            text = RecordText(r.text94);
            break;
        case kValue:
            // The text is copied into a string of its own while the buffer returned by RecordText
            // still lives, since a view does not keep it alive.
            text = WithDecimalSeparator(std::u16string(RecordText(r.text176).View()));
            break;
        case kUnits:
            text = RecordText(r.text208);
            break;
        case kLowLimit:
            text = WithDecimalSeparator(std::u16string(RecordText(r.text220).View()));
            break;
        case kHighLimit:
            text = WithDecimalSeparator(std::u16string(RecordText(r.text242).View()));
            break;
        case kDelay: {
            // The server may cut the number between the two parts.
            std::u16string delay(RecordText(r.text266).View());
            // The parts are joined before the decimal separator is handled, so "12." and "5" are
            // treated as the one number "12.5".
            delay += RecordText(r.text296).View();
            text = WithDecimalSeparator(std::move(delay));
            break;
        }
        case kStatus:
            text = RecordText(r.text274);
            break;
        case kAcknowledge:
            if (r.channelNumber != 0)
                text = CaptionText(acknowledged != 0 ? kAcknowledgedCaption : kUnacknowledgedCaption);
            break;
        default:
            break;
        }
        // A cell is added for each column, even with an empty text, so that the cells stay in step
        // with the columns.
        AddCell(*item, text);
    }
    return item;
}

} // namespace Drawing::Windows
