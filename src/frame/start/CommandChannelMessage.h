#pragma once

#include <cstdint>
#include <string>

// The process at the other end of a command channel connection.
struct CommandChannelPeer {
    int64_t pid = 0;
    uint32_t uid = 0;
};

// One line of the command channel: "<name>[ <argument>]", with its sender.
struct CommandChannelMessage {
    std::string name;
    std::string argument;
    CommandChannelPeer peer;
};
