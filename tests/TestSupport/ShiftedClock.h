#pragma once

#include "platform/IClock.h"
#include "platform/MachineClock.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace TestSupport {

// The machine's clocks, its wall clock moved by the steps a test makes, as
// a time synchronisation steps the PC's clock while the program runs; the
// steady clock is the machine's. Put it in place with
// platform::ScopedProgramClock; it must outlive every thread that may still
// read the program's clock. Any thread.
class ShiftedClock final : public platform::IClock {
public:
    std::chrono::system_clock::time_point WallNow() const override
    {
        return _machine.WallNow() + std::chrono::milliseconds(_offsetMs.load());
    }
    std::chrono::steady_clock::time_point SteadyNow() const override { return _machine.SteadyNow(); }

    void StepWall(std::chrono::milliseconds by)
    {
        const int64_t offset = _offsetMs += by.count();
        for (int64_t highest = _highestOffsetMs.load(); offset > highest;)
            _highestOffsetMs.compare_exchange_weak(highest, offset);
    }
    // The furthest this clock has read so far: after a step back, what was
    // dated before the step lies that far ahead of it.
    std::chrono::system_clock::time_point LatestWallNow() const
    {
        return _machine.WallNow() + std::chrono::milliseconds(_highestOffsetMs.load());
    }

private:
    platform::MachineClock _machine;
    std::atomic<int64_t> _offsetMs{0};
    std::atomic<int64_t> _highestOffsetMs{0};
};

} // namespace TestSupport
