/*
 * Passes a click on to the Zentavial host as a request to stop the horn and turns a failing result
 * into an exception. The action has no settings, so its descriptor lists no properties and all
 * instances behave alike.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/RequestStopHornCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

const TypeDescriptor RequestStopHornClickAction::StaticType(u"RequestStopHornClickAction", u"Request Stop Horn",
                                                            &UserAction::StaticType,
                                                            &CreateObject<RequestStopHornClickAction>, nullptr, 0);

const TypeDescriptor* RequestStopHornClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> RequestStopHornClickAction::Clone() const { return MakeObject<RequestStopHornClickAction>(*this); }

void RequestStopHornClickAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer(u"Request Stop Horn");
}

void RequestStopHornClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // The host's result goes straight into ThrowIfFailed, so a refused request reaches the caller
    // of Execute instead of being lost.
    ThrowIfFailed(ZentavialHostOf(application).RequestStopHorn());
}

} // namespace Drawing::Windows
