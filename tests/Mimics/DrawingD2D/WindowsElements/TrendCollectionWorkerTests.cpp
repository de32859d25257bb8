/*
 * Drives CCollectTrendData with a scripted reader and a fake chart, and checks which reads its
 * thread makes and which runs and chunks reach the chart. The reader notes the calls the tests
 * care about under its mutex and wakes the waiting test; what the worker makes of the answers
 * lands in the chart's vectors. Tests wait for a condition with a time limit, and lock chart.mutex
 * to look at those vectors while the worker lives. Chart and reader are declared before the
 * worker, so the worker is destroyed first and its thread does not outlive what it uses, except
 * where a test leaves it behind on purpose.
 */
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendData.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "connection/VariableRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace Drawing::Windows;
using namespace TrendTests;

namespace {

// Short periods; the stop bound stays wide unless a test narrows it.
TrendWorkerTiming QuickTiming()
{
    // Ten milliseconds between collections lets a test see several rounds within its waiting time.
    // With a bound of a minute, a slow machine does not turn an ordinary stop into a worker left
    // behind, whose thread could still be inside the reader when the test's locals go.
    TrendWorkerTiming timing;
    timing.filePeriodMs = 10;
    timing.serverPeriodMs = 10;
    timing.stopBoundMs = 60000;
    return timing;
}

// The host's trend reads, scripted: a folder, a group of channels, trend
// memory rows and log storage rows; records what each read asked.
class FakeTrendReader : public Drawing::ITrendReader {
public:
    // One log storage read as it was asked. Channels and names are copied, because the pointers
    // belong to the caller and need not last beyond the call. The two times asked for are not
    // kept.
    struct LogStorageCall {
        std::vector<int32_t> channels;
        std::vector<std::u16string> symbols;
        int32_t capacity = 0;
    };
    // One trend memory read. fromZero tells a read from the very beginning, asked with year 0,
    // apart from one that continues after a moment; fromMs is 0 in the first case.
    struct MemoryCall {
        int64_t fromMs = 0;
        bool fromZero = false;
        int32_t capacity = 0;
    };

