/*
 * Drives the login dialog through its own fields and buttons, against a world whose user directory
 * answers as each case sets it. A click on OK first has the directory judge the name and password;
 * only after an accepted answer does the user table decide, and the matching row gives the level.
 * A login that succeeds closes the dialog and enters the name and roles in the session, while one
 * that fails shows a box, leaves the dialog open and the session untouched. Each test builds its
 * own world and dialog, so no state passes from one test to the next.
 */
#include "dialogs/CUserLoginDlg.h"

#include "TestSupport/QtApplication.h"
#include "app/desktop/IPasswordPrompt.h"
#include "dialogs/PasswordDlgFakes.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace DialogsTests {
namespace {

class UserLoginDlgTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
};

TEST_F(UserLoginDlgTest, TheServerChecksTheUserAndTheTableGivesTheLevel)
{
    // The box gets the text with its CR LF pair, but QPlainTextEdit::toPlainText() gives line
    // breaks as a bare \n, so the same message is spelled twice.
    const std::u16string unknown = u"'Password' / 'User Name' is unknown \r\n(Beware of case sensitivity)";
    const std::u16string expired = u"The user account has expired";
    const QString unknownField = QStringLiteral("'Password' / 'User Name' is unknown \n(Beware of case sensitivity)");
    const struct {
        const char* name;
        // In these rows 0 goes on to the table, 1 gives the unknown text, and 2 as well as 7 give
        // the expired text.
        int32_t authentication;
        std::vector<User> users;
        bool serverAnswers;
        std::u16string user;
        std::u16string password;
        bool loggedIn;
        // A row that ends without a login expects 1000, also where the table holds the user with
        // level 2.
        int32_t level;
        std::vector<std::u16string> boxes;
        // The field repeats the box text only when the server itself refuses; a failure in the
        // table shows the box and leaves the field empty.
        QString warning;
    } cases[] = {
        {"unknown at the server", 1, {{u"op", u"pw", 2}}, true, u"op", u"pw", false, 1000, {unknown}, unknownField},
        {"expired account",
         2,
         {{u"op", u"pw", 2}},
         true,
         u"op",
         u"pw",
         false,
         1000,
         {expired},
         QStringLiteral("The user account has expired")},
        {"another refusal of the server",
         7,
         {},
         true,
         u"op",
         u"pw",
         false,
         1000,
         {expired},
         QStringLiteral("The user account has expired")},
        {"accepted but not in the table",
         0,
         {{u"other", u"pw", 2}},
         true,
         u"op",
         u"pw",
         false,
         1000,
         {unknown},
         QString()},
        {"accepted, table unreadable", 0, {{u"op", u"pw", 2}}, false, u"op", u"pw", false, 1000, {unknown}, QString()},
        {"password case differs from the table",
         0,
         {{u"op", u"pw", 2}},
         true,
         u"op",
         u"PW",
         false,
         1000,
         {unknown},
         QString()},
        {"name in other case", 0, {{u"Op", u"pw", 2}}, true, u"oP", u"pw", true, 2, {}, QString()},
        {"last match wins, whatever its level",
         0,
         {{u"op", u"pw", 1}, {u"op", u"pw", 9}},
         true,
         u"op",
         u"pw",
         true,
         9,
         {},
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps the recorded names and boxes down to those of a single
        // click.
        DialogWorld world;
        world.users.authenticationResult = c.authentication;
        world.users.roles = {4, 11};
        world.users.users = c.users;
        world.users.answered = c.serverAnswers;
        CUserLoginDlg dialog(world.session, world.Services());
        dialog.open();
        Fill(dialog, c.user, c.password);
        dialog.OkButton()->click();
        // One click asks the server once, with the name as typed, whatever the table holds.
        EXPECT_EQ(world.users.authenticatedNames, std::vector<std::u16string>{c.user});
        EXPECT_EQ(dialog.isVisible(), !c.loggedIn);
        // An open dialog still has the result Rejected, so the refused rows pass here without
        // being closed first.
        EXPECT_EQ(dialog.result(), c.loggedIn ? QDialog::Accepted : QDialog::Rejected);
        if (c.loggedIn) {
            // The session takes the typed spelling: the row with "Op" in the table expects "oP".
            EXPECT_EQ(world.session.names, std::vector<std::u16string>{c.user});
            EXPECT_EQ(world.session.roles, (std::vector<int32_t>{4, 11}));
        } else {
            EXPECT_TRUE(world.session.names.empty());
        }
        EXPECT_EQ(dialog.FoundLevel(), c.level);
        std::vector<std::u16string> boxes;
        for (const auto& box : world.messageBox.ShownBoxes())
            boxes.push_back(box.text);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(dialog.WarningField()->toPlainText(), c.warning);
        // Closes the dialog that a refusal left open before the world it refers to goes away.
        dialog.reject();
    }
}

// The refusal costs one box; giving up with Cancel adds no second one and enters nobody in the
// session.
TEST_F(UserLoginDlgTest, NoServerAnswersAsUnknown)
{
    DialogWorld world;
    world.users.authenticationResult = IUserDirectory::kUnknownUser;
    world.users.answered = false;
    CUserLoginDlg dialog(world.session, world.Services());
    dialog.open();
    Fill(dialog, u"op", u"pw");
    dialog.OkButton()->click();
    ASSERT_TRUE(dialog.isVisible());
    // The operator corrects nothing and gives up.
    dialog.CancelButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(world.session.names.empty());
    EXPECT_EQ(world.messageBox.ShownBoxes().size(), 1U);
}

// Both tries use the same dialog, so it has to survive the refusal and read the fields anew on the
// second OK. The level 3 then comes from the table row, and the session holds one name, not two.
TEST_F(UserLoginDlgTest, AFailedTryMayBeFollowedByAGoodOne)
{
    DialogWorld world;
    world.users.users = {{u"op", u"pw", 3}};
    world.users.authenticationResult = IUserDirectory::kUnknownUser;
    CUserLoginDlg dialog(world.session, world.Services());
    dialog.open();
    Fill(dialog, u"op", u"pX");
    dialog.OkButton()->click();
    ASSERT_TRUE(dialog.isVisible());
    world.users.authenticationResult = IUserDirectory::kAccepted;
    Fill(dialog, u"op", u"pw");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FoundLevel(), 3);
    EXPECT_EQ(world.session.names, std::vector<std::u16string>{u"op"});
}

} // namespace
} // namespace DialogsTests
