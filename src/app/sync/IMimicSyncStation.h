#pragma once

#include <cstdint>
#include <string>

// What the mimic synchroniser's worker thread asks of the station; any
// thread.
class IMimicSyncStation {
public:
    virtual ~IMimicSyncStation() = default;
    // The station's own IPv4 address text; empty while none is known.
    virtual std::string StationAddress() const = 0;
    // The server's state as _GetActiveServer answers it for slot 1 or 2;
    // false when the call failed.
    virtual bool ActiveServerState(int32_t slot, int32_t& state) const = 0;
};
