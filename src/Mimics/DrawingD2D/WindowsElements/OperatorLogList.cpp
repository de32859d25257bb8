/*
 * Shows one day of the operator log, as many rows at a time as are visible, and steps to the
 * nearest earlier or later day with entries. Query, NextDay and PreviousDay leave a wish with
 * _reads, and StartNextRead turns it into a refresh or a walk over days. Either one fills an
 * Answer apart from the list, and TakeAnswer later moves it into the members. _shownDay is the day
 * asked for, _lastGoodDay the one to fall back to, and _today the latest day a step may reach.
 */
#include "Mimics/DrawingD2D/WindowsElements/OperatorLogList.h"

#include "Mimics/DrawingD2D/WindowsElements/OperatorLogListContextMenu.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Host/DisplayTime.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramInfo.h"
#include "platform/TimeBases.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace Drawing::Windows {

namespace {

constexpr CatalogueColumnSpec kColumns[OperatorLogList::kColumnCount] = {
    {1, HorzAlignment::Right, 15},  {41, HorzAlignment::Left, 50},   {4, HorzAlignment::Center, 50},
    {5, HorzAlignment::Center, 50}, {42, HorzAlignment::Center, 30}, {43, HorzAlignment::Center, 15},
    {7, HorzAlignment::Left, 300},
};

// The 588-byte record of the operator log read.
constexpr std::size_t kUserNameOffset = 0;
// Offsets count bytes, lengths count UTF-16 units of two bytes, and the fields follow each other
// without gaps: 12 units of user name end at 24, the level takes 4 bytes, date and time 22 each,
// the source 4, and the 512 bytes of description from 76 end at 588. Changing one length moves all
// offsets after it.
constexpr std::size_t kUserNameUnits = 12;
constexpr std::size_t kLevelOffset = 24;
constexpr std::size_t kDateOffset = 28;
constexpr std::size_t kDateUnits = 11;
constexpr std::size_t kTimeOffset = 50;
constexpr std::size_t kTimeUnits = 11;
constexpr std::size_t kSourceOffset = 72;
constexpr std::size_t kDescriptionOffset = 76;
constexpr std::size_t kDescriptionUnits = 256;

// Makes a separate pair of accessors for each column, as the id has to be known at compile time.
template <uint32_t Id>
ValueAccessors<BoolPDTraits> ShowAccessors()
{
    return FreeAccessors<BoolPDTraits, &GetCatalogueColumn<OperatorLogList, Id>,
                         &SetCatalogueColumn<OperatorLogList, Id>>();
}

StaticValuePropertyDescriptor<BoolPDTraits> MakeShowPD(const char16_t* name, const char16_t* description, bool value,
                                                       ValueAccessors<BoolPDTraits> accessors)
{
    return StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = name, .description = description, .category = u"COMMON"}, value, accessors);
}

// The days are days of the display zone: their bounds go to the host as its
// readings, which the host turns into the server's moments.
std::chrono::local_seconds AtTime(std::tm day, int hour, int minute, int second)
{
    // The day is the function's own copy, so the caller's time of day stays as it was.
    day.tm_hour = hour;
    day.tm_min = minute;
    day.tm_sec = second;
    return platform::ReadingOf(day);
}

// Midnight as a point in time lets two days be compared with < and >, which std::tm does not
// offer.
std::chrono::local_seconds DayStart(const std::tm& day) { return AtTime(day, 0, 0, 0); }

// Going through a point in time carries over the ends of months and years: 31 January plus one day
// gives 1 February. The result stands at midnight, whatever time the given day had.
std::tm AddDays(const std::tm& day, int days) { return platform::CalendarOf(DayStart(day) + std::chrono::days{days}); }

constexpr const char* kLogReadFailedLog = "The operator log could not be read from the server";
constexpr const char16_t* kLogReadFailedMessage = u"The operator log could not be read from the server.";

} // namespace

