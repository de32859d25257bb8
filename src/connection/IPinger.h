#pragma once

#include <cstdint>

// Echo requests to a server. Called from the monitor threads at once.
class IPinger {
public:
    virtual ~IPinger() = default;

    // Reply time-out of one attempt.
    virtual void SetTimeout(int32_t milliseconds) = 0;
    // True on the first answered attempt; false for address 0 (network order).
    virtual bool Ping(uint32_t ipv4Address, int32_t attempts) = 0;
};
