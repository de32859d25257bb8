/*
 * Logs users in through the app's host interface and checks both ends: the result and rights the
 * caller gets, and the credential bytes that reached the server. A simulator in slot 1 copies each
 * authentication before handling it normally, so a test can inspect what was sent even when the
 * login is refused or the call fails. The rights vector is an output that must be replaced or
 * emptied, which is why several tests hand it in already filled.
 */
#include "app/host/HostAuthentication.h"

#include "app/CZentavialApp.h"
#include "app/TestAppServices.h"
#include "connection/IoCallArgs.h"
#include "connection/PasswordScrambler.h"
#include "connection/RoleMethodsFixture.h"
#include "connection/ServerRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFailedStatus = 5;

// Keeps the credentials of the last authentication exactly as they arrived.
class CredentialsRecordingSimulator : public IoServerSimulator {
public:
    // Returns a copy taken under the lock, so a later login cannot change what a test holds. It is
    // empty until the first authentication arrives.
    std::optional<UserCredentials> LastCredentials() const
    {
        std::lock_guard lock(_credentialsMutex);
        return _credentials;
    }

protected:
    // Records before the base class handles the call, so a refused login is captured too. The lock
    // ends with the if block and is not held during the base call.
    int32_t HandleCall(const IoCallArgs& args) override
    {
        if (args.Method().position == IoPosition::AuthenticateUser) {
            std::lock_guard lock(_credentialsMutex);
            _credentials = args.Value<UserCredentials>(0);
        }
        return IoServerSimulator::HandleCall(args);
    }

private:
    mutable std::mutex _credentialsMutex;
    std::optional<UserCredentials> _credentials;
};

// Stops at the first NUL or at the end of the array, so a completely filled field is not read past
// its end.
std::u16string PasswordField(const UserCredentials& credentials)
{
    return std::u16string(credentials.password,
                          std::find(std::begin(credentials.password), std::end(credentials.password), u'\0'));
}

// Searches the raw bytes of the whole struct, so the text is found in any field and at any offset.
// The match is case-sensitive, and an empty text counts as contained.
bool Contains(const UserCredentials& credentials, std::u16string_view text)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(&credentials);
    const auto* needle = reinterpret_cast<const uint8_t*>(text.data());
    return std::search(begin, begin + sizeof(credentials), needle, needle + text.size() * sizeof(char16_t))
        != begin + sizeof(credentials);
}

// The test users (Operator, level 4; Chief, level 1) on the recording
// server of slot 1, asked through the host.
class HostAuthenticationTest : public RoleMethodsFixture {
protected:
    // The recording server must have its accounts loaded and sit in servers[0], which is slot 1,
    // before Start connects to it. The app's services are then built on that connection.
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        recording = std::make_shared<CredentialsRecordingSimulator>();
        std::string error;
        ASSERT_TRUE(recording->LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error)) << error;
        servers[0] = recording;
        Start({1});
        startedServices = std::make_unique<TestAppServices>(connection.get());
        app = std::make_unique<CZentavialApp>(startedServices->Started());
    }
    // The app goes first, because its services were created from the connection the base fixture
    // tears down.
    void TearDown() override
    {
        app.reset();
        RoleMethodsFixture::TearDown();
    }

    int32_t Authenticate(std::u16string_view user, std::u16string_view password, std::vector<int32_t>& rights)
    {
        Drawing::IEditorZentavialApplication& host = *app;
        return host.AuthenticateUser(Drawing::StringBuffer(user), Drawing::StringBuffer(password), rights);
    }

    std::shared_ptr<CredentialsRecordingSimulator> recording;
    std::unique_ptr<TestAppServices> startedServices;
    std::unique_ptr<CZentavialApp> app;
};

TEST_F(HostAuthenticationTest, OnlyTheScrambledPasswordReachesTheServer)
{
    std::vector<int32_t> rights;
    EXPECT_EQ(Authenticate(u"Chief", u"chief", rights), HostAuthentication::kAccepted);
    const std::optional<UserCredentials> sent = recording->LastCredentials();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(std::u16string(sent->userName), u"Chief");
    EXPECT_EQ(PasswordField(*sent), PasswordScrambler::Scramble(u"chief"));
    // The user name "Chief" is in the struct as well, but differs in case, so it cannot cause a
    // false match here.
    EXPECT_FALSE(Contains(*sent, u"chief"));

    // An empty password goes as the one closing element.
    Authenticate(u"Chief", u"", rights);
    // The login result is ignored; only what was sent matters. The field must hold exactly one 'F'
    // instead of being left blank.
    const std::u16string empty = PasswordField(*recording->LastCredentials());
    EXPECT_FALSE(empty.empty());
    EXPECT_EQ(std::count(empty.begin(), empty.end(), u'F'), 1);
}

