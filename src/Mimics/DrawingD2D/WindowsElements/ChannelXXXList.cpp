/*
 * Runs the columns, the polling and the row menu that channel lists on a page share, while derived
 * lists supply Query, the rows and the selection. The bit mask _shownColumns and the columns
 * themselves are kept in step, ordered by column id, and their widths are laid out again when
 * room, fonts or captions change. During play a timer runs the polling cycle, which calls Query
 * when the period is over, the list has scrolled or the derived list insists. Cells are filled
 * from two record maps looked up by channel number. Releasing the mouse on a selected row
 * acknowledges it, or fills the floating menu if one is set.
 */
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"

#include "Mimics/DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "Mimics/DrawingD2D/WindowsElements/CaptionTypes.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Host/DisplayTime.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "connection/ChannelLineRules.h"
#include "connection/ChannelState.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramInfo.h"
#include "platform/TimeBases.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace Drawing::Windows {

namespace {

struct ColumnSpec {
    uint32_t captionType;
    HorzAlignment alignment;
    uint32_t weight;
};

// Indexed by column id, so the order of the entries must follow the ids. The upper limit column
// has caption type 0, for which there is no English text: the "Limits" header of the column to its
// left serves both.
constexpr ColumnSpec kColumns[ChannelXXXList::kColumnCount] = {
    {1, HorzAlignment::Right, 15},   {2, HorzAlignment::Center, 50},  {3, HorzAlignment::Right, 40},
    {4, HorzAlignment::Center, 50},  {5, HorzAlignment::Center, 50},  {6, HorzAlignment::Left, 55},
    {7, HorzAlignment::Left, 200},   {8, HorzAlignment::Right, 60},   {9, HorzAlignment::Left, 30},
    {10, HorzAlignment::Left, 55},   {0, HorzAlignment::Left, 55},    {11, HorzAlignment::Right, 30},
    {12, HorzAlignment::Center, 50}, {13, HorzAlignment::Center, 25},
};

// A provisional width: AddColumn lays the columns out again right after inserting one.
constexpr float kNewColumnWidth = 100.0f;
constexpr uint16_t kStatusNotAvailable = 0x80;
constexpr uint16_t kStatusSkipped = 0x100;
constexpr uint16_t kStatusInhibited = 0x200;
// Bit n of the status word belongs to alarm state n, so 0x33 covers the states 0, 1, 4 and 5.
constexpr uint16_t kStatusInhibitableAlarms = 0x33;
constexpr uint16_t kStatusSensorFailure = 0x40;
// Byte offset of four colour numbers in a row: 306 is the normal text colour, 307 to 309 belong to
// alarm states. The layout of _CHANTEXTRECORD must keep them there.
constexpr std::size_t kColorNumberOffset = 306;
constexpr uint8_t kSensorFailState = 6;
// The one-letter minutes text of the delay column.
constexpr uint32_t kMinutesCaption = 17;
// The status texts' caption text IDs; the not-available one is cut.
constexpr int32_t kNotAvailableText = 10718;
constexpr std::size_t kNotAvailableCut = 10;
constexpr int32_t kInhibitText = 10705;
constexpr int32_t kSkippedText = 10706;
constexpr int32_t kRateText = 10704;
constexpr int32_t kAverageText = 10711;

// The offset must lie inside the record. Copying the byte out lets the colour numbers be reached
// by offset rather than by a named field.
uint8_t ConfigByte(const _CHANTEXTRECORD& config, std::size_t offset)
{
    uint8_t value = 0;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&config) + offset, 1);
    return value;
}

// Alarm states arrive as a byte and can be as high as 255. Shifting a 32-bit value by 32 or more
// is undefined, so such a state counts as a bit that is not set.
bool HasBit(uint32_t word, uint32_t bit) { return bit < 32 && (word & (1u << bit)) != 0; }

// The display zone's reading of an entry's moment (milliseconds, UTC).
std::tm DisplayCalendar(uint64_t timeMs)
{
    // The division drops the milliseconds; FormatAlarmTime takes the tenths from the entry itself.
    const std::chrono::sys_seconds moment{std::chrono::seconds{static_cast<int64_t>(timeMs / 1000)}};
    return platform::CalendarOf(DisplayReading(DisplayHost(), moment));
}

} // namespace

PathPropertyDescriptor ChannelXXXList::FileNamePD(
    {.name = u"FileName", .category = u"MISC"}, StringBuffer(),
    MemberAccessors<PathPDTraits, &ChannelXXXList::GetFileName, &ChannelXXXList::SetFileName>(), &GetPageFileFilter);
StaticValuePropertyDescriptor<UInt32PDTraits>
    ChannelXXXList::TimeOutPD({.name = u"TimeOut", .category = u"MISC"}, 10u,
                              FieldAccessors<UInt32PDTraits, &ChannelXXXList::_timeOut>());
