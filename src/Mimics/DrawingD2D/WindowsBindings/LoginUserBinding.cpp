/*
 * Implements a binding that shows who is logged in, as told by the host's login session.
 * TryCompute separates two cases: without a session it returns false and leaves the value alone,
 * while a session with nobody logged in succeeds and gives a placeholder text. Compute drops that
 * distinction and returns whatever value it then holds.
 */
#include "Mimics/DrawingD2D/WindowsBindings/LoginUserBinding.h"

#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

constexpr char16_t kNoUserName[] = u"----";

} // namespace

const TypeDescriptor LoginUserBinding::StaticType(u"LoginUserBinding", u"Login User", &Binding::StaticType,
                                                  &CreateObject<LoginUserBinding>, nullptr, 0);

const TypeDescriptor* LoginUserBinding::GetType() const { return &StaticType; }

StringBuffer LoginUserBinding::GetDisplayName() const { return StringBuffer(u"LoginUserBinding"); }

const char16_t* LoginUserBinding::GetDescription() const { return u"Binds the property to the logged in user."; }

ObjectRef<Object> LoginUserBinding::Clone() const { return MakeObject<LoginUserBinding>(*this); }

LoginUserBinding::Value LoginUserBinding::Compute(IEditorZentavialApplication& host)
{
    // Stays a default-constructed value if there is no session, not the dashes.
    Value value{};
    TryCompute(host, value);
    return value;
}

bool LoginUserBinding::TryCompute(IEditorZentavialApplication& host, Value& value)
{
    ILoginSession* session = host.GetLoginSession();
    if (session == nullptr)
        return false;
    // The session keeps the name of whoever left for its next log entry;
    // the page shows that nobody is logged in.
    value = session->IsLoggedIn() ? session->GetUserName() : StringBuffer(kNoUserName);
    return true;
}

} // namespace Drawing::Windows
