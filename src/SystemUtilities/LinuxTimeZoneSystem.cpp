#include "SystemUtilities/LinuxTimeZoneSystem.h"

#include "SystemUtilities/ComputerName.h"
#include "SystemUtilities/IMachineTime.h"
#include "SystemUtilities/ISystemZoneDatabase.h"
#include "platform/ProgramClock.h"

#include <chrono>
#include <ctime>

namespace {

// ERROR_INVALID_PARAMETER: a zone without a name of the zone database.
constexpr uint32_t kUnnamedZoneError = 87;
constexpr int64_t kSecondsPerDay = 86400;

long OffsetAt(time_t when, bool* daylight = nullptr)
{
    tm local{};
    localtime_r(&when, &local);
    if (daylight)
        *daylight = local.tm_isdst > 0;
    return local.tm_gmtoff;
}

// The yearly rule (month, day of week, week of the month) of the change-over
// that happens on the given local day.
SystemTime RuleOf(time_t when)
{
    tm local{};
    localtime_r(&when, &local);
    SystemTime rule;
    rule.month = static_cast<uint16_t>(local.tm_mon + 1);
    rule.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    const int week = (local.tm_mday - 1) / 7 + 1;
    rule.day = static_cast<uint16_t>(local.tm_mday + 7 > 31 || week >= 4 ? 5 : week);
    rule.hour = static_cast<uint16_t>(local.tm_hour);
    rule.minute = static_cast<uint16_t>(local.tm_min);
    return rule;
}

} // namespace

LinuxTimeZoneSystem::LinuxTimeZoneSystem(ISystemZoneDatabase& zones, IMachineTime& machine)
    : _zones(zones)
    , _machine(machine)
{}

int32_t LinuxTimeZoneSystem::GetTimeZoneInformation(TimeZoneRecord& zone)
{
    tzset();
    zone = TimeZoneRecord{};
    const time_t now = static_cast<time_t>(platform::WallNowSeconds());
    tm local{};
    localtime_r(&now, &local);
    const time_t yearStart = now - (local.tm_yday * kSecondsPerDay) - local.tm_hour * 3600;

    // Find the offsets in force over the year and the days they change.
    long standard = OffsetAt(yearStart);
    long daylight = standard;
    bool hasDaylight = false;
    time_t toDaylight = 0;
    time_t toStandard = 0;
    long previous = standard;
    for (int day = 1; day <= 366; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            const time_t at = yearStart + day * kSecondsPerDay + hour * 3600 - 12 * 3600;
            bool isDaylight = false;
            const long offset = OffsetAt(at, &isDaylight);
            if (offset != previous) {
                if (isDaylight) {
                    hasDaylight = true;
                    daylight = offset;
                    toDaylight = at;
                } else {
                    standard = offset;
                    toStandard = at;
                }
                previous = offset;
            }
        }
    }
    zone.bias = static_cast<int32_t>(-standard / 60);
    zone.standardName = tzname[0] ? tzname[0] : "";
    zone.daylightName = tzname[1] ? tzname[1] : "";
    if (!hasDaylight)
        return 0;
    zone.daylightBias = static_cast<int32_t>(-(daylight - standard) / 60);
    zone.daylightDate = RuleOf(toDaylight - 3600);
    zone.standardDate = RuleOf(toStandard - 3600);
    return local.tm_isdst > 0 ? 2 : 1;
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

uint32_t LinuxTimeZoneSystem::SetDynamicTimeZone(const DynamicTimeZoneRecord& zone)
{
    if (zone.timeZoneKeyName.empty())
        return kUnnamedZoneError;
    const uint32_t error = _machine.SetTimeZone(zone.timeZoneKeyName);
    if (error == 0)
        tzset();
    return error;
}

bool LinuxTimeZoneSystem::SetSystemTimeUtcMs(int64_t utcMs) { return _machine.SetTimeUtcMs(utcMs); }

void LinuxTimeZoneSystem::BroadcastTimeChange()
{
    // Every window reads the time afresh; the zone of the C library is renewed here.
    tzset();
}

std::string LinuxTimeZoneSystem::ComputerName() { return ::ComputerName::Read(); }
