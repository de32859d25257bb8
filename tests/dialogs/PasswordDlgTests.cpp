/*
 * Checks the password dialog and the login dialog, first for what they share and then the password
 * dialog's decision about a user. Make builds either kind over a DialogWorld, and the shared tests
 * loop over both. Most dialogs are opened with open(), which does not block, so a test can fill
 * fields, click and then read Answer(). A lower level number means more rights: a user passes when
 * the level is not above the required one. The world is declared before the dialog that uses it,
 * so the dialog is destroyed first.
 */
#include "dialogs/CPasswordDlg.h"

#include "TestSupport/QtApplication.h"
#include "dialogs/CPasswordEdit.h"
#include "dialogs/CUserLoginDlg.h"
#include "dialogs/PasswordDlgFakes.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace DialogsTests {
namespace {

enum class Kind { Password, Login };

const char* NameOf(Kind kind) { return kind == Kind::Password ? "password dialog" : "login dialog"; }

// The prompt is built for action 3, whose required level in DialogWorld is also 3. The login
// dialog takes the session as well, to hand over the user who logs in.
std::unique_ptr<UserPasswordDialog> Make(Kind kind, DialogWorld& world)
{
    if (kind == Kind::Password)
        return std::make_unique<CPasswordDlg>(nullptr, 3, PasswordMode::Action, world.Services());
    return std::make_unique<CUserLoginDlg>(world.session, world.Services());
}

class RightsDialogsTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
};

TEST_F(RightsDialogsTest, TextsComeByTextItem)
{
    const struct {
        Kind kind;
        const char* caption;
        const char* passwordLabel;
    } cases[] = {
        // Both dialogs label the password field "Password"; the prompt's
        // caption says what it guards (here the mimic rights, action 3).
        {Kind::Password, "Password - Choose Mimics", "Password"},
        {Kind::Login, "Login", "Password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.kind));
        DialogWorld world;
        const auto dialog = Make(c.kind, world);
        EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dialog->OkButton()->text(), QStringLiteral("OK"));
        EXPECT_EQ(dialog->CancelButton()->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(dialog->UserNameLabel()->text(), QStringLiteral("User Name"));
        EXPECT_EQ(dialog->PasswordLabel()->text(), QString::fromLatin1(c.passwordLabel));
        EXPECT_TRUE(dialog->OkButton()->isDefault());
        EXPECT_EQ(dialog->PasswordEdit()->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(dialog->WarningField()->isReadOnly());
    }
    // A server table without the item names it.
    DialogWorld world;
    // The item is removed before the dialog is built, because the caption is composed during
    // construction. The missing text then shows its number, while the part after the dash does not
    // depend on it.
    world.texts.texts.erase(10403);
    EXPECT_EQ(Make(Kind::Password, world)->windowTitle(), QStringLiteral("ITEM 10403 NOT FOUND - Choose Mimics"));
}

TEST_F(RightsDialogsTest, UserNameTakesTwelveCharacters)
{
    for (const Kind kind : {Kind::Password, Kind::Login}) {
        SCOPED_TRACE(NameOf(kind));
        DialogWorld world;
        const auto dialog = Make(kind, world);
        // Fifteen letters are typed and the last three, m, n and o, find no room.
        TypeText(dialog->UserNameEdit(), QStringLiteral("abcdefghijklmno"));
        EXPECT_EQ(dialog->UserNameEdit()->text(), QStringLiteral("abcdefghijkl"));
    }
}

TEST_F(RightsDialogsTest, CtrlYTypesTheCopyrightSign)
{
    // A selection is replaced, not added to: with "abc" and one character selected from index 1,
    // the b gives way to the sign. The -1 row relies on typing to leave the caret at the end.
    const struct {
        const char* name;
        int selectionStart; // -1: none, the caret at the end
        int selectionLength;
        const char16_t* expected;
    } cases[] = {
        {"at the caret", -1, 0, u"abc\u00A9"},
        {"over a selection", 1, 1, u"a\u00A9c"},
        {"over everything", 0, 3, u"\u00A9"},
    };
    for (const Kind kind : {Kind::Password, Kind::Login}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(NameOf(kind)) + ", " + c.name);
            DialogWorld world;
            const auto dialog = Make(kind, world);
            CPasswordEdit* edit = dialog->PasswordEdit();
            TypeText(edit, QStringLiteral("abc"));
            if (c.selectionStart >= 0)
                edit->setSelection(c.selectionStart, c.selectionLength);
            // Character 25 is the control code a keyboard sends for Ctrl+Y, Y being the 25th
            // letter.
            SendKey(edit, Qt::Key_Y, Qt::ControlModifier, QString(QChar(25)));
            EXPECT_EQ(edit->text(), QString::fromStdU16String(c.expected));
        }
    }
    // The key pressed as Qt reports it without a control character.
    DialogWorld world;
    const auto dialog = Make(Kind::Password, world);
    SendKey(dialog->PasswordEdit(), Qt::Key_Y, Qt::ControlModifier, QString());
    EXPECT_EQ(dialog->PasswordEdit()->text(), QStringLiteral("\u00A9"));
    // Other fields keep Ctrl+Y to themselves.
    SendKey(dialog->UserNameEdit(), Qt::Key_Y, Qt::ControlModifier, QString(QChar(25)));
    EXPECT_TRUE(dialog->UserNameEdit()->text().isEmpty());
}

