#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendData.h"

#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendBinaryFile.h"
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendFile.h"
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendMemory.h"
#include "Mimics/DrawingD2D/WindowsElements/ITrendCollectionChart.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"

#include "SystemUtilities/CQORLog.h"
#include "platform/RemoteCallRunFlag.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <system_error>
#include <vector>

namespace Drawing::Windows {

namespace {

constexpr int32_t kTrendColumns = 12;
constexpr const char* kStopSource = "CCollectTrendData::StopTrendThread";

std::u16string LineColorName(int32_t column)
{
    char name[24];
    std::snprintf(name, sizeof name, "ColorTrendLine%02d", column % kTrendColumns + 1);
    return std::u16string(name, name + std::char_traits<char>::length(name));
}

} // namespace

bool GetTrendFolder(ITrendReader& reader, std::filesystem::path& folder)
{
    if (!reader.GetTrendLogFolder(0, folder) || folder.empty())
        folder = reader.GetLocalTrendFolder(0);
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error) && !std::filesystem::is_empty(folder, error)
        && !error;
}

// What the worker thread uses; it keeps it alive past a stop that timed out.
struct CCollectTrendData::State {
    State(ITrendCollectionChart& chart, ITrendReader& reader, int32_t maxRecords, const Timing& timing)
        : reader(reader)
        , chart(&chart)
        , maxRecords(maxRecords)
        , timing(timing)
    {}

    // The link to the chart: every chart call holds it, a stop that gives
    // up on the thread cuts it.
    template <class Call>
    bool WithChart(const Call& call)
    {
        std::lock_guard lock(linkMutex);
        if (chart == nullptr)
            return false;
        call(*chart);
        return true;
    }
    uint32_t RunCount()
    {
        uint32_t runs = 0;
        WithChart([&runs](ITrendCollectionChart& target) { runs = target.GetRunsSize(); });
        return runs;
    }

    // The auto-reset event.
    void Signal()
    {
        {
            std::lock_guard lock(eventMutex);
            signaled = true;
        }
        wake.notify_all();
    }
    // True when signalled, false on time-out.
    bool Wait(int32_t periodMs)
    {
        std::unique_lock lock(eventMutex);
        const bool woken = wake.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return signaled; });
        signaled = false;
        return woken;
    }
    void MarkFinished()
    {
        {
            std::lock_guard lock(eventMutex);
            finished = true;
        }
        wake.notify_all();
    }
    bool WaitFinished(int64_t boundMs)
    {
        std::unique_lock lock(eventMutex);
        return wake.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return finished; });
    }

    void Run();
    void HandleRefresh();
    void BuildRun(int32_t column, const TrendChannelInfo& info);
    void CollectSamples(bool refreshing);
    void CollectFile(bool refreshing);
    void CollectMemory(bool refreshing);
    void CollectLogStorage();
    void Deliver(TrendSampleChunk& chunk)
    {
        WithChart([&chunk](ITrendCollectionChart& target) { target.ReceiveTrendChunk(chunk); });
    }

    ITrendReader& reader;
    std::mutex linkMutex;
    ITrendCollectionChart* chart;
    const int32_t maxRecords;
    const Timing timing;

    std::mutex eventMutex;
    std::condition_variable wake;
    bool signaled = false;
    bool finished = false;

    std::atomic<bool> refresh{true};
    std::atomic<bool> memoryRefresh{false};
    std::atomic<bool> startOver{false};
    std::atomic<bool> rebuildRuns{true};
    std::atomic<bool> abort{false};
    std::atomic<bool> endSet{false};
    std::atomic<bool> running{false};
    // The worker's server calls end as this drops: a stop waits for no
    // server.
    std::atomic<int32_t> callsRun{0};
    std::atomic<bool> startChanged{false};
    std::atomic<bool> endChanged{false};
    bool fixedWindow = false;
    int32_t periodMs = 0;
    // The memory is being read again from its beginning.
    bool readingAgain = false;

    std::mutex windowMutex;
    int64_t from = 0;
    int64_t to = 0;
    int64_t span = 0;

    std::unique_ptr<CCollectTrendFile> file;
    std::unique_ptr<CCollectTrendMemory> memory;
    std::unique_ptr<CCollectTrendBinaryFile> logStorage;
    int64_t lastQueryFrom = 0;
    int64_t lastQueryTo = 0;
    uint32_t lastQueryRunCount = 0;
    std::vector<TrendRunInfo> lastQueryColumns;
};

