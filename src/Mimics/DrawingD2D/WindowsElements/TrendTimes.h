#pragma once

#include <cstdint>
#include <optional>

struct IoSystemTime;

namespace Drawing::Windows {

// Wall-clock times of the trend sources. Their stamps are local readings
// without an offset, as the trend logger and the servers write them: a
// reading of the hour the clock shows twice is a moment only together with
// the row before it, so every stamp is read here, by one rule.
class TrendTimes {
public:
    // The moment of a stamp in milliseconds since 1970, read after a row of
    // moment previousMs (the moment the stamp can name nearest it); nothing
    // before it: the earliest it can name. A year before
    // 1900 counts as 0 seconds, its milliseconds still added.
    static int64_t MomentMs(const IoSystemTime& stamp, std::optional<int64_t> previousMs);
    static IoSystemTime LocalSystemTime(int64_t milliseconds);
    // Local midnight of that day, in seconds.
    static int64_t LocalMidnight(int year, int month, int day);
    static bool SameLocalDay(int64_t firstSeconds, int64_t secondSeconds);
};

} // namespace Drawing::Windows
