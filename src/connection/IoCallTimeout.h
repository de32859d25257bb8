#pragma once

#include <cstdint>
#include <span>

// How long a call of the method table may take. Most methods use the
// station's per-call time-out; a few have fixed ones, and some depend on the
// command or item the call carries (its first int32).
class IoCallTimeout {
public:
    static constexpr int64_t kDefaultCallTimeoutMs = 2000;
    static constexpr int64_t kConnectTimeoutMs = 240000;

    // The time-out of a call at a position with its marshalled in parameters.
    static int64_t ForCall(int32_t position, std::span<const uint8_t> request, int64_t callTimeoutMs,
                           int64_t connectTimeoutMs = kConnectTimeoutMs);
};
