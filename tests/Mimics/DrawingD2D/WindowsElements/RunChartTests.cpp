/*
 * Exercises the chart through its public calls on a page whose time stands still until a test
 * moves it. A typical test starts playing, lets cycles and ticks run, acts on the chart, and then
 * reads back the visible window, the runs, the plotted points or the recorded invalidations. The
 * fixture supplies one page and a recorder of failed checks, and a recorded check fails the test
 * at its end even if the test's own expectations held. Two table-driven tests build a fresh page
 * for each case, so that zoom, scrolling and drawn state do not carry over.
 */
#include "Mimics/DrawingD2D/WindowsElements/RunChartTestSupport.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;
using RunChartTests::kSecond;

namespace {

// Keeps the order in which the type lists its descriptors, so the comparisons below fail on a
// changed order as well as on a missing or an extra name.
std::vector<std::u16string> Names(const TypeDescriptor& type)
{
    std::vector<std::u16string> names;
    for (const PropertyDescriptor* pd : type.GetDescriptors())
        names.emplace_back(pd->GetName());
    return names;
}

// The caller owns the returned reference. A test that passes a temporary straight to the chart
// relies on the chart keeping a reference of its own.
ObjectRef<RunChartRun> MakeRun(uint32_t channel)
{
    ObjectRef<RunChartRun> run = MakeObject<RunChartRun>();
    run->SetChannelNumber(channel);
    return run;
}

class RunChartTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // ADD_FAILURE does not stop the loop, so each recorded expression is listed. The
        // conversion narrows character by character, which is exact for the ASCII text of an
        // expression.
        for (const std::u16string& expression : reports.Expressions())
            ADD_FAILURE() << "unexpected failed check " << std::string(expression.begin(), expression.end());
    }

    ScrollBar& Bar() { return *page.chart->GetCurrentScrollBar(); }
    // Reads the steered clock through the hook that the page installed, so it stays the same until
    // a test moves the time.
    int64_t Now() const { return ChannelValueHistory::Now(); }
    void Window(int64_t& start, int64_t& end) const { page.chart->ComputeVisibleWindow(Now(), start, end); }

    // Declared before page, so it exists before the page is built and outlives it.
    TestSupport::RecordingFatalReporter reports;
    RunChartTests::ChartPage page;
};

TEST_F(RunChartTest, RegisteredAsThePageFilesNameThem)
{
    const char16_t chart[] = u"Trending";
    // The lookup takes a begin and an end pointer: 8 is the length of the name without its closing
    // zero, as are 11, 30 and 9 for the other names looked up this way.
    EXPECT_EQ(TypeDescriptor::FindTypeDescriptorByName(chart, chart + 8), &RunChart::StaticType);
    EXPECT_EQ(RunChart::StaticType.GetBase(), &MovableSizableRectangularElement::StaticType);
    EXPECT_EQ(
        Names(RunChart::StaticType),
        (std::vector<std::u16string>{u"DurationShown", u"DurationStored", u"BorderColor", u"FillColor", u"ShowLegend",
                                     u"LegendFontSize", u"ShowTime", u"ScrollBarSize", u"SmoothScrolling", u"Runs",
                                     u"ScrollBarFillColor", u"ScrollButtonFillColor", u"ScrollArrowFillColor"}));
    const char16_t run[] = u"TrendingRun";
    EXPECT_EQ(TypeDescriptor::FindTypeDescriptorByName(run, run + 11), &RunChartRun::StaticType);
    EXPECT_EQ(Names(RunChartRun::StaticType),
              (std::vector<std::u16string>{u"RunShown", u"Title", u"TAGName", u"LineColor", u"LineWidth", u"FillColor",
                                           u"FillPattern", u"FillPatternColor", u"Value", u"BottomValue", u"TopValue",
                                           u"ChannelNumber", u"SamplingInterval", u"PredictNextValue", u"AnglePlot",
                                           u"ShowYAxisInterval", u"AutoScale"}));
    EXPECT_FALSE(RunChartRun::TAGNamePD.GetBrowsableFlag());
    EXPECT_FALSE(RunChartRun::ValuePD.GetBrowsableFlag());
    EXPECT_FALSE(RunChartRun::SamplingIntervalPD.GetBrowsableFlag());
    const char16_t binding[] = u"TimestampedChannelValueBinding";
    EXPECT_EQ(TypeDescriptor::FindTypeDescriptorByName(binding, binding + 30),
              &TimestampedChannelValueBinding::StaticType);
    EXPECT_EQ(Names(TimestampedChannelValueBinding::StaticType), (std::vector<std::u16string>{u"ChannelNumber"}));
}

