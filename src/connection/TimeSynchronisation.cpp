#include "connection/TimeSynchronisation.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/CTimeZone.h"
#include "SystemUtilities/CivilCalendar.h"
#include "SystemUtilities/ITimeZoneSystem.h"
#include "SystemUtilities/ZoneRules.h"
#include "platform/Utf.h"

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

namespace {

// Whole seconds since 1970 of a UTC time; a year before 1900 gives 0.
int64_t CalendarSeconds(const IoSystemTime& time)
{
    if (time.year < 1900 || time.month < 1 || time.month > 12)
        return 0;
    return DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
}

int64_t CalendarSecondsOfMs(int64_t utcMs)
{
    int64_t seconds = utcMs / 1000;
    if (utcMs % 1000 < 0)
        --seconds;
    return seconds < DaysFromCivil(1900, 1, 1) * 86400 ? 0 : seconds;
}

std::string NameText(const char16_t* units, std::size_t capacity)
{
    return platform::ToUtf8(platform::TextOfField(units, capacity));
}

SystemTime ToSystemTime(const IoSystemTime& t)
{
    return SystemTime{t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
}

// Biases as the Windows zone records compare them, except that a zone
// without daylight saving rules carries no daylight bias: its record may name
// one, the PC's reads as 0.
bool SameOffsets(const TimeZoneRecord& a, const TimeZoneRecord& b)
{
    const bool daylight = ZoneRules::HasDaylightSaving(a);
    return a.bias == b.bias && a.standardBias == b.standardBias && daylight == ZoneRules::HasDaylightSaving(b)
        && (!daylight || a.daylightBias == b.daylightBias);
}

TimeZoneRecord ToTimeZoneRecord(const IoTimeZoneInformation& zone)
{
    TimeZoneRecord record;
    record.bias = zone.bias;
    record.standardName = NameText(zone.standardName, std::size(zone.standardName));
    record.standardDate = ToSystemTime(zone.standardDate);
    record.standardBias = zone.standardBias;
    record.daylightName = NameText(zone.daylightName, std::size(zone.daylightName));
    record.daylightDate = ToSystemTime(zone.daylightDate);
    record.daylightBias = zone.daylightBias;
    return record;
}

} // namespace

TimeSynchronisation::TimeSynchronisation(ITimeZoneSystem* timeZoneSystem)
    : _timeZoneSystem(timeZoneSystem)
{}

void TimeSynchronisation::SetOptions(bool dateTimeSync, bool timeZoneSync, bool logTimeChanges)
{
    _dateTimeSync = dateTimeSync ? 1 : 0;
    _timeZoneSync = timeZoneSync ? 1 : 0;
    _logTimeChanges = logTimeChanges ? 1 : 0;
}

void TimeSynchronisation::GetOptions(int32_t& dateTimeSync, int32_t& timeZoneSync, int32_t& logTimeChanges) const
{
    dateTimeSync = _dateTimeSync;
    timeZoneSync = _timeZoneSync;
    logTimeChanges = _logTimeChanges;
}

void TimeSynchronisation::SetConfigurationFolder(std::filesystem::path folder)
{
    std::lock_guard lock(_folderMutex);
    _configurationFolder = std::move(folder);
}

std::filesystem::path TimeSynchronisation::ConfigurationFolder() const
{
    std::lock_guard lock(_folderMutex);
    return _configurationFolder;
}

void TimeSynchronisation::RequestTimeZoneCheck()
{
    if (_timeZoneSync.load() != 0)
        _timeZoneCheckRequested = 1;
}

bool TimeSynchronisation::ApplyServerTime(const IoSystemTime& time, const IoTimeZoneInformation& zone,
                                          std::string_view callerText)
{
    ITimeZoneSystem* system = _timeZoneSystem;
    if (system == nullptr)
        return true;

    constexpr std::string_view kSource = "CServerConnection::Timesync";
    const std::string caller(callerText);
    const bool logging = _logTimeChanges.load() != 0;
    if (_timeZoneSync.load() != 0) {
        std::lock_guard lock(_zoneMutex);
        TimeZoneRecord pcZone;
        const int32_t pcState = system->GetTimeZoneInformation(pcZone);
        const TimeZoneRecord serverZone = ToTimeZoneRecord(zone);
        const bool pairChanged
            = !_zoneTakenUp || serverZone != _lastServerZone || pcZone != _lastPcZone || pcState != _lastPcState;
        const bool zonesDiffer = !SameOffsets(serverZone, pcZone);
        // A refused change is asked for again at every synchronisation
        // while the zones differ; the machine says each refusal once.
        if (pairChanged || (zonesDiffer && _zoneRefused)) {
            _zoneTakenUp = true;
            _lastServerZone = serverZone;
            _lastPcZone = pcZone;
            _lastPcState = pcState;
            _zoneRefused = false;
            CTimeZone store(ConfigurationFolder(), *system);
            // One search of the zone database serves the change and the file.
            const std::optional<ITimeZoneSystem::KnownZone> known = system->FindZone(serverZone);
            if (zonesDiffer) {
                if (store.UpdateTimeZoneInformation(serverZone, known, "Time Sync")) {
                    if (logging)
                        CQORLog::AddLog(caller + ": Time Zone Change Detected", CQORLog::kReportInformation, kSource);
                } else {
                    // A zone this PC has no rules for is not asked for again
                    // until a zone changes: asking cannot bring the rules.
                    _zoneRefused = known.has_value();
                }
            }
            // The file keeps only a zone this PC can take at its next start.
            if (known)
                store.SaveIfChanged(serverZone, pcState);
        }
    }
    if (_dateTimeSync.load() != 0) {
        const int64_t pcSeconds = CalendarSecondsOfMs(system->UtcNowMs());
        const int64_t serverSeconds = CalendarSeconds(time);
        // A server time that is no calendar time never sets the clock.
        if (serverSeconds != 0 && std::abs(pcSeconds - serverSeconds) > kClockToleranceSeconds) {
            // A clock left alone is logged once by what refused to set it.
            if (system->SetSystemTimeUtcMs(serverSeconds * 1000 + time.milliseconds) && logging)
                CQORLog::AddLog(caller + ": Date Time Change Detected", CQORLog::kReportInformation, kSource);
        }
    }
    return true;
}

void TimeSynchronisation::RecordLocalZone(std::string_view source)
{
    if (_timeZoneSystem == nullptr)
        return;
    TimeZoneRecord zone;
    const int32_t state = _timeZoneSystem->GetTimeZoneInformation(zone);
    // Every check asked for leaves its line (a switch between local time and
    // GMT, a clock set), also when the zone stayed; the file changes only
    // with the zone.
    if (_logTimeChanges.load() != 0)
        CQORLog::AddLog("Client: Date Time Change Detected", CQORLog::kReportInformation, source);
    CTimeZone(ConfigurationFolder(), *_timeZoneSystem).SaveIfChanged(zone, state);
}
