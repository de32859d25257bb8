#pragma once

#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>
#include <vector>

namespace Drawing::Windows {

// The operator's own watch list: channels added by number or by tag, shown
// with their live configuration and state. The host keeps the channels of
// each list by the list's vertical centre, so the list is filled again when
// its page returns. GUI thread only.
class ChannelList : public ChannelXXXList {
public:
    static constexpr uint32_t kQueryPeriodCycles = 11;
    // Longer tag texts are refused before the host is asked.
    static constexpr std::size_t kMaxTagLength = 10;
    static constexpr int32_t kTagSearchCapacity = 30;
    static constexpr uint32_t kShowPropertyCount = 10;

    static const TypeDescriptor StaticType;
    // Shared with the group list, which shows the same columns.
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowPDs[kShowPropertyCount];
    static const uint32_t kShowColumnIds[kShowPropertyCount];

    ChannelList();
    ~ChannelList() override;

    static Object* Create();
    const TypeDescriptor* GetType() const override;
    // The Show property of a column id (the high limit has the limits one).
    static PropertyDescriptor* ShowPD(uint32_t columnId);
    // Shows every column its Show property shows by default.
    static void ShowDefaultColumns(ChannelXXXList& list);

    // false for a number that is not a channel number.
    bool AddChannel(uint32_t number);
    // false for an empty or too long text, or a tag no channel has.
    bool AddChannelsByTag(const StringBuffer& text);
    // The number after a valid one; 0 for an invalid one.
    static uint32_t NextChannelNumber(uint32_t number);
    void Clear();
    // Acknowledges every channel of the list, when the list is visible.
    void AcknowledgeShownChannels();
    // Tells two lists of a page apart in the host.
    float GetListKey() const;
    const std::vector<int32_t>& GetChannels() const noexcept { return _channels; }

    Items BuildRows(uint32_t first, uint32_t count) override;
    std::unique_ptr<ListViewItem> BuildRow(uint32_t index) override;
    bool HasSelectedEntry() const override;
    void StartPlaying() override;
    void StopPlaying() override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;

protected:
    uint32_t GetQueryPeriod() const override { return kQueryPeriodCycles; }
    void Query(uint32_t first, uint32_t count) override;
    void AcknowledgeSelectedRow() override;
    bool CopySelectedRow(AlarmListEntry& entry, _CHANUPDATERECORD& record) override;

private:
    // The maps read again and the last rows shown, after channels were added.
    void ShowAddedChannels();
    AlarmListEntry SelectedEntry() const;

    std::vector<int32_t> _channels;
    ConfigRecords _configRecords;
    UpdateRecords _updateRecords;
};

} // namespace Drawing::Windows
