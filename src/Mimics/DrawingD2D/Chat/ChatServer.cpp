/*
 * Keeps a local copy of the server's messages up to date over gRPC. The reader thread loops
 * through waiting for the channel, opening a Join stream and passing each message to TakeMessage,
 * which updates the store and the counters and calls the consumers. One lock covers the store and
 * the consumers, another the replacement of the running call; counters and connection state are
 * atomics that can be read without either. UpdateStatus works on a queue of its own and leaves the
 * store alone, so a changed status shows up only when the stream delivers it.
 */
#include "Mimics/DrawingD2D/Chat/ChatServer.h"

#include "platform/ProgramClock.h"
#include "platform/Utf.h"

#include "KIVO.grpc.pb.h"

#include <google/protobuf/util/time_util.h>
#include <grpcpp/grpcpp.h>

#include <chrono>
#include <iterator>

namespace Drawing::Windows {

namespace {

namespace chat = grpcChat::protos::KIVO;

// Completion tags: the Join start and the final status use 0, a status
// update's finish 1, reads the call state's address.
void* const kStartTag = reinterpret_cast<void*>(0);
void* const kFinishTag = reinterpret_cast<void*>(1);

// Draft and done messages have no counter; callers must check for null.
std::atomic<int32_t>* CounterOf(int32_t status, std::atomic<int32_t>& unread, std::atomic<int32_t>& read)
{
    if (status == kChatMessageSent)
        return &unread;
    if (status == kChatMessageRead)
        return &read;
    return nullptr;
}

// The monotonic clock keeps the time limit unaffected when the system time is set.
gpr_timespec DeadlineAfter(int milliseconds)
{
    return gpr_time_add(gpr_now(GPR_CLOCK_MONOTONIC), gpr_time_from_millis(milliseconds, GPR_TIMESPAN));
}

} // namespace

struct ChatServer::Connection {
    std::shared_ptr<grpc::Channel> channel;
    std::unique_ptr<chat::GrpcChatService::Stub> stub;
};

// Everything a running stream reads from or writes to. It must stay alive until the queue is
// drained, since gRPC writes into message and status while operations are pending.
struct ChatServer::JoinCall {
    grpc::ClientContext context;
    grpc::Status status;
    chat::Message message;
    std::unique_ptr<grpc::ClientAsyncReader<chat::Message>> reader;
};

ChatServer::ChatServer(const std::u16string& serverName, int port)
    : _serverName(serverName)
{
    grpc::ChannelArguments arguments;
    arguments.SetInt("grpc.keepalive_time_ms", kKeepAliveTimeMs);
    arguments.SetInt("grpc.keepalive_timeout_ms", kKeepAliveTimeoutMs);
    arguments.SetInt("grpc.http2.min_time_between_pings_ms", kMinTimeBetweenPingsMs);
    arguments.SetInt("grpc.keepalive_permit_without_calls", 1);
    arguments.SetInt("grpc.http2.max_pings_without_data", 0);
    // Equal lower and upper limits keep the reconnect delay from growing after repeated failures.
    arguments.SetInt("grpc.min_reconnect_backoff_ms", kReconnectBackoffMs);
    arguments.SetInt("grpc.max_reconnect_backoff_ms", kReconnectBackoffMs);
    _connection = std::make_unique<Connection>();
    _connection->channel
        = grpc::CreateCustomChannel(MakeTarget(serverName, port), grpc::InsecureChannelCredentials(), arguments);
    _connection->stub = chat::GrpcChatService::NewStub(_connection->channel);
    // Started last, because the reader uses the channel and the stub at once.
    _reader = std::thread(&ChatServer::ReadMessages, this);
}

ChatServer::~ChatServer()
{
    {
        // The stop is raised and the call cancelled under the lock in which RunJoin checks the
        // stop and creates its call. So either the reader sees the stop and creates none, or the
        // call is already there to be cancelled; otherwise the join below could wait on a stream
        // that never ends.
        std::lock_guard lock(_callLock);
        _stop.Raise();
        if (_call)
            _call->context.TryCancel();
    }
    _reader.join();
}

std::string ChatServer::MakeTarget(const std::u16string& serverName, int port)
{
    std::u16string target = serverName;
    target += u':';
    for (char c : std::to_string(port))
        target += static_cast<char16_t>(c);
    return platform::ToUtf8(target);
}

int32_t ChatServer::GetMessageCount(int32_t status)
{
    if (status == kChatMessageSent)
        return _unreadCount.load();
    if (status == kChatMessageRead)
        return _readCount.load();
    return 0;
}

int32_t ChatServer::GetConnectionState() { return _connectionState.load(); }

// Blocks the calling thread until the call ends or its deadline passes. True means that the call
// came to its end, even with an error status, not that the server took the change.
bool ChatServer::UpdateStatus(const std::u16string& workstationId, int32_t messageId, int32_t status)
{
    chat::UpdateStatusRequest request;
    request.set_messageid(messageId);
    request.set_status(static_cast<grpcChat::protos::common::MessageStatus>(status));
    request.set_workstationid(platform::ToUtf8(workstationId));
    *request.mutable_timestamp() = google::protobuf::util::TimeUtil::MillisecondsToTimestamp(platform::WallNowMs());

    grpc::ClientContext context;
    context.set_deadline(DeadlineAfter(kUpdateStatusDeadlineMs));
    grpc::CompletionQueue queue;
    google::protobuf::Empty reply;
    grpc::Status callStatus;
    std::unique_ptr<grpc::ClientAsyncResponseReader<google::protobuf::Empty>> call
        = _connection->stub->AsyncUpdateStatus(&context, request, &queue);
    call->Finish(&reply, &callStatus, kFinishTag);
    void* tag = nullptr;
    bool ok = false;
    const bool delivered = queue.Next(&tag, &ok);
    // A completion queue must be shut down and emptied before it is destroyed; Next returns false
    // once nothing is left.
    queue.Shutdown();
    void* drainedTag = nullptr;
    bool drainedOk = false;
    while (queue.Next(&drainedTag, &drainedOk)) {
    }
    // The reply's status is not looked at: the message list shows what the
    // server sends back, whatever it answered here.
    return delivered && ok && tag == kFinishTag;
}

void ChatServer::AddConsumer(ChatMessageConsumer callback, void* context)
{
    if (callback == nullptr)
        return;
    // Replay and entry happen under one lock, so no message can arrive in between and be missed.
    // The replay runs on the caller's thread. A context that is already entered gets its callback
    // replaced.
    std::lock_guard lock(_consumerLock);
    int32_t index = 0;
    for (const auto& [id, message] : _messages)
        callback(context, message, index++);
    _consumers[context] = callback;
}

void ChatServer::RemoveConsumer(void* context)
{
    // Callbacks run under this lock, so once this returns none is still running for the context
    // and its owner may go away.
    std::lock_guard lock(_consumerLock);
    _consumers.erase(context);
}

void ChatServer::Pause(std::chrono::milliseconds duration) { _stop.Sleep(duration); }

bool ChatServer::WaitForChannel()
{
    // The channel's state is looked at between short sleeps, not waited for:
    // a wait on the channel ends only at its deadline, which a clock step
    // stretches, and the page that ends this reader waits for it.
    for (int polls = 0; polls < kChannelWaitMs / kChannelPollMs; ++polls) {
        // Passing true also makes an idle channel start connecting. With 50 ms sleeps, 20 polls
        // make up the 1000 ms wait.
        if (_connection->channel->GetState(true) == GRPC_CHANNEL_READY)
            return true;
        if (!_stop.Sleep(std::chrono::milliseconds(kChannelPollMs)))
            return false;
    }
    return _connection->channel->GetState(true) == GRPC_CHANNEL_READY;
}

void ChatServer::ReadMessages()
{
    while (!_stop.IsRaised()) {
        if (!WaitForChannel()) {
            _connectionState = kDisconnected;
            // No extra pause is needed: the failed wait has already taken its full time, or the
            // stop was raised and the loop ends.
            continue;
        }
        RunJoin();
    }
}

void ChatServer::RunJoin()
{
    // A stream that fails at once (a message that does not parse comes again
    // on every new stream) must not turn into a busy loop against the server.
    const auto sinceLast = std::chrono::steady_clock::now() - _lastJoinStart;
    // A stream started 300 ms ago leads to a pause of about 700 ms. The first stream starts
    // without delay.
    if (_joinCount > 0 && sinceLast < std::chrono::milliseconds(kMinJoinIntervalMs))
        Pause(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::milliseconds(kMinJoinIntervalMs)
                                                                    - sinceLast));
    JoinCall* call = nullptr;
    {
        std::lock_guard lock(_callLock);
        EndCall();
        // Checked under the lock, and after the pause, which a raised stop cuts short.
        if (_stop.IsRaised())
            return;
        _queue = std::make_unique<grpc::CompletionQueue>();
        _call = std::make_unique<JoinCall>();
        call = _call.get();
    }
    _lastJoinStart = std::chrono::steady_clock::now();
    ++_joinCount;
    // The call is used without the lock from here on: only this thread replaces or frees it, while
    // the destructor merely cancels it.
    call->reader = _connection->stub->PrepareAsyncJoin(&call->context, google::protobuf::Empty(), _queue.get());
    call->reader->StartCall(kStartTag);
    void* tag = nullptr;
    bool ok = false;
    // The start must complete before the first read. A false ok means the stream did not come up.
    if (!_queue->Next(&tag, &ok) || !ok || tag != kStartTag) {
        std::lock_guard lock(_callLock);
        EndCall();
        _connectionState = kDisconnected;
        return;
    }

