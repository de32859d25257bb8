/*
 * Checks how the slot monitors turn server states, lost pings and failed calls into an active slot
 * and into codes sent to the status sink. The usual path is to Start the slots, which runs their
 * first cycle, change a simulator or the ping, then run single cycles and compare. The order of
 * slots in a cycle matters, because a monitor's decision can depend on what the others have
 * already found. The last test holds a call inside the server instead of stepping cycles.
 */
#include "TestSupport/ServerSwitchKeyForTests.h"
#include "connection/ServerConnectionFixture.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Codes = std::vector<uint32_t>;
// These numbers pick out interface methods in the simulator's call log, delays and forced results.
constexpr int32_t kPosCheckServer = 6;
constexpr int32_t kPosDisconnectClient = 13;
constexpr int32_t kPosInitialize = 68;

class ServerMonitorTest : public ServerConnectionFixture {};

TEST_F(ServerMonitorTest, MainActiveBackupStandbyBothReportSomeServerActive)
{
    Server(2).SetServerState(1);
    Start({1, 2});
    RunCycles({1, 2}, 2);
    EXPECT_TRUE(connection->IsSlotActive(1));
    EXPECT_FALSE(connection->IsSlotActive(2));
    EXPECT_TRUE(connection->IsServerAnswering(2));
    // Round brackets matter: Codes(3, 0) is three zeros, while Codes{3, 0} would be the two codes
    // 3 and 0. Three is one cycle from Start plus two from RunCycles.
    EXPECT_EQ(sink.Take(1), Codes(3, 0));
    EXPECT_EQ(sink.Take(2), Codes(3, 0));
    EXPECT_EQ(connection->GetServerDesignation(1), u"A");
    EXPECT_EQ(connection->GetServerDesignation(3), u"X");
}

TEST_F(ServerMonitorTest, StandbyServerKeepsTheActiveRoleForFourCyclesWhileNoOtherIsActive)
{
    Start({1});
    ASSERT_TRUE(connection->IsSlotActive(1));
    Server(1).SetServerState(1);
    for (int cycle = 1; cycle <= 4; ++cycle) {
        RunCycle(1);
        EXPECT_TRUE(connection->IsSlotActive(1)) << "cycle " << cycle;
    }
    // The fifth standby cycle in a row ends the grace period.
    RunCycle(1);
    EXPECT_FALSE(connection->IsSlotActive(1));
    // Six codes for six cycles: one from Start, four in which the slot keeps its role, and the 2
    // from the cycle that gives it up.
    EXPECT_EQ(sink.Take(1), (Codes{0, 0, 0, 0, 0, 2}));
}

TEST_F(ServerMonitorTest, StandbyServerLosesTheActiveRoleAtOnceWhenAnotherIsActive)
{
    Start({1, 2});
    Server(1).SetServerState(1);
    Server(2).SetServerState(3);
    // Slot 2 goes first so that its active state is up to date when slot 1 looks for another
    // active server; that skips the four cycles of grace.
    RunCycles({2, 1});
    EXPECT_FALSE(connection->IsSlotActive(1));
    EXPECT_TRUE(connection->IsSlotActive(2));
}

TEST_F(ServerMonitorTest, LostPingStopsUsingTheServerInTheSameCycle)
{
    Start({1, 2});
    // Take also empties the slot's list, so this drops the codes of the first cycle and later
    // checks see only new ones.
    sink.Take(1);
    pinger.SetReachable(Address(1), false);
    RunCycle(1);
    EXPECT_FALSE(connection->IsSlotActive(1));
    EXPECT_FALSE(connection->IsServerAnswering(1));
    EXPECT_FALSE(connection->IsSlotConnected(1));
    EXPECT_EQ(sink.Take(1), Codes{}); // the back-up is connected
    EXPECT_TRUE(connection->HasActiveServer(kSelectActive));

    pinger.SetReachable(Address(2), false);
    // Slot 2 must notice its own loss first. If slot 1 ran before it, the back-up would still
    // count as connected and slot 1 would report nothing, as above.
    RunCycles({2, 1});
    EXPECT_EQ(sink.Take(1), Codes{1});
    EXPECT_FALSE(connection->IsAnyServerActive());
}

TEST_F(ServerMonitorTest, ServerStatesOtherThanActiveOrStandby)
{
    struct Case {
        int32_t state;
        uint32_t message;
        bool initialisedAgain;
    };
    for (const Case c : {Case{4, 3, false}, Case{0, 2, true}, Case{2, 2, true}}) {
        SCOPED_TRACE(c.state);
        // Each case gets a new connection and new servers. The first pass takes down what the
        // framework set up, and the framework's own TearDown ends the last one.
        TearDown();
        SetUp();
        Start({1});
        Server(1).SetServerState(c.state);
        // The first cycle has already initialised the server, so the log is cleared to let Logged
        // show only a repeat.
        Server(1).ClearCallLog();
        sink.Take(1);
        RunCycle(1);
        EXPECT_FALSE(connection->IsSlotActive(1));
        EXPECT_EQ(sink.Take(1), Codes{c.message});
        EXPECT_EQ(Logged(Server(1), kPosInitialize), c.initialisedAgain);
    }
}

TEST_F(ServerMonitorTest, RedundancyModeReportsOnlyThePreferredServer)
{
    // Index 0 means slot 1 here, as the codes below show. It is set before Start so that the first
    // cycle already reports in this mode.
    connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), 0);
    Start({1, 2});
    EXPECT_EQ(sink.Take(1), Codes{100});
    EXPECT_EQ(sink.Take(2), Codes{});
    pinger.SetReachable(Address(1), false);
    RunCycles({1, 2}, 2);
    EXPECT_EQ(sink.Take(1), (Codes{101, 101}));
    EXPECT_EQ(sink.Take(2), Codes{});
    // Readers ask only the preferred server.
    EXPECT_FALSE(connection->IsAnyServerActive());
}

