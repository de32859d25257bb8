#pragma once

#include <cstdint>

// The wall clock the text pages' time windows start from.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    // Milliseconds since 1970 UTC.
    virtual int64_t NowMs() const = 0;
};
