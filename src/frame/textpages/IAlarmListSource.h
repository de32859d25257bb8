#pragma once

#include "connection/AlarmRecords.h"

#include <cstdint>
#include <vector>

// The time and channel window a text page asks the server for: times in
// seconds since 1970 UTC, channels inclusive.
struct TextPageFilter {
    int64_t fromTime = 0;
    int64_t toTime = 0;
    int32_t fromChannel = 1000;
    int32_t toChannel = 119999;
};

// The IO servers' alarm lists, part by part. GUI thread; blocks until the
// server answers.
class IAlarmListSource {
public:
    virtual ~IAlarmListSource() = default;
    // One part of a server list: the list type, its first entry and the
    // number wanted, with the station's group table and the filter. entries
    // holds what came back; false when no server answered.
    virtual bool ReadList(int32_t listType, int32_t first, int32_t capacity, const TextPageFilter& filter,
                          AlarmListSummary& summary, std::vector<AlarmListEntry>& entries)
        = 0;
};
