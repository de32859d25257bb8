#pragma once

#include <cstdint>

// The waits of the server monitors, so that tests can step them.
class IMonitorClock {
public:
    virtual ~IMonitorClock() = default;
    // Sleeps the calling monitor thread of the slot.
    virtual void Sleep(int32_t slotNumber, int32_t milliseconds) = 0;
};
