/*
 * Exercises the login session on its own: logging in by stored credentials or by dialog, idle
 * logout, operator-log entries and the logout announcement. The server's answer, the user table,
 * the dialog and the log are fakes whose public fields a test sets before calling Login. A stored
 * login has to pass both the server's answer and the table, while a dialog login takes name, roles
 * and level from the prompt. Time passes only through tick events raised from the address the
 * session was given, so no test waits.
 */
#include "dialogs/LoginSession.h"

#include "Mimics/DrawingLib/Events/LoggedOutEvent.h"
#include "Mimics/DrawingLib/Events/OneSecondTickEvent.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "connection/PasswordScrambler.h"
#include "connection/ServerRecords.h"
#include "connection/VariableRecords.h"
#include "dialogs/IOperatorLogSender.h"
#include "dialogs/IUserDirectory.h"
#include "dialogs/IUserLoginPrompt.h"
#include "platform/HeadlessMessageBox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Drawing::StringBuffer;
using Drawing::Windows::LoginSession;

// One row of the fake user table, with the password in plain text; FetchUsers scrambles it.
struct DirectoryUser {
    std::u16string name;
    std::u16string password;
    int32_t level = 0;
};

// The server's answer is set by the test; the user table holds the listed users.
class FakeUserDirectory : public IUserDirectory {
public:
    // Set separately from the table so that the two checks can disagree: accepted by the server
    // yet unknown to the table, or the reverse.
    int32_t answer = kAccepted;
    std::vector<int32_t> roles;
    std::vector<DirectoryUser> table;

    bool FetchUsers(std::array<UserPasswordEntry, kUserTableSize>& users, RequiredLevelTable& levels) override
    {
        // Clearing the whole array first leaves unused rows blank and provides the zeros that end
        // the copied texts below.
        users.fill(UserPasswordEntry{});
        levels = RequiredLevelTable{};
        for (std::size_t i = 0; i < table.size() && i < users.size(); ++i) {
            // The session gets passwords in scrambled form, so a match depends on both sides using
            // the same scrambling.
            const std::u16string scrambled = PasswordScrambler::Scramble(table[i].password);
            // copy adds no terminator. Stopping one unit short of the field keeps the zero left by
            // the fill, and longer texts are cut.
            scrambled.copy(users[i].password, std::size(users[i].password) - 1);
            table[i].name.copy(users[i].userName, std::size(users[i].userName) - 1);
            users[i].level = table[i].level;
        }
        return true;
    }
    // Name and password are ignored, so a wrong password that this answers with kAccepted can be
    // caught only by the session's comparison with the table.
    int32_t AuthenticateUser(std::u16string_view, std::u16string_view, std::vector<int32_t>& answered) override
    {
        // Roles come only with an acceptance; any other answer empties the caller's vector.
        answered = answer == kAccepted ? roles : std::vector<int32_t>{};
        return answer;
    }
};

// The login dialog: hands a user over when told to, answers OK or Cancel.
class FakeLoginPrompt : public IUserLoginPrompt {
public:
    bool ok = true;
    bool handsUser = true;
    std::u16string name = u"Watch";
    std::vector<int32_t> roles{4};
    int32_t level = 3;

    // Handing over a user and answering OK are independent, so a test can have OK without a user.
    // In that case found is left as the caller set it.
    bool Ask(ILoggedInUserSink& session, int32_t& found) override
    {
        if (handsUser) {
            session.SetLoggedInUser(name, roles);
            found = level;
        }
        return ok;
    }
};

// Keeps a copy of each entry, in order, for tests that check which operator name a record was
// written under.
class RecordingOperatorLog : public IOperatorLogSender {
public:
    static constexpr int32_t kClientId = 17;
    std::vector<OperatorLogEntry> sent;

    int32_t ClientId() override { return kClientId; }
    void Send(const OperatorLogEntry& entry) override { sent.push_back(entry); }
};

std::u16string Field(const char16_t* field, std::size_t units)
{
    return std::u16string(
        field, std::char_traits<char16_t>::length(field) < units ? std::char_traits<char16_t>::length(field) : units);
}

class LoginSessionTest : public ::testing::Test {
protected:
    LoginSessionTest()
    {
        // Chief stands in the table twice, differing only in case and level, so that a lookup has
        // to choose between two matches.
        users.roles = {2, 7};
        users.table = {{u"Operator", u"op", 4}, {u"Chief", u"chief", 3}, {u"chief", u"chief", 1}};
    }

