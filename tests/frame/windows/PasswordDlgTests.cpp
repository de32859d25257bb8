/*
 * Drives the password prompt without a server or a user at the keyboard. MakePrompt supplies
 * callbacks that fill the user table from plain test data and collect the error texts. The tests
 * then either call Submit with typed values or open the dialog and close it through reject and
 * accept. They tell apart acceptance, an unknown user, too low a level and a cancelled prompt.
 */
#include "frame/windows/CPasswordDlg.h"

#include "TestSupport/QtApplication.h"
#include "connection/PasswordScrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct User {
    std::u16string name;
    std::u16string password;
    int32_t level;
};

// Stores the password scrambled, as the prompt expects it from the server, and the name in clear.
// Longer texts are cut to 51 and 15 characters. No terminator is written, so where a text ends
// depends on what the entry held before.
void Fill(UserPasswordEntry& entry, const User& user)
{
    const std::u16string scrambled = PasswordScrambler::Scramble(user.password);
    std::copy_n(scrambled.begin(), std::min<std::size_t>(scrambled.size(), 51), entry.password);
    std::copy_n(user.name.begin(), std::min<std::size_t>(user.name.size(), 15), entry.userName);
    entry.level = user.level;
}

// A prompt for protected action 3 (required level 3) over the given users;
// without users the server read fails.
std::unique_ptr<CPasswordDlg> MakePrompt(const std::vector<User>& users, std::vector<std::u16string>& errors)
{
    // users is captured by copy but errors by reference, so the caller's vector must outlive the
    // dialog. The tests declare it first for that reason.
    CPasswordDlg::Services services;
    if (!users.empty()) {
        services.getPasswords
            = [users](std::array<UserPasswordEntry, kUserTableSize>& table, RequiredLevelTable& levels) {
                  for (std::size_t i = 0; i < users.size(); ++i)
                      Fill(table[i], users[i]);
                  // A smaller number means more rights: with 3 required, level 1 passes while 4 is
                  // refused.
                  levels.levels[3] = 3;
                  return true;
              };
    } else {
        // A false return stands for the failed read; Submit must then match nobody and show no
        // error.
        services.getPasswords = [](std::array<UserPasswordEntry, kUserTableSize>& table, RequiredLevelTable&) {
            table[0].level = 0;
            return false;
        };
    }
    services.showError = [&errors](const std::u16string& text) { errors.push_back(text); };
    return std::make_unique<CPasswordDlg>(3, std::move(services));
}

TEST(PasswordDlgTest, ChecksTheTypedUserAgainstTheServersTable)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        const char* name;
        std::vector<User> users;
        std::u16string user;
        std::u16string password;
        CPasswordDlg::Outcome outcome;
        int32_t level;
        std::size_t errors;
    };
    // In the first case both entries match. Level 5 is too weak and level 1 is enough, so the
    // search must go on past the first match and must not report an error for it. "OP" finds "op"
    // but "PW" does not match "pw": names ignore case, passwords do not.
    const std::vector<Case> cases = {
        {"last accepted entry gives the level",
         {{u"op", u"pw", 5}, {u"op", u"pw", 1}},
         u"OP",
         u"pw",
         CPasswordDlg::Outcome::Accepted,
         1,
         0},
        {"known user with too low a level",
         {{u"op", u"pw", 4}},
         u"op",
         u"pw",
         CPasswordDlg::Outcome::LevelTooLow,
         0,
         1},
        {"wrong password", {{u"op", u"pw", 1}}, u"op", u"PW", CPasswordDlg::Outcome::NotFound, 0, 0},
        {"server table unreadable", {}, u"op", u"pw", CPasswordDlg::Outcome::NotFound, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> errors;
        const std::unique_ptr<CPasswordDlg> dialog = MakePrompt(c.users, errors);
        EXPECT_EQ(dialog->Submit(c.user, c.password), c.outcome) << c.name;
        EXPECT_EQ(dialog->IsAccepted(), c.outcome == CPasswordDlg::Outcome::Accepted) << c.name;
        // In the other cases the level is only a filler and is not compared.
        if (c.outcome == CPasswordDlg::Outcome::Accepted) {
            EXPECT_EQ(dialog->UserLevel(), c.level) << c.name;
        }
        // Asserted, since errors[0] is read below when the list is not empty.
        ASSERT_EQ(errors.size(), c.errors) << c.name;
        if (!errors.empty()) {
            EXPECT_EQ(errors[0], u"Permission level for this password is too low.") << c.name;
        }
    }
}

TEST(PasswordDlgTest, CancelTellsItselfApartFromARefusal)
{
    TestSupport::EnsureQtApplication();
    std::vector<std::u16string> errors;
    const std::unique_ptr<CPasswordDlg> cancelled = MakePrompt({{u"op", u"pw", 1}}, errors);
    // open() shows the dialog and returns at once, unlike exec(), so the test can close it itself.
    cancelled->open();
    cancelled->reject();
    EXPECT_TRUE(cancelled->IsCancelled());
    EXPECT_FALSE(cancelled->IsAccepted());

    // OK with an unknown user closes the prompt as refused, not cancelled.
    const std::unique_ptr<CPasswordDlg> refused = MakePrompt({{u"op", u"pw", 1}}, errors);
    refused->open();
    // Nothing was typed, so the submitted user matches no entry.
    refused->accept();
    EXPECT_FALSE(refused->IsCancelled());
    EXPECT_FALSE(refused->IsAccepted());
    // The dialog was shown by open(), so being invisible now means that accept closed it despite
    // the refusal.
    EXPECT_FALSE(refused->isVisible());
}

} // namespace
