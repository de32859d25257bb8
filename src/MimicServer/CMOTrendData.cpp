/*
 * Runs the collecting of trend rows on a worker thread and hands finished blocks, pen details and
 * messages to the GUI thread. State both sides touch sits in one shared object, as atomics or
 * behind a mutex for each topic. The GUI side changes the page or window there, then counts up a
 * refresh request, raises the abort flag and signals; the worker collects and publishes, then
 * marks that request done. Between requests the worker wakes on a time-out and moves a live window
 * along. Rows come either from trend files or from a memory source, chosen once at construction,
 * and without a source no thread starts.
 */
#include "MimicServer/CMOTrendData.h"

#include "MimicServer/CMOTrendFile.h"
#include "MimicServer/CMOTrendMemory.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChart.h"
#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/ThreadActivityScope.h"
#include "platform/ProgramClock.h"
#include "platform/RemoteCallRunFlag.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace {

constexpr int32_t kReportType = 2;
// Also the fixed size of the pen list, so an index below it is in bounds even before the source
// has been read.
constexpr int32_t kRememberedPens = 256;

// The pen count of a page of a file with that many columns.
int32_t PenCountOfColumns(int32_t columns, int32_t page)
{
    // Covers the -1 that stands for columns not read yet, so the caller gets -1 for unknown rather
    // than a count.
    if (columns < 0 || columns > kRememberedPens)
        return -1;
    // With 30 columns, 30 / 12 is 2: pages 0 and 1 hold 12 pens each and page 2 holds the
    // remaining 30 % 12 = 6.
    return page == columns / 12 ? columns % 12 : 12;
}

} // namespace

// Everything the worker touches. The worker holds it too, so a thread let
// go after a late stop never reaches freed memory.
struct CMOTrendData::Shared final : ITrendAreaPrompt {
    // These plain fields carry no lock: the constructor fills them before the thread starts, and
    // they must stay unchanged while it runs.
    Settings settings;
    int32_t maxRows = 0;
    int32_t periodMs = CMOTrendData::kFilePeriodMs;
    int64_t span = 0;

    std::atomic<bool> run{false};
    // The worker's server calls end as this drops: a stop waits for no
    // server.
    std::atomic<int32_t> callsRun{0};
    // Ends the collection under way, not the thread. The next collection clears it at its start.
    std::atomic<bool> abort{false};
    std::atomic<bool> followLive{true};
    // The operator chose the window's end: the next live pass keeps it instead of moving to the
    // newest row, then clears this.
    std::atomic<bool> endSet{false};
    std::shared_ptr<const std::atomic<int32_t>> pageRunning;
    // Stays set until the source has been listed or loaded once, so a failed first attempt is
    // repeated at the next refresh.
    std::atomic<bool> firstPass{true};
    // Counted, not a flag: a refresh asked while a collection runs still
    // comes after it.
    std::atomic<uint64_t> refreshAsked{1};
    // The last request a finished collection answers. While it differs from refreshAsked the GUI
    // is given no rows; starting at 0 against 1 makes the worker collect on its first turn.
    std::atomic<uint64_t> refreshDone{0};
    std::atomic<int32_t> penPage{0};
    std::atomic<int64_t> windowStart{0};
    std::atomic<int64_t> windowEnd{0};
    // The window's length in seconds. A live window derives its start from this and its end, so it
    // must change along with either limit.
    std::atomic<int64_t> spanNow{0};
    std::atomic<int64_t> oldest{0};
    std::atomic<int64_t> newest{0};

    // The wake-up event (auto-reset).
    std::mutex eventMutex;
    std::condition_variable eventCondition;
    bool signalled = false;

    // The collection the GUI thread takes.
    std::mutex blockMutex;
    TrendAreaSampleBlock block;

