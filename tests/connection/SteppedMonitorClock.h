#pragma once

#include "connection/IMonitorClock.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds each monitor thread in every sleep until the test lets that sleep
// end, so tests step the monitors one sleep (or one cycle) at a time.
class SteppedMonitorClock : public IMonitorClock {
public:
    void Sleep(int32_t slotNumber, int32_t /*milliseconds*/) override
    {
        std::unique_lock lock(_mutex);
        if (_freeRunning)
            return;
        const std::size_t i = Index(slotNumber);
        const uint64_t ticket = ++_entered[i];
        _changed.notify_all();
        _changed.wait(lock, [&] { return _freeRunning || _granted[i] >= ticket; });
    }

    // Waits until the slot's monitor sits in a sleep the test has not let go.
    bool WaitBlocked(int32_t slotNumber)
    {
        std::unique_lock lock(_mutex);
        const std::size_t i = Index(slotNumber);
        return _changed.wait_for(lock, std::chrono::seconds(30), [&] { return _entered[i] > _granted[i]; });
    }

    void ReleaseOne(int32_t slotNumber)
    {
        std::lock_guard lock(_mutex);
        ++_granted[Index(slotNumber)];
        _changed.notify_all();
    }

    // From now on no sleep waits (shutdown).
    void FreeRun()
    {
        std::lock_guard lock(_mutex);
        _freeRunning = true;
        _changed.notify_all();
    }

    // Back to holding every sleep; only while no monitor runs.
    void Reset()
    {
        std::lock_guard lock(_mutex);
        _freeRunning = false;
        _entered = {};
        _granted = {};
    }

private:
    static std::size_t Index(int32_t slotNumber) { return static_cast<std::size_t>(slotNumber - 1) % 3; }

    std::mutex _mutex;
    std::condition_variable _changed;
    std::array<uint64_t, 3> _entered{};
    std::array<uint64_t, 3> _granted{};
    bool _freeRunning = false;
};
