/*
 * Turns the wall-clock stamps of trend rows into moments since 1970 and back. A stamp first
 * becomes a local reading, then platform::LocalMomentAfter settles its moment with the help of the
 * row before, and the stamp's milliseconds are put back on at the end, since the steps between
 * work in whole seconds. Both directions share one floor rule for times before 1970. Nothing is
 * kept between calls, so a caller reading rows in order must carry the previous moment along
 * itself.
 */
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"

#include "Mimics/DrawingD2D/WindowsElements/ChartDrawingSupport.h"

#include "connection/TimeRecords.h"
#include "platform/TimeBases.h"

#include <chrono>
#include <ctime>

namespace Drawing::Windows {

namespace {

constexpr int64_t kMsPerSecond = 1000;

int64_t FloorSeconds(int64_t milliseconds)
{
    // Plain division rounds toward zero and would put times before 1970 a second late. Here -1
    // gives -((1 + 999) / 1000) = -1, and -1000 gives -1 as well.
    return milliseconds >= 0 ? milliseconds / kMsPerSecond : -((-milliseconds + kMsPerSecond - 1) / kMsPerSecond);
}

std::optional<std::chrono::local_seconds> ReadingOf(const IoSystemTime& stamp)
{
    if (stamp.year < 1900)
        return std::nullopt;
    std::tm calendar{};
    calendar.tm_year = stamp.year - 1900;
    calendar.tm_mon = stamp.month - 1;
    calendar.tm_mday = stamp.day;
    calendar.tm_hour = stamp.hour;
    calendar.tm_min = stamp.minute;
    calendar.tm_sec = stamp.second;
    return platform::ReadingOf(calendar);
}

int64_t MsOf(std::chrono::sys_seconds moment, const IoSystemTime& stamp)
{
    return static_cast<int64_t>(moment.time_since_epoch().count()) * kMsPerSecond + stamp.milliseconds;
}

std::chrono::sys_seconds SecondsOf(int64_t milliseconds)
{
    return std::chrono::sys_seconds{std::chrono::seconds{FloorSeconds(milliseconds)}};
}

} // namespace

int64_t TrendTimes::MomentMs(const IoSystemTime& stamp, std::optional<int64_t> previousMs)
{
    const std::optional<std::chrono::local_seconds> reading = ReadingOf(stamp);
    if (!reading)
        return stamp.milliseconds;
    std::optional<std::chrono::sys_seconds> previous;
    if (previousMs)
        previous = SecondsOf(*previousMs);
    return MsOf(platform::LocalMomentAfter(*reading, previous), stamp);
}

IoSystemTime TrendTimes::LocalSystemTime(int64_t milliseconds)
{
    const int64_t seconds = FloorSeconds(milliseconds);
    const std::tm calendar = ChartDrawing::LocalCalendar(seconds);
    IoSystemTime time{};
    time.year = static_cast<uint16_t>(calendar.tm_year + 1900);
    time.month = static_cast<uint16_t>(calendar.tm_mon + 1);
    time.dayOfWeek = static_cast<uint16_t>(calendar.tm_wday);
    time.day = static_cast<uint16_t>(calendar.tm_mday);
    time.hour = static_cast<uint16_t>(calendar.tm_hour);
    time.minute = static_cast<uint16_t>(calendar.tm_min);
    time.second = static_cast<uint16_t>(calendar.tm_sec);
    // Because the seconds were floored, the rest lies between 0 and 999 and fits the unsigned
    // field: -1 ms is second -1 and 999 ms.
    time.milliseconds = static_cast<uint16_t>(milliseconds - seconds * kMsPerSecond);
    return time;
}

int64_t TrendTimes::LocalMidnight(int year, int month, int day)
{
    IoSystemTime midnight{};
    midnight.year = static_cast<uint16_t>(year);
    midnight.month = static_cast<uint16_t>(month);
    midnight.day = static_cast<uint16_t>(day);
    return FloorSeconds(MomentMs(midnight, std::nullopt));
}

bool TrendTimes::SameLocalDay(int64_t firstSeconds, int64_t secondSeconds)
{
    const std::tm first = ChartDrawing::LocalCalendar(firstSeconds);
    const std::tm second = ChartDrawing::LocalCalendar(secondSeconds);
    // The day number counts from the start of the year, so it needs the year beside it but no
    // month.
    return first.tm_year == second.tm_year && first.tm_yday == second.tm_yday;
}

} // namespace Drawing::Windows
