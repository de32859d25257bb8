/*
 * Serves a time window out of a group's chain of log files, as rows for one page of pens. Listing
 * builds the chain, SetStartStop places the window in it, and GetWindowData then reads on from
 * there towards newer files, either every row or a thinned choice. Reading moves the position in
 * the chain, so a window has to be selected again before it is read again. The pens, title and
 * interval last seen are remembered and answer while there is no current log file.
 */
#include "MimicServer/CMOTrendFile.h"

#include "MimicServer/CMOTrendLogFile.h"
#include "MimicServer/CMOTrendTime.h"
#include "platform/ProgramClock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr auto kSlicePause = std::chrono::milliseconds(4);

// Block row index := the row's values in the columns of the pen page, at
// the row's time position in the window.
void PutPageRow(TrendAreaSampleBlock& block, int32_t index, const CMOTrendFileRows::Row& row, int32_t pens,
                int32_t page)
{
    // Columns run on over the pages, so page p starts at p * kPens; a negative page counts as page
    // 0.
    const int32_t first = std::max(page, 0) * TrendAreaSampleBlock::kPens;
    TrendAreaSampleBlock::Row& out = block.rows[static_cast<std::size_t>(index)];
    const double position = CMOTrendTime::Position(row.time, block.from);
    for (int32_t k = 0; k < pens && first + k < CMOTrendLogFile::kMaxColumns; ++k)
        out[static_cast<std::size_t>(k)] = {position, row.values[static_cast<std::size_t>(first + k)], row.flag};
    // Overwritten by each row, so block.to ends as the time of the last row put.
    block.to = row.time;
}

} // namespace

CMOTrendFile::CMOTrendFile(ITrendAreaPrompt* prompt, std::filesystem::path folder, int32_t group)
    : _prompt(prompt)
    , _folder(std::move(folder))
    , _group(group)
    , _rememberedPens(static_cast<std::size_t>(CMOTrendLogFile::kMaxColumns))
    , _rows(std::make_unique<CMOTrendFileRows>())
{
    // The rescan period starts here, so the first unforced GetNewestTime within 30 s does not look
    // for files. The chain stays empty until the files are listed.
    _lastRescan = platform::SteadyNow();
}

CMOTrendFile::~CMOTrendFile() = default;

bool CMOTrendFile::SetFolder(const std::filesystem::path& folder)
{
    // An unchanged folder is not listed again. True therefore means that the folder changed, not
    // that it holds files.
    if (folder == _folder)
        return false;
    _folder = folder;
    ListFiles();
    return true;
}

bool CMOTrendFile::ListFiles() { return BuildChain(false); }

bool CMOTrendFile::RescanFiles() { return BuildChain(true); }

// The result has two meanings: for a rescan whether the chain changed, for a fresh listing whether
// it has files.
bool CMOTrendFile::BuildChain(bool keepReaders)
{
    const bool changed = _chain.Build(_folder, _group, keepReaders, [this](const std::filesystem::path& path) {
        return std::make_unique<CMOTrendLogFile>(_prompt, path, _group);
    });
    if (const CMOTrendLogFile* newest = _chain.NewestAs<CMOTrendLogFile>()) {
        _newestTime = newest->GetLastTime();
        // A fresh listing moves the window's end to the newest time; a rescan leaves the window
        // alone.
        if (!keepReaders)
            _windowTo = _newestTime;
    }
    // With an unreadable oldest header the previous _oldestTime stays.
    if (!_chain.IsEmpty() && _chain.Oldest().IsHeaderValid())
        _oldestTime = _chain.Oldest().GetFirstTime();
    return keepReaders ? changed : !_chain.IsEmpty();
}

CMOTrendLogFile* CMOTrendFile::GetCurrentLogFile() const { return _chain.CurrentAs<CMOTrendLogFile>(); }

int64_t CMOTrendFile::GetNewestTime(bool force)
{
    const auto now = platform::SteadyNow();
    if (force || now - _lastRescan >= kRescanPeriod) {
        RescanFiles();
        _lastRescan = now;
    }
    CMOTrendLogFile* newest = _chain.NewestAs<CMOTrendLogFile>();
    // Zero means no newest time can be given; _newestTime is not cleared.
    if (newest == nullptr || !newest->IsHeaderValid())
        return 0;
    newest->RefreshLastTime();
    _newestTime = newest->GetLastTime();
    return _newestTime;
}

