/*
 * Keeps one gRPC link to an IO server and sends marshalled calls over it. Connect stops the
 * previous watcher, raises the generation, opens a channel, asks the server to accept it, then
 * publishes the link and starts a new watcher thread. A call copies the shared link under _mutex
 * and runs without the lock, so several can be under way at once. The watcher and failed calls
 * report a loss through ChangeState, which ignores reports of an earlier generation, so a late
 * failure cannot end a newer link.
 */
#include "connection/GrpcIoTransport.h"

#include "connection/IoStatus.h"

#include "ioserver.grpc.pb.h"

#include <grpcpp/grpcpp.h>

#include <arpa/inet.h>

#include <chrono>
#include <climits>
#include <cstring>

namespace {

namespace rpc = zentavial::ioserver;

// The largest answers (counted arrays at their bounds) stay below this.
constexpr int kMaxMessageBytes = 16 * 1024 * 1024;
constexpr int64_t kWatchStepMs = 100;

// Null means TLS is on without a CA; Connect turns that into Refused before it makes a channel.
std::shared_ptr<grpc::ChannelCredentials> Credentials(const IoLinkTls& tls)
{
    if (!tls.enabled)
        return grpc::InsecureChannelCredentials();
    // Without a CA gRPC would trust the system's roots: any certificate a
    // public CA signed for the address would pass.
    if (tls.caPem.empty())
        return nullptr;
    grpc::SslCredentialsOptions options;
    options.pem_root_certs = tls.caPem;
    options.pem_cert_chain = tls.certificatePem;
    options.pem_private_key = tls.keyPem;
    return grpc::SslCredentials(options);
}

// On the monotonic clock, so that a step of the PC's clock neither ends a
// wait early nor stretches it.
gpr_timespec DeadlineIn(int64_t ms)
{
    // At least 1 ms ahead: a time-out of 0 or -5 counts as 1.
    return gpr_time_add(gpr_now(GPR_CLOCK_MONOTONIC), gpr_time_from_millis(ms < 1 ? 1 : ms, GPR_TIMESPAN));
}

} // namespace

// Shared by _link, the watcher and the running calls, so channel and stub live on after _link is
// reset until the last user lets go.
struct GrpcIoTransport::Link {
    std::shared_ptr<grpc::Channel> channel;
    std::unique_ptr<rpc::IoServer::Stub> stub;
    uint64_t connectionId = 0;
};

GrpcIoTransport::GrpcIoTransport(Settings settings)
    : _settings(std::move(settings))
{}

// The watcher uses this object's members, and destroying a joinable std::thread would end the
// program, so it is joined first.
GrpcIoTransport::~GrpcIoTransport() { StopWatcher(); }

