/*
 * Runs the gRPC transport and the proxy above it against a simulator, in most tests one in a
 * process of its own. A call goes from IoServerProxy through GrpcIoTransport to the simulator,
 * while SimulatorControlClient tells that same simulator over its own connection how to misbehave:
 * delay, cut short, refuse or drop. The tests then compare the status the proxy answers, the
 * caller's output records and the link states the observer collected. Further tests cover the
 * addresses dialled, the time-out table, the simulator program itself and its demo channel file.
 */
#include "IoRoundTrip.h"
#include "SimulatorProcess.h"

#include "connection/AlarmRecords.h"
#include "connection/ChannelRecords.h"
#include "connection/GrpcIoTransport.h"
#include "connection/IoCallTimeout.h"
#include "connection/IoServerProxy.h"
#include "connection/IoStatus.h"
#include "ioserver-sim/ChannelFile.h"
#include "ioserver-sim/SimulatorControlClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// A position numbers a method of the server: a delay or reply set for this one takes effect on the
// proxy's UpdateChannelData.
constexpr int32_t kUpdateChannelData = 84;
constexpr int32_t kCheckServer = 6;
constexpr int64_t kShortTimeoutMs = 300;

// Lays out a record as the raw bytes a scripted reply carries; the fields other than the value
// stay zero.
std::vector<uint8_t> UpdateRecordBytes(double value)
{
    _CHANUPDATERECORD record{};
    record.value = value;
    std::vector<uint8_t> bytes(sizeof(record));
    std::memcpy(bytes.data(), &record, sizeof(record));
    return bytes;
}

// The round-trip controls of a simulator in another process.
class RemoteRoundTripControls : public IoRoundTripControls {
public:
    explicit RemoteRoundTripControls(SimulatorControlClient& client)
        : _client(client)
    {}
    void SetScriptedReply(int32_t position, const std::vector<uint8_t>& outBlocks) override
    {
        // The interface returns nothing, so a control the simulator did not accept is reported
        // here as a test failure.
        EXPECT_TRUE(_client.SetScriptedReply(position, outBlocks));
    }
    void SetForcedStatusAfterApplying(int32_t position, int32_t status) override
    {
        EXPECT_TRUE(_client.SetForcedStatusAfterApplying(position, status));
    }
    void ClearCallLog() override { EXPECT_TRUE(_client.ClearCallLog()); }
    std::vector<IoServerSimulator::LoggedCall> CallLog() override
    {
        auto log = _client.CallLog();
        EXPECT_TRUE(log.has_value());
        // A log that could not be fetched has already failed the test above; the empty one lets
        // the round trip go on to its end.
        return log.value_or(std::vector<IoServerSimulator::LoggedCall>{});
    }

private:
    // Borrowed, so the client must outlive this object.
    SimulatorControlClient& _client;
};

// A started ioserver-sim with its test controls and a client transport that
// records every state it goes through.
class GrpcTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 leaves the choice of port to the start, so everything after it asks the simulator
        // for the real one.
        ASSERT_TRUE(simulator.Start(0, {"--test-controls", "--manual-clock"})) << simulator.StderrText();
        controls.emplace("127.0.0.1", simulator.Port());
        transport.emplace(GrpcIoTransport::Settings{"127.0.0.1", simulator.Port(), kShortTimeoutMs, 5000});
        // Set before Connect, so that the first Connecting is recorded too. The lock is needed
        // because a loss can be reported while the test's own thread is only polling.
        transport->SetStateObserver([this](IoLinkState state) {
            std::lock_guard lock(statesMutex);
            states.push_back(state);
        });
        proxy.emplace(*transport);
        ASSERT_TRUE(transport->Connect());
    }

    // Answers a copy taken under the lock, so a comparison is not disturbed by a state arriving
    // meanwhile.
    std::vector<IoLinkState> States()
    {
        std::lock_guard lock(statesMutex);
        return states;
    }

    SimulatorProcess simulator;
    std::optional<SimulatorControlClient> controls;
    std::optional<GrpcIoTransport> transport;
    std::optional<IoServerProxy> proxy;
    std::mutex statesMutex;
    std::vector<IoLinkState> states;
};