StaticValuePropertyDescriptor<BoolPDTraits> ChannelXXXList::AllowContextMenuPD(
    {.name = u"AllowContextMenu", .category = u"MISC"}, true,
    MemberAccessors<BoolPDTraits, &ChannelXXXList::GetAllowContextMenu, &ChannelXXXList::SetAllowContextMenu>());

namespace {
PropertyDescriptor* const kChannelXXXListPDs[] = {
    &ChannelXXXList::FileNamePD,
    &ChannelXXXList::TimeOutPD,
    &ChannelXXXList::AllowContextMenuPD,
};
} // namespace

// Abstract here: every list on a page is one of the derived types.
const TypeDescriptor ChannelXXXList::StaticType(u"ChannelXXXListPDs", u"ChannelXXXList", &ListView::StaticType, nullptr,
                                                kChannelXXXListPDs);

// The defaults are read from the static descriptors above, so no list may be constructed before
// these are initialised.
ChannelXXXList::ChannelXXXList()
    : _contextMenu(MakeObject<AlarmListContextMenu>(this))
    , _timeOut(TimeOutPD.GetDefaultValue())
    , _allowContextMenu(AllowContextMenuPD.GetDefaultValue())
{
    SetSize(kDefaultWidth, kDefaultHeight, false);
}

ChannelXXXList::~ChannelXXXList() = default;

StringBuffer ChannelXXXList::GetFileName() const { return _contextMenu->GetFloatingPath(); }

const TypeDescriptor* ChannelXXXList::GetType() const { return &StaticType; }

// The cast gives null when Application is null or of another kind, for example in a host without
// these services. Each use of the result therefore has to cope with null.
IEditorZentavialApplication* ChannelXXXList::Host() { return dynamic_cast<IEditorZentavialApplication*>(Application); }

// The path is kept by the menu, not by the list. Setting the same path again returns before the
// notifications.
void ChannelXXXList::SetFileName(const StringBuffer& path)
{
    if (_contextMenu->GetFloatingPath() == path)
        return;
    OnPropertyChanging(&FileNamePD, InvalidationMode::None);
    _contextMenu->SetPath(path);
    OnPropertyChanged(&FileNamePD, InvalidationMode::None);
}

void ChannelXXXList::SetAllowContextMenu(bool allow)
{
    SetNotified(_allowContextMenu, allow, &AllowContextMenuPD, InvalidationMode::None);
}

bool ChannelXXXList::IsColumnShown(uint32_t columnId) const noexcept { return HasBit(_shownColumns, columnId); }

// The Limits property covers two columns and reads true only while both are shown.
bool ChannelXXXList::GetShowProperty(uint32_t columnId) const noexcept
{
    if (columnId == kLowLimit)
        return IsColumnShown(kLowLimit) && IsColumnShown(kHighLimit);
    return IsColumnShown(columnId);
}

// With kLowLimit the change is announced once for each of the two columns, both times with the
// same descriptor.
void ChannelXXXList::SetShowProperty(uint32_t columnId, bool show, PropertyDescriptor* pd)
{
    SetColumnShown(columnId, show, pd);
    if (columnId == kLowLimit)
        SetColumnShown(kHighLimit, show, pd);
}

// Returns exactly count entries, with null wherever BuildRow has no row. A derived list must
// override this or BuildRow, as the base BuildRow gives null for any index.
ListView::Items ChannelXXXList::BuildRows(uint32_t first, uint32_t count)
{
    Items items;
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        items.push_back(BuildRow(first + i));
    return items;
}

std::unique_ptr<ListViewItem> ChannelXXXList::BuildRow(uint32_t) { return nullptr; }

bool ChannelXXXList::HasSelectedEntry() const { return false; }

ListView::Items ChannelXXXList::CreateItems(uint32_t first, uint32_t count) { return BuildRows(first, count); }

void ChannelXXXList::LayoutColumns()
{
    // Both borders and the scroll bar are taken off first: a list 768 wide with borders of 1 and a
    // scroll bar of 20 leaves 746 for the columns.
    const float usable = GetWidth() - 2.0f * GetBorderWidth() - GetVertScrollBarSize();
    std::vector<ColumnNeeds> needs;
    for (const std::unique_ptr<ListViewColumn>& column : GetColumns()) {
        const uint32_t id = static_cast<const ChannelXXXListColumn&>(*column).GetColumnId();
        // Four values per column: its weight, the least width for the header alone, the least
        // width that also holds the usual cell text, and whether that text has priority.
        needs.push_back({static_cast<float>(kColumns[id].weight), LeastColumnWidth(*column, StringBuffer()),
                         LeastColumnWidth(*column, UsualCellText(id)), IsWholeText(id)});
    }
    const std::vector<float> widths = FitColumnWidths(usable, needs);
    // Widths are matched to columns by position, so needs must be filled in the order of
    // GetColumns.
    for (std::size_t i = 0; i < widths.size(); ++i)
        GetColumns()[i]->SetWidth(widths[i]);
}

