/*
 * Hands out one ChatServer per server name, kept alive by a shared_ptr stored once per registered
 * context. Registering finds or makes that client and then passes it the callback; unregistering
 * drops the context's pointer. A name whose last context has gone is erased, so a later
 * registration under it makes a new client.
 */
#include "Mimics/DrawingD2D/Chat/ChatService.h"

namespace Drawing::Windows {

ChatService::~ChatService() = default;

ChatService* ChatService::GetInstance()
{
    static const std::unique_ptr<ChatService> instance = std::make_unique<ChatService>();
    return instance.get();
}

IChatService* GetChatService() { return ChatService::GetInstance(); }

void ChatService::Register(const std::u16string& serverName, ChatMessageConsumer callback, void* context,
                           IChatServer*& server)
{
    auto named = _servers.find(serverName);
    if (named == _servers.end()) {
        named = _servers.emplace(serverName, std::unordered_map<void*, std::shared_ptr<ChatServer>>()).first;
        named->second.emplace(context, std::make_shared<ChatServer>(serverName, _port));
    } else if (!named->second.contains(context)) {
        // The entries of one name all hold the same client, so whichever comes first will do.
        const std::shared_ptr<ChatServer> shared = named->second.begin()->second;
        named->second.emplace(context, shared);
    }
    ChatServer* client = named->second.at(context).get();
    server = client;
    client->AddConsumer(callback, context);
}

void ChatService::Unregister(const std::u16string& serverName, void* context)
{
    const auto named = _servers.find(serverName);
    if (named == _servers.end())
        return;
    const auto entry = named->second.find(context);
    if (entry == named->second.end())
        return;
    // The consumer is removed while the entry still owns the client; erasing the entry may destroy
    // it.
    entry->second->RemoveConsumer(context);
    named->second.erase(entry);
    if (named->second.empty())
        _servers.erase(named);
}

ChatServer* ChatService::FindServer(const std::u16string& serverName) const
{
    const auto named = _servers.find(serverName);
    return named == _servers.end() || named->second.empty() ? nullptr : named->second.begin()->second.get();
}

} // namespace Drawing::Windows
