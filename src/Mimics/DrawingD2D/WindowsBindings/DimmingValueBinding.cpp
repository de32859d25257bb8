/*
 * Feeds the host's dimming theme index to a bound property. The HostBinding base calls Compute on
 * activation and on one-second ticks and writes the result, so no state is kept here.
 */
#include "Mimics/DrawingD2D/WindowsBindings/DimmingValueBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

// The nullptr and 0 stand where other bindings pass a property table, as this one has no settings.
const TypeDescriptor DimmingValueBinding::StaticType(u"DimmingValueBinding", u"Zentavial Dimming Value",
                                                     &Binding::StaticType, &CreateObject<DimmingValueBinding>, nullptr,
                                                     0);

const TypeDescriptor* DimmingValueBinding::GetType() const { return &StaticType; }

StringBuffer DimmingValueBinding::GetDisplayName() const { return StringBuffer(u"DimmingValue"); }

const char16_t* DimmingValueBinding::GetDescription() const
{
    return u"Binds the property to the dimming value received from Zentavial";
}

ObjectRef<Object> DimmingValueBinding::Clone() const { return MakeObject<DimmingValueBinding>(*this); }

DimmingValueBinding::Value DimmingValueBinding::Compute(IEditorZentavialApplication& host)
{
    return static_cast<uint32_t>(host.GetDimmingThemeIndex());
}

} // namespace Drawing::Windows
