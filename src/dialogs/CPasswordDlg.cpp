#include "dialogs/CPasswordDlg.h"

#include "SystemUtilities/CQORLog.h"
#include "connection/PasswordCheck.h"
#include "dialogs/CPasswordEdit.h"
#include "dialogs/IUserDirectory.h"

#include <limits>
#include <string>

CPasswordDlg::CPasswordDlg(QWidget* parent, int32_t value, PasswordMode mode, const RightsDialogServices& services)
    : UserPasswordDialog(parent, services, kTextCaption, kTextPasswordLabel)
{
    // A failed read leaves both tables zero: every level 0, nobody found.
    RequiredLevelTable levels{};
    if (!services.users.FetchUsers(_users, levels)) {
        _users.fill(UserPasswordEntry{});
        levels = RequiredLevelTable{};
    }
    if (mode == PasswordMode::Level) {
        _requiredLevel = value;
    } else if (value >= 0 && value < kActionCount) {
        _requiredLevel = levels.levels[value];
        if (value == kReplayPlayerAction)
            SetWarning(kReplayPlayerWarning);
    } else {
        // An action the table does not have is nobody's to pass.
        _requiredLevel = std::numeric_limits<int32_t>::min();
        CQORLog::AddLog("The password dialog was asked for the unknown protected action " + std::to_string(value),
                        CQORLog::kReportError, "CPasswordDlg::CPasswordDlg");
    }
}

PasswordAnswer CPasswordDlg::Answer() const
{
    PasswordAnswer answer;
    answer.accepted = result() == QDialog::Accepted && _accepted;
    answer.userFound = _userFound;
    answer.level = _acceptedLevel;
    return answer;
}

void CPasswordDlg::OnOk()
{
    const PasswordCheck::Result check
        = PasswordCheck::Check(_users.data(), TypedUserName(), TypedPassword(), _requiredLevel);
    _userFound = check.found;
    _accepted = check.accepted;
    if (check.accepted) {
        _acceptedLevel = check.level;
        done(QDialog::Accepted);
        return;
    }
    if (!check.found) {
        done(QDialog::Rejected);
        return;
    }
    ShowStop(TextItem(kTextLevelTooLow));
    PasswordEdit()->clear();
    PasswordEdit()->setFocus();
}

void CPasswordDlg::OnAutoLoginTick()
{
    _userFound = true;
    _accepted = true;
    _acceptedLevel = PasswordAnswer::kAutoLoginLevel;
    done(QDialog::Accepted);
}