    bool GetTrendLogFolder(int32_t kind, std::filesystem::path& path) override
    {
        {
            // The look is counted before the answer is decided, so a refused look counts too. The
            // inner block ends the lock before the notify, so that a woken waiter can take the
            // mutex at once.
            std::lock_guard lock(mutex);
            ++folderLooks;
        }
        called.notify_all();
        // Folder kind 0 is the one answered; an empty path plays a host that has no trend folder.
        if (kind != 0 || folder.empty())
            return false;
        path = folder;
        return true;
    }
    bool WaitForFolderLooks(int looks)
    {
        // When the time limit passes this returns false, so the caller's ASSERT_TRUE ends the test
        // instead of hanging it. The other waits of this class work the same way.
        std::unique_lock lock(mutex);
        return called.wait_for(lock, kPatience, [&] { return folderLooks >= looks; });
    }
    std::filesystem::path GetLocalTrendFolder(int32_t) override { return {}; }
    bool EnumTrendGroups(int32_t& count, GroupListEntry* entries) override
    {
        {
            std::unique_lock lock(mutex);
            // The read is counted and announced before the thread may be held below, so
            // WaitForGroupRead returns while the call is still in progress. The wait gives up the
            // mutex while it sleeps; otherwise Release could not clear the flag.
            ++groupReads;
            called.notify_all();
            released.wait(lock, [this] { return !blockGroups; });
        }
        entries[0] = GroupListEntry{};
        entries[0].groupNumber = group;
        count = 1;
        return true;
    }
    bool GetTrendGroupLayout(int32_t asked, int32_t, int32_t capacity, int32_t& value, int32_t* layout,
                             int32_t& count) override
    {
        // Another group number is refused here and in the two reads that follow the same pattern,
        // so a worker asking for the wrong group gets neither channels nor rows.
        if (asked != group)
            return false;
        value = 0;
        // Cut to the caller's capacity, so the copy below cannot run past the end of layout.
        count = std::min<int32_t>(capacity, static_cast<int32_t>(channels.size()));
        std::copy_n(channels.begin(), count, layout);
        return true;
    }
    bool GetTrendGroupData(int32_t asked, int32_t, int32_t capacity, _CHANTEXTRECORD* records, int32_t& count) override
    {
        if (asked != group)
            return false;
        count = std::min<int32_t>(capacity, static_cast<int32_t>(channels.size()));
        for (int32_t k = 0; k < count; ++k) {
            records[k] = _CHANTEXTRECORD{};
            // Tags and ranges differ by column, so a swapped column shows up: k = 0 gives MA with
            // range 10, k = 1 gives MB with range 20, which the memory test expects of channel
            // 202.
            const std::u16string tag = u"M" + std::u16string(1, static_cast<char16_t>(u'A' + k));
            std::copy(tag.begin(), tag.end(), records[k].tagName);
            records[k].rangeHigh = 10.0 * (k + 1);
        }
        return true;
    }
    bool UpdateTrendGroupData(int32_t, int32_t& count, _CHANUPDATERECORD*) override
    {
        count = 0;
        return false;
    }
    bool ReadTrendMemory(int32_t source, const IoSystemTime& from, int32_t capacity, int32_t& valid,
                         TrendRowRecord* rows, int32_t& count) override
    {
        // Held for the whole read, because AddMemoryRows changes memoryRows under the same mutex.
        std::lock_guard lock(mutex);
        // Year 0 asks for the rows from the beginning. It is tested first, so that such a time is
        // not turned into a moment.
        const bool zero = from.year == 0;
        const int64_t fromMs = zero ? 0 : TrendTimes::MomentMs(from, std::nullopt);
        memoryCalls.push_back({fromMs, zero, capacity});
        // Both outputs are set before the group check, so a refused call also leaves defined
        // values.
        count = 0;
        valid = 1;
        if (source != group)
            return false;
        for (const TrendRowRecord& row : memoryRows) {
            if (count >= capacity)
                break;
            // Strictly later than the asked moment: a caller passing the time of its last row does
            // not get that row twice. Asked from row 2559, the read starts with row 2560.
            if (zero || TrendTimes::MomentMs(row.time, std::nullopt) > fromMs)
                rows[count++] = row;
        }
        return true;
    }
    bool ReadLogStorage(int32_t channelCount, const int32_t* channels, int32_t symbolCount,
                        const SymbolNameEntry* symbols, const IoSystemTime&, const IoSystemTime&, int32_t& valid,
                        int32_t capacity, TrendRowRecord* rows, int32_t& count) override
    {
        {
            std::unique_lock lock(mutex);
            // Logged before the wait below, so a test can learn of a call that is still held.
            LogStorageCall call{{channels, channels + channelCount}, {}, capacity};
            for (int32_t k = 0; k < symbolCount; ++k)
                call.symbols.emplace_back(symbols[k].name);
            logCalls.push_back(std::move(call));
            called.notify_all();
            // Either block flag holds the call. The scripted answer is read after the wait and
            // under the same lock, so a held call answers with what is set when it is let go.
            released.wait(lock, [this] { return !blockLogStorage && !blockGroups; });
            if (!logAnswers)
                return false;
            count = logRows;
        }
        // The rest runs without the mutex: rows is the caller's own buffer, and baseSeconds is not
        // changed after the worker starts.
        valid = 1;
        // A server answering more than asked: only the capacity is filled.
        for (int32_t k = 0; k < std::min(count, capacity); ++k) {
            rows[k] = TrendRowRecord{};
            // Rows lie one second apart from baseSeconds, and column v holds 1000 * (v + 1), so a
            // value shows which column it came from: the third column reads 3000.
            rows[k].time = TrendTimes::LocalSystemTime((baseSeconds + k) * 1000);
            for (int v = 0; v < 12; ++v)
                rows[k].values[v] = 1000.0 * (v + 1);
        }
        return true;
    }
    void AnswerLogStorage(bool answers, int32_t rows)
    {
        // Both settings change under one lock, so a read cannot pair the new result with the old
        // row count.
        std::lock_guard lock(mutex);
        logAnswers = answers;
        logRows = rows;
    }

