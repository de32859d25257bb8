/*
 * Answers the test-control gRPC calls by unpacking the request and passing its fields to the
 * simulator. Handlers return OK once the simulator call has returned, except that a forced status
 * outside 32 bits and an unknown channel are refused with an error status. GetCallLog is the only
 * handler that fills its reply; the others leave theirs empty. The simulator holds the resulting
 * settings, so what one call sets stays there for later calls to change or clear.
 */
#include "ioserver-sim/SimulatorControlService.h"

#include "ioserver-sim/IoServerSimulator.h"

#include <limits>

namespace rpc = zentavial::ioserver;

grpc::Status SimulatorControlService::SetMethodDelay(grpc::ServerContext*, const PositionValue* request, Empty*)
{
    _simulator.SetMethodDelayMs(request->position(), request->value());
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::ReleaseDelays(grpc::ServerContext*, const Empty*, Empty*)
{
    _simulator.ReleaseDelays();
    return grpc::Status::OK;
}

namespace {

// Shared by the two handlers that force a status, which differ only in the mode they pass.
grpc::Status ForceStatus(IoServerSimulator& simulator, const rpc::PositionValue& request,
                         IoServerSimulator::ForcedMode mode)
{
    // Accepts a 32-bit status written either signed or unsigned, so the range runs from
    // -2147483648 to 4294967295. A value such as 5000000000 is refused, because narrowing would
    // silently turn it into another status.
    if (request.value() < std::numeric_limits<int32_t>::min() || request.value() > std::numeric_limits<uint32_t>::max())
        return {grpc::StatusCode::INVALID_ARGUMENT, "status out of range"};
    // Both spellings end as the same bits: 4294967295 and -1 each become -1.
    simulator.SetForcedStatus(request.position(), static_cast<int32_t>(static_cast<uint32_t>(request.value())), mode);
    return grpc::Status::OK;
}

} // namespace

grpc::Status SimulatorControlService::SetForcedStatus(grpc::ServerContext*, const PositionValue* request, Empty*)
{
    return ForceStatus(_simulator, *request, IoServerSimulator::ForcedMode::Refused);
}

grpc::Status SimulatorControlService::SetForcedStatusAfterApplying(grpc::ServerContext*, const PositionValue* request,
                                                                   Empty*)
{
    return ForceStatus(_simulator, *request, IoServerSimulator::ForcedMode::AfterApplying);
}

// Reads the position only; the value in the request is ignored.
grpc::Status SimulatorControlService::ClearForcedStatus(grpc::ServerContext*, const PositionValue* request, Empty*)
{
    _simulator.ClearForcedStatus(request->position());
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::SetScriptedReply(grpc::ServerContext*, const rpc::ScriptedReply* request, Empty*)
{
    const std::string& blocks = request->out_blocks();
    // Protobuf delivers bytes as a std::string. Building the vector from its iterators uses the
    // string's length, so zero bytes inside the blocks do not end the copy.
    _simulator.SetScriptedReply(request->position(), std::vector<uint8_t>(blocks.begin(), blocks.end()));
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::ClearScriptedReply(grpc::ServerContext*, const PositionValue* request, Empty*)
{
    _simulator.ClearScriptedReply(request->position());
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::SetAnswerLimit(grpc::ServerContext*, const rpc::Limit* request, Empty*)
{
    // When the flag is off the value is ignored and nullopt goes to the simulator; an enabled
    // limit of 0 remains a real limit.
    _simulator.SetAnswerLimit(request->enabled() ? std::optional<int32_t>(request->value()) : std::nullopt);
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::SetCutShort(grpc::ServerContext*, const PositionValue* request, Empty*)
{
    // The message has no boolean, so any value but 0 turns cutting on.
    _simulator.SetCutShort(request->position(), request->value() != 0);
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::SetRefuseConnections(grpc::ServerContext*, const rpc::Flag* request, Empty*)
{
    _simulator.SetRefuseConnections(request->value());
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::DropConnections(grpc::ServerContext*, const Empty*, Empty*)
{
    _simulator.DropConnections();
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::SetClock(grpc::ServerContext*, const rpc::Clock* request, Empty*)
{
    _simulator.SetClockMs(request->ms());
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::SetClockOffset(grpc::ServerContext*, const rpc::Clock* request, Empty*)
{
    _simulator.SetClockOffsetMs(request->ms());
    return grpc::Status::OK;
}

// Entries go into the reply in the order the simulator returns them. The reply owns the entry that
// add_calls returns, so the pointer must not be deleted. Reading does not clear the log;
// ClearCallLog does that.
grpc::Status SimulatorControlService::GetCallLog(grpc::ServerContext*, const Empty*, rpc::CallLog* reply)
{
    for (const IoServerSimulator::LoggedCall& logged : _simulator.CallLog()) {
        rpc::LoggedCall* call = reply->add_calls();
        call->set_position(logged.position);
        call->set_in_params(logged.request.data(), logged.request.size());
    }
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::ClearCallLog(grpc::ServerContext*, const Empty*, Empty*)
{
    _simulator.ClearCallLog();
    return grpc::Status::OK;
}

// Setting standby (1) does not reset the miss count of a PeerWatch on this simulator. If its main
// has already missed three checks, the next miss makes the simulator active (3) again.
grpc::Status SimulatorControlService::SetServerState(grpc::ServerContext*, const rpc::ServerState* request, Empty*)
{
    _simulator.SetServerState(request->state());
    return grpc::Status::OK;
}

// The simulator reports whether the channel exists, and NOT_FOUND lets a caller tell a wrong
// number from a failed connection.
grpc::Status SimulatorControlService::SetChannelValue(grpc::ServerContext*, const rpc::ChannelValue* request, Empty*)
{
    if (!_simulator.SetChannelValue(request->channel(), request->value()))
        return {grpc::StatusCode::NOT_FOUND, "no such channel"};
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::SetKubDeadManFlags(grpc::ServerContext*, const rpc::DeadManFlags* request, Empty*)
{
    _simulator.SetKubDeadManFlags(request->first(), request->second());
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::StartDownload(grpc::ServerContext*, const rpc::DownloadRun* request, Empty*)
{
    _simulator.StartDownload(request->processors(), request->duration_ms());
    return grpc::Status::OK;
}

grpc::Status SimulatorControlService::SetHealthWords(grpc::ServerContext*, const rpc::HealthWords* request, Empty*)
{
    _simulator.SetHealthWords(request->word8(), request->word16());
    return grpc::Status::OK;
}
