/*
 * Checks that ServerRoleMessages asks a server for its job message when this PC's role changes,
 * and only then. The role follows from the machine flags together with the active slot, and the
 * object remembers the last one between Check calls, so the steps within a test build on each
 * other. Simulated servers log the calls they get, and those logs are cleared between steps.
 */
#include "app/servers/ServerRoleMessages.h"

#include "connection/IoMethodTable.h"
#include "connection/ServerConnectionFixture.h"

#include <gtest/gtest.h>

namespace {

class ServerRoleMessagesTest : public LoggedServerConnectionFixture {
protected:
    void ClearCallLogs()
    {
        for (int32_t slot = 1; slot <= 3; ++slot)
            Server(slot).ClearCallLog();
    }
    bool JobMessageAsked(int32_t slot) { return Logged(Server(slot), IoPosition::GetJobMessage); }

    ServerRoleMessages roles;
    ServerMachineFlags machine;
};

TEST_F(ServerRoleMessagesTest, ARoleChangeAsksTheNewRolesServerForItsJobMessage)
{
    Start({1, 2});
    ASSERT_TRUE(connection->IsSlotActive(1));

    // A client PC has no role: nothing changes, nothing is asked.
    ClearCallLogs();
    EXPECT_FALSE(roles.Check(connection.get(), machine));
    EXPECT_EQ(roles.LastRole(), ServerRoleMessages::kNoRole);
    EXPECT_FALSE(JobMessageAsked(1));
    EXPECT_FALSE(JobMessageAsked(2));

    machine.mainServerPc = true;
    // True reports a change of role, here from none to main, and the request goes to slot 1 alone.
    EXPECT_TRUE(roles.Check(connection.get(), machine));
    EXPECT_EQ(roles.LastRole(), ServerRoleMessages::kMainRole);
    EXPECT_TRUE(JobMessageAsked(1));
    EXPECT_FALSE(JobMessageAsked(2));
    EXPECT_NE(LogText().find("main role. Reports: "), std::string::npos) << LogText();

    // The same role again sends nothing.
    ClearCallLogs();
    EXPECT_FALSE(roles.Check(connection.get(), machine));
    EXPECT_FALSE(JobMessageAsked(1));

    // The main server stops answering: the back-up PC takes the role.
    machine.backupServerPc = true;
    connection->SetSlotAnswering(1, false);
    ASSERT_TRUE(connection->IsSlotActive(2));
    EXPECT_TRUE(roles.Check(connection.get(), machine));
    EXPECT_EQ(roles.LastRole(), ServerRoleMessages::kBackupRole);
    EXPECT_TRUE(JobMessageAsked(2));
}

TEST_F(ServerRoleMessagesTest, AJobMessageThatCannotBeReadIsLogged)
{
    Start({1});
    machine.mainServerPc = true;
    // The literal exceeds the int32_t maximum, so the cast yields a negative status.
    Server(1).SetForcedStatus(IoPosition::GetJobMessage, static_cast<int32_t>(0x80004005u),
                              IoServerSimulator::ForcedMode::AfterApplying);
    // The change of role counts even though reading the message failed; the failure shows in the
    // log only.
    EXPECT_TRUE(roles.Check(connection.get(), machine));
    EXPECT_NE(LogText().find("The job message of the main server could not be read"), std::string::npos) << LogText();
    // Without a client the role is gone.
    EXPECT_TRUE(roles.Check(nullptr, machine));
    EXPECT_EQ(roles.LastRole(), ServerRoleMessages::kNoRole);
}

} // namespace