    void Release()
    {
        {
            // The flags are cleared under the mutex. Without it, a call that had just seen its
            // flag set but was not yet asleep could miss the notify and stay held.
            std::lock_guard lock(mutex);
            blockLogStorage = false;
            blockGroups = false;
        }
        released.notify_all();
    }
    bool WaitForGroupRead()
    {
        std::unique_lock lock(mutex);
        return called.wait_for(lock, kPatience, [this] { return groupReads > 0; });
    }
    bool WaitForLogCall()
    {
        std::unique_lock lock(mutex);
        return called.wait_for(lock, kPatience, [this] { return !logCalls.empty(); });
    }
    std::vector<MemoryCall> MemoryCalls()
    {
        // Returns a copy, so a test can go through the calls while the worker goes on adding to
        // the list.
        std::lock_guard lock(mutex);
        return memoryCalls;
    }
    std::vector<LogStorageCall> LogCalls()
    {
        std::lock_guard lock(mutex);
        return logCalls;
    }
    void AddMemoryRows(int64_t firstSeconds, int rows)
    {
        std::lock_guard lock(mutex);
        // Rows one second apart, each with its index in the first column. The read walks them in
        // stored order and stops at capacity, so later additions should have later times.
        for (int k = 0; k < rows; ++k) {
            TrendRowRecord row{};
            row.time = TrendTimes::LocalSystemTime((firstSeconds + k) * 1000);
            row.values[0] = static_cast<double>(k);
            memoryRows.push_back(row);
        }
    }

    // Set these before the worker is made: folder, group, channels and baseSeconds are read
    // without the mutex. Once it runs, the answer and block settings change through
    // AnswerLogStorage and Release, which lock.
    std::filesystem::path folder;
    int32_t group = 3;
    std::vector<int32_t> channels = {201, 202};
    int64_t baseSeconds = 1700000000;
    int32_t logRows = 0;
    bool logAnswers = true;
    bool blockLogStorage = false;
    bool blockGroups = false;

private:
    std::mutex mutex;
    // Two conditions on one mutex: called wakes a test waiting for a read to arrive, released
    // wakes a read that a test holds.
    std::condition_variable called;
    std::condition_variable released;
    std::vector<TrendRowRecord> memoryRows;
    std::vector<MemoryCall> memoryCalls;
    std::vector<LogStorageCall> logCalls;
    int folderLooks = 0;
    int groupReads = 0;
};

// The group matches the default of FakeTrendReader, which refuses other groups. The two source
// settings choose between CSV files (0, 0), trend memory (1, 0) and log storage (0, 1).
TrendSourceSpec Spec(int32_t useMemory, int32_t useLogStorage, int32_t spanSeconds = 600)
{
    return TrendSourceSpec{.group = 3,
                           .spanSeconds = spanSeconds,
                           .useMemory = useMemory,
                           .useLogStorage = useLogStorage,
                           .fixedWindow = 0};
}

// Waits until the worker's thread has ended too.
bool WaitGone(const std::weak_ptr<const void>& lifetime)
{
    // A weak_ptr offers nothing to wait on, so it is polled every 5 ms. The steady clock keeps the
    // limit right if the system time is changed, and the last look at expired() catches a thread
    // that ended during the final sleep.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!lifetime.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return lifetime.expired();
}

} // namespace

// No timing is passed, so the worker's own periods show: 4000 ms when it reads CSV files, 1000 ms
// as soon as memory or log storage is switched on.
TEST(TrendCollectionWorker, SourceDecidesThePeriod)
{
    struct Case {
        int32_t useMemory;
        int32_t useLogStorage;
        int32_t periodMs;
    };
    const Case cases[] = {{0, 0, 4000}, {1, 0, 1000}, {0, 1, 1000}, {1, 1, 1000}};
    for (const Case& c : cases) {
        FakeChart chart;
        FakeTrendReader reader;
        CCollectTrendData worker(chart, reader, Spec(c.useMemory, c.useLogStorage), 600);
        EXPECT_TRUE(worker.IsRunning());
        EXPECT_EQ(worker.GetPeriodMs(), c.periodMs) << c.useMemory << c.useLogStorage;
    }
}

