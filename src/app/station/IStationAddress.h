#pragma once

#include <cstdint>

// The station's own IPv4 address as the machine services found it. Any thread.
class IStationAddress {
public:
    virtual ~IStationAddress() = default;

    // Network order; 0 while none was found.
    virtual uint32_t StationIpv4() const = 0;
};