// The order is that of the column ids, because ShowPD and the constructor index the array by id.
// Level is the one column hidden by default.
StaticValuePropertyDescriptor<BoolPDTraits> OperatorLogList::ShowPDs[kColumnCount] = {
    MakeShowPD(u"ShowIndex", u"True to show the Index column, False to hide it.", true, ShowAccessors<0>()),
    MakeShowPD(u"ShowUserName", nullptr, true, ShowAccessors<1>()),
    MakeShowPD(u"ShowDate", u"True to show the Date column, False to hide it.", true, ShowAccessors<2>()),
    MakeShowPD(u"ShowTime", u"True to show the Time column, False to hide it.", true, ShowAccessors<3>()),
    MakeShowPD(u"ShowClientID", u"True to show the ClientID column, False to hide it.", true, ShowAccessors<4>()),
    MakeShowPD(u"ShowLevel", u"True to show the Level column, False to hide it.", false, ShowAccessors<5>()),
    MakeShowPD(u"ShowDescription", u"True to show the Description column, False to hide it.", true, ShowAccessors<6>()),
};

PathPropertyDescriptor OperatorLogList::FileNamePD(
    {.name = u"FileName", .category = u"MISC"}, StringBuffer(),
    MemberAccessors<PathPDTraits, &OperatorLogList::GetFileName, &OperatorLogList::SetFileName>(), &GetPageFileFilter);
StaticValuePropertyDescriptor<BoolPDTraits> OperatorLogList::FixedContextMenuPD(
    {.name = u"FixedContextMenu",
     .description = u"If true, position of Context Menu will be fixed at bottom of OperatorLogList",
     .category = u"MISC"},
    true,
    MemberAccessors<BoolPDTraits, &OperatorLogList::GetFixedContextMenu, &OperatorLogList::SetFixedContextMenu>());
StaticValuePropertyDescriptor<UInt32PDTraits> OperatorLogList::TimeOutPD(
    {.name = u"TimeOut", .description = u"Time to show context menu. If is zero, no have timeout", .category = u"MISC"},
    0u, FieldAccessors<UInt32PDTraits, &OperatorLogList::_timeOut>());
StaticValuePropertyDescriptor<BoolPDTraits> OperatorLogList::AllowContextMenuPD(
    {.name = u"AllowContextMenu", .category = u"MISC"}, false,
    MemberAccessors<BoolPDTraits, &OperatorLogList::GetAllowContextMenu, &OperatorLogList::SetAllowContextMenu>());
// The default is the text 0, not an empty one, so an untouched list sends a client filter with one
// entry, the number 0. Only an empty text gives a count of zero. The level filter below works the
// same way.
StaticValuePropertyDescriptor<StringPDTraits> OperatorLogList::ClientFilterPD(
    {.name = u"ClientFilter",
     .description = u"Enter client ID numbers to be filtered from the Operator Log list. For example : 101,102\n"
                    u"The maximun number client is 10\nEmpty means no client filter",
     .category = u"COMMON"},
    StringBuffer(u"0"),
    MemberAccessors<StringPDTraits, &OperatorLogList::GetClientFilter, &OperatorLogList::SetClientFilter>());
StaticValuePropertyDescriptor<StringPDTraits> OperatorLogList::LevelFilterPD(
    {.name = u"LevelFilter",
     .description = u"Enter levels to be filtered from the Operator Log list. For example : 1,2\n"
                    u"The maximun number level is 2\nEmpty means no level filter",
     .category = u"COMMON"},
    StringBuffer(u"0"),
    MemberAccessors<StringPDTraits, &OperatorLogList::GetLevelFilter, &OperatorLogList::SetLevelFilter>());

namespace {
PropertyDescriptor* const kOperatorLogListPDs[] = {
    &OperatorLogList::ShowPDs[0],    &OperatorLogList::ShowPDs[1],         &OperatorLogList::ShowPDs[2],
    &OperatorLogList::ShowPDs[3],    &OperatorLogList::ShowPDs[4],         &OperatorLogList::ShowPDs[5],
    &OperatorLogList::ShowPDs[6],    &OperatorLogList::FileNamePD,         &OperatorLogList::FixedContextMenuPD,
    &OperatorLogList::TimeOutPD,     &OperatorLogList::AllowContextMenuPD, &OperatorLogList::ClientFilterPD,
    &OperatorLogList::LevelFilterPD,
};
} // namespace

const TypeDescriptor OperatorLogList::StaticType(u"OperatorLogList", nullptr, &ListView::StaticType,
                                                 &OperatorLogList::Create, kOperatorLogListPDs);

