#include "dialogs/CPasswordDlg.h"

#include "SystemUtilities/CQORLog.h"
#include "connection/PasswordCheck.h"
#include "dialogs/CPasswordEdit.h"
#include "dialogs/IUserDirectory.h"

#include <limits>
#include <string>
#include <vector>

namespace {

// What a protected action opens or does, by the station's own text where it
// has one, so the prompt says what its password is for.
struct Purpose {
    int32_t action;
    int32_t textId; // 0: the English text stands alone
    const char16_t* english;
};
constexpr Purpose kPurposes[] = {
    {0, 10901, u"System Information"},
    {2, 0, u"Mimic editor"},
    {3, 10405, u"Choose Mimics"},
    {4, 10404, u"Choose Groups"},
    {5, 0, u"Service console"},
    {6, 10312, u"Exit"},
    {7, 10408, u"Configure Buttons"},
    {8, 0, u"Function keys"},
    {9, 0, u"Client Properties"},
    {19, 0, u"Acknowledge alarms"},
    {20, 0, u"Start the icon button's application"},
    {21, 0, u"Skip channel"},
    {22, 0, u"Logging and replay server"},
    {23, 10110, u"Replay"},
    {24, 0, u"Remove Selection"},
    {25, 0, u"Remove All"},
};

} // namespace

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
        for (const Purpose& purpose : kPurposes) {
            if (purpose.action != value)
                continue;
            std::u16string text = purpose.textId != 0 ? TextItem(purpose.textId) : std::u16string();
            if (text.empty() || text.starts_with(u"ITEM "))
                text = purpose.english;
            setWindowTitle(windowTitle() + QStringLiteral(" - ") + QString::fromStdU16String(text));
        }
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
    _accepted = false;
    if (check.accepted) {
        // The table does not know an account the server has let run out: the
        // server judges the user, as at a login.
        std::vector<int32_t> roles;
        const int32_t judged = Services().users.AuthenticateUser(TypedUserName(), TypedPassword(), roles);
        if (judged == IUserDirectory::kAccepted) {
            _accepted = true;
            _acceptedLevel = check.level;
            done(QDialog::Accepted);
            return;
        }
        if (judged == IUserDirectory::kUnknownUser) {
            _userFound = false;
            done(QDialog::Rejected);
            return;
        }
        SetWarning(IUserDirectory::kExpiredText);
        ShowStop(IUserDirectory::kExpiredText);
        PasswordEdit()->clear();
        PasswordEdit()->setFocus();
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
