#include "app/host/HostTimeValues.h"

#include "SystemUtilities/TimeConversions.h"
#include "app/servers/ServerCallWrappers.h"
#include "connection/ServerRecords.h"

#include <chrono>

namespace {

constexpr int64_t kMillisecondsPerSecond = 1000;
constexpr int64_t kSecondsPerMinute = 60;

// Seconds of a broken-down time rebuilt as local time; 0 before 1900.
int64_t LocalSecondsOf(const SystemTime& time)
{
    if (time.year < 1900)
        return 0;
    const int64_t milliseconds = SystemTimeToUnixMs(false, time);
    return (milliseconds - time.milliseconds) / kMillisecondsPerSecond;
}

} // namespace

bool HostTimeValues::LocalTimeShown() const { return !_services.localTimeShown || _services.localTimeShown(); }

int64_t HostTimeValues::NowMs() const
{
    if (_services.nowMs)
        return _services.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t HostTimeValues::GetCurrentTime()
{
    IoServerDetails details{};
    if (_services.serverCalls != nullptr && _services.serverCalls->RefreshServerDetails(details)
        && details.replayFlag != 0) {
        // The replay clock is broken down as local time.
        const auto replayMs = static_cast<int64_t>(details.replayClock);
        if (LocalTimeShown())
            return UnixToLocalCTime(replayMs / kMillisecondsPerSecond);
        return LocalSecondsOf(MillisecondsToLocalSystemTime(replayMs));
    }
    // The system time is broken down as UTC; shown as local time, that is
    // the local breakdown of the same moment.
    const int64_t nowMs = NowMs();
    if (LocalTimeShown())
        return LocalSecondsOf(MillisecondsToLocalSystemTime(nowMs));
    return UtcBrokenDownAsLocalSeconds(nowMs / kMillisecondsPerSecond);
}

int32_t HostTimeValues::GetTimeZoneOffsetMinutes() const
{
    const int64_t nowSeconds = NowMs() / kMillisecondsPerSecond;
    return static_cast<int32_t>((UtcBrokenDownAsLocalSeconds(nowSeconds) - nowSeconds) / kSecondsPerMinute);
}

int64_t HostTimeValues::ToDisplayTime(int64_t seconds) const
{
    if (!LocalTimeShown())
        return seconds;
    return UnixToLocalCTime(seconds);
}
