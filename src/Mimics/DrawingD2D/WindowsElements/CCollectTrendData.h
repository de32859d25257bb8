#pragma once

#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>

namespace Drawing {
class ITrendReader;
}

namespace Drawing::Windows {

class ITrendCollectionChart;

// The worker's periods and its stop bound; tests shorten them.
struct TrendWorkerTiming {
    int32_t filePeriodMs = 4000;
    int32_t serverPeriodMs = 1000;
    int64_t stopBoundMs = 20000;
};

// The trend's location: the server's group log folder, else the station's
// own; true when the folder holds any entry. The folder is set either way.
bool GetTrendFolder(ITrendReader& reader, std::filesystem::path& folder);

// Feeds one group or log chart with trend samples from one source (the
// group's trend CSV logs, the server's trend memory of the group or the
// servers' log storage of the chart's columns) on a thread of its own: it
// wakes on its period or on demand, reads a window, hands the chart sample
// chunks and, with the CSV and memory sources, builds the chart's runs.
// Made, stopped and steered on the GUI thread; the chart is called on the
// worker thread only. The flags are atomic, the window is behind a small
// lock. A stop waits a bounded time; a thread still busy then is left to
// end alone, its link to the chart cut first, so it never calls the chart
// again. The reader must outlive such a thread (the host's does).
class CCollectTrendData {
public:
    using Timing = TrendWorkerTiming;

    // maxRecords: a group chart's duration in seconds, a log chart's twice it.
    CCollectTrendData(ITrendCollectionChart& chart, ITrendReader& reader, const TrendSourceSpec& spec,
                      int32_t maxRecords, const TrendWorkerTiming& timing = TrendWorkerTiming());
    virtual ~CCollectTrendData();
    CCollectTrendData(const CCollectTrendData&) = delete;
    CCollectTrendData& operator=(const CCollectTrendData&) = delete;

    bool StartTrendThread();
    void StopTrendThread();
    bool IsRunning() const;
    // A full refresh at once; false when not running.
    bool ForceTrendRefresh();
    // The memory source reads its channel list again at the next wake-up.
    void RequestMemoryRefresh();
    // With the memory source, at once: the chart drops what it took and the
    // memory is read again from its beginning. Both on the worker's thread,
    // so a chunk read before cannot follow the drop. False with another
    // source or when not running.
    bool StartOver();
    // Seconds since 1970.
    void SetStartTime(int64_t time);
    void SetEndTime(int64_t time);
    void SetTimeWindow(int64_t start, int64_t end);
    int32_t GetPeriodMs() const;

    // Expires once the worker and its thread are both gone. For tests.
    std::weak_ptr<const void> GetThreadLifetime() const;

    struct State;

private:
    std::shared_ptr<State> _state;
    std::thread _thread;
};

} // namespace Drawing::Windows
