/*
 * Runs a PeerWatch against a simulator, with a lambda as its probe, and checks when the
 * simulator's server state changes. The probe counts its calls in atomics and the tests wait on
 * those counters, so a check means that enough probes came, however fast they came.
 */
#include "ioserver-sim/PeerWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

template <class Predicate>
bool WaitUntil(Predicate predicate)
{
    // The 30 s only bound a failure: a condition that comes true is seen after about one 2 ms
    // sleep.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(PeerWatchTest, StandbyTakesOverOnlyAfterTheMainMissedThreeChecks)
{
    IoServerSimulator simulator;
    simulator.SetServerState(PeerWatch::kStandbyState);
    std::atomic<bool> mainAnswers{true};
    std::atomic<int> probes{0};
    std::atomic<int> missesSeen{0};
    // Declared after the simulator and the atomics its probe refers to, so it is destroyed before
    // them.
    PeerWatch watch(
        simulator,
        [&] {
            ++probes;
            const bool answers = mainAnswers.load();
            if (!answers)
                ++missesSeen;
            // The state is looked at before the watch may change it.
            if (!answers && missesSeen.load() < PeerWatch::kMissesBeforeTakeOver) {
                EXPECT_EQ(simulator.ServerState(), PeerWatch::kStandbyState);
            }
            return answers;
        },
        std::chrono::milliseconds(1));
    ASSERT_TRUE(WaitUntil([&] { return probes.load() > 5; }));
    EXPECT_EQ(simulator.ServerState(), PeerWatch::kStandbyState);

    mainAnswers = false;
    ASSERT_TRUE(WaitUntil([&] { return simulator.ServerState() == PeerWatch::kActiveState; }));
    EXPECT_GE(missesSeen.load(), PeerWatch::kMissesBeforeTakeOver);

    // A server told to stand down by hand stays so while the main answers.
    mainAnswers = true;
    simulator.SetServerState(PeerWatch::kStandbyState);
    // Counted after the state is set, so at least six more probes begin with the server already on
    // standby.
    const int seen = probes.load();
    ASSERT_TRUE(WaitUntil([&] { return probes.load() > seen + 5; }));
    EXPECT_EQ(simulator.ServerState(), PeerWatch::kStandbyState);
}

TEST(PeerWatchTest, AServerThatIsNotStandbyIsLeftAlone)
{
    IoServerSimulator simulator;
    simulator.SetServerState(4);
    std::atomic<int> probes{0};
    {
        // The inner scope destroys the watch before the final state is read.
        PeerWatch watch(
            simulator,
            [&] {
                ++probes;
                return false;
            },
            std::chrono::milliseconds(1));
        ASSERT_TRUE(WaitUntil([&] { return probes.load() > 10; }));
    }
    EXPECT_EQ(simulator.ServerState(), 4);
}

} // namespace