Object* OperatorLogList::Create() { return CreateObject<OperatorLogList>(); }

// The start values come from the property descriptors, so a default is changed in one place and a
// new list agrees with what its descriptors report.
OperatorLogList::OperatorLogList()
    : CatalogueListView(kColumns)
    , _contextMenu(MakeObject<OperatorLogListContextMenu>())
    , _allowContextMenu(AllowContextMenuPD.GetDefaultValue())
    , _fixedContextMenu(FixedContextMenuPD.GetDefaultValue())
    , _timeOut(TimeOutPD.GetDefaultValue())
    , _clientFilter(ClientFilterPD.GetDefaultValue())
    , _levelFilter(LevelFilterPD.GetDefaultValue())
    , _reads(*this, kLogReadFailedLog, "OperatorLogList", kLogReadFailedMessage)
{
    for (uint32_t id = 0; id < kColumnCount; ++id) {
        const bool show = ShowPDs[id].GetDefaultValue() || (id == kIndex && platform::ProgramInfo::IsDebuggerPresent());
        SetColumnShown(id, show, &ShowPDs[id]);
    }
    _tickCount = kQueryPeriodCycles;
    _busy = false;
}

OperatorLogList::~OperatorLogList() = default;

const TypeDescriptor* OperatorLogList::GetType() const { return &StaticType; }

PropertyDescriptor* OperatorLogList::ShowPD(uint32_t columnId)
{
    // An unknown column id falls back to the first property rather than to null.
    return columnId < kColumnCount ? &ShowPDs[columnId] : &ShowPDs[0];
}

// The path is kept by the context menu alone. The list holds no copy that could differ from it.
StringBuffer OperatorLogList::GetFileName() const { return _contextMenu->GetFloatingPath(); }

void OperatorLogList::SetFileName(const StringBuffer& path)
{
    // Setting the same path again raises no change notifications.
    if (_contextMenu->GetFloatingPath() == path)
        return;
    OnPropertyChanging(&FileNamePD, InvalidationMode::None);
    _contextMenu->SetPath(path);
    OnPropertyChanged(&FileNamePD, InvalidationMode::None);
}

void OperatorLogList::SetAllowContextMenu(bool allow)
{
    SetNotified(_allowContextMenu, allow, &AllowContextMenuPD, InvalidationMode::None);
}

void OperatorLogList::SetFixedContextMenu(bool fixed)
{
    SetNotified(_fixedContextMenu, fixed, &FixedContextMenuPD, InvalidationMode::None);
}

void OperatorLogList::SetClientFilter(const StringBuffer& filter)
{
    // The text is kept as entered and parsed only when a read starts. The flag asks for that read,
    // so a filter set during a read takes effect with a later one.
    _clientFilter = filter;
    _filterChanged = true;
}

void OperatorLogList::SetLevelFilter(const StringBuffer& filter)
{
    _levelFilter = filter;
    _filterChanged = true;
}

// Splits the text into at most max numbers. Empty items are passed over without counting, and what
// follows the last number allowed is dropped silently: 1,2,3 with a max of 2 gives 1 and 2.
std::vector<int32_t> OperatorLogList::ParseNumberList(const StringBuffer& text, std::size_t max)
{
    std::vector<int32_t> numbers;
    const std::u16string_view view(text.c_str(), text.GetStrLen());
    if (view.empty())
        return numbers;
    for (const std::u16string_view token : SplitItems(view)) {
        if (numbers.size() >= max)
            break;
        if (!token.empty())
            numbers.push_back(ParseNumber(token));
    }
    return numbers;
}

OperatorLogFilter OperatorLogList::MakeFilter() const
{
    // The braces zero the whole filter, so places beyond the two counts hold 0 and not leftover
    // memory.
    OperatorLogFilter filter{};
    // The limits passed here bound how much the copies below write into the arrays of the filter.
    const std::vector<int32_t> clients = ParseNumberList(_clientFilter, kMaxClientIds);
    const std::vector<int32_t> levels = ParseNumberList(_levelFilter, kMaxLevels);
    filter.clientCount = static_cast<int32_t>(clients.size());
    std::copy(clients.begin(), clients.end(), filter.clientIds);
    filter.levelCount = static_cast<int32_t>(levels.size());
    std::copy(levels.begin(), levels.end(), filter.levels);
    return filter;
}

