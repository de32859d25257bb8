/*
 * Turns calls on the simulator's test controls into blocking gRPC requests. The constructor sets
 * up one channel and stub, which the methods share; a method fills a request message and passes it
 * with the matching stub method to Invoke. Invoke gives the call a fresh context and deadline and
 * reduces its status to a bool, so a refusal by the server and a timeout look alike to the caller.
 * CallLog is the one method that also reads data back.
 */
#include "ioserver-sim/SimulatorControlClient.h"

#include "ioserver.grpc.pb.h"

#include <grpcpp/grpcpp.h>

#include <chrono>

namespace {

namespace rpc = zentavial::ioserver;

constexpr int64_t kControlTimeoutMs = 5000;

// Several controls share this message. Those that only clear something send 0 as the value, and
// the service reads just the position.
rpc::PositionValue PositionValueOf(int32_t position, int64_t value)
{
    rpc::PositionValue message;
    message.set_position(position);
    message.set_value(value);
    return message;
}

} // namespace

struct SimulatorControlClient::Stub {
    std::unique_ptr<rpc::SimulatorControl::Stub> stub;

    // Method is a pointer to a member of the generated stub, so one template serves requests and
    // replies of different types. The context is created here because gRPC allows a ClientContext
    // to be used for one call only.
    template <class Request, class Reply, class Method>
    bool Invoke(Method method, const Request& request, Reply& reply)
    {
        grpc::ClientContext context;
        // On the monotonic clock: a step of the PC's clock does not end it.
        context.set_deadline(
            gpr_time_add(gpr_now(GPR_CLOCK_MONOTONIC), gpr_time_from_millis(kControlTimeoutMs, GPR_TIMESPAN)));
        return ((*stub).*method)(&context, request, &reply).ok();
    }

    // For controls whose reply carries nothing: the Empty message is received and dropped, and
    // only success is passed on.
    template <class Request, class Method>
    bool Invoke(Method method, const Request& request)
    {
        rpc::Empty reply;
        return Invoke(method, request, reply);
    }
};

SimulatorControlClient::SimulatorControlClient(const std::string& address, uint16_t port)
    : _stub(std::make_unique<Stub>())
{
    grpc::ChannelArguments args;
    // Connects directly even where the environment names an HTTP proxy, which could not be
    // expected to reach a local simulator.
    args.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
    // gRPC accepts only 4 MB per received message by default, which a long call log could exceed.
    args.SetMaxReceiveMessageSize(64 * 1024 * 1024);
    args.SetMaxSendMessageSize(64 * 1024 * 1024);
    // The ipv4 scheme takes a numeric address, not a host name. Creating the channel does not wait
    // for a connection, so a simulator that is not running shows up as false from the first
    // control, not as an error here.
    _stub->stub = rpc::SimulatorControl::NewStub(grpc::CreateCustomChannel(
        "ipv4:" + address + ":" + std::to_string(port), grpc::InsecureChannelCredentials(), args));
}

SimulatorControlClient::~SimulatorControlClient() = default;

bool SimulatorControlClient::SetMethodDelayMs(int32_t position, int64_t delayMs)
{
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetMethodDelay, PositionValueOf(position, delayMs));
}

bool SimulatorControlClient::ReleaseDelays()
{
    return _stub->Invoke(&rpc::SimulatorControl::Stub::ReleaseDelays, rpc::Empty());
}

// A negative status is widened with its sign: -1 travels as the 64-bit value -1, which the service
// accepts and narrows back to -1.
bool SimulatorControlClient::SetForcedStatus(int32_t position, int32_t status)
{
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetForcedStatus, PositionValueOf(position, status));
}

bool SimulatorControlClient::SetForcedStatusAfterApplying(int32_t position, int32_t status)
{
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetForcedStatusAfterApplying, PositionValueOf(position, status));
}

bool SimulatorControlClient::ClearForcedStatus(int32_t position)
{
    return _stub->Invoke(&rpc::SimulatorControl::Stub::ClearForcedStatus, PositionValueOf(position, 0));
}

