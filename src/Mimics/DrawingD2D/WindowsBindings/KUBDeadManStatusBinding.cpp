/*
 * Implements a binding that yields the host's yes-or-no answer about the dead-man function. The
 * descriptor names the type and its factory, and lists no properties. Compute asks the host again
 * on each call.
 */
#include "Mimics/DrawingD2D/WindowsBindings/KUBDeadManStatusBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

const TypeDescriptor KUBDeadManStatusBinding::StaticType(u"KUBDeadManStatusBinding", u"Get KUB DeadMan Status",
                                                         &Binding::StaticType, &CreateObject<KUBDeadManStatusBinding>,
                                                         nullptr, 0);

const TypeDescriptor* KUBDeadManStatusBinding::GetType() const { return &StaticType; }

StringBuffer KUBDeadManStatusBinding::GetDisplayName() const { return StringBuffer(u"KUB DeadMan Status"); }

const char16_t* KUBDeadManStatusBinding::GetDescription() const
{
    return u"Binds the property to the status of the KUB DeadMan";
}

ObjectRef<Object> KUBDeadManStatusBinding::Clone() const { return MakeObject<KUBDeadManStatusBinding>(*this); }

// Nothing is cached here, so the result is as current as the host's answer.
KUBDeadManStatusBinding::Value KUBDeadManStatusBinding::Compute(IEditorZentavialApplication& host)
{
    return host.IsKubDeadManActive();
}

} // namespace Drawing::Windows
