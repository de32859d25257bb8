#include "SystemUtilities/TimeConversions.h"

#include <charconv>
#include <ctime>
#include <limits>

namespace {

constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ull;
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
    parts.tm_isdst = -1;
    return parts;
}

// SystemTime holds years 0 to 65535; the C library's reach INT_MAX + 1900,
// where adding the 1900 would overflow.
bool YearFitsSystemTime(const std::tm& parts)
{
    return parts.tm_year >= -kTmYearBase && parts.tm_year <= std::numeric_limits<uint16_t>::max() - kTmYearBase;
}

// A time the C library cannot break down, or whose year SystemTime cannot
// hold, gives an all-zero result.
SystemTime BreakDownLocal(int64_t seconds)
{
    const std::time_t value = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (localtime_r(&value, &parts) == nullptr || !YearFitsSystemTime(parts))
        return {};
    return FromTm(parts, 0);
}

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

// The broken-down time taken as UTC, converted to the local zone.
SystemTime UtcToLocal(const SystemTime& time)
{
    std::tm parts = ToTm(time);
    SystemTime local = BreakDownLocal(static_cast<int64_t>(timegm(&parts)));
    local.milliseconds = time.milliseconds;
    return local;
}

void AppendTwoDigits(std::string& text, int value)
{
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
}

} // namespace

uint64_t MillisecondsToSeconds(uint64_t milliseconds) { return milliseconds / 1000; }

SystemTime MillisecondsToLocalSystemTime(int64_t milliseconds)
{
    const uint64_t unsignedMs = static_cast<uint64_t>(milliseconds);
    SystemTime time = BreakDownLocal(static_cast<int64_t>(unsignedMs / 1000));
    time.milliseconds = static_cast<uint16_t>(unsignedMs % 1000);
    return time;
}

uint64_t SecondsToFileTime(int64_t seconds)
{
    return static_cast<uint64_t>(seconds) * kFileTimeUnitsPerSecond + kFileTimeOf1970;
}

SystemTime SecondsToUtcSystemTime(int64_t seconds)
{
    const uint64_t fileTime = SecondsToFileTime(seconds);
    return BreakDownUtc(static_cast<int64_t>((fileTime - kFileTimeOf1970) / kFileTimeUnitsPerSecond));
}

int64_t UnixToLocalCTime(int64_t seconds) { return RebuildLocal(UtcToLocal(BreakDownLocal(seconds))); }

SystemTime UtcToLocalSystemTime(const SystemTime& time)
{
    SystemTime normalised = BreakDownLocal(RebuildLocal(time));
    normalised.milliseconds = time.milliseconds;
    return UtcToLocal(normalised);
}

int64_t UtcBrokenDownAsLocalSeconds(int64_t seconds) { return RebuildLocal(BreakDownUtc(seconds)); }

SystemTime LocalSystemTimeToUtc(const SystemTime& time)
{
    SystemTime utc = BreakDownUtc(RebuildLocal(time));
    utc.milliseconds = time.milliseconds;
    return utc;
}

int64_t SystemTimeToUnixMs(bool local, const SystemTime& time)
{
    const SystemTime input = local ? LocalSystemTimeToUtc(time) : time;
    return RebuildLocal(input) * 1000 + input.milliseconds;
}

std::string FormatTimeStampText(int64_t milliseconds, const char* pattern, bool local)
{
    SystemTime time = MillisecondsToLocalSystemTime(milliseconds);
    if (local)
        time = UtcToLocal(time);
    const std::time_t seconds = static_cast<std::time_t>(RebuildLocal(time));
    std::tm parts{};
    char text[128];
    if (localtime_r(&seconds, &parts) == nullptr)
        return {};
    const std::size_t length = std::strftime(text, sizeof(text), pattern, &parts);
    return std::string(text, length);
}

std::string FormatTimeOfDayTenths(bool local, int64_t milliseconds)
{
    SystemTime time = MillisecondsToLocalSystemTime(milliseconds);
    if (local)
        time = UtcToLocal(time);
    std::string text;
    AppendTwoDigits(text, time.hour);
    text += ':';
    AppendTwoDigits(text, time.minute);
    text += ':';
    AppendTwoDigits(text, time.second);
    text += '.';
    char digits[8];
    const auto result = std::to_chars(digits, digits + sizeof(digits), time.milliseconds / 100);
    text.append(digits, result.ptr);
    return text;
}

double YearPositionSeconds(int64_t time, int64_t reference)
{
    const std::time_t timeValue = static_cast<std::time_t>(time);
    const std::time_t referenceValue = static_cast<std::time_t>(reference);
    std::tm parts{};
    std::tm referenceParts{};
    if (localtime_r(&timeValue, &parts) == nullptr)
        parts = std::tm{};
    // In 64 bits: the C library's years reach INT_MAX + 1900.
    const int64_t referenceYear
        = localtime_r(&referenceValue, &referenceParts) != nullptr ? int64_t{referenceParts.tm_year} + kTmYearBase : 0;
    const int64_t year = int64_t{parts.tm_year} + kTmYearBase;

    uint32_t days = static_cast<uint32_t>(parts.tm_yday);
    if (year <= referenceYear)
        days += 1;
    else
        days += referenceYear % 4 != 0 ? 366 : 367; // only divisibility by 4 counts here
    // Kept in 32 bits, as the trend axes expect.
    const uint32_t seconds
        = ((days * 24u + static_cast<uint32_t>(parts.tm_hour)) * 60u + static_cast<uint32_t>(parts.tm_min)) * 60u
        + static_cast<uint32_t>(parts.tm_sec);
    return static_cast<double>(seconds);
}

double YearPositionSecondsMs(const SystemTime& time, int64_t reference)
{
    return YearPositionSeconds(RebuildLocal(time), reference) + time.milliseconds / 1000.0;
}
