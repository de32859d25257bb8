/*
 * Turns the steady clock into a 32-bit millisecond count.
 */
#include "app/system/SystemTickSource.h"

#include "platform/ProgramClock.h"

#include <chrono>

uint32_t SystemTickSource::GetTickCount() const
{
    const auto sinceStart = platform::SteadyNow().time_since_epoch();
    // Wraps to 0 after 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}
