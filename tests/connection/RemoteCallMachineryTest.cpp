/*
 * Tests how CServerConnection picks servers and handles late, failing or missing answers.
 * Simulated servers are given states, scripted replies, delays and forced statuses by method
 * position, then a call is made through the connection, and result, outputs and the simulators'
 * call logs show which servers were asked. One test leaves the connection out and works directly
 * on RemoteCallContext, the object that a waiting caller and a queued work item share.
 */
#include "TestSupport/ServerSwitchKeyForTests.h"
#include "connection/ServerConnectionFixture.h"

#include <chrono>
#include <cstring>

namespace {

// Replies, delays, forced statuses and log counts are keyed by these numbers, so each must match
// the method that the test's call reaches.
constexpr int32_t kPosQueryPageState = 5;
constexpr int32_t kPosSetChannelSkip = 73;
constexpr int32_t kPosInitialize = 68;

std::vector<uint8_t> Int32Block(int32_t value)
{
    // Reply body for a method with a single int32 output: its four bytes in the machine's own
    // order.
    std::vector<uint8_t> block(4);
    std::memcpy(block.data(), &value, 4);
    return block;
}

int CallsOf(const IoServerSimulator& server, int32_t position)
{
    int calls = 0;
    for (const auto& call : server.CallLog())
        calls += call.position == position ? 1 : 0;
    return calls;
}

class RemoteCallMachineryTest : public ServerConnectionFixture {};

TEST_F(RemoteCallMachineryTest, ReaderWhoseMainTimesOutAnswersWithTheBackupAfterOneTimeOut)
{
    Start({1, 2});
    ASSERT_TRUE(connection->IsSlotActive(1));
    ASSERT_TRUE(connection->IsSlotActive(2));
    Server(1).SetScriptedReply(kPosQueryPageState, Int32Block(11));
    Server(2).SetScriptedReply(kPosQueryPageState, Int32Block(22));
    EXPECT_EQ(connection->QueryPageState(7), 11);

    // The delay is far longer than the call time-out. The lower bound on the elapsed time shows
    // that the main was given its full time-out, the upper bound that nothing waited for the 60
    // seconds.
    Server(1).SetMethodDelayMs(kPosQueryPageState, 60000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(connection->QueryPageState(7), 22);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(kCallTimeoutMs));
    EXPECT_LT(elapsed, std::chrono::seconds(30)); // it did not wait for the late answer

    // The abandoned call's late answer goes nowhere.
    int32_t answer = -1;
    EXPECT_FALSE(connection->CallSlot(
        1, kPosQueryPageState, kCallTimeoutMs,
        [](IIoServer& server, int32_t& out) { return server.QueryPageState(7, &out); }, answer));
    // Lets the held calls finish, and WaitIdle then waits for their work items. Only after that
    // does the -1 prove something: a late write would have left the scripted 11.
    Server(1).ReleaseDelays();
    ASSERT_TRUE(CServerConnection::Executor().WaitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(answer, -1);
}

TEST_F(RemoteCallMachineryTest, ReadersWithoutUsableServerFailAtOnceAndClearTheirOutputs)
{
    // Slots configured, but no monitor cycle has found a server yet.
    connection->StartServer(1, AddressText(1));
    connection->StartServer(2, AddressText(2));

    AlarmCountRecord counts;
    // Filled with garbage first, so zeros afterwards can only come from the failed call. The
    // outputs below start with non-zero values for the same reason.
    std::memset(&counts, 0xA5, sizeof(counts));
    EXPECT_FALSE(connection->CountAlarms(GroupTable{}, counts));
    const AlarmCountRecord zero{};
    EXPECT_EQ(std::memcmp(&counts, &zero, sizeof(counts)), 0);

    int32_t state = 9;
    char16_t designation = u'Q';
    int32_t number = 9;
    EXPECT_FALSE(connection->GetActiveServer(kSelectAny, state, &designation, &number));
    EXPECT_EQ(state, 0);
    EXPECT_EQ(designation, 0);
    EXPECT_EQ(number, 0);

    char16_t stamp[30] = u"old";
    int32_t counter = 5;
    EXPECT_FALSE(connection->GetConfigLastChange(kSelectMain, stamp, counter));
    EXPECT_EQ(stamp[0], 0);
    EXPECT_EQ(counter, 0);

    SystemHealthRecord health;
    std::memset(&health, 0x5A, sizeof(health));
    EXPECT_FALSE(connection->GetSystemHealthStatus(health, kSelectMain));
    EXPECT_EQ(health.serverState, 0);
    EXPECT_EQ(health.unhealthyRemoteRdCount, 0);

    EXPECT_EQ(connection->QueryPageState(3), 0);
    EXPECT_FALSE(connection->SyncTime("Client"));
    EXPECT_FALSE(connection->CallWriter(kPosSetChannelSkip, kCallTimeoutMs,
                                        [](IIoServer& server) { return server.SetChannelSkip(1, 1); }));
    // Slot 3 was not configured, but its simulator exists as well, so all three logs can be
    // checked.
    for (int32_t slot = 1; slot <= 3; ++slot)
        EXPECT_TRUE(Server(slot).CallLog().empty()) << "slot " << slot;
}

struct WriterCase {
    const char* name;
    // In the table 3 is an active server and 1 a standby one. The local server is called only when
    // active and admitted by withLocal, while main and back-up are called in standby too.
    int32_t mainState;
    int32_t backupState;
    int32_t localState;
    bool mainFails;
    int32_t preferred; // -1: no redundancy mode
    bool withLocal;
    int mainCalls;
    int backupCalls;
    int localCalls;
    // One server that succeeds is enough: a failing main beside a working back-up still gives
    // true, a failing main alone gives false.
    bool result;
};

TEST_F(RemoteCallMachineryTest, WriterCallsEveryUsableServer)
{
    const WriterCase cases[] = {
        {"both active", 3, 3, 1, false, -1, true, 1, 1, 0, true},
        {"back-up standby", 3, 1, 1, false, -1, true, 1, 1, 0, true},
        {"active main failing is called twice", 3, 3, 1, true, -1, true, 2, 1, 0, true},
        {"local active", 3, 1, 3, false, -1, true, 1, 1, 1, true},
        {"without the local server", 1, 1, 3, false, -1, false, 1, 1, 0, true},
        {"redundancy, main preferred", 3, 3, 3, false, 0, true, 1, 0, 0, true},
        {"only a failing main", 3, 0, 0, true, -1, true, 2, 0, 0, false},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New servers for each case, as states, forced statuses and call logs would otherwise
        // carry over into the next counts.
        TearDown();
        SetUp();
        Server(1).SetServerState(c.mainState);
        Server(2).SetServerState(c.backupState);
        Server(3).SetServerState(c.localState);
        if (c.mainFails)
            Server(1).SetForcedStatus(kPosSetChannelSkip, 1);
        if (c.preferred >= 0)
            connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), c.preferred);
        // State 0 for both others marks the case where only the main is started.
        if (c.backupState == 0 && c.localState == 0) {
            Start({1});
        } else {
            Start({1, 2, 3});
        }
        const bool result = connection->CallWriter(
            kPosSetChannelSkip, kCallTimeoutMs, [](IIoServer& server) { return server.SetChannelSkip(4, 1); },
            c.withLocal);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(CallsOf(Server(1), kPosSetChannelSkip), c.mainCalls);
        EXPECT_EQ(CallsOf(Server(2), kPosSetChannelSkip), c.backupCalls);
        EXPECT_EQ(CallsOf(Server(3), kPosSetChannelSkip), c.localCalls);
    }
}

