#include "Mimics/DrawingD2D/WindowsBindings/PlayingTrendCharts.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupChart.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChartTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/RecordingRenderer.h"
#include "connection/ChannelRecords.h"
#include "connection/ConfigurationRecords.h"
#include "connection/TimeRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

// A chart of a server's trend memory while the station's clock is stepped,
// as the time synchronisation steps it after its server's.
using namespace Drawing;
using namespace Drawing::Windows;

namespace {

constexpr int64_t kSecondMs = 1000;
constexpr int64_t kMinuteMs = 60 * kSecondMs;
constexpr int64_t kMsTicks = TrendChart::kTicksPerSecond / kSecondMs;
constexpr int32_t kGroup = 1;
constexpr uint32_t kDurationSeconds = 600;
// Generous: a wait that ends only on failure.
constexpr auto kPatience = std::chrono::seconds(30);

// The host with a server's trend memory behind it: a row a second of two
// channels. A clock stepped back writes over the rows from ahead of it; one
// stepped forward leaves the time it skipped without rows.
class ServerHost : public TestSupport::FakeDrawingApplication, public ITrendReader {
public:
    // The server ran up to nowMs: a row each second since its last.
    void RunTo(int64_t nowMs)
    {
        std::lock_guard lock(_mutex);
        for (int64_t at = _rows.empty() ? nowMs - 60 * kMinuteMs : _rows.back().first + kSecondMs; at <= nowMs;
             at += kSecondMs)
            Record(at);
    }
    // The server's clock was stepped to nowMs.
    void StepTo(int64_t nowMs)
    {
        std::lock_guard lock(_mutex);
        while (!_rows.empty() && _rows.back().first >= nowMs)
            _rows.pop_back();
        Record(nowMs);
    }
    static double ValueAt(int64_t ms) { return 50.0 * std::sin(static_cast<double>(ms) / 60000.0); }

    bool GetTrendLogFolder(int32_t, std::filesystem::path&) override { return false; }
    std::filesystem::path GetLocalTrendFolder(int32_t) override { return {}; }
    bool EnumTrendGroups(int32_t& count, GroupListEntry* entries) override
    {
        entries[0] = GroupListEntry{};
        entries[0].groupNumber = kGroup;
        count = 1;
        return true;
    }
    bool GetTrendGroupLayout(int32_t group, int32_t, int32_t capacity, int32_t& value, int32_t* layout,
                             int32_t& count) override
    {
        if (group != kGroup || capacity < 2)
            return false;
        value = 0;
        layout[0] = 101;
        layout[1] = 102;
        count = 2;
        return true;
    }
    bool GetTrendGroupData(int32_t group, int32_t, int32_t capacity, _CHANTEXTRECORD* records, int32_t& count) override
    {
        if (group != kGroup || capacity < 2)
            return false;
        for (int32_t k = 0; k < 2; ++k) {
            records[k] = _CHANTEXTRECORD{};
            records[k].rangeHigh = 100.0;
            records[k].rangeLow = -100.0;
        }
        count = 2;
        return true;
    }
    bool UpdateTrendGroupData(int32_t, int32_t& count, _CHANUPDATERECORD*) override
    {
        count = 0;
        return false;
    }
    // The rows after from (all of them from a zero time), oldest first.
    bool ReadTrendMemory(int32_t source, const IoSystemTime& from, int32_t capacity, int32_t& valid,
                         TrendRowRecord* rows, int32_t& count) override
    {
        std::lock_guard lock(_mutex);
        // A reading the clock shows twice is the latest of its moments up
        // to the newest row.
        int64_t fromMs = 0;
        if (from.year != 0) {
            const std::vector<int64_t> named = TrendTests::MomentsNamed(from);
            fromMs = named.front();
            for (const int64_t moment : named) {
                if (!_rows.empty() && moment <= _rows.back().first)
                    fromMs = moment;
            }
        }
        valid = 1;
        count = 0;
        if (source != kGroup)
            return false;
        if (from.year == 0)
            _readsFromTheBeginning.push_back(std::chrono::steady_clock::now());
        for (const auto& [atMs, row] : _rows) {
            if (count >= capacity)
                break;
            if (atMs > fromMs)
                rows[count++] = row;
        }
        return true;
    }
    // How many reads started from the first row within [since, until].
    std::size_t ReadsFromTheBeginning(std::chrono::steady_clock::time_point since,
                                      std::chrono::steady_clock::time_point until)
    {
        std::lock_guard lock(_mutex);
        return static_cast<std::size_t>(std::count_if(_readsFromTheBeginning.begin(), _readsFromTheBeginning.end(),
                                                      [&](auto at) { return at >= since && at <= until; }));
    }
    bool ReadLogStorage(int32_t, const int32_t*, int32_t, const SymbolNameEntry*, const IoSystemTime&,
                        const IoSystemTime&, int32_t& valid, int32_t, TrendRowRecord*, int32_t& count) override
    {
        valid = 0;
        count = 0;
        return false;
    }

private:
    void Record(int64_t atMs)
    {
        TrendRowRecord row{};
        row.time = TrendTimes::LocalSystemTime(atMs);
        row.values[0] = ValueAt(atMs);
        row.values[1] = -ValueAt(atMs);
        _rows.emplace_back(atMs, row);
    }

