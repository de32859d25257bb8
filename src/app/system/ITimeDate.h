#pragma once

#include <cstdint>
#include <string>

// The system's time and date service (timedated's org.freedesktop.timedate1
// on the system bus), as the machine's zone and clock need it; tests use
// fakes. Neither call asks anyone for a password.
class ITimeDate {
public:
    // How a call ended.
    enum class Outcome {
        Done,
        // The service answered no; error names why.
        Refused,
        // No service answered; error names why.
        Unreachable,
    };
    // The service's refusal while its own network time synchronisation is on.
    static constexpr const char* kNetworkTimeOnError = "org.freedesktop.timedate1.AutomaticTimeSyncEnabled";

    virtual ~ITimeDate() = default;
    // zoneId names a zone of the system's zone database.
    virtual Outcome SetTimezone(const std::string& zoneId, std::string& error) = 0;
    virtual Outcome SetTime(int64_t utcMicroseconds, std::string& error) = 0;
};
