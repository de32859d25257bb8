/*
 * Runs the login user, idle time and missing-role bindings against a fake session that the tests
 * alter between steps. The bindings reach the session through the host, so each start or tick sees
 * its current state, including no session at all. The recording target keeps the writes in order,
 * which lets a test tell a written zero from no write.
 */
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingTestFixture.h"

#include "Mimics/DrawingD2D/WindowsBindings/RoleNotAvailableBinding.h"
#include "TestSupport/FakeLoginSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;

class LoginBindingTest : public HostTickBindingFixture {
protected:
    // The host holds just a pointer to this, and a test has to set it. TearDown stops the shared
    // page before either object is destroyed.
    TestSupport::FakeLoginSession session;
};

TEST_F(LoginBindingTest, NobodyLoggedInAUserWithRolesAndNoSessionAtAll)
{
    Bind(u"LoginUserBinding", u"Text");
    Bind(u"LoginSessionIdleTimeBinding", u"UInt32");
    ObjectRef<Binding> role3 = Bind(u"RoleNotAvailableBinding", u"Bool");
    SetText(role3.Get(), u"RoleID", u"3");
    // Role 4 on a second target of its own.
    auto other = MakeObject<RecordingBindingTarget>();
    // Made by hand because Bind works on the shared target, whose one Bool is already taken by
    // role 3.
    auto role4 = MakeObject<Drawing::Windows::RoleNotAvailableBinding>();
    role4->SetTargetPropertyName(StringBuffer(u"Bool"));
    role4->SetRoleID(4);
    other->AppendBinding(role4.Get());

    const struct {
        const char* name;
        bool hasSession;
        bool loggedIn;
        std::u16string user;
        uint32_t remaining;
        std::vector<uint32_t> roles;
        // An empty list means nothing was written. A session without a user still writes "----"
        // and 0, while no session leaves both properties alone; the role bindings write true in
        // either case.
        std::vector<std::u16string> texts;
        std::vector<uint32_t> seconds;
        std::vector<bool> lacks; // roles 3 and 4
    } cases[] = {
        {"nobody logged in", true, false, u"----", 0, {}, {u"----"}, {0}, {true, true}},
        // An idle logout: the session keeps the name for its next log entry.
        {"the user who left", true, false, u"Anna", 0, {}, {u"----"}, {0}, {true, true}},
        {"a user with role 3", true, true, u"Anna", 290, {1, 3}, {u"Anna"}, {290}, {false, true}},
        {"a user with both", true, true, u"Bo", 5, {4, 3}, {u"Bo"}, {5}, {false, false}},
        {"no session", false, false, u"", 0, {}, {}, {}, {true, true}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        session.loggedIn = test.loggedIn;
        session.userName = test.user;
        session.remainingSeconds = test.remaining;
        session.roles = test.roles;
        host.loginSession = test.hasSession ? &session : nullptr;
        // The recorded writes of the case before must go, or they would show up in this case's
        // lists.
        target->Clear();
        other->Clear();
        // Also catches a subscription surviving the previous Stop, which would add an entry to the
        // lists compared below.
        FormulaTick(); // not started: nothing
        Start();
        other->AttachDataProvider(provider.Get());
        EXPECT_EQ(target->texts, test.texts);
        EXPECT_EQ(target->uints, test.seconds);
        EXPECT_EQ(std::vector<bool>({target->GetBool(), other->GetBool()}), test.lacks);
        // The current values alone could be left from the case before; two recorded writes show
        // that this start produced them.
        EXPECT_EQ(target->bools.size() + other->bools.size(), 2u);
        other->DetachDataProvider(provider.Get());
        Stop();
    }
}

// Start writes 0 and true while the session has no time or role set. The three ticks then add 300,
// 300 and 299, so an unchanged value is written again rather than skipped.
TEST_F(LoginBindingTest, EveryTickReadsTheSessionAgain)
{
    host.loginSession = &session;
    Bind(u"LoginSessionIdleTimeBinding", u"UInt32");
    ObjectRef<Binding> role = Bind(u"RoleNotAvailableBinding", u"Bool");
    SetText(role.Get(), u"RoleID", u"3");
    Start();
    session.userName = u"Anna";
    session.roles = {3};
    session.remainingSeconds = 300;
    FormulaTick();
    FormulaTick();
    session.remainingSeconds = 299;
    FormulaTick();
    EXPECT_EQ(target->uints, (std::vector<uint32_t>{0, 300, 300, 299}));
    EXPECT_EQ(target->bools, (std::vector<bool>{true, false, false, false}));
}

// Needs neither a session nor a started page: the role ID starts at 0, appears in the display
// text, and is copied by Clone.
TEST_F(LoginBindingTest, TextsAndTheRoleSetting)
{
    ObjectRef<Binding> role = Bind(u"RoleNotAvailableBinding", u"Bool");
    EXPECT_EQ(Narrow(role->GetDisplayName().View()), "Role(ID: 0) Not Available");
    SetText(role.Get(), u"RoleID", u"7");
    EXPECT_EQ(Narrow(role->GetDisplayName().View()), "Role(ID: 7) Not Available");
    EXPECT_EQ(Narrow(Bind(u"LoginUserBinding", u"Text")->GetDisplayName().View()), "LoginUserBinding");
    EXPECT_EQ(Narrow(Bind(u"LoginSessionIdleTimeBinding", u"UInt32")->GetDisplayName().View()),
              "LoginSessionIdleTimeBinding");
    ObjectRef<Object> clone = role->Clone();
    EXPECT_EQ(GetText(clone.Get(), u"RoleID"), u"7");
}

} // namespace
} // namespace WindowsBindingsTests
