#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

// The small text log of the shell's two background threads (the mimic-folder
// synchroniser and the server set-up check): one line per event stamped with
// the UTC time, runs of identical lines folded into one repeat line, and the
// file rolled over to its .bak name when it grows past kRollOverBytes. Any
// thread; writes are serialised.
class SyncTextLog {
public:
    static constexpr std::uintmax_t kRollOverBytes = 524187;
    static constexpr std::size_t kMaxLineBytes = 1024;

    enum Kind : int32_t {
        kInfo = 0,
        kInit = 1,
        kAdd = 2,
        kChange = 3,
        kDelete = 4,
        kError = 5,
        kError2 = 6,
        kWarning = 7,
        kReport = 8,
    };

    // nowSeconds answers the UTC time in seconds since 1970; the system clock
    // when empty.
    SyncTextLog(std::filesystem::path logFile, std::filesystem::path backupFile, bool enabled,
                std::function<int64_t()> nowSeconds = {});

    // Writes one line when the log is enabled; a file error loses the line.
    void Log(std::string_view source, std::string_view message, int32_t kind);
    // Reads the date order and separators of the current locale again.
    void RebuildTimeFormat();

    const std::filesystem::path& File() const { return _file; }
    // "GMT: <date>  <time> " for the current time.
    std::string TimeStampText() const;

    static std::string_view KindTag(int32_t kind);
    // dateOrder '0' month-day-year, '1' day-month-year, anything else
    // year-month-day; answers the strftime pattern of a time stamp.
    static std::string BuildTimeFormat(char dateOrder, char dateSeparator, char timeSeparator);

private:
    std::string FormatBody(std::string_view source, std::string_view message, int32_t kind) const;

    std::filesystem::path _file;
    std::filesystem::path _backup;
    bool _enabled;
    std::function<int64_t()> _nowSeconds;

    mutable std::mutex _mutex; // guards everything below
    std::string _timeFormat;
    std::string _lastLine;
    int32_t _repeatCount = 0;
    std::string _repeatTime;
};
