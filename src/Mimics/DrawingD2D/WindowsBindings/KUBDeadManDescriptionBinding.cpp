/*
 * Implements a binding whose value is a text that the host supplies. The static descriptor ties
 * the type name and label to a factory, and GetType returns it. Compute hands on the host's text
 * as it comes, since the class keeps no state of its own.
 */
#include "Mimics/DrawingD2D/WindowsBindings/KUBDeadManDescriptionBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

const TypeDescriptor KUBDeadManDescriptionBinding::StaticType(u"KUBDeadManDescriptionBinding",
                                                              u"KUB DeadMan Description", &Binding::StaticType,
                                                              &CreateObject<KUBDeadManDescriptionBinding>, nullptr, 0);

const TypeDescriptor* KUBDeadManDescriptionBinding::GetType() const { return &StaticType; }

StringBuffer KUBDeadManDescriptionBinding::GetDisplayName() const { return StringBuffer(u"KUB DeadMan Description"); }

const char16_t* KUBDeadManDescriptionBinding::GetDescription() const
{
    return u"Binds the property to the description of the KUB or DeadMan Status";
}

ObjectRef<Object> KUBDeadManDescriptionBinding::Clone() const
{
    // Copy-constructs, so the state held by the base classes follows their own copy constructors.
    return MakeObject<KUBDeadManDescriptionBinding>(*this);
}

KUBDeadManDescriptionBinding::Value KUBDeadManDescriptionBinding::Compute(IEditorZentavialApplication& host)
{
    return host.GetKubDeadManDescription();
}

} // namespace Drawing::Windows
