#pragma once

#include "platform/IClock.h"

#include <cstdint>

namespace platform {

// The clock the whole program reads: the machine's, unless a test put its
// own in place (ScopedProgramClock), to step the wall clock back or
// forward as a time synchronisation does. Any thread.
const IClock& ProgramClock();

// The program clock's wall clock, and the same in milliseconds or seconds
// since 1970 UTC, the forms most stored moments take.
std::chrono::system_clock::time_point WallNow();
int64_t WallNowMs();
int64_t WallNowSeconds();
// The program clock's steady clock.
std::chrono::steady_clock::time_point SteadyNow();

// Puts a clock in place of the program's while it lives; the one before
// comes back after it. clock must outlive it. Made and ended on one thread,
// while nothing else changes the program's clock.
class ScopedProgramClock {
public:
    explicit ScopedProgramClock(const IClock& clock);
    ~ScopedProgramClock();
    ScopedProgramClock(const ScopedProgramClock&) = delete;
    ScopedProgramClock& operator=(const ScopedProgramClock&) = delete;

private:
    const IClock* _before;
};

} // namespace platform
