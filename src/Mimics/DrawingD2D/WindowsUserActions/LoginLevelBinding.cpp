/*
 * Supplies a property with the login state that the host's login session reports, converted to
 * float. Compute goes through TryCompute, so both read the same source and differ only in how a
 * missing session shows: TryCompute returns false, while Compute still yields a value.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/LoginLevelBinding.h"

#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

const TypeDescriptor LoginLevelBinding::StaticType(u"LoginLevelBinding", u"Login Level", &Binding::StaticType,
                                                   &CreateObject<LoginLevelBinding>, nullptr, 0);

const TypeDescriptor* LoginLevelBinding::GetType() const { return &StaticType; }

StringBuffer LoginLevelBinding::GetDisplayName() const { return StringBuffer(u"Login Level"); }

const char16_t* LoginLevelBinding::GetDescription() const
{
    return u"Binds the property to the Login level of the login session";
}

ObjectRef<Object> LoginLevelBinding::Clone() const { return MakeObject<LoginLevelBinding>(*this); }

LoginLevelBinding::Value LoginLevelBinding::Compute(IEditorZentavialApplication& host)
{
    Value value{};
    TryCompute(host, value);
    return value;
}

bool LoginLevelBinding::TryCompute(IEditorZentavialApplication& host, Value& value)
{
    ILoginSession* session = host.GetLoginSession();
    // Leaves value untouched, so Compute then returns the value-initialised Value it started with.
    if (session == nullptr)
        return false;
    value = static_cast<float>(session->GetLoginState());
    return true;
}

} // namespace Drawing::Windows
