#pragma once

#include <cstdint>
#include <string>

// What sets the machine's zone and clock. Each reason it does not is said
// once: a zone's goes back to the caller, whose line about the change says
// it; a clock's it logs itself. Tests use a fake.
class IMachineTime {
public:
    virtual ~IMachineTime() = default;
    // zoneId names a zone of the system's zone database. 0 when set, else a
    // system error code and, in reason, why; reason stays empty when that
    // was said before.
    virtual uint32_t SetTimeZone(const std::string& zoneId, std::string& reason) = 0;
    virtual bool SetTimeUtcMs(int64_t utcMs) = 0;
};
