/*
 * Routes the time readings through one atomic clock pointer, which a scoped object swaps and later
 * restores.
 */
#include "platform/ProgramClock.h"

#include "platform/MachineClock.h"

#include <atomic>

namespace platform {

namespace {

const MachineClock kMachineClock;
std::atomic<const IClock*> s_clock{&kMachineClock};

} // namespace

const IClock& ProgramClock() { return *s_clock.load(std::memory_order_acquire); }

std::chrono::system_clock::time_point WallNow() { return ProgramClock().WallNow(); }

int64_t WallNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(WallNow().time_since_epoch()).count();
}

// Floor rounds down, so half a second before 1970 reads -1, where a cast would give 0.
int64_t WallNowSeconds() { return std::chrono::floor<std::chrono::seconds>(WallNow().time_since_epoch()).count(); }

std::chrono::steady_clock::time_point SteadyNow() { return ProgramClock().SteadyNow(); }

ScopedProgramClock::ScopedProgramClock(const IClock& clock)
    : _before(s_clock.exchange(&clock, std::memory_order_acq_rel))
{}

// Nested scopes must end in reverse order, or an ended clock is put back.
ScopedProgramClock::~ScopedProgramClock() { s_clock.store(_before, std::memory_order_release); }

} // namespace platform