bool GrpcIoTransport::IsIpv4Address(const std::string& address)
{
    in_addr parsed{};
    return inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

IoLinkState GrpcIoTransport::State() const
{
    std::lock_guard lock(_mutex);
    return _state;
}

void GrpcIoTransport::SetStateObserver(StateObserver observer)
{
    // An empty function is stored as null. The shared pointer lets a notification under way finish
    // with the old observer while a new one is set.
    auto shared = observer ? std::make_shared<const StateObserver>(std::move(observer)) : nullptr;
    std::lock_guard lock(_mutex);
    _observer = std::move(shared);
}

void GrpcIoTransport::ChangeState(IoLinkState state, uint64_t generation)
{
    std::shared_ptr<const StateObserver> observer;
    {
        std::lock_guard lock(_mutex);
        // When several calls fail together, the first moves the state to Lost and the others stop
        // here, so the observer hears of it once.
        if (generation != _generation || _state == state)
            return;
        if (state == IoLinkState::Lost && _state != IoLinkState::Connected)
            return;
        _state = state;
        if (state != IoLinkState::Connected)
            _link.reset();
        observer = _observer;
    }
    // Called with _mutex released, because the observer may call State(), which locks it again.
    if (observer)
        (*observer)(state);
}

void GrpcIoTransport::StopWatcher()
{
    if (!_watcher.joinable())
        return;
    _watcherStop->Raise();
    // Watch holds a reference to the stop signal, so the signal may be destroyed only after the
    // join. An observer that called Connect from the watcher thread would make the thread join
    // itself here.
    _watcher.join();
    _watcherStop.reset();
}

void GrpcIoTransport::Watch(std::shared_ptr<Link> link, uint64_t generation, platform::StopSignal& stop)
{
    // The state is looked at between short sleeps, not waited for: a wait on
    // the channel ends only at its deadline, which a clock step stretches,
    // and the program's end waits for this thread.
    while (stop.Sleep(std::chrono::milliseconds(kWatchStepMs))) {
        // False just reads the state without asking for a connection. Anything but READY counts as
        // a loss, since Connect reached READY before the watcher began.
        if (link->channel->GetState(false) != GRPC_CHANNEL_READY) {
            ChangeState(IoLinkState::Lost, generation);
            return;
        }
    }
}

bool GrpcIoTransport::Connect()
{
    std::lock_guard connectLock(_connectMutex);
    StopWatcher();
    uint64_t generation = 0;
    {
        std::lock_guard lock(_mutex);
        // From here on reports about the old link are stale: a call begun in generation 3 that
        // fails during generation 4 changes nothing.
        generation = ++_generation;
        _link.reset();
    }
    ChangeState(IoLinkState::Connecting, generation);

    const std::shared_ptr<grpc::ChannelCredentials> credentials = Credentials(_settings.tls);
    if (!IsIpv4Address(_settings.address) || _settings.port == 0 || !credentials) {
        ChangeState(IoLinkState::Refused, generation);
        return false;
    }

    grpc::ChannelArguments args;
    // A fresh connection every time: no back-off inherited from a failed one.
    args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    // The server is addressed directly, never through a proxy.
    args.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
    // An idle link must not look like a lost one.
    args.SetInt(GRPC_ARG_CLIENT_IDLE_TIMEOUT_MS, INT_MAX);
    args.SetMaxReceiveMessageSize(kMaxMessageBytes);
    args.SetMaxSendMessageSize(kMaxMessageBytes);

    auto link = std::make_shared<Link>();
    link->channel = grpc::CreateCustomChannel("ipv4:" + _settings.address + ":" + std::to_string(_settings.port),
                                              credentials, args);
    link->stub = rpc::IoServer::NewStub(link->channel);

    // One deadline covers both the channel and Open: of 5000 ms, 3000 spent on connecting leave
    // 2000 for the server's acceptance.
    const auto deadline = DeadlineIn(_settings.connectTimeoutMs);
    for (;;) {
        // True makes an idle channel start connecting; without it the loop would wait for nothing.
        const grpc_connectivity_state state = link->channel->GetState(true);
        if (state == GRPC_CHANNEL_READY)
            break;
        // The first failed attempt ends Connect instead of waiting for gRPC's own retries.
        // WaitForStateChange gives false once the deadline passes.
        if (state == GRPC_CHANNEL_TRANSIENT_FAILURE || state == GRPC_CHANNEL_SHUTDOWN
            || !link->channel->WaitForStateChange(state, deadline)) {
            ChangeState(IoLinkState::Refused, generation);
            return false;
        }
    }

    grpc::ClientContext context;
    context.set_deadline(deadline);
    rpc::OpenReply opened;
    const grpc::Status status = link->stub->Open(&context, rpc::OpenRequest(), &opened);
    if (!status.ok() || !opened.accepted()) {
        ChangeState(IoLinkState::Refused, generation);
        return false;
    }
    link->connectionId = opened.connection_id();

    {
        std::lock_guard lock(_mutex);
        if (generation != _generation)
            return false;
        // Set before the state turns Connected, because calls need both.
        _link = link;
    }
    ChangeState(IoLinkState::Connected, generation);
    // The watcher starts after the change to Connected: a loss reported earlier would be ignored,
    // and the thread would already have ended. Its raw pointer to the signal holds until
    // StopWatcher has joined it.
    _watcherStop = std::make_unique<platform::StopSignal>();
    _watcher = std::thread([this, link, generation, stop = _watcherStop.get()] { Watch(link, generation, *stop); });
    return true;
}

int32_t GrpcIoTransport::Call(int32_t position, std::span<const uint8_t> request, std::vector<uint8_t>& reply)
{
    return CallWithTimeout(
        position, request, reply,
        IoCallTimeout::ForCall(position, request, _settings.callTimeoutMs, _settings.connectTimeoutMs));
}

int32_t GrpcIoTransport::CallWithTimeout(int32_t position, std::span<const uint8_t> request,
                                         std::vector<uint8_t>& reply, int64_t timeoutMs)
{
    std::shared_ptr<Link> link;
    uint64_t generation = 0;
    {
        std::lock_guard lock(_mutex);
        if (_state != IoLinkState::Connected || !_link)
            return kIoStatusServerUnavailable;
        link = _link;
        // Taken under the same lock as the link, so that a later loss report names the link this
        // call really used.
        generation = _generation;
    }

    rpc::CallRequest call;
    call.set_connection_id(link->connectionId);
    call.set_position(position);
    call.set_in_params(request.data(), request.size());

    grpc::ClientContext context;
    context.set_deadline(DeadlineIn(timeoutMs));
    rpc::CallReply answer;
    const grpc::Status status = link->stub->Call(&context, call, &answer);
    switch (status.error_code()) {
    case grpc::StatusCode::OK: {
        const int32_t serverStatus = answer.status();
        const std::string& blocks = answer.out_blocks();
        // The reply is the server's 4-byte status followed by the out blocks: 20 bytes of blocks
        // make a reply of 24.
        reply.resize(sizeof(serverStatus) + blocks.size());
        std::memcpy(reply.data(), &serverStatus, sizeof(serverStatus));
        std::memcpy(reply.data() + sizeof(serverStatus), blocks.data(), blocks.size());
        // Says that the transport worked; the method's own result is the status inside the reply.
        return 0;
    }
    // A missed deadline leaves the link connected, as a slow method does not mean a lost server.
    case grpc::StatusCode::DEADLINE_EXCEEDED:
        return kIoStatusTimedOut;
    case grpc::StatusCode::UNAVAILABLE:
    case grpc::StatusCode::FAILED_PRECONDITION:
        ChangeState(IoLinkState::Lost, generation);
        return kIoStatusDisconnected;
    default:
        return kIoStatusFail;
    }
}
