/*
 * Shows one group's channels by keeping only the window of rows last asked for. Query fetches that
 * window from the host into _channels and the two record maps, and every later step works on this
 * copy: BuildRow draws from it, SelectedChannel turns the selected row into a channel number, and
 * the acknowledge, copy and selection calls start from those results. List rows count over the
 * whole group while _channels starts at _requestedFirstRow, so each access subtracts that first
 * row and checks the result against the loaded size.
 */
#include "Mimics/DrawingD2D/WindowsElements/GroupList.h"

#include "Mimics/DrawingD2D/WindowsElements/ChannelList.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace Drawing::Windows {

namespace {

// A limit as the menu's integer text: truncated toward zero, kept in range.
StringBuffer LimitText(double limit)
{
    // The clamp must come before the cast, because converting a double outside the int32_t range
    // is undefined behaviour. NaN is handled apart since clamp would pass it through. So -3.7
    // gives "-3", 1e12 gives "2147483647" and NaN gives "0".
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    const double truncated = std::isnan(limit) ? 0.0 : std::clamp(std::trunc(limit), kMin, kMax);
    return StringBuffer::MakeFormatted(u"%i", static_cast<int32_t>(truncated));
}

} // namespace

StaticValuePropertyDescriptor<BoolPDTraits> GroupList::ShowGroupDescriptionPD(
    {.name = u"ShowGroupDescription",
     .description = u"True to show the GroupDescription, False to hide it.",
     .category = u"COMMON"},
    true, MemberAccessors<BoolPDTraits, &GroupList::GetShowGroupDescription, &GroupList::SetShowGroupDescription>());
// Bound straight to the field, so a change triggers nothing by itself; MustQuery notices that the
// number differs from _queriedGroup.
StaticValuePropertyDescriptor<UInt32PDTraits> GroupList::GroupNumberPD(
    {.name = u"GroupNumber",
     .description = u"Group Number to show in the List 1 - 255 or 0 to display Selectection group from GroupOverview",
     .category = u"COMMON"},
    0u, FieldAccessors<UInt32PDTraits, &GroupList::_groupNumber>());

namespace {
PropertyDescriptor* const kGroupListPDs[] = {
    &ChannelList::ShowPDs[0], &ChannelList::ShowPDs[1], &ChannelList::ShowPDs[2],           &ChannelList::ShowPDs[3],
    &ChannelList::ShowPDs[4], &ChannelList::ShowPDs[5], &ChannelList::ShowPDs[6],           &ChannelList::ShowPDs[7],
    &ChannelList::ShowPDs[8], &ChannelList::ShowPDs[9], &GroupList::ShowGroupDescriptionPD, &GroupList::GroupNumberPD,
};
} // namespace

const TypeDescriptor GroupList::StaticType(u"GroupList", nullptr, &ChannelXXXList::StaticType, &GroupList::Create,
                                           kGroupListPDs);

Object* GroupList::Create() { return CreateObject<GroupList>(); }

GroupList::GroupList()
    : _showGroupDescription(ShowGroupDescriptionPD.GetDefaultValue())
{
    ChannelList::ShowDefaultColumns(*this);
}

GroupList::~GroupList() = default;

const TypeDescriptor* GroupList::GetType() const { return &StaticType; }

// Notes the group before asking, which turns MustQuery false until the number changes again.
// _queriedGroup is 64 bits wide and starts at -1, a value no uint32_t group can equal, so even
// group 0 counts as not yet queried.
void GroupList::Query(uint32_t first, uint32_t count)
{
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    _queriedGroup = _groupNumber;
    int32_t total = 0;
    StringBuffer description;
    host->GetGroupChannels(static_cast<int32_t>(_groupNumber), static_cast<int32_t>(first), static_cast<int32_t>(count),
                           total, _channels, _updateRecords, _configRecords, description);
    // A negative total would turn into a huge unsigned row count, so it is raised to 0 first.
    ScrollToRow(static_cast<uint32_t>(std::max(0, total)), false);
    if (_showGroupDescription)
        SetInfoText(description);
}

std::unique_ptr<ListViewItem> GroupList::BuildRow(uint32_t index)
{
    // The first test guards the subtraction, which would wrap for a row above the window. With
    // first row 20 and 15 channels loaded, rows 20 to 34 are built and row 35 gives null.
    if (index < _requestedFirstRow || index - _requestedFirstRow >= _channels.size())
        return nullptr;
    return BuildChannelRow(index, _channels[index - _requestedFirstRow], _configRecords, _updateRecords, true);
}

int32_t GroupList::SelectedChannel() const
{
    // Signed 64-bit arithmetic keeps a selection above the window negative instead of wrapping.
    // With first row 20, selected row 23 reads _channels[3], while row 5 gives -15 and so channel
    // 0, which stands for no selection.
    const int64_t row = static_cast<int64_t>(GetSelectedRow()) - static_cast<int64_t>(_requestedFirstRow);
    if (GetSelectedRow() < 0 || row < 0 || row >= static_cast<int64_t>(_channels.size()))
        return 0;
    return _channels[static_cast<std::size_t>(row)];
}

bool GroupList::HasSelectedEntry() const { return SelectedChannel() != 0; }

// The channel chosen here is the one the Channel Util menu and the channel
// page's acknowledge act on: left to the channel lists alone, they would act
// on a channel chosen earlier in another list, out of the operator's sight.
void GroupList::OnMouseUp(IPlayWindow* window, bool playMode, float x, float y)
{
    if (IEditorZentavialApplication* host = Host())
        host->SetSelectedChannel(SelectedChannel());
    ChannelXXXList::OnMouseUp(window, playMode, x, y);
}

void GroupList::StopPlaying()
{
    if (IEditorZentavialApplication* host = Host())
        host->SetSelectedChannel(0);
    ChannelXXXList::StopPlaying();
}

void GroupList::AcknowledgeShownChannels()
{
    if (!GetVisible())
        return;
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    host->AcknowledgeChannelList(_channels, _updateRecords);
}

void GroupList::AcknowledgeSelectedRow()
{
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    host->AcknowledgeChannelList({SelectedChannel()}, _updateRecords);
}

// False leaves both outputs untouched. A selected channel without an update record still succeeds,
// with a default record and an entry that holds just the channel number.
bool GroupList::CopySelectedRow(AlarmListEntry& entry, _CHANUPDATERECORD& record)
{
    const int32_t channel = SelectedChannel();
    if (channel == 0)
        return false;
    entry = AlarmListEntry{};
    entry.channelNumber = channel;
    const auto it = _updateRecords.find(channel);
    record = it != _updateRecords.end() ? it->second : _CHANUPDATERECORD{};
    return true;
}

StringBuffer GroupList::MenuPropertyText(const ValuePropertyDescriptor& pd, uint32_t channel,
                                         const _CHANUPDATERECORD& record) const
{
    const std::u16string_view name(pd.GetName());
    if (name == u"AL_ChannelLimLow")
        return LimitText(record.limit1);
    if (name == u"AL_ChannelLimHigh")
        return LimitText(record.limit2);
    return ChannelXXXList::MenuPropertyText(pd, channel, record);
}

} // namespace Drawing::Windows
