/*
 * Carries gRPC requests to the dispatcher and packs its answers into replies. Open obtains a
 * connection id from the gate; Call needs that id and checks it both before and after the
 * dispatch. The dispatcher's answer begins with a status of four bytes, and what follows are the
 * out blocks, halved for positions picked to be cut. The dispatcher, gate and cut-short query are
 * held by reference, so they must outlive the service.
 */
#include "ioserver-sim/IoServerGrpcService.h"

#include "connection/IIoConnectionGate.h"
#include "connection/IoMethodTable.h"
#include "connection/IoServerDispatcher.h"
#include "connection/IoStatus.h"
#include "ioserver-sim/ICutShortAnswers.h"
#include "platform/Utf.h"

#include <cstring>

namespace {

namespace rpc = zentavial::ioserver;

constexpr size_t kClientNameUnits = 40;

const grpc::Status kConnectionClosed(grpc::StatusCode::FAILED_PRECONDITION, "connection closed");
// Not a lost link: the client takes it as a failed call.
const grpc::Status kAnswerLost(grpc::StatusCode::DATA_LOSS, "answer cut short");

} // namespace

IoServerGrpcService::IoServerGrpcService(IoServerDispatcher& dispatcher, IIoConnectionGate& gate,
                                         const ICutShortAnswers& cutShort, LogSink log)
    : _dispatcher(dispatcher)
    , _gate(gate)
    , _cutShort(cutShort)
    , _log(std::move(log))
{}

void IoServerGrpcService::Log(const std::string& line) const
{
    if (_log)
        _log(line);
}

std::string IoServerGrpcService::ClientNameOf(const std::string& request)
{
    std::u16string name;
    // The bound stops ahead of a half unit: a request of 5 bytes gives two units at most and its
    // last byte is left out.
    for (size_t i = 0; i < kClientNameUnits && (i + 1) * 2 <= request.size(); ++i) {
        char16_t unit = 0;
        std::memcpy(&unit, request.data() + i * 2, 2);
        if (unit == 0)
            break;
        name.push_back(unit);
    }
    std::string text = platform::ToUtf8(name);
    // A name is the client's to choose; it must not forge log lines.
    for (char& c : text) {
        // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would
        // be negative there and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return text;
}

grpc::Status IoServerGrpcService::Open(grpc::ServerContext* context, const rpc::OpenRequest*, rpc::OpenReply* reply)
{
    uint64_t id = 0;
    const bool accepted = _gate.OpenConnection(id);
    reply->set_accepted(accepted);
    reply->set_connection_id(accepted ? id : 0);
    if (accepted)
        Log("connection " + std::to_string(id) + " opened by " + context->peer());
    else
        Log("connection refused for " + context->peer());
    return grpc::Status::OK;
}

grpc::Status IoServerGrpcService::Call(grpc::ServerContext* context, const rpc::CallRequest* request,
                                       rpc::CallReply* reply)
{
    const uint64_t id = request->connection_id();
    if (!_gate.IsConnectionOpen(id))
        return kConnectionClosed;
    const std::string& in = request->in_params();
    const std::vector<uint8_t> answer
        = _dispatcher.Dispatch(request->position(), std::span(reinterpret_cast<const uint8_t*>(in.data()), in.size()));
    // A connection dropped while the server worked loses the answer.
    if (!_gate.IsConnectionOpen(id))
        return kConnectionClosed;

    // Stands when the answer is too short to hold a status, so the client gets a failure instead
    // of a stray value.
    int32_t status = kIoStatusBadStubData;
    if (answer.size() >= sizeof(status))
        std::memcpy(&status, answer.data(), sizeof(status));
    reply->set_status(status);
    // An answer of 24 bytes has 20 bytes of out blocks, and a position to be cut sends the first
    // 10.
    const size_t blocks = answer.size() > sizeof(status) ? answer.size() - sizeof(status) : 0;
    // The server has done the call whatever reaches the client.
    const bool cutShort = _cutShort.IsCutShort(request->position());
    if (blocks > 0)
        reply->set_out_blocks(answer.data() + sizeof(status), cutShort ? blocks / 2 : blocks);

    if (status == kIoStatusOk && request->position() == IoPosition::RegisterClient)
        Log("client registered: \"" + ClientNameOf(in) + "\" (connection " + std::to_string(id) + ", " + context->peer()
            + ")");
    else if (status == kIoStatusOk && request->position() == IoPosition::DisconnectClient)
        Log("client disconnected: \"" + ClientNameOf(in) + "\" (connection " + std::to_string(id) + ")");
    // With no blocks to halve, the loss has to show in the gRPC status itself.
    if (cutShort && blocks == 0)
        return kAnswerLost;
    return grpc::Status::OK;
}
