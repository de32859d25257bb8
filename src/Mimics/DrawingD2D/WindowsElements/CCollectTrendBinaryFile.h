#pragma once

#include <cstdint>
#include <vector>

struct TrendRowRecord;

namespace Drawing {
class ITrendReader;
}

namespace Drawing::Windows {

struct TrendSampleChunk;

// The servers' log storage as a sample source for a log chart's channels
// and symbols. The server knows the chart's columns by its log chart group
// (source 0); the read says how many channel and symbol columns it wants.
// Used by one collection thread.
class CCollectTrendBinaryFile {
public:
    static constexpr int32_t kMaxRecords = 1000;
    static constexpr int32_t kLogChartSource = 0;
    // Channel values come in thousandths.
    static constexpr double kChannelScale = 1000.0;

    CCollectTrendBinaryFile(ITrendReader& reader, int32_t spanSeconds);
    ~CCollectTrendBinaryFile();
    CCollectTrendBinaryFile(const CCollectTrendBinaryFile&) = delete;
    CCollectTrendBinaryFile& operator=(const CCollectTrendBinaryFile&) = delete;

    // Reads the window the chunk names; its from and to become the newest
    // spanSeconds of what the servers gave.
    bool Fetch(int32_t channelCount, int32_t symbolCount, TrendSampleChunk& chunk);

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
