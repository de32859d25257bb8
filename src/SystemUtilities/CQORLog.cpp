#include "SystemUtilities/CQORLog.h"

#include "platform/ProgramClock.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace {

std::mutex& LogMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Never destroyed: the quit steps log from the process's exit handler,
// after the statics built later than its registration are gone.
std::filesystem::path& Folder()
{
    static auto* const folder = new std::filesystem::path;
    return *folder;
}

// The entries kept while no folder is set: each with its day file's name.
struct EarlyLog {
    bool keeping = false;
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t dropped = 0;
};

// Under LogMutex. Never destroyed: the quit steps that run at exit log too.
EarlyLog& Early()
{
    static EarlyLog& early = *new EarlyLog;
    return early;
}

void AppendNumber(std::string& text, int64_t value, int width)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    for (int pad = width - static_cast<int>(end - digits); pad > 0; --pad)
        text += '0';
    text.append(digits, end);
}

// Keeps an entry on one line of the file.
void AppendOneLine(std::string& line, std::string_view text)
{
    for (const char c : text)
        line += (c == '\r' || c == '\n') ? ' ' : c;
}

std::string DayFileName(int year, int month, int day)
{
    std::string name;
    AppendNumber(name, year, 4);
    AppendNumber(name, month, 2);
    AppendNumber(name, day, 2);
    name += ".log";
    return name;
}

void Append(const std::filesystem::path& file, std::string_view line)
{
    std::ofstream stream(file, std::ios::app | std::ios::binary);
    stream.write(line.data(), static_cast<std::streamsize>(line.size()));
}

} // namespace

void CQORLog::SetLogPath(const std::filesystem::path& folder)
{
    // The folder set-up makes one level only and comes to DIAGNOSTICLOG
    // before Data, so on a fresh station root the folder is still missing.
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    std::size_t dropped = 0;
    {
        std::lock_guard lock(LogMutex());
        Folder() = folder;
        EarlyLog& early = Early();
        if (folder.empty() || !early.keeping)
            return;
        for (const auto& [name, line] : early.entries)
            Append(folder / name, line);
        dropped = early.dropped;
        early = EarlyLog{};
    }
    if (dropped > 0) {
        AddLog(std::to_string(dropped) + " entries made before the log folder was known were not kept", kReportError,
               "CQORLog::SetLogPath");
    }
}

CQORLog::EarlyEntries::EarlyEntries()
{
    std::lock_guard lock(LogMutex());
    Early().keeping = Folder().empty();
}

CQORLog::EarlyEntries::~EarlyEntries()
{
    std::lock_guard lock(LogMutex());
    Early() = EarlyLog{};
}

std::filesystem::path CQORLog::LogPath()
{
    std::lock_guard lock(LogMutex());
    return Folder();
}

std::filesystem::path CQORLog::FileForDay(int year, int month, int day)
{
    return LogPath() / DayFileName(year, month, day);
}

void CQORLog::AddLog(std::string_view message, int32_t reportType, std::string_view source, int32_t action,
                     int32_t value1, int32_t value2, int32_t value3, std::string_view text)
{
    const auto now = platform::WallNow();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int64_t milliseconds
        = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    localtime_r(&seconds, &parts);

    std::string line;
    AppendNumber(line, parts.tm_year + 1900, 4);
    line += '-';
    AppendNumber(line, parts.tm_mon + 1, 2);
    line += '-';
    AppendNumber(line, parts.tm_mday, 2);
    line += ' ';
    AppendNumber(line, parts.tm_hour, 2);
    line += ':';
    AppendNumber(line, parts.tm_min, 2);
    line += ':';
    AppendNumber(line, parts.tm_sec, 2);
    line += '.';
    AppendNumber(line, milliseconds, 3);
    line += '\t';
    AppendNumber(line, reportType, 1);
    line += '\t';
    AppendOneLine(line, source);
    line += '\t';
    AppendOneLine(line, message);
    if (action != 0 || value1 != 0 || value2 != 0 || value3 != 0 || !text.empty()) {
        for (const int32_t value : {action, value1, value2, value3}) {
            line += '\t';
            AppendNumber(line, value, 1);
        }
        line += '\t';
        AppendOneLine(line, text);
    }
    line += '\n';

    const std::filesystem::path file = FileForDay(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    std::lock_guard lock(LogMutex());
    // The folder as it is now: it may have been set since the name was made.
    if (!Folder().empty()) {
        Append(Folder() / file.filename(), line);
        return;
    }
    EarlyLog& early = Early();
    if (!early.keeping)
        return;
    if (early.entries.size() < kMaxEarlyEntries)
        early.entries.emplace_back(file.filename().string(), std::move(line));
    else
        ++early.dropped;
}