TEST_F(RunChartTest, LineColorReachesBorderColorAndDurationsHaveAFloor)
{
    const char16_t name[] = u"LineColor";
    EXPECT_EQ(page.chart->FindPropertyDescriptor(name, name + 9), &RunChart::BorderColorPD);
    // One value just under the floor and one at zero: both must come back as 2, so neither is kept
    // or refused with the old value left in place.
    page.chart->SetDurationShown(1);
    page.chart->SetDurationStored(0);
    EXPECT_EQ(page.chart->GetDurationShown(), 2u);
    EXPECT_EQ(page.chart->GetDurationStored(), 2u);
}

TEST_F(RunChartTest, WheelZoomsByFifthsBetweenTwoSecondsAndDurationStored)
{
    page.Play();
    page.Advance(1000);
    const float middle = page.chart->GetWidth() * 0.5f;
    const float y = 100.0f;
    std::vector<int64_t> pages;
    // From 30 s, each notch leaves four fifths: 24 s, 19.2 s and so on. Twelve notches give about
    // 2.06 s and the thirteenth would fall below 2 s, so twenty are enough to reach the floor and
    // stay there.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(page.chart->OnMouseWheel(&page.window, true, middle, y, 120));
        pages.push_back(Bar().GetPageSize());
    }
    EXPECT_EQ(pages[0], 24 * kSecond);
    EXPECT_EQ(pages[1], 19'200'000'000);
    EXPECT_EQ(pages.back(), 2 * kSecond);
    // Less or equal, not strictly less, because the page size repeats once the floor is reached.
    for (std::size_t i = 1; i < pages.size(); ++i)
        EXPECT_LE(pages[i], pages[i - 1]);
    // Going from 2 s to 300 s is a growth of 150 times; the notches left over after that must not
    // push the page beyond the stored duration.
    for (int i = 0; i < 40; ++i)
        page.chart->OnMouseWheel(&page.window, true, middle, y, -120);
    EXPECT_EQ(Bar().GetPageSize(), 300 * kSecond);
    // Not playing, or outside: not handled; inside but over the scroll bar: handled, no effect.
    EXPECT_FALSE(page.chart->OnMouseWheel(&page.window, false, middle, y, 120));
    // The chart is 616 wide and 316 high, so x = 700 lies outside it, while y = 310 in the next
    // check is still inside, near the lower edge where the scroll bar is.
    EXPECT_FALSE(page.chart->OnMouseWheel(&page.window, true, 700.0f, y, 120));
    EXPECT_TRUE(page.chart->OnMouseWheel(&page.window, true, middle, 310.0f, 120));
    EXPECT_EQ(Bar().GetPageSize(), 300 * kSecond);
}