    // What the GUI thread reads of the source, copied out by the worker.
    mutable std::mutex infoMutex;
    // Written by CheckFolder as well as read by the worker, hence under the info lock like the
    // rest here.
    std::filesystem::path folder;
    std::vector<TrendPenInfo> pens = std::vector<TrendPenInfo>(kRememberedPens);
    int32_t columns = -1;
    bool hasFiles = false;
    int32_t memoryPens = -1;
    std::string title;

    // The operator's messages: notices need no answer, a question waits.
    mutable std::mutex promptMutex;
    std::condition_variable promptCondition;
    std::deque<TrendAreaMessage> notices;
    std::optional<TrendAreaMessage> question;
    std::optional<bool> answer;

    std::mutex doneMutex;
    std::condition_variable doneCondition;
    bool done = false;

    // At most one of the two is set, by the constructor. Afterwards the worker alone calls into
    // them; the GUI side merely tests them for null, which needs no lock as the pointers stay put.
    std::unique_ptr<CMOTrendFile> file;
    std::unique_ptr<CMOTrendMemory> memory;
    // The worker's own: the folder's going was told.
    bool folderGoneTold = false;
    // The worker's own: both clocks at its last collection.
    int64_t lookedWallMs = 0;
    std::chrono::steady_clock::time_point lookedSteady{};

    // Called by the source on the worker thread. A notice is queued and answered false at once; a
    // question blocks the worker until AnswerMessages stores an answer or a stop drops run, which
    // counts as no.
    bool Ask(const TrendAreaMessage& message) override
    {
        std::unique_lock lock(promptMutex);
        if (!message.yesNo) {
            notices.push_back(message);
            return false;
        }
        question = message;
        answer.reset();
        promptCondition.wait(lock, [this] { return answer.has_value() || !run.load(); });
        const bool yes = answer.value_or(false);
        question.reset();
        answer.reset();
        return yes;
    }

    // Signals that arrive before the worker looks merge into one wake-up. Nothing is lost by that,
    // as the worker compares the refresh counters and not the number of signals.
    void Signal()
    {
        {
            std::lock_guard lock(eventMutex);
            signalled = true;
        }
        eventCondition.notify_all();
    }

