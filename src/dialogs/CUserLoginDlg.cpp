/*
 * Turns the typed name and password into a logged-in user, or shows why not and leaves the dialog
 * open for another try. OnOk runs the server's check first and looks the user up in the fetched
 * table only after that is accepted. The session is told last, so a refused attempt never reaches
 * it.
 */
#include "dialogs/CUserLoginDlg.h"

#include "app/desktop/IPasswordPrompt.h"
#include "connection/PasswordCheck.h"
#include "dialogs/ILoggedInUserSink.h"
#include "dialogs/IUserDirectory.h"

#include <string>

CUserLoginDlg::CUserLoginDlg(ILoggedInUserSink& session, const RightsDialogServices& services, QWidget* parent)
    : UserPasswordDialog(parent, services, kTextCaption, kTextPasswordLabel)
    , _session(session)
    , _authenticationResult(IUserDirectory::kUnknownUser)
    , _foundLevel(PasswordAnswer::kNoLevel)
{}

void CUserLoginDlg::OnOk()
{
    const std::u16string userName = TypedUserName();
    const std::u16string password = TypedPassword();
    std::vector<int32_t> roles;
    _authenticationResult = Services().users.AuthenticateUser(userName, password, roles);
    if (_authenticationResult != IUserDirectory::kAccepted) {
        const std::u16string_view reason = _authenticationResult == IUserDirectory::kUnknownUser
            ? IUserDirectory::kUnknownUserText
            : IUserDirectory::kExpiredText;
        SetWarning(reason);
        ShowStop(reason);
        return;
    }
    // The server knows the user; the level comes from its user table.
    RequiredLevelTable levels{};
    // A failed fetch leaves no rows from an earlier attempt for the lookup below.
    if (!Services().users.FetchUsers(_users, levels))
        _users.fill(UserPasswordEntry{});
    const PasswordCheck::Result found = PasswordCheck::FindUser(_users.data(), userName, password);
    if (!found.found) {
        ShowStop(IUserDirectory::kUnknownUserText);
        return;
    }
    _foundLevel = found.level;
    _session.SetLoggedInUser(userName, roles);
    done(QDialog::Accepted);
}

// The session is not called, so the level stays at the constructor's kNoLevel.
void CUserLoginDlg::OnAutoLoginTick() { done(QDialog::Accepted); }