TEST_F(RunChartTest, ZoomKeepsThePresentOrThePointUnderThePointer)
{
    // A false flag means that this edge is not checked, not that the opposite is expected. The
    // middle case therefore only proves that the width changed.
    struct Case {
        const char* name;
        TrendZoomAction action;
        bool followsPresent;
        bool keepsStart;
    };
    const Case cases[] = {
        {"right edge in", TrendZoomAction::ZoomRightIn, true, false},
        {"left edge in", TrendZoomAction::ZoomLeftIn, false, true},
        {"middle in", TrendZoomAction::ZoomMiddleIn, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page puts the shared clocks back to their start and begins with the default
        // window, so no case inherits the zoom of the one before.
        RunChartTests::ChartPage local;
        local.Play();
        local.Advance(60'000);
        int64_t start = 0;
        int64_t end = 0;
        local.chart->ComputeVisibleWindow(ChannelValueHistory::Now(), start, end);
        local.chart->Zoom(&local.window, c.action);
        // Moves the present by 30 ms and runs one tick. An end equal to the new present then shows
        // that the window follows it, and did not merely happen to end there when the zoom was
        // made.
        local.Advance(30);
        int64_t newStart = 0;
        int64_t newEnd = 0;
        local.chart->ComputeVisibleWindow(ChannelValueHistory::Now(), newStart, newEnd);
        if (c.followsPresent) {
            EXPECT_EQ(newEnd, ChannelValueHistory::Now());
        }
        if (c.keepsStart) {
            EXPECT_EQ(newStart, start);
        }
        EXPECT_NE(newEnd - newStart, end - start);
    }
}

TEST_F(RunChartTest, ZoomResetReturnsToTheLastSecondsFollowingThePresent)
{
    ObjectRef<RunChartRun> run = MakeRun(1001);
    page.chart->InsertRun(0, run.Get());
    page.reader.SetValue(1001, 1.0);
    page.Play();
    page.Advance(120'000);
    // Scrolled back: the thumb leaves the end.
    ASSERT_TRUE(Bar().ScrollBackward(50 * kSecond));
    page.Advance(1000);
    int64_t start = 0;
    int64_t end = 0;
    Window(start, end);
    // The scroll went back 50 s; 10 s of slack keeps the check independent of how the window moves
    // during the second that passed since. It shows that the window really had left the present
    // before the reset.
    EXPECT_LT(end, Now() - 40 * kSecond);
    page.chart->Zoom(&page.window, TrendZoomAction::ZoomReset);
    page.Advance(30);
    Window(start, end);
    EXPECT_EQ(end, Now());
    EXPECT_EQ(end - start, 30 * kSecond);
}

TEST_F(RunChartTest, PlayModeRunColoursWrapAfterTwelve)
{
    page.Play();
    // Thirteen runs for twelve colours: index 11 takes the last one and index 12 starts again with
    // the first. They share one channel number, so the colour follows the order of adding and not
    // the channel.
    for (uint32_t i = 0; i < 13; ++i)
        page.chart->AddPlayModeRun(MakeRun(1001).Get());
    const auto& runs = page.chart->GetPlayModeRuns();
    ASSERT_EQ(runs.size(), 13u);
    EXPECT_EQ(runs[0]->GetLineColor(), Color::ColorTrendLine01);
    EXPECT_EQ(runs[11]->GetLineColor(), Color::ColorTrendLine12);
    EXPECT_EQ(runs[12]->GetLineColor(), Color::ColorTrendLine01);
}

TEST_F(RunChartTest, StoppingDropsPlayModeRunsAndARestartHasDesignRunsOnly)
{
    ObjectRef<RunChartRun> design = MakeRun(1001);
    page.chart->InsertRun(0, design.Get());
    page.Play();
    EXPECT_NE(design->GetHistory(), nullptr);
    page.chart->AddChannelRunWithRange(1002, false, 0.0f, 50.0f, false, true);
    page.chart->AddChannelRun(1003, false, true);
    EXPECT_EQ(page.chart->GetPlayModeRuns().size(), 2u);
    EXPECT_EQ(page.chart->GetAxisColumnCount(), 1);
    EXPECT_EQ(page.chart->GetPlayModeRuns()[0]->GetBottomValue(), 0.0f);
    EXPECT_EQ(page.chart->GetPlayModeRuns()[0]->GetTopValue(), 50.0f);
    // Stopping treats the two kinds of run differently: the runs added while playing are dropped
    // together with their axis column, while the design run stays in the chart and only gives up
    // its history.
    page.Stop();
    EXPECT_TRUE(page.chart->GetPlayModeRuns().empty());
    EXPECT_EQ(page.chart->GetAxisColumnCount(), 0);
    EXPECT_EQ(design->GetHistory(), nullptr);
    page.Play();
    EXPECT_TRUE(page.chart->GetPlayModeRuns().empty());
    EXPECT_EQ(page.chart->GetRunCount(), 1u);
    // A restart has to fetch the history anew, since the stop had cleared it.
    EXPECT_NE(design->GetHistory(), nullptr);
}

TEST_F(RunChartTest, AnAxisFlagChangedAfterJoiningCountsAndLeavesNothingBehind)
{
    ObjectRef<RunChartRun> design = MakeRun(1001);
    page.chart->InsertRun(0, design.Get());
    page.Play();
    page.chart->AddChannelRunWithRange(1002, false, 0.0f, 50.0f, false, true);
    // The reference is good only while the chart keeps the run. The Stop further down drops the
    // run, and played is not used after that.
    RunChartRun& played = *page.chart->GetPlayModeRuns()[0];
    struct Step {
        const char* what;
        RunChartRun* run;
        bool show;
        int32_t columns;
    };
    // The steps build on each other, starting from one column for the played run. Showing the
    // design axis makes 2, hiding the played one 1, hiding the design one 0, and showing the
    // played one again 1.
    const Step steps[] = {
        {"the design run shows its axis after it joined", design.Get(), true, 2},
        {"the played run hides its axis after it joined", &played, false, 1},
        {"the design run hides it again", design.Get(), false, 0},
        {"the played run shows it again", &played, true, 1},
    };
    for (const Step& step : steps) {
        step.run->SetShowYAxisInterval(step.show);
        EXPECT_EQ(page.chart->GetAxisColumnCount(), step.columns) << step.what;
        // The plot gives way to the axes shown, and only to them.
        EXPECT_EQ(page.chart->GetStartSignalArea(),
                  page.chart->GetX() + static_cast<float>((step.columns + 1) / 2) * page.chart->GetAxisLabelWidth())
            << step.what;
    }
    // Both runs now show an axis, so the two ways out, removal of a design run and the drop at a
    // stop, each have a column to give back.
    design->SetShowYAxisInterval(true);
    page.chart->RemoveRun(0);
    page.Stop();
    EXPECT_EQ(page.chart->GetAxisColumnCount(), 0) << "the runs that left take their axes with them";
    EXPECT_EQ(page.chart->GetStartSignalArea(), page.chart->GetX());
}

TEST_F(RunChartTest, ARangeAboveTheDefaultTopIsTakenWhole)
{
    page.Play();
    // The new bottom lies above the top that a fresh run starts with. If the bottom were limited
    // by that old top before the new one was set, 200 would be lost.
    page.chart->AddChannelRunWithRange(1002, false, 200.0f, 300.0f, false, false);
    const RunChartRun& run = *page.chart->GetPlayModeRuns()[0];
    EXPECT_EQ(run.GetBottomValue(), 200.0f);
    EXPECT_EQ(run.GetTopValue(), 300.0f);
}

TEST_F(RunChartTest, ChangingDurationStoredWhilePlayingRemovesPlayModeRuns)
{
    page.Play();
    page.chart->AddChannelRun(1001, false, false);
    page.chart->SetDurationStored(600);
    EXPECT_TRUE(page.chart->GetPlayModeRuns().empty());
    // The scroll bar counts in nanoseconds, so 600 stored seconds become a maximum of 600 *
    // kSecond.
    EXPECT_EQ(Bar().GetMaximum(), 600 * kSecond);
}

TEST_F(RunChartTest, ATickRedrawsOnlyOnceTheCurvesMoveAPixel)
{
    struct Case {
        const char* name;
        bool smooth;
        int64_t pixelMs; // 30 s over 616 pixels: about 48.7 ms a pixel
    };
    const Case cases[] = {{"whole pixel", false, 49}, {"half pixel", true, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunChartTests::ChartPage local;
        local.chart->SetSmoothScrolling(c.smooth);
        local.Play();
        // No hand-offs, so no new samples arrive and the passing of time alone can cause a redraw.
        local.Advance(1000, false);
        // A frame was drawn: the previous window end is now.
        TestSupport::RecordingRenderer renderer;
        local.chart->Draw(renderer, local.Context());
        // Drops the requests made by starting and by the earlier ticks, so the counts below belong
        // to the two ticks that follow.
        local.project.invalidations.clear();
        // The clock is moved directly because Advance would run ticks on the way. For a whole
        // pixel the ticks fall at 47 and 50 ms, either side of 48.7; for half a pixel at 23 and 26
        // ms, either side of 24.35.
        RunChartTests::SteeredMonotonicNs() += (c.pixelMs - 2) * 1'000'000;
        local.chart->OnAnimationTick();
        const std::size_t quiet = local.project.invalidations.size();
        RunChartTests::SteeredMonotonicNs() += 3 * 1'000'000;
        local.chart->OnAnimationTick();
        EXPECT_EQ(quiet, 0u);
        ASSERT_EQ(local.project.invalidations.size(), 1u);
        // The whole chart.
        EXPECT_EQ(Rect::FromPoints(local.project.invalidations[0].points.data(), 4), local.chart->GetRect());
    }
}

TEST_F(RunChartTest, AZoneOffsetChangeMidRunKeepsTheCurvesMoving)
{
    // The collector dates samples with the offset it took when made; the
    // host changing its zone (daylight saving) moves neither samples nor
    // the chart's present.
    ObjectRef<RunChartRun> run = MakeRun(1001);
    page.chart->InsertRun(0, run.Get());
    page.reader.SetValue(1001, 10.0);
    page.Play();
    page.Advance(5000);
    TestSupport::RecordingRenderer renderer;
    page.chart->Draw(renderer, page.Context());
    // Changed after samples have been taken and a frame drawn, so the samples that follow must
    // line up with those made under the earlier offset.
    page.app.timeZoneOffsetMinutes = -120;
    for (int frame = 0; frame < 4; ++frame) {
        page.reader.SetValue(1001, 20.0 + frame);
        page.Advance(1000);
        // Off the hand-off: a sample at the window's end is not plotted yet.
        page.Advance(10);
        page.chart->Draw(renderer, page.Context());
        const auto& samples = run->GetHistory()->GetSamples();
        ASSERT_GE(samples.size(), 2u);
        EXPECT_LT(samples[samples.size() - 2].timeNs, samples.back().timeNs);
        EXPECT_EQ(run->GetLastSampleTime(), samples.back().timeNs);
        // The newest point sits at the present, not an hour off the plot.
        EXPECT_NEAR(run->GetPoints().back().x, page.chart->GetEndSignalArea(), 1.0f);
    }
}

TEST_F(RunChartTest, LabelLayoutsAreDroppedEveryTenSecondsWhilePlaying)
{
    TestSupport::RecordingRenderer renderer;
    page.Play();
    page.Advance(5'000);
    page.chart->Draw(renderer, page.Context());
    // Without this check the zero expected after the timer would also pass if drawing had cached
    // nothing.
    EXPECT_GT(page.chart->GetCachedLayoutCount(), 0u);
    // The refresh runs on the scheduler and not on the steered clocks, so Advance would not set it
    // off.
    page.scheduler.AdvanceBy(RunChart::kRefreshIntervalMs);
    EXPECT_EQ(page.chart->GetCachedLayoutCount(), 0u);
    // Stopped: the layouts stay.
    page.chart->Draw(renderer, page.Context());
    page.Stop();
    // Read after Stop, so the comparison covers just the timer period and not what stopping itself
    // may do to the layouts.
    const std::size_t kept = page.chart->GetCachedLayoutCount();
    page.scheduler.AdvanceBy(RunChart::kRefreshIntervalMs);
    EXPECT_EQ(page.chart->GetCachedLayoutCount(), kept);
}

TEST_F(RunChartTest, ThePressOnARemoveButtonTakesThatRunOut)
{
    page.Play();
    page.chart->AddChannelRun(1001, false, false);
    page.chart->AddChannelRun(1002, false, false);
    TestSupport::RecordingRenderer renderer;
    page.chart->Draw(renderer, page.Context());
    // Serves only as the key for finding the button. The press below takes this run out of the
    // chart, so the pointer must not be followed afterwards.
    const RunChartRun* second = page.chart->GetPlayModeRuns()[1].Get();
    ASSERT_EQ(page.chart->GetLegendButtons().size(), 2u);
    // Copied, because the press removes the run this entry belongs to, and the release still needs
    // the same position.
    const Rect button = page.chart->GetLegendButtons().at(second);
    Element* capturing = nullptr;
    page.chart->OnMouseDown(&page.window, true, button.x + 1.0f, button.y + 1.0f, capturing);
    // The press makes the chart the capturing element, although the button and its run are gone by
    // then. The cursor stays active until the release reaches the chart.
    EXPECT_EQ(capturing, page.chart.Get());
    ASSERT_EQ(page.chart->GetPlayModeRuns().size(), 1u);
    EXPECT_EQ(page.chart->GetPlayModeRuns()[0]->GetChannelNumber(), 1001u);
    EXPECT_TRUE(page.chart->IsCursorActive());
    page.chart->OnMouseUp(&page.window, true, button.x + 1.0f, button.y + 1.0f);
    EXPECT_FALSE(page.chart->IsCursorActive());
    EXPECT_TRUE(page.chart->IsRedrawRequested());
}

} // namespace

TEST_F(RunChartTest, ASchedulerThatGoesFirstTakesTheRefreshTimerWithIt)
{
    page.Play();
    // The final call must let go of the handle, and with it the entry.
    page.scheduler.Shutdown();
    EXPECT_TRUE(reports.Expressions().empty());
    // Runs one tick with the scheduler already shut down. TearDown then reports a check that
    // failed during it, and the page still has to stop cleanly without its timer.
    page.Advance(30);
}