    // true when signalled, false on the time-out.
    bool Wait()
    {
        std::unique_lock lock(eventMutex);
        const bool woken
            = eventCondition.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return signalled; });
        // Cleared under the same lock the predicate was read with, so a signal given after this is
        // kept for the next wait.
        signalled = false;
        return woken;
    }

    // Copies the source's details under the lock, so the GUI getters read the copies and stay off
    // the source while the worker uses it.
    void PublishInfo()
    {
        std::lock_guard lock(infoMutex);
        if (file != nullptr) {
            hasFiles = file->HasFiles();
            columns = file->GetColumnCount();
            for (int32_t i = 0; i < kRememberedPens && i < std::max(columns, 0); ++i)
                file->GetPenInfo(i, pens[static_cast<std::size_t>(i)]);
            title = file->GetGroupTitle();
            oldest = file->GetOldestTime();
        } else if (memory != nullptr) {
            memoryPens = memory->GetPenCount(0);
            for (int32_t i = 0; i < memoryPens; ++i)
                memory->GetPenInfo(i, pens[static_cast<std::size_t>(i)]);
            title = memory->GetGroupName();
        }
    }

    // The operator hears of a trend folder that went, once until it is back.
    void WatchFolder()
    {
        // Copied out first, so that the probe, which goes to the file system, does not hold up the
        // GUI's getters on the lock.
        std::filesystem::path current;
        {
            std::lock_guard lock(infoMutex);
            current = folder;
        }
        if (current.empty())
            return;
        const bool there = CMOTrendData::ProbeFolder(current);
        if (!there && !folderGoneTold) {
            std::lock_guard lock(promptMutex);
            notices.push_back({TrendAreaMessage::NoFolder, std::string(), settings.group, false});
        }
        // Back to false as soon as the folder answers, so a second loss is told again.
        folderGoneTold = !there;
    }

    // Replaces a block the GUI has not taken yet: the latest collection wins. Only the first count
    // rows are copied, so count must not exceed the rows collected holds.
    void Deliver(const TrendAreaSampleBlock& collected)
    {
        std::lock_guard lock(blockMutex);
        block.maxRows = collected.maxRows;
        block.from = collected.from;
        block.to = collected.to;
        block.count = collected.count;
        block.rows.assign(collected.rows.begin(), collected.rows.begin() + collected.count);
    }

    // The wall clock went another way than the steady one since the last
    // collection: the PC's clock was stepped.
    bool ClockStepped()
    {
        const int64_t wallMs = platform::WallNowMs();
        const auto steady = platform::SteadyNow();
        const bool looked = lookedSteady != std::chrono::steady_clock::time_point{};
        const int64_t passedMs = std::chrono::duration_cast<std::chrono::milliseconds>(steady - lookedSteady).count();
        const bool stepped
            = looked && std::llabs(wallMs - lookedWallMs - passedMs) > Drawing::Windows::TrendChart::kClockStepSlackMs;
        lookedWallMs = wallMs;
        lookedSteady = steady;
        return stepped;
    }

    // After a step of the clock a live window is read again up to the
    // clock's new now at once: the newest rows it knew are of another time.
    void CollectWindow(ThreadActivityScope& scope, bool refreshing)
    {
        // Cleared before the work, so an earlier request's abort does not end this pass. A request
        // arriving just before this line is not lost: its count is already raised, and the worker
        // goes round again.
        abort = false;
        // ClockStepped stands first so that it runs, and records both clocks, even when the window
        // is not live. A step during that time is thus used up and not reported once the window
        // goes live again.
        const bool stepped = ClockStepped() && followLive;
        refreshing = refreshing || stepped;
        TrendAreaSampleBlock collected;
        if (file != nullptr) {
            if (followLive) {
                const int64_t latest = file->GetNewestTime(refreshing);
                newest = latest;
                if (!endSet)
                    windowEnd = latest;
                endSet = false;
                // With the end at 10,000 and a span of 3,600 the window starts at 6,400.
                const int64_t start = windowEnd - spanNow;
                // A timed pass whose start has not moved has no new rows to fetch. A start before
                // 1970 is refused even on a refresh: a newest time of 0 with a span of 3,600 gives
                // -3,600, and nothing is delivered.
                if (start < 0 || (!refreshing && start == windowStart))
                    return;
                windowStart = start;
            }
            scope.SetState(1, "SetStartStop");
            // The flag is looked at again after each long step, so rows for a window or page the
            // operator has already left are not delivered.
            if (!file->SetStartStop(windowStart, windowEnd, abort) || abort)
                return;
            collected.Reset(maxRows, windowStart, windowEnd);
            scope.SetState(2, "GetWindowData");
            if (file->GetWindowData(collected, abort, followLive, penPage) && !abort) {
                scope.SetState(3, "CopyData");
                Deliver(collected);
            }
        } else if (memory != nullptr) {
            // Works in whole seconds and passes milliseconds. If WindowSpan answers 600 at
            // 1,700,000,000,000 ms, the start is 1,699,999,400,000 ms.
            if (stepped)
                memory->StartFrom((platform::WallNowMs() / 1000 - memory->WindowSpan(maxRows, spanNow)) * 1000);
            else if (refreshing)
                memory->RequestReset();
            collected.Reset(maxRows, 0, 0);
            scope.SetState(3, "GetWindowData");
            if (memory->GetWindowData(collected, spanNow) && !abort) {
                scope.SetState(4, "CopyData");
                // The memory source decides its own window, so the limits are read back from it,
                // and they also serve as the oldest and newest times.
                windowStart = memory->GetWindowStart();
                windowEnd = memory->GetWindowEnd();
                oldest = windowStart.load();
                newest = windowEnd.load();
                Deliver(collected);
            }
        }
        scope.SetState(5, "RefreshDRY");
    }

    // The worker's loop. A signalled wait goes straight back to the top, where run and the refresh
    // counters are looked at; a time-out leads to the light pass for a live window.
    void Run()
    {
        char name[24];
        std::snprintf(name, sizeof name, "TrendingThrd Gr:%3d", settings.group);
        ThreadActivityScope scope(name);
        const RemoteCallRunFlag boundCalls(callsRun);
        while (run) {
            scope.SetActive();
            // Read before collecting and stored as done afterwards. If the count goes from 5 to 6
            // meanwhile, done becomes 5, the two still differ and the loop collects again.
            const uint64_t asked = refreshAsked;
            if (asked != refreshDone) {
                if (file != nullptr) {
                    WatchFolder();
                    std::filesystem::path current;
                    {
                        std::lock_guard lock(infoMutex);
                        current = folder;
                    }
                    // Handed over on every refresh, so a folder that CheckFolder has replaced
                    // takes effect without a new source.
                    if (!current.empty())
                        file->SetFolder(current);
                    if (firstPass && file->ListFiles()) {
                        firstPass = false;
                        // The first window ends where the files say and reaches back by the
                        // configured span.
                        windowEnd = file->GetWindowTo();
                        newest = windowEnd.load();
                        windowStart = windowEnd - spanNow;
                    }
                } else if (memory != nullptr && firstPass && memory->Load()) {
                    firstPass = false;
                }
                // Published before the collection, so titles and pens are there while it runs, and
                // again after it for what the collection changed.
                PublishInfo();
                CollectWindow(scope, true);
                PublishInfo();
                refreshDone = asked;
            }
            scope.SetWait();
            if (!Wait()) {
                scope.SetActive();
                if (!run)
                    break;
                // A waiting refresh is left to the top of the loop, which collects with refreshing
                // set; handling it here would not mark it done.
                if (CMOTrendData::PageRuns(pageRunning.get()) && followLive && refreshAsked == refreshDone) {
                    if (file != nullptr)
                        WatchFolder();
                    CollectWindow(scope, false);
                    PublishInfo();
                }
            }
        }
        scope.Finish();
        {
            // Set under the lock the stop waits with, so the notification cannot fall between its
            // test and its sleep.
            std::lock_guard lock(doneMutex);
            done = true;
        }
        doneCondition.notify_all();
    }
};

