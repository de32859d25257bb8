#pragma once

#include "connection/IoMethodTable.h"

#include <cstdint>
#include <optional>
#include <span>

// How long a call of the method table may take, by the method's time-out
// rule: most methods use the station's per-call time-out; a few have fixed
// ones, and some depend on the command or item the call carries (its first
// int32).
class IoCallTimeout {
public:
    static constexpr int64_t kDefaultCallTimeoutMs = 2000;
    static constexpr int64_t kConnectTimeoutMs = 240000;

    // The time-out of a call at a position with its marshalled in parameters;
    // the per-call time-out for a position outside the table.
    static int64_t ForCall(int32_t position, std::span<const uint8_t> request, int64_t callTimeoutMs,
                           int64_t connectTimeoutMs = kConnectTimeoutMs);

    // The same from the rule and the call's first in int32, when it has one.
    static constexpr int64_t ForRule(const IoTimeoutRule& rule, std::optional<int32_t> firstIn, int64_t callTimeoutMs,
                                     int64_t connectTimeoutMs = kConnectTimeoutMs)
    {
        switch (rule.kind) {
        case IoTimeoutKind::Connect:
            return connectTimeoutMs;
        case IoTimeoutKind::Fixed:
            return rule.ms;
        case IoTimeoutKind::LongForFirstIn:
            return firstIn == rule.firstIn ? rule.ms : callTimeoutMs;
        case IoTimeoutKind::Call:
            break;
        }
        return callTimeoutMs;
    }
};