TEST_F(RightsDialogsTest, ReplaceEditSelectionReplacesOrInserts)
{
    QLineEdit line;
    line.setText(QStringLiteral("one two"));
    line.setSelection(4, 3);
    ReplaceEditSelection(line, u"three");
    EXPECT_EQ(line.text(), QStringLiteral("one three"));
}

TEST_F(RightsDialogsTest, AutoLoginEndsAtTheFirstTickWithoutShowing)
{
    for (const Kind kind : {Kind::Password, Kind::Login}) {
        SCOPED_TRACE(NameOf(kind));
        DialogWorld world;
        world.station.autoLogin = true;
        world.users.users = {{u"op", u"pw", 1}};
        const auto dialog = Make(kind, world);
        // Installed before show(), so a show event from that call or from exec() would be caught.
        ShowWatch watch;
        dialog->installEventFilter(&watch);
        dialog->show();
        // Slack far beyond one REFRESHTIME: a dialog that never ends fails, not hangs.
        QTimer::singleShot(60000, dialog.get(), [&dialog] { dialog->done(-1); });
        // Accepted can only come from the dialog's own timer, since the guard above ends it with
        // -1 and nothing clicks OK.
        EXPECT_EQ(dialog->exec(), QDialog::Accepted);
        EXPECT_FALSE(watch.shown);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(world.messageBox.ShownBoxes().empty());
        if (kind == Kind::Password) {
            const PasswordAnswer answer = static_cast<CPasswordDlg&>(*dialog).Answer();
            EXPECT_TRUE(answer.accepted);
            EXPECT_TRUE(answer.userFound);
            // Auto login answers as found and accepted with a level of its own, although the
            // table's user op has level 1.
            EXPECT_EQ(answer.level, PasswordAnswer::kAutoLoginLevel);
        } else {
            // Nobody checked, nobody handed to the session.
            EXPECT_TRUE(world.session.names.empty());
            EXPECT_TRUE(world.users.authenticatedNames.empty());
            // The login dialog is accepted too, yet reports no level, as no user was
            // authenticated.
            EXPECT_EQ(static_cast<CUserLoginDlg&>(*dialog).FoundLevel(), PasswordAnswer::kNoLevel);
        }
    }
}

TEST_F(RightsDialogsTest, WithoutAutoLoginTheTimerDoesNothing)
{
    for (const Kind kind : {Kind::Password, Kind::Login}) {
        SCOPED_TRACE(NameOf(kind));
        DialogWorld world;
        const auto dialog = Make(kind, world);
        dialog->open();
        EXPECT_TRUE(dialog->isVisible());
        bool ticked = false;
        // Several REFRESHTIME periods pass; the dialog stays open.
        QTimer::singleShot(world.station.refreshTimeMs * 4, [&ticked] { ticked = true; });
        // WaitForMoreEvents sleeps until something happens, and the single shot after 4 x 50 = 200
        // ms guarantees that it does. The loop must not be left before the tick, because the
        // lambda writes to the local flag.
        while (!ticked)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    }
}

