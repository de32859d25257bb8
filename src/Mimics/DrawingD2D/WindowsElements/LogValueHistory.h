#pragma once

#include "Mimics/DrawingD2D/WindowsElements/IChannelValueLogHistory.h"

#include <cstdint>
#include <deque>

namespace Drawing::Windows {

struct TrendSampleChunk;

// The samples of one channel for one chart: the collection thread appends
// a column of each chunk to the received samples, the GUI thread merges
// them into the shown samples. A log chart's history (log mode) merges its
// first block, kept as base samples, with later blocks instead of appending.
// The chart's reader-writer lock guards it (exclusive to append, shared to
// merge). A new object holds its first reference.
class LogValueHistory final : public IChannelValueLogHistory {
public:
    explicit LogValueHistory(int64_t durationMs);
    LogValueHistory(const LogValueHistory&) = delete;
    LogValueHistory& operator=(const LogValueHistory&) = delete;

    void AddRef() override { ++_refCount; }
    int32_t Release() override;
    int64_t GetDuration() const override { return _durationMs; }
    const std::deque<LogValueSample>& GetPoints() const override { return _shown; }
    void SetDuration(int64_t durationMs) override;

    void SetLogMode(bool logMode) { _logMode = logMode; }
    // Samples newer than lastReceivedMs, NaN left out.
    void AppendSampleColumn(int32_t column, int64_t lastReceivedMs, const TrendSampleChunk& chunk);
    // True when shown samples exist afterwards (log mode: false and nothing
    // changed without received samples).
    bool MergeLive(bool fixedWindow);
    // Keeps the base samples.
    void ClearSamples();
    // The base samples too: the next answer makes the base anew.
    void StartOver();

    const std::deque<LogValueSample>& GetReceived() const { return _received; }
    const std::deque<LogValueSample>& GetBase() const { return _base; }

private:
    ~LogValueHistory() = default;
    bool MergeNormal(bool fixedWindow);
    bool MergeLog();

    int32_t _refCount = 1;
    int64_t _durationMs;
    std::deque<LogValueSample> _shown;
    bool _logMode = false;
    std::deque<LogValueSample> _received;
    std::deque<LogValueSample> _base;
};

} // namespace Drawing::Windows
