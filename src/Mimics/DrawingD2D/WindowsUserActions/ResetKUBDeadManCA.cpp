/*
 * Passes a click on to the Zentavial host, which resets the KUB dead-man alarm. The action keeps
 * no state, so its descriptor lists no properties and a clone differs from its source in nothing
 * set here.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/ResetKUBDeadManCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

const TypeDescriptor ResetKUBDeadManClickAction::StaticType(u"ResetKUBDeadManClickAction", u"Reset KUB DeadMan",
                                                            &UserAction::StaticType,
                                                            &CreateObject<ResetKUBDeadManClickAction>, nullptr, 0);

const TypeDescriptor* ResetKUBDeadManClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> ResetKUBDeadManClickAction::Clone() const { return MakeObject<ResetKUBDeadManClickAction>(*this); }

void ResetKUBDeadManClickAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer(u"Reset KUB DeadMan");
}

void ResetKUBDeadManClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // No result is checked, unlike in the stop-horn action, so a normal return does not prove that
    // the reset took effect.
    ZentavialHostOf(application).ResetKubDeadMan();
}

} // namespace Drawing::Windows
