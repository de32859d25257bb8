/*
 * Implements a binding that turns the host's patrol timer state from a plain integer into the
 * PatrolTimerStatus enumeration. It has no settings, and each Compute call queries the host
 * afresh.
 */
#include "Mimics/DrawingD2D/WindowsBindings/PatrolTimerStatusBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cstdint>

namespace Drawing::Windows {

const TypeDescriptor PatrolTimerStatusBinding::StaticType(u"PatrolTimerStatusBinding", u"Patrol Timer Status",
                                                          &Binding::StaticType, &CreateObject<PatrolTimerStatusBinding>,
                                                          nullptr, 0);

const TypeDescriptor* PatrolTimerStatusBinding::GetType() const { return &StaticType; }

StringBuffer PatrolTimerStatusBinding::GetDisplayName() const { return StringBuffer(u"Patrol Timer Status"); }

const char16_t* PatrolTimerStatusBinding::GetDescription() const
{
    return u"Binds the property to the status of the Patrol Timer";
}

ObjectRef<Object> PatrolTimerStatusBinding::Clone() const { return MakeObject<PatrolTimerStatusBinding>(*this); }

PatrolTimerStatus PatrolTimerStatusBinding::Compute(IEditorZentavialApplication& host)
{
    // Starts at 0 so that the cast below has a defined number to work on even if the host writes
    // nothing. The cast does no range check: the host's number must match the enumeration's
    // values.
    int32_t status = 0;
    host.GetPatrolTimerStatus(status);
    return static_cast<PatrolTimerStatus>(status);
}

} // namespace Drawing::Windows