    std::mutex _mutex;
    std::deque<std::pair<int64_t, TrendRowRecord>> _rows;
    std::vector<std::chrono::steady_clock::time_point> _readsFromTheBeginning;
};

constexpr int32_t kSourcePeriodMs = 10;

class TrendChartClockStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TrendWorkerTiming timing;
        timing.serverPeriodMs = kSourcePeriodMs;
        GroupChart::SetWorkerTiming(&timing);
        page.chart->SetGroupNumber(kGroup);
        page.chart->SetDurationShown(kDurationSeconds);
    }
    void TearDown() override
    {
        page.Stop();
        GroupChart::SetWorkerTiming(nullptr);
    }

    // The GUI thread's part while the worker reads: ticks, hand-offs and
    // paints, until the condition holds.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            page.chart->OnAnimationTick();
            NotifyTrendCharts();
            renderer.Clear();
            page.chart->Draw(renderer, page.Context());
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Empty when the first run's curve, as last drawn, ends at the station's
    // now with the row the server recorded then, and the time axis ends there.
    std::string CurveProblem()
    {
        GroupChart& chart = *page.chart;
        if (chart.GetRunCount() == 0)
            return "no run";
        const int64_t nowMs = Page::NowMs();
        if (const std::string ahead = AheadOfNow(); !ahead.empty())
            return ahead;
        if (chart.GetLastDrawnEnd() != nowMs * kMsTicks)
            return "the time axis ends " + std::to_string(chart.GetLastDrawnEnd() / kMsTicks - nowMs) + " ms from now";
        std::shared_lock lock(chart.GetLock());
        const TrendChartRunBase& run = *chart.GetRun(0);
        if (run.GetPoints().size() < 2)
            return "no curve";
        const IChannelValueLogHistory* history = run.GetHistory();
        if (history == nullptr || history->GetPoints().empty())
            return "no samples";
        const LogValueSample& newest = history->GetPoints().back();
        if (newest.ticks != nowMs * kMsTicks)
            return "the newest sample lies " + std::to_string(newest.ticks / kMsTicks - nowMs) + " ms from now";
        if (newest.value != static_cast<float>(ServerHost::ValueAt(nowMs)))
            return "the newest sample is not the server's row of now";
        const float right = chart.GetPlotRight();
        const float last = run.GetPoints().back().x;
        if (std::abs(last - right) > 1.0f)
            return "the curve ends at x " + std::to_string(last) + ", the plot at " + std::to_string(right);
        return {};
    }

    // Empty unless a run's shown samples hold one stamped after now.
    std::string AheadOfNow()
    {
        GroupChart& chart = *page.chart;
        const int64_t nowTicks = Page::NowMs() * kMsTicks;
        std::shared_lock lock(chart.GetLock());
        for (uint32_t i = 0; i < chart.GetRunCount(); ++i) {
            const IChannelValueLogHistory* history = chart.GetRun(i)->GetHistory();
            if (history != nullptr && !history->GetPoints().empty() && history->GetPoints().back().ticks > nowTicks)
                return "run " + std::to_string(i) + " shows a sample "
                    + std::to_string((history->GetPoints().back().ticks - nowTicks) / kMsTicks) + " ms after now";
        }
        return {};
    }

    using Page = TrendChartTests::TrendPageOn<ServerHost>;
    Page page;
    TestSupport::RecordingRenderer renderer;
};

} // namespace

