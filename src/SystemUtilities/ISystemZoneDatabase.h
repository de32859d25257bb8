#pragma once

#include "SystemUtilities/ITimeZoneSystem.h"
#include "SystemUtilities/TimeZoneRecord.h"

#include <cstdint>
#include <optional>

// The system's zone database, searched for a zone that keeps a record's
// offsets and daylight saving rules; tests use a fake.
class ISystemZoneDatabase {
public:
    virtual ~ISystemZoneDatabase() = default;
    // Judged over this year and the next, as of utcNowMs.
    virtual std::optional<ITimeZoneSystem::KnownZone> FindZone(const TimeZoneRecord& zone, int64_t utcNowMs) = 0;
};
