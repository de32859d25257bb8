/*
 * Forwards each reading straight to the standard library's clocks and keeps no state.
 */
#include "platform/MachineClock.h"

namespace platform {

std::chrono::system_clock::time_point MachineClock::WallNow() const { return std::chrono::system_clock::now(); }

std::chrono::steady_clock::time_point MachineClock::SteadyNow() const { return std::chrono::steady_clock::now(); }

} // namespace platform
