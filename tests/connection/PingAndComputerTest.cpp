/*
 * Exercises CPing and CComputer without needing a remote machine. The ping tests either talk to
 * loopback, where Listener supplies a TCP port that answers, or replace clock, sleep and echo with
 * lambdas over one fake time, so that the pacing can be compared exactly. The computer tests hand
 * the constructor their own look-up function and count or steer its answers.
 */
#include "connection/CComputer.h"
#include "connection/CPing.h"

#include <gtest/gtest.h>

#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listening TCP socket on 127.0.0.1 with a free port.
class Listener {
public:
    Listener()
    {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(_fd, 4);
        // The bind used port 0, so the port the system chose is known only after getsockname; it
        // comes back in network byte order, hence the ntohs.
        socklen_t length = sizeof(address);
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(_fd); }
    uint16_t Port() const { return _port; }

private:
    int _fd = -1;
    uint16_t _port = 0;
};

TEST(CPingTest, AddressZeroFailsWithoutAnAttempt)
{
    CPing ping(1);
    EXPECT_FALSE(ping.Ping(0, 20));
}

TEST(CPingTest, TcpFallbackAnswersForAListeningServer)
{
    Listener listener;
    CPing ping(listener.Port(), CPing::Mode::TcpOnly);
    ping.SetTimeout(500);
    EXPECT_TRUE(ping.Ping(inet_addr("127.0.0.1"), 1));
}

TEST(CPingTest, LoopbackAnswersInEveryMode)
{
    // ICMP where the process may open a socket for it, else TCP (a refused
    // connect still proves the host is there).
    CPing ping(1);
    EXPECT_TRUE(ping.Ping(inet_addr("127.0.0.1"), 2));
}

// Every failed echo is followed by the rest of its 500 ms, the last one
// too, so a lost server costs the count times at least 500 ms.
TEST(CPingTest, FailedAttemptsArePacedIncludingTheLast)
{
    struct Case {
        const char* name;
        int32_t attempts;
        int32_t answeredAttempt; // 0: none
        // Fake time one echo takes. The expected sleep is 500 minus this: 200 gives 300, and 500
        // gives no sleep.
        int64_t echoMs;
        bool result;
        std::vector<int64_t> sleeps;
    };
    const Case cases[] = {
        {"one lost echo", 1, 0, 0, false, {500}},
        {"three lost echoes", 3, 0, 0, false, {500, 500, 500}},
        {"slow lost echoes", 3, 0, 200, false, {300, 300, 300}},
        {"echoes at the time-out", 2, 0, 500, false, {}},
        {"third of twenty answers", 20, 3, 0, true, {500, 500}},
        {"first answers", 20, 1, 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clock, sleep and echo share this variable, so time moves only when CPing sleeps or sends
        // an echo.
        int64_t now = 1000;
        int32_t echoes = 0;
        std::vector<int64_t> sleeps;
        CPing::Seams seams;
        seams.nowMs = [&now] { return now; };
        seams.sleepMs = [&](int64_t ms) {
            sleeps.push_back(ms);
            now += ms;
        };
        seams.echo = [&](uint32_t) {
            now += c.echoMs;
            // Counts from 1, so 0 never matches and each echo is lost; with 3, two echoes fail and
            // cause two sleeps.
            return ++echoes == c.answeredAttempt;
        };
        CPing ping(1, CPing::Mode::TcpOnly, seams);
        EXPECT_EQ(ping.Ping(inet_addr("192.0.2.1"), c.attempts), c.result);
        EXPECT_EQ(sleeps, c.sleeps);
        if (!c.result) {
            EXPECT_GE(now - 1000, int64_t{c.attempts} * CPing::kAttemptPeriodMs);
        }
    }
}

TEST(CComputerTest, UnresolvableNameIsLookedUpTenTimesAtMost)
{
    int lookUps = 0;
    CComputer computer([&lookUps](uint32_t) {
        ++lookUps;
        // An empty name counts as a failed look-up, so the next GetHostName tries again until the
        // limit is used up.
        return std::string();
    });
    computer.SetAddress("192.0.2.7");
    std::string name;
    for (int i = 0; i < 15; ++i)
        EXPECT_FALSE(computer.GetHostName(name));
    EXPECT_EQ(lookUps, CComputer::kMaxResolveAttempts);
}

TEST(CComputerTest, NamesAndAddresses)
{
    CComputer computer([](uint32_t address) { return address == inet_addr("192.0.2.8") ? "IOSRV1" : ""; });
    computer.SetAddress("192.0.2.8");
    std::string text;
    EXPECT_TRUE(computer.GetAddressText(text));
    EXPECT_EQ(text, "192.0.2.8");
    EXPECT_TRUE(computer.IsHostName("iosrv1"));
    EXPECT_FALSE(computer.IsHostName("iosrv2"));
    // Emptying the host name also drops the address, so GetAddressText must fail and clear the
    // text of the earlier call.
    computer.SetHostName("");
    EXPECT_FALSE(computer.GetAddressText(text));
    EXPECT_EQ(text, "");
}

} // namespace
