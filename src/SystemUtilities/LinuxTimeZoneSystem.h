#pragma once

#include "SystemUtilities/ITimeZoneSystem.h"

// The machine's zone from the C library; zone and clock changes only when
// made with changes allowed (a station setting), otherwise they are refused
// and leave the machine alone. Zones are applied as the fixed-offset
// Etc/GMT zones, which have no daylight saving.
class LinuxTimeZoneSystem : public ITimeZoneSystem {
public:
    explicit LinuxTimeZoneSystem(bool allowMachineChanges);

    int32_t GetTimeZoneInformation(TimeZoneRecord& zone) override;
    uint64_t TickCountMs() override;
    int64_t UtcNowMs() override;
    std::vector<KnownZone> KnownZones() override;
    uint32_t SetDynamicTimeZone(const DynamicTimeZoneRecord& zone) override;
    bool SetSystemTimeUtcMs(int64_t utcMs) override;
    void BroadcastTimeChange() override;
    void Log(int type, std::string_view source, std::string_view text) override;
    std::string ComputerName() override;

private:
    bool _allowMachineChanges;
};
