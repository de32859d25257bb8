#pragma once

#include "connection/IMonitorClock.h"

// The monitors' waits as real sleeps.
class SleepingMonitorClock : public IMonitorClock {
public:
    void Sleep(int32_t slotNumber, int32_t milliseconds) override;
};
