/*
 * Fills a list view with one page of alarms read from the host and turns each entry into a
 * coloured, possibly flashing row. Query asks the host for a window of rows and keeps the entries
 * together with the configuration and value records of their channels; BuildRow and the
 * acknowledge methods then work from these kept results without asking again. Entries are found by
 * list row minus _requestedFirstRow, records by channel number. The property descriptors come
 * first because the constructor takes its defaults from them, so they must be initialised before a
 * list is created. Colours follow the alarm state, with a darker red for the dusk and later
 * themes.
 */
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"

#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramInfo.h"

#include <algorithm>

namespace Drawing::Windows {

namespace {

// The column id is a template argument because the accessors are built from function addresses
// fixed at compile time; each id therefore gets its own getter and setter pair.
template <uint32_t Id>
ValueAccessors<BoolPDTraits> ShowAccessors()
{
    return FreeAccessors<BoolPDTraits, &GetShowColumn<AlarmList, Id>, &SetShowColumn<AlarmList, Id>>();
}

// The column ids of the Show properties, in property order.
constexpr uint32_t kShowColumnIds[AlarmList::kShowPropertyCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12};

// Splits a group number into a word and a bit of the host's group mask; Query divides by it for
// the word and takes the remainder for the bit.
constexpr uint32_t kGroupMaskWordBits = 32;
// What an alarm row's text reads at on its red at dusk and night: the
// strokes of an 8-pixel font's thin glyphs measured 4.6:1 when mended to
// 6:1 on it.
constexpr double kRowTextContrast = 7.0;
// The text colour that the darkened alarm red is measured against in LookUpCellFill.
constexpr uint32_t kOpaqueWhiteArgb = 0xFFFFFFFFu;

} // namespace

// Entry i must belong to the column in kShowColumnIds[i], since the constructor and ShowPD pair
// the two tables by position. Entry 10, for example, is ShowDT with accessor id 11, and
// kShowColumnIds[10] is 11 as well, because id 10 has no property of its own. The default of
// ShowIndex is settled once, when this table is initialised.
StaticValuePropertyDescriptor<BoolPDTraits> AlarmList::ShowPDs[kShowPropertyCount] = {
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowIndex",
                                                 .description = u"True to show the Index column, False to hide it.",
                                                 .category = u"COMMON"},
                                                platform::ProgramInfo::IsDebuggerPresent(), ShowAccessors<0>()),
    StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = u"ShowTag", .description = u"True to show the Tag column, False to hide it.", .category = u"COMMON"},
        true, ShowAccessors<1>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowChannel",
                                                 .description = u"True to show the Channel column, False to hide it.",
                                                 .category = u"COMMON"},
                                                false, ShowAccessors<2>()),
    StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = u"ShowDate", .description = u"True to show the Date column, False to hide it.", .category = u"COMMON"},
        false, ShowAccessors<3>()),
    StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = u"ShowTime", .description = u"True to show the Time column, False to hide it.", .category = u"COMMON"},
        false, ShowAccessors<4>()),
    StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = u"ShowReportType",
         .description = u"True to show the ReportType column, False to hide it.",
         .category = u"COMMON"},
        false, ShowAccessors<5>()),
    StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = u"ShowDescription",
         .description = u"True to show the Description column, False to hide it.",
         .category = u"COMMON"},
        true, ShowAccessors<6>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowValue",
                                                 .description = u"True to show the Value column, False to hide it.",
                                                 .category = u"COMMON"},
                                                false, ShowAccessors<7>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowUnits",
                                                 .description = u"True to show the Units column, False to hide it.",
                                                 .category = u"COMMON"},
                                                false, ShowAccessors<8>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowLimits",
                                                 .description = u"True to show the Limits column, False to hide it.",
                                                 .category = u"COMMON"},
                                                false, ShowAccessors<9>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowDT",
                                                 .description = u"True to show the DelayTime column, False to hide it.",
                                                 .category = u"COMMON"},
                                                false, ShowAccessors<11>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowStatus",
                                                 .description = u"True to show the Status column, False to hide it.",
                                                 .category = u"COMMON"},
                                                true, ShowAccessors<12>()),
};

