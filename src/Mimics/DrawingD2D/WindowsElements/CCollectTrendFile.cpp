#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendFile.h"

#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendLogFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <system_error>
#include <thread>

namespace Drawing::Windows {

namespace {

constexpr std::size_t kNameLength = 20;
constexpr auto kSlicePause = std::chrono::milliseconds(1);

bool NumberAt(std::string_view name, std::size_t at, std::size_t length, int& value)
{
    value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        value = value * 10 + (name[i] - '0');
    }
    return true;
}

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

std::vector<CCollectTrendFile::CCollectFileFound> CCollectTrendFile::ListFiles(const std::filesystem::path& folder,
                                                                               int32_t group)
{
    std::vector<CCollectFileFound> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        int fileGroup = 0;
        int year = 0;
        int month = 0;
        int day = 0;
        int sequence = 0;
        if (name.size() != kNameLength || name[3] != '_' || name.compare(16, 4, ".csv") != 0
            || !NumberAt(name, 0, 3, fileGroup) || fileGroup != group || !NumberAt(name, 4, 4, year)
            || !NumberAt(name, 8, 2, month) || !NumberAt(name, 10, 2, day) || !NumberAt(name, 13, 3, sequence)
            || month < 1 || month > 12 || day < 1 || day > 31)
            continue;
        found.push_back({TrendTimes::LocalMidnight(year, month, day), sequence, name});
    }
    // The listing order of the folder is not the names' order.
    std::sort(found.begin(), found.end(), [](const CCollectFileFound& a, const CCollectFileFound& b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.sequence != b.sequence)
            return a.sequence < b.sequence;
        return a.name < b.name;
    });
    return found;
}

bool CCollectTrendFile::BuildChain(bool keepReaders)
{
    const std::vector<CCollectFileFound> found = ListFiles(_folder, _group);
    std::vector<std::unique_ptr<CCollectTrendLogFile>> previous = std::move(_files);
    _files.clear();
    const CCollectFileFound* lastTaken = nullptr;
    for (auto entry = found.rbegin(); entry != found.rend(); ++entry) {
        if (lastTaken != nullptr && entry->date == lastTaken->date) {
            if (entry->sequence == lastTaken->sequence)
                continue;
            break;
        }
        lastTaken = &*entry;
        const std::filesystem::path path = _folder / entry->name;
        std::unique_ptr<CCollectTrendLogFile> reader;
        if (keepReaders) {
            const auto kept = std::find_if(previous.begin(), previous.end(), [&path](const auto& file) {
                return file != nullptr && file->IsHeaderValid() && file->GetPath() == path;
            });
            if (kept != previous.end())
                reader = std::move(*kept);
        }
        if (reader == nullptr)
            reader = std::make_unique<CCollectTrendLogFile>(path, _group);
        _files.push_back(std::move(reader));
    }
    _selected.clear();
    _current = -1;
    for (std::size_t i = 0; i < _files.size(); ++i) {
        if (_files[i]->IsHeaderValid()) {
            _selected.push_back(i);
            _windowEnd = _files[i]->GetEndTime();
            if (keepReaders)
                _newestTime = _files[i]->GetEndTime();
            break;
        }
    }
    _current = static_cast<int32_t>(_selected.size()) - 1;
    return !_files.empty();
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

CCollectTrendLogFile* CCollectTrendFile::CurrentFile()
{
    if (_current < 0 || static_cast<std::size_t>(_current) >= _selected.size())
        return nullptr;
    return _files[_selected[static_cast<std::size_t>(_current)]].get();
}

void CCollectTrendFile::CacheCurrent()
{
    const CCollectTrendLogFile* file = CurrentFile();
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
    if (_selected.empty())
        return 0;
    CCollectTrendLogFile& newest = *_files[_selected.front()];
    if (!newest.IsHeaderValid() || !newest.RefreshLastTime())
        return 0;
    _newestTime = newest.GetLastTime();
    return _newestTime;
}

bool CCollectTrendFile::PrepareRange(int64_t from, int64_t to, const std::atomic<bool>& abort)
{
    if (_newestTime != 0 && to > _newestTime)
        return false;
    _selected.clear();
    _current = -1;
    _windowFrom = from;
    _windowEnd = to;
    const int64_t start = _lastDelivered != 0 ? _lastDelivered / 1000 : from;
    bool startFound = false;
    bool endSeen = false;
    for (std::size_t i = 0; i < _files.size(); ++i) {
        CCollectTrendLogFile& file = *_files[i];
        if (!file.IsHeaderValid())
            continue;
        const bool containsEnd = file.ContainsEnd(to);
        endSeen = endSeen || containsEnd;
        if (file.SeekStart(start, abort)) {
            startFound = true;
            _selected.push_back(i);
        } else if (containsEnd || file.LiesWithin(start, to)) {
            _selected.push_back(i);
        }
        if (startFound && endSeen) {
            _current = static_cast<int32_t>(_selected.size()) - 1;
            return true;
        }
        if (abort.load())
            return false;
    }
    if (!endSeen)
        return false;
    _current = static_cast<int32_t>(_selected.size()) - 1;
    return true;
}

bool CCollectTrendFile::ReadChunk(TrendSampleChunk& chunk, const std::atomic<bool>& abort, bool toFileEnd)
{
    CCollectTrendLogFile* file = CurrentFile();
    if (file == nullptr || file->GetInterval() <= 0 || abort.load())
        return false;
    std::vector<TrendSampleRecord> rows;
    rows.reserve(CCollectTrendLogFile::kRowsPerRead);
    int32_t added = 0;
    int64_t lastTime = 0;
    while (chunk.count < CCollectTrendLogFile::kRowsPerRead) {
        rows.clear();
        file->ReadRows(rows, abort, toFileEnd);
        while (rows.empty() && _current > 0 && !abort.load()) {
            --_current;
            file = CurrentFile();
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