// These are the columns whose text misleads when it is cut: 1250.00 shown as 125 reads as another
// value. Names, units and status texts can lose their end and still be recognised.
bool ChannelXXXList::IsWholeText(uint32_t columnId) const
{
    switch (columnId) {
    case kTag:
    case kChannel:
    case kDate:
    case kTime:
    case kValue:
    case kLowLimit:
    case kHighLimit:
    case kDelay:
        return true;
    default:
        return false;
    }
}

// These texts are only measured, never shown. They need to be as wide as typical content, not
// correct for any channel.
StringBuffer ChannelXXXList::UsualCellText(uint32_t columnId) const
{
    switch (columnId) {
    case kTag:
        return StringBuffer(u"TT000000");
    case kChannel:
        return StringBuffer(u"00000");
    case kDate:
        return StringBuffer(std::u16string_view(StationDateFormat::Sample()));
    case kTime:
        return StringBuffer(u"00:00:00.0");
    case kLowLimit:
    case kHighLimit:
        // The longest of the usual limit texts.
        return StringBuffer(u"HIGH HIGH");
    case kValue:
        return StringBuffer(u"000.00");
    // The unit caption is part of the measured text, because it varies with the language: in
    // English the sample is "9.9m".
    case kDelay: {
        std::u16string delay(u"9.9");
        delay += CaptionText(kMinutesCaption).View();
        return StringBuffer(std::u16string_view(delay));
    }
    case kStatus:
        return StringBuffer(u"Running");
    case kAcknowledge:
        return CaptionText(19);
    default:
        return StringBuffer();
    }
}

// The notifications go out even when the column already is in the wanted state; AddColumn and
// RemoveColumn then leave the columns alone.
void ChannelXXXList::SetColumnShown(uint32_t columnId, bool show, PropertyDescriptor* pd)
{
    OnPropertyChanging(pd, InvalidationMode::None);
    if (show)
        AddColumn(columnId);
    else
        RemoveColumn(columnId);
    OnPropertyChanged(pd, InvalidationMode::None);
}

uint32_t ChannelXXXList::FindColumnPosition(uint32_t columnId) const
{
    const Columns& columns = GetColumns();
    const auto it = std::find_if(columns.begin(), columns.end(), [columnId](const std::unique_ptr<ListViewColumn>& c) {
        // The cast holds because AddColumn inserts nothing but ChannelXXXListColumn objects. A
        // plain ListViewColumn in this list would break it here and in the other loops over the
        // columns.
        return static_cast<const ChannelXXXListColumn&>(*c).GetColumnId() == columnId;
    });
    // The column count as the result means "not found", which RemoveColumn checks before it
    // removes anything.
    DRAWING_CHECK_OR_RETURN(it != GetColumns().end(), static_cast<uint32_t>(columns.size()));
    return static_cast<uint32_t>(it - columns.begin());
}

void ChannelXXXList::AddColumn(uint32_t columnId)
{
    DRAWING_CHECK_OR_RETURN(columnId < kColumnCount);
    if (IsColumnShown(columnId))
        return;
    // The position is the number of shown columns with a lower id. With columns 1, 2 and 7 shown
    // the mask is 0x86; for column 6 it is cut with 0x3F to 0x06, whose two bits give position 2,
    // just before column 7.
    const uint32_t position = static_cast<uint32_t>(std::popcount(_shownColumns & ((1u << columnId) - 1u)));
    const ColumnSpec& spec = kColumns[columnId];
    InsertColumn(position,
                 std::make_unique<ChannelXXXListColumn>(this, CaptionText(spec.captionType), spec.alignment,
                                                        kNewColumnWidth, columnId));
    // The bit is set once the column is in, so that mask and columns agree when the layout runs.
    _shownColumns |= 1u << columnId;
    LayoutColumns();
}

void ChannelXXXList::RemoveColumn(uint32_t columnId)
{
    DRAWING_CHECK_OR_RETURN(columnId < kColumnCount);
    if (!IsColumnShown(columnId))
        return;
    const uint32_t position = FindColumnPosition(columnId);
    if (position >= GetColumns().size())
        return;
    // The version of ListView takes a position, the one here a column id; the qualified call keeps
    // them apart.
    ListView::RemoveColumn(position);
    _shownColumns &= ~(1u << columnId);
    LayoutColumns();
}

