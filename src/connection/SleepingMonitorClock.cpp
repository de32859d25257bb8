/*
 * Blocks the calling thread; zero or negative milliseconds return without waiting.
 */
#include "connection/SleepingMonitorClock.h"

#include <chrono>
#include <thread>

void SleepingMonitorClock::Sleep(int32_t /*slotNumber*/, int32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