// The page names offered for this property come from kAlarmTypeNames through its traits, while the
// host receives the plain enum number.
StaticValuePropertyDescriptor<AlarmList::AlarmTypePDTraits> AlarmList::ShowAlarmTypePD(
    {.name = u"ShowAlarmType",
     .description = u"Show only Channels of a certain Page (All Alarms / Emergency / Alarm / Warning / Caution / "
                    u"Unacknowledged / Diagnostic Page / Skip Page / Inhibit Page / Active Inhibit Page / "
                    u"Unavailable Page).",
     .category = u"COMMON"},
    _ENUM_ALARM_TYPE::AllAlarms,
    MemberAccessors<AlarmTypePDTraits, &AlarmList::GetShowAlarmType, &AlarmList::SetShowAlarmType>());
// The default 0 makes Query pass no group mask at all; any other value selects exactly one group.
StaticValuePropertyDescriptor<UInt32PDTraits> AlarmList::ShowChannelsOfGroupPD(
    {.name = u"ShowChannelsOfGroup",
     .description = u"Show the Alarms of Groups: 0 Follow SetUp of Zentavial, 1 - 255 Display Channels of Group.",
     .category = u"COMMON"},
    0u, MemberAccessors<UInt32PDTraits, &AlarmList::GetShowChannelsOfGroup, &AlarmList::SetShowChannelsOfGroup>());
StaticValuePropertyDescriptor<BoolPDTraits> AlarmList::FlashAllPD(
    {.name = u"FlashAll", .description = u"Set true to flash all coloumns of the list", .category = u"COMMON"}, false,
    MemberAccessors<BoolPDTraits, &AlarmList::GetFlashAll, &AlarmList::SetFlashAll>());

namespace {
// The Show entries are listed one by one, so a larger kShowPropertyCount also needs a new line
// here, besides the two tables paired by position.
PropertyDescriptor* const kAlarmListPDs[] = {
    &AlarmList::ShowPDs[0],      &AlarmList::ShowPDs[1],
    &AlarmList::ShowPDs[2],      &AlarmList::ShowPDs[3],
    &AlarmList::ShowPDs[4],      &AlarmList::ShowPDs[5],
    &AlarmList::ShowPDs[6],      &AlarmList::ShowPDs[7],
    &AlarmList::ShowPDs[8],      &AlarmList::ShowPDs[9],
    &AlarmList::ShowPDs[10],     &AlarmList::ShowPDs[11],
    &AlarmList::ShowAlarmTypePD, &AlarmList::ShowChannelsOfGroupPD,
    &AlarmList::FlashAllPD,
};
} // namespace

const TypeDescriptor AlarmList::StaticType(u"AlarmList", nullptr, &ChannelXXXList::StaticType, &AlarmList::Create,
                                           kAlarmListPDs);

Object* AlarmList::Create() { return CreateObject<AlarmList>(); }

// The members start from the descriptors' default values, so a changed default has to be edited in
// one place only.
AlarmList::AlarmList()
    : _showAlarmType(ShowAlarmTypePD.GetDefaultValue())
    , _flashAll(FlashAllPD.GetDefaultValue())
{
    for (uint32_t i = 0; i < kShowPropertyCount; ++i) {
        // The debugger is asked about again for the index column, so a list created after a
        // debugger was attached shows it even though the stored default was false.
        const bool show = ShowPDs[i].GetDefaultValue() || (i == 0 && platform::ProgramInfo::IsDebuggerPresent());
        SetShowProperty(kShowColumnIds[i], show, &ShowPDs[i]);
    }
}

AlarmList::~AlarmList() = default;

const TypeDescriptor* AlarmList::GetType() const { return &StaticType; }