    bool LoginAs(std::u16string_view name, std::u16string_view password)
    {
        const StringBuffer user(name);
        const StringBuffer secret(password);
        return session.Login(&user, &secret);
    }

    // Raises one event per simulated second from the same address the session received as
    // oneSecondTicks. The event's argument stays zero, as the tests count ticks and not time.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            Drawing::RaiseEvent<Drawing::OneSecondTickEvent>(&tickSource, int64_t{0});
    }

    // Leaves the user name out on purpose: it outlives a logout until an operator-log entry has
    // used it. Roles 2 and 7 come from the directory, role 4 from the dialog.
    void ExpectLoggedOut()
    {
        EXPECT_FALSE(session.IsLoggedIn());
        EXPECT_EQ(session.GetLoginState(), 0);
        EXPECT_EQ(session.GetRemainingSeconds(), 0u);
        for (uint32_t role : {2u, 4u, 7u})
            EXPECT_FALSE(session.HasRole(role)) << role;
    }

    std::vector<std::u16string> Shown() const
    {
        std::vector<std::u16string> texts;
        for (const auto& shown : messages.ShownBoxes())
            texts.push_back(shown.text);
        return texts;
    }

    // Only its address is used, as the identity of the tick's source; the value means nothing.
    int tickSource = 0;
    FakeUserDirectory users;
    FakeLoginPrompt prompt;
    RecordingOperatorLog operatorLog;
    platform::HeadlessMessageBox messages;
    // Declared last because it refers to the members above. It is therefore built after them and
    // destroyed before them.
    LoginSession session{LoginSession::Services{.users = users,
                                                .prompt = &prompt,
                                                .operatorLog = operatorLog,
                                                .messageBox = messages,
                                                .oneSecondTicks = &tickSource}};
};

TEST_F(LoginSessionTest, StartsLoggedOutWithTheNoUserName)
{
    ExpectLoggedOut();
    EXPECT_EQ(session.GetUserName().View(), u"----");
}

TEST_F(LoginSessionTest, StoredCredentialsTakeTheRolesAndTheLastMatchingLevel)
{
    EXPECT_TRUE(LoginAs(u"CHIEF", u"chief"));
    EXPECT_TRUE(session.IsLoggedIn());
    // The name is kept as it was typed, not as either table row spells it.
    EXPECT_EQ(session.GetUserName().View(), u"CHIEF");
    // Two entries match the name ignoring case: the later one gives the level.
    EXPECT_EQ(session.GetLoginState(), 1);
    EXPECT_TRUE(session.HasRole(2));
    EXPECT_TRUE(session.HasRole(7));
    EXPECT_FALSE(session.HasRole(3));
    // A fresh login starts with the full default idle limit of 3600 seconds.
    EXPECT_EQ(session.GetRemainingSeconds(), 3600u);
    EXPECT_TRUE(Shown().empty());
}

// Any answer but kAccepted refuses the login, and an acceptance still needs a table row with
// matching name and password. Each case runs from a logged-out and from a logged-in session, since
// the attempt ends an earlier login too.
TEST_F(LoginSessionTest, RefusedLoginsShowTheUnknownUserTextAndEndLoggedOut)
{
    struct Case {
        const char* what;
        int32_t answer;
        const char16_t* name;
        const char16_t* password;
    };
    for (const Case& c :
         {Case{"unknown user", IUserDirectory::kUnknownUser, u"Nobody", u"x"},
          Case{"expired account", 2, u"Operator", u"op"},
          Case{"accepted by the server, not in the table", IUserDirectory::kAccepted, u"Visitor", u"visit"},
          Case{"password of another user", IUserDirectory::kAccepted, u"Operator", u"chief"}}) {
        for (const bool loggedInBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (loggedInBefore ? ", after a login" : ""));
            // A box of its own for each run lets the test expect exactly one message, which also
            // shows that the preceding successful login displayed none.
            platform::HeadlessMessageBox box;
            LoginSession fresh(LoginSession::Services{.users = users,
                                                      .prompt = &prompt,
                                                      .operatorLog = operatorLog,
                                                      .messageBox = box,
                                                      .oneSecondTicks = &tickSource});
            if (loggedInBefore) {
                // The previous case may have left a refusal in the shared directory, which would
                // spoil the preparatory login.
                users.answer = IUserDirectory::kAccepted;
                const StringBuffer name(u"Chief");
                const StringBuffer password(u"chief");
                ASSERT_TRUE(fresh.Login(&name, &password));
            }
            users.answer = c.answer;
            const StringBuffer name(c.name);
            const StringBuffer password(c.password);
            EXPECT_FALSE(fresh.Login(&name, &password));
            EXPECT_FALSE(fresh.IsLoggedIn());
            EXPECT_EQ(fresh.GetLoginState(), 0);
            EXPECT_FALSE(fresh.HasRole(2));
            EXPECT_EQ(fresh.GetRemainingSeconds(), 0u);
            // The name changes only with a login that succeeds: after a
            // login it is still the operator the attempt logged out.
            EXPECT_EQ(fresh.GetUserName().View(), loggedInBefore ? u"Chief" : u"----");
            const auto shown = box.ShownBoxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, u"'Password' / 'User Name' is unknown \r\n(Beware of case sensitivity)");
        }
    }
}

