/*
 * Passes zone and clock changes to the time and date service, one at a time under the mutex, once
 * machine changes are known to be allowed. Both kinds share the set of texts already said, so a
 * text given for one is not repeated for the other. A zone change answers an error code and hands
 * its text back, while a clock change logs its text and answers a bool.
 */
#include "app/system/TimedatedMachineTime.h"

#include "SystemUtilities/CQORLog.h"
#include "app/system/ITimeDate.h"

namespace {

// The system error codes a refused change answers with.
constexpr uint32_t kTimeChangeDenied = 5;          // ERROR_ACCESS_DENIED
constexpr uint32_t kTimeServiceUnavailable = 1722; // RPC_S_SERVER_UNAVAILABLE

} // namespace

TimedatedMachineTime::TimedatedMachineTime(bool allowMachineChanges, ITimeDate& service)
    : _allowMachineChanges(allowMachineChanges)
    , _service(service)
{}

void TimedatedMachineTime::LogOnce(const std::string& text, std::string_view source)
{
    // The whole text is the key, so the same failure with another service error is said again.
    // Callers hold _mutex, which guards the set.
    if (_logged.insert(text).second)
        CQORLog::AddLog(text, CQORLog::kReportError, source);
}

std::string TimedatedMachineTime::SayOnce(const std::string& text)
{
    return _logged.insert(text).second ? text : std::string();
}

uint32_t TimedatedMachineTime::SetTimeZone(const std::string& zoneId, std::string& reason)
{
    std::lock_guard lock(_mutex);
    if (!_allowMachineChanges) {
        // Said for the clock as well.
        reason = SayOnce(std::string(kNotAllowedText));
        return kTimeChangeDenied;
    }
    std::string error;
    switch (_service.SetTimezone(zoneId, error)) {
    case ITimeDate::Outcome::Done:
        // reason is left untouched on success.
        return 0;
    case ITimeDate::Outcome::Refused:
        // On a repeat reason comes back empty, but the error code is still returned, so the code
        // tells failure and the text does not.
        reason = SayOnce("The time and date service refused to set the time zone " + zoneId + ": " + error);
        return kTimeChangeDenied;
    case ITimeDate::Outcome::Unreachable:
        break;
    }
    reason = SayOnce("The time and date service cannot be reached to set the time zone: " + error);
    return kTimeServiceUnavailable;
}

bool TimedatedMachineTime::SetTimeUtcMs(int64_t utcMs)
{
    std::lock_guard lock(_mutex);
    if (!_allowMachineChanges) {
        LogOnce(std::string(kNotAllowedText), kClockSource);
        return false;
    }
    // Stops clock changes only; zone changes are still passed on after a refused clock.
    if (_clockRefused)
        return false;
    std::string error;
    // Milliseconds become microseconds: 1500 is passed as 1500000.
    switch (_service.SetTime(utcMs * 1000, error)) {
    case ITimeDate::Outcome::Done:
        return true;
    case ITimeDate::Outcome::Refused:
        // Set for both kinds of refusal below, which differ only in the logged text; an
        // unreachable service leaves it unset.
        _clockRefused = true;
        if (error.starts_with(ITimeDate::kNetworkTimeOnError)) {
            LogOnce("The PC's clock is left to its network time synchronisation, which is on: the time and date "
                    "service sets no clock while it runs; the clock is not set again until the program starts "
                    "anew ("
                        + error + ")",
                    kClockSource);
        } else {
            LogOnce("The time and date service refused to set the clock; it is not asked again until the program "
                    "starts anew: "
                        + error,
                    kClockSource);
        }
        return false;
    case ITimeDate::Outcome::Unreachable:
        break;
    }
    // Tried again at the next synchronisation: the service may be starting.
    LogOnce("The time and date service cannot be reached to set the clock: " + error, kClockSource);
    return false;
}