TEST_F(RightsDialogsTest, FontRule)
{
    platform::LogFont altFont{};
    const std::u16string altFace = u"DejaVu Sans";
    std::copy(altFace.begin(), altFace.end(), altFont.faceName);
    altFont.height = 12;
    // Above 110 LogPixels the buttons go from 8 to 7 points. The alternative font needs both the
    // language switch and a face name: with the face empty, as in the last row, the ordinary rule
    // applies and 120 gives 7 points.
    const struct {
        const char* name;
        int32_t useAltLanguage;
        bool withAltFace;
        int32_t logPixels;
        const char* buttonFace;
        int buttonPoints;
        bool labelsToo;
    } cases[] = {
        {"ordinary screen", 0, true, 96, "MS Sans Serif", 8, false},
        {"LogPixels 110", 0, true, 110, "MS Sans Serif", 8, false},
        {"LogPixels above 110", 0, true, 111, "MS Sans Serif", 7, false},
        {"alternative language with its font", 1, true, 96, "DejaVu Sans", 12, true},
        {"alternative language without a font", 1, false, 120, "MS Sans Serif", 7, false},
    };
    for (const Kind kind : {Kind::Password, Kind::Login}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(NameOf(kind)) + ", " + c.name);
            DialogWorld world;
            world.station.useAltLanguage = c.useAltLanguage;
            world.station.altFont = c.withAltFace ? altFont : platform::LogFont{};
            world.station.logPixels = c.logPixels;
            const auto dialog = Make(kind, world);
            for (const QWidget* button : {dialog->OkButton(), dialog->CancelButton()}) {
                // family() gives the requested name, so the test does not need these fonts
                // installed.
                EXPECT_EQ(button->font().family(), QString::fromLatin1(c.buttonFace));
                EXPECT_EQ(button->font().pointSize(), c.buttonPoints);
            }
            // Labels change only along with the alternative font; otherwise their family must
            // differ from the buttons'.
            EXPECT_EQ(dialog->UserNameLabel()->font().family() == QString::fromLatin1(c.buttonFace), c.labelsToo);
        }
    }
}

TEST_F(RightsDialogsTest, PlacementReplacesAZeroCoordinate)
{
    const QSize screen(1920, 1080);
    // One zero coordinate is enough to centre both: for a 300 x 150 window (1920 - 300) / 2 = 810
    // and (1080 - 150) / 2 = 465. A 2000 x 1200 window would come out at (-40, -60) and is held at
    // (0, 0), so its top left corner stays on the screen.
    const struct {
        const char* name;
        QPoint wanted;
        QSize window;
        QPoint placed;
    } cases[] = {
        {"no zero coordinate", QPoint(10, 20), QSize(300, 150), QPoint(10, 20)},
        {"zero x", QPoint(0, 20), QSize(300, 150), QPoint(810, 465)},
        {"zero y", QPoint(10, 0), QSize(300, 150), QPoint(810, 465)},
        {"negative coordinates stay", QPoint(-5, -5), QSize(300, 150), QPoint(-5, -5)},
        {"centred", QPoint(0, 0), QSize(1200, 700), QPoint(360, 190)},
        {"larger than the screen", QPoint(0, 0), QSize(2000, 1200), QPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserPasswordDialog::PlacementFor(c.wanted, c.window, screen), c.placed);
    }

    DialogWorld world;
    const auto dialog = Make(Kind::Password, world);
    dialog->open();
    // The same rule on a live window: x is 0, so the y of 40 must be given up as well.
    dialog->move(0, 40);
    EXPECT_NE(dialog->pos().x(), 0);
    EXPECT_NE(dialog->pos().y(), 40);
    dialog->reject();
}

// The password dialog over a table of users; protected action 3 requires level 3.
class PasswordDlgTest : public RightsDialogsTest {
protected:
    // The dialog comes back open and with the table already read, so users and levels have to be
    // set in world before this call.
    std::unique_ptr<CPasswordDlg> Open(int32_t value = 3, PasswordMode mode = PasswordMode::Action)
    {
        auto dialog = std::make_unique<CPasswordDlg>(nullptr, value, mode, world.Services());
        dialog->open();
        return dialog;
    }
    DialogWorld world;
};

