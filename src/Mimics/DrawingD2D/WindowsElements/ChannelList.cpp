/*
 * Keeps a hand-filled list of channel numbers in _channels and builds each row from two record
 * maps that the host fills for those numbers. Adding by number or by tag appends to _channels,
 * reads the maps again and scrolls to the end; Query does the same refresh on the base class's
 * polling cycle. The host also gets additions under a key made from the list's position, and
 * StartPlaying takes the channels back from there. A single channel or tag is looked up on the
 * thread pool while the caller waits.
 */
#include "Mimics/DrawingD2D/WindowsElements/ChannelList.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/CChannelNum.h"
#include "platform/ProgramInfo.h"
#include "platform/RunOnThreadPoolAndWait.h"

#include <algorithm>
#include <array>

namespace Drawing::Windows {

namespace {

// Takes the base type, so that the same descriptors work on another list derived from
// ChannelXXXList, with the notification still naming ChannelList's descriptor.
template <uint32_t Id>
void SetShowColumnOfChannelList(ChannelXXXList* list, const bool& show)
{
    list->SetShowProperty(Id, show, ChannelList::ShowPD(Id));
}

template <uint32_t Id>
ValueAccessors<BoolPDTraits> ShowAccessors()
{
    return FreeAccessors<BoolPDTraits, &GetShowColumn<ChannelXXXList, Id>, &SetShowColumnOfChannelList<Id>>();
}

constexpr bool kShowByDefault = true;

} // namespace

// Entry i is the column that ShowPDs[i] controls, so both arrays must keep one order. kHighLimit
// has no entry of its own: SetShowProperty switches it together with kLowLimit.
const uint32_t ChannelList::kShowColumnIds[kShowPropertyCount] = {
    kIndex, kTag, kChannel, kReportType, kDescription, kValue, kUnits, kLowLimit, kDelay, kStatus,
};

// The Index column is the odd one out: it is not browsable, and its default is whether a debugger
// was present when this array was initialised.
StaticValuePropertyDescriptor<BoolPDTraits> ChannelList::ShowPDs[kShowPropertyCount] = {
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowIndex",
                                                 .description = u"True to show the Index column, False to hide it.",
                                                 .category = u"COMMON",
                                                 .browsable = false},
                                                platform::ProgramInfo::IsDebuggerPresent(), ShowAccessors<kIndex>()),
    StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = u"ShowTag", .description = u"True to show the Tag column, False to hide it.", .category = u"COMMON"},
        kShowByDefault, ShowAccessors<kTag>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowChannel",
                                                 .description = u"True to show the Channel column, False to hide it.",
                                                 .category = u"COMMON"},
                                                kShowByDefault, ShowAccessors<kChannel>()),
    StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = u"ShowReportType",
         .description = u"True to show the ReportType column, False to hide it.",
         .category = u"COMMON"},
        kShowByDefault, ShowAccessors<kReportType>()),
    StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = u"ShowDescription",
         .description = u"True to show the Description column, False to hide it.",
         .category = u"COMMON"},
        kShowByDefault, ShowAccessors<kDescription>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowValue",
                                                 .description = u"True to show the Value column, False to hide it.",
                                                 .category = u"COMMON"},
                                                kShowByDefault, ShowAccessors<kValue>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowUnits",
                                                 .description = u"True to show the Units column, False to hide it.",
                                                 .category = u"COMMON"},
                                                kShowByDefault, ShowAccessors<kUnits>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowLimits",
                                                 .description = u"True to show the Limits column, False to hide it.",
                                                 .category = u"COMMON"},
                                                kShowByDefault, ShowAccessors<kLowLimit>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowDT",
                                                 .description = u"True to show the DelayTime column, False to hide it.",
                                                 .category = u"COMMON"},
                                                kShowByDefault, ShowAccessors<kDelay>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowStatus",
                                                 .description = u"True to show the Status column, False to hide it.",
                                                 .category = u"COMMON"},
                                                kShowByDefault, ShowAccessors<kStatus>()),
};

namespace {
// Only addresses are taken here, so the order in which the statics are initialised does not
// matter. A descriptor added to ShowPDs has to be added here by hand as well.
PropertyDescriptor* const kChannelListPDs[] = {
    &ChannelList::ShowPDs[0], &ChannelList::ShowPDs[1], &ChannelList::ShowPDs[2], &ChannelList::ShowPDs[3],
    &ChannelList::ShowPDs[4], &ChannelList::ShowPDs[5], &ChannelList::ShowPDs[6], &ChannelList::ShowPDs[7],
    &ChannelList::ShowPDs[8], &ChannelList::ShowPDs[9],
};
} // namespace

