#pragma once

#include "connection/AlarmRecords.h"

#include <cstdint>

class EasState;

// The alarm counters the pages read: a group's from the copy of the
// server's alarm-group table kept here, a category's from the alarm count
// record that EasState keeps. The main frame's status update refreshes
// both. GUI thread.
class HostAlarmCounters {
public:
    static constexpr int32_t kCategories = 5;

    void SetAlarmGroups(const AlarmGroupTable& table) { _groups = table; }
    const AlarmGroupTable& AlarmGroups() const { return _groups; }

    // index 0..255: the group's counters; a negative index: category 0..4
    // of eas (none when eas is null). Kind (low byte) 0: unacknowledged
    // plus acknowledged active, 1: acknowledged active, 2: unacknowledged;
    // 0 for any other kind, group or category.
    int32_t GetAlarmCount(const EasState* eas, int32_t index, int32_t category, int32_t kind) const;

private:
    AlarmGroupTable _groups{};
};