TEST_F(GrpcTransportTest, EveryPositionCarriesItsParametersBothWays)
{
    // One shared routine drives all positions; the adapter lets it script and inspect a simulator
    // it can reach only over the wire.
    RemoteRoundTripControls remote(*controls);
    RunEveryPositionRoundTrip(*proxy, remote);
    RunServerStatusRoundTrip(*proxy, remote);
}

TEST_F(GrpcTransportTest, MissedDeadlineAnswersFailureAndTheLateAnswerIsDropped)
{
    ASSERT_TRUE(controls->SetScriptedReply(kUpdateChannelData, UpdateRecordBytes(11.0)));
    // The server holds its answer for 3000 ms while the client gives up after 300 ms. The bound
    // below is 1500 ms, between the two, so it tells a return at the deadline from a wait for the
    // answer.
    ASSERT_TRUE(controls->SetMethodDelayMs(kUpdateChannelData, 10 * kShortTimeoutMs));

    _CHANUPDATERECORD record{};
    // A mark the server is not scripted to send: if the late 11.0 were still written into this
    // record, the last check on it would fail.
    record.value = -1.0;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(proxy->UpdateChannelData(1001, &record), kIoStatusTimedOut);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Back at the deadline, not after the server's answer: wide of both, for a loaded machine.
    EXPECT_LT(elapsed, std::chrono::milliseconds(kShortTimeoutMs * 5));

    // The server answers the abandoned call now; the next call gets its own.
    ASSERT_TRUE(controls->SetMethodDelayMs(kUpdateChannelData, 0));
    // The delay is set to zero first, so the next call is not held in its turn.
    ASSERT_TRUE(controls->ReleaseDelays());
    // A value other than the abandoned call's 11.0, so an answer handed to the wrong call would
    // show.
    ASSERT_TRUE(controls->SetScriptedReply(kUpdateChannelData, UpdateRecordBytes(22.0)));
    _CHANUPDATERECORD next{};
    EXPECT_EQ(proxy->UpdateChannelData(1001, &next), kIoStatusOk);
    EXPECT_EQ(next.value, 22.0);
    EXPECT_EQ(record.value, -1.0);
    // A slow server is not a lost one.
    EXPECT_TRUE(transport->IsConnected());
}

