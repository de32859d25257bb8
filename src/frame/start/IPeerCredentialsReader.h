#pragma once

#include "frame/start/CommandChannelMessage.h"

#include <cstdint>
#include <optional>

// Where the command channel learns who is at the other end of a connected
// socket: the kernel's record, unless a test names another peer. GUI thread.
class IPeerCredentialsReader {
public:
    virtual ~IPeerCredentialsReader() = default;
    virtual std::optional<CommandChannelPeer> Read(intptr_t descriptor) const = 0;
};