TEST_F(LoginSessionTest, IdleLogoutComesExactlyAtTheLimit)
{
    ASSERT_TRUE(LoginAs(u"Operator", u"op"));
    // After 3599 ticks one second is left and the operator is still logged in; the 3600th tick
    // logs out.
    for (uint32_t second = 1; second < 3600; ++second) {
        Tick();
        ASSERT_TRUE(session.IsLoggedIn()) << second;
        ASSERT_EQ(session.GetRemainingSeconds(), 3600u - second);
    }
    EXPECT_EQ(session.GetRemainingSeconds(), 1u);
    Tick();
    ExpectLoggedOut();
    // The idle logout keeps the name just as an explicit one does.
    EXPECT_EQ(session.GetUserName().View(), u"Operator");
    // No tick reaches a logged-out session.
    Tick(5);
    ExpectLoggedOut();
}

TEST_F(LoginSessionTest, ALowerIdleLimitLogsOutAtTheNextTick)
{
    ASSERT_TRUE(LoginAs(u"Operator", u"op"));
    Tick(10);
    // Ten idle seconds already exceed the new limit of 5. The remaining time reads 0 instead of
    // wrapping around below zero, and the next tick carries out the logout.
    session.SetIdleLogoutSeconds(5);
    EXPECT_EQ(session.GetRemainingSeconds(), 0u);
    Tick();
    EXPECT_FALSE(session.IsLoggedIn());
}

// Writing an entry counts as activity. After 3000 ticks 600 seconds remain; the entry puts this
// back to 3600, so 3599 more ticks are survived and one further tick logs out.
TEST_F(LoginSessionTest, AnOperatorLogEntryWhileLoggedInRestartsTheIdleCount)
{
    ASSERT_TRUE(LoginAs(u"Operator", u"op"));
    Tick(3000);
    EXPECT_EQ(session.GetRemainingSeconds(), 600u);
    session.AddToOperatorLog(StringBuffer(u"Pump 1 started"), 5);
    EXPECT_EQ(session.GetRemainingSeconds(), 3600u);
    Tick(3599);
    EXPECT_TRUE(session.IsLoggedIn());
    Tick();
    EXPECT_FALSE(session.IsLoggedIn());

    ASSERT_EQ(operatorLog.sent.size(), 1u);
    const OperatorLogEntry& entry = operatorLog.sent[0];
    EXPECT_EQ(Field(entry.userName, 12), u"Operator");
    EXPECT_EQ(Field(entry.description, 256), u"Pump 1 started");
    EXPECT_EQ(entry.value, 5);
    EXPECT_EQ(entry.clientId, RecordingOperatorLog::kClientId);
}

// The name survives the logout for one entry, so that the record of the logout itself names who
// left. Writing that entry resets the name, and later records carry the placeholder.
TEST_F(LoginSessionTest, AfterALogoutTheNameGoesWithOneEntryThenTheNoUserName)
{
    ASSERT_TRUE(LoginAs(u"Chief", u"chief"));
    session.Logout();
    ExpectLoggedOut();
    EXPECT_EQ(session.GetUserName().View(), u"Chief");
    session.AddToOperatorLog(StringBuffer(u"Logout"), 0);
    EXPECT_EQ(session.GetUserName().View(), u"----");
    session.AddToOperatorLog(StringBuffer(u"Page shown"), 0);
    ASSERT_EQ(operatorLog.sent.size(), 2u);
    EXPECT_EQ(Field(operatorLog.sent[0].userName, 12), u"Chief");
    EXPECT_EQ(Field(operatorLog.sent[1].userName, 12), u"----");
    // A second logout changes nothing.
    session.Logout();
    ExpectLoggedOut();
}

