#pragma once

#include <cstdint>

// Where a client's link to one IO server stands, as the connection logic
// sees it.
enum class IoLinkState : uint8_t {
    Disconnected, // never connected, or closed by the client
    Connecting,
    Connected,
    Refused, // a connect attempt failed: nothing listening, or the server said no
    Lost,    // a connected link broke: the server went away or closed it
};
