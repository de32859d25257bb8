/*
 * Sends one fixed EAS command to the host, chosen by the number in the EASCommands property. The
 * same number picks the name in the log line and the branch in Execute, so the name table in the
 * header and the switch have to stay in step.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/EASCommandCA.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<EASCommandTypePDTraits> EASCommandClickAction::EASCommandsPD(
    PropertyInfo{.name = u"EASCommands"}, 0,
    MemberAccessors<EASCommandTypePDTraits, &EASCommandClickAction::GetCommand, &EASCommandClickAction::SetCommand>());

namespace {
PropertyDescriptor* const kEASCommandPDs[] = {&EASCommandClickAction::EASCommandsPD};
} // namespace

const TypeDescriptor EASCommandClickAction::StaticType(u"EASCommandClickAction", u"EAS Commands",
                                                       &UserAction::StaticType, &CreateObject<EASCommandClickAction>,
                                                       kEASCommandPDs);

const TypeDescriptor* EASCommandClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> EASCommandClickAction::Clone() const { return MakeObject<EASCommandClickAction>(*this); }

void EASCommandClickAction::GetDescription(StringBuffer& description) const
{
    StringBuffer name;
    EASCommandTypePDTraits::Format(_command, name);
    description.Format(u"EAS Command: %s", name.c_str());
}

void EASCommandClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    auto* host = dynamic_cast<IEditorZentavialApplication*>(application);
    // An application that is null or offers no such interface makes the click do nothing.
    if (host == nullptr)
        return;
    // The property's numbers are not the host's arguments: "Set Attended" is stored as 0 but sends
    // 1, and "Set UnAttended" is stored as 1 but sends 0. The same turn applies to 2 and 3.
    switch (_command) {
    case 0:
        host->SendEasCommand(1);
        return;
    case 1:
        host->SendEasCommand(0);
        return;
    case 2:
        host->AcceptUnattendedCabin(1);
        return;
    case 3:
        host->AcceptUnattendedCabin(0);
        return;
    case 4:
        host->CallCabinPanelDefault();
        return;
    default:
        return;
    }
}

// Takes any number unchecked; one without a case ends in the default branch of Execute.
void EASCommandClickAction::SetCommand(int32_t command)
{
    SetNotified(_command, command, &EASCommandsPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