StringBuffer OperatorLogList::FormatSourceCode(uint32_t code)
{
    switch (code) {
    case 101:
        return StringBuffer(u"SERVER_1");
    case 102:
        return StringBuffer(u"SERVER_2");
    case 103:
        return StringBuffer(u"SERVER_3");
    case 111:
        return StringBuffer(u"CLIENT_1");
    case 112:
        return StringBuffer(u"CLIENT_2");
    case 113:
        return StringBuffer(u"CLIENT_3");
    // A code outside the list still gives a text, so the cell is never blank.
    default:
        return StringBuffer(u"Unknow");
    }
}

// Reads one page of rows of one day, from 00:00:00 to 23:59:59, into what the caller passes. It
// touches no member of the list, so both kinds of read can call it from closures that do not hold
// the list. False means that the read failed, which is not the same as a day without entries: that
// one returns true with a total of 0.
bool OperatorLogList::ReadDay(IHistoryReads& reads, const OperatorLogFilter& filter, const std::tm& day,
                              uint32_t firstRow, uint32_t rowCount, std::vector<OperatorLogReadEntry>& entries,
                              int32_t& total)
{
    // Set before the call, so a failed read does not leave the caller's old total standing.
    total = 0;
    if (reads.GetOperatorLog(static_cast<int32_t>(firstRow), static_cast<int32_t>(rowCount), entries, total,
                             AtTime(day, 0, 0, 0), AtTime(day, 23, 59, 59), filter)
        == IHistoryReads::ListRead::kFailed)
        return false;
    // More rows than asked for are cut off: of 25 entries for 20 rows, the first 20 stay.
    if (entries.size() > rowCount)
        entries.resize(rowCount);
    // A negative total counts as no entries; TakeAnswer turns the number into an unsigned one.
    total = std::max(0, total);
    return true;
}

void OperatorLogList::Query(uint32_t, uint32_t)
{
    // A page left open past midnight asks for the new day.
    TakeTodayAnew();
    // Lowered before the read is asked for. A filter set after this point raises it again and is
    // not lost.
    _filterChanged = false;
    // Read from the rows in view when the read starts: a read on its way
    // ends first.
    _reads.WantRefresh();
    StartNextRead();
}

// Hands _reads the two ways to start a read, one for a step and one for a refresh. It is called
// when a wish is left and again after an answer is taken, so a wish made during a read gets its
// turn afterwards.
void OperatorLogList::StartNextRead()
{
    _reads.StartNext(
        Host(), [this](IEditorZentavialApplication& host, int32_t direction) { StartStep(host, direction); },
        [this](IEditorZentavialApplication& host) { StartRefresh(host); });
}

void OperatorLogList::StartRefresh(IEditorZentavialApplication& host)
{
    auto answer = std::make_shared<Answer>();
    // The first row travels with the answer, since the view may have scrolled by the time it is
    // taken. TakeAnswer stores it as _recordsFirst, which ties the records to their row numbers.
    answer->first = _requestedFirstRow;
    const std::shared_ptr<IHistoryReads> reads = host.TakeHistoryReads();
    DRAWING_CHECK_OR_RETURN(reads != nullptr);
    // The closure captures copies and not the list. Anything else a read needs has to be captured
    // here too, not reached through a member while it runs.
    auto read = [answer, reads, filter = MakeFilter(), day = _shownDay, count = GetVisibleRowCount()] {
        // A failed refresh shows no entries, as before the first answer.
        if (!ReadDay(*reads, filter, day, answer->first, count, answer->records, answer->total)) {
            answer->records.clear();
            answer->total = 0;
        }
    };
    _reads.Start(std::move(answer), std::move(read));
}