// Finds the Show property that governs a column. Both limit columns share one property, so the
// high limit is answered with the entry of the low one. Column 12, for example, is found at
// position 11.
PropertyDescriptor* AlarmList::ShowPD(uint32_t columnId)
{
    for (uint32_t i = 0; i < kShowPropertyCount; ++i) {
        if (kShowColumnIds[i] == columnId || (columnId == kHighLimit && kShowColumnIds[i] == kLowLimit))
            return &ShowPDs[i];
    }
    // Reached only by an id that no property covers. The answer is then the first property, so
    // callers never receive null.
    DRAWING_ASSERT(columnId < kColumnCount);
    return &ShowPDs[0];
}

void AlarmList::SetShowAlarmType(_ENUM_ALARM_TYPE type)
{
    // No redraw is requested here; the new page reaches the host with the next Query.
    SetNotified(_showAlarmType, type, &ShowAlarmTypePD, InvalidationMode::None);
}

void AlarmList::SetShowChannelsOfGroup(uint32_t group)
{
    // The clamp keeps Query inside its mask: group 255 gives word 7 and so byte 31 at most, while
    // a larger number would write further on.
    SetNotified(_showChannelsOfGroup, std::min(group, kMaxGroup), &ShowChannelsOfGroupPD, InvalidationMode::None);
}

// Reads one window of the chosen page into _entries and the two record maps, then passes the row
// count on to the scrolling code. The kept entries are what BuildRow, the selection and the
// acknowledgements refer to until the next read.
void AlarmList::Query(uint32_t first, uint32_t count)
{
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    AlarmListFilter mask{};
    const bool withGroup = _showChannelsOfGroup != 0;
    if (withGroup) {
        // Group 37 gives word 1 and bit 5, so bits is 0x20 and byte 4 of the mask is set to 0x20.
        // Group 255 gives word 7 and bit 31, which sets byte 31 to 0x80.
        const uint32_t word = _showChannelsOfGroup / kGroupMaskWordBits;
        // The shifted 1 is unsigned because the remainder can be 31, the sign bit of an int.
        const uint32_t bits = 1u << (_showChannelsOfGroup % kGroupMaskWordBits);
        // Writes the word lowest byte first, whatever the byte order of the machine.
        for (uint32_t b = 0; b < 4; ++b)
            mask.data[word * 4 + b] |= static_cast<uint8_t>(bits >> (8 * b));
    }
    AlarmListSummary summary{};
    host->ReadChannelList(static_cast<int32_t>(_showAlarmType), static_cast<int32_t>(first),
                          static_cast<int32_t>(count), withGroup ? &mask : nullptr, _entries, _updateRecords,
                          _configRecords, summary);
    // A negative count is taken as 0 before the cast; -1 would otherwise become 4294967295 rows.
    const uint32_t rows = static_cast<uint32_t>(std::max(0, summary.totalEntries));
    // The caution page grows by its rows, the others by their unacknowledged alarms.
    const uint32_t total
        = _showAlarmType == _ENUM_ALARM_TYPE::Caution ? rows : static_cast<uint32_t>(std::max(0, summary.carried[0]));
    // Scrolling to the top rebuilds nothing when row 0 is already first, and
    // a steady stream of new alarms would leave the top screen stale.
    if (_lastTotal != 0 && total > _lastTotal && _requestedFirstRow != 0)
        ScrollToTop();
    else
        ScrollToRow(rows, false);
    // Kept for the comparison at the next read. A total going from 5 to 7 while the list starts at
    // row 40 jumps to the top; going from 0 to 7 does not, so the first read never moves the list.
    _lastTotal = total;
}