void ChannelXXXList::OnPropertyChanged(PropertyDescriptor* pd, InvalidationMode mode)
{
    ListView::OnPropertyChanged(pd, mode);
    // These properties change the room left for the columns or the measured width of their texts.
    // Other properties leave the layout as it is.
    if (pd == &VertScrollBarSizePD || pd == &FontPD || pd == &HeaderFontPD || pd == &HeaderVisiblePD)
        LayoutColumns();
}

void ChannelXXXList::OnGeometryChanged()
{
    ListView::OnGeometryChanged();
    LayoutColumns();
}

void ChannelXXXList::OnLanguageChanged()
{
    // Captions differ in length between languages, so the headers are replaced first and the
    // widths are worked out last.
    for (const std::unique_ptr<ListViewColumn>& column : GetColumns()) {
        const uint32_t id = static_cast<const ChannelXXXListColumn&>(*column).GetColumnId();
        column->SetHeaderText(CaptionText(kColumns[id].captionType));
    }
    ListView::OnLanguageChanged();
    LayoutColumns();
}

// Reads nothing at once. The next polling cycle finds the period over and queries.
void ChannelXXXList::OnTimeBaseChanged() { _tickCount = GetQueryPeriod(); }

// Runs when the list is shown as well as when it is hidden; without an open menu CloseContextMenu
// does nothing.
void ChannelXXXList::OnShownChanged()
{
    // A tab page that hides the list takes its open menu with it.
    if (IProjectOrFrame* page = TryGetProjectOrFrame(); page != nullptr && page->IsPlaying()) {
        const std::vector<IPlayWindow*> windows = page->GetPlayWindows();
        if (!windows.empty())
            CloseContextMenu(windows.front());
    }
    ListView::OnShownChanged();
}

void ChannelXXXList::AttachDataProvider(IDataProvider* provider)
{
    ListView::AttachDataProvider(provider);
    _contextMenu->AttachDataProvider(provider);
}

// Detaches in the reverse order of attaching: the menu first, then the list.
void ChannelXXXList::DetachDataProvider(IDataProvider* provider)
{
    _contextMenu->DetachDataProvider(provider);
    ListView::DetachDataProvider(provider);
}

void ChannelXXXList::CloseContextMenu(IPlayWindow* window)
{
    if (window != nullptr && window->IsFloatingFrameShown(_contextMenu.Get()))
        window->CloseFloatingFrame(_contextMenu.Get());
}

// In play mode a press outside the list, or while user actions are locked, goes no further than
// closing the menu. The capturing element is then left untouched, as it is outside play mode.
void ChannelXXXList::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (!playMode)
        return;
    if (GetRect().Contains(x, y) && !AreUserActionsLocked())
        ListView::OnMouseDown(window, playMode, x, y, capturingElementOut);
    else
        CloseContextMenu(window);
}

void ChannelXXXList::OnMouseUp(IPlayWindow* window, bool playMode, float x, float y)
{
    // A release on the scroll bar belongs to scrolling and must not acknowledge the selected row.
    if (playMode && window != nullptr && !GetScrollBarRect().Contains(x, y)) {
        const bool withMenu = !_contextMenu->GetFloatingPath().IsEmpty();
        if (HasSelectedEntry()) {
            // Without a menu path the click itself is the acknowledgement. With a path it never
            // acknowledges directly: that is left to the menu, even when AllowContextMenu keeps it
            // from opening.
            if (!withMenu) {
                AcknowledgeSelectedRow();
            } else {
                AlarmListEntry entry{};
                _CHANUPDATERECORD record{};
                // The menu never keeps a row clicked before: a line it cannot
                // copy leaves it the empty row, which acknowledges nothing.
                _contextMenu->SetRow(entry, record);
                if (CopySelectedRow(entry, record)) {
                    // The menu's texts translate through the shown page's workbook.
                    IProjectOrFrame* project = window->GetProject();
                    if (RootElement* page = project != nullptr ? project->GetRootElement() : nullptr)
                        _contextMenu->SetLoadContext(page->GetTranslationTableFile());
                    _contextMenu->LoadContent();
                    // The row is set again after loading, now with the copied entry and record in
                    // place of the empty ones from above. WriteRowToMenu follows, so its texts go
                    // to the loaded content.
                    _contextMenu->SetRow(entry, record);
                    WriteRowToMenu(static_cast<uint32_t>(entry.channelNumber), record);
                }
            }
        }
        if (_allowContextMenu && withMenu)
            OpenContextMenu(window, x, y);
    }
    // Runs last and in each case, outside play mode and on the scroll bar too.
    ListView::OnMouseUp(window, playMode, x, y);
}

// Only two property types receive the channel number, padded to five digits: 42 becomes "00042".
// An empty result tells WriteRowToMenu to leave the property as it is.
StringBuffer ChannelXXXList::MenuPropertyText(const ValuePropertyDescriptor& pd, uint32_t channel,
                                              const _CHANUPDATERECORD&) const
{
    const std::u16string_view type(pd.GetDataTypeName());
    if (type != u"ChannelNumber" && type != u"TranslatableString")
        return StringBuffer();
    return StringBuffer::MakeFormatted(u"%05u", channel);
}

