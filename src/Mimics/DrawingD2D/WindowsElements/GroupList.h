#pragma once

#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>
#include <vector>

namespace Drawing::Windows {

// The channels of one channel group, a screenful at a time from the host,
// under a title line with the group's description. GUI thread only.
class GroupList : public ChannelXXXList {
public:
    static constexpr uint32_t kQueryPeriodCycles = 11;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowGroupDescriptionPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> GroupNumberPD;

    GroupList();
    ~GroupList() override;

    static Object* Create();
    const TypeDescriptor* GetType() const override;

    bool GetShowGroupDescription() const noexcept { return _showGroupDescription; }
    void SetShowGroupDescription(bool show) { _showGroupDescription = show; }
    uint32_t GetGroupNumber() const noexcept { return _groupNumber; }
    // Acknowledges the channels on display, when the list is visible.
    void AcknowledgeShownChannels();
    const std::vector<int32_t>& GetChannels() const noexcept { return _channels; }

    std::unique_ptr<ListViewItem> BuildRow(uint32_t index) override;
    bool HasSelectedEntry() const override;
    // The clicked channel becomes the host's selected channel, as on a
    // channel list: the channel page's acknowledge and menu act on it.
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    void StopPlaying() override;

protected:
    uint32_t GetQueryPeriod() const override { return kQueryPeriodCycles; }
    bool MustQuery() const override { return static_cast<int64_t>(_groupNumber) != _queriedGroup; }
    void Query(uint32_t first, uint32_t count) override;
    void AcknowledgeSelectedRow() override;
    bool CopySelectedRow(AlarmListEntry& entry, _CHANUPDATERECORD& record) override;
    StringBuffer MenuPropertyText(const ValuePropertyDescriptor& pd, uint32_t channel,
                                  const _CHANUPDATERECORD& record) const override;

private:
    // The loaded channel of the selected row, 0 when there is none.
    int32_t SelectedChannel() const;

    uint32_t _groupNumber = 0;
    bool _showGroupDescription;
    std::vector<int32_t> _channels;
    ConfigRecords _configRecords;
    UpdateRecords _updateRecords;
    int64_t _queriedGroup = -1;
};

} // namespace Drawing::Windows
