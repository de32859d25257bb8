/*
 * Supplies the forward step for the shared navigation sequence. The base class looks up the frame
 * by name and reports a failed lookup itself, so Navigate is reached only with a frame to act on.
 */
#include "Mimics/DrawingLib/UserActions/NavigateForwardUserAction.h"

#include "Mimics/DrawingLib/Elements/NavFrame.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

const TypeDescriptor NavigateForwardUserAction::StaticType(u"NavigateForwardUserAction", u"Navigate Forward",
                                                           &NavigateUserAction::StaticType,
                                                           &NavigateForwardUserAction::Create, nullptr, 0);

Object* NavigateForwardUserAction::Create() { return CreateObject<NavigateForwardUserAction>(); }

const TypeDescriptor* NavigateForwardUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> NavigateForwardUserAction::Clone() const { return MakeObject<NavigateForwardUserAction>(*this); }

// The text leaves out the frame name, so two forward actions aimed at different frames read the
// same.
void NavigateForwardUserAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer(u"Navigate Forward");
}

// The frame decides where forward leads, as this action keeps no position.
void NavigateForwardUserAction::Navigate(NavFrame* navFrame) { navFrame->NavigateForward(); }

} // namespace Drawing