TEST(TrendCollectionWorker, CsvSourceBuildsRunsAndDeliversTheNewestSpan)
{
    ScratchFolder folder;
    const int64_t first = LocalSeconds(2024, 1, 1, 10);
    // 1200 rows, one a second, so the newest is at first + 1199. That is twice the span of 600
    // seconds, which leaves older rows that the delivery must drop.
    WriteDay(folder.Path(), 3, 2024, 1, 1, 1, first, 1, 1200);
    FakeChart chart;
    FakeTrendReader reader;
    reader.folder = folder.Path();
    CCollectTrendData worker(chart, reader, Spec(0, 0, 600), 600, QuickTiming());
    ASSERT_TRUE(chart.WaitFor([&] { return !chart.chunks.empty(); }));
    // The worker is still running and may deliver again, so the chart is read under its mutex.
    std::lock_guard lock(chart.mutex);
    ASSERT_EQ(chart.built.size(), 3u);
    EXPECT_EQ(chart.built[0].channel, 101u);
    EXPECT_EQ(chart.built[0].lineColorName, u"ColorTrendLine01");
    EXPECT_EQ(chart.built[2].lineColorName, u"ColorTrendLine03");
    EXPECT_EQ(chart.built[1].tag, u"T102");
    EXPECT_EQ(chart.built[1].title, u"Channel 102");
    EXPECT_FLOAT_EQ(chart.built[1].top, 100.0f);
    EXPECT_FLOAT_EQ(chart.built[1].bottom, -5.5f);
    const FakeChart::Delivered& chunk = chart.chunks.front();
    EXPECT_EQ(chunk.maxRecords, 600);
    // The window is counted back from the newest row, not from the clock: 1199 - 600 puts its
    // start at first + 599, and the first record lies exactly there.
    EXPECT_EQ(chunk.from, first + 1199 - 600);
    EXPECT_EQ(chunk.records.front().time, (first + 1199 - 600) * 1000);
    EXPECT_EQ(chunk.to, first + 1199);
}

TEST(TrendCollectionWorker, CsvFolderEmptyAtStartIsLookedAtAgainUntilFilesCome)
{
    ScratchFolder folder;
    FakeChart chart;
    FakeTrendReader reader;
    reader.folder = folder.Path();
    CCollectTrendData worker(chart, reader, Spec(0, 0, 600), 600, QuickTiming());
    EXPECT_TRUE(worker.IsRunning());
    // The worker has found the folder empty and looked again.
    ASSERT_TRUE(reader.WaitForFolderLooks(2));
    WriteDay(folder.Path(), 3, 2024, 1, 1, 1, LocalSeconds(2024, 1, 1, 10), 1, 20);
    ASSERT_TRUE(chart.WaitFor([&] { return !chart.chunks.empty(); }));
    std::lock_guard lock(chart.mutex);
    EXPECT_EQ(chart.built.size(), 3u);
    // Twenty rows a second apart fit well inside the 600 second span, so the first chunk carries
    // them all.
    EXPECT_EQ(chart.chunks.front().count, 20);
}

