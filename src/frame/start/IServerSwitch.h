#pragma once

#include <cstdint>

// Chooses the preferred IO server. GUI thread.
class IServerSwitch {
public:
    virtual ~IServerSwitch() = default;
    // 0 main, 1 back-up, 2 local, or -1 for the switch-over target.
    virtual void SelectServer(int32_t server) = 0;
};
