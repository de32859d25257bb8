#pragma once

#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace Drawing::Windows {

class TrendLineFile;

// A read position in a trend CSV log file: the time of the row there (or of
// the last row read) in seconds and the byte offset.
struct CCollectTrendFilePos {
    int64_t time = 0;
    int64_t offset = 0;
};

// One trend CSV log file of a group: its header, checked when made, and a
// read position. The file is opened by its full path around every operation
// and only complete lines count, so the logger may append meanwhile. Used by
// one collection thread.
class CCollectTrendLogFile {
public:
    static constexpr int32_t kMaxColumns = 12;
    static constexpr int32_t kRowsPerRead = 1280;
    // A longer line makes the file invalid.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    CCollectTrendLogFile(std::filesystem::path path, int32_t group);

    bool IsHeaderValid() const { return _headerValid; }
    const std::filesystem::path& GetPath() const { return _path; }
    int32_t GetChannelCount() const { return _channelCount; }
    bool GetChannelInfo(int32_t index, TrendChannelInfo& info) const;
    int64_t GetInterval() const { return _interval; }
    int64_t GetFirstTime() const { return _firstPos.time; }
    int64_t GetLastTime() const { return _lastTime; }
    int64_t GetEndTime() const { return _endTime; }
    const CCollectTrendFilePos& GetCursor() const { return _cursor; }

    // Tail scan; false when the file has no complete row within its last
    // three row lengths.
    bool RefreshLastTime();
    bool ContainsEnd(int64_t end);
    bool LiesWithin(int64_t start, int64_t end) const;
    bool SeekStart(int64_t start, const std::atomic<bool>& abort);
    // Appends up to kRowsPerRead rows from the cursor; nothing when aborted.
    int32_t ReadRows(std::vector<TrendSampleRecord>& rows, const std::atomic<bool>& abort, bool toFileEnd);

    // The byte width of the skip through about 60 seconds of rows.
    static int64_t SkipWidth(int64_t rowLength, int64_t interval);
    // The row's stamp in milliseconds: 0 for a stamp shorter than 23
    // characters, nothing for one with a field out of range.
    static std::optional<int64_t> ParseStamp(std::string_view line);
    // The fields that a comma ends, after the first one, at most
    // kMaxColumns; an empty or unreadable field gives 0.
    static int32_t ParseValues(std::string_view line, double* values, int32_t maxValues);

private:
    bool ReadHeader();
    bool TailScan(TrendLineFile& file);
    bool SeekToTime(CCollectTrendFilePos& target, const std::atomic<bool>& abort);

    std::filesystem::path _path;
    int32_t _group;
    bool _headerValid = false;
    std::array<TrendChannelInfo, kMaxColumns> _channels{};
    int32_t _channelCount = 0;
    CCollectTrendFilePos _firstPos;
    int64_t _interval = 1;
    int64_t _rowLength = 0;
    int64_t _lastTime = 0;
    int64_t _endTime = 0;
    CCollectTrendFilePos _startPos;
    CCollectTrendFilePos _cursor;
};

} // namespace Drawing::Windows