TEST(TrendCollectionWorker, MemoryReadsOnlyWhatIsNewUntilARefresh)
{
    FakeChart chart;
    FakeTrendReader reader;
    // More rows than one read can take: 3000 against 2560, so the worker needs two reads and the
    // second has to go on where the first ended.
    reader.AddMemoryRows(1700000000, 3000);
    CCollectTrendData worker(chart, reader, Spec(1, 0), 3600, QuickTiming());
    ASSERT_TRUE(chart.WaitFor([&] { return chart.chunks.size() >= 2; }));
    {
        // The lock ends with this block, because the refresh below can only be seen once further
        // chunks have reached the chart.
        std::lock_guard lock(chart.mutex);
        ASSERT_EQ(chart.built.size(), 2u);
        EXPECT_EQ(chart.built[1].channel, 202u);
        EXPECT_EQ(chart.built[1].tag, u"MB");
        EXPECT_FLOAT_EQ(chart.built[1].top, 20.0f);
        // 2560 at most, what the buffer and a chunk hold, though the chart asks for 3600.
        EXPECT_EQ(chart.chunks[0].count, 2560);
        // 3000 - 2560 = 440 rows are left, and they begin at index 2560, directly after the last
        // row delivered.
        EXPECT_EQ(chart.chunks[1].count, 440);
        EXPECT_EQ(chart.chunks[1].records.front().time, (1700000000LL + 2560) * 1000);
        EXPECT_EQ(chart.chunks[1].to, 1700000000LL + 2999);
        // The span is counted back from the newest row even though this chunk starts later: from
        // is row 2399, while the first record is row 2560.
        EXPECT_EQ(chart.chunks[1].from, 1700000000LL + 2999 - 600);
    }
    std::vector<FakeTrendReader::MemoryCall> calls = reader.MemoryCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_TRUE(calls[0].fromZero);
    EXPECT_EQ(calls[0].capacity, 2560);
    // The second read passes the time of row 2559, the last one received; the reader answers with
    // later rows only.
    EXPECT_EQ(calls[1].fromMs, (1700000000LL + 2559) * 1000);

    // Ordinary reads may still come between this count and the refresh, so the loop below accepts
    // a start from zero in any later call. Those ordinary reads find nothing new and must deliver
    // nothing, or the third chunk would not be the refreshed one.
    const std::size_t before = calls.size();
    ASSERT_TRUE(worker.ForceTrendRefresh());
    ASSERT_TRUE(chart.WaitFor([&] { return chart.chunks.size() >= 3; }));
    calls = reader.MemoryCalls();
    bool restarted = false;
    for (std::size_t k = before; k < calls.size(); ++k)
        restarted = restarted || calls[k].fromZero;
    EXPECT_TRUE(restarted);
    std::lock_guard lock(chart.mutex);
    EXPECT_EQ(chart.chunks[2].count, 2560);
    // The runs were built once; the refresh did not add more.
    EXPECT_EQ(chart.built.size(), 2u);
}

// A start-over drops what the chart took before the memory is read again
// from its first row; the other sources do not start over.
TEST(TrendCollectionWorker, AStartOverDropsTheSamplesThenReadsTheMemoryFromItsBeginning)
{
    FakeChart chart;
    FakeTrendReader reader;
    // A hundred rows fit into one read, so the first chunk after the drop must begin with row 0 if
    // the memory is read from its start.
    reader.AddMemoryRows(1700000000, 100);
    CCollectTrendData worker(chart, reader, Spec(1, 0), 600, QuickTiming());
    ASSERT_TRUE(chart.WaitFor([&] { return !chart.chunks.empty(); }));
    ASSERT_TRUE(worker.StartOver());
    // An entry of chunksAtDrops serves as the index of the first chunk after that drop: with one
    // chunk taken before it, the entry is 1 and chunks[1] is the one to check. The wait therefore
    // needs chunks to have grown past the entry.
    ASSERT_TRUE(chart.WaitFor(
        [&] { return !chart.chunksAtDrops.empty() && chart.chunks.size() > chart.chunksAtDrops.front(); }));
    {
        std::lock_guard lock(chart.mutex);
        const FakeChart::Delivered& first = chart.chunks[chart.chunksAtDrops.front()];
        ASSERT_GT(first.count, 0);
        EXPECT_EQ(first.records.front().time, 1700000000LL * 1000);
    }

    struct Case {
        const char* name;
        int32_t useLogStorage;
    };
    const Case others[] = {{"CSV logs", 0}, {"log storage", 1}};
    for (const Case& c : others) {
        SCOPED_TRACE(c.name);
        FakeChart other;
        FakeTrendReader otherReader;
        CCollectTrendData otherWorker(other, otherReader, Spec(0, c.useLogStorage), 600, QuickTiming());
        EXPECT_FALSE(otherWorker.StartOver());
    }
}

