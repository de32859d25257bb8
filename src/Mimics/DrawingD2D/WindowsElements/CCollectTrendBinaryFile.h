#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TrendRowRecord;

namespace Drawing {
class ITrendReader;
}

namespace Drawing::Windows {

struct TrendRunInfo;
struct TrendSampleChunk;

// The servers' log storage as a sample source for a log chart's channels
// and symbols: the read names the channels and the symbols it wants, at
// most 12 columns in all. Used by one collection thread.
class CCollectTrendBinaryFile {
public:
    static constexpr int32_t kMaxRecords = 1000;
    // Reads of one window at most, each on from the last.
    static constexpr int32_t kMaxReads = 8;
    static constexpr std::size_t kColumns = 12;
    // Channel values come in thousandths.
    static constexpr double kChannelScale = 1000.0;

    CCollectTrendBinaryFile(ITrendReader& reader, int32_t spanSeconds);
    ~CCollectTrendBinaryFile();
    CCollectTrendBinaryFile(const CCollectTrendBinaryFile&) = delete;
    CCollectTrendBinaryFile& operator=(const CCollectTrendBinaryFile&) = delete;

    // Reads the window the chunk names for the channel and symbol columns
    // (channels first), on past answers that fill the buffer, the newest
    // rows kept; the chunk names the columns it holds. Its from and to
    // become the newest spanSeconds of what the servers gave.
    bool Fetch(const std::vector<TrendRunInfo>& columns, TrendSampleChunk& chunk);

private:
    ITrendReader& _reader;
    std::vector<TrendRowRecord> _buffer;
    int32_t _spanSeconds;
    int32_t _channelCount = 0;
    int32_t _symbolCount = 0;
    int32_t _dataValid = 0;
    int64_t _from = 0;
    int64_t _to = 0;
};

} // namespace Drawing::Windows
