#pragma once

#include "MimicServer/MimicTrendTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TrendRowRecord;

namespace Drawing {
class ITrendReader;
}

// The IO server's trend memory of one group as the source of an older trend
// area: the group's pens from its layout and channel records, then each
// read asks only for the records after the last one taken and keeps those
// still inside the window. Used by the trend worker only; the host's trend
// reader answers on any thread.
class CMOTrendMemory {
public:
    CMOTrendMemory(Drawing::ITrendReader* reader, int32_t group);
    virtual ~CMOTrendMemory();
    CMOTrendMemory(const CMOTrendMemory&) = delete;
    CMOTrendMemory& operator=(const CMOTrendMemory&) = delete;

    bool Load();
    int32_t GetPenCount(int32_t page) const { return page == 0 ? static_cast<int32_t>(_penCount) : 0; }
    bool GetPenInfo(int32_t index, TrendPenInfo& info) const;
    const std::string& GetGroupName() const { return _groupName; }
    void RequestReset() { _reset = true; }
    // The next read takes the records after fromMs, those kept forgotten.
    void StartFrom(int64_t fromMs);
    // span in seconds; 0: the block's rows times the sampling interval.
    bool GetWindowData(TrendAreaSampleBlock& block, int64_t span);
    // The window's span in seconds for a block of maxRows rows: span, or for
    // 0 the rows times the sampling interval seen so far.
    int64_t WindowSpan(int32_t maxRows, int64_t span) const;
    int64_t GetWindowStart() const { return _windowStart; }
    int64_t GetWindowEnd() const { return _windowEnd; }

    // A server format other than "%4.0f" .. "%4.3f" becomes "%4.1f".
    static std::string CheckedValueFormat(std::string_view format);

private:
    Drawing::ITrendReader* _reader;
    int32_t _group;
    std::string _groupName;
    uint32_t _penCount = 0;
    std::array<TrendPenInfo, 12> _pens{};
    std::vector<TrendRowRecord> _kept;
    // The moments of the kept records, read once when they came.
    std::vector<int64_t> _keptMs;
    std::vector<TrendRowRecord> _received;
    int64_t _lastRecordMs = 0;
    int64_t _intervalMs = 0;
    double _thinning = 1;
    int64_t _windowStart = 0;
    int64_t _windowEnd = 0;
    bool _reset = true;
};
