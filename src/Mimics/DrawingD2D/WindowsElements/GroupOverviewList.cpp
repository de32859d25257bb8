/*
 * Lists channel groups with their name, alarm mark and logging state, and turns clicks into
 * requests to the host. Query refills _records, which fixes the row order, and three maps keyed by
 * group number; BuildRow joins them by that number, so filtering or reordering the records needs
 * no change to the maps. A press stores its row position, and a release on the same position in
 * play mode opens the group and, over the Log cell, switches its logging. The click handlers read
 * the data of the last Query and don't change it.
 */
#include "Mimics/DrawingD2D/WindowsElements/GroupOverviewList.h"

#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramInfo.h"

#include <algorithm>
#include <string_view>

namespace Drawing::Windows {

namespace {

constexpr CatalogueColumnSpec kColumns[GroupOverviewList::kColumnCount] = {
    {1, HorzAlignment::Right, 15},   {23, HorzAlignment::Right, 50}, {24, HorzAlignment::Right, 50},
    {26, HorzAlignment::Center, 40}, {7, HorzAlignment::Left, 200},
};

// The captions are ids for CaptionText. The two logging states are compared with the high byte of
// a group's logging word, as LoggingState extracts it.
constexpr uint32_t kOnCaption = 27;
constexpr uint32_t kOffCaption = 28;
constexpr uint8_t kLoggingOn = 1;
constexpr uint8_t kLoggingOff = 2;
constexpr std::size_t kGroupNameUnits = 42;

// The column id is a template argument because the accessors are plain functions with no place for
// a column parameter; each id gets its own pair.
template <uint32_t Id>
ValueAccessors<BoolPDTraits> ShowAccessors()
{
    return FreeAccessors<BoolPDTraits, &GetCatalogueColumn<GroupOverviewList, Id>,
                         &SetCatalogueColumn<GroupOverviewList, Id>>();
}

StaticValuePropertyDescriptor<BoolPDTraits> MakeShowPD(const char16_t* name, const char16_t* description, bool value,
                                                       ValueAccessors<BoolPDTraits> accessors)
{
    return StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = name, .description = description, .category = u"COMMON"}, value, accessors);
}

// The low byte tells whether the group can be logged at all, the high byte its state. 0x0101 is
// loggable and on, 0x0201 loggable and off, and 0x0200 not loggable whatever its high byte says.
bool IsLoggable(uint16_t logging) { return (logging & 0xFFu) != 0; }

uint8_t LoggingState(uint16_t logging) { return static_cast<uint8_t>(logging >> 8); }

} // namespace

// The position in this array is the column id: the constructor and ShowPD index it that way, so
// the order must follow ColumnId and each ShowAccessors argument must equal its entry's position.
StaticValuePropertyDescriptor<BoolPDTraits> GroupOverviewList::ShowPDs[kColumnCount] = {
    MakeShowPD(u"ShowIndex", u"True to show the Index column, False to hide it.",
               platform::ProgramInfo::IsDebuggerPresent(), ShowAccessors<0>()),
    MakeShowPD(u"ShowPos", nullptr, true, ShowAccessors<1>()),
    MakeShowPD(u"ShowGroup", u"True to show the Group column, False to hide it.", true, ShowAccessors<2>()),
    MakeShowPD(u"ShowLog", u"True to show the Log column, False to hide it.", true, ShowAccessors<3>()),
    MakeShowPD(u"ShowDescription", u"True to show the Description column, False to hide it.", true, ShowAccessors<4>()),
};
StaticValuePropertyDescriptor<ColorPDTraits> GroupOverviewList::ButtonFillPD(
    {.name = u"ButtonFill", .category = u"COLOR"}, Color::ButtonFill,
    MemberAccessors<ColorPDTraits, &GroupOverviewList::GetButtonFill, &GroupOverviewList::SetButtonFill>());
