/*
 * Runs the client over gRPC against two simulator processes and kills the main one, to show that
 * reads carry on with the back-up. The two channel files differ in their designation letter, which
 * tells the test which server is active. The monitors run by themselves here, so the test polls
 * for a state with WaitUntil instead of stepping cycles.
 */
#include "SimulatorClientFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <fstream>
#include <sstream>

namespace {

constexpr int32_t kPosUpdateChannelData = 84;
constexpr int32_t kDemoChannel = 1001;

template <class Predicate>
bool WaitUntil(Predicate predicate, std::chrono::seconds limit = std::chrono::seconds(30))
{
    // The predicate is asked before the deadline is looked at, so it runs at least once. A slow
    // predicate can overrun the limit, since it is not interrupted.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::filesystem::path ChannelFileWithDesignation(char designation)
{
    std::ifstream demo(ZV_DEMO_CHANNEL_FILE);
    std::stringstream text;
    text << demo.rdbuf();
    std::string content = text.str();
    const std::string key = "designation = A";
    const std::size_t at = content.find(key);
    // Only the last character of the key's first occurrence is replaced: the key has 15
    // characters, so the letter sits at offset 14 and 'B' gives "designation = B". Without the key
    // the text is copied unchanged.
    if (at != std::string::npos)
        content[at + key.size() - 1] = designation;
    const std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("client-grpc-" + std::to_string(::getpid()) + "-" + designation + ".txt");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // simulator opens it.
    std::ofstream(path) << content;
    return path;
}

TEST(ServerConnectionGrpcTest, ClientCarriesOnAgainstTheBackupWhenTheMainServerDies)
{
    const std::filesystem::path mainFile = ChannelFileWithDesignation('A');
    const std::filesystem::path backupFile = ChannelFileWithDesignation('B');
    SimulatorProcess main;
    SimulatorProcess backup;
    ASSERT_TRUE(main.Start(0, {"--channels", mainFile.string()}));
    ASSERT_TRUE(backup.Start(0, {"--channels", backupFile.string()}));
    // The ports are read only after both processes have started, then copied into the factories,
    // where slot 1 takes ports[0].
    const std::array<uint16_t, 2> ports{main.Port(), backup.Port()};

    RecordingStatusSink sink;
    FakePinger pinger; // both servers share 127.0.0.1
    // This address stays reachable after the main server is killed, so the ping cannot reveal the
    // loss; it has to show in the calls.
    pinger.SetReachable(inet_addr("127.0.0.1"), true);
    FakeClientTimeZoneSystem timeZoneSystem;
    QuickMonitorClock clock;
    CServerConnection connection(2000, 500, {&sink, &pinger, &timeZoneSystem, &clock});
    connection.SetClientIdentity(u"PC1", std::filesystem::temp_directory_path());
    for (int32_t slot = 1; slot <= 2; ++slot)
        connection.SetServerFactory(
            slot, GrpcServerFactory([ports](int32_t n) { return ports[static_cast<std::size_t>(n - 1)]; }, 2000));
    connection.EnableSlotMonitoring(CServerConnection::kMainAndBackup);
    ASSERT_TRUE(connection.StartServer(1, "127.0.0.1"));
    ASSERT_TRUE(connection.StartServer(2, "127.0.0.1"));
    ASSERT_TRUE(WaitUntil([&] { return connection.IsSlotActive(1) && connection.IsSlotActive(2); }));

    const auto readChannel = [&] {
        // The record starts zeroed, so a time stamp other than 0 shows that data was filled in,
        // beyond the call reporting success.
        _CHANUPDATERECORD record{};
        const bool ok = connection.CallReader(
            kSelectActive, ServerTestKind::Usable, kPosUpdateChannelData, connection.CallTimeoutMs(),
            [](IIoServer& server, _CHANUPDATERECORD& out) { return server.UpdateChannelData(kDemoChannel, &out); },
            record);
        return ok && record.timeStamp != 0;
    };
    const auto activeDesignation = [&] {
        int32_t state = 0;
        // Starts at 0, which matches neither letter, so a query that fills in nothing fails the
        // comparison.
        char16_t designation = 0;
        connection.GetActiveServer(kSelectActive, state, &designation, nullptr);
        return designation;
    };
    ASSERT_TRUE(readChannel());
    EXPECT_EQ(activeDesignation(), u'A');

    main.Kill();
    // Every read while the monitor notices goes on to the back-up.
    bool everyReadAnswered = true;
    ASSERT_TRUE(WaitUntil([&] {
        // readChannel stands left of the && so that a read is made in each round even after one
        // has failed; the other order would skip it. One failure keeps the flag false.
        everyReadAnswered = readChannel() && everyReadAnswered;
        return !connection.IsServerAnswering(1);
    }));
    EXPECT_TRUE(everyReadAnswered);
    EXPECT_TRUE(readChannel());
    EXPECT_EQ(activeDesignation(), u'B');
    EXPECT_TRUE(connection.HasActiveServer(kSelectActive));

    connection.Shutdown();
    EXPECT_FALSE(connection.HasInterface(2));
    std::filesystem::remove(mainFile);
    std::filesystem::remove(backupFile);
}

} // namespace