void CCollectTrendData::State::Run()
{
    const RemoteCallRunFlag boundCalls(callsRun);
    while (running.load()) {
        if (refresh.load())
            HandleRefresh();
        if (!running.load())
            break;
        const bool signalled = Wait(periodMs);
        if (!running.load())
            break;
        if (!signalled && !refresh.load())
            CollectSamples(false);
    }
    MarkFinished();
}

void CCollectTrendData::State::HandleRefresh()
{
    if (startOver.exchange(false)) {
        WithChart([](ITrendCollectionChart& target) { target.DropSamples(); });
        readingAgain = true;
    }
    if (file != nullptr) {
        std::filesystem::path folder;
        if (GetTrendFolder(reader, folder))
            file->SetFolder(folder);
        if (rebuildRuns.load() && file->ScanFiles()) {
            const int32_t columns = file->GetChannelCount();
            for (int32_t i = 0; i < columns; ++i) {
                TrendChannelInfo info;
                if (file->GetChannelInfo(i, info) && static_cast<uint32_t>(i) >= RunCount())
                    BuildRun(i, info);
            }
            rebuildRuns = false;
            if (!fixedWindow) {
                std::lock_guard lock(windowMutex);
                to = file->GetWindowEnd();
                from = to - span;
            }
        }
        // Until the folder shows files, each wake-up looks again.
        if (rebuildRuns.load())
            return;
    } else if (memory != nullptr) {
        if ((rebuildRuns.load() || memoryRefresh.load()) && memory->LoadGroupChannels()) {
            for (int32_t i = 0; i < memory->GetChannelCount(); ++i) {
                TrendChannelInfo info;
                memory->GetChannelInfo(i, info);
                if (static_cast<uint32_t>(i) < RunCount()) {
                    WithChart([&](ITrendCollectionChart& target) {
                        if (target.GetRunInfo(static_cast<uint32_t>(i)).kind == TrendRunKind::Channel)
                            target.SetChannelRunTexts(static_cast<uint32_t>(i), info.tag, info.description);
                    });
                } else {
                    BuildRun(i, info);
                }
                memoryRefresh = false;
                rebuildRuns = false;
            }
        }
    }
    // A refresh asked for during the collection stays pending.
    refresh = false;
    if (running.load())
        CollectSamples(true);
}

void CCollectTrendData::State::BuildRun(int32_t column, const TrendChannelInfo& info)
{
    const TrendChannelRunSettings settings{.tag = info.tag,
                                           .title = info.description,
                                           .lineColorName = LineColorName(column),
                                           .channel = info.channel,
                                           .top = static_cast<float>(info.top),
                                           .bottom = static_cast<float>(info.bottom)};
    WithChart([&settings](ITrendCollectionChart& target) { target.AddChannelRun(settings); });
}

void CCollectTrendData::State::CollectSamples(bool refreshing)
{
    abort = false;
    if (file != nullptr)
        CollectFile(refreshing);
    else if (memory != nullptr)
        CollectMemory(refreshing);
    else if (logStorage != nullptr)
        CollectLogStorage();
}

