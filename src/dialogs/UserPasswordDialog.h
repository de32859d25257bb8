#pragma once

#include "dialogs/RightsDialogServices.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <string>
#include <string_view>

class CPasswordEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The form the password and login dialogs share: user name, masked
// password, a read-only warning, OK (the default button) and Cancel, with
// the dialogs' font and placement rules. Under auto-login the dialog is
// never shown and ends at the first REFRESHTIME tick. GUI thread.
class UserPasswordDialog : public QDialog {
public:
    static constexpr int32_t kUserNameEditId = 1099;
    static constexpr int32_t kPasswordEditId = 1100;
    static constexpr int32_t kUserNameLabelId = 1101;
    static constexpr int32_t kPasswordLabelId = 1102;
    static constexpr int32_t kWarningFieldId = 1103;
    static constexpr int32_t kOkButtonId = 1211;
    static constexpr int32_t kCancelButtonId = 1212;
    static constexpr int kUserNameMaxLength = 12;
    // The longest password the servers' scrambled form can carry.
    static constexpr int kPasswordMaxLength = 51;
    static constexpr int32_t kTextOk = 10401;
    static constexpr int32_t kTextCancel = 10402;
    static constexpr int32_t kTextUserName = 10418;
    // The dialog font; LogPixels above kLargeLogPixels take the smaller size.
    static constexpr int32_t kFontPoints = 8;
    static constexpr int32_t kLargeScreenFontPoints = 7;
    static constexpr int32_t kLargeLogPixels = 110;
    static constexpr int32_t kDefaultRefreshTimeMs = 500;

    ~UserPasswordDialog() override;

    QLineEdit* UserNameEdit() const { return _userName; }
    CPasswordEdit* PasswordEdit() const { return _password; }
    QPlainTextEdit* WarningField() const { return _warning; }
    QLabel* UserNameLabel() const { return _userNameLabel; }
    QLabel* PasswordLabel() const { return _passwordLabel; }
    QPushButton* OkButton() const { return _ok; }
    QPushButton* CancelButton() const { return _cancel; }

    // Under auto-login without ever showing the dialog: waits for the tick
    // with the operator's input held back, as a modal dialog would.
    int exec() override;
    void done(int result) override;
    void setVisible(bool visible) override;

    // Where the dialog goes when it is moved to wanted: a position with a
    // zero coordinate is replaced by the place that centres it on the screen.
    static QPoint PlacementFor(const QPoint& wanted, const QSize& window, const QSize& screen);

protected:
    // captionText and passwordLabelText: the text items of the two texts
    // in which the dialogs differ.
    UserPasswordDialog(QWidget* parent, const RightsDialogServices& services, int32_t captionText,
                       int32_t passwordLabelText);

    virtual void OnOk() = 0;
    // The first REFRESHTIME tick under auto-login.
    virtual void OnAutoLoginTick() = 0;

    const RightsDialogServices& Services() const { return _services; }
    std::u16string TextItem(int32_t textId) const;
    std::u16string TypedUserName() const;
    std::u16string TypedPassword() const;
    void SetWarning(std::u16string_view text);
    // A message box with the stop icon, the dialog staying open.
    void ShowStop(std::u16string_view text);

    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyFontRule();

    const RightsDialogServices _services;
    const bool _autoLogin;
    QTimer _refreshTimer;
    bool _ended = false;
    bool _placing = false;
    QLabel* _userNameLabel;
    QLineEdit* _userName;
    QLabel* _passwordLabel;
    CPasswordEdit* _password;
    QPlainTextEdit* _warning;
    QPushButton* _ok;
    QPushButton* _cancel;
};
