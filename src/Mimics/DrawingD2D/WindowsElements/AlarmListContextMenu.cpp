#include "Mimics/DrawingD2D/WindowsElements/AlarmListContextMenu.h"

namespace Drawing::Windows {

AlarmListContextMenu::AlarmListContextMenu(ChannelXXXList* owner)
    : _owner(owner)
{}

AlarmListContextMenu::~AlarmListContextMenu() = default;

void AlarmListContextMenu::SetRow(const AlarmListEntry& entry, const _CHANUPDATERECORD& record)
{
    _entry = entry;
    _record = record;
}

} // namespace Drawing::Windows
