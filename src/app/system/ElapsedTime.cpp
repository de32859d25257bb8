#include "app/system/ElapsedTime.h"

#include <limits>

namespace {

constexpr uint64_t kCatchUpPeriods = 5;

bool IsElapsed(uint32_t& lastTick, uint64_t period, uint32_t nowTick)
{
    // After a wrap of the counter the time runs from lastTick to the
    // counter's largest value and on from 0.
    const uint64_t elapsed = nowTick >= lastTick ? uint64_t{nowTick} - lastTick
                                                 : uint64_t{std::numeric_limits<uint32_t>::max()} - lastTick + nowTick;
    if (elapsed < period)
        return false;
    if (elapsed < kCatchUpPeriods * period)
        lastTick = static_cast<uint32_t>(lastTick + period);
    else
        lastTick = nowTick;
    return true;
}

} // namespace

bool IsElapsedMilliseconds(uint32_t& lastTick, uint32_t periodMs, uint32_t nowTick)
{
    return IsElapsed(lastTick, periodMs, nowTick);
}

bool IsElapsedSeconds(uint32_t& lastTick, uint32_t periodSeconds, uint32_t nowTick)
{
    return IsElapsed(lastTick, uint64_t{periodSeconds} * 1000, nowTick);
}