bool CMOTrendFile::SetStartStop(int64_t from, int64_t to, const std::atomic<bool>& abort)
{
    // Compared with the newest time last stored, so GetNewestTime should run first to let a window
    // reach rows logged since. A refused window leaves the old one in place.
    if (to > _newestTime)
        return false;
    _windowFrom = from;
    _windowTo = to;
    const Drawing::Windows::TrendLogChain::Window window = _chain.SelectWindow(from, to, abort);
    if (window == Drawing::Windows::TrendLogChain::Window::NoEnd && _prompt != nullptr)
        _prompt->Ask({TrendAreaMessage::NoEndData, std::string(), _group, false});
    return window == Drawing::Windows::TrendLogChain::Window::Selected;
}

// True means _rows holds at least one row. A file that yields none, be it at its end, past the
// window or after a read error, is left for the next newer one; the end of the chain gives false.
bool CMOTrendFile::ReadBlock(const std::atomic<bool>& abort, bool followLive, int64_t step)
{
    while (!abort.load()) {
        CMOTrendLogFile* file = GetCurrentLogFile();
        if (file == nullptr)
            return false;
        if (file->ReadRows(*_rows, abort, followLive, step) > 0)
            return true;
        if (!_chain.StepTowardsNewer())
            return false;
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
    // Also keeps the divisions below from dividing by zero.
    if (interval <= 0)
        return false;
    const int64_t maximum = std::max(block.maxRows, 1);
    // With maxRows 1000 and a row every 10 s, one hour is 360 rows and is read in full. Eight
    // hours are 2880 rows, so they are thinned with a step of 28800 / 1000 = 28 s.
    if ((_windowTo - _windowFrom) / interval <= maximum)
        return GetFullData(block, abort, followLive, page);
    return GetLinData(block, abort, followLive, page, (_windowTo - _windowFrom) / maximum);
}

bool CMOTrendFile::GetFullData(TrendAreaSampleBlock& block, const std::atomic<bool>& abort, bool followLive,
                               int32_t page)
{
    const int32_t pens = std::clamp(GetPenCount(page), 0, TrendAreaSampleBlock::kPens);
    int32_t c = 0;
    while (!abort.load()) {
        // Tested between slices, so c may pass 1723 within a slice; the inner loop's bound keeps
        // it inside the block.
        if (c > kFullDataStop || !ReadBlock(abort, followLive, -1))
            break;
        for (int32_t r = 0; r < _rows->count && c < TrendAreaSampleBlock::kMaxRows; ++r)
            PutPageRow(block, c++, _rows->rows[static_cast<std::size_t>(r)], pens, page);
        std::this_thread::sleep_for(kSlicePause);
    }
    // After an abort the rows read so far still count, and the result is true if there are some.
    block.count = c;
    return c > 0;
}

bool CMOTrendFile::GetLinData(TrendAreaSampleBlock& block, const std::atomic<bool>& abort, bool followLive,
                              int32_t page, int64_t step)
{
    const int32_t pens = std::clamp(GetPenCount(page), 0, TrendAreaSampleBlock::kPens);
    int32_t taken = 0;
    int64_t lastTaken = 0;
    while (!abort.load() && taken < kThinnedDataStop) {
        if (!ReadBlock(abort, followLive, step))
            break;
        for (int32_t r = 0; r < _rows->count; ++r) {
            const CMOTrendFileRows::Row& row = _rows->rows[static_cast<std::size_t>(r)];
            // lastTaken lasts across slices and files, so the spacing holds over their borders.
            // With a step of 28 s, rows at 100, 110, 120 and 130 s give 100 and 130.
            if (taken >= TrendAreaSampleBlock::kMaxRows || row.time < lastTaken + step)
                continue;
            PutPageRow(block, taken++, row, pens, page);
            lastTaken = row.time;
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
    // The same rule as in CMOTrendLogFile::GetPenCount, applied to the remembered column count.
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
        // Each answer goes through the remembered pens, so it is still there once no file is
        // current. A pen that was never read comes back with its default values and true.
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
