#pragma once

#include "app/servers/ServerList.h"
#include "app/station/IServerAddresses.h"

// The addresses of the server slots as start-up read them; the slots must
// outlive this object.
class ConfiguredServerAddresses : public IServerAddresses {
public:
    explicit ConfiguredServerAddresses(const ServerList::Slots& slots)
        : _slots(slots)
    {}

    std::string ConfiguredAddress(int32_t slotNumber) const override;

private:
    const ServerList::Slots& _slots;
};
