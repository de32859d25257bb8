/*
 * Keeps a time zone in an INI file and brings the system's zone and clock into line with it.
 * CheckAtStartup reads the file through ReadZone; with no usable zone there it has WriteZone store
 * the system's current one, otherwise it corrects the clock where needed and hands the zone to
 * UpdateTimeZoneInformation. SaveIfChanged is the other way in and ends in WriteZone. The object
 * holds no zone itself: each method that needs the file opens it anew, so the file is the state
 * they share.
 */
#include "SystemUtilities/CTimeZone.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/CivilCalendar.h"
#include "SystemUtilities/IniFile.h"
#include "SystemUtilities/PathMapping.h"
#include "SystemUtilities/ZoneRules.h"

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kSection = "TIMEZONE";
constexpr std::string_view kSentinel = "ITEM_NOT_FOUND";
constexpr std::size_t kMaxNameLength = 31;
// The pending update time counts only while the tick count is below two minutes.
constexpr uint64_t kStartupWindowMs = 119999;
// ERROR_INVALID_PARAMETER: no zone of the system fits.
constexpr uint32_t kNoSuchZoneError = 87;
constexpr std::string_view kUpdateSource = "CTimeZone::UpdateTimeZoneInformation";

// Writes eight numbers, each followed by a comma, the last one too: "0,3,0,5,2,0,0,0,". The
// weekday stands before the day, and ParseDate relies on this same order.
std::string FormatDate(const SystemTime& t)
{
    std::string text;
    for (int value : {int(t.year), int(t.month), int(t.dayOfWeek), int(t.day), int(t.hour), int(t.minute),
                      int(t.second), int(t.milliseconds)}) {
        text += std::to_string(value);
        text += ',';
    }
    return text;
}

// Takes the first eight fields and ignores what follows, so FormatDate's closing comma does no
// harm. Once the commas run out, the remaining fields are parsed from empty text. Each number is
// cut to 16 bits: 65537 becomes 1.
SystemTime ParseDate(std::string_view text)
{
    uint16_t values[8] = {};
    for (uint16_t& value : values) {
        const std::size_t comma = text.find(',');
        value = static_cast<uint16_t>(IniFile::ParseInt64(text.substr(0, comma)));
        if (comma == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(comma + 1);
        }
    }
    return SystemTime{values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]};
}