// Everything the worker reads is in place before the thread starts on the last line; a field set
// after that would race with it.
CMOTrendData::CMOTrendData(Host host, const Settings& settings, int32_t maxRows, int32_t penPage)
    : _host(std::move(host))
    , _shared(std::make_shared<Shared>())
{
    Shared& s = *_shared;
    s.settings = settings;
    s.pageRunning = _host.pageRunning;
    s.maxRows = std::clamp(maxRows, 0, TrendAreaSampleBlock::kMaxRows);
    s.penPage = penPage;
    if (settings.memory != 0) {
        s.spanNow = settings.memorySpanSeconds;
        s.periodMs = kMemoryPeriodMs;
        s.memory = std::make_unique<CMOTrendMemory>(_host.reader, settings.group);
    } else {
        // Widened before the multiplication, so a large number of minutes does not overflow 32
        // bits.
        s.spanNow = static_cast<int64_t>(settings.spanMinutes) * 60;
        s.periodMs = kFilePeriodMs;
        CheckFolder();
        std::filesystem::path folder;
        {
            std::lock_guard lock(s.infoMutex);
            folder = s.folder;
        }
        if (!folder.empty())
            s.file = std::make_unique<CMOTrendFile>(&s, folder, settings.group);
        else
            s.notices.push_back({TrendAreaMessage::NoFolder, std::string(), settings.group, false});
    }
    if (HasSource())
        StartTrendThread();
}

