#pragma once

#include "Mimics/DrawingD2D/Chat/ChatServer.h"
#include "Mimics/DrawingD2D/Chat/IChatService.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Drawing::Windows {

// The process's registry of chat clients, one per server name (compared
// exactly); the last consumer of a name releases its client. GUI thread only.
class ChatService final : public IChatService {
public:
    ChatService() = default;
    ~ChatService();
    ChatService(const ChatService&) = delete;
    ChatService& operator=(const ChatService&) = delete;

    // Made on first use, gone at process exit with every client left.
    static ChatService* GetInstance();

    void Register(const std::u16string& serverName, ChatMessageConsumer callback, void* context,
                  IChatServer*& server) override;
    void Unregister(const std::u16string& serverName, void* context) override;

    // The port of clients made from now on; the installation's servers
    // listen on the standard one, test and demo servers may not.
    void SetServerPort(int port) noexcept { _port = port; }
    int GetServerPort() const noexcept { return _port; }
    // The client of a name, or null.
    ChatServer* FindServer(const std::u16string& serverName) const;

private:
    int _port = ChatServer::kChatServerPort;
    std::unordered_map<std::u16string, std::unordered_map<void*, std::shared_ptr<ChatServer>>> _servers;
};

IChatService* GetChatService();

} // namespace Drawing::Windows