    // Both ways out of a started stream set kDisconnected, so each new stream empties the store
    // here before its first message.
    if (_connectionState != kJoined) {
        _connectionState = kJoined;
        // The server sends everything again on every new stream.
        std::lock_guard lock(_consumerLock);
        _messages.clear();
        _unreadCount = 0;
        _readCount = 0;
    }

    // A read fails when the stream ends or breaks, and also on a message
    // that does not parse, while the stream itself goes on: the call is
    // cancelled either way and a new stream started.
    call->reader->Read(&call->message, call);
    while (_queue->Next(&tag, &ok)) {
        if (!ok || tag != call)
            break;
        TakeMessage(call->message);
        if (_stop.IsRaised())
            break;
        // Only one read is pending at a time, and the next is asked for after TakeMessage has
        // copied what it needs, because every read reuses the same message object.
        call->reader->Read(&call->message, call);
    }
    _connectionState = kDisconnected;
    std::lock_guard lock(_callLock);
    EndCall();
}

void ChatServer::EndCall()
{
    // Called with the call lock held; every pending operation is cancelled
    // and drained before the queue goes.
    if (_call) {
        _call->context.TryCancel();
        // Its completion lands in the queue and is picked up by the loop below, which ignores
        // tags. The status it writes belongs to the call, so the call is freed only after that
        // loop.
        if (_call->reader)
            _call->reader->Finish(&_call->status, kStartTag);
    }
    if (_queue) {
        _queue->Shutdown();
        void* tag = nullptr;
        bool ok = false;
        while (_queue->Next(&tag, &ok)) {
        }
    }
    if (_call)
        _call->reader.reset();
    _call.reset();
    _queue.reset();
}