TEST_F(RemoteCallMachineryTest, InitializeCountsAnyAnswerInTimeAndReaderStopsAtFirstSuccess)
{
    Start({1, 2});
    // Status 7 is an error, yet it arrives in time, and that is all Initialize asks for. The
    // reader below treats a non-zero status as a reason to try the next server.
    Server(1).SetForcedStatus(kPosInitialize, 7, IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_TRUE(connection->Initialize(1, 0));

    // Main answers with an error status: the reader goes on to the back-up.
    Server(1).SetForcedStatus(kPosQueryPageState, 1, IoServerSimulator::ForcedMode::AfterApplying);
    Server(2).SetScriptedReply(kPosQueryPageState, Int32Block(5));
    Server(2).ClearCallLog();
    EXPECT_EQ(connection->QueryPageState(1), 5);
    Server(1).ClearForcedStatus(kPosQueryPageState);
    Server(2).ClearCallLog();
    connection->QueryPageState(1);
    EXPECT_EQ(CallsOf(Server(2), kPosQueryPageState), 0);
}

TEST_F(RemoteCallMachineryTest, WorkItemMakesNoCallWhenTheSlotsInterfaceChangedAfterQueueing)
{
    Start({1});
    auto slot = std::make_shared<ServerSlot>(1);
    auto first = std::make_shared<ServerLink>(servers[0]);
    ASSERT_TRUE(first->transport.Connect());
    // The pointer shares ownership of the whole ServerLink but points at its proxy, so the
    // transport lives as long as the interface is held.
    const std::shared_ptr<IIoServer> queuedWith(first, &first->proxy);
    slot->interface = queuedWith;

    // Both contexts remember the interface they were queued with. ServerToCall returns it only
    // while the slot still holds that same pointer.
    RemoteCallContext released(slot, queuedWith);
    RemoteCallContext replaced(slot, queuedWith);
    EXPECT_EQ(released.ServerToCall(), queuedWith);
    slot->interface = std::shared_ptr<IIoServer>();
    EXPECT_EQ(released.ServerToCall(), nullptr);
    auto second = std::make_shared<ServerLink>(servers[0]);
    // A new link to the same server is still another interface, so the call queued with the old
    // one must not be made.
    slot->interface = std::shared_ptr<IIoServer>(second, &second->proxy);
    EXPECT_EQ(replaced.ServerToCall(), nullptr);

    // A dispatcher that gave up is not completed afterwards.
    EXPECT_FALSE(released.WaitFor(1));
    // The failed wait has closed this context, so Complete is refused and the result stays 1
    // instead of becoming 0. The other context is completed before its wait and keeps the 0.
    EXPECT_FALSE(released.Complete(0));
    EXPECT_EQ(released.Result(), 1);
    EXPECT_TRUE(replaced.Complete(0));
    EXPECT_TRUE(replaced.WaitFor(1));
    EXPECT_EQ(replaced.Result(), 0);
}

// A position outside the method table is no call: the slot's server is not
// reached and the answer stays as it was.
TEST_F(RemoteCallMachineryTest, PositionOutsideTheTableFailsWithoutACall)
{
    Start({1});
    ASSERT_TRUE(connection->IsSlotActive(1));
    const std::size_t callsBefore = Server(1).CallLog().size();
    // Values from both sides of the table: 2 is positive but still refused, and 97 lies above 73,
    // the highest position used in these tests.
    for (const int32_t position : {-1, 0, 2, 97, 1000}) {
        SCOPED_TRACE(position);
        int32_t answer = -1;
        EXPECT_FALSE(connection->CallSlot(
            1, position, kCallTimeoutMs, [](IIoServer& server, int32_t& out) { return server.QueryPageState(7, &out); },
            answer));
        EXPECT_EQ(answer, -1);
    }
    ASSERT_TRUE(CServerConnection::Executor().WaitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(Server(1).CallLog().size(), callsBefore);
}

} // namespace