TEST(TrendCollectionWorker, LogStorageSendsTheColumnCountsOfTheFirstTwelveRuns)
{
    struct Case {
        const char* name;
        int channels;
        int symbols;
        int others;
        int32_t channelsAsked;
        int32_t symbolsAsked;
    };
    // The limit goes by place in the run list: ten channels leave two of the twelve places, so the
    // third symbol is not asked for. In the third case the Other run stands first yet adds no
    // column, and the symbol values still begin right after the two channels.
    const Case cases[] = {
        {"thirteen channel runs", 13, 0, 0, 12, 0},
        {"channels then symbols", 10, 3, 0, 10, 2},
        {"other runs take a place", 2, 2, 1, 2, 2},
        {"symbols only", 0, 2, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeChart chart;
        for (int k = 0; k < c.others; ++k)
            chart.runs.push_back({TrendRunKind::Other, 0, {}});
        for (int k = 0; k < c.channels; ++k)
            chart.runs.push_back({TrendRunKind::Channel, static_cast<uint32_t>(100 + k), {}});
        for (int k = 0; k < c.symbols; ++k)
            chart.runs.push_back(
                {TrendRunKind::Symbol, 0, u"Sym" + std::u16string(1, static_cast<char16_t>(u'A' + k))});
        FakeTrendReader reader;
        // The answer needs some rows, since an empty one delivers no chunk and the wait below
        // would time out.
        reader.logRows = 5;
        CCollectTrendData worker(chart, reader, Spec(0, 1), 1200, QuickTiming());
        ASSERT_TRUE(chart.WaitFor([&] { return !chart.chunks.empty(); }));
        // Held by value: LogCalls returns a temporary, and a reference into it would dangle after
        // this statement.
        const FakeTrendReader::LogStorageCall call = reader.LogCalls().front();
        // Only the first twelve runs are asked for.
        std::vector<int32_t> channels;
        for (int k = 0; k < c.channelsAsked; ++k)
            channels.push_back(100 + k);
        std::vector<std::u16string> symbols;
        for (int k = 0; k < c.symbolsAsked; ++k)
            symbols.push_back(u"Sym" + std::u16string(1, static_cast<char16_t>(u'A' + k)));
        EXPECT_EQ(call.channels, channels);
        EXPECT_EQ(call.symbols, symbols);
        // The read asks for 1000 rows although the worker was made for 1200 records.
        EXPECT_EQ(call.capacity, 1000);
        std::lock_guard lock(chart.mutex);
        const FakeChart::Delivered& chunk = chart.chunks.front();
        // The chunk names its columns: the channels, then the symbols.
        ASSERT_EQ(chunk.columns.size(), static_cast<std::size_t>(c.channelsAsked + c.symbolsAsked));
        for (int k = 0; k < c.channelsAsked; ++k)
            EXPECT_EQ(chunk.columns[static_cast<std::size_t>(k)].channel, static_cast<uint32_t>(100 + k));
        for (int k = 0; k < c.symbolsAsked; ++k)
            EXPECT_EQ(chunk.columns[static_cast<std::size_t>(c.channelsAsked + k)].symbol,
                      symbols[static_cast<std::size_t>(k)]);
        // Channel columns come in thousandths, symbol columns as they are.
        if (c.channelsAsked > 0) {
            // The reader puts 1000 into the first column, so a scaled channel arrives as 1.
            EXPECT_DOUBLE_EQ(chunk.records[0].values[0], 0.001 * 1000.0);
        }
        if (c.symbolsAsked > 0) {
            // The first symbol stands right after the channels and is not scaled: with ten
            // channels it is column 10 and keeps its 11000.
            EXPECT_DOUBLE_EQ(chunk.records[0].values[c.channelsAsked], 1000.0 * (c.channelsAsked + 1));
        }
    }
}

TEST(TrendCollectionWorker, LogStorageKeepsAThousandRowsOfALongerAnswer)
{
    FakeChart chart;
    chart.runs.push_back({TrendRunKind::Channel, 100, {}});
    FakeTrendReader reader;
    // The reader reports 1200 rows but fills only the 1000 it has room for. Taking the reported
    // count as it is would read rows that were not written, and to would be wrong: it has to be
    // row 999, with from 300 seconds earlier at row 699.
    reader.logRows = 1200;
    CCollectTrendData worker(chart, reader, Spec(0, 1, 300), 600, QuickTiming());
    ASSERT_TRUE(chart.WaitFor([&] { return !chart.chunks.empty(); }));
    std::lock_guard lock(chart.mutex);
    EXPECT_EQ(chart.chunks.front().count, 1000);
    EXPECT_EQ(chart.chunks.front().to, reader.baseSeconds + 999);
    EXPECT_EQ(chart.chunks.front().from, reader.baseSeconds + 999 - 300);
}

TEST(TrendCollectionWorker, LogStorageAsksAgainOnlyWhenTheWindowOrRunsChange)
{
    FakeChart chart;
    FakeTrendReader reader;
    reader.logRows = 3;
    CCollectTrendData worker(chart, reader, Spec(0, 1), 600, QuickTiming());
    // No runs: no call, nothing delivered.
    worker.SetTimeWindow(1700000000, 1700000600);
    {
        // The worker is already running, so the run is added under the chart's mutex. The window
        // stays as it is; the chunk that follows comes from the changed runs alone.
        std::lock_guard lock(chart.mutex);
        chart.runs.push_back({TrendRunKind::Channel, 100, {}});
    }
    ASSERT_TRUE(chart.WaitFor([&] { return !chart.chunks.empty(); }));
    // Counted after the first delivery, so a larger number later means a call made after this
    // point. The new window differs from the old one only in its end, 300 seconds later.
    const std::size_t calls = reader.LogCalls().size();
    worker.SetTimeWindow(1700000000, 1700000900);
    ASSERT_TRUE(chart.WaitFor([&] { return chart.chunks.size() >= 2; }));
    EXPECT_GT(reader.LogCalls().size(), calls);
}

// A page opened while the servers fail over: the answer that failed or came
// back empty is asked for again, with the window unchanged.
TEST(TrendCollectionWorker, LogStorageAsksAgainAfterAFailedOrEmptyAnswer)
{
    // false makes the read fail, true lets it succeed with no rows; the worker must keep asking in
    // both cases.
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers);
        FakeChart chart;
        chart.runs.push_back({TrendRunKind::Channel, 100, {}});
        FakeTrendReader reader;
        reader.AnswerLogStorage(answers, 0);
        CCollectTrendData worker(chart, reader, Spec(0, 1), 600, QuickTiming());
        worker.SetTimeWindow(1700000000, 1700000600);
        // Nothing is held here, so a call is logged and gets its answer under one hold of the
        // mutex. Once this wait returns, the first call has already had the failed or empty
        // answer, and the switch below can only reach a later one.
        ASSERT_TRUE(reader.WaitForLogCall());
        reader.AnswerLogStorage(true, 3);
        ASSERT_TRUE(chart.WaitFor([&] { return !chart.chunks.empty(); }));
        std::lock_guard lock(chart.mutex);
        EXPECT_EQ(chart.chunks.front().count, 3);
    }
}