TEST_F(GrpcTransportTest, KilledServerFailsCallsInFlightAndARestartedOneServesAgain)
{
    const uint16_t port = simulator.Port();
    // Calls that would wait far longer than the test if the loss went unseen.
    GrpcIoTransport patient({"127.0.0.1", port, 60000, 5000});
    // A second transport with a 60-second call time-out. The fixture's own would give up after 300
    // ms, and its calls would end as timed out before the kill could be seen.
    ASSERT_TRUE(patient.Connect());
    IoServerProxy patientProxy(patient);
    ASSERT_TRUE(controls->SetMethodDelayMs(kUpdateChannelData, 60000));
    // Emptied so that the count of two awaited below means just the two calls started here.
    ASSERT_TRUE(controls->ClearCallLog());

    std::vector<std::future<int32_t>> inFlight;
    for (int i = 0; i < 2; ++i) {
        // The async policy gives each call a thread of its own. A deferred one would not start
        // before get, and the server would never see two calls at once.
        inFlight.push_back(std::async(std::launch::async, [&patientProxy] {
            _CHANUPDATERECORD record{};
            return patientProxy.UpdateChannelData(1001, &record);
        }));
    }
    // Kill only once both calls reached the server.
    for (int tries = 0; tries < 500; ++tries) {
        const auto log = controls->CallLog();
        // The log may fail to arrive, so it is tested before its size is read. With 10 ms between
        // tries, 500 tries wait about 5 seconds at least.
        if (log && log->size() == 2)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    simulator.Kill();

    for (auto& call : inFlight) {
        // Ten seconds is far below the 60 the calls may wait, so being ready by then means that
        // the loss ended them, not their deadline.
        ASSERT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(call.get(), kIoStatusDisconnected);
    }
    EXPECT_EQ(patient.State(), IoLinkState::Lost);

    // The idle transport learns of the loss from its link.
    for (int tries = 0; tries < 500 && transport->State() == IoLinkState::Connected; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(transport->State(), IoLinkState::Lost);
    int32_t answer = 0;
    // A call begun after the loss was noticed answers unavailable, unlike the calls cut off in
    // flight, which answered disconnected. It does not dial again: only Connect does.
    EXPECT_EQ(proxy->CheckServer(&answer), kIoStatusServerUnavailable);
    // Nothing listens on the port now, so the attempt goes from Connecting to Refused.
    EXPECT_FALSE(transport->Connect());
    EXPECT_EQ(transport->State(), IoLinkState::Refused);

    // The same port as before, since the transport dials the address it was built with. This run
    // has no test controls, so only plain calls follow.
    ASSERT_TRUE(simulator.Start(port)) << simulator.StderrText();
    ASSERT_TRUE(transport->Connect());
    EXPECT_EQ(proxy->CheckServer(&answer), kIoStatusOk);
    EXPECT_EQ(answer, 3);

    // The whole history in order, not just the last state: the call refused while the link was
    // Lost adds no entry, and each of the three Connect calls adds Connecting and then its
    // outcome.
    const std::vector<IoLinkState> expected = {
        IoLinkState::Connecting, IoLinkState::Connected,  IoLinkState::Lost,      IoLinkState::Connecting,
        IoLinkState::Refused,    IoLinkState::Connecting, IoLinkState::Connected,
    };
    EXPECT_EQ(States(), expected);
}

TEST_F(GrpcTransportTest, ServerRefusesAndDropsConnections)
{
    int32_t answer = 0;
    ASSERT_TRUE(controls->DropConnections());
    // The first call after the drop finds the link broken and answers disconnected; the next one
    // finds it already Lost and answers unavailable.
    EXPECT_EQ(proxy->CheckServer(&answer), kIoStatusDisconnected);
    EXPECT_EQ(transport->State(), IoLinkState::Lost);
    EXPECT_EQ(proxy->CheckServer(&answer), kIoStatusServerUnavailable);

    // Here the server still runs and turns the client away itself, yet the transport ends in the
    // same Refused state as when nobody listens.
    ASSERT_TRUE(controls->SetRefuseConnections(true));
    EXPECT_FALSE(transport->Connect());
    EXPECT_EQ(transport->State(), IoLinkState::Refused);

    ASSERT_TRUE(controls->SetRefuseConnections(false));
    EXPECT_TRUE(transport->Connect());
    EXPECT_EQ(proxy->CheckServer(&answer), kIoStatusOk);
}

TEST_F(GrpcTransportTest, TheDeadManControlRaisesTheLastAlarmsFlagsAndAcknowledgingClearsThem)
{
    ASSERT_TRUE(controls->SetKubDeadManFlags(true, true));
    const GroupTable groups{};
    const auto lastAlarmFlags = [&] {
        int32_t count = 0;
        AlarmListEntry entries[4]{};
        // Both start at 7, a value no check expects, so a flag the call left unwritten cannot pass
        // for a 0 or a 1.
        uint8_t first = 7;
        uint8_t second = 7;
        EXPECT_EQ(proxy->GetLastAlarms(&groups, 4, &count, entries, &first, &second), kIoStatusOk);
        return std::make_pair(first, second);
    };
    EXPECT_EQ(lastAlarmFlags(), std::make_pair(uint8_t{1}, uint8_t{1}));
    // Each flag has its own channel: acknowledging 998 clears the first and leaves the second
    // raised, and 999 then clears the second.
    EXPECT_EQ(proxy->AcknowledgeChannel(998, 0, 1, 0, 0, &groups), kIoStatusOk);
    EXPECT_EQ(lastAlarmFlags(), std::make_pair(uint8_t{0}, uint8_t{1}));
    EXPECT_EQ(proxy->AcknowledgeChannel(999, 0, 1, 0, 0, &groups), kIoStatusOk);
    EXPECT_EQ(lastAlarmFlags(), std::make_pair(uint8_t{0}, uint8_t{0}));
}

TEST_F(GrpcTransportTest, TheHealthControlSetsTheRecordsRedundancyAndSwitchingWords)
{
    // Reads both words afresh through the proxy, so each check sees what the server holds after
    // the control before it.
    const auto words = [&] {
        SystemHealthRecord record{};
        EXPECT_EQ(proxy->GetSystemHealthStatus(&record), kIoStatusOk);
        return std::make_pair(record.flag8, record.flag16);
    };
    EXPECT_EQ(words(), std::make_pair(0, 0));
    // The two words are set apart, 1 with 0 and then 0 with 7, so swapped fields or a word left
    // over from the step before would show.
    ASSERT_TRUE(controls->SetHealthWords(1, 0));
    EXPECT_EQ(words(), std::make_pair(1, 0));
    ASSERT_TRUE(controls->SetHealthWords(0, 7));
    EXPECT_EQ(words(), std::make_pair(0, 7));
}

// An answer cut short on the way: the server did the call (a write lands),
// the client answers a failure with its outputs untouched and keeps the link;
// switched off, the same call answers whole.
TEST_F(GrpcTransportTest, AnAnswerCutShortFailsTheCallButNotTheLink)
{
    constexpr uint8_t kUntouched = 0x5A;
    // Exactly representable in binary, so comparing it with == after the trip is sound.
    constexpr double kWritten = 7.25;
    constexpr int32_t kWrittenChannel = 1002;
    // Looks at every byte of the output. An array is taken by reference and keeps its full size,
    // so one changed byte in either of two records counts as touched.
    const auto untouched = [](const auto& output) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&output);
        return std::all_of(bytes, bytes + sizeof(output), [](uint8_t b) { return b == kUntouched; });
    };
    struct Case {
        const char* name;
        int32_t position;
        // Calls with outputs filled with kUntouched; true when the answer came whole.
        std::function<bool(IoServerProxy&, int32_t& status)> call;
        int32_t cutStatus;
        bool writesTheChannel;
    };
    // The write stays last: the check after each case expects to read 7.25 only for the write, and
    // a case following it could still find that value in the channel.
    const Case cases[] = {
        {"a block of channel values", 83,
         [&](IoServerProxy& server, int32_t& status) {
             const int32_t channels[] = {1001, 1002};
             _CHANUPDATERECORD records[2];
             int32_t answered = 0;
             std::memset(records, kUntouched, sizeof(records));
             std::memset(&answered, kUntouched, sizeof(answered));
             status = server.UpdateBlockChannelData(2, channels, records, &answered);
             // The count and the records must change together or not at all; one without the other
             // means that part of a broken answer reached the caller.
             if (untouched(records) != untouched(answered))
                 ADD_FAILURE() << "half an answer applied";
             return answered == 2 && !untouched(records);
         },
         kIoStatusBadStubData, false},
        {"a channel's configuration", 30,
         [&](IoServerProxy& server, int32_t& status) {
             _CHANTEXTRECORD record;
             std::memset(&record, kUntouched, sizeof(record));
             status = server.GetChannelData(0, 1001, &record);
             return !untouched(record);
         },
         kIoStatusBadStubData, false},
        {"a status word", kCheckServer,
         [&](IoServerProxy& server, int32_t& status) {
             int32_t answer = 0;
             // Filled with the pattern rather than left at zero, so the answer of 3 can only come
             // from the server.
             std::memset(&answer, kUntouched, sizeof(answer));
             status = server.CheckServer(&answer);
             return answer == 3;
         },
         kIoStatusBadStubData, false},
        {"a write, which has no out blocks", 72,
         [&](IoServerProxy& server, int32_t& status) {
             _CHANUPDATERECORD record{};
             record.value = kWritten;
             status = server.SetChannelData(kWrittenChannel, &record);
             return status == kIoStatusOk;
         },
         kIoStatusFail, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the first entry of the log is the call made here.
        ASSERT_TRUE(controls->ClearCallLog());
        ASSERT_TRUE(controls->SetCutShort(c.position, true));
        int32_t status = kIoStatusOk;
        EXPECT_FALSE(c.call(*proxy, status));
        EXPECT_EQ(status, c.cutStatus);

        const auto log = controls->CallLog();
        ASSERT_TRUE(log.has_value());
        ASSERT_FALSE(log->empty());
        EXPECT_EQ(log->front().position, c.position);
        EXPECT_TRUE(transport->IsConnected());
        _CHANUPDATERECORD next{};
        EXPECT_EQ(proxy->UpdateChannelData(kWrittenChannel, &next), kIoStatusOk);
        // The server took the call whose answer was cut.
        EXPECT_EQ(next.value == kWritten, c.writesTheChannel);

        ASSERT_TRUE(controls->SetCutShort(c.position, false));
        // The same call again, with its outputs filled anew inside the lambda, so the result does
        // not lean on the failed attempt.
        EXPECT_TRUE(c.call(*proxy, status));
        EXPECT_EQ(status, kIoStatusOk);
    }
    // Two states for the whole run: none of the cut answers made the link drop and reconnect.
    const std::vector<IoLinkState> connectedOnly = {IoLinkState::Connecting, IoLinkState::Connected};
    EXPECT_EQ(States(), connectedOnly);
}

TEST(GrpcTransportAddressTest, OnlyIpv4AddressesAreDialled)
{
    // Among them are a host name, an IPv6 address, one with three parts, one with a part above 255
    // and one with a port attached.
    for (const char* address : {"", "localhost", "::1", "127.0.0", "127.0.0.256", "127.0.0.1:50051"}) {
        SCOPED_TRACE(address);
        GrpcIoTransport transport({address, GrpcIoTransport::kDefaultPort, 300, 300});
        EXPECT_FALSE(transport.Connect());
        EXPECT_EQ(transport.State(), IoLinkState::Refused);
        std::vector<uint8_t> reply;
        // A call on a transport that never connected fails at once with a status rather than
        // trying the address.
        EXPECT_EQ(transport.Call(kCheckServer, {}, reply), kIoStatusServerUnavailable);
    }
}

TEST(IoCallTimeoutTest, MethodsWithTheirOwnTimeOuts)
{
    auto request = [](int32_t first) {
        // Twelve bytes with the number in the first four, which is where the time-out rule looks
        // for it.
        std::vector<uint8_t> bytes(12, 0);
        std::memcpy(bytes.data(), &first, sizeof(first));
        return bytes;
    };
    struct Case {
        int32_t position;
        std::vector<uint8_t> request;
        int64_t expectedMs;
    };
    constexpr int64_t kCall = 1500;
    constexpr int64_t kConnect = 240000;
    // Some positions have a fixed time-out, others one that depends on the request's first number.
    // Position 17 gets 25000 ms for a 3 but the caller's 1500 for a 1, and also for a two-byte
    // request, too short to hold the number. Positions 7 and 68 take the connect time-out.
    const std::vector<Case> cases = {
        {84, request(3), kCall}, {7, {}, kConnect},       {68, {}, kConnect},      {17, request(3), 25000},
        {17, request(1), kCall}, {17, {1, 2}, kCall},     {21, request(0), 5000},  {33, {}, 5000},
        {58, request(3), 30000}, {58, request(2), kCall}, {77, request(3), 30000}, {77, request(0), kCall},
        {61, request(0), 60000}, {62, request(0), 60000}, {96, request(0), 60000}, {78, request(0), 30000},
        {79, request(3), 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(IoCallTimeout::ForCall(c.position, c.request, kCall, kConnect), c.expectedMs);
    }
}

TEST(IoServerSimProgramTest, AnswersItsVersion)
{
    SimulatorProcess program;
    ASSERT_TRUE(program.Spawn({"--version"}));
    const auto line = program.ReadStdoutLine(SimulatorProcess::kStartTimeout);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, "ioserver-sim " ZV_VERSION_STRING_FOR_TESTS);
    // Waiting for the exit shows that the program ends by itself after the line instead of
    // starting to serve.
    EXPECT_EQ(program.WaitForExit(SimulatorProcess::kStartTimeout), 0);
}

TEST(IoServerSimProgramTest, LogsClientsAndStopsCleanlyOnSignals)
{
    for (int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        SimulatorProcess program;
        ASSERT_TRUE(program.Start(0)) << program.StderrText();
        GrpcIoTransport transport({"127.0.0.1", program.Port(), 2000, 5000});
        ASSERT_TRUE(transport.Connect());
        IoServerProxy proxy(transport);
        EXPECT_EQ(proxy.RegisterClient(u"Station\n1"), kIoStatusOk);
        EXPECT_EQ(proxy.DisconnectClient(u"Station\n1"), kIoStatusOk);

        // The client's transport is still open here, so the program must be able to stop with a
        // link up. Exit code 0 tells an orderly stop from a process killed by the signal.
        program.Signal(signalNumber);
        EXPECT_EQ(program.WaitForExit(std::chrono::seconds(10)), 0);
        const std::string log = program.StderrText();
        // The name is the client's: it cannot start a log line of its own.
        EXPECT_NE(log.find("client registered: \"Station?1\""), std::string::npos) << log;
        EXPECT_NE(log.find("client disconnected: \"Station?1\""), std::string::npos) << log;
        EXPECT_NE(log.find("stopped"), std::string::npos) << log;
    }
}

TEST(IoServerSimProgramTest, TestControlsOnlyWhenAskedFor)
{
    SimulatorProcess program;
    ASSERT_TRUE(program.Start(0)) << program.StderrText();
    SimulatorControlClient controls("127.0.0.1", program.Port());
    // Started without the test-controls argument, the program must fail both a control that
    // changes something and one that only reads.
    EXPECT_FALSE(controls.SetForcedStatus(kCheckServer, kIoStatusFail));
    EXPECT_FALSE(controls.CallLog().has_value());

    // The demo channels are served by default.
    GrpcIoTransport transport({"127.0.0.1", program.Port(), 2000, 5000});
    ASSERT_TRUE(transport.Connect());
    IoServerProxy proxy(transport);
    int32_t state = 0;
    EXPECT_EQ(proxy.CheckServer(&state), kIoStatusOk);
    _CHANUPDATERECORD record{};
    EXPECT_EQ(proxy.UpdateChannelData(1001, &record), kIoStatusOk);
}

TEST(DemoChannelFileTest, CoversAnalogueDigitalAlarmAndSensorFailChannels)
{
    SimulatorSetup setup;
    std::string error;
    ASSERT_TRUE(ChannelFile::Load(ZV_DEMO_CHANNEL_FILE, setup, error)) << error;
    EXPECT_GE(setup.channels.size(), 24u);

    IoServerSimulator simulator;
    simulator.LoadSetup(setup);
    // Gathered over all channels: each kind needs one example somewhere in the file, not in every
    // channel. The limit bit counts only on channels that are not digital.
    bool analogue = false, digital = false, limitAlarm = false, sensorFail = false;
    for (const auto& [number, config] : setup.channels) {
        const auto record = simulator.ChannelRecord(number);
        ASSERT_TRUE(record.has_value());
        digital = digital || config.digital;
        analogue = analogue || !config.digital;
        limitAlarm = limitAlarm || (!config.digital && (record->status & kChannelStatusLimit1) != 0);
        sensorFail = sensorFail || (record->status & kChannelStatusSensorFailure) != 0;
    }
    EXPECT_TRUE(analogue);
    EXPECT_TRUE(digital);
    EXPECT_TRUE(limitAlarm);
    EXPECT_TRUE(sensorFail);
}

} // namespace
