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
// What is shown changes only at the merge, and holds no sample stamped
// after the chart's now: a refresh keeps the shown samples until its whole
// answer is in, and rows from ahead of the clock wait in the received ones
// (a clock stepped back under them drops them from the shown ones). The
// chart's reader-writer lock guards it (exclusive to append, shared to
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
    // nowTicks: the chart's now. True when shown samples exist afterwards
    // (log mode: false and nothing merged without received samples).
    bool MergeLive(bool fixedWindow, int64_t nowTicks);
    // Whether the shown samples changed other than by new ones at their end
    // since last asked, so that the run draws them anew.
    bool TakeShownRebuilt();
    // Keeps the base samples.
    void ClearSamples();
    // The received samples only: a newer answer takes their place.
    void DropReceived() { _received.clear(); }
    // The next answer replaces the shown samples once it is all in (a
    // source read again from its beginning); until then they stay.
    void BeginReplace();
    void CompleteReplace();
    // After a clock step back: the shown and base samples stamped after
    // nowTicks go.
    void DropAfter(int64_t nowTicks);

    const std::deque<LogValueSample>& GetReceived() const { return _received; }
    const std::deque<LogValueSample>& GetBase() const { return _base; }

private:
    ~LogValueHistory() = default;
    bool MergeNormal(bool fixedWindow, int64_t nowTicks);
    bool MergeLog(int64_t nowTicks);
    void DropShownAfter(int64_t nowTicks);

    int32_t _refCount = 1;
    int64_t _durationMs;
    std::deque<LogValueSample> _shown;
    bool _logMode = false;
    std::deque<LogValueSample> _received;
    std::deque<LogValueSample> _base;
    bool _replacing = false;
    bool _replaceComplete = false;
    bool _shownRebuilt = false;
};

} // namespace Drawing::Windows
