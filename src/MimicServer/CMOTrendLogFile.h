#pragma once

#include "MimicServer/MimicTrendTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Drawing::Windows {
class TrendLineFile;
}

// A read position in a trend CSV log: the time of the row there (or of the
// last row read) in seconds and the byte offset.
struct CMOTrendFilePos {
    int64_t time = 0;
    int64_t offset = 0;
};

// Rows of one file access of an older trend area's reader.
struct CMOTrendFileRows {
    static constexpr int32_t kMaxRows = 256;
    static constexpr int32_t kMaxColumns = 256;
    struct Row {
        int64_t time = 0; // seconds
        int64_t flag = 0;
        std::array<double, kMaxColumns> values{};
    };
    int32_t count = 0;
    std::vector<Row> rows = std::vector<Row>(kMaxRows);
};

// One trend CSV log file read for an older trend area: all header lines up
// to the decimals, up to 256 columns, rows in slices with thinning and a
// gap flag. Opened by full path around every operation and only complete
// lines count, so the logger may append meanwhile. Bad files are told to the
// operator through the prompt. Used by the trend worker only.
class CMOTrendLogFile {
public:
    static constexpr int32_t kMaxColumns = CMOTrendFileRows::kMaxColumns;

    CMOTrendLogFile(ITrendAreaPrompt* prompt, std::filesystem::path path, int32_t group);
    virtual ~CMOTrendLogFile() = default;

    bool IsHeaderValid() const { return _headerValid; }
    const std::filesystem::path& GetPath() const { return _path; }
    const std::string& GetGroupDescription() const { return _groupDescription; }
    int32_t GetColumnCount() const { return _columnCount; }
    bool GetPenInfo(int32_t index, TrendPenInfo& info) const;
    int32_t GetPenCount(int32_t page) const;
    int64_t GetInterval() const { return _interval; }
    int64_t GetFirstTime() const { return _dataStart.time; }
    int64_t GetLastTime() const { return _lastTime; }
    int64_t GetReadEnd() const { return _readEnd; }
    const CMOTrendFilePos& GetCursor() const { return _cursor; }

    bool ClipEnd(int64_t end);
    bool LiesWithin(int64_t start, int64_t end) const;
    bool SeekStart(int64_t start, const std::atomic<bool>& abort);
    bool SeekTime(CMOTrendFilePos& position, const std::atomic<bool>& abort);
    // step: seconds between rows taken; -1 reads every row.
    int32_t ReadRows(CMOTrendFileRows& rows, const std::atomic<bool>& abort, bool followLive, int64_t step);
    bool RefreshLastTime();
    int64_t SkipWidth(int64_t step) const;

    // The value format a decimals entry gives.
    static std::string ValueFormatOf(std::string_view decimals);

private:
    bool ReadHeader();
    bool ReadLastTime(Drawing::Windows::TrendLineFile* open, bool showMessage);
    bool ReportError(int32_t code);

    ITrendAreaPrompt* _prompt;
    std::filesystem::path _path;
    int32_t _group;
    std::vector<TrendPenInfo> _pens;
    bool _headerValid = false;
    std::string _groupDescription;
    int64_t _lastTime = 0;
    int64_t _readEnd = 0;
    int64_t _lastRowStep = 1;
    int64_t _interval = 1;
    int32_t _columnCount = 0;
    int32_t _rowLength = 0;
    CMOTrendFilePos _startPos;
    CMOTrendFilePos _dataStart;
    CMOTrendFilePos _cursor;
};
