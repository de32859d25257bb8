#pragma once

#include <cstdint>
#include <string>

// What sets the machine's zone and clock; each reason it does not is its
// own to log. Tests use a fake.
class IMachineTime {
public:
    virtual ~IMachineTime() = default;
    // zoneId names a zone of the system's zone database. 0 when set, else a
    // system error code.
    virtual uint32_t SetTimeZone(const std::string& zoneId) = 0;
    virtual bool SetTimeUtcMs(int64_t utcMs) = 0;
};
