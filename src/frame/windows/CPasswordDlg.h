#pragma once

#include "connection/ServerRecords.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QLineEdit;

// The operator's password prompt for one protected action: a user name and
// a password, checked against the server's user table and required levels,
// which are read when the prompt opens. The typed password is only ever
// compared in its scrambled form and never leaves the dialog. GUI thread.
class CPasswordDlg : public QDialog {
public:
    static constexpr int32_t kTextLevelTooLow = 10853;
    static constexpr int32_t kActionCount = 26;

    struct Services {
        // _GetPasswords; false when the server could not be asked.
        std::function<bool(std::array<UserPasswordEntry, kUserTableSize>& users, RequiredLevelTable& levels)>
            getPasswords;
        // A caption text by id; empty when it has none.
        std::function<std::u16string(int32_t textId)> text;
        // The error box under the program's name.
        std::function<void(const std::u16string& text)> showError;
    };

    enum class Outcome { Accepted, LevelTooLow, NotFound };

    CPasswordDlg(int32_t protectedAction, Services services, QWidget* parent = nullptr);

    // The check of OK: an accepted user closes the prompt, a known user
    // whose level is too low gets the error box and the prompt stays open,
    // anyone else closes it as refused.
    Outcome Submit(std::u16string_view userName, std::u16string_view password);
    bool IsCancelled() const { return _cancelled; }
    bool IsAccepted() const { return _accepted; }
    // The accepted user's level.
    int32_t UserLevel() const { return _userLevel; }
    int32_t RequiredLevel() const { return _requiredLevel; }

    void accept() override;
    void reject() override;

private:
    Services _services;
    std::array<UserPasswordEntry, kUserTableSize> _users{};
    int32_t _requiredLevel = 0;
    int32_t _userLevel = 0;
    bool _accepted = false;
    bool _cancelled = false;
    bool _closingAsRefused = false;
    QLineEdit* _userName;
    QLineEdit* _password;
};