void ChatServer::TakeMessage(const chat::Message& received)
{
    std::lock_guard lock(_consumerLock);
    const int32_t status = static_cast<int32_t>(received.status());
    // An unknown id gets an empty pointer here, which marks the message as new. For a known id
    // only the status is taken over; title, content, sender and time stay as first received.
    std::shared_ptr<ChatMessage>& stored = _messages[received.id()];
    if (!stored) {
        stored = std::make_shared<ChatMessage>();
        stored->id = received.id();
        stored->title = platform::ToUtf16(received.title());
        stored->content = platform::ToUtf16(received.content());
        stored->sender = platform::ToUtf16(received.sender());
        stored->sendTime = received.has_sendtimestamp() ? received.sendtimestamp().seconds() : 0;
        stored->status = status;
        if (std::atomic<int32_t>* counter = CounterOf(status, _unreadCount, _readCount))
            ++*counter;
    } else {
        const int32_t previous = stored->status.load();
        if (previous != status) {
            // A change from sent to read moves one from the unread to the read counter; a change
            // from read to done only lowers the read counter.
            if (std::atomic<int32_t>* counter = CounterOf(previous, _unreadCount, _readCount))
                --*counter;
            if (std::atomic<int32_t>* counter = CounterOf(status, _unreadCount, _readCount))
                ++*counter;
            stored->status = status;
        }
    }
    // The map is ordered by id, so the distance from its start is the row: with ids 4, 7 and 9
    // stored, message 7 has row 1. Consumers are told even when the status is unchanged.
    const auto position = std::distance(_messages.begin(), _messages.find(received.id()));
    const std::shared_ptr<ChatMessage> message = stored;
    for (const auto& [context, callback] : _consumers)
        callback(context, message, static_cast<int32_t>(position));
}

} // namespace Drawing::Windows
