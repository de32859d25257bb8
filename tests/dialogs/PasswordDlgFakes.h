/*
 * Stands in for the servers, texts, station, message box and session that the password and login
 * dialogs work with. DialogWorld owns one of each and hands four of them to a dialog through
 * Services(); the session goes to the login dialog separately. A test sets the public fields,
 * drives the dialog with Fill, TypeText or SendKey, then reads what the fakes recorded.
 */
#pragma once

#include "app/station/ITextItems.h"
#include "connection/PasswordScrambler.h"
#include "connection/ServerRecords.h"
#include "dialogs/CPasswordEdit.h"
#include "dialogs/IDialogStation.h"
#include "dialogs/ILoggedInUserSink.h"
#include "dialogs/IUserDirectory.h"
#include "dialogs/RightsDialogServices.h"
#include "dialogs/UserPasswordDialog.h"
#include "platform/HeadlessMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace DialogsTests {

struct User {
    std::u16string name;
    std::u16string password;
    int32_t level = 0;
};

// The servers' users as a table; with answered false no server answers and
// both tables come back zero, as the real directory gives them.
class FakeUserDirectory final : public IUserDirectory {
public:
    std::vector<User> users;
    RequiredLevelTable levels{};
    bool answered = true;
    // Given back for any name and password; roles are handed out only with kAccepted.
    int32_t authenticationResult = kAccepted;
    std::vector<int32_t> roles;
    int fetches = 0;
    std::vector<std::u16string> authenticatedNames;

    bool FetchUsers(std::array<UserPasswordEntry, kUserTableSize>& table, RequiredLevelTable& required) override
    {
        ++fetches;
        // Both tables are cleared before anything can return, so unused slots and a failed fetch
        // read as zero.
        table.fill(UserPasswordEntry{});
        required = RequiredLevelTable{};
        if (!answered)
            return false;
        for (std::size_t i = 0; i < users.size() && i < table.size(); ++i) {
            const std::u16string scrambled = PasswordScrambler::Scramble(users[i].password);
            // Passwords go in scrambled, names in plain. The copies stop at 51 and 15 characters
            // and add no terminator; after a shorter text the zeros from the fill above end it.
            std::copy_n(scrambled.begin(), std::min<std::size_t>(scrambled.size(), 51), table[i].password);
            std::copy_n(users[i].name.begin(), std::min<std::size_t>(users[i].name.size(), 15), table[i].userName);
            table[i].level = users[i].level;
        }
        required = levels;
        return true;
    }

    // The parameter answered is the list of roles and hides the flag of the same name, so the
    // result here does not depend on whether the table could be fetched.
    int32_t AuthenticateUser(std::u16string_view userName, std::u16string_view, std::vector<int32_t>& answered) override
    {
        authenticatedNames.emplace_back(userName);
        answered = authenticationResult == kAccepted ? roles : std::vector<int32_t>{};
        return authenticationResult;
    }
};

// The built-in English texts of the items the dialogs use.
class FakeTexts final : public ITextItems {
public:
    std::map<int32_t, std::u16string> texts = {
        {10401, u"OK"},    {10402, u"Cancel"},    {10403, u"Password"},
        {10417, u"Login"}, {10418, u"User Name"}, {10853, u"Permission level for this password is too low."},
    };
    std::u16string TextItem(int32_t textId) const override
    {
        const auto found = texts.find(textId);
        if (found != texts.end())
            return found->second;
        // The number and the words are plain ASCII, so copying char by char into char16_t keeps
        // the text intact.
        const std::string text = "ITEM " + std::to_string(textId) + " NOT FOUND";
        return std::u16string(text.begin(), text.end());
    }
};

class FakeStation final : public IDialogStation {
public:
    bool autoLogin = false;
    int32_t refreshTimeMs = 50;
    int32_t useAltLanguage = 0;
    platform::LogFont altFont{};
    int32_t logPixels = 96;

    bool IsAutoLoginMarked() const override { return autoLogin; }
    int32_t RefreshTimeMs() const override { return refreshTimeMs; }
    int32_t UseAltLanguage() const override { return useAltLanguage; }
    platform::LogFont AltLanguageFont() const override { return altFont; }
    int32_t LogPixels() const override { return logPixels; }
};

class RecordingSession final : public ILoggedInUserSink {
public:
    std::vector<std::u16string> names;
    std::vector<int32_t> roles;
    void SetLoggedInUser(std::u16string_view userName, const std::vector<int32_t>& userRoles) override
    {
        names.emplace_back(userName);
        roles = userRoles;
    }
};

// Everything a dialog needs, with the server's usual levels: protected
// action n requires level n.
struct DialogWorld {
    DialogWorld()
    {
        // Since levels equal action numbers here, a test that must tell a table lookup from the
        // bare number has to change an entry first.
        for (int32_t i = 0; i < 26; ++i)
            users.levels.levels[i] = i;
    }
    RightsDialogServices Services() { return {users, texts, station, messageBox}; }

    FakeUserDirectory users;
    FakeTexts texts;
    FakeStation station;
    platform::HeadlessMessageBox messageBox;
    RecordingSession session;
};

// sendEvent delivers the press and the release before it returns, so the caller can check the
// widget straight away. A line edit inserts the event's text, not its key code.
inline void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Types the text key by key, as the operator would.
inline void TypeText(QWidget* widget, const QString& text)
{
    // Letters get their key code, 'c' being Key_A + 2; other characters go as Key_unknown and
    // count by their text. A capital is sent without Shift.
    for (const QChar c : text)
        SendKey(widget, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : Qt::Key_unknown, Qt::NoModifier,
                QString(c));
}

// Sets both fields directly, without key events, so it replaces what an earlier try left there.
inline void Fill(UserPasswordDialog& dialog, const std::u16string& name, const std::u16string& password)
{
    dialog.UserNameEdit()->setText(QString::fromStdU16String(name));
    dialog.PasswordEdit()->setText(QString::fromStdU16String(password));
}

// Notes whether the watched widget was ever shown.
class ShowWatch final : public QObject {
public:
    bool shown = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            shown = true;
        // The base filter returns false, so the event still reaches the widget.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace DialogsTests
