#pragma once

#include "app/system/IAdapterAddressList.h"

// The adapter addresses from getifaddrs, tried up to kAttempts times.
class SystemAdapterAddressList : public IAdapterAddressList {
public:
    static constexpr int kAttempts = 3;

    bool ListAddresses(std::vector<AdapterAddress>& addresses) override;
};
