/*
 * Sends a play window to the page whose number the action stores. The number arrives through
 * SetMimicNumber, which the MimicNamePD descriptor also uses, and Execute reads it at the moment
 * it runs. Execute needs only the window: it ignores the application and the project, and does
 * nothing when PageWindowOf answers null.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/OpenMimicByNumberCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/PageWindowOf.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

// No default: the number is always written to the page file.
StaticValuePropertyDescriptor<UInt32PDTraits> OpenMimicByNumberClickAction::MimicNamePD(
    PropertyInfo{.name = u"MimicNamePD", .description = u"The mimic number as used in YOQ."},
    MemberAccessors<UInt32PDTraits, &OpenMimicByNumberClickAction::GetMimicNumber,
                    &OpenMimicByNumberClickAction::SetMimicNumber>());

namespace {
PropertyDescriptor* const kOpenMimicByNumberPDs[] = {&OpenMimicByNumberClickAction::MimicNamePD};
} // namespace

const TypeDescriptor OpenMimicByNumberClickAction::StaticType(u"OpenMimicByNumberClickAction", u"Open Mimic by Number",
                                                              &UserAction::StaticType,
                                                              &CreateObject<OpenMimicByNumberClickAction>,
                                                              kOpenMimicByNumberPDs);

const TypeDescriptor* OpenMimicByNumberClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> OpenMimicByNumberClickAction::Clone() const
{
    return MakeObject<OpenMimicByNumberClickAction>(*this);
}

void OpenMimicByNumberClickAction::GetDescription(StringBuffer& description) const
{
    // The cast matches %d and is the same one Execute applies, so the text shows the number that
    // DisplayPage receives.
    description.Format(u"Open Mimic By Number: %d", static_cast<int32_t>(_mimicNumber));
}

void OpenMimicByNumberClickAction::Execute(IDrawingApplication*, IPlayWindow* window, IProjectOrFrame*)
{
    // Page 0 too: what it shows is the main window's choice.
    if (IEditorZentavialPlayWindow* pages = PageWindowOf(window))
        pages->DisplayPage(static_cast<int32_t>(_mimicNumber));
}

void OpenMimicByNumberClickAction::SetMimicNumber(uint32_t number)
{
    // SetNotified takes both the field and its descriptor, so storing and announcing the change
    // stay together; writing _mimicNumber directly would skip the announcement.
    SetNotified(_mimicNumber, number, &MimicNamePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
