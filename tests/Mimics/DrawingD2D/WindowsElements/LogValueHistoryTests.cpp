/*
 * Feeds columns of timed samples into a LogValueHistory, merges them and checks which points it
 * then shows. ChunkOf packs a case's samples into a TrendSampleChunk, AppendSampleColumn hands one
 * column of it to the history, MergeLive works what was appended into the shown points, and
 * PointsOf reads those back. The cases merge before they compare. Cases and chunk records use
 * milliseconds, while the shown points and the now given to MergeLive are in ticks.
 */
#include "Mimics/DrawingD2D/WindowsElements/LogValueHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace Drawing::Windows;

namespace {

constexpr int64_t kTicksPerMs = 10'000;
// A now after every sample of these cases.
constexpr int64_t kNoNow = std::numeric_limits<int64_t>::max();

// Samples as (milliseconds, value) pairs.
using Samples = std::vector<std::pair<int64_t, float>>;

// Each sample takes the next record and fills one column of it; the other columns keep what a new
// chunk holds. The samples must fit in the records array, as count is the index.
std::unique_ptr<TrendSampleChunk> ChunkOf(const Samples& samples, int32_t column = 0)
{
    auto chunk = std::make_unique<TrendSampleChunk>();
    for (const auto& [ms, value] : samples) {
        TrendSampleRecord& record = chunk->records[static_cast<std::size_t>(chunk->count++)];
        record.time = ms;
        record.values[column] = value;
    }
    return chunk;
}

// Divides the ticks back to milliseconds, so 10,000,000 ticks come out as 1000 and compare
// directly with the times a case lists.
Samples PointsOf(const IChannelValueLogHistory& history)
{
    Samples points;
    for (const LogValueSample& sample : history.GetPoints())
        points.emplace_back(sample.ticks / kTicksPerMs, sample.value);
    return points;
}

// A history released at the end of the test.
struct HistoryHolder {
    // A new history carries one reference, which the holder owns.
    explicit HistoryHolder(int64_t durationMs)
        : history(new LogValueHistory(durationMs))
    {}
    ~HistoryHolder() { history->Release(); }
    HistoryHolder(const HistoryHolder&) = delete;
    HistoryHolder& operator=(const HistoryHolder&) = delete;
    LogValueHistory* history;
};

} // namespace