void OperatorLogList::StartStep(IEditorZentavialApplication& host, int32_t direction)
{
    // A step taken after midnight has to be measured against the new today, or the new day could
    // not be reached.
    TakeTodayAnew();
    // Next day on today stays there, without a read.
    if (direction > 0 && DayStart(AddDays(_shownDay, 1)) > DayStart(_today)) {
        // This step is used up, so the next wish is started at once instead of waiting for an
        // answer that will not come.
        StartNextRead();
        return;
    }
    // The walk starts from the date in the rows on view where they carry one.
    SyncShownDay();
    auto answer = std::make_shared<Answer>();
    answer->kind = Answer::Kind::kStep;
    const std::shared_ptr<IHistoryReads> reads = host.TakeHistoryReads();
    DRAWING_CHECK_OR_RETURN(reads != nullptr);
    // The walk reads each day aside: what is shown changes only to a day
    // with entries, and a day the server could not give ends the walk on
    // the day shown rather than being passed over as one without entries.
    auto walk = [answer, reads, filter = MakeFilter(), from = _shownDay, today = _today, direction,
                 count = GetVisibleRowCount()] {
        // The backward walk needs an end, or a log without earlier entries would be read day by
        // day without limit.
        const std::chrono::local_seconds earliest = DayStart(today) - std::chrono::seconds{kOneYearSeconds};
        std::tm day = from;
        for (;;) {
            day = AddDays(day, direction);
            // Tested before reading, so days after today are never asked for: from the 8th with
            // today the 10th, the 9th and 10th are read and the 11th ends the walk.
            if (direction > 0 && DayStart(day) > DayStart(today))
                break;
            std::vector<OperatorLogReadEntry> entries;
            int32_t total = 0;
            if (!ReadDay(*reads, filter, day, 0, count, entries, total)) {
                answer->walk = Answer::Walk::kFailed;
                return;
            }
            // The total decides, not the number of entries received. The first day with a total
            // above 0 ends the walk.
            if (total != 0) {
                answer->Found(day, std::move(entries), total);
                return;
            }
            // Tested after reading, so the day that reaches the limit is itself still read.
            if (direction < 0 && DayStart(day) <= earliest)
                break;
        }
        answer->walk = Answer::Walk::kNone;
    };
    _reads.Start(std::move(answer), std::move(walk));
}

// Does nothing unless a read has ended, so it can be called again and again without waiting for
// one. After an ended read, the callback starts the next wish.
void OperatorLogList::TakeReadAnswers()
{
    if (GetReadState() == ListReadWorker::State::kEnded)
        _reads.TakeEnded([this](Answer& answer) { TakeAnswer(answer); }, [this] { StartNextRead(); });
}

void OperatorLogList::TakeAnswer(Answer& answer)
{
    if (answer.kind == Answer::Kind::kRefresh) {
        _loadedActionHistoryRecords = std::move(answer.records);
        _recordsFirst = answer.first;
        // The total is the row count of the whole day, not of the records held: a day of 500
        // entries has 500 rows even when only 20 were read.
        ScrollToRow(static_cast<uint32_t>(answer.total), false);
        return;
    }
    switch (answer.walk) {
    case Answer::Walk::kFound:
        // Both days move together only here, on a day that has entries, so _lastGoodDay can serve
        // as the place to return to.
        _shownDay = answer.day;
        _lastGoodDay = answer.day;
        _loadedActionHistoryRecords = std::move(answer.records);
        // The records came from row 0: the rows in view start there too.
        _recordsFirst = 0;
        _requestedFirstRow = 0;
        _queriedFirstRow = 0;
        ScrollToRow(static_cast<uint32_t>(answer.total), false);
        ScrollToTop();
        return;
    case Answer::Walk::kNone:
        // No day in reach had entries. The records are left alone, and only the day goes back to
        // the last one known to have some.
        _shownDay = _lastGoodDay;
        // The day shown again gets its rows back on the next cycle.
        _filterChanged = true;
        return;
    case Answer::Walk::kFailed:
        // After a failed walk neither the day nor the rows change.
        break;
    }
}

void OperatorLogList::StopPlaying()
{
    // Dropped before the base class stops, so no read from this run hands its answer to a list
    // that has stopped.
    _reads.Drop();
    CatalogueListView::StopPlaying();
}