TEST(TrendCollectionWorker, ALogStorageChartWithoutRunsMakesNoCall)
{
    FakeChart chart;
    FakeTrendReader reader;
    reader.logRows = 3;
    {
        CCollectTrendData worker(chart, reader, Spec(0, 1), 600, QuickTiming());
        worker.SetTimeWindow(1700000000, 1700000600);
        // A refresh is a full collection; still nothing to ask for.
        ASSERT_TRUE(worker.ForceTrendRefresh());
    }
    // The worker was destroyed at the end of the block, so no later call can slip in after this
    // check, and the chart can be read without its mutex.
    EXPECT_TRUE(reader.LogCalls().empty());
    EXPECT_TRUE(chart.chunks.empty());
}

TEST(TrendCollectionWorker, AStopPastItsBoundLeavesTheLateWorkerWithoutTheChart)
{
    FakeChart chart;
    chart.runs.push_back({TrendRunKind::Channel, 100, {}});
    FakeTrendReader reader;
    reader.logRows = 3;
    reader.blockLogStorage = true;
    TrendWorkerTiming timing = QuickTiming();
    // Short enough for the destructor to give up while the read is held.
    timing.stopBoundMs = 50;
    std::weak_ptr<const void> lifetime;
    {
        CCollectTrendData worker(chart, reader, Spec(0, 1), 600, timing);
        // Taken while the worker object exists, because the thread is to be watched after the
        // object is gone. A weak_ptr does not itself keep the lifetime going.
        lifetime = worker.GetThreadLifetime();
        ASSERT_TRUE(reader.WaitForLogCall());
    }
    // Still alive after the destructor: the stop ran out of time and the thread sits in
    // ReadLogStorage. This shows that the test really reaches the late case.
    EXPECT_FALSE(lifetime.expired());
    reader.Release();
    // The released read hands the late thread three rows, which it must not deliver. The test has
    // to wait for the thread's end, since it still uses the reader, a local of this test.
    ASSERT_TRUE(WaitGone(lifetime));
    EXPECT_TRUE(chart.chunks.empty());
}

