/*
 * Drives a CLocalTCP client over a real loopback socket and checks both ends of the line: the
 * request frames a LoopbackPanelPcDevice recorded, and the values the client's getters report. The
 * client works on its own thread, so the tests change the device or call a setter and then poll,
 * either until a getter shows the value or until more reads have reached the device. A getter
 * follows the state register read back, not the value set, which is why refused writes and
 * unanswered reads can be told apart from successful ones. The fixture sends the log to a folder
 * per test, so that a stop can also be judged by what was logged.
 */
#include "connection/LocalDevices/CLocalTCP.h"

#include "SystemUtilities/CQORLog.h"
#include "connection/LocalDevices/LoopbackPanelPcDevice.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Frame = std::vector<uint8_t>;

// Far beyond any cycle, reconnect pause or socket time-out of these tests.
constexpr auto kPatience = std::chrono::seconds(30);

// Tests the condition before the deadline, so one that already holds returns at once, and sleeps
// 10 ms between tries. The condition runs on the test's thread.
bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The frame after its transaction id, which libmodbus counts on its own.
Frame WithoutTransactionId(const Frame& frame)
{
    // A frame too short to hold the two id bytes becomes an empty one, since begin() + 2 would lie
    // past its end. An empty frame equals no expected request.
    return frame.size() < 2 ? Frame{} : Frame(frame.begin() + 2, frame.end());
}

// Modbus TCP without the transaction id: protocol 0, length 6, unit 1, function 3 (read holding
// registers), first register 0x0003, one register.
const Frame kReadState = {0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x03, 0x00, 0x01};

bool IsRead(const Frame& frame) { return WithoutTransactionId(frame) == kReadState; }

// Indices count from the start of the whole frame, id included: 7 is the function (6, write single
// register), 8 and 9 the register, 10 and 11 the value. The size is checked first, so the indexing
// stays within the frame. The value is not compared, so any write to that register matches.
bool IsWriteOf(const Frame& frame, uint8_t registerHigh, uint8_t registerLow)
{
    return frame.size() == 12 && frame[7] == 0x06 && frame[8] == registerHigh && frame[9] == registerLow;
}

bool IsHornWrite(const Frame& frame) { return IsWriteOf(frame, 0x00, 0x00); }

bool IsDimmingWrite(const Frame& frame) { return IsWriteOf(frame, 0x01, 0x01); }

// Counts from index `from` to the end; a `from` at or beyond the size gives 0. With an index noted
// earlier, only the requests that came later are counted.
int Count(const std::vector<Frame>& frames, bool (*match)(const Frame&), std::size_t from = 0)
{
    int count = 0;
    for (std::size_t i = from; i < frames.size(); ++i)
        count += match(frames[i]) ? 1 : 0;
    return count;
}

// A loopback port nobody listens on.
int FreePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0 from the initialisation, which lets bind pick a free one; getsockname then
    // tells which. The socket never listens, so it takes no connection itself.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    // The socket address holds the port in network byte order.
    return ntohs(address.sin_port);
}

class CLocalTCPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep the folders of tests running side by side apart.
        folder = std::filesystem::temp_directory_path()
            / ("local-tcp-test-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // Set before a client is created, so that whatever the client logs lands where LogText
        // looks.
        CQORLog::SetLogPath(folder);
    }

    void TearDown() override
    {
        // The client goes before the device it talks to, and the log is pointed away from the
        // folder before the folder is removed.
        client.reset();
        device.reset();
        CQORLog::SetLogPath({});
        // With an error code remove_all does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The pause defaults to 200 ms to keep reconnecting tests short. The device comes first
    // because the client needs its port. Called twice in a test, this would replace the device
    // under a client still running, so reset the client and then the device before calling again.
    void StartAgainstDevice(int32_t reconnectPauseMs = 200)
    {
        device = std::make_unique<LoopbackPanelPcDevice>();
        client = std::make_unique<CLocalTCP>(LocalTcpSettings{"127.0.0.1", device->Port(), reconnectPauseMs});
        client->Start();
    }

    // Waits until the device has answered this many more reads.
    bool WaitForReads(int reads)
    {
        // The count starts at the call, so earlier reads do not satisfy it. It goes by the
        // requests the device recorded, which include reads it refuses or leaves without an
        // answer; tests rely on that to see the worker still trying.
        const int before = Count(device->Requests(), IsRead);
        return WaitUntil([&] { return Count(device->Requests(), IsRead) >= before + reads; });
    }

    // Joins the files in the order the directory yields them, which is unspecified: good for
    // searching a phrase, not for comparing the sequence of entries.
    std::string LogText() const
    {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream file(entry.path());
            std::stringstream content;
            content << file.rdbuf();
            text += content.str();
        }
        return text;
    }

    std::filesystem::path folder;
    std::unique_ptr<LoopbackPanelPcDevice> device;
    std::unique_ptr<CLocalTCP> client;
};

TEST_F(CLocalTCPTest, WritesGoOutAsTheDeviceFramesAndTheStateIsReadBack)
{
    StartAgainstDevice();
    ASSERT_TRUE(WaitForReads(2));
    client->SetHornOutput(2);
    client->SetDimming(0x7F);
    ASSERT_TRUE(WaitUntil([&] { return client->GetHornOutput() == 2 && client->GetDimming() == 0x7F; }));

    const std::vector<Frame> requests = device->Requests();
    std::vector<Frame> writes;
    for (const Frame& frame : requests) {
        // Reading one register and writing one register both take 12 bytes, so another length
        // means another kind of request.
        ASSERT_EQ(frame.size(), 12u);
        if (!IsRead(frame))
            writes.push_back(WithoutTransactionId(frame));
    }
    // Each write appears exactly once, horn before dimming. The horn value 2 goes to register
    // 0x0000 as it is; the dimming level 0x7F goes to register 0x0101 in the high byte, giving
    // 0x7F00.
    const std::vector<Frame> expected = {
        {0x00, 0x00, 0x00, 0x06, 0x01, 0x06, 0x00, 0x00, 0x00, 0x02},
        {0x00, 0x00, 0x00, 0x06, 0x01, 0x06, 0x01, 0x01, 0x7F, 0x00},
    };
    EXPECT_EQ(writes, expected);

    // With nothing to write, every cycle reads and follows the inputs.
    const std::size_t settled = device->Requests().size();
    device->SetDigitalInputs(true, false);
    ASSERT_TRUE(WaitUntil([&] { return client->GetDigitalInput1() == 1; }));
    EXPECT_EQ(client->GetDigitalInput2(), 0);
    device->SetDigitalInputs(false, true);
    ASSERT_TRUE(WaitUntil([&] { return client->GetDigitalInput2() == 1; }));
    EXPECT_EQ(client->GetDigitalInput1(), 0);
    const std::vector<Frame> later = device->Requests();
    // The reads since `settled` are as many as the requests since then, so no write was among
    // them.
    EXPECT_EQ(Count(later, IsRead, settled), static_cast<int>(later.size() - settled));

    // The same values again are no change.
    client->SetHornOutput(2);
    client->SetDimming(0x7F);
    ASSERT_TRUE(WaitForReads(3));
    EXPECT_EQ(Count(device->Requests(), IsRead, settled), static_cast<int>(device->Requests().size() - settled));
}