void ChannelXXXList::WriteRowToMenu(uint32_t channel, const _CHANUPDATERECORD& record)
{
    for (const std::unique_ptr<ValuePropertyDescriptor>& pd : _contextMenu->GetExportedPDs()) {
        const StringBuffer text = MenuPropertyText(*pd, channel, record);
        if (text.IsEmpty())
            continue;
        const bool success = pd->SetValueFromText(_contextMenu.Get(), text.c_str(), text.c_str() + text.GetStrLen());
        DRAWING_ASSERT(success);
    }
}

void ChannelXXXList::OpenContextMenu(IPlayWindow* window, float x, float y)
{
    // Closing comes before the checks, so a click that selects nothing also removes a menu left
    // from an earlier row.
    CloseContextMenu(window);
    if (!HasSelectedEntry() || window->GetProject() == nullptr)
        return;
    // The menu opens with its top left corner at the pointer: reckoned with
    // the size the window shows it at, the first time too.
    const Rect r = GetRect();
    const Vector shown = _contextMenu->GetShownSize();
    const float mw = shown.x;
    const float mh = shown.y;
    // The offset runs from the centre of the list to the centre of the menu. For a list at x 100
    // with width 400 the centre is 300; a pointer at 350 and a menu 120 wide give 50 + 60 = 110.
    // The menu's centre is then at 410 and its left edge at 350, under the pointer.
    const Vector offset{x - (r.width * 0.5f + r.x) + mw * 0.5f, y - (r.height * 0.5f + r.y) + mh * 0.5f};
    window->ShowFloatingFrame(_contextMenu.Get(), this, offset, 0, _timeOut);
    _contextMenu->Invalidate();
}

void ChannelXXXList::StartPlaying()
{
    ListView::StartPlaying();
    // A page shown again shows fresh rows at once.
    _tickCount = GetQueryPeriod();
    RunPollingCycle();
    IEditorZentavialApplication* host = Host();
    IScheduler* scheduler = host != nullptr ? host->GetScheduler() : nullptr;
    // An existing timer is kept, so a second start does not double the polling. Without a host or
    // scheduler there is no timer, and the list stays with the cycle just run.
    if (scheduler != nullptr && !_timer)
        _timer = scheduler->CreateTimer(&ChannelXXXList::OnTimer, this, kPollIntervalMs, true);
}

void ChannelXXXList::StopPlaying()
{
    // The timer holds a plain pointer to this list, so it is dropped before the rest of the list
    // stops.
    _timer.reset();
    ListView::StopPlaying();
}

void ChannelXXXList::OnTimer(void* context, bool final)
{
    auto* list = static_cast<ChannelXXXList*>(context);
    // On the final call no cycle runs. Releasing the handle also lets a later StartPlaying create
    // a new timer.
    if (final) {
        list->_timer.reset();
        return;
    }
    list->RunPollingCycle();
}

uint32_t ChannelXXXList::GetFirstVisibleRow()
{
    // A negative position is raised to 0 before the cast; -1 would otherwise become row
    // 4294967295.
    return static_cast<uint32_t>(std::max<int64_t>(0, GetScrollBar().GetPosition()));
}

void ChannelXXXList::RunPollingCycle()
{
    // Query can lead back here, for instance through a nested timer call. Such a cycle returns at
    // once instead of querying inside a query.
    if (_busy)
        return;
    const uint32_t n = GetVisibleRowCount();
    // With no visible rows the tick count stands still, so the period only advances while there is
    // something to show.
    if (n != 0) {
        ++_tickCount;
        _requestedFirstRow = GetFirstVisibleRow();
        // With a period of 11, the count is 0 after a query and the eleventh cycle from then
        // queries again. A scrolled list does not wait for that but queries on its next cycle.
        if (_tickCount >= GetQueryPeriod() || _requestedFirstRow != _queriedFirstRow || MustQuery()) {
            _busy = true;
            // Both are stored before Query. If Query itself scrolls the list, the next cycle sees
            // a different first row and reads again, and a tick count that is set during Query is
            // not overwritten.
            _queriedFirstRow = _requestedFirstRow;
            _tickCount = 0;
            Query(_requestedFirstRow, n);
            _busy = false;
        }
    }
    // Last: the list may tell the operator of a failed read, and its page
    // may go while it does.
    TakeReadAnswers();
}