StaticValuePropertyDescriptor<StringPDTraits> GroupOverviewList::GroupRangePD(
    {.name = u"GroupRange",
     .description = u"Enter the ranges of groups to be shown. For Example: 1-15,25-35,40-75",
     .category = u"COMMON"},
    StringBuffer(),
    MemberAccessors<StringPDTraits, &GroupOverviewList::GetGroupRange, &GroupOverviewList::SetGroupRange>());

namespace {
PropertyDescriptor* const kGroupOverviewListPDs[] = {
    &GroupOverviewList::ShowPDs[0],   &GroupOverviewList::ShowPDs[1], &GroupOverviewList::ShowPDs[2],
    &GroupOverviewList::ShowPDs[3],   &GroupOverviewList::ShowPDs[4], &GroupOverviewList::ButtonFillPD,
    &GroupOverviewList::GroupRangePD,
};
} // namespace

const TypeDescriptor GroupOverviewList::StaticType(u"GroupOverviewList", nullptr, &ListView::StaticType,
                                                   &GroupOverviewList::Create, kGroupOverviewListPDs);

Object* GroupOverviewList::Create() { return CreateObject<GroupOverviewList>(); }

GroupOverviewList::GroupOverviewList()
    : CatalogueListView(kColumns)
    , _buttonFill(ButtonFillPD.GetDefaultValue())
    , _groupRange(GroupRangePD.GetDefaultValue())
{
    for (uint32_t id = 0; id < kColumnCount; ++id) {
        // The descriptor's default for the Index column was fixed when the statics were
        // initialised. Asking again here also shows the column in lists made after a debugger was
        // attached to the running program.
        const bool show = ShowPDs[id].GetDefaultValue() || (id == kIndex && platform::ProgramInfo::IsDebuggerPresent());
        SetColumnShown(id, show, &ShowPDs[id]);
    }
}

GroupOverviewList::~GroupOverviewList() = default;

const TypeDescriptor* GroupOverviewList::GetType() const { return &StaticType; }

PropertyDescriptor* GroupOverviewList::ShowPD(uint32_t columnId)
{
    // An unknown id falls back to the Index column's descriptor, so callers get a valid pointer
    // and never read past the array.
    return columnId < kColumnCount ? &ShowPDs[columnId] : &ShowPDs[0];
}

void GroupOverviewList::SetButtonFill(Color color)
{
    // No invalidation is asked for; BuildRow reads the colour when it next makes a row.
    SetNotified(_buttonFill, color, &ButtonFillPD, InvalidationMode::None);
}

// Turns "1-15,20" into (1,15) and (20,20). "-7" and "5-" are skipped, since one side of the dash
// is empty. A reversed item such as "9-3" is kept as written, and ApplyGroupRange then finds no
// record for it.
std::vector<std::pair<int32_t, int32_t>> GroupOverviewList::ParseGroupRange(const StringBuffer& text)
{
    std::vector<std::pair<int32_t, int32_t>> ranges;
    // One digit anywhere in the token is enough; the test only keeps out tokens without a number,
    // and ParseNumber settles the value.
    const auto isNumber = [](std::u16string_view token) {
        const auto digit = std::find_if(token.begin(), token.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
        return digit != token.end();
    };
    for (const std::u16string_view item : SplitItems(std::u16string_view(text.c_str(), text.GetStrLen()))) {
        const std::size_t dash = item.find(u'-');
        if (dash == std::u16string_view::npos) {
            if (isNumber(item))
                ranges.emplace_back(ParseNumber(item), ParseNumber(item));
            continue;
        }
        const std::u16string_view from = item.substr(0, dash);
        const std::u16string_view to = item.substr(dash + 1);
        // An item without both ends names no range.
        if (isNumber(from) && isNumber(to))
            ranges.emplace_back(ParseNumber(from), ParseNumber(to));
    }
    return ranges;
}

// Ranges are applied one after another, so their written order decides the row order: with groups
// 1 to 5, "3-4,1" gives 3, 4, 1 and then 253 blanks. Overlapping ranges repeat a group: "1-3,2"
// gives 1, 2, 3, 2.
void GroupOverviewList::ApplyGroupRange(const StringBuffer& text, std::vector<PageCycleEntry>& records)
{
    const std::vector<std::pair<int32_t, int32_t>> ranges = ParseGroupRange(text);
    // Text that names no range leaves the records as they came, unfiltered and without padding.
    if (ranges.empty())
        return;
    std::vector<PageCycleEntry> sorted = records;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PageCycleEntry& a, const PageCycleEntry& b) { return a.number < b.number; });
    std::vector<PageCycleEntry> kept;
    for (const auto& [from, to] : ranges) {
        for (const PageCycleEntry& record : sorted) {
            // Number 0 is refused explicitly, so a range such as "0-5" does not pull in unnumbered
            // records.
            if (record.number != 0 && record.number >= from && record.number <= to)
                kept.push_back(record);
        }
    }
    PageCycleEntry empty{};
    // BuildRow leaves a row blank when its number is below 1, so the padding shows as empty rows.
    // The resize also cuts the list at 256 when overlapping ranges produce more.
    empty.number = -1;
    kept.resize(kRowCount, empty);
    records = std::move(kept);
}

