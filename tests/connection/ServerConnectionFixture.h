/*
 * Runs a client connection against three simulated servers in the test's own process, with fake
 * ping, clock and time zone system in place of the real ones. SetUp resets the fakes, makes the
 * servers and hands the connection raw pointers to the fakes, plus a factory for each slot that
 * builds a path to that slot's server. Start and RunCycle then step the monitors and return with
 * them blocked on the clock, so a test reads settled results. TearDown frees blocked monitors and
 * held calls before the connection goes. A second fixture sends the log into the same folder.
 */
#pragma once

#include "connection/CServerConnection.h"
#include "connection/InProcessIoTransport.h"
#include "connection/IoServerDispatcher.h"
#include "connection/IoServerProxy.h"
#include "ioserver-sim/IoServerSimulator.h"

#include "SystemUtilities/CQORLog.h"
#include "connection/FakeClientTimeZoneSystem.h"
#include "connection/FakePinger.h"
#include "connection/RecordingStatusSink.h"
#include "connection/SteppedMonitorClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// A client with three simulated servers (main, back-up, local) reached
// in-process. The monitors run on a stepped clock and a fake ping, so tests
// run them cycle by cycle.
class ServerConnectionFixture : public ::testing::Test {
protected:
    static constexpr int64_t kCallTimeoutMs = 300;

    // The connection's remote-call time-out; a fixture for long calls
    // gives more.
    virtual int64_t CallTimeoutMs() const { return kCallTimeoutMs; }

    // Each interface owns its own path to the server and shares the server.
    struct ServerLink {
        // The parameter is moved from at once, so the later initialisers use the member simulator
        // instead.
        explicit ServerLink(std::shared_ptr<IoServerSimulator> server)
            : simulator(std::move(server))
            , dispatcher(*simulator)
            , transport(dispatcher, simulator.get())
            , proxy(transport)
        {}
        // Declaration order is construction order: dispatcher, transport and proxy are each built
        // on a field above them, so reordering the fields would hand out references to objects not
        // yet built.
        std::shared_ptr<IoServerSimulator> simulator;
        IoServerDispatcher dispatcher;
        InProcessIoTransport transport;
        IoServerProxy proxy;
    };

