#pragma once

#include "connection/AlarmRecords.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The servers' alarm state as the frame's alarm refresh (timer 2) reads it
// and the application keeps it. Each read answers false when the server
// could not be asked; the alarm-count reads take the EAS panel's filter when
// the panel is in use, else the station's own. GUI thread, but for
// GetClusterStopHornOff, which the cluster poller thread asks: its call
// ends, unanswered, as soon as run drops to 0.
class IAlarmState {
public:
    virtual ~IAlarmState() = default;
    virtual bool GetAlarmGroups(AlarmGroupTable& table) = 0;
    virtual void StoreAlarmGroups(const AlarmGroupTable& table) = 0;
    // The alarm-group table stored last; null for none.
    virtual const AlarmGroupTable* AlarmGroups() const = 0;
    virtual bool CountAlarms(AlarmCountRecord& counts) = 0;
    virtual void StoreAlarmCounts(const AlarmCountRecord& counts) = 0;
    virtual bool GetLastAlarms(int32_t capacity, std::vector<AlarmListEntry>& entries, uint8_t& flagsA, uint8_t& flagsB)
        = 0;
    virtual void StoreLastAlarmFlags(uint8_t flagsA, uint8_t flagsB) = 0;
    // No server is usable: a failed read then means the alarms are unknown,
    // not that they are as last read.
    virtual bool ConnectionLost() const = 0;
    virtual bool GetClusterStopHornOff(const std::string& clusterName, int32_t& stopped,
                                       const std::atomic<int32_t>& run)
        = 0;
};
