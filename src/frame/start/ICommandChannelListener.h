#pragma once

#include "frame/start/CommandChannelMessage.h"

#include <string>

// What the command channel hands its owner: each message of an allowed
// peer, and what it logs (refused peers, over-long lines, why it cannot
// listen). GUI thread.
class ICommandChannelListener {
public:
    virtual ~ICommandChannelListener() = default;
    virtual void OnChannelMessage(const CommandChannelMessage& message) = 0;
    virtual void LogCommandChannel(const std::string& text) = 0;
};
