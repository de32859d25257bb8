/*
 * Supplies the move to the next entry for the shared navigation sequence. The base class does the
 * frame lookup and the pausing around the call, and this class keeps no state of its own.
 */
#include "Mimics/DrawingLib/UserActions/NavigateToNextUserAction.h"

#include "Mimics/DrawingLib/Elements/NavFrame.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

const TypeDescriptor NavigateToNextUserAction::StaticType(u"NavigateToNextUserAction", u"Navigate To Next",
                                                          &NavigateUserAction::StaticType,
                                                          &NavigateToNextUserAction::Create, nullptr, 0);

Object* NavigateToNextUserAction::Create() { return CreateObject<NavigateToNextUserAction>(); }

const TypeDescriptor* NavigateToNextUserAction::GetType() const { return &StaticType; }

// Copies the base part as well, so the clone targets the same frame name.
ObjectRef<Object> NavigateToNextUserAction::Clone() const { return MakeObject<NavigateToNextUserAction>(*this); }

void NavigateToNextUserAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer(u"Navigate To Next");
}

// Calls a different frame method from the forward action, so the two are not interchangeable.
void NavigateToNextUserAction::Navigate(NavFrame* navFrame) { navFrame->NavigateToNext(); }

} // namespace Drawing
