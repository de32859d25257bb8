/*
 * Asks for a user name and password and compares them with tables fetched once, in the
 * constructor. OK arrives in accept(), which has Submit judge the entry and then closes the prompt
 * or keeps it open; Cancel and Escape arrive in reject(). The flags _accepted and _cancelled tell
 * the caller afterwards how the prompt ended, and both stay false after a refusal.
 */
#include "frame/windows/CPasswordDlg.h"

#include "connection/PasswordCheck.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QString>

#include <utility>

CPasswordDlg::CPasswordDlg(int32_t protectedAction, Services services, QWidget* parent)
    : QDialog(parent)
    , _services(std::move(services))
    , _userName(new QLineEdit(this))
    , _password(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Password"));
    setModal(true);
    _password->setEchoMode(QLineEdit::Password);
    _userName->setMaxLength(15);
    _password->setMaxLength(51);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("User"), _userName);
    layout->addRow(QStringLiteral("Password"), _password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPasswordDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPasswordDlg::reject);

    // A failed read leaves both tables zero, so nobody is found.
    RequiredLevelTable levels{};
    // A reader that fails may already have filled part of the tables, so both are wiped.
    if (!_services.getPasswords || !_services.getPasswords(_users, levels)) {
        _users = {};
        levels = {};
    }
    // The action is an index into the level table, so only 0 to 25 is read; for another value the
    // required level stays 0.
    if (protectedAction >= 0 && protectedAction < kActionCount)
        _requiredLevel = levels.levels[protectedAction];
}

// Records the result and shows the error, but leaves closing the window to accept().
CPasswordDlg::Outcome CPasswordDlg::Submit(std::u16string_view userName, std::u16string_view password)
{
    const PasswordCheck::Result result = PasswordCheck::Check(_users.data(), userName, password, _requiredLevel);
    if (result.accepted) {
        _userLevel = result.level;
        _accepted = true;
        return Outcome::Accepted;
    }
    if (result.found) {
        std::u16string text = _services.text ? _services.text(kTextLevelTooLow) : std::u16string();
        if (text.empty())
            text = u"Permission level for this password is too low.";
        if (_services.showError)
            _services.showError(text);
        return Outcome::LevelTooLow;
    }
    return Outcome::NotFound;
}

void CPasswordDlg::accept()
{
    const std::u16string password = platform::ToU16String(_password->text());
    switch (Submit(platform::ToU16String(_userName->text()), password)) {
    case Outcome::Accepted:
        QDialog::accept();
        break;
    case Outcome::LevelTooLow:
        // The user name stays, so only the password has to be typed again.
        _password->clear();
        _password->setFocus();
        break;
    case Outcome::NotFound:
        // Set before closing, so that reject() would not count this refusal as a cancel.
        _closingAsRefused = true;
        QDialog::reject();
        break;
    }
}

void CPasswordDlg::reject()
{
    // Cancel and Escape; a refused user closes through accept().
    if (!_closingAsRefused)
        _cancelled = true;
    QDialog::reject();
}