// The station's clock and its server's are stepped together; the chart
// draws its curve up to the new now, with the rows the server recorded
// since, for as long as the step.
TEST_F(TrendChartClockStepTest, TheCurveEndsAtTheNewNowAfterTheClockWasStepped)
{
    struct Case {
        const char* name;
        int64_t stepMs;
    };
    const Case cases[] = {
        {"back 10 minutes", -10 * kMinuteMs},
        {"forward 10 minutes", 10 * kMinuteMs},
        {"back 1 hour", -60 * kMinuteMs},
    };
    page.app.RunTo(Page::NowMs());
    page.Play();
    ASSERT_TRUE(PumpUntil([&] { return CurveProblem().empty(); })) << CurveProblem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server first, then the station, as the synchronisation follows.
        page.AdvanceSeconds(c.stepMs / kSecondMs);
        page.app.StepTo(Page::NowMs());
        EXPECT_TRUE(PumpUntil([&] { return CurveProblem().empty(); })) << CurveProblem();
        // A few seconds on, the newer rows join the curve.
        page.AdvanceSeconds(3);
        page.app.RunTo(Page::NowMs());
        EXPECT_TRUE(PumpUntil([&] { return CurveProblem().empty(); })) << CurveProblem();
    }
}

// Where the station's clock stands before it is stepped back: a winter
// day; and the night Berlin's clock goes back, at 02:20 winter time (back
// to 02:10) and at 02:05 (back into the first pass, 02:55 summer time).
class TrendChartStepBackTest : public TrendChartClockStepTest, public ::testing::WithParamInterface<int64_t> {
protected:
    void SetUp() override
    {
        TrendChartClockStepTest::SetUp();
        TrendChartTests::SteeredWall() = GetParam() * TrendChart::kTicksPerSecond;
    }
};

INSTANTIATE_TEST_SUITE_P(Moments, TrendChartStepBackTest,
                         ::testing::Values(TrendChartTests::kNowSeconds, TrendTests::kNightChange + 1200,
                                           TrendTests::kNightChange + 300));

// The station's clock is stepped back first and its server keeps the rows
// from ahead of the new clock a while longer (it writes over them only at
// its own step, or never, and they age out): meanwhile the chart shows the
// rows up to now and none after, reading the memory again at most once a
// source period; once the server answers rows up to now, the curve ends at
// now with them.
TEST_P(TrendChartStepBackTest, TheCurveEndsAtNowOnceTheServerAnswersUpToIt)
{
    constexpr int64_t kStepSeconds = 600;
    constexpr int64_t kWaitStrideSeconds = 10;
    struct Case {
        const char* name;
        // How long the server keeps its rows from ahead of the new clock.
        int64_t lagSeconds;
    };
    const Case cases[] = {
        {"the server steps with the station", 0},
        {"the server steps 5 s later", 5},
        {"the server steps a minute later", 60},
        {"the rows age out over the whole step", kStepSeconds},
    };
    page.app.RunTo(Page::NowMs());
    page.Play();
    ASSERT_TRUE(PumpUntil([&] { return CurveProblem().empty(); })) << CurveProblem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stepped = std::chrono::steady_clock::now();
        page.AdvanceSeconds(-kStepSeconds);
        bool waited = true;
        for (int64_t waitedSeconds = 0; waitedSeconds < c.lagSeconds && waited;) {
            const int64_t stride = std::min(kWaitStrideSeconds, c.lagSeconds - waitedSeconds);
            page.AdvanceSeconds(stride);
            waitedSeconds += stride;
            // Up to now with the rows the server still holds, none after.
            waited = PumpUntil([&] { return CurveProblem().empty(); });
            EXPECT_TRUE(waited) << waitedSeconds << " s after the step: " << CurveProblem();
        }
        if (!waited)
            continue;
        if (c.lagSeconds < kStepSeconds)
            page.app.StepTo(Page::NowMs());
        else
            page.app.RunTo(Page::NowMs());
        EXPECT_TRUE(PumpUntil([&] { return CurveProblem().empty(); })) << CurveProblem();
        page.AdvanceSeconds(3);
        page.app.RunTo(Page::NowMs());
        EXPECT_TRUE(PumpUntil([&] { return CurveProblem().empty(); })) << CurveProblem();
        const auto until = std::chrono::steady_clock::now();
        const auto periods
            = std::chrono::duration_cast<std::chrono::milliseconds>(until - stepped).count() / kSourcePeriodMs;
        EXPECT_LE(page.app.ReadsFromTheBeginning(stepped, until), static_cast<std::size_t>(periods) + 1);
    }
}