// May wait up to kStopMs for the worker.
CMOTrendData::~CMOTrendData() { StopTrendThread(); }

// Tries to open the folder for listing, so a missing path, a plain file or a folder that may not
// be read fails, while an empty folder passes. The error code keeps the failure from throwing.
bool CMOTrendData::ProbeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::directory_iterator it(folder, error);
    return !error;
}

void CMOTrendData::CheckFolder()
{
    std::filesystem::path folder = _host.trendFolder ? _host.trendFolder() : std::filesystem::path();
    // A failed probe keeps the folder known before, which lets WatchFolder notice that it has gone
    // and tell the operator.
    if (folder.empty() || !ProbeFolder(folder))
        return;
    std::lock_guard lock(_shared->infoMutex);
    _shared->folder = std::move(folder);
}

bool CMOTrendData::HasSource() const { return _shared->file != nullptr || _shared->memory != nullptr; }

void CMOTrendData::SetTimeFormats(std::string date, std::string time)
{
    _dateFormat = std::move(date);
    _timeFormat = std::move(time);
}

bool CMOTrendData::StartTrendThread()
{
    if (IsRunning() || !HasSource())
        return false;
    // The flags are set before the thread exists: the worker leaves its loop at once if it finds
    // run false.
    _shared->run = true;
    _shared->callsRun = 1;
    _shared->done = false;
    // The thread gets its own share and no pointer to this object, which may be gone before the
    // thread ends.
    std::shared_ptr<Shared> shared = _shared;
    _thread = std::thread([shared] { shared->Run(); });
    return true;
}

// Answers true when the worker ended in time or none was running, false when it had to be let go.
// run drops first, so whichever wait the worker is woken from, it finds the stop.
bool CMOTrendData::StopTrendThread()
{
    if (!IsRunning())
        return true;
    Shared& s = *_shared;
    s.run = false;
    s.callsRun = 0;
    s.abort = true;
    s.Signal();
    {
        // Taken and released with nothing inside: the worker in Ask has then either not yet tested
        // run or is already waiting, so the notification below reaches it.
        std::lock_guard lock(s.promptMutex);
    }
    s.promptCondition.notify_all();
    bool ended = false;
    {
        std::unique_lock lock(s.doneMutex);
        ended = s.doneCondition.wait_for(lock, std::chrono::milliseconds(kStopMs), [&s] { return s.done; });
    }
    if (ended) {
        _thread.join();
    } else {
        CQORLog::AddLog("Error TimeOut Detected on Closing TrendThread", kReportType, "CMOTrendData::StopTrendThread");
        // A std::thread still joinable at its destruction ends the program, so a late worker is
        // detached.
        _thread.detach();
    }
    return ended;
}

bool CMOTrendData::IsRunning() const { return _thread.joinable() && _shared->run; }

// The count must go up before the abort and the signal: a worker woken earlier would find nothing
// new to do.
void CMOTrendData::ForceTrendRefresh()
{
    if (!IsRunning())
        return;
    if (_shared->file != nullptr)
        CheckFolder();
    ++_shared->refreshAsked;
    _shared->abort = true;
    _shared->Signal();
}

// Gives each collection out once. A new page answers false and asks for a refresh, and false
// follows until that refresh is done, so rows of the old page are not shown under the new one.
bool CMOTrendData::TakeSamples(TrendAreaSampleBlock& block, int32_t page)
{
    Shared& s = *_shared;
    if (page != s.penPage) {
        s.penPage = page;
        ForceTrendRefresh();
        return false;
    }
    if (s.refreshAsked != s.refreshDone)
        return false;
    std::lock_guard lock(s.blockMutex);
    if (s.block.count <= 0)
        return false;
    block.maxRows = s.block.maxRows;
    block.from = s.block.from;
    block.to = s.block.to;
    block.count = s.block.count;
    block.rows = s.block.rows;
    // Marks the block as taken; the next call answers false until the worker delivers again.
    s.block.count = 0;
    return true;
}

