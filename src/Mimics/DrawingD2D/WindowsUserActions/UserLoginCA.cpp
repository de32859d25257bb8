/*
 * Logs a user in through the host's login session and keeps the outcome for the log text. Execute
 * clears the previous outcome, then hands the session either the stored name and password or two
 * nulls, which stand for the dialog. GetDescription later words its text from what that run left
 * behind. The property descriptors read and write the fields through the getters and setters and
 * supply the texts a new action starts with.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/UserLoginCA.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

ILoginSession* PagesLoginSession()
{
    // Looked up afresh from the global Application at each call. The result is null without an
    // application, with a host of another type or when the host has no session, so the caller has
    // to check it.
    auto* host = dynamic_cast<IEditorZentavialApplication*>(Application);
    return host != nullptr ? host->GetLoginSession() : nullptr;
}

} // namespace

StaticValuePropertyDescriptor<BoolPDTraits> UserLoginClickAction::OpenDialogPD(
    PropertyInfo{.name = u"OpenDialog",
                 .description
                 = u"If true, the login dialog is opened and the username and password properties will not be used"},
    false, MemberAccessors<BoolPDTraits, &UserLoginClickAction::GetOpenDialog, &UserLoginClickAction::SetOpenDialog>());
StaticValuePropertyDescriptor<TranslatableStringPDTraits> UserLoginClickAction::UserNamePD(
    PropertyInfo{.name = u"UserName",
                 .description = u"The user name for login process. It is only used when OpenDialog is false"},
    StringBuffer(u"(UserName)"),
    MemberAccessors<TranslatableStringPDTraits, &UserLoginClickAction::GetUserName,
                    &UserLoginClickAction::SetUserName>());
StaticValuePropertyDescriptor<TranslatableStringPDTraits> UserLoginClickAction::PasswordPD(
    PropertyInfo{.name = u"Password",
                 .description = u"The password for login process. It is only used when OpenDialog is false"},
    StringBuffer(u"(Password)"),
    MemberAccessors<TranslatableStringPDTraits, &UserLoginClickAction::GetPassword,
                    &UserLoginClickAction::SetPassword>());

namespace {
PropertyDescriptor* const kUserLoginPDs[]
    = {&UserLoginClickAction::OpenDialogPD, &UserLoginClickAction::UserNamePD, &UserLoginClickAction::PasswordPD};
} // namespace

const TypeDescriptor UserLoginClickAction::StaticType(u"UserLoginActionClickAction", u"User Login Action",
                                                      &UserAction::StaticType, &CreateObject<UserLoginClickAction>,
                                                      kUserLoginPDs);

// The texts start from their descriptors' defaults, so a new action agrees with what the
// properties report as default. The descriptors must therefore be constructed before the first
// action is.
UserLoginClickAction::UserLoginClickAction()
    : _userName(UserNamePD.GetDefaultValue())
    , _password(PasswordPD.GetDefaultValue())
{}

const TypeDescriptor* UserLoginClickAction::GetType() const { return &StaticType; }

// The copy takes the last run's outcome along with the settings, so a clone made after a run
// describes that run until it is executed itself.
ObjectRef<Object> UserLoginClickAction::Clone() const { return MakeObject<UserLoginClickAction>(*this); }

// Depends on the state Execute leaves, so it has to be asked after the run it should describe. A
// dialog user, when there is one, takes precedence over the stored name.
void UserLoginClickAction::GetDescription(StringBuffer& description) const
{
    // A refusal is logged as one; the operator log names who logged in
    // through the dialog, where the stored name's placeholder names nobody.
    if (_refused && _openDialog)
        description = u"User Login Refused";
    else if (_refused)
        description.Format(u"User Login Refused: %s", _userName.c_str());
    else
        description.Format(u"User Logged In: %s", _dialogUser.IsEmpty() ? _userName.c_str() : _dialogUser.c_str());
}

void UserLoginClickAction::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*)
{
    // Cleared before anything else: a user left from an earlier dialog run would otherwise be
    // named for a later login with the stored name.
    _dialogUser = StringBuffer();
    _refused = false;
    ILoginSession* session = PagesLoginSession();
    if (session == nullptr)
        return;
    // The session shows a refusal itself.
    if (!_openDialog)
        _refused = !session->Login(&_userName, &_password);
    else if (session->Login(nullptr, nullptr))
        _dialogUser = session->GetUserName();
    else
        _refused = true;
}

void UserLoginClickAction::SetOpenDialog(bool openDialog)
{
    // SetNotified gets the field together with its descriptor, so the notification can tell which
    // property changed; no invalidation is asked for.
    SetNotified(_openDialog, openDialog, &OpenDialogPD, InvalidationMode::None);
}

void UserLoginClickAction::SetUserName(const StringBuffer& userName)
{
    SetNotified(_userName, userName, &UserNamePD, InvalidationMode::None);
}

void UserLoginClickAction::SetPassword(const StringBuffer& password)
{
    SetNotified(_password, password, &PasswordPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
