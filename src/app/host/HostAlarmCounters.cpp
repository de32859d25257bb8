/*
 * Picks one count record, a group's from the table held here or a category's from EasState, and
 * reads or adds its counters as the kind asks.
 */
#include "app/host/HostAlarmCounters.h"

#include "app/servers/EasState.h"

int32_t HostAlarmCounters::GetAlarmCount(const EasState* eas, int32_t index, int32_t category, int32_t kind) const
{
    AlarmGroupCounts counts{};
    // Tested before the table is indexed; category plays no part for a group index.
    if (index >= kAlarmGroupCount)
        return 0;
    if (index >= 0) {
        counts = _groups.groups[index];
    } else {
        if (eas == nullptr || category < 0 || category >= kCategories)
            return 0;
        eas->GetAlarmCountEntry(category, counts);
    }
    // Higher bytes are ignored: 0x0102 reads as kind 2.
    switch (kind & 0xFF) {
    case 0:
        // Wraps like the server's own 32-bit sum.
        return static_cast<int32_t>(static_cast<uint32_t>(counts.unacknowledged)
                                    + static_cast<uint32_t>(counts.acknowledgedActive));
    case 1:
        return counts.acknowledgedActive;
    case 2:
        return counts.unacknowledged;
    default:
        return 0;
    }
}