void OperatorLogList::OnPlayStarted()
{
    _reads.Drop();
    // Today is the date the operator reads: the display zone's reading of the
    // host's current time, the replay clock's during a replay, as the alarm
    // history takes it.
    _today = platform::CalendarOf(std::chrono::floor<std::chrono::days>(DisplayNow(Host())));
    // Each start begins on today, whatever day was shown when playing last stopped.
    _shownDay = _today;
    _lastGoodDay = _today;
}

void OperatorLogList::OnTimeBaseChanged()
{
    CatalogueListView::OnTimeBaseChanged();
    // A changed time base can put the current moment on another date, so today is worked out again
    // right away.
    TakeTodayAnew();
}

// Moves _today to the current date and takes the shown day along only if it was today. When the
// 9th turns into the 10th, a list on the 9th goes to the 10th, while one on the 3rd stays there.
void OperatorLogList::TakeTodayAnew()
{
    const std::tm today = platform::CalendarOf(std::chrono::floor<std::chrono::days>(DisplayNow(Host())));
    // Only the three date fields count: the other fields of two std::tm values may differ on the
    // same day.
    const auto sameDay = [](const std::tm& a, const std::tm& b) {
        return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
    };
    if (sameDay(today, _today))
        return;
    // Has to be settled before _today is overwritten. Afterwards a list left on the old day would
    // no longer be recognized as showing today.
    const bool onToday = sameDay(_shownDay, _today);
    _today = today;
    if (onToday)
        _shownDay = today;
}

// Takes the shown day from the date text of the first loaded record. Without records, or with a
// text that does not give three numbers above 0, the shown day stays as it is.
void OperatorLogList::SyncShownDay()
{
    if (_loadedActionHistoryRecords.empty())
        return;
    const StringBuffer date = RecordText(_loadedActionHistoryRecords.front().data, kDateOffset, kDateUnits);
    const std::u16string_view text(date.c_str(), date.GetStrLen());
    int parts[3] = {0, 0, 0};
    std::size_t part = 0;
    bool inNumber = false;
    // Collects runs of digits whatever stands between them: 2024-05-09 gives 2024, 5 and 9. The
    // last number needs no separator after it, since its digits are added as they come.
    for (const char16_t c : text) {
        if (c >= u'0' && c <= u'9') {
            parts[part] = parts[part] * 10 + (c - u'0');
            inNumber = true;
        } else if (inNumber) {
            inNumber = false;
            // Leaving at the third number keeps part within the array even if more digits follow.
            if (++part == 3)
                break;
        }
    }
    if (parts[0] == 0 || parts[1] == 0 || parts[2] == 0)
        return;
    // std::tm counts years from 1900 and months from 0: 2024 and 5 become 124 and 4.
    _shownDay.tm_year = parts[0] - 1900;
    _shownDay.tm_mon = parts[1] - 1;
    _shownDay.tm_mday = parts[2];
    // Adding no days sends the date through a point in time and back, which brings the fields not
    // set above into line with it.
    _shownDay = AddDays(_shownDay, 0);
    _lastGoodDay = _shownDay;
}

void OperatorLogList::NextDay()
{
    // Only leaves the wish. The rows on view stay until the answer of the step is taken.
    _reads.AskStep(1);
    StartNextRead();
}

void OperatorLogList::PreviousDay()
{
    _reads.AskStep(-1);
    StartNextRead();
}

