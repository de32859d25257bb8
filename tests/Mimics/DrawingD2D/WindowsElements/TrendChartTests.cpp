#include "Mimics/DrawingD2D/WindowsElements/TrendChartTestSupport.h"

#include "Mimics/DrawingD2D/WindowsBindings/PlayingTrendCharts.h"
#include "Mimics/DrawingD2D/WindowsElements/LogValueHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "Mimics/DrawingLib/Graphics/ColorDifference.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "TestSupport/FixedTextLayout.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TrendChartTests;

namespace {

std::string TrendNarrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The day the steered clock stands at, as the station writes dates.
std::string StationDate()
{
    std::tm day{};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 0;
    day.tm_mday = 15;
    return TrendNarrow(StationDateFormat::Format(day));
}

class TrendChartTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Dictionary::Instance().SetCurrentLanguage(0);
        for (const std::u16string& expression : reports.Expressions())
            ADD_FAILURE() << "unexpected failed check " << TrendNarrow(expression);
    }

    // The worker's part: ask for a run, then the collector's hand-off.
    TrendChartChannelRun* AddWorkerRun(uint32_t channel, const char16_t* tag, const char16_t* title)
    {
        const uint32_t before = page.chart->GetRunCount();
        page.chart->AddChannelRun(RunSettings(channel, tag, title));
        NotifyTrendCharts();
        EXPECT_EQ(page.chart->GetRunCount(), before + 1);
        return dynamic_cast<TrendChartChannelRun*>(page.chart->GetRun(before));
    }
    // Rows every second over the last seconds, column k = k * 10 + a sine.
    void Feed(int64_t seconds, int64_t stepMs = 1000)
    {
        const int64_t now = TrendPage::NowMs();
        auto chunk = MakeChunk(now - seconds * 1000, now, stepMs, [](int k, int64_t t) {
            return k * 10.0 + 40.0 * std::sin(static_cast<double>(t) / 7000.0);
        });
        page.chart->ReceiveTrendChunk(*chunk);
    }
    std::vector<std::string> Texts(const std::string& containing) const
    {
        std::vector<std::string> texts;
        for (const TestSupport::RendererCall& call : renderer.CallsNamed("DrawTextLayout")) {
            const std::string text = TrendNarrow(call.string);
            if (text.find(containing) != std::string::npos)
                texts.push_back(text);
        }
        return texts;
    }
    void Draw()
    {
        renderer.Clear();
        page.chart->Draw(renderer, page.Context());
    }
    ScrollBar& Bar() { return *page.chart->GetCurrentScrollBar(); }

    TestSupport::RecordingFatalReporter reports;
    TrendPage page;
    TestSupport::RecordingRenderer renderer;
};

} // namespace

TEST_F(TrendChartTest, ChunksReachTheHistoriesAndTheMergeGivesRunsPoints)
{
    page.Play();
    EXPECT_EQ(GetTrendChartRegistry().count(page.chart.Get()), 1u);
    // Asked for on the worker's thread: counted for the worker at once,
    // made on the GUI thread at the next hand-off.
    page.chart->AddChannelRun(RunSettings(101, u"T101", u"Tank 101", 0.0f, 200.0f));
    EXPECT_EQ(page.chart->GetRunsSize(), 1u);
    EXPECT_EQ(page.chart->GetRunCount(), 0u);
    EXPECT_EQ(page.chart->GetRunInfo(0).kind, TrendRunKind::Channel);
    EXPECT_EQ(page.chart->GetRunInfo(0).channel, 101u);
    EXPECT_EQ(page.chart->GetRunInfo(1).kind, TrendRunKind::Other);

    // A chunk before the run is made still reaches its history.
    Feed(60);
    auto* history = dynamic_cast<LogValueHistory*>(page.chart->GetChannelHistory(101).Get());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->GetReceived().size(), 61u);
    EXPECT_EQ(page.chart->GetLastReceivedMs(), TrendPage::NowMs());

    NotifyTrendCharts();
    ASSERT_EQ(page.chart->GetRunCount(), 1u);
    auto* run = dynamic_cast<TrendChartChannelRun*>(page.chart->GetRun(0));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetTagName(), StringBuffer(u"T101"));
    EXPECT_EQ(run->GetTitle(), StringBuffer(u"Tank 101"));
    EXPECT_EQ(run->GetLineColor(), Color::ColorTrendLine01);
    EXPECT_EQ(run->GetTopValue(), 200.0f);
    EXPECT_EQ(run->GetBottomValue(), 0.0f);
    EXPECT_EQ(run->GetHistory(), history);
    EXPECT_EQ(history->GetPoints().size(), 61u);
    EXPECT_TRUE(history->GetReceived().empty());

    page.chart->OnAnimationTick();
    Draw();
    EXPECT_GT(run->GetPoints().size(), 1u);
    EXPECT_FALSE(renderer.CallsNamed("DrawGeometry").empty());

    // Stopped: unregistered, the worker's runs gone.
    page.Stop();
    EXPECT_EQ(GetTrendChartRegistry().count(page.chart.Get()), 0u);
    EXPECT_EQ(page.chart->GetRunCount(), 0u);
    page.chart->AddChannelRun(RunSettings(102, u"T102", u"late"));
    EXPECT_EQ(page.chart->GetRunsSize(), 0u);
}

TEST_F(TrendChartTest, AChunkNoNewerChangesNothingButChecksTheLanguage)
{
    page.Play();
    AddWorkerRun(101, u"T101", u"Tank");
    Feed(10);
    NotifyTrendCharts();
    auto* history = dynamic_cast<LogValueHistory*>(page.chart->GetChannelHistory(101).Get());
    const std::size_t shown = history->GetPoints().size();
    const int64_t last = page.chart->GetLastReceivedMs();

    Dictionary::Instance().SetCurrentLanguage(1);
    // The GUI thread reads the dictionary and publishes it.
    page.chart->OnAnimationTick();
    auto stale = MakeChunk(last - 5000, last, 1000, [](int, int64_t) { return 1.0; });
    stale->lastSampleTime = 17;
    EXPECT_TRUE(page.chart->ReceiveTrendChunk(*stale));
    EXPECT_EQ(stale->lastSampleTime, 17);
    EXPECT_TRUE(history->GetReceived().empty());
    EXPECT_EQ(page.chart->GetLastReceivedMs(), last);
    NotifyTrendCharts();
    EXPECT_EQ(history->GetPoints().size(), shown);

    Dictionary::Instance().SetCurrentLanguage(0);
    page.chart->OnAnimationTick();
    auto empty = MakeChunk(0, -1, 1, [](int, int64_t) { return 0.0; });
    EXPECT_FALSE(page.chart->ReceiveTrendChunk(*empty));
}

