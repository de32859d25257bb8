#pragma once

#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "connection/AlarmRecords.h"
#include "connection/ChannelRecords.h"

namespace Drawing::Windows {

class ChannelXXXList;

// The row menu of a channel list: a pop-up page that carries a copy of the
// clicked row and of its channel's current values, which the menu's own
// acknowledge actions read. GUI thread only.
class AlarmListContextMenu : public FloatingFrame {
public:
    explicit AlarmListContextMenu(ChannelXXXList* owner);
    ~AlarmListContextMenu() override;

    ChannelXXXList* GetOwnerList() const noexcept { return _owner; }
    const AlarmListEntry& GetEntry() const noexcept { return _entry; }
    const _CHANUPDATERECORD& GetRecord() const noexcept { return _record; }
    void SetRow(const AlarmListEntry& entry, const _CHANUPDATERECORD& record);

private:
    ChannelXXXList* _owner;
    AlarmListEntry _entry{};
    _CHANUPDATERECORD _record{};
};

} // namespace Drawing::Windows
