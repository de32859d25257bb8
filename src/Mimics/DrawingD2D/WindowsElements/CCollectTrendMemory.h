#pragma once

#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"

#include "connection/TimeRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct TrendRowRecord;

namespace Drawing {
class ITrendReader;
}

namespace Drawing::Windows {

// The IO server's trend memory of one group as a sample source: each read
// asks only for the records after the last one delivered. Used by one
// collection thread.
class CCollectTrendMemory {
public:
    // What one read asks for at most: what the buffer and a chunk hold.
    static constexpr int32_t kMaxRecords = TrendSampleChunk::kCapacity;

    CCollectTrendMemory(ITrendReader& reader, int32_t group, int32_t spanSeconds);
    ~CCollectTrendMemory();
    CCollectTrendMemory(const CCollectTrendMemory&) = delete;
    CCollectTrendMemory& operator=(const CCollectTrendMemory&) = delete;

    bool IsGroupKnown();
    bool LoadGroupChannels();
    int32_t GetChannelCount() const { return _channelCount; }
    bool GetChannelInfo(int32_t index, TrendChannelInfo& info) const;
    // The next read starts from the beginning again.
    void RequestReset() { _resetPending = true; }
    // False when the server could not be read; true with no rows when it
    // holds none after the last one delivered.
    bool Read(TrendSampleChunk& chunk);

private:
    ITrendReader& _reader;
    std::array<TrendChannelInfo, 12> _channels{};
    std::vector<TrendRowRecord> _buffer;
    int32_t _group;
    int32_t _spanSeconds;
    int32_t _channelCount = 0;
    int32_t _dataValid = 0;
    IoSystemTime _lastRecordTime{};
    // The moment of the last record delivered, which the next records follow.
    std::optional<int64_t> _lastRecordMs;
    int64_t _from = 0;
    int64_t _to = 0;
    bool _resetPending = true;
};

} // namespace Drawing::Windows
