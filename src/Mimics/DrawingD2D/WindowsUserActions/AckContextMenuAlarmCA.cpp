/*
 * Turns a press inside an alarm list's context menu into an acknowledge request for the one entry
 * that menu belongs to. Execute and GetDescription both go through FindMenu, which looks the menu
 * up from the owning element on each call, so the action keeps no channel of its own that could go
 * stale.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/AckContextMenuAlarmCA.h"

#include "Mimics/DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <vector>

namespace Drawing::Windows {

// No property list is passed: the channel comes from the menu at run time, so there is nothing to
// configure.
const TypeDescriptor AckContextMenuAlarmClickAction::StaticType(u"AckContextMenuAlarmClickAction",
                                                                u"Ack Context Menu Alarm", &UserAction::StaticType,
                                                                &AckContextMenuAlarmClickAction::Create, nullptr, 0);

Object* AckContextMenuAlarmClickAction::Create() { return CreateObject<AckContextMenuAlarmClickAction>(); }

const TypeDescriptor* AckContextMenuAlarmClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> AckContextMenuAlarmClickAction::Clone() const
{
    return MakeObject<AckContextMenuAlarmClickAction>(*this);
}

AlarmListContextMenu* AckContextMenuAlarmClickAction::FindMenu() const
{
    const Element* owner = GetOwner();
    // The cast of a null project or frame is null too, so an owner outside a page and an ordinary
    // page both end as no menu.
    return owner != nullptr ? dynamic_cast<AlarmListContextMenu*>(owner->TryGetProjectOrFrame()) : nullptr;
}

void AckContextMenuAlarmClickAction::GetDescription(StringBuffer& description) const
{
    const AlarmListContextMenu* menu = FindMenu();
    description.Format(u"Acknowledge Channel: %d", menu != nullptr ? menu->GetEntry().channelNumber : 0);
}

void AckContextMenuAlarmClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    const AlarmListContextMenu* menu = FindMenu();
    auto* host = dynamic_cast<IEditorZentavialApplication*>(application);
    // The menu of a line of no channel has nothing to acknowledge.
    if (menu == nullptr || host == nullptr || menu->GetEntry().channelNumber == 0)
        return;
    // Both arguments describe the same single channel: the entry, and the menu's record paired
    // with that entry's channel number.
    const std::vector<AlarmListEntry> entries{menu->GetEntry()};
    const IEditorZentavialApplication::ChannelUpdateRecords records{
        {menu->GetEntry().channelNumber, menu->GetRecord()}};
    host->AcknowledgeAlarmEntries(entries, records);
}

} // namespace Drawing::Windows