// Builds the row from the results of the last Query, or returns null for a row outside the window
// read.
std::unique_ptr<ListViewItem> AlarmList::BuildRow(uint32_t index)
{
    // The lower bound is tested first because the subtraction is unsigned and would wrap. With 20
    // entries from row 40 on, rows 40 to 59 map to entries 0 to 19, and row 39 is refused.
    if (index < _requestedFirstRow || index - _requestedFirstRow >= _entries.size())
        return nullptr;
    const AlarmListEntry& entry = _entries[index - _requestedFirstRow];
    const auto cfgIt = _configRecords.find(entry.channelNumber);
    const auto updIt = _updateRecords.find(entry.channelNumber);
    // A row shows its channel only from both of its records: a configuration
    // with no value beside it would read as a normal, unacknowledged 0.
    const _CHANTEXTRECORD* cfg
        = cfgIt != _configRecords.end() && updIt != _updateRecords.end() ? &cfgIt->second : nullptr;
    // A local copy, so the alarm bit can be replaced below without touching the stored record. If
    // there is no record it stays empty, and cfg is null as well, so no cell is formatted from it.
    _CHANUPDATERECORD upd{};
    if (updIt != _updateRecords.end())
        upd = updIt->second;
    // On pages numbered up to 7 the entry says which alarm the row stands for, and its bit
    // replaces the channel's current one. Colours, limits, status and acknowledgement below all
    // follow that bit. The pages from 8 to 12 keep the bit of the channel record.
    if (static_cast<int32_t>(_showAlarmType) <= static_cast<int32_t>(_ENUM_ALARM_TYPE::DiagnosticPage))
        upd.alarmBit = entry.alarmBit;
    // The acknowledge mask is read only for bits 0 to 15; a higher bit counts as unacknowledged,
    // and testing it first also keeps the shift in range. Bit 3 with a mask of 0x0008 is
    // acknowledged, with 0x0004 it is not.
    const bool unacknowledged = upd.alarmBit >= 16 || (upd.acknowledge & (1u << upd.alarmBit)) == 0;
    const bool inhibitPage
        = _showAlarmType == _ENUM_ALARM_TYPE::InhibitPage || _showAlarmType == _ENUM_ALARM_TYPE::ActiveInhibitPage;

    auto item = std::make_unique<ListViewItem>(this);
    // A row whose channel has no configuration keeps the list's colours.
    const Color textColor = cfg != nullptr ? GetAlarmTextColor(*cfg, upd) : Color();
    // Serves as the flash background and also as the text colour of a limit that is in alarm.
    const Color fillColor = cfg != nullptr ? GetAlarmFillColor(*cfg, upd) : Color();
    // Each column gets a cell, even when its text stays empty, so the cells keep the order and
    // number of the columns.
    for (const std::unique_ptr<ListViewColumn>& column : GetColumns()) {
        // The cast is unchecked and relies on every column of this list being a
        // ChannelXXXListColumn.
        const uint32_t id = static_cast<const ChannelXXXListColumn&>(*column).GetColumnId();
        StringBuffer text;
        // Starts false again for each column, so one limit's alarm does not colour another cell.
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
                text = FormatChannelText(static_cast<uint32_t>(entry.channelNumber));
            break;
        // Index, date and time need only the row number or the entry, so they appear even while
        // the channel's records are absent.
        case kDate:
            text = FormatAlarmDate(entry);
            break;
        case kTime:
            text = FormatAlarmTime(entry);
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
            if (cfg != nullptr)
                text = FormatValueText(upd, *cfg);
            break;
        case kUnits:
            if (cfg != nullptr)
                text = RecordText(cfg->units);
            break;
        // Both limits share one branch; the comparison with kLowLimit tells the formatter which of
        // them to write.
        case kLowLimit:
        case kHighLimit:
            if (cfg != nullptr)
                text = FormatLimitText(*cfg, upd, id == kLowLimit, alarmOut);
            break;
        case kDelay:
            if (cfg != nullptr)
                text = FormatDelayText(upd, *cfg);
            break;
        case kStatus:
            if (cfg != nullptr)
                text = FormatStatusText(*cfg, upd);
            break;
        default:
            break;
        }
        ListViewSubItem* cell = AddCell(*item, text);
        // Without both records there is no alarm state to show, so the cell keeps its default
        // colours and does not flash.
        if (cfg == nullptr)
            continue;
        // The blue marks a channel on an inhibit page whose entry carries a nonzero alarm state.
        if (id == kTag && inhibitPage && entry.alarmState != 0)
            cell->SetTextColor(Color::Blue);
        if ((id == kLowLimit || id == kHighLimit) && alarmOut)
            cell->SetTextColor(fillColor);
        // The status cell shows the alarm colour whatever _flashAll says, and it flashes only
        // while the alarm is unacknowledged.
        if (id == kStatus) {
            cell->SetTextColor(textColor);
            if (unacknowledged) {
                cell->SetFlashBackgroundColor(fillColor);
                cell->SetFlashing();
            }
        }
        // Extends the status cell's treatment to tag, channel and description. It has to come
        // after the blue tag above, whose colour it replaces.
        if (_flashAll && (id == kTag || id == kChannel || id == kDescription)) {
            if (unacknowledged) {
                cell->SetFlashBackgroundColor(fillColor);
                cell->SetFlashing();
            }
            // Over the inhibit pages' blue tag too: the whole row reads alike.
            cell->SetTextColor(textColor);
        }
    }
    return item;
}