// Every way an operator leaves is told to the pages, once, with the session
// already logged out, so that what the pages let go is written as nobody.
TEST_F(LoginSessionTest, EachLeavingOperatorIsAnnouncedOnceAfterTheLogout)
{
    std::vector<bool> loggedInWhenTold;
    // The handler receives only a context pointer and its lambda captures nothing, so the session
    // and the result list travel in this struct.
    struct Listener {
        LoginSession* session;
        std::vector<bool>* seen;
    } listener{&session, &loggedInWhenTold};
    // The source is named through the session's ILoginSession base. Converting to a base class can
    // change the address, so the cast settles which one identifies the source.
    const Drawing::EventConnection connection = Drawing::ConnectEventHandler<Drawing::LoggedOutEvent>(
        static_cast<Drawing::ILoginSession*>(&session),
        [](void* context) {
            auto* own = static_cast<Listener*>(context);
            // Recording the login state at the moment of the call proves the order: false means
            // the logout was complete before anyone was told.
            own->seen->push_back(own->session->IsLoggedIn());
        },
        &listener);
    // A login by another operator counts as leaving, because the session logs the present one out
    // before it checks the new credentials.
    const struct {
        const char* what;
        std::function<void()> leave;
    } ways[] = {
        {"a logout", [&] { session.Logout(); }},
        {"the idle logout", [&] { Tick(3600); }},
        {"another operator's login", [&] { LoginAs(u"Chief", u"chief"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        loggedInWhenTold.clear();
        ASSERT_TRUE(LoginAs(u"Operator", u"op"));
        // Drops whatever the preparatory login may have announced, so that only the leaving under
        // test is counted.
        loggedInWhenTold.clear();
        way.leave();
        // One element means one announcement, and its value false holds even when Chief is logged
        // in right afterwards.
        EXPECT_EQ(loggedInWhenTold, std::vector<bool>{false});
    }
    // Nobody left: nothing is told.
    session.Logout();
    loggedInWhenTold.clear();
    session.Logout();
    EXPECT_TRUE(loggedInWhenTold.empty());
}

// Pins the record's byte layout with texts too long for their fields: 12 characters for a name
// field of 12 units, and 300 for a text field of 256, each including the zero.
TEST_F(LoginSessionTest, TheRecordCutsItsTextsToTheirFieldsWithTheirZero)
{
    const std::u16string twelve = u"Supervisor12";
    const std::u16string longText(300, u'x');
    // The four bytes of the client id all differ, so a swapped byte order would be noticed; -3
    // checks that the sign survives.
    const OperatorLogEntry entry = LoginSession::MakeOperatorLogEntry(twelve, longText, -3, 0x01020304);
    std::array<uint8_t, 544> bytes{};
    static_assert(sizeof(entry) == bytes.size());
    std::memcpy(bytes.data(), &entry, bytes.size());
    const auto unitAt
        = [&](std::size_t offset) { return static_cast<char16_t>(bytes[offset] | bytes[offset + 1] << 8); };
    for (std::size_t i = 0; i < 11; ++i)
        EXPECT_EQ(unitAt(2 * i), twelve[i]) << i;
    EXPECT_EQ(unitAt(22), 0);
    // -3 is 0xFFFFFFFD as a 32-bit value. Stored low byte first, it puts FD at offset 24 and FF at
    // 27.
    EXPECT_EQ(bytes[24], 0xFD);
    EXPECT_EQ(bytes[27], 0xFF);
    // The client id follows the same order: its lowest byte 04 comes first and its highest byte 01
    // last.
    EXPECT_EQ(bytes[28], 0x04);
    EXPECT_EQ(bytes[31], 0x01);
    for (std::size_t i = 0; i < 255; ++i)
        ASSERT_EQ(unitAt(32 + 2 * i), u'x') << i;
    // 255 units of text fill offsets 32 to 541, so the zero takes the record's last two bytes, 542
    // and 543.
    EXPECT_EQ(unitAt(32 + 2 * 255), 0);
}

// A login that does not succeed logs the operator out but keeps the name:
// the login action's own operator-log record carries the operator who
// pressed it, the next entry nobody's.
TEST_F(LoginSessionTest, ALoginThatFailsKeepsTheNameForTheActionsRecord)
{
    struct Case {
        const char* what;
        int32_t answer;
        const char16_t* name; // null: the dialog
        bool dialogOk;
    };
    const Case cases[] = {
        {"stored credentials refused by the server", IUserDirectory::kUnknownUser, u"Nobody", false},
        {"stored credentials not in the table", IUserDirectory::kAccepted, u"Visitor", false},
        {"the dialog cancelled", IUserDirectory::kAccepted, nullptr, false},
        {"the dialog ended by auto-login", IUserDirectory::kAccepted, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        operatorLog.sent.clear();
        // The login before each case must succeed, so the answer is reset here and changed to the
        // case's own only afterwards.
        users.answer = IUserDirectory::kAccepted;
        ASSERT_TRUE(LoginAs(u"Operator", u"op"));
        users.answer = c.answer;
        prompt.ok = c.dialogOk;
        // No user is handed over, so the dialog fails even in the row where it ends with OK. The
        // prompt settings have no effect on the rows with a name.
        prompt.handsUser = false;
        if (c.name != nullptr)
            EXPECT_FALSE(LoginAs(c.name, u"x"));
        else
            EXPECT_FALSE(session.Login(nullptr, nullptr));
        ExpectLoggedOut();
        EXPECT_EQ(session.GetUserName().View(), u"Operator");
        session.AddToOperatorLog(StringBuffer(u"Login"), 0);
        session.AddToOperatorLog(StringBuffer(u"Next"), 0);
        // The first entry uses up the retained name and the second gets the placeholder, which
        // also leaves the next case a clean start.
        ASSERT_EQ(operatorLog.sent.size(), 2u);
        EXPECT_EQ(Field(operatorLog.sent[0].userName, 12), u"Operator");
        EXPECT_EQ(Field(operatorLog.sent[1].userName, 12), u"----");
    }
}

TEST_F(LoginSessionTest, TheDialogLogsInWithTheLevelItFound)
{
    // Two null texts select the dialog; name, role and level below are the prompt's defaults.
    EXPECT_TRUE(session.Login(nullptr, nullptr));
    EXPECT_EQ(session.GetUserName().View(), u"Watch");
    EXPECT_EQ(session.GetLoginState(), 3);
    EXPECT_TRUE(session.HasRole(4));
    // Either text missing asks the dialog.
    const StringBuffer name(u"Operator");
    prompt.name = u"Trainee";
    prompt.level = 5;
    // The name given here is ignored once the password is missing: the user becomes the dialog's
    // Trainee, not Operator. Watch is still logged in at this point and is replaced.
    EXPECT_TRUE(session.Login(&name, nullptr));
    EXPECT_EQ(session.GetUserName().View(), u"Trainee");
    EXPECT_EQ(session.GetLoginState(), 5);
}

TEST_F(LoginSessionTest, TheDialogWithoutAUserLeavesTheSessionLoggedOut)
{
    struct Case {
        const char* what;
        bool ok;
        bool handsUser;
    };
    // Auto-login ends the dialog with OK without a user; Cancel hands none either.
    for (const Case& c : {Case{"auto-login", true, false}, Case{"cancel", false, false}}) {
        SCOPED_TRACE(c.what);
        // A login beforehand shows that merely asking the dialog ends the current session, even
        // when nobody new comes out of it.
        ASSERT_TRUE(LoginAs(u"Operator", u"op"));
        prompt.ok = c.ok;
        prompt.handsUser = c.handsUser;
        EXPECT_FALSE(session.Login(nullptr, nullptr));
        ExpectLoggedOut();
        // A dialog that yields no user is not an error, so unlike refused stored credentials it
        // brings up no message.
        EXPECT_TRUE(Shown().empty());
    }
}

// With no prompt to ask, missing credentials have to end in a plain refusal and not in a call
// through the null pointer.
TEST_F(LoginSessionTest, WithoutADialogALoginThatAsksForItIsRefused)
{
    LoginSession withoutDialog(LoginSession::Services{.users = users,
                                                      .prompt = nullptr,
                                                      .operatorLog = operatorLog,
                                                      .messageBox = messages,
                                                      .oneSecondTicks = &tickSource});
    EXPECT_FALSE(withoutDialog.Login(nullptr, nullptr));
    EXPECT_FALSE(withoutDialog.IsLoggedIn());
}

// A logged-in session listens to the tick. The inner block destroys one in that state, without a
// logout.
TEST_F(LoginSessionTest, ASessionThatGoesWhileLoggedInLeavesTheTickAlone)
{
    {
        LoginSession shortLived(LoginSession::Services{.users = users,
                                                       .prompt = &prompt,
                                                       .operatorLog = operatorLog,
                                                       .messageBox = messages,
                                                       .oneSecondTicks = &tickSource});
        const StringBuffer name(u"Operator");
        const StringBuffer password(u"op");
        ASSERT_TRUE(shortLived.Login(&name, &password));
    }
    // If the destroyed session were still connected, this tick would call into an object that no
    // longer exists. Getting through the call is the whole check.
    Tick();
}

} // namespace