// The new cell belongs to the column at the current cell count, so cells must be added in column
// order without leaving one out. The item owns the cell; the returned pointer is for further
// settings such as colour and must not be kept longer than the item. A cell beyond the last column
// gets width 0.
ListViewSubItem* ChannelXXXList::AddCell(ListViewItem& item, const StringBuffer& text, bool verticallyCentered)
{
    const uint32_t position = item.GetSubItemCount();
    const Columns& columns = GetColumns();
    const float width = position < columns.size() ? columns[position]->GetWidth() : 0.0f;
    auto cell = std::make_unique<ListViewSubItem>(&item);
    cell->SetText(text, verticallyCentered, width);
    ListViewSubItem* raw = cell.get();
    item.InsertSubItem(position, std::move(cell));
    return raw;
}

std::unique_ptr<ListViewItem> ChannelXXXList::BuildChannelRow(uint32_t index, int32_t channel,
                                                              const ConfigRecords& configs,
                                                              const UpdateRecords& updates, bool wrapDescription)
{
    const _CHANTEXTRECORD* cfg = nullptr;
    const _CHANUPDATERECORD* upd = nullptr;
    // Channel 0 stands for no channel: the row then shows its index and is otherwise blank.
    if (channel != 0) {
        if (const auto it = configs.find(channel); it != configs.end())
            cfg = &it->second;
        if (const auto it = updates.find(channel); it != updates.end())
            upd = &it->second;
    }
    auto item = std::make_unique<ListViewItem>(this);
    for (const std::unique_ptr<ListViewColumn>& column : GetColumns()) {
        const uint32_t id = static_cast<const ChannelXXXListColumn&>(*column).GetColumnId();
        // Value, limits, delay and status need both records, since the update record is read with
        // the help of the configuration. The texts taken from the configuration show without an
        // update record.
        const bool both = cfg != nullptr && upd != nullptr;
        StringBuffer text;
        bool alarmOut = false;
        switch (id) {
        case kIndex:
            text = FormatIndexText(index);
            break;
        case kTag:
            if (cfg != nullptr)
                text = RecordText(cfg->tagName);
            break;
        case kChannel:
            if (cfg != nullptr)
                text = FormatChannelText(static_cast<uint32_t>(channel));
            break;
        case kReportType:
            if (cfg != nullptr)
                text = RecordText(cfg->shortName);
            break;
        case kDescription:
            if (cfg != nullptr)
                text = RecordText(cfg->description);
            break;
        case kValue:
            if (both)
                text = FormatValueText(*upd, *cfg);
            break;
        case kUnits:
            if (cfg != nullptr)
                text = RecordText(cfg->units);
            break;
        case kLowLimit:
        case kHighLimit:
            if (both)
                text = FormatLimitText(*cfg, *upd, id == kLowLimit, alarmOut);
            break;
        case kDelay:
            if (both)
                text = FormatDelayText(*upd, *cfg);
            break;
        case kStatus:
            if (both)
                text = FormatStatusText(*cfg, *upd);
            break;
        default:
            break;
        }
        // A cell is added even when its text is empty; skipping one would shift the following
        // cells into the wrong columns. A description that may wrap is not centred vertically.
        ListViewSubItem* cell = AddCell(*item, text, !(wrapDescription && id == kDescription));
        if (id == kStatus && both) {
            cell->SetTextColor(GetAlarmTextColor(*cfg, *upd));
            // One missing acknowledge bit is enough to make the status cell flash.
            if ((upd->acknowledge & kChannelAcknowledgeAll) != kChannelAcknowledgeAll)
                cell->SetFlashing();
        }
    }
    return item;
}

StringBuffer ChannelXXXList::FormatIndexText(uint32_t index)
{
    return StringBuffer::MakeFormatted(u"%d", static_cast<int32_t>(index));
}

StringBuffer ChannelXXXList::FormatChannelText(uint32_t channel)
{
    return StringBuffer::MakeFormatted(u"%05d", static_cast<int32_t>(channel));
}

StringBuffer ChannelXXXList::FormatAlarmDate(const AlarmListEntry& entry)
{
    // In the status bar's format, so that a date reads alike everywhere.
    return StringBuffer(std::u16string_view(StationDateFormat::Format(DisplayCalendar(entry.eventTime))));
}

StringBuffer ChannelXXXList::FormatAlarmTime(const AlarmListEntry& entry)
{
    const std::tm c = DisplayCalendar(entry.eventTime);
    // The tenths are cut, not rounded: 456 ms shows as .4 and 999 ms as .9, so the time never runs
    // ahead into a second that the other fields do not show.
    return StringBuffer::MakeFormatted(u"%02d:%02d:%02d.%d", c.tm_hour, c.tm_min, c.tm_sec,
                                       static_cast<int32_t>(entry.eventTime % 1000 / 100));
}

StringBuffer ChannelXXXList::FormatValueText(const _CHANUPDATERECORD& update, const _CHANTEXTRECORD& config)
{
    if (!HasValueKind(config))
        return StringBuffer();
    return WithDecimalSeparator(ChannelState(update, &config).ValueText());
}

