#pragma once

#include "SystemUtilities/ITimeZoneSystem.h"

#include <mutex>
#include <optional>
#include <vector>

// The machine's zone and clock for the client's tests: reads answer the
// fields, changes are only recorded. Every zone is known unless told.
class FakeClientTimeZoneSystem : public ITimeZoneSystem {
public:
    int32_t GetTimeZoneInformation(TimeZoneRecord& out) override
    {
        std::lock_guard lock(mutex);
        out = zone;
        return kTimeZoneStandard;
    }
    uint64_t TickCountMs() override { return 10'000'000; }
    int64_t UtcNowMs() override
    {
        std::lock_guard lock(mutex);
        return nowMs;
    }
    std::optional<KnownZone> FindZone(const TimeZoneRecord& record) override
    {
        std::lock_guard lock(mutex);
        if (!knowsZones)
            return std::nullopt;
        return KnownZone{"Etc/Known", "Etc/Known", "Etc/Known", record.bias, record.standardBias};
    }
    uint32_t SetDynamicTimeZone(const DynamicTimeZoneRecord& record, std::string& reason) override
    {
        std::lock_guard lock(mutex);
        appliedZones.push_back(record);
        if (applyError != 0 && refusals != 0) {
            if (refusals > 0)
                --refusals;
            // As the machine says it: a reason said before is not said again.
            if (!refusalSaid)
                reason = "refused";
            refusalSaid = true;
            return applyError;
        }
        zone.bias = record.zone.bias;
        zone.standardBias = record.zone.standardBias;
        zone.daylightBias = record.zone.daylightBias;
        zone.standardDate = record.zone.standardDate;
        zone.daylightDate = record.zone.daylightDate;
        return 0;
    }
    bool SetSystemTimeUtcMs(int64_t utcMs) override
    {
        std::lock_guard lock(mutex);
        clockSetTo.push_back(utcMs);
        return clockSets;
    }
    void BroadcastTimeChange() override {}
    std::string ComputerName() override { return "PC1"; }

    std::mutex mutex;
    TimeZoneRecord zone;
    int64_t nowMs = 0;
    std::vector<DynamicTimeZoneRecord> appliedZones;
    std::vector<int64_t> clockSetTo;
    bool knowsZones = true;
    uint32_t applyError = 0;
    // How many changes applyError refuses before the zone is taken; -1: every one.
    int refusals = -1;
    bool refusalSaid = false;
    bool clockSets = true;
};
