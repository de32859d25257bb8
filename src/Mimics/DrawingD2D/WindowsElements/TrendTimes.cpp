#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"

#include "Mimics/DrawingD2D/WindowsElements/ChartDrawingSupport.h"

#include "connection/TimeRecords.h"

#include <ctime>

namespace Drawing::Windows {

namespace {

constexpr int64_t kMsPerSecond = 1000;

int64_t FloorSeconds(int64_t milliseconds)
{
    return milliseconds >= 0 ? milliseconds / kMsPerSecond : -((-milliseconds + kMsPerSecond - 1) / kMsPerSecond);
}

} // namespace

int64_t TrendTimes::LocalMs(int year, int month, int day, int hour, int minute, int second, int milliseconds)
{
    int64_t seconds = 0;
    if (year >= 1900) {
        std::tm calendar{};
        calendar.tm_year = year - 1900;
        calendar.tm_mon = month - 1;
        calendar.tm_mday = day;
        calendar.tm_hour = hour;
        calendar.tm_min = minute;
        calendar.tm_sec = second;
        calendar.tm_isdst = -1;
        seconds = static_cast<int64_t>(mktime(&calendar));
    }
    return seconds * kMsPerSecond + milliseconds;
}

int64_t TrendTimes::LocalMs(const IoSystemTime& time)
{
    return LocalMs(time.year, time.month, time.day, time.hour, time.minute, time.second, time.milliseconds);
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
    time.milliseconds = static_cast<uint16_t>(milliseconds - seconds * kMsPerSecond);
    return time;
}

int64_t TrendTimes::LocalMidnight(int year, int month, int day)
{
    return FloorSeconds(LocalMs(year, month, day, 0, 0, 0, 0));
}

bool TrendTimes::SameLocalDay(int64_t firstSeconds, int64_t secondSeconds)
{
    const std::tm first = ChartDrawing::LocalCalendar(firstSeconds);
    const std::tm second = ChartDrawing::LocalCalendar(secondSeconds);
    return first.tm_year == second.tm_year && first.tm_yday == second.tm_yday;
}

} // namespace Drawing::Windows
