#pragma once

#include <cstdint>

struct IoSystemTime;

namespace Drawing::Windows {

// Wall-clock times of the trend sources, read and written as local time
// through the C library, as the trend logger and the servers stamp them.
class TrendTimes {
public:
    // Milliseconds since 1970; a year before 1900 counts as 0 seconds, its
    // milliseconds still added.
    static int64_t LocalMs(int year, int month, int day, int hour, int minute, int second, int milliseconds);
    static int64_t LocalMs(const IoSystemTime& time);
    static IoSystemTime LocalSystemTime(int64_t milliseconds);
    // Local midnight of that day, in seconds.
    static int64_t LocalMidnight(int year, int month, int day);
    static bool SameLocalDay(int64_t firstSeconds, int64_t secondSeconds);
};

} // namespace Drawing::Windows