const TypeDescriptor ChannelList::StaticType(u"ChannelList", nullptr, &ChannelXXXList::StaticType, &ChannelList::Create,
                                             kChannelListPDs);

Object* ChannelList::Create() { return CreateObject<ChannelList>(); }

// During construction virtual calls reach no override below ChannelList, so a class derived from
// this one cannot change how the default columns are added.
ChannelList::ChannelList() { ShowDefaultColumns(*this); }

ChannelList::~ChannelList() = default;

const TypeDescriptor* ChannelList::GetType() const { return &StaticType; }

PropertyDescriptor* ChannelList::ShowPD(uint32_t columnId)
{
    // The high limit finds the entry of the low limit, because one Limits property stands for both
    // columns.
    for (uint32_t i = 0; i < kShowPropertyCount; ++i) {
        if (kShowColumnIds[i] == columnId || (columnId == kHighLimit && kShowColumnIds[i] == kLowLimit))
            return &ShowPDs[i];
    }
    // A valid id without a Show property, such as kDate, passes the assertion and gets the first
    // descriptor, so callers never receive null.
    DRAWING_ASSERT(columnId < kColumnCount);
    return &ShowPDs[0];
}

void ChannelList::ShowDefaultColumns(ChannelXXXList& list)
{
    for (uint32_t i = 0; i < kShowPropertyCount; ++i) {
        // The first default was fixed when the statics were initialised. Asking again here also
        // covers a debugger that was attached since.
        const bool show = ShowPDs[i].GetDefaultValue() || (i == 0 && platform::ProgramInfo::IsDebuggerPresent());
        list.SetShowProperty(kShowColumnIds[i], show, &ShowPDs[i]);
    }
}

// A list at y 100 with height 128 has the key 164. Moving or resizing it so that this centre
// shifts gives another key, under which channels stored before are not found.
float ChannelList::GetListKey() const
{
    const Rect r = GetRect();
    return r.y + r.height * 0.5f;
}

uint32_t ChannelList::NextChannelNumber(uint32_t number)
{
    CChannelNum channel;
    if (channel.SetNumber(number) == 0)
        return 0;
    return channel.Next().GetNumber();
}

// The result speaks of the number only: a valid number gives true even when the channel is
// unconfigured and no row is added, or when there is no host.
bool ChannelList::AddChannel(uint32_t number)
{
    if (CChannelNum().IsValid(number) == 0)
        return false;
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr, true);
    _CHANTEXTRECORD record{};
    // The lambda writes to a local by reference, so this relies on the call not returning before
    // the lambda has run.
    platform::RunOnThreadPoolAndWait([&] { host->GetChannelData(0, static_cast<int32_t>(number), record); });
    // An unconfigured channel has an empty range; a range that does not
    // compare still shows.
    if (!(record.rangeLow == record.rangeHigh)) {
        // The number goes in first, because ShowAddedChannels reads the records of what _channels
        // holds.
        _channels.push_back(static_cast<int32_t>(number));
        ShowAddedChannels();
        host->UpdateChannelListEntries(GetListKey(), static_cast<int32_t>(number));
    }
    return true;
}

// Returns true as soon as the tag matched, even if the channels found were in the list already and
// no row is added.
bool ChannelList::AddChannelsByTag(const StringBuffer& text)
{
    const std::size_t length = text.GetStrLen();
    if (length == 0 || length > kMaxTagLength)
        return false;
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr, false);
    std::array<int32_t, kTagSearchCapacity> found{};
    int32_t count = 0;
    // The length handed over includes the terminating zero, hence the + 1.
    platform::RunOnThreadPoolAndWait(
        [&] { host->GetChannelByTagName(0, text.c_str(), static_cast<int32_t>(length + 1), found.data(), count); });
    // The count comes from the host and is used as an index below. Clamping keeps it within the
    // array: 45 becomes 30, and a negative count becomes 0 and ends as no match.
    count = std::clamp(count, 0, kTagSearchCapacity);
    if (count == 0)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (std::find(_channels.begin(), _channels.end(), found[i]) == _channels.end())
            _channels.push_back(found[i]);
    }
    ShowAddedChannels();
    host->UpdateChannelListEntries(GetListKey(), found[count - 1]);
    return true;
}

