#pragma once

#include <cstdint>

// The wall clock, so that tests can fix the time.
class IUtcClock {
public:
    virtual ~IUtcClock() = default;
    // Milliseconds since 1970 UTC.
    virtual int64_t NowMs() const = 0;
};
