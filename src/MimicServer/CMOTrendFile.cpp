#include "MimicServer/CMOTrendFile.h"

#include "MimicServer/CMOTrendLogFile.h"
#include "MimicServer/CMOTrendTime.h"
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendFile.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

constexpr auto kSlicePause = std::chrono::milliseconds(4);

int64_t SystemSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

} // namespace

CMOTrendFile::CMOTrendFile(ITrendAreaPrompt* prompt, std::filesystem::path folder, int32_t group, SecondsClock clock)
    : _prompt(prompt)
    , _folder(std::move(folder))
    , _group(group)
    , _clock(clock)
    , _rememberedPens(static_cast<std::size_t>(CMOTrendLogFile::kMaxColumns))
    , _rows(std::make_unique<CMOTrendFileRows>())
{
    _lastRescan = Now();
}

CMOTrendFile::~CMOTrendFile() = default;

int64_t CMOTrendFile::Now() const { return _clock != nullptr ? _clock() : SystemSeconds(); }

bool CMOTrendFile::SetFolder(const std::filesystem::path& folder)
{
    if (folder == _folder)
        return false;
    _folder = folder;
    ListFiles();
    return true;
}

bool CMOTrendFile::ListFiles() { return BuildChain(false); }

bool CMOTrendFile::RescanFiles() { return BuildChain(true); }

bool CMOTrendFile::BuildChain(bool keepReaders)
{
    using Finder = Drawing::Windows::CCollectTrendFile;
    const std::vector<Finder::CCollectFileFound> found = Finder::ListFiles(_folder, _group);
    std::vector<std::unique_ptr<CMOTrendLogFile>> previous = std::move(_chain);
    _chain.clear();
    bool changed = false;
    const Finder::CCollectFileFound* lastTaken = nullptr;
    for (auto entry = found.rbegin(); entry != found.rend(); ++entry) {
        if (lastTaken != nullptr && entry->date == lastTaken->date) {
            if (entry->sequence == lastTaken->sequence)
                continue;
            break;
        }
        lastTaken = &*entry;
        const std::filesystem::path path = _folder / entry->name;
        std::unique_ptr<CMOTrendLogFile> reader;
        if (keepReaders) {
            const auto kept = std::find_if(previous.begin(), previous.end(), [&path](const auto& file) {
                return file != nullptr && file->IsHeaderValid() && file->GetPath() == path;
            });
            if (kept != previous.end())
                reader = std::move(*kept);
        }
        if (reader == nullptr) {
            reader = std::make_unique<CMOTrendLogFile>(_prompt, path, _group);
            changed = true;
        }
        _chain.push_back(std::move(reader));
    }
    for (const auto& reader : previous) {
        if (reader != nullptr)
            changed = true;
    }
    _selection.clear();
    for (std::size_t i = 0; i < _chain.size(); ++i) {
        if (_chain[i]->IsHeaderValid()) {
            _selection.push_back(i);
            _newestTime = _chain[i]->GetLastTime();
            if (!keepReaders)
                _windowTo = _newestTime;
            break;
        }
    }
    if (!_chain.empty() && _chain.back()->IsHeaderValid())
        _oldestTime = _chain.back()->GetFirstTime();
    _current = static_cast<int32_t>(_selection.size()) - 1;
    return keepReaders ? changed : !_chain.empty();
}

CMOTrendLogFile* CMOTrendFile::GetCurrentLogFile() const
{
    if (_current < 0 || static_cast<std::size_t>(_current) >= _selection.size())
        return nullptr;
    return _chain[_selection[static_cast<std::size_t>(_current)]].get();
}

int64_t CMOTrendFile::GetNewestTime(bool force)
{
    const int64_t now = Now();
    if (force || now - _lastRescan >= kRescanSeconds) {
        RescanFiles();
        _lastRescan = now;
    }
    if (_selection.empty())
        return 0;
    CMOTrendLogFile& newest = *_chain[_selection.front()];
    if (!newest.IsHeaderValid())
        return 0;
    newest.RefreshLastTime();
    _newestTime = newest.GetLastTime();
    return _newestTime;
}

bool CMOTrendFile::SetStartStop(int64_t from, int64_t to, const std::atomic<bool>& abort)
{
    if (to > _newestTime)
        return false;
    _selection.clear();
    _current = -1;
    _windowFrom = from;
    _windowTo = to;
    bool startFound = false;
    bool endSeen = false;
    for (std::size_t i = 0; i < _chain.size(); ++i) {
        CMOTrendLogFile& file = *_chain[i];
        if (!file.IsHeaderValid())
            continue;
        const bool holdsEnd = file.ClipEnd(to);
        endSeen = endSeen || holdsEnd;
        if (file.SeekStart(from, abort)) {
            startFound = true;
            _selection.push_back(i);
        } else if (holdsEnd || file.LiesWithin(from, to)) {
            _selection.push_back(i);
        }
        if (startFound && endSeen) {
            _current = static_cast<int32_t>(_selection.size()) - 1;
            return true;
        }
        if (abort.load())
            return false;
    }
    if (endSeen) {
        _current = static_cast<int32_t>(_selection.size()) - 1;
        return true;
    }
    if (_prompt != nullptr)
        _prompt->Ask({TrendAreaMessage::NoEndData, std::string(), _group, false});
    return false;
}

