/*
 * Supplies a bound property with the application number that the host reports. The type descriptor
 * places the binding under Binding with a factory and no properties of its own, so the host is its
 * whole input. Compute asks the host on each call and keeps nothing, and Clone goes through the
 * copy constructor.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ZentavialApplicationNumberBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

const TypeDescriptor ZentavialApplicationNumberBinding::StaticType(u"ZentavialApplicationNumberBinding",
                                                                   u"Zentavial App Number", &Binding::StaticType,
                                                                   &CreateObject<ZentavialApplicationNumberBinding>,
                                                                   nullptr, 0);

const TypeDescriptor* ZentavialApplicationNumberBinding::GetType() const { return &StaticType; }

StringBuffer ZentavialApplicationNumberBinding::GetDisplayName() const { return StringBuffer(u"Zentavial App Number"); }

const char16_t* ZentavialApplicationNumberBinding::GetDescription() const
{
    return u"Binds the property to the Zentavial Application Number";
}

ObjectRef<Object> ZentavialApplicationNumberBinding::Clone() const
{
    return MakeObject<ZentavialApplicationNumberBinding>(*this);
}

uint32_t ZentavialApplicationNumberBinding::Compute(IEditorZentavialApplication& host)
{
    // The cast brings the host's number to the unsigned type this binding hands on.
    return static_cast<uint32_t>(host.GetApplicationNumber());
}

} // namespace Drawing::Windows
