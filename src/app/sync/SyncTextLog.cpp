/*
 * Builds log lines and appends them to a text file. Log makes the body (source, kind tag, message)
 * and the time stamp apart, so that it can compare bodies alone and fold a run of equal ones into
 * a count. The stamp's pattern comes from the locale's date and time formats, read in the
 * constructor and again at each RebuildTimeFormat. One mutex guards the pattern, the repeat state
 * and the writing to the file.
 */
#include "app/sync/SyncTextLog.h"

#include "platform/ProgramClock.h"

#include <langinfo.h>

#include <array>
#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>
#include <utility>

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The order of day, month and year in a strftime date pattern and the first
// separator after a conversion.
void ReadDateFormat(std::string_view pattern, char& order, char& separator)
{
    // Positions in the pattern decide the order: "%d.%m.%Y" puts day at 1, month at 4 and year at
    // 7, giving '1' and the separator '.'. A part not found stays at npos, the greatest value, so
    // a pattern without these three conversions ends as '0'.
    std::size_t day = std::string_view::npos;
    std::size_t month = std::string_view::npos;
    std::size_t year = std::string_view::npos;
    separator = '/';
    bool separatorFound = false;
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            if (!separatorFound && i > 0) {
                separator = pattern[i];
                separatorFound = true;
            }
            continue;
        }
        const char conversion = pattern[++i];
        if (conversion == 'd' || conversion == 'e')
            day = i;
        else if (conversion == 'm')
            month = i;
        else if (conversion == 'y' || conversion == 'Y')
            year = i;
    }
    if (year < month && year < day)
        order = '2';
    else if (day < month)
        order = '1';
    else
        order = '0';
}

char ReadTimeSeparator(std::string_view pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%') {
            ++i;
            continue;
        }
        return pattern[i];
    }
    return ':';
}

} // namespace

SyncTextLog::SyncTextLog(std::filesystem::path logFile, std::filesystem::path backupFile, bool enabled,
                         std::function<int64_t()> nowSeconds)
    : _file(std::move(logFile))
    , _backup(std::move(backupFile))
    , _enabled(enabled)
    , _nowSeconds(std::move(nowSeconds))
{
    RebuildTimeFormat();
}

void SyncTextLog::RebuildTimeFormat()
{
    char order = '0';
    char dateSeparator = '/';
    ReadDateFormat(::nl_langinfo(D_FMT), order, dateSeparator);
    const char timeSeparator = ReadTimeSeparator(::nl_langinfo(T_FMT));
    std::lock_guard lock(_mutex);
    _timeFormat = BuildTimeFormat(order, dateSeparator, timeSeparator);
}

std::string SyncTextLog::BuildTimeFormat(char dateOrder, char dateSeparator, char timeSeparator)
{
    // A '%' separator would read as a conversion.
    const std::string d(1, dateSeparator == '%' ? '/' : dateSeparator);
    const std::string t(1, timeSeparator == '%' ? ':' : timeSeparator);
    std::string date;
    if (dateOrder == '0')
        date = "%m" + d + "%d" + d + "%Y";
    else if (dateOrder == '1')
        date = "%d" + d + "%m" + d + "%Y";
    else
        date = "%Y" + d + "%m" + d + "%d";
    return "GMT: " + date + "  %H" + t + "%M" + t + "%S ";
}

std::string_view SyncTextLog::KindTag(int32_t kind)
{
    static constexpr std::array<std::string_view, 9> kTags
        = {"*INFO*", "*INIT*", "*ADD*", "*CHANGE*", "*DELETE*", "*ERROR*", "*ERROR*", "*Warning*", "*Report*"};
    return kind >= 0 && static_cast<std::size_t>(kind) < kTags.size() ? kTags[static_cast<std::size_t>(kind)]
                                                                      : std::string_view();
}

std::string SyncTextLog::TimeStampText() const
{
    const int64_t seconds = _nowSeconds ? _nowSeconds() : platform::WallNowSeconds();
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    ::gmtime_r(&time, &utc);
    // Copied out under the lock, as RebuildTimeFormat may replace it from another thread.
    std::string format;
    {
        std::lock_guard lock(_mutex);
        format = _timeFormat;
    }
    std::array<char, 128> buffer{};
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), format.c_str(), &utc);
    return std::string(buffer.data(), length);
}

std::string SyncTextLog::FormatBody(std::string_view source, std::string_view message, int32_t kind) const
{
    std::string head;
    head.append(source).append(" ").append(KindTag(kind)).append(": ");
    // The line buffer holds kMaxLineBytes with its end; a longer message is cut.
    const std::size_t room = kMaxLineBytes - 1 - kLineEnd.size();
    // Room is 1024 - 1 - 2 = 1021 bytes for head and message together; a head that fills it leaves
    // no message, but the line end is still added.
    std::string body = head;
    if (body.size() > room)
        body.resize(room);
    body.append(message.substr(0, room - body.size()));
    body.append(kLineEnd);
    return body;
}

void SyncTextLog::Log(std::string_view source, std::string_view message, int32_t kind)
{
    if (!_enabled)
        return;
    const std::string body = FormatBody(source, message, kind);
    // Made before the lock is taken: TimeStampText locks the same mutex, which a thread cannot
    // take twice.
    const std::string stamp = TimeStampText();
    std::lock_guard lock(_mutex);
    // Three equal lines followed by another give the first line, then one line with REPEATS 2 and
    // the time of the third, then the new one. The count is held back until a different line
    // comes.
    if (body == _lastLine) {
        ++_repeatCount;
        _repeatTime = stamp;
        return;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(_file, error);
    // Checked before writing, so the file may pass the limit by what was last written; a file not
    // there yet sets error and is not rolled.
    if (!error && size > kRollOverBytes) {
        std::filesystem::remove(_backup, error);
        std::filesystem::rename(_file, _backup, error);
    }
    std::ofstream out(_file, std::ios::binary | std::ios::app);
    if (!out)
        return;
    if (_repeatCount > 0) {
        // _lastLine still carries its line end, so none is added here.
        out << _repeatTime << " (REPEATS " << _repeatCount << ") " << _lastLine;
        _repeatCount = 0;
    }
    out << stamp << body;
    out.close();
    _lastLine = body;
}
