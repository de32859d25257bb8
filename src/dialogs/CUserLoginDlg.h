#pragma once

#include "connection/ServerRecords.h"
#include "dialogs/UserPasswordDialog.h"

#include <array>
#include <cstdint>
#include <vector>

class ILoggedInUserSink;

// The modal login of the page engine's login session: the IO server checks
// the user (validity, expiry, roles), then the servers' user table gives the
// level; on success the session takes the user name and roles. GUI thread.
class CUserLoginDlg : public UserPasswordDialog {
public:
    static constexpr int32_t kTextCaption = 10417;
    static constexpr int32_t kTextPasswordLabel = 10403;

    // session must outlive the dialog.
    CUserLoginDlg(ILoggedInUserSink& session, const RightsDialogServices& services, QWidget* parent = nullptr);

    // After OK: the level the user table gave; 1000 when the dialog took no
    // user, as after auto-login.
    int32_t FoundLevel() const { return _foundLevel; }

protected:
    void OnOk() override;
    void OnAutoLoginTick() override;

private:
    ILoggedInUserSink& _session;
    int32_t _authenticationResult;
    int32_t _foundLevel;
    std::array<UserPasswordEntry, kUserTableSize> _users{};
};
