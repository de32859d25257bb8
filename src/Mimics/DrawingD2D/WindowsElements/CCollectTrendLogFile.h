#pragma once

#include "Mimics/DrawingD2D/WindowsElements/TrendLogFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"

#include "connection/TimeRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace Drawing::Windows {

using CCollectTrendFilePos = TrendFilePos;

// One trend CSV log file of a group as the trend collection reads it: up to
// 12 columns from header lines 1 to 6, rows as sample records. A file whose
// header fails a check, or with a line over 64 KiB, is never read.
class CCollectTrendLogFile final : public TrendLogFile {
public:
    static constexpr int32_t kMaxColumns = 12;
    static constexpr int32_t kRowsPerRead = 1280;

    CCollectTrendLogFile(std::filesystem::path path, int32_t group);

    int32_t GetChannelCount() const { return _channelCount; }
    bool GetChannelInfo(int32_t index, TrendChannelInfo& info) const;

    // Tail scan; false when the file has no complete row within its last
    // three row lengths.
    bool RefreshLastTime();
    // Appends up to kRowsPerRead rows from the cursor; nothing when aborted.
    int32_t ReadRows(std::vector<TrendSampleRecord>& rows, const std::atomic<bool>& abort, bool toFileEnd);

    // The row's stamp as written: all zero (the moment 0) for a stamp
    // shorter than 23 characters, nothing for one with a field out of range.
    static std::optional<IoSystemTime> ParseStamp(std::string_view line);
    // The fields that a comma ends, after the first one, at most
    // kMaxColumns; an empty or unreadable field gives 0.
    static int32_t ParseValues(std::string_view line, double* values, int32_t maxValues);

private:
    bool ReadHeader();
    std::optional<IoSystemTime> RowStamp(std::string_view line) const override;

    std::array<TrendChannelInfo, kMaxColumns> _channels{};
    int32_t _channelCount = 0;
};

} // namespace Drawing::Windows