StringBuffer ChannelXXXList::WithDecimalSeparator(std::u16string text)
{
    IEditorZentavialApplication* host = Host();
    // shown is a view into this local, which must therefore live until the text has been made.
    // Without a host the separator is a point.
    const StringBuffer separator = host != nullptr ? host->GetDecimalSeparator() : StringBuffer(u".");
    const std::u16string_view shown = separator.View();
    return StringBuffer(std::u16string_view(ApplyDecimalSeparator(std::move(text), shown == u".", shown)));
}

// The context starts with its own default texts, and a caption replaces one only if the host has
// it. A missing translation thus does not blank a status.
ChannelStatusContext ChannelXXXList::StatusTexts()
{
    ChannelStatusContext context;
    IEditorZentavialApplication* host = Host();
    if (host == nullptr)
        return context;
    const auto text = [host](int32_t textId, std::u16string& shown, std::size_t cut) {
        const StringBuffer caption = host->GetCaptionText(textId);
        if (!caption.View().empty())
            shown = std::u16string(caption.View().substr(0, cut));
    };
    text(kNotAvailableText, context.notAvailableText, kNotAvailableCut);
    text(kInhibitText, context.inhibitText, std::u16string::npos);
    text(kSkippedText, context.skippedText, std::u16string::npos);
    text(kRateText, context.rateText, std::u16string::npos);
    text(kAverageText, context.averageText, std::u16string::npos);
    return context;
}

StringBuffer ChannelXXXList::FormatDelayText(const _CHANUPDATERECORD& update, const _CHANTEXTRECORD& config)
{
    // The unit caption follows when the record has its marker, else a blank.
    return WithDecimalSeparator(ChannelState(update, &config).DelayText(CaptionText(kMinutesCaption).View()));
}

StringBuffer ChannelXXXList::FormatStatusText(const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update)
{
    // The list colours and flashes the cell itself; only the text is taken.
    uint32_t background = 0;
    uint32_t textColor = 0;
    return StringBuffer(GetChannelStatusTextAndColor(false, config, update, background, textColor, StatusTexts()));
}

StringBuffer ChannelXXXList::FormatLimitText(const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update, bool isLow,
                                             bool& alarmOut)
{
    alarmOut = false;
    const uint8_t st = update.alarmBit;
    // Channels without a value, and those of kind 5, show no limits. A sensor failure is the
    // exception: its caption appears here whatever the channel.
    if (!((HasValueKind(config) && config.channelKind != 5) || st == kSensorFailState))
        return StringBuffer();
    // Keeps the alarms that are acknowledged and no longer active. For state 1 with status 0 and
    // acknowledge 0x0002, bit 1 remains and the plain limit text shows; with status 0x0002 the bit
    // drops out and the alarm case below applies.
    const uint32_t x = static_cast<uint32_t>(~update.status & update.acknowledge) & 0xFFFFu;
    const bool normal = (config.limitType == 0 && st < 4) || HasBit(x, st);
    const StringBuffer text = WithDecimalSeparator(
        std::u16string((isLow ? RecordText(config.limitText1) : RecordText(config.limitText2)).View()));
    if (normal)
        return text;
    // States 0 and 1 keep the limit text and mark the lower or the upper cell. States 4 and 6 put
    // a caption in the lower cell and leave the upper one blank. State 5 spreads over both: the
    // caption in the lower cell, the average value in the upper.
    switch (st) {
    case 0:
        alarmOut = isLow;
        return text;
    case 1:
        alarmOut = !isLow;
        return text;
    case 4:
        if (!isLow)
            return StringBuffer();
        alarmOut = true;
        return CaptionText(14);
    case 5: {
        alarmOut = true;
        if (isLow)
            return CaptionText(15);
        return WithDecimalSeparator(
            std::u16string(StringBuffer::MakeFormatted(u"%9s", RecordText(update.averageValueText)).View()));
    }
    case kSensorFailState:
        if (!isLow)
            return StringBuffer();
        alarmOut = true;
        return CaptionText(16);
    default:
        return StringBuffer();
    }
}

// Black is also the answer for 0 and for numbers above 7. ColorOfConfigNumber handles 0 before it
// gets here.
Color ChannelXXXList::ColorOfNumber(uint8_t number)
{
    switch (number) {
    case 1:
        return Color::AlarmRed;
    case 2:
        return Color::Green;
    case 3:
        return Color::Yellow;
    case 4:
        return Color::Blue;
    case 5:
        return Color::Magenta;
    case 6:
        return Color::Cyan;
    case 7:
        return Color::White;
    default:
        return Color::Black;
    }
}

