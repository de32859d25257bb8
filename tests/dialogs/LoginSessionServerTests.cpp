// The login session over a simulated IO server: the server checks the
// credentials, its user table gives the level, its operator log keeps the
// records as they arrived.

#include "app/host/HostAuthentication.h"
#include "connection/RoleMethodsFixture.h"
#include "connection/VariableRecords.h"
#include "dialogs/ConnectionUserDirectory.h"
#include "dialogs/IOperatorLogSender.h"
#include "dialogs/IUserDirectory.h"
#include "dialogs/LoginSession.h"
#include "platform/HeadlessMessageBox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Drawing::StringBuffer;
using Drawing::Windows::LoginSession;

// An arbitrary value that the record test looks for again in the stored bytes.
constexpr int32_t kClientId = 42;

// Passes entries straight to the connection, so what the session builds ends up in the simulated
// server's log, where a test can read it back.
class ServerOperatorLog : public IOperatorLogSender {
public:
    explicit ServerOperatorLog(CServerConnection& connection)
        : _connection(connection)
    {}
    int32_t ClientId() override { return kClientId; }
    void Send(const OperatorLogEntry& entry) override { _connection.AddToOperatorLog(entry); }

private:
    CServerConnection& _connection;
};

// Joins a real session to a simulated server over the connection that the base fixture provides.
class LoginSessionServerTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        // The order matters: the base prepares the server, the accounts are loaded into it, Start
        // brings up the connection, and only then can the directory and log sender bind to it.
        RoleMethodsFixture::SetUp();
        std::string error;
        ASSERT_TRUE(Server(1).LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/login-users.txt", error)) << error;
        Start({1});
        users = std::make_unique<ConnectionUserDirectory>(*connection);
        operatorLog = std::make_unique<ServerOperatorLog>(*connection);
        // Without a prompt, a login here can succeed only with stored credentials, so no dialog
        // can hide a refusal.
        session = std::make_unique<LoginSession>(LoginSession::Services{.users = *users,
                                                                        .prompt = nullptr,
                                                                        .operatorLog = *operatorLog,
                                                                        .messageBox = messages,
                                                                        .oneSecondTicks = &tickSource});
    }
    void TearDown() override
    {
        // The session goes first because it refers to the directory and the log sender, which in
        // turn refer to the connection the base fixture takes down.
        session.reset();
        RoleMethodsFixture::TearDown();
    }

    // Both pointers are non-null, which selects the stored-credentials path. The two buffers live
    // only for the duration of the call.
    bool LoginAs(std::u16string_view name, std::u16string_view password)
    {
        const StringBuffer user(name);
        const StringBuffer secret(password);
        return session->Login(&user, &secret);
    }

    int tickSource = 0;
    platform::HeadlessMessageBox messages;
    std::unique_ptr<ConnectionUserDirectory> users;
    std::unique_ptr<ServerOperatorLog> operatorLog;
    std::unique_ptr<LoginSession> session;
};

TEST_F(LoginSessionServerTest, RefusedUsersSeeTheUnknownUserText)
{
    struct Case {
        const char* what;
        const char16_t* name;
        const char16_t* password;
    };
    for (const Case& c : {Case{"unknown", u"Nobody", u"op"}, Case{"wrong password", u"Operator", u"OP"},
                          Case{"expired", u"Relief", u"relief"}, Case{"not in the user table", u"Visitor", u"visit"},
                          Case{"name longer than its field", u"Supervisor123", u"sup"}}) {
        SCOPED_TRACE(c.what);
        // The message box is shared by all cases, so each one compares against the count before
        // its own attempt.
        const std::size_t shownBefore = messages.ShownBoxes().size();
        // Starting from a logged-in operator shows that a refused attempt also ends the existing
        // login, with level and roles gone.
        ASSERT_TRUE(LoginAs(u"Operator", u"op"));
        EXPECT_FALSE(LoginAs(c.name, c.password));
        EXPECT_FALSE(session->IsLoggedIn());
        EXPECT_EQ(session->GetLoginState(), 0);
        EXPECT_FALSE(session->HasRole(1));
        const auto shown = messages.ShownBoxes();
        ASSERT_EQ(shown.size(), shownBefore + 1);
        EXPECT_EQ(shown.back().text, IUserDirectory::kUnknownUserText);
    }
}

TEST_F(LoginSessionServerTest, ANameTypedInAnotherCaseOfAnyLetterLogsIn)
{
    // Stored as "J\u00f6rg": the server and the user table both ignore the case of the umlaut.
    for (const char16_t* typed : {u"J\u00d6RG", u"j\u00f6rg", u"J\u00f6rg"}) {
        // Narrowing each UTF-16 unit to a char is good enough for a trace label; the login itself
        // gets the unaltered name.
        SCOPED_TRACE(std::string(typed, typed + std::char_traits<char16_t>::length(typed)));
        session->Logout();
        ASSERT_TRUE(LoginAs(typed, u"op"));
        EXPECT_EQ(session->GetLoginState(), 3);
        EXPECT_TRUE(session->HasRole(2));
    }
    // Ignoring case applies to the name alone: the same spelling with the password in capitals is
    // refused.
    EXPECT_FALSE(LoginAs(u"J\u00d6RG", u"OP"));
}

// Twelve characters are accepted for the login, but the log record's name field holds twelve units
// including its zero, so only eleven survive there.
TEST_F(LoginSessionServerTest, ATwelveCharacterNameLogsInAsItselfAndItsRecordKeepsEleven)
{
    ASSERT_TRUE(LoginAs(u"supervisor12", u"sup"));
    EXPECT_EQ(session->GetLoginState(), 2);
    // The roles are its own, not those of the account of the first eleven characters.
    EXPECT_TRUE(session->HasRole(3));
    EXPECT_TRUE(session->HasRole(7));
    EXPECT_FALSE(session->HasRole(9));

    session->AddToOperatorLog(StringBuffer(u"Valve 3 opened"), 1);
    const std::vector<OperatorLogEntry> kept = Server(1).OperatorLog();
    ASSERT_EQ(kept.size(), 1u);
    // The entry is read as raw bytes to pin its layout: name at 0, value at 24, client id at 28
    // and text at 32, with 512 bytes of text ending at 544.
    std::array<uint8_t, 544> record{};
    std::memcpy(record.data(), &kept[0], record.size());
    // Builds a UTF-16 unit from two bytes, low byte first.
    const auto unitAt
        = [&](std::size_t offset) { return static_cast<char16_t>(record[offset] | record[offset + 1] << 8); };
    const std::u16string name = u"supervisor12";
    for (std::size_t i = 0; i < 11; ++i)
        EXPECT_EQ(unitAt(2 * i), name[i]) << i;
    // Eleven units of two bytes fill offsets 0 to 21, so the terminating zero sits at 22 and the
    // final "2" is cut off.
    EXPECT_EQ(unitAt(22), 0);
    int32_t value = 0;
    int32_t clientId = 0;
    std::memcpy(&value, record.data() + 24, sizeof(value));
    std::memcpy(&clientId, record.data() + 28, sizeof(clientId));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(clientId, kClientId);
    const std::u16string text = u"Valve 3 opened";
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(unitAt(32 + 2 * i), text[i]) << i;
    // The text has 14 units, so its zero is expected at 32 + 28 = 60.
    EXPECT_EQ(unitAt(32 + 2 * text.size()), 0);
}

} // namespace
