#pragma once

#include "SystemUtilities/TimeZoneRecord.h"
#include "connection/TimeRecords.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

class ITimeZoneSystem;

// Takes the IO server's date, time and time zone over to this PC, as the
// station's options allow, and keeps the time-zone check a clock change
// asks for. Options and the request are read by the monitor threads.
class TimeSynchronisation {
public:
    static constexpr int64_t kClockToleranceSeconds = 5;

    // timeZoneSystem may be null: nothing is changed then.
    explicit TimeSynchronisation(ITimeZoneSystem* timeZoneSystem);

    void SetOptions(bool dateTimeSync, bool timeZoneSync, bool logTimeChanges);
    void GetOptions(int32_t& dateTimeSync, int32_t& timeZoneSync, int32_t& logTimeChanges) const;
    // Where the PC's time-zone record is kept.
    void SetConfigurationFolder(std::filesystem::path folder);

    // Only while time zones are synchronised.
    void RequestTimeZoneCheck();
    bool IsTimeZoneCheckRequested() const { return _timeZoneCheckRequested.load() != 0; }
    void ClearTimeZoneCheck() { _timeZoneCheckRequested = 0; }

    // A server's answer to _TimeSync: its zone where it differs, its clock
    // where it is more than kClockToleranceSeconds away. A zone is taken up
    // once for each pair of the server's zone and the PC's zone and state,
    // and again at every synchronisation while the PC refuses it; a zone the
    // PC has no rules for is asked for once. Always true.
    bool ApplyServerTime(const IoSystemTime& time, const IoTimeZoneInformation& zone, std::string_view callerText);
    // The server runs on this PC: records the PC's own zone instead.
    void RecordLocalZone(std::string_view source);

private:
    std::filesystem::path ConfigurationFolder() const;

    ITimeZoneSystem* const _timeZoneSystem;
    std::atomic<int32_t> _dateTimeSync{0};
    std::atomic<int32_t> _timeZoneSync{0};
    std::atomic<int32_t> _logTimeChanges{0};
    std::atomic<int32_t> _timeZoneCheckRequested{0};
    mutable std::mutex _folderMutex;
    std::filesystem::path _configurationFolder;
    // The monitors' zone changes one at a time; the last pair taken up.
    std::mutex _zoneMutex;
    bool _zoneTakenUp = false;
    TimeZoneRecord _lastServerZone;
    TimeZoneRecord _lastPcZone;
    int32_t _lastPcState = 0;
    // The PC refused the last pair's zone: asked for again at the next synchronisation.
    bool _zoneRefused = false;
};
