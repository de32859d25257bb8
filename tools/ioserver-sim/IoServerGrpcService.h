#pragma once

#include "ioserver.grpc.pb.h"

#include <functional>
#include <string>

class ICutShortAnswers;
class IIoConnectionGate;
class IoServerDispatcher;

// The server side of the gRPC transport: opens client connections through
// the gate and hands every call of an open connection to the dispatcher.
// Client registrations and disconnections are reported to the log. The
// answers of the positions cutShort names are cut on the way: out blocks to
// half their length, an answer without them lost (DATA_LOSS).
class IoServerGrpcService final : public zentavial::ioserver::IoServer::Service {
public:
    using LogSink = std::function<void(const std::string&)>;

    IoServerGrpcService(IoServerDispatcher& dispatcher, IIoConnectionGate& gate, const ICutShortAnswers& cutShort,
                        LogSink log);

    grpc::Status Open(grpc::ServerContext* context, const zentavial::ioserver::OpenRequest* request,
                      zentavial::ioserver::OpenReply* reply) override;
    grpc::Status Call(grpc::ServerContext* context, const zentavial::ioserver::CallRequest* request,
                      zentavial::ioserver::CallReply* reply) override;

    // The client name of a registration or disconnection request, fit for a
    // log line: UTF-8, control characters replaced.
    static std::string ClientNameOf(const std::string& request);

private:
    void Log(const std::string& line) const;

    IoServerDispatcher& _dispatcher;
    IIoConnectionGate& _gate;
    const ICutShortAnswers& _cutShort;
    LogSink _log;
};
