// The night the clocks go back, read by every reader of the trend sources'
// local stamps: the group logs, the trend memory and the log storage.

#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendBinaryFile.h"
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendFile.h"
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendLogFile.h"
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendMemory.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "TestSupport/SteppedClock.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Drawing::Windows;
using namespace TrendTests;

namespace {

const std::atomic<bool> kNightGoOn{false};

// A server's trend memory and log storage of group 3 that keeps its rows'
// moments; rows can be added while a client reads.
class NightTrendServer final : public Drawing::ITrendReader {
public:
    KeptTrendRows kept;
    std::vector<std::pair<IoSystemTime, IoSystemTime>> windows;

    bool GetTrendLogFolder(int32_t, std::filesystem::path&) override { return false; }
    std::filesystem::path GetLocalTrendFolder(int32_t) override { return {}; }
    bool EnumTrendGroups(int32_t& count, GroupListEntry* entries) override
    {
        std::memset(entries, 0, sizeof *entries);
        entries[0].groupNumber = 3;
        count = 1;
        return true;
    }
    bool GetTrendGroupLayout(int32_t, int32_t, int32_t, int32_t& value, int32_t* layout, int32_t& count) override
    {
        value = 0;
        layout[0] = 101;
        count = 1;
        return true;
    }
    bool GetTrendGroupData(int32_t, int32_t, int32_t, _CHANTEXTRECORD* records, int32_t& count) override
    {
        std::memset(records, 0, sizeof *records);
        count = 1;
        return true;
    }
    bool UpdateTrendGroupData(int32_t, int32_t& count, _CHANUPDATERECORD*) override
    {
        count = 0;
        return true;
    }
    bool ReadTrendMemory(int32_t, const IoSystemTime& from, int32_t capacity, int32_t& valid, TrendRowRecord* rows,
                         int32_t& count) override
    {
        valid = 1;
        count = KeptRowsAfter(kept, from, capacity, rows);
        return true;
    }
    // Every row kept: the window's bounds are recorded, not applied.
    bool ReadLogStorage(int32_t, const int32_t*, int32_t, const SymbolNameEntry*, const IoSystemTime& from,
                        const IoSystemTime& to, int32_t& valid, int32_t capacity, TrendRowRecord* rows,
                        int32_t& count) override
    {
        windows.emplace_back(from, to);
        valid = 1;
        count = KeptRowsAfter(kept, IoSystemTime{}, capacity, rows);
        return true;
    }
};

std::vector<int64_t> NightMoments(int64_t firstMs, int64_t stepMs, std::size_t count)
{
    std::vector<int64_t> moments;
    for (std::size_t n = 0; n < count; ++n)
        moments.push_back(firstMs + static_cast<int64_t>(n) * stepMs);
    return moments;
}

std::vector<int64_t> TimesOf(const TrendSampleChunk& chunk)
{
    std::vector<int64_t> times;
    for (int32_t k = 0; k < chunk.count; ++k)
        times.push_back(chunk.records[static_cast<std::size_t>(k)].time);
    return times;
}

// A day's log of rows 10 s apart, read while the clock shows its newest row:
// whether it began at midnight or at 02:59 summer time (the logger starts at
// the minute it starts), every row, from the start of any window, is read at
// its own moment, and the interval is the rows' step.
TEST(TrendCsvNight, ALogAcrossTheChangeIsReadAtItsMoments)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    constexpr int64_t kStep = kNightLogStep;
    for (const NightLog& c : kNightLogs) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const int64_t last = c.first + (c.count - 1) * kStep;
        TestSupport::SteppedClock clock(std::chrono::sys_seconds{std::chrono::seconds{last + 5}});
        const std::filesystem::path path = WriteDay(folder.Path(), 3, 2027, 10, 31, 1, c.first, kStep, c.count);

        CCollectTrendLogFile file(path, 3);
        ASSERT_TRUE(file.IsHeaderValid());
        EXPECT_EQ(file.GetInterval(), kStep);
        EXPECT_EQ(file.GetFirstTime(), c.first);
        EXPECT_EQ(file.GetLastTime(), last);

        CCollectTrendFile source(folder.Path(), 3);
        ASSERT_TRUE(source.ScanFiles());
        ASSERT_EQ(source.GetLatestTime(true), last);
        ASSERT_TRUE(source.PrepareRange(c.windowFrom, last, kNightGoOn));
        std::vector<int64_t> times;
        auto chunk = std::make_unique<TrendSampleChunk>();
        for (;;) {
            chunk->count = 0;
            if (!source.ReadChunk(*chunk, kNightGoOn, false))
                break;
            const std::vector<int64_t> read = TimesOf(*chunk);
            times.insert(times.end(), read.begin(), read.end());
        }
        EXPECT_EQ(times,
                  NightMoments(c.windowFrom * 1000, kStep * 1000,
                               static_cast<std::size_t>((last - c.windowFrom) / kStep + 1)));
    }
}