void ChannelList::ShowAddedChannels()
{
    // The maps are read before the scroll, since rows built for the new position look up their
    // records there.
    if (IEditorZentavialApplication* host = Host())
        host->ReadChannelBlocks(_channels, _updateRecords, _configRecords);
    ScrollToRow(static_cast<uint32_t>(_channels.size()), true);
}

// The record maps keep their contents. Rows are found through _channels, so leftover records show
// nowhere.
void ChannelList::Clear()
{
    ClearItems();
    if (IEditorZentavialApplication* host = Host()) {
        // The host insists on a known key, and a list that never added a
        // channel has none.
        const float key = GetListKey();
        if (host->GetChannelListEntries().contains(key))
            host->ResetChannelListEntry(key);
        host->SetSelectedChannel(0);
    }
    _channels.clear();
}

void ChannelList::AcknowledgeShownChannels()
{
    if (!GetVisible())
        return;
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    host->AcknowledgeChannelList(_channels, _updateRecords);
}

// Ignores the count and builds to the end of the list: with 40 channels and first 30 it returns 10
// rows. The base version would add null rows for indexes past the end; here a first row past the
// end gives an empty result.
ListView::Items ChannelList::BuildRows(uint32_t first, uint32_t)
{
    Items items;
    for (uint32_t index = first; index < _channels.size(); ++index)
        items.push_back(BuildRow(index));
    return items;
}

std::unique_ptr<ListViewItem> ChannelList::BuildRow(uint32_t index)
{
    if (index >= _channels.size())
        return nullptr;
    return BuildChannelRow(index, _channels[index], _configRecords, _updateRecords, false);
}

// The selection can outlast the channels it pointed at, for instance after Clear, so the upper
// bound is checked as well as the negative "nothing selected".
bool ChannelList::HasSelectedEntry() const
{
    const int32_t selected = GetSelectedRow();
    return selected >= 0 && static_cast<std::size_t>(selected) < _channels.size();
}

AlarmListEntry ChannelList::SelectedEntry() const
{
    AlarmListEntry entry{};
    if (HasSelectedEntry())
        entry.channelNumber = _channels[static_cast<std::size_t>(GetSelectedRow())];
    return entry;
}

// Reads the whole list, not only the rows in view, so scrolling needs no other records than those
// already held.
void ChannelList::Query(uint32_t, uint32_t)
{
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    host->ReadChannelBlocks(_channels, _updateRecords, _configRecords);
    if (!_channels.empty())
        ScrollToRow(static_cast<uint32_t>(_channels.size()), false);
}

// The base class has already run a cycle with the old channels and reset the tick count to 0.
// Setting it to the period makes the second cycle query at once; otherwise restored channels could
// wait another 11 cycles.
void ChannelList::StartPlaying()
{
    ChannelXXXList::StartPlaying();
    IEditorZentavialApplication* host = Host();
    if (host == nullptr)
        return;
    const float key = GetListKey();
    for (const auto& [entryKey, channels] : host->GetChannelListEntries()) {
        // An exact float comparison works because both keys come from GetListKey, as long as the
        // list's rectangle is unchanged.
        if (entryKey != key)
            continue;
        _channels = channels;
        _tickCount = GetQueryPeriod();
        RunPollingCycle();
    }
}

void ChannelList::StopPlaying()
{
    if (IEditorZentavialApplication* host = Host())
        host->SetSelectedChannel(0);
    ChannelXXXList::StopPlaying();
}

// The host learns of the selected channel before the base handler runs, which may acknowledge the
// row or open its menu. Without a selection it gets the channel number of an empty entry.
void ChannelList::OnMouseUp(IPlayWindow* window, bool playMode, float x, float y)
{
    if (IEditorZentavialApplication* host = Host())
        host->SetSelectedChannel(SelectedEntry().channelNumber);
    ChannelXXXList::OnMouseUp(window, playMode, x, y);
}

void ChannelList::AcknowledgeSelectedRow()
{
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    host->AcknowledgeAlarmEntries({SelectedEntry()}, _updateRecords);
}

// A channel without an update record still counts as copied: the menu gets its number together
// with an empty record.
bool ChannelList::CopySelectedRow(AlarmListEntry& entry, _CHANUPDATERECORD& record)
{
    if (!HasSelectedEntry())
        return false;
    entry = SelectedEntry();
    const auto it = _updateRecords.find(entry.channelNumber);
    record = it != _updateRecords.end() ? it->second : _CHANUPDATERECORD{};
    return true;
}

} // namespace Drawing::Windows