// Answers -1 while the source has not been read. A memory source has its pens on page 0 alone.
int32_t CMOTrendData::GetPenCount(int32_t page) const
{
    const Shared& s = *_shared;
    std::lock_guard lock(s.infoMutex);
    if (s.file != nullptr && s.hasFiles)
        return PenCountOfColumns(s.columns, page);
    if (s.memory != nullptr && s.memoryPens >= 0)
        return page == 0 ? s.memoryPens : 0;
    return -1;
}

bool CMOTrendData::GetPenInfo(int32_t index, TrendPenInfo& info) const
{
    const Shared& s = *_shared;
    std::lock_guard lock(s.infoMutex);
    if (s.file != nullptr && s.hasFiles && index >= 0 && index < kRememberedPens) {
        info = s.pens[static_cast<std::size_t>(index)];
        return true;
    }
    if (s.memory != nullptr && index >= 0 && index < s.memoryPens) {
        info = s.pens[static_cast<std::size_t>(index)];
        return true;
    }
    return false;
}

std::string CMOTrendData::GetGroupTitle() const
{
    std::lock_guard lock(_shared->infoMutex);
    return _shared->title;
}

int64_t CMOTrendData::GetWindowStart() const { return HasSource() ? _shared->windowStart.load() : 0; }

int64_t CMOTrendData::GetWindowEnd() const { return HasSource() ? _shared->windowEnd.load() : 0; }

int64_t CMOTrendData::GetOldestTime() const { return _shared->oldest; }

int64_t CMOTrendData::GetNewestTime() const { return _shared->newest; }

void CMOTrendData::SetWindowStart(int64_t t)
{
    _shared->windowStart = t;
    // With the end at 10,000, a start of 7,000 makes the span 3,000, which a live window then
    // keeps as it moves on.
    _shared->spanNow = _shared->windowEnd - t;
    ForceTrendRefresh();
}

void CMOTrendData::SetWindowEnd(int64_t t)
{
    _shared->windowEnd = t;
    _shared->spanNow = t - _shared->windowStart;
    // Set before the refresh is asked; otherwise a live pass could replace the chosen end with the
    // newest time.
    _shared->endSet = true;
    ForceTrendRefresh();
}

bool CMOTrendData::GetFollowLive() const { return _shared->followLive; }

void CMOTrendData::SetFollowLive(bool follow) { _shared->followLive = follow; }

bool CMOTrendData::HasPendingMessage() const
{
    std::lock_guard lock(_shared->promptMutex);
    // A question already answered but not yet picked up by the worker no longer counts, so it is
    // not shown twice.
    return !_shared->notices.empty() || (_shared->question.has_value() && !_shared->answer.has_value());
}

void CMOTrendData::AnswerMessages(const std::function<bool(const TrendAreaMessage&)>& show)
{
    // A box may outlive this: its answer goes to what the worker still holds.
    const std::shared_ptr<Shared> held = _shared;
    Shared& s = *held;
    // Each notice is taken off the queue before it is shown, and shown without the lock: a box may
    // stay open for long, and the worker needs the lock to queue more.
    for (;;) {
        std::optional<TrendAreaMessage> notice;
        {
            std::lock_guard lock(s.promptMutex);
            if (!s.notices.empty()) {
                notice = s.notices.front();
                s.notices.pop_front();
            }
        }
        if (!notice)
            break;
        show(*notice);
    }
    std::optional<TrendAreaMessage> question;
    {
        std::lock_guard lock(s.promptMutex);
        if (s.question && !s.answer)
            question = s.question;
    }
    if (!question)
        return;
    const bool yes = show(*question);
    {
        std::lock_guard lock(s.promptMutex);
        // A stop may have withdrawn the question while the box was open; the answer is then
        // dropped.
        if (s.question)
            s.answer = yes;
    }
    s.promptCondition.notify_all();
}
