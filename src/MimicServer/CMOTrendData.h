#pragma once

#include "MimicServer/MimicTrendTypes.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Drawing {
class ITrendReader;
}

// The data of one older trend area: a source (the group's trend CSV logs or
// the server's trend memory) and a worker thread that reads the current
// window into a shared sample block, periodically (4 s for files, 1 s for
// memory) or at once when asked or when the clock was stepped (a live
// window then ends at the new now). The area takes each collection once on its
// view timer. The worker never calls GUI code: its messages wait in a slot
// that the GUI thread answers (AnswerMessages), and what the GUI thread
// reads of the source (pens, title, times) the worker copies out. A stop
// answers a waiting message No and joins for at most 20 s, then lets the
// thread go; the thread shares its state and holds no lock the GUI thread
// waits on.
class CMOTrendData {
public:
    struct Settings {
        int32_t group = 0;
        int32_t spanMinutes = 0;
        int32_t memory = 0;
        int32_t memorySpanSeconds = 0;
    };
    // What the data asks of the application, on the GUI thread; reader
    // answers on any thread.
    struct Host {
        // The trend log folder; empty when there is none.
        std::function<std::filesystem::path()> trendFolder;
        Drawing::ITrendReader* reader = nullptr;
        // The owning page's updates-running flag, which the worker reads;
        // null: a page that always runs.
        std::shared_ptr<const std::atomic<int32_t>> pageRunning;
    };
    static constexpr int32_t kFilePeriodMs = 4000;
    static constexpr int32_t kMemoryPeriodMs = 1000;
    static constexpr int32_t kStopMs = 20000;

    CMOTrendData(Host host, const Settings& settings, int32_t maxRows, int32_t penPage);
    virtual ~CMOTrendData();
    CMOTrendData(const CMOTrendData&) = delete;
    CMOTrendData& operator=(const CMOTrendData&) = delete;

    bool HasSource() const;
    int32_t GetPenCount(int32_t page) const;
    bool GetPenInfo(int32_t index, TrendPenInfo& info) const;
    std::string GetGroupTitle() const;
    bool TakeSamples(TrendAreaSampleBlock& block, int32_t page);
    int64_t GetWindowStart() const;
    int64_t GetWindowEnd() const;
    int64_t GetOldestTime() const;
    int64_t GetNewestTime() const;
    void SetWindowStart(int64_t t);
    void SetWindowEnd(int64_t t);
    void ForceTrendRefresh();
    bool StartTrendThread();
    // true when the thread ended within the bound.
    bool StopTrendThread();
    bool IsRunning() const;
    bool GetFollowLive() const;
    void SetFollowLive(bool follow);
    // Whether the owning page's updates run, as the worker sees it.
    bool IsPageRunning() const { return PageRuns(_host.pageRunning.get()); }
    static bool PageRuns(const std::atomic<int32_t>* flag) { return flag == nullptr || flag->load() != 0; }
    // Shows a waiting message of the worker and hands it the answer.
    void AnswerMessages(const std::function<bool(const TrendAreaMessage&)>& show);
    // A message the worker waits on (for tests).
    bool HasPendingMessage() const;

    const std::string& GetDateFormat() const { return _dateFormat; }
    const std::string& GetTimeFormat() const { return _timeFormat; }
    void SetTimeFormats(std::string date, std::string time);

    // Whether the trend folder is there to be listed; an empty one is, and
    // its first log file is read once the logger writes it.
    static bool ProbeFolder(const std::filesystem::path& folder);

private:
    struct Shared;
    void CheckFolder();

    Host _host;
    std::shared_ptr<Shared> _shared;
    std::thread _thread;
    std::string _dateFormat = "%d-%m-%Y";
    std::string _timeFormat = "%H:%M:%S";
};