std::unique_ptr<ListViewItem> OperatorLogList::BuildRow(uint32_t index)
{
    const uint32_t n = GetVisibleRowCount();
    // Gives null for rows out of view and for rows without a record: with _recordsFirst at 40, 20
    // rows visible and 12 records held, rows 40 to 51 are built. The first test has to come first,
    // as the unsigned subtraction in the last one would wrap for a smaller index.
    if (index < _recordsFirst || index >= _recordsFirst + n
        || index - _recordsFirst >= _loadedActionHistoryRecords.size())
        return nullptr;
    const std::size_t recordIndex = index - _recordsFirst;
    DRAWING_ASSERT(recordIndex < _loadedActionHistoryRecords.size());
    const uint8_t* record = _loadedActionHistoryRecords[recordIndex].data;
    auto item = std::make_unique<ListViewItem>(this);
    for (uint32_t id = 0; id < kColumnCount; ++id) {
        // Hidden columns add no cell at all, so a cell's place in the item is its place among the
        // shown columns and not its id.
        if (!IsColumnShown(id))
            continue;
        switch (id) {
        case kIndex:
            // The index counts from 0 over the whole day, not over the records held.
            AddCell(*item, FormatNumber(u"%d", static_cast<int32_t>(index)));
            break;
        case kUserName:
            AddCell(*item, RecordText(record, kUserNameOffset, kUserNameUnits), false);
            break;
        case kDate:
            // The server writes year-month-day; the list shows the station's format.
            AddCell(*item,
                    StringBuffer(std::u16string_view(
                        StationDateFormat::FromYearMonthDay(RecordText(record, kDateOffset, kDateUnits).View()))));
            break;
        case kTime:
            AddCell(*item, RecordText(record, kTimeOffset, kTimeUnits));
            break;
        case kClientId:
            AddCell(*item, FormatSourceCode(RecordValue<uint32_t>(record, kSourceOffset)));
            break;
        case kLevel:
            AddCell(*item, FormatNumber(u"%d", RecordValue<int32_t>(record, kLevelOffset)));
            break;
        default:
            AddCell(*item, RecordText(record, kDescriptionOffset, kDescriptionUnits));
            break;
        }
    }
    return item;
}

// Gives a typical text for the columns whose form is known beforehand; code 101 stands for the
// client column and gives SERVER_1. The other columns get an empty text.
StringBuffer OperatorLogList::UsualCellText(uint32_t columnId) const
{
    switch (columnId) {
    case kDate:
        return StringBuffer(std::u16string_view(StationDateFormat::Sample()));
    case kTime:
        return StringBuffer(u"00:00:00");
    case kClientId:
        return FormatSourceCode(101);
    default:
        return StringBuffer();
    }
}

void OperatorLogList::OnMouseUp(IPlayWindow* window, bool playMode, float x, float y)
{
    // Without a path there is no page to use as a menu, and a release on the scroll bar belongs to
    // scrolling. ListView gets the release below in each case, whether a menu was opened or not.
    if (playMode && window != nullptr && _allowContextMenu && !_contextMenu->GetFloatingPath().IsEmpty()
        && !GetScrollBarRect().Contains(x, y))
        OpenContextMenu(window, x, y);
    ListView::OnMouseUp(window, playMode, x, y);
}

void OperatorLogList::OpenContextMenu(IPlayWindow* window, float x, float y)
{
    // Closed before the row is looked at, so a click where no entry stands still takes away a menu
    // left open.
    if (window->IsFloatingFrameShown(_contextMenu.Get()))
        window->CloseFloatingFrame(_contextMenu.Get());
    // Signed 64-bit numbers, because the selected row may lie before the first record held: row 5
    // with records from 40 gives -35 and no menu, where an unsigned result would wrap.
    const int64_t row = static_cast<int64_t>(GetSelectedRow()) - static_cast<int64_t>(_recordsFirst);
    if (row < 0 || row >= static_cast<int64_t>(_loadedActionHistoryRecords.size()) || window->GetProject() == nullptr)
        return;
    // The menu's texts translate through the shown page's workbook.
    if (RootElement* page = window->GetProject()->GetRootElement())
        _contextMenu->SetLoadContext(page->GetTranslationTableFile());
    // Comes after the load context is set, so that the content is loaded with it. Without a shown
    // page the context stays as it was.
    _contextMenu->LoadContent();
    const Rect r = GetRect();
    // The size the window shows the menu at, the first time too.
    const Vector shown = _contextMenu->GetShownSize();
    const float mw = shown.x;
    const float mh = shown.y;
    // The offset runs from the centre of the list to the centre of the menu, which puts the menu's
    // top left corner at the click. A list from x = 100 with width 400 has its centre at 300; a
    // click at 350 with a menu 80 wide gives 50 + 40 = 90, so the menu's centre is at 390 and its
    // left edge at 350.
    const Vector offset{x - (r.width * 0.5f + r.x) + mw * 0.5f, y - (r.height * 0.5f + r.y) + mh * 0.5f};
    window->ShowFloatingFrame(_contextMenu.Get(), this, offset, 0, _timeOut);
    _contextMenu->Invalidate();
}

} // namespace Drawing::Windows
