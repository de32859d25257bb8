#include "connection/CServerConnection.h"
#include "connection/IMonitorClock.h"
#include "connection/IPinger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// A server that never answers: each call makes the attempts it is asked
// for; the shutdown arrives during the third attempt.
class UnansweredPinger : public IPinger {
public:
    void SetTimeout(int32_t) override {}
    bool Ping(uint32_t, int32_t attempts) override
    {
        for (int32_t i = 0; i < attempts; ++i) {
            if (stopped)
                ++attemptsAfterStop;
            if (++attemptsMade == 3 && duringThirdAttempt) {
                duringThirdAttempt();
                stopped = true;
            }
        }
        return false;
    }
    std::function<void()> duringThirdAttempt;
    bool stopped = false;
    int attemptsMade = 0;
    int attemptsAfterStop = 0;
};

class ShortSleeps : public IMonitorClock {
public:
    void Sleep(int32_t, int32_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(milliseconds, 5)));
    }
};

// The program's exit does not wait for a monitor's whole ping count: the
// ping ends with the attempt in hand once the monitors are told to stop.
TEST(ServerMonitorsStop, APingInHandEndsWithItsAttemptAtShutdown)
{
    UnansweredPinger pinger;
    ShortSleeps clock;
    CServerConnection connection(1000, 500, CServerConnection::Services{nullptr, &pinger, nullptr, &clock});
    int32_t count = 100;
    ASSERT_TRUE(connection.SetPingCount(count));
    ASSERT_TRUE(connection.StartServer(CServerConnection::kMainSlot, "10.0.0.1"));
    pinger.duringThirdAttempt = [&connection] { connection.Shutdown(); };
    EXPECT_FALSE(connection.PingServer(CServerConnection::kMainSlot));
    EXPECT_TRUE(pinger.stopped);
    EXPECT_EQ(pinger.attemptsAfterStop, 0);
}

} // namespace
