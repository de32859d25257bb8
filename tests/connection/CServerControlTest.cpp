/*
 * CServerControl is tested on two tasks: turning a server's health record into status texts and
 * codes, and sending forced role changes. The health tests build a record with SetUnit, script it
 * as the simulator's raw reply and compare the exact texts. They first set an address and call
 * UpdateServerName, without which the control reports that the server is not in the set-up.
 */
#include "connection/ServerConnectionFixture.h"

#include "connection/CComputer.h"
#include "connection/CServerControl.h"

#include <cstring>

namespace {

constexpr int32_t kPosForceServerAction = 18;
constexpr int32_t kPosGetSystemHealthStatus = 63;

// Units count from 1 and bits from 0, with 32 to a word: unit 40 becomes bit 7 of the second word.
// A unit of 0 is not allowed for.
void SetUnit(uint32_t* words, int32_t unit) { words[(unit - 1) / 32] |= 1u << ((unit - 1) % 32); }

std::vector<uint8_t> Bytes(const SystemHealthRecord& record)
{
    std::vector<uint8_t> bytes(sizeof(record));
    std::memcpy(bytes.data(), &record, sizeof(record));
    return bytes;
}

class CServerControlTest : public ServerConnectionFixture {
protected:
    // Any address resolves to the same name, so the tests need no name lookup on the network.
    CComputer computer{[](uint32_t) { return std::string("IOSRV1"); }};
};

TEST_F(CServerControlTest, StatusTextsOfTheHealthRecord)
{
    Start({1});
    computer.SetAddress(AddressText(1));
    CServerControl control(1, *connection, computer);

    std::string text;
    EXPECT_EQ(control.GetFieldbusText(text), CServerControl::kNotInSetup);
    EXPECT_EQ(text, "NOT in Set-up");
    ASSERT_TRUE(control.UpdateServerName());

    SystemHealthRecord record{};
    record.serverState = 1;
    record.fieldbusKind = 1;
    SetUnit(record.local.missingProcessors, 3);
    SetUnit(record.local.missingProcessors, 12);
    // The count is a field of its own beside the bits, so the test must keep the two in step.
    record.local.missingProcessorCount = 2;
    SetUnit(record.unhealthyLocalRdUnits, 2);
    SetUnit(record.unhealthyLocalRdUnits, 40);
    record.unhealthyLocalRdCount = 2;
    Server(1).SetScriptedReply(kPosGetSystemHealthStatus, Bytes(record));

    EXPECT_EQ(control.GetFieldbusText(text), CServerControl::kSomethingMissing);
    // The fieldbus text pads unit numbers to two digits, while the RD text below does not.
    EXPECT_EQ(text, "FB  Server_1 Link: Jyxunits not Present: 03 12");
    EXPECT_EQ(control.GetRdText(text), CServerControl::kSomethingMissing);
    EXPECT_EQ(text, "RD Not Healthy Server_1: RD2 RD40");
    EXPECT_EQ(control.GetRoleCode(), 7);
    // Server state 1 counts as standby, so only the wider of the two questions is answered with
    // yes.
    EXPECT_TRUE(control.IsActiveOrStandby());
    EXPECT_FALSE(control.IsActive());
}

TEST_F(CServerControlTest, MissingRecordIsFetchedAgainOnTheNextCall)
{
    Start({1});
    computer.SetAddress(AddressText(1));
    CServerControl control(1, *connection, computer);
    ASSERT_TRUE(control.UpdateServerName());
    Server(1).SetForcedStatus(kPosGetSystemHealthStatus, 1, IoServerSimulator::ForcedMode::AfterApplying);
    std::string text;
    EXPECT_EQ(control.GetFieldbusText(text), CServerControl::kNoData);
    EXPECT_EQ(text, "ERROR No Data Available");
    // The same control object is kept, so the next text shows that the failed fetch was not
    // remembered.
    Server(1).ClearForcedStatus(kPosGetSystemHealthStatus);

    SystemHealthRecord record{};
    record.fieldbusKind = 4;
    // Processor 5, board 2 gives bit 38. SetUnit counts from 1, hence the final 1, and the text
    // shows the pair as 052.
    SetUnit(record.local.missingBoards, (5 - 1) * 9 + 2 + 1); // bit (p - 1) * 9 + b
    record.local.missingBoardCount = 1;
    SetUnit(record.local.missingPanels, 7);
    record.local.missingPanelCount = 1;
    Server(1).SetScriptedReply(kPosGetSystemHealthStatus, Bytes(record));
    EXPECT_EQ(control.GetFieldbusText(text), CServerControl::kSomethingMissing);
    EXPECT_EQ(text, "FB_EAS  Server_1 Link: IOBoards not Present: 052 EAS Pannel(s) not Present: 07");
    // The same record lists missing boards and panels but no unhealthy RD unit, so the two texts
    // are judged independently.
    EXPECT_EQ(control.GetRdText(text), CServerControl::kAllPresent);
    EXPECT_EQ(text, "Server_1: All RD's Healthy");
    EXPECT_EQ(control.MissingPanelCount(), 1);
}

TEST_F(CServerControlTest, ForceServerRoleSendsTheSecondActionOnlyAfterTheFirst)
{
    Start({1, 2});
    CServerControl control(2, *connection, computer);
    EXPECT_TRUE(control.ForceServerRole(0)); // kind 11 for the back-up's object
    EXPECT_TRUE(Logged(Server(1), kPosForceServerAction));
    EXPECT_TRUE(Logged(Server(2), kPosForceServerAction));

    // Cleared so that the checks below see only the calls of the next attempt.
    Server(1).ClearCallLog();
    Server(2).ClearCallLog();
    // Server 1 gets the first action and refuses it, so server 2 must not receive the second one.
    Server(1).SetForcedStatus(kPosForceServerAction, 1);
    EXPECT_FALSE(control.ForceServerRole(12));
    EXPECT_TRUE(Logged(Server(1), kPosForceServerAction));
    EXPECT_FALSE(Logged(Server(2), kPosForceServerAction));
    EXPECT_FALSE(control.ForceServerRole(13));
}

} // namespace
