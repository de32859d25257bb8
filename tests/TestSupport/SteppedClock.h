#pragma once

#include "platform/IClock.h"
#include "platform/ProgramClock.h"

#include <chrono>
#include <mutex>

namespace TestSupport {

// The program's clock while it lives, standing still until a test moves
// it: Advance moves both clocks, as time passing does; StepWall moves the
// wall clock alone, either way, as a time synchronisation steps the PC's
// clock. Any thread.
class SteppedClock final : public platform::IClock {
public:
    // 2024-03-01 12:00:00 UTC: no change of daylight saving near it in the
    // zones the time tests run in.
    static constexpr std::chrono::sys_seconds kDefaultStart{std::chrono::seconds{1709294400}};

    explicit SteppedClock(std::chrono::system_clock::time_point wall = kDefaultStart)
        : _wall(wall)
        , _scope(*this)
    {}

    std::chrono::system_clock::time_point WallNow() const override
    {
        std::lock_guard lock(_mutex);
        return _wall;
    }
    std::chrono::steady_clock::time_point SteadyNow() const override
    {
        std::lock_guard lock(_mutex);
        return _steady;
    }

    void Advance(std::chrono::milliseconds by)
    {
        std::lock_guard lock(_mutex);
        _wall += by;
        _steady += by;
    }
    void StepWall(std::chrono::milliseconds by)
    {
        std::lock_guard lock(_mutex);
        _wall += by;
    }

private:
    mutable std::mutex _mutex;
    std::chrono::system_clock::time_point _wall;
    // Well after the steady clock's zero, as a machine's is.
    std::chrono::steady_clock::time_point _steady{std::chrono::hours{100}};
    // Last: put in place once the clock is whole, taken away first.
    platform::ScopedProgramClock _scope;
};

// The steps a time synchronisation makes of the PC's clock that a test
// walks through: a small one and a large one back, a large one forward.
struct WallClockStep {
    const char* name;
    std::chrono::milliseconds step;
};
inline constexpr WallClockStep kWallClockSteps[] = {
    {"back 60 s", -std::chrono::seconds(60)},
    {"back 10 min", -std::chrono::minutes(10)},
    {"forward 10 min", std::chrono::minutes(10)},
};

} // namespace TestSupport