TEST_F(PasswordDlgTest, ChecksTheTypedUserAgainstTheServersTable)
{
    const std::u16string tooLow = u"Permission level for this password is too low.";
    // Level 3 is required, so 3 passes and 4 does not. Of the duplicates with levels 1, 2 and 7
    // the first two suffice, and the later of them, 2, is the answer. An unknown name or a wrong
    // password closes the dialog as not found without a box; in these rows only a level that is
    // too low keeps it open. Where nobody is accepted the level reads 1000.
    const struct {
        const char* name;
        std::vector<User> users;
        bool serverAnswers;
        std::u16string user;
        std::u16string password;
        bool open; // the dialog stays open for another try
        PasswordAnswer answer;
        std::vector<std::u16string> boxes;
    } cases[] = {
        {"name in other case", {{u"Op", u"pw", 2}}, true, u"oP", u"pw", false, {true, true, 2}, {}},
        {"password in other case", {{u"op", u"pw", 2}}, true, u"op", u"PW", false, {false, false, 1000}, {}},
        {"equal level", {{u"op", u"pw", 3}}, true, u"op", u"pw", false, {true, true, 3}, {}},
        {"last sufficient duplicate wins",
         {{u"op", u"pw", 1}, {u"op", u"pw", 2}, {u"op", u"pw", 7}},
         true,
         u"op",
         u"pw",
         false,
         {true, true, 2},
         {}},
        {"too low", {{u"op", u"pw", 4}}, true, u"op", u"pw", true, {false, true, 1000}, {tooLow}},
        {"too low for every duplicate",
         {{u"op", u"pw", 4}, {u"op", u"pw", 9}},
         true,
         u"op",
         u"pw",
         true,
         {false, true, 1000},
         {tooLow}},
        {"unknown user", {{u"op", u"pw", 1}}, true, u"ops", u"pw", false, {false, false, 1000}, {}},
        {"empty entry", {}, true, u"", u"", false, {false, false, 1000}, {}},
        {"no server: all-zero tables", {{u"op", u"pw", 0}}, false, u"op", u"pw", false, {false, false, 1000}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogWorld caseWorld;
        caseWorld.users.users = c.users;
        caseWorld.users.answered = c.serverAnswers;
        CPasswordDlg dialog(nullptr, 3, PasswordMode::Action, caseWorld.Services());
        dialog.open();
        // The row with empty fields matters because unused slots of the table are zero: they have
        // an empty name and level 0, which would be within the required 3. It must still find
        // nobody.
        Fill(dialog, c.user, c.password);
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.isVisible(), c.open);
        const PasswordAnswer answer = dialog.Answer();
        EXPECT_EQ(answer.accepted, c.answer.accepted);
        EXPECT_EQ(answer.userFound, c.answer.userFound);
        EXPECT_EQ(answer.level, c.answer.level);
        std::vector<std::u16string> boxes;
        for (const auto& box : caseWorld.messageBox.ShownBoxes()) {
            boxes.push_back(box.text);
            EXPECT_EQ(box.style, platform::kMbOk | platform::kMbIconError);
        }
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(caseWorld.users.fetches, 1);
        // Closes the rows that stay open for another try; the answer was read before this.
        dialog.reject();
    }
}

TEST_F(PasswordDlgTest, TheServerJudgesAUserTheTableAccepts)
{
    constexpr int32_t kExpired = 2;
    const std::u16string expired = u"The user account has expired";
    // Two checks in a row: the table first, then the server. A user the table turns away is not
    // sent to the server, so the wrong password leaves asked false even though the server would
    // have said expired. A user unknown to the server is treated like a table miss and closes the
    // dialog, while an expired account keeps it open, in Level mode as in Action mode.
    const struct {
        const char* name;
        PasswordMode mode;
        std::u16string password;
        int32_t judged;
        bool open;
        PasswordAnswer answer;
        std::vector<std::u16string> boxes;
        bool asked;
    } cases[] = {
        {"valid account", PasswordMode::Action, u"pw", IUserDirectory::kAccepted, false, {true, true, 2}, {}, true},
        {"expired account", PasswordMode::Action, u"pw", kExpired, true, {false, true, 1000}, {expired}, true},
        {"expired account, page level",
         PasswordMode::Level,
         u"pw",
         kExpired,
         true,
         {false, true, 1000},
         {expired},
         true},
        {"unknown to the server",
         PasswordMode::Action,
         u"pw",
         IUserDirectory::kUnknownUser,
         false,
         {false, false, 1000},
         {},
         true},
        {"wrong password asks no server",
         PasswordMode::Action,
         u"no",
         kExpired,
         false,
         {false, false, 1000},
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogWorld caseWorld;
        caseWorld.users.users = {{u"relief", u"pw", 2}};
        caseWorld.users.authenticationResult = c.judged;
        CPasswordDlg dialog(nullptr, 3, c.mode, caseWorld.Services());
        dialog.open();
        Fill(dialog, u"relief", c.password);
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.isVisible(), c.open);
        const PasswordAnswer answer = dialog.Answer();
        EXPECT_EQ(answer.accepted, c.answer.accepted);
        EXPECT_EQ(answer.userFound, c.answer.userFound);
        EXPECT_EQ(answer.level, c.answer.level);
        std::vector<std::u16string> boxes;
        for (const auto& box : caseWorld.messageBox.ShownBoxes())
            boxes.push_back(box.text);
        EXPECT_EQ(boxes, c.boxes);
        // The fake notes each name it is asked about, so an empty list means the server was not
        // consulted.
        EXPECT_EQ(!caseWorld.users.authenticatedNames.empty(), c.asked);
        if (c.open) {
            // The refusal is shown in the box and also stays in the warning field; the password is
            // emptied and has to be typed anew for the next try.
            EXPECT_EQ(dialog.WarningField()->toPlainText(), QString::fromStdU16String(expired));
            EXPECT_TRUE(dialog.PasswordEdit()->text().isEmpty());
        }
        dialog.reject();
    }
}

