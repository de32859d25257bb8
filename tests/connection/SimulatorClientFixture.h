/*
 * Gives a test a client connection that talks over gRPC to a simulator running as a child process.
 * SetUp starts the process on a free port, hands the connection a factory that dials that port,
 * and returns once the monitor has found the main slot active. The sink, pinger, time zone system
 * and clock are fakes that the connection uses through plain pointers, so they have to outlive it.
 */
#pragma once

#include "SimulatorProcess.h"

#include "connection/CServerConnection.h"
#include "connection/GrpcIoTransport.h"
#include "connection/IMonitorClock.h"
#include "connection/IoServerFactory.h"
#include "connection/IoServerProxy.h"

#include "connection/FakeClientTimeZoneSystem.h"
#include "connection/FakePinger.h"
#include "connection/QuickMonitorClock.h"
#include "connection/RecordingStatusSink.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// Interfaces to ioserver-sim programs over gRPC; portOf names a slot's port.
inline IoServerFactory GrpcServerFactory(std::function<uint16_t(int32_t slot)> portOf, int64_t callTimeoutMs)
{
    // Keeps a transport and the proxy built on it in one allocation, so that both live and die
    // together.
    struct Link {
        explicit Link(GrpcIoTransport::Settings settings)
            : transport(std::move(settings))
            , proxy(transport)
        {}
        // Declared before the proxy because members are built in this order and the proxy's
        // constructor takes the transport.
        GrpcIoTransport transport;
        IoServerProxy proxy;
    };
    return [portOf = std::move(portOf), callTimeoutMs](int32_t slot, const std::string& address,
                                                       std::shared_ptr<IIoServer>& server) {
        GrpcIoTransport::Settings settings;
        settings.address = address;
        settings.port = portOf(slot);
        settings.callTimeoutMs = callTimeoutMs;
        settings.connectTimeoutMs = 5000;
        auto link = std::make_shared<Link>(settings);
        // A failed connect returns a negative code and leaves the caller's server pointer as it
        // was; the link is freed on return.
        if (!link->transport.Connect())
            return static_cast<int32_t>(0x800706BAu);
        // The aliasing constructor makes the pointer address the proxy while it owns the whole
        // link, so the transport stays alive as long as the interface is held.
        server = std::shared_ptr<IIoServer>(link, &link->proxy);
        return 0;
    };
}

// The client on the main slot of an ioserver-sim program with the demo data.
class SimulatorClientFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.Start(0));
        const uint16_t port = simulator.Port();
        // inet_addr gives the address in network byte order, the form in which the fake is asked
        // about it.
        pinger.SetReachable(inet_addr("127.0.0.1"), true);
        connection = std::make_unique<CServerConnection>(
            5000, 500, CServerConnection::Services{&sink, &pinger, &timeZoneSystem, &clock});
        connection->SetClientIdentity(u"PC1", std::filesystem::temp_directory_path());
        connection->SetServerFactory(1, GrpcServerFactory([port](int32_t) { return port; }, 5000));
        connection->EnableSlotMonitoring(CServerConnection::kMainSlot);
        ASSERT_TRUE(connection->StartServer(1, "127.0.0.1"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The slot turns active on a monitor thread, so this polls every 20 ms and gives up after
        // 30 seconds.
        while (!connection->IsSlotActive(1) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(connection->IsSlotActive(1));
    }

    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and then the connection may not
        // exist yet.
        if (connection)
            connection->Shutdown();
    }

    SimulatorProcess simulator;
    RecordingStatusSink sink;
    FakePinger pinger;
    FakeClientTimeZoneSystem timeZoneSystem;
    QuickMonitorClock clock;
    // Declared last and so destroyed first, before the fakes it points to and before the simulator
    // process.
    std::unique_ptr<CServerConnection> connection;
};
