#include "app/system/QtZoneDatabase.h"

#include "SystemUtilities/CivilCalendar.h"
#include "SystemUtilities/ZoneRules.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <system_error>
#include <utility>

namespace {

// Change-overs this close count as one: a record may name 23:59:59.999
// where the zone database says midnight.
constexpr int64_t kChangeToleranceMs = 60000;

QDateTime UtcDateTime(int64_t utcMs) { return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC); }

bool SameOffsetAt(const QTimeZone& zone, const TimeZoneRecord& record, int64_t utcMs)
{
    return zone.offsetFromUtc(UtcDateTime(utcMs)) == ZoneRules::OffsetMinutesAt(record, utcMs) * 60;
}

// Both offsets change only at these moments: alike at the start and on both
// sides of each of them, they are alike throughout.
bool KeepsTheRecordsOffsets(const QTimeZone& zone, const TimeZoneRecord& record, int64_t fromMs, int64_t toMs,
                            const std::vector<int64_t>& recordChanges)
{
    if (!SameOffsetAt(zone, record, fromMs))
        return false;
    std::vector<int64_t> moments = recordChanges;
    for (const QTimeZone::OffsetData& change : zone.transitions(UtcDateTime(fromMs), UtcDateTime(toMs)))
        moments.push_back(change.atUtc.toMSecsSinceEpoch());
    for (const int64_t moment : moments) {
        if (!SameOffsetAt(zone, record, moment - kChangeToleranceMs)
            || !SameOffsetAt(zone, record, moment + kChangeToleranceMs))
            return false;
    }
    return true;
}

// The zone database's zone of a fixed whole-hour offset, which never changes
// its rules; empty for other offsets.
std::string FixedOffsetZoneId(const TimeZoneRecord& record)
{
    const int64_t eastMinutes = -(static_cast<int64_t>(record.bias) + record.standardBias);
    if (eastMinutes % 60 != 0)
        return {};
    const int64_t hours = eastMinutes / 60;
    if (hours == 0)
        return "Etc/UTC";
    // The sign is POSIX's: Etc/GMT-5 lies five hours east of UTC.
    return (hours > 0 ? "Etc/GMT-" : "Etc/GMT+") + std::to_string(std::abs(hours));
}

} // namespace

QtZoneDatabase::QtZoneDatabase(std::filesystem::path zoneFolder)
    : _zoneFolder(std::move(zoneFolder))
{}

std::string QtZoneDatabase::ZoneFileName(const std::filesystem::path& root, const std::string& zoneId) const
{
    if (root.empty() || zoneId.empty() || zoneId.front() == '/' || zoneId.find("..") != std::string::npos)
        return {};
    std::error_code code;
    const std::filesystem::path file = _zoneFolder / zoneId;
    if (!std::filesystem::is_regular_file(file, code))
        return {};
    const std::filesystem::path real = std::filesystem::canonical(file, code);
    if (code)
        return {};
    const std::filesystem::path inside = real.lexically_relative(root);
    // A link that leads out of the folder keeps its own name.
    if (inside.empty() || *inside.begin() == "..")
        return zoneId;
    return inside.generic_string();
}

std::vector<std::string> QtZoneDatabase::Candidates(const TimeZoneRecord& zone) const
{
    std::vector<std::string> ids;
    const QByteArray named = QTimeZone::windowsIdToDefaultIanaId(QByteArray::fromStdString(zone.standardName));
    if (!named.isEmpty())
        ids.push_back(named.toStdString());
    if (!ZoneRules::HasDaylightSaving(zone)) {
        std::string fixed = FixedOffsetZoneId(zone);
        if (!fixed.empty())
            ids.push_back(std::move(fixed));
    }
    // Qt lists them sorted by name.
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
        ids.push_back(id.toStdString());
    return ids;
}

std::optional<ITimeZoneSystem::KnownZone> QtZoneDatabase::FindZone(const TimeZoneRecord& zone, int64_t utcNowMs)
{
    if (!ZoneRules::IsUsable(zone))
        return std::nullopt;
    const int64_t year = CivilFromMs(utcNowMs).year;
    const int64_t fromMs = DaysFromCivil(year, 1, 1) * kCivilMsPerDay;
    const int64_t toMs = DaysFromCivil(year + 2, 1, 1) * kCivilMsPerDay;
    const std::vector<int64_t> recordChanges = ZoneRules::ChangesUtcMs(zone, fromMs, toMs);
    // Empty when the folder cannot be resolved: then no zone file is taken.
    std::error_code code;
    const std::filesystem::path root = std::filesystem::canonical(_zoneFolder, code);
    for (const std::string& id : Candidates(zone)) {
        const std::string name = ZoneFileName(root, id);
        if (name.empty())
            continue;
        const QTimeZone candidate(QByteArray::fromStdString(name));
        if (!candidate.isValid() || !KeepsTheRecordsOffsets(candidate, zone, fromMs, toMs, recordChanges))
            continue;
        return ITimeZoneSystem::KnownZone{.keyName = name,
                                          .standardName = name,
                                          .daylightName = name,
                                          .bias = zone.bias,
                                          .standardBias = zone.standardBias};
    }
    return std::nullopt;
}