    void SetUp() override
    {
        // The process id and test name keep test processes that run side by side out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path()
            / ("client-test-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        clock.Reset();
        {
            // The fake is a field that outlives one connection, and a test may call TearDown and
            // SetUp again on the same object, so its values are put back by hand, under its own
            // mutex.
            std::lock_guard lock(timeZoneSystem.mutex);
            timeZoneSystem.zone = TimeZoneRecord{};
            timeZoneSystem.appliedZones.clear();
            timeZoneSystem.clockSetTo.clear();
            timeZoneSystem.knowsZones = true;
            timeZoneSystem.applyError = 0;
            timeZoneSystem.refusals = -1;
            timeZoneSystem.refusalSaid = false;
            timeZoneSystem.clockSets = true;
        }
        for (std::size_t i = 0; i < 3; ++i)
            servers[i] = std::make_shared<IoServerSimulator>();
        connection = std::make_unique<CServerConnection>(
            CallTimeoutMs(), 500, CServerConnection::Services{&sink, &pinger, &timeZoneSystem, &clock});
        connection->SetClientIdentity(u"PC1/SCREEN1", folder);
        for (int32_t slot = 1; slot <= 3; ++slot) {
            pinger.SetReachable(Address(slot), true);
            // Slots count from 1 and the array from 0, so slot 3 gets servers[2]. A new call
            // builds a new link to the same simulator, whose state therefore outlasts a reconnect.
            connection->SetServerFactory(slot, [this](int32_t n, const std::string&, std::shared_ptr<IIoServer>& out) {
                auto link = std::make_shared<ServerLink>(servers[static_cast<std::size_t>(n - 1)]);
                if (!link->transport.Connect())
                    return static_cast<int32_t>(0x800706BAu);
                // The pointer shows the proxy but owns the whole link, so dispatcher and transport
                // live as long as the client holds the interface.
                out = std::shared_ptr<IIoServer>(link, &link->proxy);
                return 0;
            });
        }
    }

    void TearDown() override
    {
        // Monitors waiting on the stepped clock and calls held by a simulator must be let go
        // first, or they could still be stuck while the connection is taken down.
        clock.FreeRun();
        for (auto& server : servers)
            server->ReleaseDelays();
        connection.reset();
        // The executor is static and outlives the connection, so work left on it gets up to ten
        // seconds to end before the folder and the fakes go.
        CServerConnection::Executor().WaitIdle(std::chrono::seconds(10));
        // The error_code overload keeps a failed delete from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // inet_addr gives network byte order. The fake ping is keyed by this number, while StartServer
    // gets the text, so both must come from AddressText.
    static uint32_t Address(int32_t slot) { return inet_addr(AddressText(slot).c_str()); }
    static std::string AddressText(int32_t slot) { return "10.0.0." + std::to_string(slot); }
    IoServerSimulator& Server(int32_t slot) { return *servers[static_cast<std::size_t>(slot - 1)]; }

    // Starts the slots' monitors and lets each run its first cycle, in the
    // order given.
    void Start(std::initializer_list<int32_t> slots)
    {
        for (const int32_t slot : slots) {
            connection->EnableSlotMonitoring(slot);
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_TRUE(connection->StartServer(slot, AddressText(slot)));
            ASSERT_TRUE(clock.WaitBlocked(slot));
        }
    }

    // One more monitor cycle of the slot: the rest of its sleeps, then the
    // cycle's work up to its first sleep.
    void RunCycle(int32_t slot)
    {
        ASSERT_TRUE(clock.WaitBlocked(slot));
        // A changed ping count marks the new cycle, so the number of sleeps in a cycle need not be
        // known: with 5 pings counted, sleeps are released one by one until the count moves on. A
        // monitor that stopped pinging would keep this loop going.
        const int pings = pinger.Pings(Address(slot));
        while (pinger.Pings(Address(slot)) == pings) {
            clock.ReleaseOne(slot);
            ASSERT_TRUE(clock.WaitBlocked(slot));
        }
    }

    void RunCycles(std::initializer_list<int32_t> slots, int times = 1)
    {
        // The slots take turns: {1, 2} with times 2 runs 1, 2, 1, 2.
        for (int i = 0; i < times; ++i) {
            for (const int32_t slot : slots)
                RunCycle(slot);
        }
    }

    static bool Logged(const IoServerSimulator& server, int32_t position)
    {
        // A call counts as soon as it is in the log, even while a delay still holds it, and stays
        // there until the log is cleared.
        for (const auto& call : server.CallLog()) {
            if (call.position == position)
                return true;
        }
        return false;
    }

    std::filesystem::path folder;
    std::array<std::shared_ptr<IoServerSimulator>, 3> servers;
    RecordingStatusSink sink;
    FakePinger pinger;
    FakeClientTimeZoneSystem timeZoneSystem;
    SteppedMonitorClock clock;
    // Declared last and so destroyed first, because it holds pointers to the fakes above.
    std::unique_ptr<CServerConnection> connection;
};

// The same client with its diagnostic log written into the test's folder.
class LoggedServerConnectionFixture : public ServerConnectionFixture {
protected:
    void SetUp() override
    {
        // The base goes first because it creates the folder the log is written to.
        ServerConnectionFixture::SetUp();
        CQORLog::SetLogPath(folder);
    }
    void TearDown() override
    {
        // The log path is taken back before the base deletes the folder.
        CQORLog::SetLogPath({});
        ServerConnectionFixture::TearDown();
    }

    // Every log file of the folder, one after another.
    std::string LogText() const
    {
        std::string text;
        // The iterator gives files in no set order, so text from different files need not follow
        // in time.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".log") {
                std::ifstream file(entry.path());
                std::stringstream content;
                content << file.rdbuf();
                text += content.str();
            }
        }
        return text;
    }
};
