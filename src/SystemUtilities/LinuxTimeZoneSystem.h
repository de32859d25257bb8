#pragma once

#include "SystemUtilities/ITimeZoneSystem.h"

#include <cstdint>
#include <functional>
#include <mutex>

class IMachineTime;
class ISystemZoneDatabase;

// The machine's zone as the C library reads it; zones are picked from the
// system's zone database and the zone and the clock are set through what
// sets them on this machine, which decides whether it may. Both must outlive
// it. Any thread.
class LinuxTimeZoneSystem : public ITimeZoneSystem {
public:
    LinuxTimeZoneSystem(ISystemZoneDatabase& zones, IMachineTime& machine);

    int32_t GetTimeZoneInformation(TimeZoneRecord& zone) override;
    uint64_t TickCountMs() override;
    int64_t UtcNowMs() override;
    std::optional<KnownZone> FindZone(const TimeZoneRecord& zone) override;
    uint32_t SetDynamicTimeZone(const DynamicTimeZoneRecord& zone, std::string& reason) override;
    bool SetSystemTimeUtcMs(int64_t utcMs) override;
    void BroadcastTimeChange() override;
    void SetTimeChangeListener(std::function<void()> listener) override;
    std::string ComputerName() override;

    // The process's zone as the C library reads it at that moment, with the
    // yearly rules of its changes in the local year of the moment; the state
    // GetTimeZoneInformation answers.
    static int32_t ZoneAt(int64_t utcSeconds, TimeZoneRecord& zone);

private:
    ISystemZoneDatabase& _zones;
    IMachineTime& _machine;
    // Guards _listener between the threads that apply a zone and its owner.
    std::mutex _listenerMutex;
    std::function<void()> _listener;
};
