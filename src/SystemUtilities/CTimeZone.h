#pragma once

#include "SystemUtilities/ITimeZoneSystem.h"
#include "SystemUtilities/IniFileIo.h"
#include "SystemUtilities/IniValue.h"
#include "SystemUtilities/TimeZoneRecord.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class IniFile;

// TIMEZONE.ini in the SysConfig folder: the last zone the IO servers sent,
// kept so that the next start of the PC can restore it before any server is
// reachable. Short-lived: construct, use, destroy. Used from the GUI thread
// at start-up and from the IO-server client's worker threads.
class CTimeZone {
public:
    CTimeZone(const std::filesystem::path& sysConfigFolder, ITimeZoneSystem& system,
              const IniFileIo& io = IniFileIo::System());
    virtual ~CTimeZone() = default;

    // The start-up check; false when the file held no complete zone (the
    // current one is written instead).
    bool CheckAtStartup(bool apply);
    // Writes the zone unless the file holds a complete zone with the same
    // state, bias, standard bias and daylight bias. True when the file held
    // a complete zone and this one differs from it.
    bool SaveIfChanged(const TimeZoneRecord& zone, int32_t state);
    // Applies, by its name, the system's zone that keeps the record's offsets
    // and daylight saving rules: known, what the system's FindZone gave for it.
    bool UpdateTimeZoneInformation(const TimeZoneRecord& zone, const std::optional<ITimeZoneSystem::KnownZone>& known,
                                   const std::string& label);

    // Unreadable while the file cannot be read; 0 when the key is absent.
    IniValue<int64_t> ReadStartupTzId() const;
    void WriteStartupTzId(int64_t value);
    IniValue<int64_t> ReadUpdateTime() const;
    void WriteUpdateTime(int64_t value);

    // The zone of the file and its state, when both dates are present and
    // every bias is one the zone rules take.
    std::optional<std::pair<TimeZoneRecord, int32_t>> ReadZone() const;
    bool WriteZone(const TimeZoneRecord& zone, int32_t state);

private:
    static bool CreateIfMissing(IniFile& ini, const std::string& computerName, int32_t state);

    std::filesystem::path _path;
    ITimeZoneSystem& _system;
    const IniFileIo& _io;
};
