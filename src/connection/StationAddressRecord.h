#pragma once

#include <cstdint>
#include <string_view>

// The 6-byte address record of the station address detection: the IPv4
// address (network order) and the number 200.
#pragma pack(push, 1)
struct StationAddressRecord {
    static constexpr uint16_t kNumber = 200;

    uint32_t ipv4Address = 0;
    uint16_t number = 0;

    // From an address text (its first 19 characters).
    static StationAddressRecord FromText(std::string_view text);
};
#pragma pack(pop)
static_assert(sizeof(StationAddressRecord) == 6);
