/*
 * Declares the gRPC handlers through which a test client steers a running simulator. The object
 * keeps no state of its own beyond a reference to the simulator, which main also hands to the
 * service that answers the IO calls, so both work on the same object. Requests arrive as protobuf
 * messages and, apart from the call log, the reply type is Empty. gRPC runs the handlers of a
 * synchronous service on its own threads, so two of them can overlap.
 */
#pragma once

#include "ioserver.grpc.pb.h"

class IoServerSimulator;

// The simulator's test controls over gRPC. Served only when asked for on
// the command line: they let any client change what the server answers.
class SimulatorControlService final : public zentavial::ioserver::SimulatorControl::Service {
public:
    // Keeps a reference, not a copy: the simulator must outlive this service, and the service must
    // outlive the grpc::Server it is registered with.
    explicit SimulatorControlService(IoServerSimulator& simulator)
        : _simulator(simulator)
    {}

    using Empty = zentavial::ioserver::Empty;
    using PositionValue = zentavial::ioserver::PositionValue;

    grpc::Status SetMethodDelay(grpc::ServerContext*, const PositionValue* request, Empty*) override;
    grpc::Status ReleaseDelays(grpc::ServerContext*, const Empty*, Empty*) override;
    grpc::Status SetForcedStatus(grpc::ServerContext*, const PositionValue* request, Empty*) override;
    grpc::Status SetForcedStatusAfterApplying(grpc::ServerContext*, const PositionValue* request, Empty*) override;
    grpc::Status ClearForcedStatus(grpc::ServerContext*, const PositionValue* request, Empty*) override;
    grpc::Status SetScriptedReply(grpc::ServerContext*, const zentavial::ioserver::ScriptedReply* request,
                                  Empty*) override;
    grpc::Status ClearScriptedReply(grpc::ServerContext*, const PositionValue* request, Empty*) override;
    grpc::Status SetAnswerLimit(grpc::ServerContext*, const zentavial::ioserver::Limit* request, Empty*) override;
    grpc::Status SetCutShort(grpc::ServerContext*, const PositionValue* request, Empty*) override;
    grpc::Status SetRefuseConnections(grpc::ServerContext*, const zentavial::ioserver::Flag* request, Empty*) override;
    grpc::Status DropConnections(grpc::ServerContext*, const Empty*, Empty*) override;
    grpc::Status SetClock(grpc::ServerContext*, const zentavial::ioserver::Clock* request, Empty*) override;
    grpc::Status SetClockOffset(grpc::ServerContext*, const zentavial::ioserver::Clock* request, Empty*) override;
    // The one handler with a reply to fill in. It goes with the simulator's call log limit, which
    // main sets to 0 when these controls are not served.
    grpc::Status GetCallLog(grpc::ServerContext*, const Empty*, zentavial::ioserver::CallLog* reply) override;
    grpc::Status ClearCallLog(grpc::ServerContext*, const Empty*, Empty*) override;
    grpc::Status SetServerState(grpc::ServerContext*, const zentavial::ioserver::ServerState* request, Empty*) override;
    grpc::Status SetChannelValue(grpc::ServerContext*, const zentavial::ioserver::ChannelValue* request,
                                 Empty*) override;
    grpc::Status SetKubDeadManFlags(grpc::ServerContext*, const zentavial::ioserver::DeadManFlags* request,
                                    Empty*) override;
    grpc::Status StartDownload(grpc::ServerContext*, const zentavial::ioserver::DownloadRun* request, Empty*) override;
    grpc::Status SetHealthWords(grpc::ServerContext*, const zentavial::ioserver::HealthWords* request, Empty*) override;

private:
    IoServerSimulator& _simulator;
};
