#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendFile.h"

#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendLogFile.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace Drawing::Windows {

namespace {

constexpr auto kSlicePause = std::chrono::milliseconds(1);

int64_t SteadySeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

CCollectTrendFile::CCollectTrendFile(std::filesystem::path folder, int32_t group, SecondsClock clock)
    : _folder(std::move(folder))
    , _group(group)
    , _clock(clock)
{
    _lastScan = Now();
}

CCollectTrendFile::~CCollectTrendFile() = default;

int64_t CCollectTrendFile::Now() const { return _clock != nullptr ? _clock() : SteadySeconds(); }

bool CCollectTrendFile::BuildChain(bool keepReaders)
{
    _chain.Build(_folder, _group, keepReaders, [this](const std::filesystem::path& path) {
        return std::make_unique<CCollectTrendLogFile>(path, _group);
    });
    if (const TrendLogFile* newest = _chain.Newest()) {
        _windowEnd = newest->GetEndTime();
        if (keepReaders)
            _newestTime = newest->GetEndTime();
    }
    return !_chain.IsEmpty();
}

bool CCollectTrendFile::SetFolder(const std::filesystem::path& folder)
{
    if (folder == _folder)
        return false;
    _folder = folder;
    ScanFiles();
    return true;
}

bool CCollectTrendFile::ScanFiles() { return BuildChain(false); }

bool CCollectTrendFile::RescanFiles() { return BuildChain(true); }

void CCollectTrendFile::CacheCurrent()
{
    const auto* file = _chain.CurrentAs<CCollectTrendLogFile>();
    if (file == nullptr)
        return;
    _cachedChannelCount = file->GetChannelCount();
    _cachedInterval = file->GetInterval();
    for (int32_t i = 0; i < static_cast<int32_t>(_channelCache.size()); ++i)
        file->GetChannelInfo(i, _channelCache[static_cast<std::size_t>(i)]);
}

int32_t CCollectTrendFile::GetChannelCount()
{
    CacheCurrent();
    return _cachedChannelCount;
}

bool CCollectTrendFile::GetChannelInfo(int32_t index, TrendChannelInfo& info)
{
    CacheCurrent();
    if (index < 0 || index >= static_cast<int32_t>(_channelCache.size()))
        return false;
    info = _channelCache[static_cast<std::size_t>(index)];
    return true;
}

int64_t CCollectTrendFile::GetLatestTime(bool force)
{
    const int64_t now = Now();
    if (force || now - _lastScan > kRescanSeconds) {
        RescanFiles();
        _lastScan = now;
    }
    auto* newest = _chain.NewestAs<CCollectTrendLogFile>();
    if (newest == nullptr || !newest->IsHeaderValid() || !newest->RefreshLastTime())
        return 0;
    _newestTime = newest->GetLastTime();
    return _newestTime;
}

bool CCollectTrendFile::PrepareRange(int64_t from, int64_t to, const std::atomic<bool>& abort)
{
    if (_newestTime != 0 && to > _newestTime)
        return false;
    _windowFrom = from;
    _windowEnd = to;
    const int64_t start = _lastDelivered != 0 ? _lastDelivered / 1000 : from;
    return _chain.SelectWindow(start, to, abort) == TrendLogChain::Window::Selected;
}

bool CCollectTrendFile::ReadChunk(TrendSampleChunk& chunk, const std::atomic<bool>& abort, bool toFileEnd)
{
    auto* file = _chain.CurrentAs<CCollectTrendLogFile>();
    if (file == nullptr || file->GetInterval() <= 0 || abort.load())
        return false;
    std::vector<TrendSampleRecord> rows;
    rows.reserve(CCollectTrendLogFile::kRowsPerRead);
    int32_t added = 0;
    int64_t lastTime = 0;
    while (chunk.count < CCollectTrendLogFile::kRowsPerRead) {
        rows.clear();
        file->ReadRows(rows, abort, toFileEnd);
        while (rows.empty() && !abort.load() && _chain.StepTowardsNewer()) {
            file = _chain.CurrentAs<CCollectTrendLogFile>();
            file->ReadRows(rows, abort, toFileEnd);
        }
        for (const TrendSampleRecord& row : rows) {
            if (chunk.count >= TrendSampleChunk::kCapacity)
                break;
            chunk.records[static_cast<std::size_t>(chunk.count++)] = row;
            lastTime = row.time;
            ++added;
        }
        std::this_thread::sleep_for(kSlicePause);
        if (rows.empty() || abort.load())
            break;
    }
    if (added == 0)
        return false;
    chunk.to = lastTime / 1000;
    return true;
}

void CCollectTrendFile::StoreLastDelivered(int64_t time) { _lastDelivered = std::max(_lastDelivered, time); }

} // namespace Drawing::Windows
