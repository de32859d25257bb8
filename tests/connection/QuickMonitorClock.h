#pragma once

#include "connection/IMonitorClock.h"

#include <chrono>
#include <cstdint>
#include <thread>

// The monitors' waits shortened fifty-fold, so cycles take tens of ms.
class QuickMonitorClock : public IMonitorClock {
public:
    void Sleep(int32_t, int32_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds / 50 + 1));
    }
};
