// What a suite that dies of a fault leaves behind: its servers end with it,
// and its log names the failing thread's frames. The suite starts itself
// once more as a station that aborts once its servers run.
#include "operator/SuiteProcesses.h"

#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Wide: a loaded machine starts a station slowly.
constexpr int kStationWaitMs = 120000;
constexpr int kServerEndWaitMs = 30000;

// Gone, or ended and not yet reaped by whoever took it over.
bool Ended(qint64 id)
{
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

} // namespace

int SuiteProcesses::AbortWithServersRunning()
{
    OperatorStation station;
    std::string error;
    if (!station.Prepare(error, OperatorStation::Kind::kWithoutServers)) {
        std::fprintf(stderr, "operator suite: %s\n", error.c_str());
        return 1;
    }
    std::printf("work %s\n", station.Work().c_str());
    for (const qint64 id : station.ServerProcessIds())
        std::printf("server %lld\n", static_cast<long long>(id));
    std::fflush(stdout);
    std::abort();
}

TEST(SuiteProcesses, ASuiteThatAbortsTakesItsServersWithItAndNamesItsFrames)
{
    QProcess suite;
    suite.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--abort-with-servers")});
    ASSERT_TRUE(suite.waitForFinished(kStationWaitMs)) << "the station did not start and abort";
    const std::string told = suite.readAllStandardOutput().toStdString();
    const std::string log = suite.readAllStandardError().toStdString();
    std::vector<qint64> servers;
    std::filesystem::path work;
    std::istringstream lines(told);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("server ", 0) == 0)
            servers.push_back(std::stoll(line.substr(7)));
        else if (line.rfind("work ", 0) == 0)
            work = line.substr(5);
    }
    EXPECT_EQ(suite.exitStatus(), QProcess::CrashExit) << told << log;
    // The bus, the main and back-up IO servers and the messaging server.
    EXPECT_EQ(servers.size(), 4u) << told << log;
    const bool allEnded = OperatorDriver::WaitFor(
        [&servers] { return std::all_of(servers.begin(), servers.end(), [](qint64 id) { return Ended(id); }); },
        kServerEndWaitMs);
    for (const qint64 id : servers) {
        EXPECT_TRUE(Ended(id)) << "server " << id << " outlived the suite";
        if (!Ended(id))
            ::kill(static_cast<pid_t>(id), SIGKILL);
    }
    EXPECT_TRUE(allEnded);
    // The trace names the thread and, by the dynamic symbols, its frames.
    EXPECT_NE(log.find("operator suite: fatal signal 6 (ABRT) on thread"), std::string::npos) << log;
    EXPECT_NE(log.find("(the main thread)"), std::string::npos) << log;
    EXPECT_NE(log.find("(main+0x"), std::string::npos) << log;
    EXPECT_NE(log.find("operator suite: end of the failing thread's frames"), std::string::npos) << log;
    std::error_code ignored;
    if (!work.empty() && work.filename().string().rfind("zentavial-operator.", 0) == 0)
        std::filesystem::remove_all(work, ignored);
}