// Drops a group page request that OpenGroup may have left with the host, so that play doesn't
// start with an old one.
void GroupOverviewList::OnPlayStarted()
{
    if (IEditorZentavialApplication* host = Host())
        host->CancelGroupPageRequest();
}

// The requested window is ignored: the whole overview is read each time, which is why BuildRow and
// the click handlers index _records with the absolute row.
void GroupOverviewList::Query(uint32_t, uint32_t)
{
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    _records.clear();
    host->GetGroupOverviewEntries(_records);
    if (!_groupRange.IsEmpty())
        ApplyGroupRange(_groupRange, _records);
    // The host fills without clearing: states that changed must not stay behind.
    _groupTexts.clear();
    _groupAlarms.clear();
    _groupLogging.clear();
    host->GetGroupOverview(_groupTexts, _groupAlarms, _groupLogging);
    ScrollToRow(kRowCount, false);
}

// Null means the row lies outside the visible window; a row inside it without a group to show gets
// an item without cells. With first row 10 and 20 visible rows, rows 10 to 29 get an item.
std::unique_ptr<ListViewItem> GroupOverviewList::BuildRow(uint32_t index)
{
    const uint32_t n = GetVisibleRowCount();
    if (index < _requestedFirstRow || index >= _requestedFirstRow + n)
        return nullptr;
    auto item = std::make_unique<ListViewItem>(this);
    if (index >= _records.size())
        return item;
    const PageCycleEntry& record = _records[index];
    const auto text = _groupTexts.find(record.number);
    if (record.number < 1 || text == _groupTexts.end() || record.present == 0)
        return item;
    const auto logging = _groupLogging.find(record.number);
    const uint16_t loggingState = logging != _groupLogging.end() ? logging->second : 0;
    const auto alarms = _groupAlarms.find(record.number);
    for (uint32_t id = 0; id < kColumnCount; ++id) {
        // A hidden column gets no cell at all, not an empty one, so the cells match the shown
        // columns.
        if (!IsColumnShown(id))
            continue;
        switch (id) {
        case kIndex:
            AddCell(*item, FormatNumber(u"%d", static_cast<int32_t>(index)));
            break;
        case kPos:
            AddCell(*item, FormatNumber(u"%d", static_cast<int32_t>(index + 1)));
            break;
        case kGroup:
            AddCell(*item, FormatNumber(u"%03d", record.number));
            break;
        case kLog: {
            // A group that can't be logged gets a plain empty cell. A loggable one gets the button
            // colour even when its state is neither on nor off and the text stays empty.
            if (!IsLoggable(loggingState)) {
                AddCell(*item, StringBuffer());
                break;
            }
            const uint8_t state = LoggingState(loggingState);
            ListViewSubItem* cell = AddCell(*item,
                                            state == kLoggingOn        ? CaptionText(kOnCaption)
                                                : state == kLoggingOff ? CaptionText(kOffCaption)
                                                                       : StringBuffer());
            cell->SetBackgroundColor(_buttonFill);
            break;
        }
        default: {
            ListViewSubItem* cell
                = AddCell(*item, RecordText(reinterpret_cast<const uint8_t*>(text->second.name), 0, kGroupNameUnits));
            if (alarms != _groupAlarms.end()) {
                // Unacknowledged alarms win: the name flashes even when acknowledged alarms are
                // active too, and the red background appears only once none is left
                // unacknowledged.
                if (alarms->second.unacknowledged != 0)
                    cell->SetFlashMode(ListViewSubItem::kFlashWithPhase);
                else if (alarms->second.acknowledgedActive != 0)
                    cell->SetBackgroundColor(Color::AlarmRed);
            }
            break;
        }
        }
    }
    return item;
}