bool SimulatorControlClient::SetScriptedReply(int32_t position, const std::vector<uint8_t>& outBlocks)
{
    rpc::ScriptedReply request;
    request.set_position(position);
    request.set_out_blocks(outBlocks.data(), outBlocks.size());
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetScriptedReply, request);
}

bool SimulatorControlClient::ClearScriptedReply(int32_t position)
{
    return _stub->Invoke(&rpc::SimulatorControl::Stub::ClearScriptedReply, PositionValueOf(position, 0));
}

// The flag tells a limit of 0 from no limit, as both send the value 0.
bool SimulatorControlClient::SetAnswerLimit(std::optional<int32_t> limit)
{
    rpc::Limit request;
    request.set_enabled(limit.has_value());
    request.set_value(limit.value_or(0));
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetAnswerLimit, request);
}

bool SimulatorControlClient::SetCutShort(int32_t position, bool on)
{
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetCutShort, PositionValueOf(position, on ? 1 : 0));
}

bool SimulatorControlClient::SetRefuseConnections(bool refuse)
{
    rpc::Flag request;
    request.set_value(refuse);
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetRefuseConnections, request);
}

bool SimulatorControlClient::DropConnections()
{
    return _stub->Invoke(&rpc::SimulatorControl::Stub::DropConnections, rpc::Empty());
}

// Takes an absolute time in milliseconds, while SetClockOffsetMs sends a difference in the same
// message type; the stub method alone tells them apart.
bool SimulatorControlClient::SetClockMs(int64_t nowMs)
{
    rpc::Clock request;
    request.set_ms(nowMs);
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetClock, request);
}

bool SimulatorControlClient::SetClockOffsetMs(int64_t offsetMs)
{
    rpc::Clock request;
    request.set_ms(offsetMs);
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetClockOffset, request);
}

// An empty vector means the simulator logged no calls; nullopt means the log could not be fetched.
// The parameters are copied out byte for byte, so the result outlives the reply.
std::optional<std::vector<IoServerSimulator::LoggedCall>> SimulatorControlClient::CallLog()
{
    rpc::CallLog reply;
    if (!_stub->Invoke(&rpc::SimulatorControl::Stub::GetCallLog, rpc::Empty(), reply))
        return std::nullopt;
    std::vector<IoServerSimulator::LoggedCall> calls;
    for (const rpc::LoggedCall& call : reply.calls())
        calls.push_back({call.position(), std::vector<uint8_t>(call.in_params().begin(), call.in_params().end())});
    return calls;
}

bool SimulatorControlClient::ClearCallLog()
{
    return _stub->Invoke(&rpc::SimulatorControl::Stub::ClearCallLog, rpc::Empty());
}

bool SimulatorControlClient::SetServerState(int32_t state)
{
    rpc::ServerState request;
    request.set_state(state);
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetServerState, request);
}

// Also false when the simulator answers that it has no such channel.
bool SimulatorControlClient::SetChannelValue(int32_t channel, double value)
{
    rpc::ChannelValue request;
    request.set_channel(channel);
    request.set_value(value);
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetChannelValue, request);
}

bool SimulatorControlClient::SetKubDeadManFlags(bool first, bool second)
{
    rpc::DeadManFlags request;
    request.set_first(first);
    request.set_second(second);
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetKubDeadManFlags, request);
}

bool SimulatorControlClient::StartDownload(int32_t processors, int64_t durationMs)
{
    rpc::DownloadRun request;
    request.set_processors(processors);
    request.set_duration_ms(durationMs);
    return _stub->Invoke(&rpc::SimulatorControl::Stub::StartDownload, request);
}

bool SimulatorControlClient::SetHealthWords(int32_t word8, int32_t word16)
{
    rpc::HealthWords request;
    request.set_word8(word8);
    request.set_word16(word16);
    return _stub->Invoke(&rpc::SimulatorControl::Stub::SetHealthWords, request);
}
