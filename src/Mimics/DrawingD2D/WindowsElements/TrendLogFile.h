#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct IoSystemTime;

namespace Drawing::Windows {

class TrendLineFile;

// A read position in a trend CSV log file: the time of the row there (or of
// the last row read) in seconds and the byte offset.
struct TrendFilePos {
    int64_t time = 0;
    int64_t offset = 0;
};

// One trend CSV log file of a group, as the trend collection and the older
// trend areas read it: the first rows measured, the tail scanned for the
// last time, the window's end in the file and its start found by jumps of
// about 60 seconds of rows. Each reader checks the header and reads the rows
// its own way, and says which rows carry a time. The file is opened by its
// full path around every operation and only complete lines count, so the
// logger may append meanwhile. Used by one worker thread.
class TrendLogFile {
public:
    static constexpr int32_t kHeaderLines = 11;
    using HeaderLines = std::array<std::string, kHeaderLines>;

    virtual ~TrendLogFile() = default;
    TrendLogFile(const TrendLogFile&) = delete;
    TrendLogFile& operator=(const TrendLogFile&) = delete;

    bool IsHeaderValid() const { return _headerValid; }
    const std::filesystem::path& GetPath() const { return _path; }
    int64_t GetInterval() const { return _interval; }
    int64_t GetFirstTime() const { return _firstPos.time; }
    int64_t GetLastTime() const { return _lastTime; }
    int64_t GetEndTime() const { return _endTime; }

    // The end time := end when the file holds it, else the last time, and
    // then true only when end falls on the last row's day.
    bool ContainsEnd(int64_t end);
    bool LiesWithin(int64_t start, int64_t end) const;
    // Start position and cursor := the first row not before start; failing
    // that the first row, and true only when start falls on its day.
    bool SeekStart(int64_t start, const std::atomic<bool>& abort);
    // From target (a row's place and moment) to the first row not before
    // time; target := that row.
    bool SeekToTime(TrendFilePos& target, int64_t time, const std::atomic<bool>& abort);

    // The byte width of a jump through about 60 seconds of rows.
    static int64_t SkipWidth(int64_t rowLength, int64_t interval);

protected:
    enum class TailScan { Found, TooShort, NoRow };

    TrendLogFile(std::filesystem::path path, int32_t group);

    // A row's stamp as written, a local reading; nothing for a row without
    // a usable time.
    virtual std::optional<IoSystemTime> RowStamp(std::string_view line) const = 0;
    // The seconds of a row's moment, the row read after one of moment
    // previous (TrendTimes' one rule); nothing for a row without a time.
    std::optional<int64_t> RowSecondsAfter(std::string_view line, std::optional<int64_t> previous) const;

    static bool ReadHeaderLines(TrendLineFile& file, HeaderLines& lines);
    // The entries of a header line after its label field, at most maxEntries.
    static std::vector<std::string_view> HeaderEntries(std::string_view line, std::size_t maxEntries);
    // From the first data row: the row length, the first time and the
    // interval from the first two rows, then the tail scan; the start
    // position and the cursor go to the first row.
    bool ReadFirstRows(TrendLineFile& file);
    // The last time: the newest row read after the rows before it, on from
    // the row the scan before ended on; found when the file holds more than
    // three row lengths of rows and a row with a time lies in the last three.
    TailScan ScanTail(TrendLineFile& file);

    std::filesystem::path _path;
    int32_t _group;
    bool _headerValid = false;
    int64_t _interval = 1;
    int64_t _rowLength = 0;
    int64_t _lastTime = 0;
    int64_t _endTime = 0;
    TrendFilePos _firstPos;
    TrendFilePos _startPos;
    TrendFilePos _cursor;
    // The newest row the last tail scan read.
    TrendFilePos _tailPos;
};

} // namespace Drawing::Windows