TEST_F(TrendChartTest, TheWheelAndZoomKeepThePageBetweenTwoSecondsAndTheDuration)
{
    page.chart->SetDurationShown(100);
    page.Play();
    page.chart->OnAnimationTick();
    const int64_t durationMs = 100'000;
    ASSERT_EQ(Bar().GetPageSize(), durationMs);
    ASSERT_GE(Bar().GetPosition() + Bar().GetPageSize(), Bar().GetMaximum());
    struct Step {
        TrendZoomAction action;
        int64_t page;
        bool following;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"out at the full duration stays", {{TrendZoomAction::ZoomRightOut, durationMs, true}}},
        {"in at the right stays glued to the clock", {{TrendZoomAction::ZoomRightIn, 80'000, true}}},
        {"in at the left keeps the left edge",
         {{TrendZoomAction::ZoomLeftIn, 80'000, false}, {TrendZoomAction::ZoomLeftOut, durationMs, true}}},
        {"in at the middle", {{TrendZoomAction::ZoomMiddleIn, 80'000, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.chart->Zoom(&page.window, TrendZoomAction::ZoomReset);
        page.chart->OnAnimationTick();
        for (const Step& step : c.steps) {
            const int64_t value = Bar().GetPosition();
            const int64_t pageBefore = Bar().GetPageSize();
            page.chart->Zoom(&page.window, step.action);
            EXPECT_EQ(Bar().GetPageSize(), step.page);
            EXPECT_EQ(Bar().GetPosition() + Bar().GetPageSize() >= Bar().GetMaximum(), step.following);
            if (step.action == TrendZoomAction::ZoomLeftIn) {
                EXPECT_EQ(Bar().GetPosition(), value);
            }
            if (step.action == TrendZoomAction::ZoomMiddleIn) {
                EXPECT_EQ(Bar().GetPosition(), value + pageBefore / 10);
            }
            EXPECT_TRUE(page.chart->IsRepaintRequested() || step.page == pageBefore);
        }
    }
    // However often: never under 2000 ms.
    for (int i = 0; i < 60; ++i)
        page.chart->Zoom(&page.window, TrendZoomAction::ZoomRightIn);
    EXPECT_EQ(Bar().GetPageSize(), 2000);
    // A notch outside the plot is taken and does nothing.
    const int64_t before = Bar().GetPageSize();
    EXPECT_TRUE(page.chart->OnMouseWheel(&page.window, true, 10.0f, 310.0f, -120));
    EXPECT_EQ(Bar().GetPageSize(), before);
    EXPECT_FALSE(page.chart->OnMouseWheel(&page.window, true, 700.0f, 10.0f, -120));
}

TEST_F(TrendChartTest, PropertySettersKeepTheirRules)
{
    // The duration never falls below 2 seconds.
    page.chart->SetDurationShown(0);
    EXPECT_EQ(page.chart->GetDuration(), 2u);
    page.chart->SetDurationShown(1);
    EXPECT_EQ(page.chart->GetDuration(), 2u);

    // The window setters only count in the fixed window.
    page.chart->SetStartDate((2026u << 9) | (1u << 5) | 14u);
    page.chart->SetEndTime(3600);
    EXPECT_EQ(page.chart->GetStartDate(), 0u);
    EXPECT_EQ(page.chart->GetEndTime(), 0u);
    page.chart->SetShowMemoryTrending(false);
    page.chart->SetUseStartEnd(true);
    ASSERT_TRUE(page.chart->UsesFixedWindow());
    page.chart->SetStartTime(7200);
    EXPECT_EQ(page.chart->GetStartTime(), 7200u);
    EXPECT_EQ(page.chart->GetComposedStart(), 0);
    {
        TestSupport::TimeZoneGuard zone("UTC");
        page.chart->SetStartDate((2026u << 9) | (1u << 5) | 14u);
        EXPECT_EQ(page.chart->GetComposedStart(), kNowSeconds - 86'400 + 7200 - 12 * 3600);
    }
    EXPECT_EQ(ComposeTrendDateTime((1899u << 9) | (1u << 5) | 1u, 0), 0);
    EXPECT_EQ(ComposeTrendDateTime((2026u << 9) | (13u << 5) | 1u, 0), 0);
    EXPECT_EQ(ComposeTrendDateTime((2026u << 9) | (1u << 5), 0), 0);
    EXPECT_EQ(ComposeTrendDateTime((2026u << 9) | (1u << 5) | 1u, 24 * 3600), 0);

    // Overrides force every run's bound; NaN gives the defaults back.
    page.chart->SetShowMemoryTrending(true);
    page.Play();
    TrendChartChannelRun* run = AddWorkerRun(101, u"T", u"Tank");
    ASSERT_NE(run, nullptr);
    run->SetTopValue(40.0f);
    run->SetBottomValue(-30.0f);
    page.chart->SetTopOverrideValue(50.0f);
    page.chart->SetBottomOverrideValue(-20.0f);
    EXPECT_EQ(run->GetTopValue(), 50.0f);
    EXPECT_EQ(run->GetBottomValue(), -20.0f);
    run->SetTopValue(70.0f);
    EXPECT_EQ(run->GetTopValue(), 50.0f);
    page.chart->SetTopOverrideValue(std::numeric_limits<float>::quiet_NaN());
    page.chart->SetBottomOverrideValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(run->GetTopValue(), 100.0f);
    EXPECT_EQ(run->GetBottomValue(), -100.0f);

    // The scroll bar size is never negative.
    page.chart->SetScrollBarSize(-5.0f);
    EXPECT_EQ(page.chart->GetScrollBarSize(), 0.0f);
    EXPECT_EQ(page.chart->GetPlotBottom(), 316.0f);
}

// Bounds forced before the worker makes its runs (as a page sets them) hold
// for each run it adds, whatever range its channel brings.
TEST_F(TrendChartTest, ForcedBoundsHoldForRunsAddedAfterThem)
{
    page.chart->SetShowMemoryTrending(true);
    page.chart->SetTopOverrideValue(50.0f);
    page.chart->SetBottomOverrideValue(-20.0f);
    page.Play();
    struct Range {
        float bottom;
        float top;
    };
    for (const Range range : {Range{0.0f, 200.0f}, Range{100.0f, 300.0f}, Range{-300.0f, -100.0f}}) {
        SCOPED_TRACE(range.top);
        const uint32_t before = page.chart->GetRunCount();
        page.chart->AddChannelRun(RunSettings(before + 101, u"T", u"Tank", range.bottom, range.top));
        NotifyTrendCharts();
        ASSERT_EQ(page.chart->GetRunCount(), before + 1);
        const TrendChartRunBase* run = page.chart->GetRun(before);
        EXPECT_EQ(run->GetTopValue(), 50.0f);
        EXPECT_EQ(run->GetBottomValue(), -20.0f);
    }
}

// The fixed window's date and time are typed as the station shows them: the
// PC's reading under local time, the UTC reading under GMT; either is turned
// into the moment once.
TEST_F(TrendChartTest, TheFixedWindowIsReadInTheDisplayZone)
{
    // 2024-01-15 12:00:00 and 2024-07-15 12:00:00 typed.
    constexpr uint32_t kWinterDate = (2024u << 9) | (1u << 5) | 15u;
    constexpr uint32_t kSummerDate = (2024u << 9) | (7u << 5) | 15u;
    constexpr int64_t kWinterNoonUtc = 1705320000;
    constexpr int64_t kSummerNoonUtc = 1721044800;
    struct Case {
        const char* zone;
        bool localDisplay;
        uint32_t date;
        int64_t moment;
    };
    const Case cases[] = {
        {"UTC", true, kWinterDate, kWinterNoonUtc},
        {"Europe/Berlin", false, kWinterDate, kWinterNoonUtc},
        {"Europe/Berlin", true, kWinterDate, kWinterNoonUtc - 3600},
        {"Europe/Berlin", true, kSummerDate, kSummerNoonUtc - 7200},
        {"America/St_Johns", true, kWinterDate, kWinterNoonUtc + 3 * 3600 + 1800},
        {"Asia/Kathmandu", false, kSummerDate, kSummerNoonUtc},
        {"Asia/Kathmandu", true, kSummerDate, kSummerNoonUtc - 5 * 3600 - 2700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + (c.localDisplay ? " local" : " GMT"));
        TestSupport::TimeZoneGuard zone(c.zone);
        page.app.localDisplay = c.localDisplay;
        EXPECT_EQ(ComposeTrendDateTime(c.date, 12 * 3600), c.moment);
    }
}

// The samples are moments, so the chart's present is the wall clock's
// moment whatever the station's zone and offset.
TEST_F(TrendChartTest, ThePresentIsTheMomentInEveryZone)
{
    TestSupport::TimeZoneGuard zone("Asia/Kathmandu");
    page.app.timeZoneOffsetMinutes = -345;
    page.app.localDisplay = true;
    page.Play();
    const int64_t before = RunChart::WallNow();
    const int64_t now = page.chart->Now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, RunChart::WallNow());
}

TEST_F(TrendChartTest, CurvesFillBeforeTheirLineAndAggregateWhenDense)
{
    page.Play();
    TrendChartChannelRun* filled = AddWorkerRun(101, u"T101", u"Filled");
    filled->SetFillColor(Color::ColorTrendLine02);
    Feed(600, 2000);
    NotifyTrendCharts();
    page.chart->OnAnimationTick();
    Draw();
    std::vector<std::string> order;
    for (const TestSupport::RendererCall& call : renderer.calls) {
        if (call.name == "FillGeometry" || call.name == "DrawGeometry")
            order.push_back(call.name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"FillGeometry", "DrawGeometry"}));
}

// What a source sends never trips a drawing check: rows out of the order of
// their moments (the repeated hour of the night the clocks go back, read by
// their readings) are kept and drawn in that order, sparse and dense, lines
// and fills.
TEST_F(TrendChartTest, RowsOutOfOrderDrawInTheOrderOfTheirMoments)
{
    struct Case {
        const char* what;
        int64_t firstAgoMs;
        int64_t lastAgoMs;
        int64_t stepMs;
        bool reversed;
        bool filled;
    };
    const Case cases[] = {
        {"sparse rows newest first", 600'000, 0, 2000, true, false},
        {"dense rows newest first", 600'000, 0, 200, true, true},
        {"sparse rows newest first, filled", 600'000, 0, 2000, true, true},
        {"dense rows newest first, lines", 600'000, 0, 200, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrendPage casePage;
        casePage.Play();
        casePage.chart->AddChannelRun(RunSettings(101, u"T101", u"Outside"));
        NotifyTrendCharts();
        auto* run = dynamic_cast<TrendChartChannelRun*>(casePage.chart->GetRun(0));
        ASSERT_NE(run, nullptr);
        if (c.filled)
            run->SetFillColor(Color::ColorTrendLine02);
        const int64_t now = TrendPage::NowMs();
        auto chunk = MakeChunk(now - c.firstAgoMs, now - c.lastAgoMs, c.stepMs,
                               [](int, int64_t t) { return static_cast<double>(t % 7000) / 100.0; });
        if (c.reversed)
            std::reverse(chunk->records.begin(), chunk->records.begin() + chunk->count);
        casePage.chart->ReceiveTrendChunk(*chunk);
        NotifyTrendCharts();
        casePage.chart->OnAnimationTick();
        renderer.Clear();
        casePage.chart->Draw(renderer, casePage.Context());
        const std::deque<LogValueSample>& samples = run->GetHistory()->GetPoints();
        EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end(),
                                   [](const LogValueSample& a, const LogValueSample& b) { return a.ticks < b.ticks; }));
        EXPECT_FALSE(renderer.CallsNamed("DrawGeometry").empty());
        EXPECT_TRUE(reports.Expressions().empty());
    }
}

TEST_F(TrendChartTest, MorePointsThanPixelsDrawTwoLinesAndTheBandBetween)
{
    page.Play();
    TrendChartChannelRun* run = AddWorkerRun(101, u"T101", u"Dense");
    auto dense = MakeChunk(TrendPage::NowMs() - 600'000, TrendPage::NowMs(), 200,
                           [](int, int64_t t) { return static_cast<double>(t % 7000) / 100.0; });
    page.chart->ReceiveTrendChunk(*dense);
    NotifyTrendCharts();
    page.chart->OnAnimationTick();
    Draw();
    EXPECT_GT(run->GetPoints().size(), 600u);
    EXPECT_EQ(renderer.CallsNamed("DrawGeometry").size(), 2u);
    EXPECT_EQ(renderer.CallsNamed("FillGeometry").size(), 1u);
}

TEST_F(TrendChartTest, TheLegendTheAxisLabelsAndTheReadout)
{
    page.Play();
    TrendChartChannelRun* run = AddWorkerRun(101, u"T101", u"Tank 101");
    run->SetShowYAxisInterval(true);
    Feed(600, 5000);
    NotifyTrendCharts();
    page.chart->OnAnimationTick();
    Draw();
    EXPECT_EQ(Texts(" - Tank"), (std::vector<std::string>{" T101       00101 - Tank 101"}));
    std::vector<std::string> labels = Texts(" -");
    std::erase_if(labels, [](const std::string& text) { return !text.ends_with(" -"); });
    EXPECT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels.front(), "   -100 -");
    EXPECT_EQ(labels.back(), "    100 -");

    // The readout follows the pointer and flips left and up near the edges;
    // it goes with the release, or with the capture taken back without one.
    struct Case {
        const char* name;
        float x, y;
        float boxX, boxY;
        bool released;
    };
    // One run: 2 * (12 + 10) + 10 high, 100 wide for 1000 s.
    const Case cases[] = {
        {"at the pointer", 200.0f, 50.0f, 200.0f, 50.0f, true},
        {"flipped left and up", 590.0f, 280.0f, 490.0f, 226.0f, false},
    };
    const auto readoutShown = [&] {
        Draw();
        for (const TestSupport::RendererCall& call : renderer.CallsNamed("FillRectangle")) {
            if (call.argb == page.Argb(Color::Background) && call.radius == 4.0f && call.rect.width == 100.0f)
                return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element* capturing = nullptr;
        page.chart->OnMouseDown(&page.window, true, c.x, c.y, capturing);
        EXPECT_EQ(capturing, page.chart.Get());
        Draw();
        bool found = false;
        for (const TestSupport::RendererCall& call : renderer.CallsNamed("FillRectangle")) {
            if (call.argb == page.Argb(Color::Background) && call.radius == 4.0f && call.rect.width == 100.0f) {
                EXPECT_EQ(call.rect, Rect(c.boxX, c.boxY, 100.0f, 54.0f));
                found = true;
            }
        }
        EXPECT_TRUE(found);
        if (c.released)
            page.chart->OnMouseUp(&page.window, true, c.x, c.y);
        else
            page.chart->OnCaptureLost(&page.window);
        EXPECT_FALSE(readoutShown());
    }
}

// The readout of many runs, flipped up near the chart's bottom, stays below
// the chart's top.
TEST_F(TrendChartTest, AReadoutOfManyRunsStaysInsideTheChart)
{
    page.chart->SetLegendFontSize(9.0f);
    page.Play();
    for (uint32_t channel = 1001; channel <= 1012; ++channel)
        AddWorkerRun(channel, u"T", u"Tank");
    Feed(60);
    NotifyTrendCharts();
    page.chart->OnAnimationTick();
    // 13 * (9 + 10) + 10 high in a chart 316 high.
    constexpr float kHeight = 257.0f;
    struct Case {
        const char* name;
        float y;
        float boxY;
    };
    const Case cases[] = {
        {"below the pointer", 40.0f, 40.0f},
        {"flipped above it", 280.0f, 280.0f - kHeight},
        {"flipped, at the chart's top", 100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element* capturing = nullptr;
        page.chart->OnMouseDown(&page.window, true, 200.0f, c.y, capturing);
        Draw();
        std::optional<Rect> box;
        for (const TestSupport::RendererCall& call : renderer.CallsNamed("FillRectangle")) {
            if (call.argb == page.Argb(Color::Background) && call.radius == 4.0f && call.rect.width == 100.0f)
                box = call.rect;
        }
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(*box, Rect(200.0f, c.boxY, 100.0f, kHeight));
        page.chart->OnMouseUp(&page.window, true, 200.0f, c.y);
    }
}

// The read-out of twelve runs at night: its dots were the colour table's
// raw pens, most of them under 3:1 on the dark box and one red under an
// olive curve, and its last row lay on the scroll bar's strip, which was
// painted over it. Each dot is its curve's pen as drawn, every row ends
// above the plot's bottom edge, and nothing of the chart is painted over
// the box.
TEST_F(TrendChartTest, TheReadoutsDotsAreTheCurvesPensAndItsRowsEndAboveThePlot)
{
    page.chart->SetLegendFontSize(9.0f);
    page.chart->SetShowLegend(true);
    page.Play();
    const Color pens[] = {
        Color::ColorTrendLine01, Color::ColorTrendLine02, Color::ColorTrendLine03, Color::ColorTrendLine04,
        Color::ColorTrendLine05, Color::ColorTrendLine06, Color::ColorTrendLine07, Color::ColorTrendLine08,
        Color::ColorTrendLine09, Color::ColorTrendLine10, Color::ColorTrendLine11, Color::ColorTrendLine12,
    };
    for (uint32_t i = 0; i < std::size(pens); ++i)
        AddWorkerRun(1001 + i, u"T", u"Tank")->SetLineColor(pens[i]);
    Feed(60);
    NotifyTrendCharts();
    page.chart->OnAnimationTick();
    // 13 * (9 + 10) + 10 high: pressed where the box would end on the
    // scroll bar's strip, where it ends just above the plot's edge and in
    // the middle; in a chart whose plot is lower than that too.
    constexpr float kHeight = 257.0f;
    for (const float chartHeight : {316.0f, 240.0f}) {
        page.chart->SetBounds({0.0f, 0.0f, 600.0f, chartHeight}, false);
        const float plotBottom = page.chart->GetPlotBottom();
        ASSERT_LT(plotBottom, chartHeight);
        const float pressedAt[]
            = {std::max(1.0f, chartHeight - kHeight), std::max(1.0f, plotBottom - kHeight), plotBottom / 2};
        for (int32_t theme = ColorTable::kThemeDay; theme <= ColorTable::kThemeNight; ++theme) {
            for (const float y : pressedAt) {
                SCOPED_TRACE(testing::Message()
                             << "chart " << chartHeight << " theme " << theme << " pressed at " << y);
                page.app.selectedTheme = theme;
                Element* capturing = nullptr;
                page.chart->OnMouseDown(&page.window, true, 200.0f, y, capturing);
                Draw();
                std::vector<uint32_t> traces;
                for (const auto& graphic : page.chart->GetDrawnTextRecord().GetGraphics()) {
                    if (graphic.name.View().starts_with(u"trace "))
                        traces.push_back(graphic.argb);
                }
                ASSERT_EQ(traces.size(), std::size(pens));
                const std::vector<TestSupport::RendererCall> fills = renderer.CallsNamed("FillRectangle");
                std::optional<Rect> box;
                std::vector<TestSupport::RendererCall> dots;
                for (const TestSupport::RendererCall& call : fills) {
                    if (call.argb == page.Argb(Color::Background) && call.radius == 4.0f && call.rect.width == 100.0f) {
                        box = call.rect;
                    } else if (box && call.rect.width == 9.0f && call.rect.height == 9.0f) {
                        dots.push_back(call);
                    } else if (box) {
                        const Rect& r = call.rect;
                        EXPECT_FALSE(r.x < box->x + box->width && box->x < r.x + r.width && r.y < box->y + box->height
                                     && box->y < r.y + r.height)
                            << "painted over the box at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
                    }
                }
                ASSERT_TRUE(box.has_value());
                EXPECT_LE(box->y + box->height, plotBottom);
                ASSERT_EQ(dots.size(), std::size(pens));
                for (std::size_t i = 0; i < dots.size(); ++i) {
                    EXPECT_EQ(dots[i].argb, traces[i]) << "dot " << i + 1;
                    EXPECT_LE(dots[i].rect.y + dots[i].rect.height, plotBottom) << "dot " << i + 1;
                }
                page.chart->OnMouseUp(&page.window, true, 200.0f, y);
            }
        }
    }
}

TEST_F(TrendChartTest, TheTimeGridFollowsTheZoneOfTheLabels)
{
    page.app.textLayoutFactory = [](const StringBuffer& text, const Font& font, float maxWidth, bool) {
        return ObjectRef<ITextLayout>::Adopt(new TestSupport::FixedTextLayout(text, font, maxWidth, 6.25f, 16.0f));
    };
    page.chart = MakeObject<GroupChart>();
    page.chart->SetBounds({0.0f, 0.0f, 600.0f, 316.0f}, false);
    page.chart->SetDurationShown(30);
    page.chart->SetShowDate(true);
    page.Play();
    page.chart->OnAnimationTick();
    struct Case {
        const char* zone;
        bool localDisplay;
        std::vector<std::string> times;
    };
    // "00:00:00" 50 wide over a 600 wide plot: at most 8 lines, so a 30 s
    // page takes one every 5 s. Under GMT the UTC reading, under local time
    // the PC's, a zone of parts of an hour too.
    const Case cases[] = {
        {"UTC", false, {"12:00:00", "11:59:55", "11:59:50", "11:59:45", "11:59:40", "11:59:35", "11:59:30"}},
        {"Europe/Berlin", false, {"12:00:00", "11:59:55", "11:59:50", "11:59:45", "11:59:40", "11:59:35", "11:59:30"}},
        {"Europe/Berlin", true, {"13:00:00", "12:59:55", "12:59:50", "12:59:45", "12:59:40", "12:59:35", "12:59:30"}},
        {"Asia/Kathmandu", true, {"17:45:00", "17:44:55", "17:44:50", "17:44:45", "17:44:40", "17:44:35", "17:44:30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + (c.localDisplay ? " local" : " GMT"));
        TestSupport::TimeZoneGuard zone(c.zone);
        page.app.localDisplay = c.localDisplay;
        Draw();
        std::vector<std::string> times = Texts(":");
        std::erase_if(times, [](const std::string& text) { return text.size() != 8; });
        EXPECT_EQ(times, c.times);
        EXPECT_EQ(Texts(StationDate()).size(), c.times.size());
        const auto lines = renderer.CallsNamed("DrawPlainLine");
        ASSERT_GE(lines.size(), 3u);
        EXPECT_NEAR(lines[1].points[0].x, 600.0f, 1e-3);
        EXPECT_EQ(lines[1].width, 0.5f);
        EXPECT_EQ(lines[0].argb >> 24, 0x40u);
        EXPECT_EQ(lines[1].argb >> 24, 0x80u);
        // Time and date labels both: the lines end two label heights up,
        // above the labels' clearance from the plot's border.
        EXPECT_EQ(lines[1].points[1].y, 300.0f - 2.0f - 32.0f);
        // The newest label, moved in from the right edge, stays clear of the
        // border line there.
        for (const TestSupport::RendererCall& call : renderer.CallsNamed("DrawTextLayout"))
            EXPECT_LE(call.points.at(0).x + static_cast<float>(call.string.size()) * 6.25f, 600.0f - 1.0f)
                << TrendNarrow(call.string);
    }
}

TEST_F(TrendChartTest, APaintWhileTheWorkerHoldsTheLockLeavesTheChart)
{
    page.Play();
    AddWorkerRun(101, u"T101", u"Tank");
    Feed(60);
    NotifyTrendCharts();
    {
        std::unique_lock lock(page.chart->GetLock());
        Draw();
        // Not even the scroll bar.
        for (const char* name : {"FillRectangle", "DrawRectangle", "DrawPlainLine", "DrawTextLayout"}) {
            EXPECT_TRUE(renderer.CallsNamed(name).empty()) << name;
        }
    }
    Draw();
    EXPECT_FALSE(renderer.calls.empty());
}

// Curves are clipped to the plot, time labels lie whole inside it, clear of
// its border, and the legend keeps to the plot and leaves the curves the
// room below it.
TEST_F(TrendChartTest, CurvesLabelsAndTheLegendKeepToThePlot)
{
    page.app.textLayoutFactory = [](const StringBuffer& text, const Font& font, float maxWidth, bool) {
        return ObjectRef<ITextLayout>::Adopt(new TestSupport::FixedTextLayout(text, font, maxWidth, 6.25f, 16.0f));
    };
    page.chart = MakeObject<GroupChart>();
    page.chart->SetBounds({0.0f, 0.0f, 300.0f, 316.0f}, false);
    page.chart->SetDurationShown(30);
    page.chart->SetShowDate(true);
    page.Play();
    TrendChartChannelRun* run
        = AddWorkerRun(101, u"T101", u"A title much longer than the plot of this small chart is wide");
    run->SetLineColor(Color::ColorTrendLine01);
    Feed(60);
    NotifyTrendCharts();
    page.chart->OnAnimationTick();
    page.chart->OnAnimationTick();
    Draw();

    const Rect plot(page.chart->GetPlotLeft(), 0.0f, page.chart->GetPlotRight() - page.chart->GetPlotLeft(),
                    page.chart->GetPlotBottom());
    bool clipped = false;
    bool curveDrawn = false;
    for (const TestSupport::RendererCall& call : renderer.calls) {
        if (call.name == "PushClipRect" && call.rect == plot)
            clipped = true;
        if (call.name == "PopClip")
            clipped = false;
        if (call.name == "DrawGeometry") {
            curveDrawn = true;
            EXPECT_TRUE(clipped) << "a curve outside the plot's clip";
        }
    }
    EXPECT_TRUE(curveDrawn);
    // Every text drawn (labels, legend) lies inside the plot, but the common
    // scale's labels in the margin left of it; the layouts are gone after
    // the paint, their width is the characters' (6.25 each).
    for (const TestSupport::RendererCall& call : renderer.CallsNamed("DrawTextLayout")) {
        const float x = call.points.at(0).x;
        const float width = static_cast<float>(call.string.size()) * 6.25f;
        if (x + width <= plot.x + 0.01f) {
            EXPECT_GE(x, 0.0f) << TrendNarrow(call.string);
            continue;
        }
        EXPECT_GE(x, plot.x - 0.01f) << TrendNarrow(call.string);
        EXPECT_LE(x + width, plot.GetRight() + 0.01f) << TrendNarrow(call.string);
        // A time or date label keeps clear of the plot's border line.
        if (call.points.at(0).y > plot.y + plot.height / 2) {
            EXPECT_GE(x, plot.x + 1.0f) << TrendNarrow(call.string);
            EXPECT_LE(x + width, plot.GetRight() - 1.0f) << TrendNarrow(call.string);
            EXPECT_LE(call.points.at(0).y + 16.0f, plot.GetBottom() - 1.0f) << TrendNarrow(call.string);
        }
    }
    // The legend's row was shortened to the plot.
    EXPECT_EQ(Texts("A title much longer than the plot of this small chart is wide").size(), 0u);
    EXPECT_EQ(Texts("...").size(), 1u);
}

// Curves without an axis of their own are read against one scale left of
// the plot: their values where their ranges agree, else the share of each
// range, which the legend then names.
TEST_F(TrendChartTest, CurvesWithoutTheirOwnAxesShareAScaleLeftOfThePlot)
{
    struct Case {
        const char* name;
        float secondTop;
        std::vector<std::string> labels;
        std::string legendRange;
    };
    const Case cases[] = {
        {"one range", 100.0f, {"   -100 -", "      0 -", "    100 -"}, ""},
        {"two ranges", 200.0f, {"    0 % -", "   50 % -", "  100 % -"}, "(-100 - 200)"},
    };
    page.chart->SetDurationShown(30);
    page.Play();
    page.chart->AddChannelRun(RunSettings(101, u"T101", u"Tank", -100.0f, 100.0f));
    page.chart->AddChannelRun(RunSettings(102, u"T102", u"Pump", -100.0f, 100.0f));
    NotifyTrendCharts();
    Feed(60);
    NotifyTrendCharts();
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        page.chart->GetRun(1)->SetTopValue(one.secondTop);
        renderer.calls.clear();
        Draw();
        EXPECT_GT(page.chart->GetPlotLeft(), page.chart->GetX());
        for (const std::string& label : one.labels)
            EXPECT_EQ(Texts(label).size(), 1u) << label;
        if (!one.legendRange.empty()) {
            EXPECT_EQ(Texts(one.legendRange).size(), 1u);
        }
        // Both curves are read against it.
        std::size_t axes = 0;
        for (const auto& graphic : page.chart->GetDrawnTextRecord().GetGraphics())
            axes += graphic.name.View().starts_with(u"axis ") ? 1 : 0;
        EXPECT_EQ(axes, 2u);
    }
}

TEST_F(TrendChartTest, APlotUnderOnePixelDrawsNoCurve)
{
    page.Play();
    AddWorkerRun(101, u"T101", u"Tank");
    Feed(60);
    NotifyTrendCharts();
    page.chart->SetBounds({0.0f, 0.0f, 0.5f, 316.0f}, false);
    // The first tick takes the repaint the new run asked for; the second
    // measures the time a pixel stands for.
    page.chart->OnAnimationTick();
    page.chart->OnAnimationTick();
    Draw();
    EXPECT_TRUE(renderer.CallsNamed("DrawGeometry").empty());
}

// Chunks from another thread while the GUI side merges, ticks and paints;
// run once under ThreadSanitizer.
TEST_F(TrendChartTest, ChunksFromAThreadWhileTheChartMergesAndPaints)
{
    page.Play();
    std::atomic<bool> done{false};
    std::thread worker([this, &done] {
        for (uint32_t c = 0; c < 4; ++c)
            page.chart->AddChannelRun(RunSettings(200 + c, u"T", u"Stress"));
        int64_t t = TrendPage::NowMs() - 600'000;
        for (int round = 0; round < 300; ++round) {
            auto chunk = MakeChunk(t, t + 990, 10, [](int k, int64_t time) { return k + (time % 1000) / 10.0; });
            page.chart->ReceiveTrendChunk(*chunk);
            (void)page.chart->GetRunsSize();
            (void)page.chart->GetRunInfo(2);
            t += 1000;
        }
        done = true;
    });
    int rounds = 0;
    while (!done.load() || rounds < 10) {
        NotifyTrendCharts();
        page.chart->OnAnimationTick();
        Draw();
        ++rounds;
    }
    worker.join();
    NotifyTrendCharts();
    EXPECT_EQ(page.chart->GetRunCount(), 4u);
    auto* history = dynamic_cast<LogValueHistory*>(page.chart->GetChannelHistory(200).Get());
    ASSERT_NE(history, nullptr);
    EXPECT_FALSE(history->GetPoints().empty());
    EXPECT_TRUE(history->GetReceived().empty());
}

// Twelve pens: the legend sets its rows in columns and keeps within a third
// of the plot, and every row still names its pen.
TEST_F(TrendChartTest, ATwelvePenLegendLeavesThePlotTwoThirdsAtLeast)
{
    page.app.textLayoutFactory = [](const StringBuffer& text, const Font& font, float maxWidth, bool) {
        return ObjectRef<ITextLayout>::Adopt(new TestSupport::FixedTextLayout(text, font, maxWidth, 6.25f, 16.0f));
    };
    page.chart = MakeObject<GroupChart>();
    page.chart->SetBounds({0.0f, 0.0f, 410.0f, 300.0f}, false);
    page.chart->SetShowLegend(true);
    page.Play();
    for (uint32_t channel = 1001; channel <= 1012; ++channel)
        AddWorkerRun(channel, u"ME-TEMP", u"Main engine cooling");
    Feed(60);
    NotifyTrendCharts();
    page.chart->OnAnimationTick();
    Draw();
    const Rect plot(page.chart->GetPlotLeft(), 0.0f, page.chart->GetPlotRight() - page.chart->GetPlotLeft(),
                    page.chart->GetPlotBottom());
    std::optional<Rect> legend;
    for (const TestSupport::RendererCall& call : renderer.CallsNamed("DrawRectangle")) {
        if (call.radius == 5.0f)
            legend = call.rect;
    }
    ASSERT_TRUE(legend.has_value());
    const float over = std::max(0.0f, std::min(legend->GetRight(), plot.GetRight()) - std::max(legend->x, plot.x))
        * std::max(0.0f, std::min(legend->GetBottom(), plot.GetBottom()) - std::max(legend->y, plot.y));
    EXPECT_LE(over, plot.width * plot.height / 3.0f);
    EXPECT_EQ(Texts(" ME-TEMP").size(), 12u);
    // The checks read the same box and rows from the chart's own account.
    const DrawnTextRecord& drawn = page.chart->GetDrawnTextRecord();
    ASSERT_EQ(drawn.GetCovers().size(), 1u);
    EXPECT_EQ(drawn.GetCovers()[0].box, *legend);
    EXPECT_EQ(std::count_if(drawn.GetTexts().begin(), drawn.GetTexts().end(),
                            [](const DrawnTextRecord::Text& text) {
                                return TrendNarrow(std::u16string(text.text.View())).starts_with(" ME-TEMP");
                            }),
              12);
}

// Every pen's legend row and axis labels, and the time labels, read 4.5:1
// on the chart's background in each scheme, in the pen's hue.
TEST_F(TrendChartTest, LegendAndAxisTextsReadOnTheChartsBackgroundInEveryScheme)
{
    page.chart->SetShowLegend(true);
    page.Play();
    const Color pens[] = {
        Color::ColorTrendLine01, Color::ColorTrendLine02, Color::ColorTrendLine03, Color::ColorTrendLine04,
        Color::ColorTrendLine05, Color::ColorTrendLine06, Color::ColorTrendLine07, Color::ColorTrendLine08,
        Color::ColorTrendLine09, Color::ColorTrendLine10, Color::ColorTrendLine11, Color::ColorTrendLine12,
    };
    for (uint32_t i = 0; i < std::size(pens); ++i) {
        TrendChartChannelRun* run = AddWorkerRun(101 + i, u"T", u"Tank");
        run->SetLineColor(pens[i]);
        run->SetShowYAxisInterval(i < 2);
    }
    Feed(600, 5000);
    NotifyTrendCharts();
    page.chart->OnAnimationTick();
    for (uint32_t theme = 0; theme < 3; ++theme) {
        SCOPED_TRACE(theme);
        page.app.selectedTheme = theme;
        Draw();
        const uint32_t background = page.table->GetArgb(page.chart->GetTrendBackGroundColor(), theme);
        const auto texts = renderer.CallsNamed("DrawTextLayout");
        ASSERT_GT(texts.size(), 12u);
        for (const TestSupport::RendererCall& call : texts) {
            const double ratio = TextContrast::Ratio(TextContrast::LuminanceOfArgb(call.argb),
                                                     TextContrast::LuminanceOfArgb(background));
            EXPECT_GE(ratio, TextContrast::kMinTextRatio) << TrendNarrow(call.string);
        }
    }
}

// The Trends page's group charts at dusk and night: red and dark red,
// magenta and purple, blue and dark blue, orange and olive dimmed to one
// colour each once they were made to stand out from the dark plot.
TEST_F(TrendChartTest, TwelveCurvesOfOneChartAreToldApartInEveryScheme)
{
    page.chart->SetShowLegend(true);
    page.Play();
    const Color pens[] = {
        Color::ColorTrendLine01, Color::ColorTrendLine02, Color::ColorTrendLine03, Color::ColorTrendLine04,
        Color::ColorTrendLine05, Color::ColorTrendLine06, Color::ColorTrendLine07, Color::ColorTrendLine08,
        Color::ColorTrendLine09, Color::ColorTrendLine10, Color::ColorTrendLine11, Color::ColorTrendLine12,
    };
    for (uint32_t i = 0; i < std::size(pens); ++i)
        AddWorkerRun(101 + i, u"T", u"Tank")->SetLineColor(pens[i]);
    Feed(600, 5000);
    NotifyTrendCharts();
    page.chart->OnAnimationTick();
    for (int32_t theme = ColorTable::kThemeDay; theme <= ColorTable::kThemeNight; ++theme) {
        SCOPED_TRACE(theme);
        page.app.selectedTheme = theme;
        Draw();
        const uint32_t background = page.table->GetArgb(page.chart->GetTrendBackGroundColor(), theme);
        std::vector<uint32_t> traces;
        std::vector<DrawnTextRecord::Graphic> curves;
        std::vector<DrawnTextRecord::Graphic> swatches;
        for (const auto& graphic : page.chart->GetDrawnTextRecord().GetGraphics()) {
            if (graphic.name.View().starts_with(u"trace ")) {
                traces.push_back(graphic.argb);
                curves.push_back(graphic);
            } else if (graphic.name.View().starts_with(u"legend swatch ")) {
                swatches.push_back(graphic);
            }
        }
        ASSERT_EQ(traces.size(), std::size(pens));
        ASSERT_EQ(swatches.size(), std::size(pens));
        // On the dark plots of dusk and night thin lines are told apart by
        // their hue, and past the hues by a dash, legend and plot alike.
        const bool dark = TextContrast::LuminanceOfArgb(background) < ColorDifference::kDarkGroundLuminance;
        EXPECT_EQ(dark, theme >= ColorTable::kThemeDawn);
        for (std::size_t i = 0; i < curves.size(); ++i) {
            EXPECT_EQ(swatches[i].argb, curves[i].argb) << i + 1;
            EXPECT_EQ(swatches[i].dashed, curves[i].dashed) << i + 1;
            const auto stroked = renderer.CallsNamed("DrawGeometry");
            EXPECT_TRUE(std::any_of(stroked.begin(), stroked.end(),
                                    [&](const TestSupport::RendererCall& call) {
                                        return call.argb == curves[i].argb && call.stroke.dashed == curves[i].dashed;
                                    }))
                << "curve " << i + 1 << " stroked as recorded";
            const auto legend = renderer.CallsNamed(curves[i].dashed ? "DrawLine" : "DrawPlainLine");
            EXPECT_TRUE(std::any_of(legend.begin(), legend.end(),
                                    [&](const TestSupport::RendererCall& call) {
                                        return call.argb == curves[i].argb
                                            && (!curves[i].dashed
                                                || call.lineStyle == static_cast<int>(LineStyle::Dashed));
                                    }))
                << "swatch " << i + 1 << " stroked as its curve";
            if (!dark) {
                EXPECT_FALSE(curves[i].dashed) << i + 1;
                continue;
            }
            for (std::size_t j = i + 1; j < curves.size(); ++j)
                EXPECT_FALSE(ColorDifference::HueFamily(curves[i].argb) == ColorDifference::HueFamily(curves[j].argb)
                             && curves[i].dashed == curves[j].dashed)
                    << i + 1 << " and " << j + 1 << " of one hue drawn alike";
        }
        for (std::size_t i = 0; i < traces.size(); ++i) {
            EXPECT_GE(TextContrast::Ratio(TextContrast::LuminanceOfArgb(traces[i]),
                                          TextContrast::LuminanceOfArgb(background)),
                      TextContrast::kMinGraphicRatio)
                << i + 1;
            for (std::size_t j = i + 1; j < traces.size(); ++j)
                EXPECT_GE(ColorDifference::DeltaE(traces[i], traces[j]), ColorDifference::kMinCurveDifference)
                    << i + 1 << " and " << j + 1;
        }
        // The legend's rows are told apart as their curves are.
        std::vector<uint32_t> rows;
        for (const TestSupport::RendererCall& call : renderer.CallsNamed("DrawTextLayout")) {
            // " %-10s %05d - %s": tag, channel 00101 .. 00112, title.
            if (TrendNarrow(call.string).find(" 001") != std::string::npos)
                rows.push_back(call.argb);
        }
        ASSERT_EQ(rows.size(), std::size(pens));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (std::size_t j = i + 1; j < rows.size(); ++j)
                EXPECT_GE(ColorDifference::DeltaE(rows[i], rows[j]), ColorDifference::kMinCurveDifference)
                    << "rows " << i + 1 << " and " << j + 1;
        }
    }
}

// A window of days moves on a pixel only every few minutes: rows that come
// between are drawn when they are merged, also after a paint that came
// between their chunk and the merge.
TEST_F(TrendChartTest, NewRowsAreDrawnWhenMergedInALongWindow)
{
    page.chart->SetDurationShown(3 * 86'400);
    page.Play();
    TrendChartChannelRun* run = AddWorkerRun(101, u"T101", u"Tank");
    ASSERT_NE(run, nullptr);
    Feed(600);
    NotifyTrendCharts();
    page.chart->OnAnimationTick();
    Draw();
    ASSERT_GT(run->GetPoints().size(), 1u);

    page.AdvanceSeconds(4);
    Feed(4);
    page.chart->OnAnimationTick();
    Draw();
    const std::size_t before = run->GetPoints().size();
    page.project.invalidations.clear();
    NotifyTrendCharts();
    EXPECT_FALSE(page.project.invalidations.empty());
    Draw();
    EXPECT_GT(run->GetPoints().size(), before);
}
