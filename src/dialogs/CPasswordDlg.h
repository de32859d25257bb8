#pragma once

#include "app/desktop/IPasswordPrompt.h"
#include "connection/ServerRecords.h"
#include "dialogs/UserPasswordDialog.h"

#include <array>
#include <cstdint>

// The modal password prompt of a protected action or a required level: the
// typed user must be in the servers' user table, read when the prompt opens,
// with a level not above the required one (lower has more rights). The typed
// password is only ever compared in its scrambled form. GUI thread.
class CPasswordDlg : public UserPasswordDialog {
public:
    static constexpr int32_t kActionCount = 26;
    // The replay player stops the IO server's channel updates.
    static constexpr int32_t kReplayPlayerAction = 23;
    static constexpr int32_t kTextCaption = 10403;
    // The field asks for a password, as the login dialog's does.
    static constexpr int32_t kTextPasswordLabel = 10403;
    static constexpr int32_t kTextLevelTooLow = 10853;
    static constexpr char16_t kReplayPlayerWarning[]
        = u"Starting this option will Stop IOServer\r\nhandling Channel updates!!!";

    // value: a protected action 0..25 in action mode, else the required level.
    CPasswordDlg(QWidget* parent, int32_t value, PasswordMode mode, const RightsDialogServices& services);

    int32_t RequiredLevel() const { return _requiredLevel; }
    // What the dialog ended with, for the prompt's caller.
    PasswordAnswer Answer() const;

protected:
    void OnOk() override;
    void OnAutoLoginTick() override;

private:
    std::array<UserPasswordEntry, kUserTableSize> _users{};
    int32_t _requiredLevel = 0;
    bool _userFound = true;
    bool _accepted = false;
    int32_t _acceptedLevel = PasswordAnswer::kNoLevel;
};
