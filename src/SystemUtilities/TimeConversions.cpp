/*
 * Reads a UTC moment's calendar fields as local time, and writes zone offsets as text. The first
 * job goes through gmtime_r, a SystemTime and mktime, so its result depends on the process's time
 * zone. A failed breakdown travels on as an all-zero SystemTime, whose year 0 makes the rebuild
 * answer 0.
 */
#include "SystemUtilities/TimeConversions.h"

#include <cstdio>
#include <ctime>
#include <limits>

namespace {

constexpr int kTmYearBase = 1900;

SystemTime FromTm(const std::tm& parts, uint16_t milliseconds)
{
    SystemTime time;
    time.year = static_cast<uint16_t>(parts.tm_year + 1900);
    time.month = static_cast<uint16_t>(parts.tm_mon + 1);
    time.dayOfWeek = static_cast<uint16_t>(parts.tm_wday);
    time.day = static_cast<uint16_t>(parts.tm_mday);
    time.hour = static_cast<uint16_t>(parts.tm_hour);
    time.minute = static_cast<uint16_t>(parts.tm_min);
    time.second = static_cast<uint16_t>(parts.tm_sec);
    time.milliseconds = milliseconds;
    return time;
}

std::tm ToTm(const SystemTime& time)
{
    std::tm parts{};
    parts.tm_year = time.year - 1900;
    parts.tm_mon = time.month - 1;
    parts.tm_mday = time.day;
    parts.tm_hour = time.hour;
    parts.tm_min = time.minute;
    parts.tm_sec = time.second;
    // Lets mktime decide whether daylight saving applies to that local time.
    parts.tm_isdst = -1;
    return parts;
}

// SystemTime holds years 0 to 65535; the C library's reach INT_MAX + 1900,
// where adding the 1900 would overflow.
bool YearFitsSystemTime(const std::tm& parts)
{
    // tm_year may thus run from -1900 to 63635.
    return parts.tm_year >= -kTmYearBase && parts.tm_year <= std::numeric_limits<uint16_t>::max() - kTmYearBase;
}

// A time the C library cannot break down, or whose year SystemTime cannot
// hold, gives an all-zero result.
SystemTime BreakDownUtc(int64_t seconds)
{
    const std::time_t value = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (gmtime_r(&value, &parts) == nullptr || !YearFitsSystemTime(parts))
        return {};
    return FromTm(parts, 0);
}

int64_t RebuildLocal(const SystemTime& time)
{
    if (time.year < 1900)
        return 0;
    std::tm parts = ToTm(time);
    return static_cast<int64_t>(std::mktime(&parts));
}

} // namespace

// Where local time is two hours ahead of UTC, 7200 breaks down to 02:00 and is rebuilt as 0.
int64_t UtcBrokenDownAsLocalSeconds(int64_t seconds) { return RebuildLocal(BreakDownUtc(seconds)); }

std::string ZoneOffsetText(int32_t biasMinutes)
{
    // Widened before negating, since the smallest int32_t has no positive counterpart.
    const int64_t east = -static_cast<int64_t>(biasMinutes);
    char text[32];
    if (east % 60 == 0) {
        std::snprintf(text, sizeof text, "%s%lld", east > 0 ? "+" : "", static_cast<long long>(east / 60));
    } else {
        // The sign is printed apart from the number: a bias of 30 gives "-0:30", where -30 / 60
        // would be 0 and lose it. A bias of -345 gives 345 minutes, "+5:45".
        const int64_t minutes = east < 0 ? -east : east;
        std::snprintf(text, sizeof text, "%s%lld:%02lld", east > 0 ? "+" : "-", static_cast<long long>(minutes / 60),
                      static_cast<long long>(minutes % 60));
    }
    return text;
}
