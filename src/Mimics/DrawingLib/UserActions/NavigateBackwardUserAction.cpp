/*
 * Supplies the backward step for the shared navigation sequence. The base class finds the named
 * frame, pauses channel collection and then calls Navigate here, so this class adds only its
 * description, its type data and one call.
 */
#include "Mimics/DrawingLib/UserActions/NavigateBackwardUserAction.h"

#include "Mimics/DrawingLib/Elements/NavFrame.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

// Names NavigateUserAction as its parent descriptor, which is where the frame name property is
// declared.
const TypeDescriptor NavigateBackwardUserAction::StaticType(u"NavigateBackwardUserAction", u"Navigate Backward",
                                                            &NavigateUserAction::StaticType,
                                                            &NavigateBackwardUserAction::Create, nullptr, 0);

Object* NavigateBackwardUserAction::Create() { return CreateObject<NavigateBackwardUserAction>(); }

const TypeDescriptor* NavigateBackwardUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> NavigateBackwardUserAction::Clone() const { return MakeObject<NavigateBackwardUserAction>(*this); }

void NavigateBackwardUserAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer(u"Navigate Backward");
}

// Execute has already rejected a missing frame, so no null check is made.
void NavigateBackwardUserAction::Navigate(NavFrame* navFrame) { navFrame->NavigateBackward(); }

} // namespace Drawing
