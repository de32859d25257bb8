#include "platform/TimeBases.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int kTmYearBase = 1900;
constexpr int kMonthsPerYear = 12;

int FloorDivide(int value, int divisor) { return value / divisor - (value % divisor < 0 ? 1 : 0); }

} // namespace

std::chrono::local_seconds LocalReading(std::chrono::sys_seconds moment)
{
    const auto value = static_cast<std::time_t>(moment.time_since_epoch().count());
    std::tm calendar{};
    // A moment the C library cannot break down is read as it stands.
    if (localtime_r(&value, &calendar) == nullptr)
        return std::chrono::local_seconds{moment.time_since_epoch()};
    return std::chrono::local_seconds{moment.time_since_epoch() + std::chrono::seconds{calendar.tm_gmtoff}};
}

std::chrono::sys_seconds LocalMoment(std::chrono::local_seconds reading)
{
    std::tm calendar = CalendarOf(reading);
    return std::chrono::sys_seconds{std::chrono::seconds{std::mktime(&calendar)}};
}

std::vector<std::chrono::sys_seconds> LocalMoments(std::chrono::local_seconds reading)
{
    // The offsets a day either side hold the ones in force around the
    // reading, whatever the zone calls them; each names the reading at most
    // once, and counts only where the clock shows the reading then.
    const std::chrono::sys_seconds asMoment{reading.time_since_epoch()};
    std::vector<std::chrono::sys_seconds> moments;
    for (const std::chrono::sys_seconds probe : {asMoment - std::chrono::days{1}, asMoment + std::chrono::days{1}}) {
        const std::chrono::seconds offset = LocalReading(probe).time_since_epoch() - probe.time_since_epoch();
        const std::chrono::sys_seconds candidate = asMoment - offset;
        if (LocalReading(candidate) == reading && std::find(moments.begin(), moments.end(), candidate) == moments.end())
            moments.push_back(candidate);
    }
    std::sort(moments.begin(), moments.end());
    return moments;
}

namespace {

// A reading no moment shows, in the hour the clock skips: the offset in
// force before the change, as the clock read on.
std::chrono::sys_seconds SkippedReadingMoment(std::chrono::local_seconds reading)
{
    const std::chrono::sys_seconds before{reading.time_since_epoch() - std::chrono::days{1}};
    const std::chrono::seconds offset = LocalReading(before).time_since_epoch() - before.time_since_epoch();
    return std::chrono::sys_seconds{reading.time_since_epoch() - offset};
}

} // namespace

std::chrono::sys_seconds LocalMomentAfter(std::chrono::local_seconds reading,
                                          std::optional<std::chrono::sys_seconds> previous)
{
    const std::vector<std::chrono::sys_seconds> moments = LocalMoments(reading);
    if (moments.empty())
        return SkippedReadingMoment(reading);
    if (!previous)
        return moments.front();
    // The candidates lie an hour apart: a clock stepped back by minutes is
    // nearer its own pass than the other, and a tie goes on forward.
    const auto distance = [&previous](std::chrono::sys_seconds moment) {
        return moment >= *previous ? moment - *previous : *previous - moment;
    };
    std::chrono::sys_seconds nearest = moments.front();
    for (const std::chrono::sys_seconds moment : moments) {
        if (distance(moment) <= distance(nearest))
            nearest = moment;
    }
    return nearest;
}

std::chrono::sys_seconds MomentOf(std::chrono::local_seconds reading,
                                  const std::function<std::chrono::local_seconds(std::chrono::sys_seconds)>& toReading)
{
    const auto offsetAt = [&toReading](std::chrono::sys_seconds moment) {
        return toReading(moment).time_since_epoch() - moment.time_since_epoch();
    };
    const std::chrono::sys_seconds first{reading.time_since_epoch()};
    return first - offsetAt(first - offsetAt(first));
}

std::tm CalendarOf(std::chrono::local_seconds reading)
{
    const std::chrono::local_days day = std::chrono::floor<std::chrono::days>(reading);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss<std::chrono::seconds> time{reading - day};
    std::tm calendar{};
    calendar.tm_year = static_cast<int>(date.year()) - kTmYearBase;
    calendar.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    calendar.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    calendar.tm_hour = static_cast<int>(time.hours().count());
    calendar.tm_min = static_cast<int>(time.minutes().count());
    calendar.tm_sec = static_cast<int>(time.seconds().count());
    calendar.tm_wday = static_cast<int>(std::chrono::weekday{day}.c_encoding());
    calendar.tm_yday
        = static_cast<int>((day - std::chrono::local_days{date.year() / std::chrono::January / 1}).count());
    calendar.tm_isdst = -1;
    return calendar;
}

std::chrono::local_seconds ReadingOf(const std::tm& calendar)
{
    const int year = calendar.tm_year + kTmYearBase + FloorDivide(calendar.tm_mon, kMonthsPerYear);
    const int month = calendar.tm_mon - FloorDivide(calendar.tm_mon, kMonthsPerYear) * kMonthsPerYear;
    const std::chrono::local_days first{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month + 1)}
                                        / std::chrono::day{1}};
    return first + std::chrono::days{calendar.tm_mday - 1} + std::chrono::hours{calendar.tm_hour}
    + std::chrono::minutes{calendar.tm_min} + std::chrono::seconds{calendar.tm_sec};
}

} // namespace platform
