#pragma once

#include <cstdint>
#include <string>

// The server addresses the station is configured with.
class IServerAddresses {
public:
    virtual ~IServerAddresses() = default;
    // The address text of server slot 1 (main), 2 (back-up) or 3 (local);
    // empty when the slot is not set.
    virtual std::string ConfiguredAddress(int32_t slotNumber) const = 0;
};
