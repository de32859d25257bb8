/*
 * Answers the current moment, the zone offset and the display reading of a moment from injected
 * services, with the system clock and local time as fallbacks when a service function is empty.
 * Moments stay free of the display zone until ToDisplayTime converts them.
 */
#include "app/host/HostTimeValues.h"

#include "SystemUtilities/TimeConversions.h"
#include "app/servers/ServerCallWrappers.h"
#include "connection/ServerRecords.h"
#include "platform/ProgramClock.h"
#include "platform/TimeBases.h"

#include <chrono>

namespace {

constexpr int64_t kMillisecondsPerSecond = 1000;
constexpr int64_t kSecondsPerMinute = 60;

std::chrono::sys_seconds SecondOf(int64_t milliseconds)
{
    // Flooring keeps moments before 1970 in order: -1 ms gives second -1, where plain division
    // would give 0.
    return std::chrono::floor<std::chrono::seconds>(
        std::chrono::sys_time<std::chrono::milliseconds>{std::chrono::milliseconds{milliseconds}});
}

} // namespace

bool HostTimeValues::LocalTimeShown() const { return !_services.localTimeShown || _services.localTimeShown(); }

int64_t HostTimeValues::NowMs() const
{
    if (_services.nowMs)
        return _services.nowMs();
    return platform::WallNowMs();
}

std::chrono::sys_seconds HostTimeValues::GetCurrentTime()
{
    // The replay clock is a moment, as the system clock is: the display
    // zone's reading of either is taken once, by whoever shows it.
    IoServerDetails details{};
    // Replay time counts only when the details were read in this call and the flag is set; a
    // failed read falls back to the clock.
    if (_services.serverCalls != nullptr && _services.serverCalls->RefreshServerDetails(details)
        && details.replayFlag != 0)
        return SecondOf(static_cast<int64_t>(details.replayClock));
    return SecondOf(NowMs());
}

int32_t HostTimeValues::GetTimeZoneOffsetMinutes() const
{
    const int64_t nowSeconds = NowMs() / kMillisecondsPerSecond;
    // A difference of 7200 seconds gives 120 minutes, one of -7200 gives -120.
    return static_cast<int32_t>((UtcBrokenDownAsLocalSeconds(nowSeconds) - nowSeconds) / kSecondsPerMinute);
}

std::chrono::local_seconds HostTimeValues::ToDisplayTime(std::chrono::sys_seconds moment) const
{
    // In UTC display the count is kept and only its type changes.
    if (!LocalTimeShown())
        return std::chrono::local_seconds{moment.time_since_epoch()};
    return platform::LocalReading(moment);
}
