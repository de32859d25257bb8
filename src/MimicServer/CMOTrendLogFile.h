#pragma once

#include "MimicServer/MimicTrendTypes.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendLogFile.h"
#include "connection/TimeRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using CMOTrendFilePos = Drawing::Windows::TrendFilePos;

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
// gap flag. Bad files are told to the operator through the prompt. Used by
// the trend worker only.
class CMOTrendLogFile : public Drawing::Windows::TrendLogFile {
public:
    static constexpr int32_t kMaxColumns = CMOTrendFileRows::kMaxColumns;

    CMOTrendLogFile(ITrendAreaPrompt* prompt, std::filesystem::path path, int32_t group);

    const std::string& GetGroupDescription() const { return _groupDescription; }
    int32_t GetColumnCount() const { return _columnCount; }
    bool GetPenInfo(int32_t index, TrendPenInfo& info) const;
    int32_t GetPenCount(int32_t page) const;

    // The read end is the window's end in this file.
    bool ClipEnd(int64_t end) { return ContainsEnd(end); }
    // step: seconds between rows taken; -1 reads every row.
    int32_t ReadRows(CMOTrendFileRows& rows, const std::atomic<bool>& abort, bool followLive, int64_t step);
    bool RefreshLastTime();
    int64_t SkipWidth(int64_t step) const;

    // The value format a decimals entry gives.
    static std::string ValueFormatOf(std::string_view decimals);

private:
    bool ReadHeader();
    std::optional<IoSystemTime> RowStamp(std::string_view line) const override;
    bool ReadLastTime(Drawing::Windows::TrendLineFile* open, bool showMessage);
    bool ReportError(int32_t code);

    ITrendAreaPrompt* _prompt;
    std::vector<TrendPenInfo> _pens;
    std::string _groupDescription;
    int64_t _lastRowStep = 1;
    int32_t _columnCount = 0;
};