TEST_F(CLocalTCPTest, StateRegisterDecodesToHornDimmingAndInputs)
{
    struct Case {
        uint16_t state;
        int32_t dimming, horn, input1, input2;
    };
    // The high byte is the dimming level, bit 0 is horn 1, bit 3 horn 2, bits 1 and 2 the inputs.
    // Thus 0x8006 gives dimming 0x80 and both inputs, 0x0009 shows that horn 2 wins over horn 1,
    // and 0x01F0 that bits 4 to 7 change nothing.
    const Case cases[] = {
        {0x0000, 0, 0, 0, 0},    {0x0001, 0, 1, 0, 0},    {0x0008, 0, 2, 0, 0},
        {0x0009, 0, 2, 0, 0},    {0x0002, 0, 0, 1, 0},    {0x0004, 0, 0, 0, 1},
        {0x8006, 0x80, 0, 1, 1}, {0xFF0F, 0xFF, 2, 1, 1}, {0x01F0, 1, 0, 0, 0},
    };
    StartAgainstDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        device->SetRawState(c.state);
        // One read could be seen at the device before the client has stored its answer; the second
        // request shows that the worker is done with the first.
        ASSERT_TRUE(WaitForReads(2));
        EXPECT_EQ(client->GetDimming(), c.dimming);
        EXPECT_EQ(client->GetHornOutput(), c.horn);
        EXPECT_EQ(client->GetDigitalInput1(), c.input1);
        EXPECT_EQ(client->GetDigitalInput2(), c.input2);
    }
}

TEST_F(CLocalTCPTest, WritesAreRepeatedUntilTheReadBackShowsThem)
{
    struct Case {
        const char* name;
        bool (*isWrite)(const Frame&);
        // Switches the refusal on or off. For the horn the device takes the value to refuse, and
        // an empty optional lifts it.
        std::function<void(LoopbackPanelPcDevice&, bool)> refuse;
        std::function<void(CLocalTCP&)> set;
        std::function<bool(const CLocalTCP&)> shown;
    };
    const Case cases[] = {
        {"horn", IsHornWrite,
         [](LoopbackPanelPcDevice& d, bool on) { d.RefuseHorn(on ? std::optional<int>(2) : std::nullopt); },
         [](CLocalTCP& c) { c.SetHornOutput(2); }, [](const CLocalTCP& c) { return c.GetHornOutput() == 2; }},
        {"dimming", IsDimmingWrite, [](LoopbackPanelPcDevice& d, bool on) { d.RefuseDimming(on); },
         [](CLocalTCP& c) { c.SetDimming(200); }, [](const CLocalTCP& c) { return c.GetDimming() == 200; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgainstDevice();
        // Refused before the value is set, so that the very first write already fails to show in
        // the state.
        c.refuse(*device, true);
        c.set(*client);
        // Each refused write is followed by a read and then the write again.
        ASSERT_TRUE(WaitUntil([&] { return Count(device->Requests(), c.isWrite) >= 3; }));
        std::vector<Frame> requests = device->Requests();
        bool sawWrite = false;
        // The last request is left out: if it is a write, the read that follows it may not have
        // arrived yet.
        for (std::size_t i = 0; i + 1 < requests.size(); ++i) {
            if (c.isWrite(requests[i])) {
                EXPECT_TRUE(IsRead(requests[i + 1])) << "request " << i + 1;
                sawWrite = true;
            }
        }
        EXPECT_TRUE(sawWrite);
        // The getter must not echo the value set, as the device has not taken it over.
        EXPECT_FALSE(c.shown(*client));

        c.refuse(*device, false);
        ASSERT_TRUE(WaitUntil([&] { return c.shown(*client); }));
        // Once the value is read back the number of writes must stand still, here over four more
        // reads.
        const int writes = Count(device->Requests(), c.isWrite);
        ASSERT_TRUE(WaitForReads(4));
        EXPECT_EQ(Count(device->Requests(), c.isWrite), writes);
        client.reset();
        device.reset();
    }
}

// Values the device cannot hold are never sent as they are: a dimming level
// beyond 0..255 goes out as the nearest end, a horn output beyond 0..2 as 0,
// and once read back neither is written again.
TEST_F(CLocalTCPTest, ValuesBeyondTheDevicesRangeAreBroughtIntoIt)
{
    struct Case {
        int32_t dimming;
        int32_t horn;
        int32_t shownDimming;
        int32_t shownHorn;
    };
    const Case cases[] = {{256, 3, 255, 0}, {-1, -1, 0, 0}, {1000, 7, 255, 0}};
    StartAgainstDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dimming);
        // Starts each case from 0x40 and 1, a pair that differs from every expected result, so the
        // wait below cannot pass on what the case before left behind.
        client->SetDimming(0x40);
        client->SetHornOutput(1);
        ASSERT_TRUE(WaitUntil([&] { return client->GetDimming() == 0x40 && client->GetHornOutput() == 1; }));
        client->SetDimming(c.dimming);
        client->SetHornOutput(c.horn);
        ASSERT_TRUE(WaitUntil(
            [&] { return client->GetDimming() == c.shownDimming && client->GetHornOutput() == c.shownHorn; }));
        const int dimmingWrites = Count(device->Requests(), IsDimmingWrite);
        const int hornWrites = Count(device->Requests(), IsHornWrite);
        ASSERT_TRUE(WaitForReads(4));
        EXPECT_EQ(Count(device->Requests(), IsDimmingWrite), dimmingWrites);
        EXPECT_EQ(Count(device->Requests(), IsHornWrite), hornWrites);
    }
}

