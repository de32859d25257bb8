/*
 * Two simulator processes run as main and standby; the main is killed and the backup must take
 * over its role. StateOf asks a server for its role over gRPC, once before the kill and repeatedly
 * afterwards.
 */
#include "SimulatorProcess.h"

#include "connection/GrpcIoTransport.h"
#include "connection/IoServerProxy.h"
#include "connection/IoStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The role a server answers, or -1 when it cannot be asked.
int32_t StateOf(uint16_t port)
{
    // A new transport for every question, so no answer rests on a connection opened earlier.
    GrpcIoTransport::Settings settings;
    settings.address = "127.0.0.1";
    settings.port = port;
    settings.callTimeoutMs = 5000;
    settings.connectTimeoutMs = 5000;
    GrpcIoTransport transport(settings);
    if (!transport.Connect())
        return -1;
    IoServerProxy proxy(transport);
    int32_t state = 0;
    char16_t designation = 0;
    int32_t number = 0;
    return proxy.GetActiveServer(&state, &designation, &number) == kIoStatusOk ? state : -1;
}

TEST(BackupTakeOverGrpcTest, StandbyBackupBecomesActiveWhenItsMainGoesAway)
{
    SimulatorProcess main;
    ASSERT_TRUE(main.Start(0));
    SimulatorProcess backup;
    ASSERT_TRUE(
        backup.Start(0, {"--standby-of", "127.0.0.1:" + std::to_string(main.Port()), "--watch-interval-ms", "50"}));
    EXPECT_EQ(StateOf(main.Port()), 3);
    EXPECT_EQ(StateOf(backup.Port()), 1);

    main.Kill();
    // The limit is generous because polling ends as soon as the role changes. A question can
    // itself wait for its 5-second timeouts, so the loop may run somewhat past it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (StateOf(backup.Port()) != 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Asked once more, because the loop also ends when the time is up.
    EXPECT_EQ(StateOf(backup.Port()), 3);
}

} // namespace