bool CMOTrendFile::ReadBlock(const std::atomic<bool>& abort, bool followLive, int64_t step)
{
    while (!abort.load()) {
        CMOTrendLogFile* file = GetCurrentLogFile();
        if (file == nullptr)
            return false;
        if (file->ReadRows(*_rows, abort, followLive, step) > 0)
            return true;
        if (_current < 1)
            return false;
        --_current;
    }
    return false;
}

bool CMOTrendFile::GetWindowData(TrendAreaSampleBlock& block, const std::atomic<bool>& abort, bool followLive,
                                 int32_t page)
{
    const CMOTrendLogFile* file = GetCurrentLogFile();
    int64_t interval = _rememberedInterval;
    if (file != nullptr) {
        interval = file->GetInterval();
        _rememberedInterval = interval;
    }
    if (interval <= 0)
        return false;
    const int64_t maximum = std::max(block.maxRows, 1);
    if ((_windowTo - _windowFrom) / interval <= maximum)
        return GetFullData(block, abort, followLive, page);
    return GetLinData(block, abort, followLive, page, (_windowTo - _windowFrom) / maximum);
}

bool CMOTrendFile::GetFullData(TrendAreaSampleBlock& block, const std::atomic<bool>& abort, bool followLive,
                               int32_t page)
{
    const int32_t pens = std::clamp(GetPenCount(page), 0, TrendAreaSampleBlock::kPens);
    const int32_t first = std::max(page, 0) * TrendAreaSampleBlock::kPens;
    int32_t c = 0;
    while (!abort.load()) {
        if (c > kFullDataStop || !ReadBlock(abort, followLive, -1))
            break;
        for (int32_t r = 0; r < _rows->count && c < TrendAreaSampleBlock::kMaxRows; ++r) {
            const CMOTrendFileRows::Row& row = _rows->rows[static_cast<std::size_t>(r)];
            TrendAreaSampleBlock::Row& out = block.rows[static_cast<std::size_t>(c)];
            const double position = CMOTrendTime::Position(row.time, block.from);
            for (int32_t k = 0; k < pens && first + k < CMOTrendLogFile::kMaxColumns; ++k)
                out[static_cast<std::size_t>(k)]
                    = {position, row.values[static_cast<std::size_t>(first + k)], row.flag};
            block.to = row.time;
            ++c;
        }
        std::this_thread::sleep_for(kSlicePause);
    }
    block.count = c;
    return c > 0;
}

bool CMOTrendFile::GetLinData(TrendAreaSampleBlock& block, const std::atomic<bool>& abort, bool followLive,
                              int32_t page, int64_t step)
{
    const int32_t pens = std::clamp(GetPenCount(page), 0, TrendAreaSampleBlock::kPens);
    const int32_t first = std::max(page, 0) * TrendAreaSampleBlock::kPens;
    int32_t taken = 0;
    int64_t lastTaken = 0;
    while (!abort.load() && taken < TrendAreaSampleBlock::kMaxRows) {
        if (!ReadBlock(abort, followLive, step))
            break;
        for (int32_t r = 0; r < _rows->count; ++r) {
            const CMOTrendFileRows::Row& row = _rows->rows[static_cast<std::size_t>(r)];
            if (taken >= TrendAreaSampleBlock::kMaxRows || row.time < lastTaken + step)
                continue;
            TrendAreaSampleBlock::Row& out = block.rows[static_cast<std::size_t>(taken)];
            const double position = CMOTrendTime::Position(row.time, block.from);
            for (int32_t k = 0; k < pens && first + k < CMOTrendLogFile::kMaxColumns; ++k)
                out[static_cast<std::size_t>(k)]
                    = {position, row.values[static_cast<std::size_t>(first + k)], row.flag};
            block.to = row.time;
            lastTaken = row.time;
            ++taken;
        }
        std::this_thread::sleep_for(kSlicePause);
    }
    block.count = taken;
    return taken > 0;
}

int32_t CMOTrendFile::GetPenCount(int32_t page)
{
    if (const CMOTrendLogFile* file = GetCurrentLogFile()) {
        _rememberedPenCount = file->GetColumnCount();
        return file->GetPenCount(page);
    }
    if (_rememberedPenCount < 0)
        return -1;
    if (_rememberedPenCount > CMOTrendLogFile::kMaxColumns)
        return -1;
    return page == _rememberedPenCount / 12 ? _rememberedPenCount % 12 : 12;
}

int32_t CMOTrendFile::GetColumnCount()
{
    if (const CMOTrendLogFile* file = GetCurrentLogFile())
        _rememberedPenCount = file->GetColumnCount();
    return _rememberedPenCount;
}

bool CMOTrendFile::GetPenInfo(int32_t index, TrendPenInfo& info)
{
    if (index < 0 || index >= CMOTrendLogFile::kMaxColumns)
        return false;
    if (const CMOTrendLogFile* file = GetCurrentLogFile()) {
        file->GetPenInfo(index, _rememberedPens[static_cast<std::size_t>(index)]);
        _groupTitle = file->GetGroupDescription();
    }
    info = _rememberedPens[static_cast<std::size_t>(index)];
    return true;
}

std::string CMOTrendFile::GetGroupTitle()
{
    if (const CMOTrendLogFile* file = GetCurrentLogFile())
        _groupTitle = file->GetGroupDescription();
    return _groupTitle;
}
