/*
 * Supplies the move to the previous entry for the shared navigation sequence. Control arrives from
 * the base class Execute once the frame is found, and returns there so that channel collection can
 * resume.
 */
#include "Mimics/DrawingLib/UserActions/NavigateToPreviousUserAction.h"

#include "Mimics/DrawingLib/Elements/NavFrame.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

const TypeDescriptor NavigateToPreviousUserAction::StaticType(u"NavigateToPreviousUserAction", u"Navigate To Previous",
                                                              &NavigateUserAction::StaticType,
                                                              &NavigateToPreviousUserAction::Create, nullptr, 0);

Object* NavigateToPreviousUserAction::Create() { return CreateObject<NavigateToPreviousUserAction>(); }

const TypeDescriptor* NavigateToPreviousUserAction::GetType() const { return &StaticType; }

// The result is a separate action with the same frame name, so later changes to one leave the
// other's name alone.
ObjectRef<Object> NavigateToPreviousUserAction::Clone() const
{
    return MakeObject<NavigateToPreviousUserAction>(*this);
}

void NavigateToPreviousUserAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer(u"Navigate To Previous");
}

// This is a separate frame method from the one the backward action calls.
void NavigateToPreviousUserAction::Navigate(NavFrame* navFrame) { navFrame->NavigateToPrevious(); }

} // namespace Drawing