// A read that brings no state decides nothing: a write waiting for its
// check is neither sent again nor taken as shown on the strength of the
// value read before; the first read that answers decides.
TEST_F(CLocalTCPTest, AReadWithoutStateLeavesTheChecksOpen)
{
    StartAgainstDevice();
    ASSERT_TRUE(WaitForReads(2));
    // Refused before the write goes out, so no answered read can settle its check in between.
    device->SetReadsRefused(true);
    device->RefuseHorn(2);
    client->SetHornOutput(2);
    ASSERT_TRUE(WaitUntil([&] { return Count(device->Requests(), IsHornWrite) >= 1; }));
    // These are refused reads; four of them give the client ample chance to repeat the write
    // wrongly.
    ASSERT_TRUE(WaitForReads(4));
    EXPECT_EQ(Count(device->Requests(), IsHornWrite), 1) << "sent again without a read that showed it missing";
    EXPECT_EQ(client->GetHornOutput(), 0);

    // The first answered read shows the horn missing: the write goes again.
    device->SetReadsRefused(false);
    // The horn is still refused here, so the second write fails too; only after the refusal is
    // lifted can a later one show as 2.
    ASSERT_TRUE(WaitUntil([&] { return Count(device->Requests(), IsHornWrite) >= 2; }));
    device->RefuseHorn(std::nullopt);
    ASSERT_TRUE(WaitUntil([&] { return client->GetHornOutput() == 2; }));
}

TEST_F(CLocalTCPTest, ReconnectsAfterTheDeviceGoesAway)
{
    StartAgainstDevice();
    device->SetRawState(0x4001);
    ASSERT_TRUE(WaitUntil([&] { return client->GetDimming() == 0x40; }));
    // Kept because the client's settings name a fixed port: the device that comes back has to
    // listen on the same one.
    const int port = device->Port();

    device.reset();
    // Nobody there: the values read last stay.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // 0x4001 had given dimming 0x40 and horn 1. The 600 ms cover several reconnect pauses of 200
    // ms, so failed attempts must not clear these values either.
    EXPECT_EQ(client->GetDimming(), 0x40);
    EXPECT_EQ(client->GetHornOutput(), 1);

    device = std::make_unique<LoopbackPanelPcDevice>(port);
    device->SetRawState(0x2008);
    ASSERT_TRUE(WaitUntil([&] { return client->GetDimming() == 0x20 && client->GetHornOutput() == 2; }));
    // A write made while the device was away still reaches it.
    device->SetRawState(std::nullopt);
    client->SetDimming(0x11);
    ASSERT_TRUE(WaitUntil([&] { return client->GetDimming() == 0x11; }));
}