// Changes only the alarm red, and only from the dusk theme upwards; other fills and themes keep
// the base class's answer. The comparison relies on the darker themes having the higher numbers.
ListView::CellFill AlarmList::LookUpCellFill(const DrawContext& context, Color fill) const
{
    const CellFill cell = ChannelXXXList::LookUpCellFill(context, fill);
    if (fill != Color::AlarmRed || ElementHelpers::SelectedTheme() < ColorTable::kThemeDusk)
        return cell;
    // The fill is adjusted against white, and the same ratio is handed on for mending the row's
    // text, so both sides aim at 7:1.
    return {.argb = TextContrast::ReadableArgb(cell.argb, kOpaqueWhiteArgb, kRowTextContrast),
            .mendedTextContrast = kRowTextContrast};
}

// True only if the selected row lies in the window last read and names a channel; an entry with
// channel number 0 counts as none.
bool AlarmList::HasSelectedEntry() const
{
    const int32_t selected = ListView::GetSelectedRow();
    // Signed 64-bit arithmetic keeps a row above the window negative: selected row 5 with a window
    // from row 40 gives -35 and is refused instead of wrapping.
    const int64_t row = static_cast<int64_t>(selected) - static_cast<int64_t>(_requestedFirstRow);
    return selected >= 0 && row >= 0 && row < static_cast<int64_t>(_entries.size())
        && _entries[static_cast<std::size_t>(row)].channelNumber != 0;
}

// Expects HasSelectedEntry() to hold, since the index is not checked again here.
void AlarmList::AcknowledgeSelectedRow()
{
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    const AlarmListEntry entry = _entries[static_cast<std::size_t>(ListView::GetSelectedRow()) - _requestedFirstRow];
    // A row whose records have not come shows no alarm to acknowledge; sent
    // on, the missing record would turn the click into acknowledge-all.
    if (!_updateRecords.contains(entry.channelNumber))
        return;
    host->AcknowledgeAlarmEntries({entry}, _updateRecords);
}

// On false both outputs are left untouched. A selected entry whose channel has no value record
// still succeeds, with an empty record in its place.
bool AlarmList::CopySelectedRow(AlarmListEntry& entry, _CHANUPDATERECORD& record)
{
    if (!HasSelectedEntry())
        return false;
    entry = _entries[static_cast<std::size_t>(ListView::GetSelectedRow()) - _requestedFirstRow];
    const auto it = _updateRecords.find(entry.channelNumber);
    record = it != _updateRecords.end() ? it->second : _CHANUPDATERECORD{};
    return true;
}

// A hidden list acknowledges nothing, as the operator cannot see its alarms.
void AlarmList::AcknowledgeShownAlarms()
{
    if (!GetVisible())
        return;
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    // Sends the whole window from the last Query, not just the selected row.
    host->AcknowledgeAlarmEntries(_entries, _updateRecords);
}

} // namespace Drawing::Windows