TEST_F(HostAuthenticationTest, RightsAreCutToTheServersCount)
{
    struct Case {
        const char16_t* user;
        const char16_t* password;
        int32_t result;
        std::vector<int32_t> rights;
    };
    // The lower-case "chief" is accepted, so the user name is matched without regard to case.
    // "Operator" with Chief's password is refused.
    for (const Case& c : {Case{u"Operator", u"op", HostAuthentication::kAccepted, {2, 5}},
                          Case{u"chief", u"chief", HostAuthentication::kAccepted, {1, 3}},
                          Case{u"Operator", u"chief", HostAuthentication::kRefused, {}},
                          Case{u"Nobody", u"", HostAuthentication::kRefused, {}}}) {
        SCOPED_TRACE(std::string(c.user, c.user + std::char_traits<char16_t>::length(c.user)));
        // Forty nines go in, so leftovers would show: Operator must come back with exactly {2, 5},
        // a refused user with nothing.
        std::vector<int32_t> rights(40, 9);
        EXPECT_EQ(Authenticate(c.user, c.password, rights), c.result);
        EXPECT_EQ(rights, c.rights);
    }
}

TEST_F(HostAuthenticationTest, ANameGoesWholeOrIsRefused)
{
    std::string error;
    ASSERT_TRUE(recording->LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/login-users.txt", error)) << error;
    struct Case {
        const char16_t* user;
        int32_t result;
        std::vector<int32_t> roles;
    };
    // Supervisor1 shares the password: a cut name would log in as that account.
    for (const Case& c : {Case{u"Supervisor1", HostAuthentication::kAccepted, {9}},
                          Case{u"Supervisor123", HostAuthentication::kRefused, {}},
                          Case{u"Supervisor12345678", HostAuthentication::kRefused, {}},
                          Case{u"Supervisor12", HostAuthentication::kAccepted, {3, 7}}}) {
        SCOPED_TRACE(std::string(c.user, c.user + std::char_traits<char16_t>::length(c.user)));
        std::vector<int32_t> roles;
        EXPECT_EQ(Authenticate(c.user, u"sup", roles), c.result);
        EXPECT_EQ(roles, c.roles);
    }
    // The twelve characters fill the field.
    const std::optional<UserCredentials> sent = recording->LastCredentials();
    ASSERT_TRUE(sent.has_value());
    // Built with an explicit length because a full field leaves no room for a terminator.
    EXPECT_EQ(std::u16string(sent->userName, std::size(sent->userName)), u"Supervisor12");
}

TEST_F(HostAuthenticationTest, AnExpiredAccountIsTheServersOwnRefusal)
{
    std::string error;
    ASSERT_TRUE(recording->LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/login-users.txt", error)) << error;
    std::vector<int32_t> roles(3, 1);
    // The server's result 2 must reach the caller unchanged, and the three entries passed in must
    // be gone.
    EXPECT_EQ(Authenticate(u"Relief", u"relief", roles), 2);
    EXPECT_TRUE(roles.empty());
    // Accepted by the server though its user table leaves it out.
    EXPECT_EQ(Authenticate(u"Visitor", u"visit", roles), HostAuthentication::kAccepted);
    EXPECT_EQ(roles, std::vector<int32_t>{1});
}

TEST_F(HostAuthenticationTest, AFailedCallGrantsNothingWhateverTheServerFilledIn)
{
    // The failing server still answers "accepted" with the user's level.
    recording->SetForcedStatus(IoPosition::AuthenticateUser, kFailedStatus,
                               IoServerSimulator::ForcedMode::AfterApplying);
    std::vector<int32_t> rights;
    EXPECT_EQ(Authenticate(u"Chief", u"chief", rights), HostAuthentication::kRefused);
    EXPECT_TRUE(rights.empty());
    // Proves the call did reach the server, so the refusal comes from the failed status and not
    // from a request that was never sent.
    ASSERT_TRUE(recording->LastCredentials().has_value());
}

TEST(HostAuthentication, WithoutAServerEveryUserIsRefused)
{
    HostAuthentication authentication(nullptr);
    std::vector<int32_t> rights(3, 1);
    // With no connection the valid Chief login is refused too, and the old rights are cleared so
    // that none survive.
    EXPECT_EQ(authentication.AuthenticateUser(u"Chief", u"chief", rights), HostAuthentication::kRefused);
    EXPECT_TRUE(rights.empty());
}

} // namespace
