#pragma once

#include "SystemUtilities/TimeZoneRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The machine's zone and clock as the time-zone handling sees them. Changing
// either is a machine change: the real implementation leaves the machine
// alone unless the station allows it; tests use a fake.
class ITimeZoneSystem {
public:
    // One zone of the system's zone database.
    struct KnownZone {
        std::string keyName;
        std::string standardName;
        std::string daylightName;
        int32_t bias = 0;
        int32_t standardBias = 0;
    };

    virtual ~ITimeZoneSystem() = default;

    // The zone in force and its state (TimeZoneState).
    virtual int32_t GetTimeZoneInformation(TimeZoneRecord& zone) = 0;
    // Milliseconds since the machine started.
    virtual uint64_t TickCountMs() = 0;
    virtual int64_t UtcNowMs() = 0;
    // The system's zone with the record's offsets and daylight saving rules;
    // none when the system has no such zone.
    virtual std::optional<KnownZone> FindZone(const TimeZoneRecord& zone) = 0;
    // 0 on success, else a system error code and, in reason, why; reason
    // stays empty when that was said before.
    virtual uint32_t SetDynamicTimeZone(const DynamicTimeZoneRecord& zone, std::string& reason) = 0;
    virtual bool SetSystemTimeUtcMs(int64_t utcMs) = 0;
    // Tells every top-level window that the time changed.
    virtual void BroadcastTimeChange() = 0;
    // Who BroadcastTimeChange tells, on the caller's thread; empty: nobody.
    // Once this returns the one replaced is not called any more.
    virtual void SetTimeChangeListener(std::function<void()> listener) { (void)listener; }
    virtual std::string ComputerName() = 0;
};