TEST_F(ServerMonitorTest, InverseModeStandbyMakesTheLocalServerActive)
{
    connection->ToggleInverseMode();
    Server(1).SetServerState(1);
    Server(3).SetServerState(1);
    Start({1});
    EXPECT_TRUE(connection->IsSlotActive(1)); // no local interface yet
    Start({3});
    EXPECT_TRUE(connection->IsSlotActive(3));
    RunCycle(1);
    EXPECT_TRUE(connection->IsSlotActive(1)); // standby in inverse mode changes nothing
    // Slot 3 still holds the active role, so slot 1 loses its own in one cycle instead of after
    // four.
    Server(1).SetServerState(3);
    RunCycle(1);
    EXPECT_FALSE(connection->IsSlotActive(1)); // active in inverse mode: grace step, another is active
}

TEST_F(ServerMonitorTest, TenFailedChecksReleaseTheInterfaceAndReconnectInTheSameCycle)
{
    Start({1});
    int connects = 0;
    // Replaces the factory after Start, so connects leaves out the first connection and counts
    // only later ones.
    connection->SetServerFactory(1, [this, &connects](int32_t, const std::string&, std::shared_ptr<IIoServer>& out) {
        ++connects;
        auto link = std::make_shared<ServerLink>(servers[0]);
        link->transport.Connect();
        out = std::shared_ptr<IIoServer>(link, &link->proxy);
        return 0;
    });
    Server(1).SetForcedStatus(kPosCheckServer, 1, IoServerSimulator::ForcedMode::AfterApplying);
    // Nine failed checks already mark the server as not answering, but the factory is not called
    // yet. The tenth drops the interface and connects again within that cycle, so the count goes
    // from 0 to 1.
    for (int cycle = 1; cycle <= 9; ++cycle)
        RunCycle(1);
    EXPECT_EQ(connects, 0);
    EXPECT_FALSE(connection->IsServerAnswering(1));
    RunCycle(1);
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(connection->HasInterface(1));
    EXPECT_TRUE(connection->IsServerAnswering(1)); // the new interface answered the role query
}

TEST_F(ServerMonitorTest, FailedConnectLeavesTheErrorTextAndReportsTheSlotConnected)
{
    // Set before Start, so the very first connect fails and the slot gets no interface.
    Server(1).SetRefuseConnections(true);
    Start({1});
    EXPECT_FALSE(connection->HasInterface(1));
    EXPECT_FALSE(connection->GetServerErrorText(1).empty());
    // The address still answers the ping, so the slot counts as connected even without an
    // interface.
    EXPECT_TRUE(connection->IsSlotConnected(1));
    EXPECT_EQ(sink.Take(1), Codes{2});
}

TEST_F(ServerMonitorTest, ShutdownStopsTheMonitorsAndDisconnectsEveryConnectedServer)
{
    Start({1, 2});
    // Slot 3 is unreachable before its monitor starts, so it has no connection and must get no
    // disconnect call.
    pinger.SetReachable(Address(3), false);
    Start({3});
    // The monitors are blocked on the stepped clock; they are set free so that Shutdown can stop
    // them.
    clock.FreeRun();
    connection->Shutdown();
    EXPECT_TRUE(Logged(Server(1), kPosDisconnectClient));
    EXPECT_TRUE(Logged(Server(2), kPosDisconnectClient));
    EXPECT_FALSE(Logged(Server(3), kPosDisconnectClient));
    for (int32_t slot = 1; slot <= 3; ++slot)
        EXPECT_FALSE(connection->HasInterface(slot));
    // Shutdown is final: a slot cannot be started again on the same connection.
    EXPECT_FALSE(connection->StartServer(1, AddressText(1)));
}

// A monitor in the middle of an initialisation, which may take minutes, does
// not hold the exit: stopped, it leaves the call, and the connection goes
// while the server still holds the call.
TEST_F(ServerMonitorTest, TheExitDoesNotWaitForAnInitialisationInHand)
{
    // Ten minutes, far beyond the 60-second bounds below, so an exit that ends within its bound
    // cannot have waited for the call.
    constexpr int64_t kHeldMs = 600000;
    Server(1).SetMethodDelayMs(kPosInitialize, kHeldMs);
    // Start would not do here: it waits for the monitor's first sleep, which the held
    // initialisation keeps it from reaching.
    connection->EnableSlotMonitoring(1);
    ASSERT_TRUE(connection->StartServer(1, AddressText(1)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The simulator logs the call while still holding it, so the log shows that the monitor is
    // inside it.
    while (!Logged(Server(1), kPosInitialize) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(Logged(Server(1), kPosInitialize));

    std::atomic<bool> gone{false};
    // The connection is destroyed on a second thread so that this one can time it. The test leaves
    // the pointer alone until the join.
    std::thread exit([&] {
        connection.reset();
        gone = true;
    });
    // The bound only keeps a broken run from waiting out the call.
    const auto exitDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!gone && std::chrono::steady_clock::now() < exitDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(gone) << "the exit waits for the initialisation the server holds";
    // Comes before the join so that an exit still waiting for the call can finish and the test
    // ends even when the check has failed.
    Server(1).ReleaseDelays();
    exit.join();
}

} // namespace