void CCollectTrendData::State::CollectFile(bool refreshing)
{
    int64_t windowFrom = 0;
    int64_t windowTo = 0;
    if (fixedWindow) {
        if (!startChanged.load() || !endChanged.load())
            return;
        std::lock_guard lock(windowMutex);
        windowFrom = from;
        windowTo = to;
    } else {
        const int64_t latest = endSet.load() ? 0 : file->GetLatestTime(refreshing);
        std::lock_guard lock(windowMutex);
        if (!endSet.exchange(false))
            to = latest;
        const int64_t candidate = to - span;
        if (candidate < 0 || (!refreshing && candidate == from))
            return;
        from = candidate;
        windowFrom = from;
        windowTo = to;
    }
    if (!file->PrepareRange(windowFrom, windowTo, abort) || abort.load())
        return;
    auto chunk = std::make_unique<TrendSampleChunk>();
    chunk->from = windowFrom;
    chunk->to = windowTo;
    chunk->maxRecords = maxRecords;
    chunk->lastSampleTime = file->GetLastDelivered();
    bool filled = false;
    do {
        chunk->count = 0;
        filled = file->ReadChunk(*chunk, abort, !fixedWindow);
        if (filled && !abort.load())
            Deliver(*chunk);
    } while (filled && !abort.load());
    file->StoreLastDelivered(chunk->lastSampleTime);
}

void CCollectTrendData::State::CollectMemory(bool refreshing)
{
    if (refreshing)
        memory->RequestReset();
    auto chunk = std::make_unique<TrendSampleChunk>();
    chunk->maxRecords = maxRecords;
    if (!memory->Read(*chunk) || abort.load())
        return;
    // Read again from its beginning, the memory has given all it holds once
    // a chunk comes short, and the chart is told so even by an empty one.
    if (chunk->count > 0 || readingAgain)
        Deliver(*chunk);
    if (chunk->count < std::min(maxRecords, TrendSampleChunk::kCapacity))
        readingAgain = false;
}

void CCollectTrendData::State::CollectLogStorage()
{
    int64_t windowFrom = 0;
    int64_t windowTo = 0;
    {
        std::lock_guard lock(windowMutex);
        windowFrom = from;
        windowTo = to;
    }
    // Only the first 12 runs have a column: channels first, then symbols,
    // each in run order.
    std::vector<TrendRunInfo> channels;
    std::vector<TrendRunInfo> symbols;
    uint32_t runs = 0;
    WithChart([&](ITrendCollectionChart& target) {
        runs = target.GetRunsSize();
        const uint32_t columns = std::min<uint32_t>(runs, kTrendColumns);
        for (uint32_t i = 0; i < columns; ++i) {
            TrendRunInfo info = target.GetRunInfo(i);
            if (info.kind == TrendRunKind::Channel)
                channels.push_back(std::move(info));
            else if (info.kind == TrendRunKind::Symbol)
                symbols.push_back(std::move(info));
        }
    });
    std::vector<TrendRunInfo> asked = std::move(channels);
    asked.insert(asked.end(), std::make_move_iterator(symbols.begin()), std::make_move_iterator(symbols.end()));
    const auto sameColumns = [&] {
        return std::equal(asked.begin(), asked.end(), lastQueryColumns.begin(), lastQueryColumns.end(),
                          [](const TrendRunInfo& a, const TrendRunInfo& b) { return a.SameColumn(b); });
    };
    if (windowFrom == lastQueryFrom && windowTo == lastQueryTo && runs == lastQueryRunCount && sameColumns())
        return;
    auto chunk = std::make_unique<TrendSampleChunk>();
    chunk->from = windowFrom;
    chunk->to = windowTo;
    chunk->maxRecords = maxRecords;
    // Only a delivered answer counts as asked: a failed or empty one (the
    // servers failing over, say) is asked for again at the next wake-up.
    if (!logStorage->Fetch(asked, *chunk) || abort.load())
        return;
    lastQueryFrom = windowFrom;
    lastQueryTo = windowTo;
    lastQueryRunCount = runs;
    lastQueryColumns = std::move(asked);
    Deliver(*chunk);
}

