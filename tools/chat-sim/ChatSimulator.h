#pragma once

#include "KIVO.grpc.pb.h"

#include <grpcpp/grpcpp.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace chatsim {

// A small messaging server for tests and the demo: keeps messages by id,
// sends them all on every new Join stream and then each change, and takes
// status updates. Accepts the one-second keepalive pings of the clients.
class ChatSimulator final : public grpcChat::protos::KIVO::GrpcChatService::Service {
public:
    using Message = grpcChat::protos::KIVO::Message;
    using UpdateStatusRequest = grpcChat::protos::KIVO::UpdateStatusRequest;

    ChatSimulator();
    ~ChatSimulator() override;
    ChatSimulator(const ChatSimulator&) = delete;
    ChatSimulator& operator=(const ChatSimulator&) = delete;

    // Listens on address ("127.0.0.1:0" picks a free port); false when it
    // cannot.
    bool Start(const std::string& address);
    void Stop();
    int GetPort() const noexcept { return _port; }

    // Adds the message, or replaces the one with its id, and sends it on
    // every running stream. Texts go out as given, valid UTF-8 or not.
    void PutMessage(const Message& message);
    static Message MakeMessage(int32_t id, const std::string& title, const std::string& content,
                               const std::string& sender, int32_t status, int64_t sendSeconds);
    // False when no message has the id.
    bool SetStatus(int32_t id, int32_t status);
    // Ends every running stream with an error, as a broken connection would.
    void DropStreams();
    // While held, status updates get no answer until released or stopped.
    void HoldUpdates(bool hold);

    std::vector<UpdateStatusRequest> GetUpdates() const;
    uint32_t GetJoinCount() const;
    uint32_t GetRunningStreams() const;

    grpc::Status Join(grpc::ServerContext* context, const google::protobuf::Empty* request,
                      grpc::ServerWriter<Message>* writer) override;
    grpc::Status UpdateStatus(grpc::ServerContext* context, const UpdateStatusRequest* request,
                              google::protobuf::Empty* reply) override;

private:
    void Changed(int32_t id);

    mutable std::mutex _lock;
    std::condition_variable _signal;
    std::map<int32_t, Message> _messages;
    // Ids in the order they changed; a stream sends on from its position.
    std::vector<int32_t> _changes;
    std::vector<UpdateStatusRequest> _updates;
    uint64_t _dropGeneration = 0;
    uint32_t _joinCount = 0;
    uint32_t _runningStreams = 0;
    bool _holdUpdates = false;
    bool _stopping = false;
    int _port = 0;
    std::unique_ptr<grpc::Server> _server;
};

} // namespace chatsim