// The newest row of a log that ends in either pass of the repeated hour,
// read while the PC's clock is a few minutes behind the writer's or a day
// later, and again after more rows came: it is read after the rows before
// it, also where the writer's clock stepped back ten minutes at 02:40.
TEST(TrendCsvNight, TheNewestRowIsReadAfterTheRowsBeforeItWhateverThePcsClockShows)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    constexpr int64_t kStep = kNightLogStep;
    constexpr int64_t kSummer0240 = kNightChange - 1200;
    constexpr int64_t kWinter0240 = kNightChange + 2400;
    struct Case {
        const char* what;
        int64_t last;
        int64_t stepBackAt; // 0: none
        int64_t pcBehindLast;
    };
    const Case cases[] = {
        {"ends 02:40 summer time, the PC five minutes behind", kSummer0240, 0, 300},
        {"ends 02:40 summer time, read a day later", kSummer0240, 0, -86400},
        {"ends 02:40 winter time, the PC five minutes behind", kWinter0240, 0, 300},
        {"ends 02:40 winter time, read a day later", kWinter0240, 0, -86400},
        {"stepped back at 02:40 summer time, ends 02:45, read a day later", kSummer0240 + 300, kSummer0240, -86400},
        {"stepped back at 02:40 winter time, ends 02:45, the PC behind", kWinter0240 + 300, kWinter0240, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        TestSupport::SteppedClock clock(std::chrono::sys_seconds{std::chrono::seconds{c.last - c.pcBehindLast}});
        std::string text = Header(3, {101, 102, 103});
        int64_t moment = kNightLocalMidnight;
        for (; moment <= (c.stepBackAt != 0 ? c.stepBackAt : c.last); moment += kStep)
            text += Row(moment, 3);
        if (c.stepBackAt != 0) {
            for (moment = c.stepBackAt - 600 + kStep / 2; moment <= c.last; moment += kStep)
                text += Row(moment, 3);
        }
        moment -= kStep;
        const std::filesystem::path path = folder.Path() / "003_20271031_001.csv";
        WriteFile(path, text);

        CCollectTrendLogFile file(path, 3);
        ASSERT_TRUE(file.IsHeaderValid());
        EXPECT_EQ(file.GetLastTime(), moment);
        for (int n = 1; n <= 12; ++n)
            text += Row(moment + n * kStep, 3);
        WriteFile(path, text);
        ASSERT_TRUE(file.RefreshLastTime());
        EXPECT_EQ(file.GetLastTime(), moment + 12 * kStep);
    }
}

// The trend memory read on through the repeated hour, the server's rows a
// minute apart from 02:30 summer time: each read asks after the last row
// taken and reads the rows that follow at their moments, whether a read
// ends before the change, on it or after it.
TEST(TrendMemoryNight, AReadAcrossTheRepeatedHourTakesEveryRowOnce)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    const int64_t firstMs = (kNightChange - 1800) * 1000;
    const KeptTrendRows all = KeepTrendRows(firstMs, 60000, 100);
    for (const std::size_t firstBatch : {std::size_t{10}, std::size_t{30}, std::size_t{50}}) {
        SCOPED_TRACE(firstBatch);
        NightTrendServer server;
        CCollectTrendMemory memory(server, 3, 3600);
        std::vector<int64_t> times;
        auto chunk = std::make_unique<TrendSampleChunk>();
        for (const std::size_t held : {firstBatch, firstBatch + 25, all.size()}) {
            server.kept.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(held));
            for (;;) {
                chunk->count = 0;
                chunk->maxRecords = 7;
                if (!memory.Read(*chunk) || chunk->count == 0)
                    break;
                const std::vector<int64_t> read = TimesOf(*chunk);
                times.insert(times.end(), read.begin(), read.end());
                EXPECT_EQ(chunk->to * 1000, read.back());
            }
        }
        EXPECT_EQ(times, NightMoments(firstMs, 60000, all.size()));
    }
}

// The log storage answers the rows of a window across the repeated hour in
// order: each is read after the one before.
TEST(TrendMemoryNight, LogStorageRowsAcrossTheRepeatedHourAreReadInOrder)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    const int64_t firstMs = (kNightChange - 3000) * 1000;
    NightTrendServer server;
    server.kept = KeepTrendRows(firstMs, 30000, 400);
    CCollectTrendBinaryFile storage(server, 3600);
    TrendRunInfo run;
    run.kind = TrendRunKind::Channel;
    run.channel = 101;
    auto chunk = std::make_unique<TrendSampleChunk>();
    chunk->from = kNightChange - 3000;
    chunk->to = kNightChange + 9000;
    ASSERT_TRUE(storage.Fetch({run}, *chunk));
    EXPECT_EQ(TimesOf(*chunk), NightMoments(firstMs, 30000, 400));
    EXPECT_EQ(chunk->to * 1000, firstMs + 399 * 30000);
}

} // namespace
