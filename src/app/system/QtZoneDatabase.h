#pragma once

#include "SystemUtilities/ISystemZoneDatabase.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The system's zone database (the zone files under zoneFolder, read through
// QTimeZone), searched for the zone whose offsets over this year and the next
// are those of a record's bias and daylight saving rules, changes within a
// minute of each other counted as one. The same record always gives the same
// zone: first the zone Qt's Windows zone table names for the record's
// standard name, then for a zone without daylight saving the fixed zone of
// its offset (Etc/UTC, Etc/GMT-5), then the first of the database's zones by
// name. Only zone files that exist are taken, by the name their links lead
// to. Any thread.
class QtZoneDatabase final : public ISystemZoneDatabase {
public:
    static constexpr const char* kDefaultZoneFolder = "/usr/share/zoneinfo";

    explicit QtZoneDatabase(std::filesystem::path zoneFolder = kDefaultZoneFolder);

    std::optional<ITimeZoneSystem::KnownZone> FindZone(const TimeZoneRecord& zone, int64_t utcNowMs) override;

private:
    // The zone file's name as its links resolve inside the zone folder, whose
    // own resolved path is root; empty when there is no such zone file.
    std::string ZoneFileName(const std::filesystem::path& root, const std::string& zoneId) const;
    std::vector<std::string> Candidates(const TimeZoneRecord& zone) const;

    const std::filesystem::path _zoneFolder;
};