// Both columns must be shown: hiding either Log or Description turns off opening groups by click
// as well as switching their logging.
bool GroupOverviewList::TakesRowClicks(float x, float y) const
{
    return IsColumnShown(kLog) && IsColumnShown(kDescription) && IsInRowsArea(x, y);
}

void GroupOverviewList::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (TakesRowClicks(x, y)) {
        // This is the position among the visible rows, not the record index; OnMouseUp adds
        // _requestedFirstRow. Capturing the mouse lets the release reach this list even when the
        // pointer has left it.
        _pressedRow = RowPositionAt(y);
        capturingElementOut = this;
    }
    ListView::OnMouseDown(window, playMode, x, y, capturingElementOut);
}

void GroupOverviewList::OnMouseUp(IPlayWindow* window, bool playMode, float x, float y)
{
    if (playMode && TakesRowClicks(x, y) && RowPositionAt(y) == _pressedRow) {
        const uint32_t row = _requestedFirstRow + _pressedRow;
        // The unfiltered list may hold fewer records than there are rows, so the index is checked
        // here; OpenGroup and ToggleGroupLogging rely on it and index _records unchecked.
        if (row < _records.size() && _records[row].present != 0) {
            OpenGroup(row);
            const float logLeft = ColumnLeft(kLog);
            // A click on the Log cell does both: the group is opened first, then its logging is
            // switched. The right edge belongs to the next column.
            if (x >= logLeft && x < logLeft + ColumnWidth(kLog))
                ToggleGroupLogging(window, row);
        }
    }
    ListView::OnMouseUp(window, playMode, x, y);
}

// The host is told whether this container lacks a GroupList. Only direct children are searched,
// and by exact class name, so a nested list or a derived class with another name doesn't count.
// Without a container the flag is true.
void GroupOverviewList::OpenGroup(uint32_t row)
{
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    bool withGroupList = false;
    if (IContainer* container = GetContainer()) {
        for (const ObjectRef<Element>& child : container->GetContainerElement().GetChildren()) {
            if (std::u16string_view(child->GetType()->GetClassName()) == u"GroupList") {
                withGroupList = true;
                break;
            }
        }
    }
    host->RequestGroupPage(_records[row].number, static_cast<int32_t>(row), !withGroupList);
}

void GroupOverviewList::ToggleGroupLogging(IPlayWindow* window, uint32_t row)
{
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    const int32_t group = _records[row].number;
    const auto logging = _groupLogging.find(group);
    if (logging == _groupLogging.end() || !IsLoggable(logging->second))
        return;
    StringBuffer message;
    // Asks for 0 when logging is on and for 1 in any other state. The cached state stays as it is,
    // so the cell changes only after a later Query brings the host's new value.
    if (host->SetGroupLogging(group, LoggingState(logging->second) == kLoggingOn ? 1 : 0, message) != S_OK
        && window != nullptr)
        window->ShowError(message);
}

} // namespace Drawing::Windows
