/*
 * Keeps chat messages in memory and serves them over gRPC, while a test or program changes them
 * from other threads. Changes to the messages go through one mutex and are noted by id in a
 * growing list; the condition variable then wakes the streams. Each Join stream first sends a
 * snapshot and then follows that list from its own position. Stop raises a flag that ends the
 * waiting handlers before it shuts the server down.
 */
#include "chat-sim/ChatSimulator.h"

#include <chrono>

namespace chatsim {

namespace {

// How often a waiting stream looks whether its client went away.
constexpr auto kStreamPollInterval = std::chrono::milliseconds(100);
// Clients ping every second, also without calls; anything down to half that
// is welcome.
constexpr int kMinPingIntervalMs = 500;

} // namespace

ChatSimulator::ChatSimulator() = default;

ChatSimulator::~ChatSimulator() { Stop(); }

bool ChatSimulator::Start(const std::string& address)
{
    grpc::ServerBuilder builder;
    // The port number is filled in by BuildAndStart, which is why Start looks at _port only after
    // that call.
    builder.AddListeningPort(address, grpc::InsecureServerCredentials(), &_port);
    // The port is this server's alone: beside another one on it, the clients'
    // connections would be shared out between the two, each with messages
    // of its own.
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MIN_RECV_PING_INTERVAL_WITHOUT_DATA_MS, kMinPingIntervalMs);
    builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
    // Zero strikes means no limit: pings that come too often do not make the server close the
    // connection.
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MAX_PING_STRIKES, 0);
    builder.RegisterService(this);
    {
        // Cleared before the server runs, so that a stream arriving at once after an earlier Stop
        // does not end straight away.
        std::lock_guard lock(_lock);
        _stopping = false;
    }
    _server = builder.BuildAndStart();
    return _server != nullptr && _port != 0;
}

void ChatSimulator::Stop()
{
    {
        // The flag has to be up before Shutdown, which waits for running handlers: a Join stream
        // with a connected client would otherwise loop on and Shutdown would not return.
        std::lock_guard lock(_lock);
        _stopping = true;
    }
    _signal.notify_all();
    // The reset below makes a second Stop, such as the destructor's after an explicit one, skip
    // this part.
    if (_server) {
        _server->Shutdown();
        _server->Wait();
        _server.reset();
    }
}

ChatSimulator::Message ChatSimulator::MakeMessage(int32_t id, const std::string& title, const std::string& content,
                                                  const std::string& sender, int32_t status, int64_t sendSeconds)
{
    Message message;
    message.set_id(id);
    message.set_title(title);
    message.set_content(content);
    message.set_sender(sender);
    message.set_status(static_cast<grpcChat::protos::common::MessageStatus>(status));
    message.mutable_sendtimestamp()->set_seconds(sendSeconds);
    return message;
}

void ChatSimulator::PutMessage(const Message& message)
{
    {
        std::lock_guard lock(_lock);
        _messages[message.id()] = message;
        Changed(message.id());
    }
    _signal.notify_all();
}

bool ChatSimulator::SetStatus(int32_t id, int32_t status)
{
    {
        std::lock_guard lock(_lock);
        const auto it = _messages.find(id);
        if (it == _messages.end())
            return false;
        it->second.set_status(static_cast<grpcChat::protos::common::MessageStatus>(status));
        Changed(id);
    }
    _signal.notify_all();
    return true;
}

// The caller holds _lock. Entries are only added, so the positions held by running streams stay
// valid.
void ChatSimulator::Changed(int32_t id) { _changes.push_back(id); }

void ChatSimulator::DropStreams()
{
    {
        std::lock_guard lock(_lock);
        // A counter instead of a flag: a stream compares it with the value it saw at its start, so
        // streams that join after the drop are not hit and nothing needs resetting.
        ++_dropGeneration;
    }
    _signal.notify_all();
}

void ChatSimulator::HoldUpdates(bool hold)
{
    {
        std::lock_guard lock(_lock);
        _holdUpdates = hold;
    }
    _signal.notify_all();
}

std::vector<ChatSimulator::UpdateStatusRequest> ChatSimulator::GetUpdates() const
{
    std::lock_guard lock(_lock);
    return _updates;
}

uint32_t ChatSimulator::GetJoinCount() const
{
    std::lock_guard lock(_lock);
    return _joinCount;
}

uint32_t ChatSimulator::GetRunningStreams() const
{
    std::lock_guard lock(_lock);
    return _runningStreams;
}

grpc::Status ChatSimulator::Join(grpc::ServerContext* context, const google::protobuf::Empty*,
                                 grpc::ServerWriter<Message>* writer)
{
    std::unique_lock lock(_lock);
    ++_joinCount;
    ++_runningStreams;
    const uint64_t generation = _dropGeneration;
    std::vector<Message> pending;
    for (const auto& [id, message] : _messages)
        pending.push_back(message);
    // Taken under the same lock as the snapshot: a change is either already in the snapshot or
    // lies at or after this position, so none is missed between the two.
    std::size_t position = _changes.size();
    bool writable = true;
    for (;;) {
        // Write can block on a slow client, so it runs without the lock; pending holds copies that
        // other threads cannot change.
        lock.unlock();
        for (const Message& message : pending) {
            writable = writer->Write(message);
            if (!writable)
                break;
        }
        pending.clear();
        lock.lock();
        if (!writable)
            break;
        // A client going away does not signal _signal, so the wait ends after the poll interval at
        // the latest and IsCancelled is checked.
        _signal.wait_for(lock, kStreamPollInterval,
                         [&] { return _stopping || generation != _dropGeneration || position < _changes.size(); });
        if (_stopping || generation != _dropGeneration || context->IsCancelled())
            break;
        // Sends the message as it is now, not as it was at the change: set to status 2 and then 3
        // before the stream wakes, it goes out twice with status 3.
        for (; position < _changes.size(); ++position)
            pending.push_back(_messages[_changes[position]]);
    }
    --_runningStreams;
    if (generation != _dropGeneration)
        return grpc::Status(grpc::StatusCode::UNAVAILABLE, "stream dropped");
    return grpc::Status::OK;
}

grpc::Status ChatSimulator::UpdateStatus(grpc::ServerContext* context, const UpdateStatusRequest* request,
                                         google::protobuf::Empty*)
{
    std::unique_lock lock(_lock);
    while (_holdUpdates && !_stopping && !context->IsCancelled())
        _signal.wait_for(lock, kStreamPollInterval);
    if (_stopping || context->IsCancelled())
        return grpc::Status(grpc::StatusCode::CANCELLED, "not answered");
    // Recorded before the id is looked up, so GetUpdates also lists updates for unknown messages,
    // but not those cancelled while held.
    _updates.push_back(*request);
    const auto it = _messages.find(request->messageid());
    if (it == _messages.end())
        return grpc::Status(grpc::StatusCode::NOT_FOUND, "no such message");
    it->second.set_status(request->status());
    Changed(request->messageid());
    lock.unlock();
    _signal.notify_all();
    return grpc::Status::OK;
}

} // namespace chatsim
