#pragma once

#include <cstdint>

// What the mimic synchroniser's worker thread asks of the station; any
// thread.
class IMimicSyncStation {
public:
    virtual ~IMimicSyncStation() = default;
    // The server's state as _GetActiveServer answers it for slot 1 or 2;
    // false when the call failed.
    virtual bool ActiveServerState(int32_t slot, int32_t& state) const = 0;
};
