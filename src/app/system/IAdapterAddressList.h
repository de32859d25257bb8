#pragma once

#include <string>
#include <vector>

// One unicast address of a network adapter, in adapter order.
struct AdapterAddress {
    std::string adapterName;
    bool loopback = false;
    bool ipv4 = false;
    // Dotted (IPv4) or colon (IPv6) text.
    std::string addressText;
};

// The machine's adapter addresses; tests feed their own.
class IAdapterAddressList {
public:
    virtual ~IAdapterAddressList() = default;
    // False when the list could not be read.
    virtual bool ListAddresses(std::vector<AdapterAddress>& addresses) = 0;
};