CCollectTrendData::CCollectTrendData(ITrendCollectionChart& chart, ITrendReader& reader, const TrendSourceSpec& spec,
                                     int32_t maxRecords, const Timing& timing)
    : _state(std::make_shared<State>(chart, reader, maxRecords, timing))
{
    State& state = *_state;
    if (spec.useLogStorage != 0) {
        state.periodMs = timing.serverPeriodMs;
        state.logStorage = std::make_unique<CCollectTrendBinaryFile>(reader, spec.spanSeconds);
    } else if (spec.useMemory != 0) {
        state.periodMs = timing.serverPeriodMs;
        state.memory = std::make_unique<CCollectTrendMemory>(reader, spec.group, spec.spanSeconds);
    } else {
        // The folder is asked for on the worker's first refresh, not here on
        // the GUI thread; with no files yet the worker looks again at each
        // wake-up.
        state.periodMs = timing.filePeriodMs;
        state.span = static_cast<int64_t>(spec.spanSeconds);
        state.fixedWindow = spec.fixedWindow != 0;
        state.file = std::make_unique<CCollectTrendFile>(std::filesystem::path(), spec.group);
    }
    StartTrendThread();
}

CCollectTrendData::~CCollectTrendData() { StopTrendThread(); }

bool CCollectTrendData::IsRunning() const { return _thread.joinable() && _state->running.load(); }

bool CCollectTrendData::StartTrendThread()
{
    if (IsRunning())
        return true;
    if (_thread.joinable())
        _thread.join();
    _state->running = true;
    _state->callsRun = 1;
    {
        std::lock_guard lock(_state->eventMutex);
        _state->signaled = false;
        _state->finished = false;
    }
    _thread = std::thread([state = _state] { state->Run(); });
    return true;
}

void CCollectTrendData::StopTrendThread()
{
    if (!IsRunning())
        return;
    _state->running = false;
    _state->callsRun = 0;
    _state->abort = true;
    _state->Signal();
    if (_state->WaitFinished(_state->timing.stopBoundMs)) {
        _thread.join();
        return;
    }
    CQORLog::AddLog("Error TimeOut Detected on Closing TrendThread", CQORLog::kReportInformation, kStopSource);
    {
        std::lock_guard lock(_state->linkMutex);
        _state->chart = nullptr;
    }
    _thread.detach();
}

bool CCollectTrendData::ForceTrendRefresh()
{
    if (!IsRunning())
        return false;
    _state->refresh = true;
    _state->abort = true;
    _state->Signal();
    return true;
}

bool CCollectTrendData::StartOver()
{
    if (_state->memory == nullptr || !IsRunning())
        return false;
    _state->startOver = true;
    return ForceTrendRefresh();
}

void CCollectTrendData::RequestMemoryRefresh()
{
    if (_state->memory == nullptr)
        return;
    _state->refresh = true;
    _state->memoryRefresh = true;
}

void CCollectTrendData::SetStartTime(int64_t time)
{
    {
        std::lock_guard lock(_state->windowMutex);
        if (time == _state->from)
            return;
        _state->from = time;
        _state->span = _state->to - time;
    }
    if (_state->fixedWindow)
        _state->startChanged = true;
    ForceTrendRefresh();
}

void CCollectTrendData::SetEndTime(int64_t time)
{
    {
        std::lock_guard lock(_state->windowMutex);
        if (time == _state->to)
            return;
        _state->to = time;
        _state->span = time - _state->from;
    }
    _state->endSet = true;
    if (_state->fixedWindow)
        _state->endChanged = true;
    ForceTrendRefresh();
}

void CCollectTrendData::SetTimeWindow(int64_t start, int64_t end)
{
    {
        std::lock_guard lock(_state->windowMutex);
        if (start == _state->from && end == _state->to)
            return;
        _state->from = start;
        _state->to = end;
        _state->span = end - start;
    }
    if (_state->fixedWindow)
        _state->startChanged = true;
    ForceTrendRefresh();
}

int32_t CCollectTrendData::GetPeriodMs() const { return _state->periodMs; }

std::weak_ptr<const void> CCollectTrendData::GetThreadLifetime() const { return _state; }

} // namespace Drawing::Windows
