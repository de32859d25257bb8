#pragma once

#include <arpa/inet.h>

#include <cstdint>

// The station's own IPv4 address as the machine services found it. Any thread.
class IStationAddress {
public:
    virtual ~IStationAddress() = default;

    // Network order; 0 while none was found.
    virtual uint32_t StationIpv4() const = 0;
    // The last number of the address (121 for 192.168.1.121), which names
    // the station's EAS panel to the servers; 0 while none was found.
    int32_t PanelNumber() const { return static_cast<int32_t>(ntohl(StationIpv4()) & 0xFFu); }
};
