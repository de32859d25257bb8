#pragma once

#include "Mimics/DrawingD2D/Chat/ChatMessage.h"

#include <string>

namespace Drawing::Windows {

class IChatServer;

// Shares one chat client among every consumer naming the same server.
// GUI thread only.
class IChatService {
public:
    // Always yields a client in server, usable before it is connected. A
    // callback (or none) gets every stored message at once, then each new or
    // changed one; registering a context again replays and replaces it.
    virtual void Register(const std::u16string& serverName, ChatMessageConsumer callback, void* context,
                          IChatServer*& server)
        = 0;
    // The last consumer of a name ends its client.
    virtual void Unregister(const std::u16string& serverName, void* context) = 0;

protected:
    ~IChatService() = default;
};

} // namespace Drawing::Windows