TEST(TrendCollectionWorker, AWorkerLeftBehindBuildsNoRunsOnTheChart)
{
    FakeChart chart;
    FakeTrendReader reader;
    // Rows are at hand, so an empty chart at the end is not simply due to there being nothing to
    // deliver.
    reader.AddMemoryRows(1700000000, 10);
    reader.blockGroups = true;
    TrendWorkerTiming timing = QuickTiming();
    timing.stopBoundMs = 50;
    std::weak_ptr<const void> lifetime;
    {
        CCollectTrendData worker(chart, reader, Spec(1, 0), 600, timing);
        lifetime = worker.GetThreadLifetime();
        // The thread must be inside the held call before the worker is destroyed. Stopped earlier,
        // it could end in time and the late path would not run.
        ASSERT_TRUE(reader.WaitForGroupRead());
    }
    // The late thread goes on to its channel list and runs, but not on the chart.
    reader.Release();
    ASSERT_TRUE(WaitGone(lifetime));
    EXPECT_TRUE(chart.built.empty());
    EXPECT_TRUE(chart.chunks.empty());
}

// Each source's server calls are bound to the worker's run: a stop while
// the server hangs ends the call in hand and joins the worker at once.
TEST(TrendCollectionWorker, AStopEndsTheServerCallInHand)
{
    const struct {
        const char* name;
        int32_t useMemory;
        int32_t useLogStorage;
    } cases[] = {{"log files", 0, 0}, {"trend memory", 1, 0}, {"log storage", 0, 1}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        FakeChart chart;
        // Needed for the log storage case: without runs that source makes no call, and the wait
        // below would fail.
        chart.runs.push_back({TrendRunKind::Channel, 100, {}});
        HangingTrendServer server;
        std::weak_ptr<const void> lifetime;
        {
            CCollectTrendData worker(chart, server, Spec(test.useMemory, test.useLogStorage), 600, QuickTiming());
            lifetime = worker.GetThreadLifetime();
            ASSERT_TRUE(server.WaitForACall());
        }
        // Checked without waiting. The bound here is a minute, so an expired lifetime means that
        // the thread ended with the destructor and was not left behind.
        EXPECT_TRUE(lifetime.expired());
        EXPECT_FALSE(server.Calls().empty());
        // Compared with an empty list instead of asking empty(), so a failure prints the names of
        // the calls.
        EXPECT_EQ(server.Unbound(), std::vector<std::string>{});
    }
}
