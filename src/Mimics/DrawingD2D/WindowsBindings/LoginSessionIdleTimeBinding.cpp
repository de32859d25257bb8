/*
 * Implements a binding that reads the remaining seconds from the host's login session. TryCompute
 * does the work and reports whether there was a session to ask; Compute wraps it for callers that
 * need a value in any case. The class has no properties of its own.
 */
#include "Mimics/DrawingD2D/WindowsBindings/LoginSessionIdleTimeBinding.h"

#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

const TypeDescriptor LoginSessionIdleTimeBinding::StaticType(u"LoginSessionIdleTimeBinding", u"Login Session Idle Time",
                                                             &Binding::StaticType,
                                                             &CreateObject<LoginSessionIdleTimeBinding>, nullptr, 0);

const TypeDescriptor* LoginSessionIdleTimeBinding::GetType() const { return &StaticType; }

StringBuffer LoginSessionIdleTimeBinding::GetDisplayName() const
{
    return StringBuffer(u"LoginSessionIdleTimeBinding");
}

const char16_t* LoginSessionIdleTimeBinding::GetDescription() const
{
    return u"Binds the property to the number seconds that the session should be expired";
}

ObjectRef<Object> LoginSessionIdleTimeBinding::Clone() const { return MakeObject<LoginSessionIdleTimeBinding>(*this); }

LoginSessionIdleTimeBinding::Value LoginSessionIdleTimeBinding::Compute(IEditorZentavialApplication& host)
{
    // Value-initialised because TryCompute leaves it untouched without a session; that initial
    // value is then the result.
    Value value{};
    TryCompute(host, value);
    return value;
}

bool LoginSessionIdleTimeBinding::TryCompute(IEditorZentavialApplication& host, Value& value)
{
    // Fetched anew on each call, so a session that appears or goes is noticed.
    ILoginSession* session = host.GetLoginSession();
    if (session == nullptr)
        return false;
    value = session->GetRemainingSeconds();
    return true;
}

} // namespace Drawing::Windows