TEST_F(PasswordDlgTest, TooLowMayTryAgain)
{
    // Level 3 is required: watch with 8 is refused, chief with 1 passes.
    world.users.users = {{u"watch", u"w", 8}, {u"chief", u"c", 1}};
    const auto dialog = Open();
    Fill(*dialog, u"watch", u"w");
    dialog->OkButton()->click();
    ASSERT_TRUE(dialog->isVisible());
    Fill(*dialog, u"chief", u"c");
    dialog->OkButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Answer().level, 1);
    // The table was read once, when the dialog opened.
    EXPECT_EQ(world.users.fetches, 1);
}

TEST_F(PasswordDlgTest, RequiredLevelByActionOrByLevel)
{
    // Gives action 23 a level that differs from its number. Read as an action, 23 then looks up 6;
    // read as a level, it stays 23 with no lookup.
    world.users.levels.levels[23] = 6;
    // The warning and the second part of the caption also belong to actions: level 23 gets
    // neither. Action 1 has no name to add, so its caption is "Password" alone.
    const struct {
        const char* name;
        int32_t value;
        PasswordMode mode;
        int32_t required;
        bool warning;
        const char* caption;
    } cases[] = {
        {"action 3", 3, PasswordMode::Action, 3, false, "Password - Choose Mimics"},
        {"action 9, Ctrl+A", 9, PasswordMode::Action, 9, false, "Password - Client Properties"},
        {"action 22", 22, PasswordMode::Action, 22, false, "Password - Logging and replay server"},
        {"action 23 warns", 23, PasswordMode::Action, 6, true, "Password - Replay"},
        {"action 1 guards nothing", 1, PasswordMode::Action, 1, false, "Password"},
        {"level 23", 23, PasswordMode::Level, 23, false, "Password"},
        {"level 5", 5, PasswordMode::Level, 5, false, "Password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Not opened: required level, caption and warning are settled by the constructor.
        const CPasswordDlg dialog(nullptr, c.value, c.mode, world.Services());
        EXPECT_EQ(dialog.RequiredLevel(), c.required);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dialog.WarningField()->toPlainText(),
                  c.warning ? QStringLiteral("Starting this option will Stop IOServer\nhandling Channel updates!!!")
                            : QString());
    }
}

TEST_F(PasswordDlgTest, AnActionOutsideTheTableAcceptsNobody)
{
    // This level is almost the lowest an int32_t can hold, so it would pass any ordinary required
    // level; the refusal therefore comes from the action number, just below or just above the
    // range 0 to 25.
    world.users.users = {{u"root", u"r", std::numeric_limits<int32_t>::min() + 1}};
    for (const int32_t action : {-1, 26}) {
        const auto dialog = Open(action);
        Fill(*dialog, u"root", u"r");
        dialog->OkButton()->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->Answer().accepted);
        dialog->reject();
    }
}

TEST_F(PasswordDlgTest, CancelLeavesTheUserFound)
{
    world.users.users = {{u"op", u"pw", 1}};
    const auto dialog = Open();
    Fill(*dialog, u"op", u"wrong");
    // Confirming the same wrong password with OK would close the dialog with userFound false,
    // whereas Cancel leaves it true. That flag is what sets a cancelled prompt apart from an
    // unknown user, as accepted is false in both.
    dialog->CancelButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    const PasswordAnswer answer = dialog->Answer();
    EXPECT_FALSE(answer.accepted);
    EXPECT_TRUE(answer.userFound);
    EXPECT_EQ(answer.level, PasswordAnswer::kNoLevel);
    EXPECT_TRUE(world.messageBox.ShownBoxes().empty());
}

} // namespace
} // namespace DialogsTests