namespace {

// The inhibit flag alone is not enough; one of the alarm bits 0, 1, 4 or 5 has to be set too.
// Status 0x0202 in state 1 counts, 0x0200 does not, and a sensor failure is never treated as
// inhibited.
bool InhibitedAlarm(uint16_t s, uint8_t st)
{
    return (s & kStatusInhibited) != 0 && (s & kStatusInhibitableAlarms) != 0 && st != kSensorFailState;
}

// A channel configured without a colour number (0) takes the list's own
// colour: its text colour, or its flash colour as the fill, both from the
// page's colour scheme.
Color ColorOfConfigNumber(const _CHANTEXTRECORD& config, std::size_t offset)
{
    const uint8_t number = ConfigByte(config, offset);
    return number == 0 ? Color() : ChannelXXXList::ColorOfNumber(number);
}

// The colour of alarm state st that text and fill share; other states give
// otherwise.
Color StateColor(const _CHANTEXTRECORD& config, uint8_t st, Color otherwise)
{
    switch (st) {
    case 0:
    case 1:
    case 2:
        // States 0, 1 and 2 read the bytes 307, 308 and 309 of the configuration. State 6 shares
        // byte 309 with state 2, while states 4 and 5 are red whatever is configured.
        return ColorOfConfigNumber(config, kColorNumberOffset + 1 + st);
    case 6:
        return ColorOfConfigNumber(config, kColorNumberOffset + 3);
    case 4:
    case 5:
        return Color::AlarmRed;
    default:
        return otherwise;
    }
}

} // namespace

// The order of the checks is the priority: not available wins over everything else. The alarm
// colour needs the bit of the current state in the status word: state 1 with status 0x0002 takes
// byte 308, with status 0 it falls back to the normal colour in byte 306.
Color ChannelXXXList::GetAlarmTextColor(const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update)
{
    const uint16_t s = update.status;
    const uint8_t st = update.alarmBit;
    if ((s & kStatusNotAvailable) != 0)
        return Color::MissingColor;
    if ((s & kStatusSkipped) != 0 || InhibitedAlarm(s, st) || !HasBit(s, st))
        return ColorOfConfigNumber(config, kColorNumberOffset);
    return StateColor(config, st, Color::Black);
}

// Differs from the text colour in two ways: a skipped or inhibited channel is filled red, and the
// status bit of the alarm state is not asked for, so the fill stays with the state after that bit
// is cleared.
Color ChannelXXXList::GetAlarmFillColor(const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update)
{
    const uint16_t s = update.status;
    const uint8_t st = update.alarmBit;
    if ((s & (kStatusSkipped | kStatusNotAvailable)) != 0 || InhibitedAlarm(s, st))
        return (s & kStatusNotAvailable) != 0 ? Color::MissingColor : Color::AlarmRed;
    return StateColor(config, st, Color());
}

StringBuffer ChannelXXXList::CaptionText(uint32_t captionType)
{
    if (IEditorZentavialApplication* host = Host()) {
        const std::u16string caption = CaptionTypes::Caption(static_cast<int32_t>(captionType), [host](int32_t textId) {
            // The text is copied out, because the view points into a buffer that ends with this
            // statement.
            return std::u16string(host->GetCaptionText(textId).View());
        });
        if (!caption.empty())
            return StringBuffer(std::u16string_view(caption));
    }
    // Reached without a host and also when the host has no text for the type, so captions still
    // show in English.
    return EnglishCaptionText(captionType);
}

// Types 1 to 13 are column headers, and 14 to 16 are the words the limit cells show in an alarm. A
// type not listed, 0 among them, gives an empty text.
StringBuffer ChannelXXXList::EnglishCaptionText(uint32_t captionType)
{
    switch (captionType) {
    case 1:
        return StringBuffer(u"#");
    case 2:
        return StringBuffer(u"Tag");
    case 3:
        return StringBuffer(u"Channel");
    case 4:
        return StringBuffer(u"Date");
    case 5:
        return StringBuffer(u"Time");
    case 6:
        return StringBuffer(u"Report Type");
    case 7:
        return StringBuffer(u"Description");
    case 8:
        return StringBuffer(u"Value");
    case 9:
        return StringBuffer(u"Units");
    case 10:
        return StringBuffer(u"Limits");
    case 11:
        return StringBuffer(u"DT");
    case 12:
        return StringBuffer(u"Status");
    case 13:
        return StringBuffer(u"Ack");
    case 14:
        return StringBuffer(u"Roc");
    case 15:
        return StringBuffer(u"Average:");
    case 16:
        return StringBuffer(u"Sensfail");
    case 18:
        return StringBuffer(u"Ack");
    case 19:
        return StringBuffer(u"UnA");
    case kMinutesCaption:
        return StringBuffer(u"m");
    default:
        return StringBuffer();
    }
}

} // namespace Drawing::Windows
