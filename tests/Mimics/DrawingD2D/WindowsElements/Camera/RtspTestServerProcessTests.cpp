#include "RtspTestServerProcess.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

using CameraTests::RtspTestServerProcess;

namespace {

// Gone, or a zombie nobody has reaped yet: it runs no more.
bool HasEnded(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

bool EndsWithin(pid_t pid, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!HasEnded(pid)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace

// The server runs in a process group of its own and ends with its test, also
// when the test binary is killed outright (a server once outlived its test
// binary by 17 minutes).
TEST(RtspTestServerProcess, EndsWithTheTestBinaryThatStartedIt)
{
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t binary = ::fork();
    ASSERT_GE(binary, 0);
    if (binary == 0) {
        // The test binary stand-in: starts the server, names it, then dies
        // without running any destructor.
        ::close(channel[0]);
        auto* server = new RtspTestServerProcess;
        pid_t pid = server->Start() ? static_cast<pid_t>(server->ProcessId()) : 0;
        if (::write(channel[1], &pid, sizeof pid) != static_cast<ssize_t>(sizeof pid))
            ::_exit(1);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    ::close(channel[1]);
    pid_t server = 0;
    const ssize_t got = ::read(channel[0], &server, sizeof server);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(binary, &status, 0), binary);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof server));
    ASSERT_GT(server, 0) << "the server did not start";
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(EndsWithin(server, std::chrono::seconds(60)));
}

TEST(RtspTestServerProcess, StopEndsItsWholeGroup)
{
    RtspTestServerProcess server;
    ASSERT_TRUE(server.Start());
    const auto pid = static_cast<pid_t>(server.ProcessId());
    EXPECT_EQ(::getpgid(pid), pid);
    server.Stop();
    EXPECT_TRUE(EndsWithin(pid, std::chrono::seconds(60)));
}
