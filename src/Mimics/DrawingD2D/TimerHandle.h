#pragma once

#include "Mimics/DrawingLib/Host/ITimerHandle.h"

#include <cstdint>

namespace Drawing::Windows {

// Owns one Scheduler timer; destroying it kills the timer.
class TimerHandle final : public ITimerHandle {
public:
    explicit TimerHandle(uint32_t win32TimerId) noexcept
        : win32TimerId(win32TimerId)
    {}
    ~TimerHandle() override;
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;

    uint32_t GetTimerId() const noexcept { return win32TimerId; }

private:
    uint32_t win32TimerId;
};

} // namespace Drawing::Windows
