#include "SystemUtilities/LinuxTimeZoneSystem.h"

#include "SystemUtilities/CivilCalendar.h"
#include "SystemUtilities/ComputerName.h"
#include "SystemUtilities/IMachineTime.h"
#include "SystemUtilities/ISystemZoneDatabase.h"
#include "platform/ProgramClock.h"

#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

namespace {

// ERROR_INVALID_PARAMETER: a zone without a name of the zone database.
constexpr uint32_t kUnnamedZoneError = 87;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerDay = 86400;

long OffsetAt(int64_t when, bool* daylight = nullptr)
{
    const auto moment = static_cast<time_t>(when);
    tm local{};
    localtime_r(&moment, &local);
    if (daylight)
        *daylight = local.tm_isdst > 0;
    return local.tm_gmtoff;
}

// One change of the offset: its first second and the offsets around it.
struct OffsetChange {
    int64_t at = 0;
    long before = 0;
    long after = 0;
    bool toDaylight = false;
};

// The yearly rule (month, day of week, week of the month, 5 the last) of a
// change, in the local time in force before it, as the system's zone
// records give it: 2:00 for the change to summer time in Central Europe,
// 3:00 for the change back.
SystemTime RuleOf(const OffsetChange& change)
{
    const SystemTime local = CivilFromMs((change.at + change.before) * 1000);
    const int64_t monthStart = DaysFromCivil(local.year, local.month, 1);
    const int64_t nextMonth
        = local.month == 12 ? DaysFromCivil(local.year + 1, 1, 1) : DaysFromCivil(local.year, local.month + 1u, 1);
    const int64_t daysInMonth = nextMonth - monthStart;
    SystemTime rule;
    rule.month = local.month;
    rule.dayOfWeek = local.dayOfWeek;
    rule.day = static_cast<uint16_t>(local.day + 7 > daysInMonth ? 5 : (local.day - 1) / 7 + 1);
    rule.hour = local.hour;
    rule.minute = local.minute;
    rule.second = local.second;
    return rule;
}

// The zone in force at the moment as the C library reads it, with the
// yearly rules of its changes in the local year of that moment.
int32_t ZoneOfYear(int64_t utcSeconds, TimeZoneRecord& zone)
{
    zone = TimeZoneRecord{};
    bool daylightNow = false;
    const long offsetNow = OffsetAt(utcSeconds, &daylightNow);
    // The local calendar year of the moment, a day either way.
    const int64_t year = CivilFromMs((utcSeconds + offsetNow) * 1000).year;
    const int64_t from = DaysFromCivil(year, 1, 1) * kSecondsPerDay - kSecondsPerDay;
    const int64_t to = DaysFromCivil(year + 1, 1, 1) * kSecondsPerDay + kSecondsPerDay;

    // No zone changes its offset twice within an hour: the first second of
    // each new offset is searched between two whole hours.
    std::vector<OffsetChange> changes;
    long previous = OffsetAt(from);
    for (int64_t before = from; before < to; before += kSecondsPerHour) {
        const int64_t after = before + kSecondsPerHour;
        bool daylight = false;
        const long offset = OffsetAt(after, &daylight);
        if (offset == previous)
            continue;
        int64_t low = before;
        int64_t high = after;
        while (high - low > 1) {
            const int64_t middle = low + (high - low) / 2;
            (OffsetAt(middle) == previous ? low : high) = middle;
        }
        changes.push_back({.at = high, .before = previous, .after = offset, .toDaylight = daylight});
        previous = offset;
    }

    // The changes within the year itself, one each way.
    const OffsetChange* toDaylight = nullptr;
    const OffsetChange* toStandard = nullptr;
    for (const OffsetChange& change : changes) {
        const int64_t localYear = CivilFromMs((change.at + change.before) * 1000).year;
        if (localYear != year)
            continue;
        (change.toDaylight ? toDaylight : toStandard) = &change;
    }
    zone.standardName = tzname[0] ? tzname[0] : "";
    zone.daylightName = tzname[1] ? tzname[1] : "";
    if (toDaylight == nullptr || toStandard == nullptr || toDaylight->after == toStandard->after) {
        zone.bias = static_cast<int32_t>(-offsetNow / 60);
        return kTimeZoneUnknown;
    }
    const long standard = toStandard->after;
    zone.bias = static_cast<int32_t>(-standard / 60);
    zone.daylightBias = static_cast<int32_t>(-(toDaylight->after - standard) / 60);
    zone.daylightDate = RuleOf(*toDaylight);
    zone.standardDate = RuleOf(*toStandard);
    return daylightNow ? kTimeZoneDaylight : kTimeZoneStandard;
}

} // namespace

LinuxTimeZoneSystem::LinuxTimeZoneSystem(ISystemZoneDatabase& zones, IMachineTime& machine)
    : _zones(zones)
    , _machine(machine)
{}

int32_t LinuxTimeZoneSystem::GetTimeZoneInformation(TimeZoneRecord& zone)
{
    return ZoneAt(platform::WallNowSeconds(), zone);
}

int32_t LinuxTimeZoneSystem::ZoneAt(int64_t utcSeconds, TimeZoneRecord& zone)
{
    tzset();
    return ZoneOfYear(utcSeconds, zone);
}

uint64_t LinuxTimeZoneSystem::TickCountMs()
{
    timespec up{};
    clock_gettime(CLOCK_BOOTTIME, &up);
    return static_cast<uint64_t>(up.tv_sec) * 1000 + static_cast<uint64_t>(up.tv_nsec / 1000000);
}

int64_t LinuxTimeZoneSystem::UtcNowMs() { return platform::WallNowMs(); }

std::optional<ITimeZoneSystem::KnownZone> LinuxTimeZoneSystem::FindZone(const TimeZoneRecord& zone)
{
    return _zones.FindZone(zone, UtcNowMs());
}

uint32_t LinuxTimeZoneSystem::SetDynamicTimeZone(const DynamicTimeZoneRecord& zone, std::string& reason)
{
    if (zone.timeZoneKeyName.empty()) {
        reason = "the zone has no name of the zone database";
        return kUnnamedZoneError;
    }
    const uint32_t error = _machine.SetTimeZone(zone.timeZoneKeyName, reason);
    if (error == 0)
        tzset();
    return error;
}

bool LinuxTimeZoneSystem::SetSystemTimeUtcMs(int64_t utcMs) { return _machine.SetTimeUtcMs(utcMs); }

void LinuxTimeZoneSystem::BroadcastTimeChange()
{
    // Every window reads the time afresh; the zone of the C library is renewed here.
    tzset();
    // Also where the clock was left as it was (the machine's network time
    // keeps it): the zone alone changes every time shown.
    std::lock_guard lock(_listenerMutex);
    if (_listener)
        _listener();
}

void LinuxTimeZoneSystem::SetTimeChangeListener(std::function<void()> listener)
{
    std::lock_guard lock(_listenerMutex);
    _listener = std::move(listener);
}

std::string LinuxTimeZoneSystem::ComputerName() { return ::ComputerName::Read(); }
