/*
 * Ends the host's login session if somebody is logged in and names the session's user in the log
 * text. The action keeps no state of its own: running and describing each look the session up when
 * called, so the name is the one the session reports at that moment.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/UserLogoutCA.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

ILoginSession* LogoutSession()
{
    auto* host = dynamic_cast<IEditorZentavialApplication*>(Application);
    return host != nullptr ? host->GetLoginSession() : nullptr;
}

} // namespace

// The null table with count 0 means that this type adds no properties of its own.
const TypeDescriptor UserLogoutClickAction::StaticType(u"UserLogoutActionClickAction", u"User Logout Action",
                                                       &UserAction::StaticType, &CreateObject<UserLogoutClickAction>,
                                                       nullptr, 0);

const TypeDescriptor* UserLogoutClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> UserLogoutClickAction::Clone() const { return MakeObject<UserLogoutClickAction>(*this); }

void UserLogoutClickAction::GetDescription(StringBuffer& description) const
{
    // The session keeps the leaving user's name until this entry is sent.
    ILoginSession* session = LogoutSession();
    // Without a session the name is empty and the text ends after the colon.
    const StringBuffer user = session != nullptr ? session->GetUserName() : StringBuffer();
    description.Format(u"User Logged Out: %s", user.c_str());
}

void UserLogoutClickAction::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*)
{
    ILoginSession* session = LogoutSession();
    // A click while nobody is logged in does nothing.
    if (session != nullptr && session->IsLoggedIn())
        session->Logout();
}

} // namespace Drawing::Windows