// The time in the line is UTC, as CivilFromMs applies no zone. A long label is cut off by the
// buffer size rather than overrunning it.
std::string LogLine(const std::string& label, int32_t bias, int64_t utcMs)
{
    const SystemTime t = CivilFromMs(utcMs);
    char text[160];
    std::snprintf(text, sizeof(text), "%s TZ Update: TimeBias: %d %04d-%02d-%02d %02d:%02d:%02d", label.c_str(),
                  static_cast<int>(bias), t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

} // namespace

// The path is looked up once, here, without regard to case. The system and io objects are held by
// reference and must outlive this one.
CTimeZone::CTimeZone(const std::filesystem::path& sysConfigFolder, ITimeZoneSystem& system, const IniFileIo& io)
    : _path(PathMapping::FindCaseInsensitive(sysConfigFolder / "TIMEZONE.ini"))
    , _system(system)
    , _io(io)
{}

std::optional<std::pair<TimeZoneRecord, int32_t>> CTimeZone::ReadZone() const
{
    const IniFile ini(_path, _io);
    // A file that cannot be read gives no zone, as a missing one; writing
    // the zone anew is then refused as well.
    const IniRead standardDate = ini.Find(kSection, "STANDARDDATE");
    const IniRead daylightDate = ini.Find(kSection, "DAYLIGHTDATE");
    if (!standardDate.IsValue() || !daylightDate.IsValue())
        return std::nullopt;
    // An absent and an unreadable key both end as empty text here; only the two dates decide
    // whether a zone is present at all.
    const auto text = [&](const char* key) { return ini.GetString(kSection, key, "").Or(""); };
    const auto number = [&](const char* key) { return static_cast<int32_t>(IniFile::ParseInt64(text(key))); };
    // The range is checked on the 64-bit number, before narrowing, so a huge value cannot wrap
    // round into a usable bias.
    const auto bias = [&](const char* key) -> std::optional<int32_t> {
        const int64_t minutes = IniFile::ParseInt64(text(key));
        if (!ZoneRules::IsUsableBias(minutes))
            return std::nullopt;
        return static_cast<int32_t>(minutes);
    };
    // A damaged file is no zone: it is written anew like a missing one.
    const auto zoneBias = bias("BIAS");
    const auto standardBias = bias("STANDARDBIAS");
    const auto daylightBias = bias("DAYLIGHTBIAS");
    if (!zoneBias || !standardBias || !daylightBias)
        return std::nullopt;
    // Cuts by bytes, not by characters.
    const auto name = [&](const char* key) {
        std::string value = text(key);
        if (value.size() > kMaxNameLength)
            value.resize(kMaxNameLength);
        return value;
    };
    TimeZoneRecord zone;
    zone.bias = *zoneBias;
    zone.standardBias = *standardBias;
    zone.daylightBias = *daylightBias;
    zone.standardName = name("StandardName");
    zone.daylightName = name("DAYLIGHTNAME");
    zone.standardDate = ParseDate(standardDate.Text());
    zone.daylightDate = ParseDate(daylightDate.Text());
    // The state is taken without a check: a missing TZID does not make the zone incomplete.
    return std::make_pair(zone, number("TZID"));
}

bool CTimeZone::CreateIfMissing(IniFile& ini, const std::string& computerName, int32_t state)
{
    if (ini.Exists())
        return true;
    // Creating can fail because another writer made the file after the first test; the second
    // Exists accepts that file.
    if (!ini.CreateNew({"TimeZoneINI File: " + computerName}) && !ini.Exists())
        return false;
    // Zero means that no update is pending. With the start state equal to the present one,
    // CheckAtStartup finds no daylight change to make up for.
    ini.WriteInt64(kSection, "UPDATE_TIME", 0);
    ini.WriteInt64(kSection, "STARTUPTZID", state);
    return true;
}

bool CTimeZone::WriteZone(const TimeZoneRecord& zone, int32_t state)
{
    // One replacement of the file for the whole zone.
    IniFile ini(_path, _io);
    // The batch must be open before CreateIfMissing, so that the starting keys belong to the same
    // replacement as the zone.
    IniFile::Batch batch(ini);
    if (!CreateIfMissing(ini, _system.ComputerName(), state))
        return false;
    // The first write that fails stops the ones after it.
    const bool written = ini.WriteInt64(kSection, "TZID", state) && ini.WriteInt64(kSection, "BIAS", zone.bias)
        && ini.WriteString(kSection, "STANDARDNAME", zone.standardName)
        && ini.WriteString(kSection, "STANDARDDATE", FormatDate(zone.standardDate))
        && ini.WriteInt64(kSection, "STANDARDBIAS", zone.standardBias)
        && ini.WriteString(kSection, "DAYLIGHTNAME", zone.daylightName)
        && ini.WriteString(kSection, "DAYLIGHTDATE", FormatDate(zone.daylightDate))
        && ini.WriteInt64(kSection, "DAYLIGHTBIAS", zone.daylightBias);
    // Commit stands on the left so that it runs even after a failed write; the result is true only
    // when both went well.
    return batch.Commit() && written;
}

bool CTimeZone::SaveIfChanged(const TimeZoneRecord& zone, int32_t state)
{
    const auto stored = ReadZone();
    // Names and change dates are not compared: a zone that differs only in those is not written,
    // and the file keeps the old ones.
    if (stored && stored->second == state && stored->first.bias == zone.bias
        && stored->first.standardBias == zone.standardBias && stored->first.daylightBias == zone.daylightBias) {
        return false;
    }
    // False does not mean that nothing was written: the first zone saved to an empty file is
    // written here and still returns false.
    WriteZone(zone, state);
    return stored.has_value();
}

IniValue<int64_t> CTimeZone::ReadStartupTzId() const
{
    return IniFile(_path, _io).GetInt64(kSection, "STARTUPTZID", 0);
}

// A failed write is not reported to the caller.
void CTimeZone::WriteStartupTzId(int64_t value) { IniFile(_path, _io).WriteInt64(kSection, "STARTUPTZID", value); }

IniValue<int64_t> CTimeZone::ReadUpdateTime() const { return IniFile(_path, _io).GetInt64(kSection, "UPDATE_TIME", 0); }

void CTimeZone::WriteUpdateTime(int64_t value) { IniFile(_path, _io).WriteInt64(kSection, "UPDATE_TIME", value); }

bool CTimeZone::CheckAtStartup(bool apply)
{
    TimeZoneRecord current;
    // In this method s is the system's daylight state now, t the state noted in the file as
    // STARTUPTZID, and u the pending update time, or 0 for none.
    const int32_t s = _system.GetTimeZoneInformation(current);
    const auto stored = ReadZone();
    if (!stored) {
        WriteZone(current, s);
        return false;
    }
    if (!apply)
        return true;

    const TimeZoneRecord& file = stored->first;
    // A read failing now leaves the clock alone, as an unset update does.
    const int64_t t = ReadStartupTzId().Or(0);
    const int64_t u = _system.TickCountMs() <= kStartupWindowMs ? ReadUpdateTime().Or(0) : 0;
    // Nothing to do when state and biases agree and no daylight change is pending. A differing
    // TZID alone is enough to go on, even with equal biases.
    if (stored->second == s && (u == 0 || s == t) && file.bias == current.bias
        && file.standardBias == current.standardBias && file.daylightBias == current.daylightBias) {
        return true;
    }

    int64_t now = _system.UtcNowMs();
    if (u != 0) {
        // Reversing the signs turns the conversion round, so the two calls take the file's zone
        // out and put the current one in. Taking local time as UTC minus bias, a file bias of -60
        // and a current bias of 0 move the time back by 60 minutes.
        TimeZoneRecord negated = file;
        negated.bias = -negated.bias;
        negated.standardBias = -negated.standardBias;
        negated.daylightBias = -negated.daylightBias;
        now = ZoneRules::UtcToLocalMs(current, ZoneRules::UtcToLocalMs(negated, now));
        if (s != t) {
            // A record with nothing but a bias serves as a plain offset of one hour, with opposite
            // signs for the two directions. Other changes of state leave the time alone and only
            // update the file.
            TimeZoneRecord shift;
            if (s == kTimeZoneDaylight && t == kTimeZoneStandard) {
                shift.bias = 60;
                now = ZoneRules::UtcToLocalMs(shift, now);
            } else if (s != kTimeZoneDaylight && t == kTimeZoneDaylight) {
                shift.bias = -60;
                now = ZoneRules::UtcToLocalMs(shift, now);
            }
            // Noting the new state keeps a later check in the same state from shifting the hour
            // again.
            WriteStartupTzId(s);
        }
    }
    // This call may set the clock itself, from the uncorrected system time, so the corrected time
    // is set after it. Its result is not used: the clock is set and the change announced even when
    // no zone fitted.
    UpdateTimeZoneInformation(file, _system.FindZone(file), "Update IniFile");
    _system.SetSystemTimeUtcMs(now);
    _system.BroadcastTimeChange();
    return true;
}

bool CTimeZone::UpdateTimeZoneInformation(const TimeZoneRecord& zone,
                                          const std::optional<ITimeZoneSystem::KnownZone>& known,
                                          const std::string& label)
{
    DynamicTimeZoneRecord record;
    record.zone.bias = zone.bias;
    record.zone.standardDate = zone.standardDate;
    record.zone.standardBias = zone.standardBias;
    record.zone.daylightDate = zone.daylightDate;
    // Daylight saving is switched off in the record, with a daylight bias of 0 and the flag below.
    record.zone.daylightBias = 0;
    record.dynamicDaylightTimeDisabled = true;
    std::string reason;
    // Stands unless a known zone is given, whose set call then supplies the code.
    uint32_t error = kNoSuchZoneError;
    if (known) {
        record.zone.daylightName = known->daylightName;
        record.zone.standardName = known->standardName;
        record.timeZoneKeyName = known->keyName;
        // The known zone's standard bias replaces the one copied from the request above.
        record.zone.standardBias = known->standardBias;
        error = _system.SetDynamicTimeZone(record, reason);
    } else {
        reason = "This PC has no time zone with the bias " + std::to_string(zone.bias)
            + " and the daylight saving rules asked for";
    }
    // Read after the zone was set. A failure returns before the clock is touched or a change is
    // announced.
    const int64_t now = _system.UtcNowMs();
    if (error != 0) {
        // One line for what failed and why; a reason said before is not
        // repeated at every later attempt.
        if (!reason.empty()) {
            CQORLog::AddLog("Error: " + std::to_string(error) + " " + LogLine(label, record.zone.bias, now) + ": "
                                + reason,
                            CQORLog::kReportError, kUpdateSource);
        }
        return false;
    }
    _system.SetSystemTimeUtcMs(now);
    _system.BroadcastTimeChange();
    CQORLog::AddLog(LogLine(label, record.zone.bias, now), CQORLog::kReportInformation, kUpdateSource);
    return true;
}
