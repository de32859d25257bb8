#pragma once

#include "SystemUtilities/IMachineTime.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

class ITimeDate;

// The machine's zone and clock through the time and date service, only where
// the station allows machine changes. Each reason a change is not made is
// said once: a zone's to the caller, which logs it with the failed change, a
// clock's in a line of its own; once the service refused to set the clock it
// is not asked again, since nothing the program does changes its mind.
// service must outlive it. Any thread.
class TimedatedMachineTime final : public IMachineTime {
public:
    static constexpr const char* kClockSource = "TimedatedMachineTime::SetTimeUtcMs";
    static constexpr std::string_view kNotAllowedText
        = "The PC's time zone and clock are left as they are: this station does not allow machine changes";

    TimedatedMachineTime(bool allowMachineChanges, ITimeDate& service);

    uint32_t SetTimeZone(const std::string& zoneId, std::string& reason) override;
    bool SetTimeUtcMs(int64_t utcMs) override;

private:
    void LogOnce(const std::string& text, std::string_view source);
    // The text when it was not said before, else empty.
    std::string SayOnce(const std::string& text);

    const bool _allowMachineChanges;
    ITimeDate& _service;
    std::mutex _mutex;
    bool _clockRefused = false;
    std::set<std::string> _logged;
};
