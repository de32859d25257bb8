#pragma once

#include "Mimics/DrawingD2D/Chat/ChatMessage.h"
#include "Mimics/DrawingD2D/Chat/IChatServer.h"
#include "platform/StopSignal.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace grpc {
class CompletionQueue;
} // namespace grpc

namespace grpcChat::protos::KIVO {
class Message;
} // namespace grpcChat::protos::KIVO

namespace Drawing::Windows {

// The client of one messaging server: a reader thread keeps a Join stream
// running (a fresh one after every failure, about one attempt a second),
// stores the streamed messages by id, counts them by status and tells the
// consumers; status changes go back by a blocking call.
class ChatServer final : public IChatServer {
public:
    static constexpr int kChatServerPort = 5001;
    static constexpr int kKeepAliveTimeMs = 1000;
    static constexpr int kKeepAliveTimeoutMs = 1000;
    static constexpr int kMinTimeBetweenPingsMs = 1000;
    static constexpr int kReconnectBackoffMs = 1000;
    static constexpr int kChannelWaitMs = 1000;
    // How often the channel's state is looked at while it is not ready.
    static constexpr int kChannelPollMs = 50;
    // A server that takes the call but never answers must not hold the
    // operator's screen for ever.
    static constexpr int kUpdateStatusDeadlineMs = 3000;
    // Streams are not started more often than this.
    static constexpr int kMinJoinIntervalMs = 1000;

    // Connects to serverName:port in the background.
    explicit ChatServer(const std::u16string& serverName, int port = kChatServerPort);
    ~ChatServer() override;
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;

    int32_t GetMessageCount(int32_t status) override;
    bool UpdateStatus(const std::u16string& workstationId, int32_t messageId, int32_t status) override;
    int32_t GetConnectionState() override;

    // A none callback does nothing; otherwise the stored messages are
    // replayed to it before it is entered.
    void AddConsumer(ChatMessageConsumer callback, void* context);
    void RemoveConsumer(void* context);

    // The gRPC target: the name unchanged, a colon and the port.
    static std::string MakeTarget(const std::u16string& serverName, int port);

private:
    struct JoinCall;
    struct Connection;

    void ReadMessages();
    bool WaitForChannel();
    // Starts one stream and reads it to its end.
    void RunJoin();
    void TakeMessage(const grpcChat::protos::KIVO::Message& message);
    void EndCall();
    void Pause(std::chrono::milliseconds duration);

    std::u16string _serverName;
    // The channel and the generated stub on it.
    std::unique_ptr<Connection> _connection;

    // Guards the call state's replacement against the destructor's cancel.
    std::mutex _callLock;
    std::unique_ptr<grpc::CompletionQueue> _queue;
    std::unique_ptr<JoinCall> _call;

    std::mutex _consumerLock;
    std::map<int32_t, std::shared_ptr<ChatMessage>> _messages;
    std::unordered_map<void*, ChatMessageConsumer> _consumers;

    // Raised under the call lock; ends the reader's sleeps at once.
    platform::StopSignal _stop;
    std::atomic<int32_t> _unreadCount{0};
    std::atomic<int32_t> _readCount{0};
    std::atomic<int32_t> _connectionState{kNotJoined};
    std::atomic<uint32_t> _joinCount{0};
    std::chrono::steady_clock::time_point _lastJoinStart;
    std::thread _reader;
};

} // namespace Drawing::Windows