TEST_F(CLocalTCPTest, SilentDeviceKeepsTheLastValuesAndIsTriedAgain)
{
    StartAgainstDevice();
    device->SetRawState(0x3302);
    ASSERT_TRUE(WaitUntil([&] { return client->GetDimming() == 0x33; }));

    // Silenced before the state changes, so that 0x4400 cannot be read before the silence begins.
    device->SetSilent(true);
    device->SetRawState(0x4400);
    const int connections = device->Connections();
    // No answer drops the connection and a new one is tried after the pause.
    ASSERT_TRUE(WaitUntil([&] { return device->Connections() > connections; }));
    ASSERT_TRUE(WaitForReads(1));
    // Both values stem from 0x3302: the high byte 0x33 and bit 1 for input 1. The unanswered reads
    // leave them as they were.
    EXPECT_EQ(client->GetDimming(), 0x33);
    EXPECT_EQ(client->GetDigitalInput1(), 1);

    device->SetSilent(false);
    ASSERT_TRUE(WaitUntil([&] { return client->GetDimming() == 0x44; }));

    // A stop while the worker waits for an answer ends within the stop wait.
    device->SetSilent(true);
    // The request has reached the device and gets no answer, so the stop meets a worker in the
    // middle of its wait.
    ASSERT_TRUE(WaitForReads(1));
    EXPECT_TRUE(client->Stop());
    EXPECT_EQ(LogText().find("did not end"), std::string::npos);
}

TEST_F(CLocalTCPTest, LateAnswersCountOnlyWithinTheSocketTimeOut)
{
    StartAgainstDevice();
    device->SetRawState(0x1000);
    ASSERT_TRUE(WaitUntil([&] { return client->GetDimming() == 0x10; }));

    // Late, yet within the time-out: taken.
    device->SetAnswerDelay(std::chrono::milliseconds(400));
    device->SetRawState(0x2000);
    ASSERT_TRUE(WaitUntil([&] { return client->GetDimming() == 0x20; }));

    // Past the time-out: the answer comes after the client gave up on it and
    // is never taken for a later request.
    device->SetAnswerDelay(std::chrono::milliseconds(CLocalTCP::kSocketTimeoutMs + 600));
    device->SetRawState(0x3000);
    ASSERT_TRUE(WaitForReads(4));
    EXPECT_EQ(client->GetDimming(), 0x20);

    // With prompt answers the client finds its way back to the device without a restart, and
    // 0x3000 finally shows as 0x30.
    device->SetAnswerDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(WaitUntil([&] { return client->GetDimming() == 0x30; }));
}

TEST_F(CLocalTCPTest, StartAndStopFollowTheWorker)
{
    CLocalTCP idle(LocalTcpSettings{"127.0.0.1", FreePort()});
    // Stop returns true only when it ended a worker, so it is false before the first start and
    // again on a second stop.
    EXPECT_FALSE(idle.Stop());

    // Nobody listens: the worker sits in the ten-second reconnect pause.
    idle.Start();
    // A second start while the worker runs must add nothing: the one stop below ends it, and the
    // next finds nothing to end.
    idle.Start();
    // Leaves time for the connection to be refused, so that the stop has to interrupt the pause
    // and not the attempt to connect.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(idle.Stop());
    EXPECT_FALSE(idle.Stop());
    EXPECT_EQ(LogText().find("did not end"), std::string::npos);

    // It starts again after a stop.
    device = std::make_unique<LoopbackPanelPcDevice>();
    CLocalTCP again(LocalTcpSettings{"127.0.0.1", device->Port()});
    again.Start();
    device->SetRawState(0x0500);
    ASSERT_TRUE(WaitUntil([&] { return again.GetDimming() == 5; }));
    EXPECT_TRUE(again.Stop());
    // Changed while no worker runs, so a dimming of 6 can only come from the second run.
    device->SetRawState(0x0600);
    again.Start();
    ASSERT_TRUE(WaitUntil([&] { return again.GetDimming() == 6; }));
}

} // namespace