TEST(LogValueHistory, NormalModeMerges)
{
    struct Case {
        const char* name;
        bool fixedWindow;
        std::vector<Samples> chunks; // each appended then merged
        Samples shown;
    };
    // NaN equals nothing, itself included, so an expected list could not hold one; infinity does
    // compare equal and can be among the shown samples.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // With a newest sample at 10003, the one at 1 is 10,002 ms old, exactly the limit: it is the
    // one older sample kept, and the one at 0 goes. With a newest at 20000, 15000 lies inside,
    // 9000 is 11,000 ms old and stays as the older one, and 0 and 5000 go.
    const Case cases[] = {
        {"appends in order", false, {{{1000, 1}, {2000, 2}}, {{3000, 3}}}, {{1000, 1}, {2000, 2}, {3000, 3}}},
        {"NaN is left out, infinity kept", false, {{{1000, nan}, {2000, inf}}}, {{2000, inf}}},
        {"a repeated chunk adds nothing",
         false,
         {{{1000, 1}, {2000, 2}}, {{1000, 1}, {2000, 2}}},
         {{1000, 1}, {2000, 2}}},
        // Duration 10 s: the window limit is 10,002 ms; one older sample stays.
        {"keeps one sample older than the window",
         false,
         {{{0, 0}, {5000, 1}, {9000, 2}}, {{15000, 3}, {20000, 4}}},
         {{9000, 2}, {15000, 3}, {20000, 4}}},
        {"exactly the limit still counts as older", false, {{{0, 0}, {1, 1}, {10003, 2}}}, {{1, 1}, {10003, 2}}},
        {"a fixed window keeps everything",
         true,
         {{{0, 0}, {5000, 1}, {9000, 2}}, {{15000, 3}, {20000, 4}}},
         {{0, 0}, {5000, 1}, {9000, 2}, {15000, 3}, {20000, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryHolder holder(10'000);
        // Starts below 0 because some cases have a sample at 0 ms, which must count as new.
        int64_t lastReceived = -1;
        for (const Samples& samples : c.chunks) {
            const auto chunk = ChunkOf(samples);
            holder.history->AppendSampleColumn(0, lastReceived, *chunk);
            // Raised only after the append, which is given the newest time before this chunk. The
            // repeated chunk is thus appended with 2000, its own last time.
            for (const auto& sample : samples)
                lastReceived = std::max(lastReceived, sample.first);
            holder.history->MergeLive(c.fixedWindow, kNoNow);
        }
        EXPECT_EQ(PointsOf(*holder.history), c.shown);
    }
}

// In log mode the first chunk becomes the base and a later one counts as received. Received
// samples take the place of the base over the time they span, and the base goes on before and
// after them.
TEST(LogValueHistory, LogModeMergesTheBaseWithTheReceived)
{
    struct Case {
        const char* name;
        Samples base;
        Samples received; // -1 ms: nothing received
        bool result;
        Samples shown;
    };
    const Samples base = {{1000, 1}, {2000, 2}, {3000, 3}, {4000, 4}};
    const Case cases[] = {
        {"the base alone", base, {}, true, base},
        {"received spanning the base replace it",
         base,
         {{500, 10}, {2500, 20}, {4500, 30}},
         true,
         {{500, 10}, {2500, 20}, {4500, 30}}},
        {"received in the middle replace the base samples they cover",
         base,
         {{2000, 20}, {2500, 25}},
         true,
         {{1000, 1}, {2000, 20}, {2500, 25}, {3000, 3}, {4000, 4}}},
        // The base sample the received ones start in is left out; the last
        // base sample, now the last received one, follows them once more.
        {"received after the base extend its end",
         base,
         {{3500, 35}, {5000, 50}},
         true,
         {{1000, 1}, {2000, 2}, {3500, 35}, {5000, 50}, {5000, 50}}},
        {"received before the base replace its start",
         base,
         {{100, 5}, {1500, 15}},
         true,
         {{100, 5}, {1500, 15}, {2000, 2}, {3000, 3}, {4000, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryHolder holder(60'000);
        // The mode is set before the first append, since it decides where the samples go.
        holder.history->SetLogMode(true);
        const auto first = ChunkOf(c.base);
        holder.history->AppendSampleColumn(0, 0, *first);
        holder.history->MergeLive(false, kNoNow);
        if (!c.received.empty()) {
            const auto later = ChunkOf(c.received);
            holder.history->AppendSampleColumn(0, 0, *later);
            EXPECT_EQ(holder.history->MergeLive(false, kNoNow), c.result);
        }
        EXPECT_EQ(PointsOf(*holder.history), c.shown);
        // Without received samples the shown ones stay as they are.
        EXPECT_FALSE(holder.history->MergeLive(false, kNoNow));
        // A merge with nothing received must not add the closing sample again: the case that ends
        // in 5000 twice still ends in it twice.
        EXPECT_EQ(PointsOf(*holder.history), c.shown);
    }
}

// Setting the duration it already has leaves the points alone; a different one empties them, so
// they have to be filled anew.
TEST(LogValueHistory, DurationAndReferences)
{
    HistoryHolder holder(10'000);
    const auto chunk = ChunkOf({{1000, 1}});
    holder.history->AppendSampleColumn(0, 0, *chunk);
    holder.history->MergeLive(false, kNoNow);
    holder.history->SetDuration(10'000);
    EXPECT_EQ(holder.history->GetPoints().size(), 1u);
    holder.history->SetDuration(20'000);
    EXPECT_TRUE(holder.history->GetPoints().empty());
    EXPECT_EQ(holder.history->GetDuration(), 20'000);

    // Release returns the references left. One must remain, because the holder gives it back at
    // the end of the test.
    holder.history->AddRef();
    EXPECT_EQ(holder.history->Release(), 1);
}

// Without a merge the first chunk in log mode already lies in the base, so ClearSamples, which
// empties the received samples, leaves both base samples.
TEST(LogValueHistory, ClearSamplesKeepsTheBase)
{
    HistoryHolder holder(10'000);
    holder.history->SetLogMode(true);
    const auto chunk = ChunkOf({{1000, 1}, {2000, 2}});
    holder.history->AppendSampleColumn(0, 0, *chunk);
    holder.history->ClearSamples();
    EXPECT_TRUE(holder.history->GetReceived().empty());
    EXPECT_EQ(holder.history->GetBase().size(), 2u);
}

// What the merge shows holds no sample after the chart's now: in normal mode
// later rows wait until now passes them, in log mode they go (the next
// answer brings them again); a clock gone back under the shown samples drops
// them; a replacement shows nothing of itself until it is complete, and then
// takes the place of everything shown.
TEST(LogValueHistory, TheMergeShowsUpToNowAndAWholeReplacementOnly)
{
    struct Case {
        const char* name;
        bool logMode;
        Samples first;
        int64_t firstNowMs;
        // Appended after a replacement began (when replacing), else as a
        // later answer.
        bool replacing;
        bool complete;
        Samples then;
        int64_t thenNowMs;
        Samples shown;
    };
    // In the last case now goes back to 2500, so the base loses 3000. The received sample at 1500
    // then replaces the base sample at 1000, whose stretch it starts in, and 2000 follows it.
    const Case cases[] = {
        {"normal: later rows wait",
         false,
         {{1000, 1}, {2000, 2}, {3000, 3}},
         2000,
         false,
         false,
         {},
         2000,
         {{1000, 1}, {2000, 2}}},
        {"normal: they come once now passes them",
         false,
         {{1000, 1}, {2000, 2}, {3000, 3}},
         2000,
         false,
         false,
         {},
         3000,
         {{1000, 1}, {2000, 2}, {3000, 3}}},
        {"normal: a clock gone back drops them",
         false,
         {{1000, 1}, {2000, 2}, {3000, 3}},
         3000,
         false,
         false,
         {},
         1500,
         {{1000, 1}}},
        {"normal: an incomplete replacement shows the old",
         false,
         {{1000, 1}, {2000, 2}},
         2000,
         true,
         false,
         {{500, 5}},
         2000,
         {{1000, 1}, {2000, 2}}},
        {"normal: a complete one replaces, up to now",
         false,
         {{1000, 1}, {2000, 2}},
         2000,
         true,
         true,
         {{500, 5}, {1500, 6}, {2500, 7}},
         2000,
         {{500, 5}, {1500, 6}}},
        {"log: later rows go",
         true,
         {{1000, 1}, {2000, 2}, {3000, 3}},
         2000,
         false,
         false,
         {},
         3000,
         {{1000, 1}, {2000, 2}}},
        {"log: the next answer replaces, up to now",
         true,
         {{1000, 1}, {2000, 2}},
         2000,
         false,
         false,
         {{1000, 3}, {2000, 4}, {3000, 5}},
         2500,
         {{1000, 3}, {2000, 4}}},
        {"log: a clock gone back drops the shown and the base",
         true,
         {{1000, 1}, {2000, 2}, {3000, 3}},
         3000,
         false,
         false,
         {{1500, 4}},
         2500,
         {{1500, 4}, {2000, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryHolder holder(60'000);
        holder.history->SetLogMode(c.logMode);
        // The chunk lives only until the end of this statement, so the history must have taken its
        // samples by then.
        holder.history->AppendSampleColumn(0, 0, *ChunkOf(c.first));
        holder.history->MergeLive(false, c.firstNowMs * kTicksPerMs);
        // BeginReplace has to come before the new samples are appended, so that they count as the
        // replacement. In log mode without one, DropReceived clears the way for the next answer.
        if (c.replacing)
            holder.history->BeginReplace();
        else if (c.logMode)
            holder.history->DropReceived();
        if (!c.then.empty())
            holder.history->AppendSampleColumn(0, 0, *ChunkOf(c.then));
        // Completed after the append and before the merge: the merge passes over a replacement
        // that is still open and keeps the old points.
        if (c.complete)
            holder.history->CompleteReplace();
        holder.history->MergeLive(false, c.thenNowMs * kTicksPerMs);
        EXPECT_EQ(PointsOf(*holder.history), c.shown);
    }
}
