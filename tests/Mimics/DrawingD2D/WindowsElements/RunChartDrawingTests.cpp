/*
 * Draws a RunChart on a test page and checks what reaches the renderer: axis labels, legend, time
 * grid, value box, curves and fills. The fixture hands one test-filled history to the chart
 * whatever channel it asks for, so a typical test adds runs, starts play, appends samples timed
 * back from the current chart time and then draws. Text and shapes are read back from a recording
 * renderer that is cleared before each frame, while the last test paints into an image and
 * compares pixels. Checks that fail inside the chart code are collected and turn into test
 * failures at the end.
 */
#include "Mimics/DrawingD2D/WindowsElements/RunChartTestSupport.h"

#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "TestSupport/FixedTextLayout.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// Cuts each UTF-16 unit to one byte. That is enough for ASCII labels and for U+00D7, which becomes
// the single byte \xD7 that the legend test searches for.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string Printf(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A history the test fills; it never trims.
class FilledHistory final : public IChannelValueHistory {
public:
    void AddRef() override { ++_refs; }
    // The count starts at 1 for the ObjectRef that adopts the object, so the last Release deletes
    // it. The private destructor keeps tests from putting a history on the stack, where that
    // delete would be wrong.
    void Release() override
    {
        if (--_refs == 0)
            delete this;
    }
    // Does nothing, so the curve can only come from samples the test added.
    void FillRandom(int64_t, int64_t, float, float) override {}
    int64_t GetSpan() const override { return 300'000; }
    const std::deque<ChannelValueSample>& GetSamples() const override { return samples; }

    std::deque<ChannelValueSample> samples;

private:
    ~FilledHistory() = default;
    int32_t _refs = 1;
};

class RunChartDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        history = ObjectRef<FilledHistory>::Adopt(new FilledHistory());
        // Both arguments are ignored: runs on different channels share this one history and see
        // the same samples.
        page.app.channelValueHistories
            = [this](int32_t, int64_t) { return ObjectRef<IChannelValueHistory>(history.Get()); };
    }
    void TearDown() override
    {
        for (const std::u16string& expression : reports.Expressions())
            ADD_FAILURE() << "unexpected failed check " << Narrow(expression);
    }

    // Adds a page run on channel 1001 behind the runs already there. The order of the two setters
    // depends on the range the run starts with: for 10,000,000 to 10,000,001 the bottom lies above
    // the current top, so the top has to move first, while for 0 to 0.5 the bottom can go first.
    ObjectRef<RunChartRun> AddRun(float bottom, float top, bool axis)
    {
        ObjectRef<RunChartRun> run = MakeObject<RunChartRun>();
        run->SetChannelNumber(1001);
        // A range may only move past the other end in two steps.
        if (bottom > run->GetTopValue()) {
            run->SetTopValue(top);
            run->SetBottomValue(bottom);
        } else {
            run->SetBottomValue(bottom);
            run->SetTopValue(top);
        }
        run->SetShowYAxisInterval(axis);
        page.chart->InsertRun(page.chart->GetRunCount(), run.Get());
        return run;
    }
    // Appends at the end, so callers add the oldest sample first to keep the history in time
    // order. The time is fixed when the sample is added; advancing the page later makes it older.
    void Sample(int64_t msBeforeNow, float value)
    {
        history->samples.push_back({ChannelValueHistory::Now() - msBeforeNow * RunChartTests::kMillisecond, value});
    }
    // Returns the texts of the last frame that contain the given piece, in drawing order, so
    // comparing the result with a list checks the order too.
    std::vector<std::string> Texts(const std::string& containing) const
    {
        std::vector<std::string> texts;
        for (const TestSupport::RendererCall& call : renderer.CallsNamed("DrawTextLayout")) {
            const std::string text = Narrow(call.string);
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

    // Declared first, so it exists before the page is built and is destroyed after it.
    TestSupport::RecordingFatalReporter reports;
    RunChartTests::ChartPage page;
    ObjectRef<FilledHistory> history;
    TestSupport::RecordingRenderer renderer;
};

TEST_F(RunChartDrawingTest, AxisLabelsFollowTheNiceScale)
{
    struct Case {
        const char* name;
        float bottom, top;
        const char* format;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"-100..100 by 20", -100.0f, 100.0f, "%7.0f -", {-100, -80, -60, -40, -20, 0, 20, 40, 60, 80, 100}},
        // The single-precision scale rounds 0.5 / 0.05 up to 11 steps.
        {"0..0.5 by 0.05", 0.0f, 0.5f, "%7.3f -", {0.0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55}},
        // Near 10,000,000 a float label value plus 0.1 is the same value:
        // counted labels still end.
        {"a range of 1 at 10,000,000", 1e7f, 1e7f + 1.0f, "%7.3f -", {}},
    };
    std::vector<double> atTenMillion;
    const RunChartRun::Scale tenMillion = RunChartRun::NiceScale(1e7f, 1e7f + 1.0f);
    // Neighbouring floats are 1 apart at this size, so steps of 0.1 repeat the same label several
    // times. The expected values are therefore computed in float from the scale itself instead of
    // being written out.
    for (int k = 0; k < 11; ++k)
        atTenMillion.push_back(tenMillion.low + static_cast<float>(k) * tenMillion.step);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectRef<RunChartRun> run = AddRun(c.bottom, c.top, true);
        page.Play();
        // One point: no curve, but the axis.
        history->samples.clear();
        Sample(1'000, c.top);
        run->MarkForRebuild();
        Draw();
        EXPECT_EQ(run->GetPoints().size(), 1u);
        EXPECT_TRUE(renderer.CallsNamed("DrawGeometry").empty());
        std::vector<std::string> expected;
        for (double v : c.values.empty() ? atTenMillion : c.values)
            expected.push_back(Printf(c.format, static_cast<double>(static_cast<float>(v))));
        // Legend rows such as "01001 - Ch 1001" contain " -" as well, so only texts that end with
        // it are kept as axis labels.
        std::vector<std::string> labels = Texts(" -");
        std::erase_if(labels, [](const std::string& text) { return !text.ends_with(" -"); });
        EXPECT_EQ(labels, expected);
        // Left of the plot: each label ends at the column edge.
        const auto calls = renderer.CallsNamed("DrawTextLayout");
        // The labels are right-aligned: the left position plus the layout width must give the same
        // edge. Only labels reading like the lowest one are measured.
        const float edge = page.chart->GetX() + page.chart->GetAxisLabelWidth();
        for (const TestSupport::RendererCall& call : calls) {
            if (Narrow(call.string) == expected.front()) {
                EXPECT_FLOAT_EQ(call.points[0].x + call.layout->GetWidth(), edge);
            }
        }
        // The page is shared by the cases, so the run is taken out again; otherwise the next case
        // would also find this run's labels.
        page.Stop();
        page.chart->RemoveRun(0);
    }
}

TEST_F(RunChartDrawingTest, LegendShowsShownRunsAndRemoveButtonsForPlayModeRuns)
{
    // This run belongs to the page, while the two added after Play are play-mode runs. Two rows
    // and two buttons are thus expected from three runs.
    ObjectRef<RunChartRun> hidden = AddRun(-100.0f, 100.0f, false);
    ASSERT_TRUE(RunChartRun::RunShownPD.SetValueFromText(hidden.Get(), u"False", u"False" + 5));
    hidden->SetTitle(StringBuffer(u"Hidden"));
    page.Play();
    page.chart->AddChannelRun(1001, false, false);
    page.chart->AddChannelRun(1002, false, false);
    Draw();
    EXPECT_EQ(Texts(" - "), (std::vector<std::string>{"            01001 - Ch 1001", "            01002 - Ch 1002"}));
    EXPECT_EQ(Texts("\xD7").size(), 2u);
    EXPECT_EQ(page.chart->GetLegendButtons().size(), 2u);
    // The box: 10 in from the plot, outlined in the border colour.
    const auto outlines = renderer.CallsNamed("DrawRectangle");
    ASSERT_GE(outlines.size(), 2u);
    EXPECT_EQ(outlines[1].rect.x, 10.0f);
    EXPECT_EQ(outlines[1].rect.y, 10.0f);
    EXPECT_EQ(outlines[1].radius, 5.0f);
}

// The Trends page's run chart: its legend lay over the plot's top and the
// curves and their axis labels ran under its rows.
TEST_F(RunChartDrawingTest, TheCurvesAndTheirScalesKeepBelowTheLegend)
{
    // Its range ends at 100, the value of the samples below, so the curve runs along the very top
    // of the space it is given.
    AddRun(0.0f, 100.0f, true);
    page.Play();
    page.chart->AddChannelRun(1002, false, false);
    for (int k = 60; k >= 0; k -= 5)
        Sample(k * 1000, 100.0f);
    Draw();
    Draw();
    const DrawnTextRecord& record = page.chart->GetDrawnTextRecord();
    // The legend is the one area recorded as covering others; its lower edge, y plus height, is
    // the limit for everything checked below.
    ASSERT_EQ(record.GetCovers().size(), 1u);
    const Rect legend = record.GetCovers()[0].box;
    std::size_t traces = 0;
    for (const DrawnTextRecord::Graphic& graphic : record.GetGraphics()) {
        if (!graphic.name.View().starts_with(u"trace "))
            continue;
        ++traces;
        EXPECT_GE(graphic.box.y, legend.y + legend.height) << Narrow(std::u16string(graphic.name.View()));
    }
    // Guards the loop above: with no matching names it would pass without having compared
    // anything. The two traces are the page's run and the added one.
    EXPECT_EQ(traces, 2u);
    // A value at the top of its range is drawn below the legend's rows.
    std::size_t points = 0;
    for (const RunChartRun* run : {page.chart->GetRunAt(0), page.chart->GetPlayModeRuns()[0].Get()}) {
        for (const RunChartRun::Point& point : run->GetPoints()) {
            ++points;
            EXPECT_GE(point.y, legend.y + legend.height);
        }
    }
    EXPECT_GT(points, 0u);
}

TEST_F(RunChartDrawingTest, TheTimeGridFollowsTheZoneOfTheLabels)
{
    // "00:00:00" 50 wide over a 600 wide plot: m = 8, so a 30 s window
    // takes a line every 5 s.
    page.app.textLayoutFactory = [](const StringBuffer& text, const Font& font, float maxWidth, bool) {
        // Eight characters at 6.25 each give the width of 50, independent of installed fonts.
        return ObjectRef<ITextLayout>::Adopt(new TestSupport::FixedTextLayout(text, font, maxWidth, 6.25f, 16.0f));
    };
    page.chart = MakeObject<RunChart>();
    page.chart->SetBounds({0.0f, 0.0f, 600.0f, 316.0f}, false);
    // The labels read the station's display zone: the PC's under local
    // time, UTC under GMT.
    struct Case {
        const char* zone;
        bool localDisplay;
        std::vector<std::string> labels;
    };
    // Noon UTC is 13:00 in Berlin, 8:30 in St. John's and 17:45 in Kathmandu. The offsets of half
    // and three quarters of an hour change the minutes too, yet the marks stay on the same
    // instants.
    const Case cases[] = {
        {"UTC", false, {"12:00:05", "12:00:00", "11:59:55", "11:59:50", "11:59:45", "11:59:40"}},
        {"Europe/Berlin", true, {"13:00:05", "13:00:00", "12:59:55", "12:59:50", "12:59:45", "12:59:40"}},
        {"Europe/Berlin", false, {"12:00:05", "12:00:00", "11:59:55", "11:59:50", "11:59:45", "11:59:40"}},
        {"America/St_Johns", true, {"8:30:05", "8:30:00", "8:29:55", "8:29:50", "8:29:45", "8:29:40"}},
        {"Asia/Kathmandu", true, {"17:45:05", "17:45:00", "17:44:55", "17:44:50", "17:44:45", "17:44:40"}},
    };
    page.Play();
    // Moves the present to 12:00:07, off the 5 s grid. The 30 s window then starts at 11:59:37, so
    // its marks run from 11:59:40 to 12:00:05, six in all, listed newest first.
    page.Advance(7'000, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + (c.localDisplay ? " local" : " GMT"));
        TestSupport::TimeZoneGuard zone(c.zone);
        page.app.localDisplay = c.localDisplay;
        Draw();
        EXPECT_EQ(Texts(":"), c.labels);
        // Three lines a mark; the first (12:00:05) 2 s left of the present.
        const auto lines = renderer.CallsNamed("DrawPlainLine");
        ASSERT_GE(lines.size(), 3u);
        // 2 s of 30 s on 600 pixels is 40, so the middle line of the first mark stands at x = 560.
        // It is the stronger one, with alpha 0x80 against 0x40 for the line before it.
        EXPECT_NEAR(lines[1].points[0].x, 600.0f - 600.0f * 2.0f / 30.0f, 1e-3);
        EXPECT_EQ(lines[1].width, 0.5f);
        EXPECT_EQ(lines[0].argb >> 24, 0x40u);
        EXPECT_EQ(lines[1].argb >> 24, 0x80u);
    }
}

TEST_F(RunChartDrawingTest, TheValueBoxStaysInsideThePlot)
{
    AddRun(-100.0f, 100.0f, false);
    page.Play();
    // The only sample lies near the left edge, left of both pointer positions, and both must still
    // read its value.
    Sample(29'000, 42.0f);
    // In the second case a box to the right and below would reach x = 690 and y = 334, so it goes
    // to the other side of the pointer: 590 - 100 = 490 and 280 - 54 = 226.
    struct Case {
        const char* name;
        float x, y;
        Rect box;
    };
    // One row: 2 * (12 + 10) + 10 high, 100 wide for a 300 s store.
    const Case cases[] = {
        {"at the pointer", 100.0f, 50.0f, Rect(100.0f, 50.0f, 100.0f, 54.0f)},
        {"flipped left and up", 590.0f, 280.0f, Rect(490.0f, 226.0f, 100.0f, 54.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element* capturing = nullptr;
        page.chart->OnMouseDown(&page.window, true, c.x, c.y, capturing);
        Draw();
        bool found = false;
        for (const TestSupport::RendererCall& call : renderer.CallsNamed("FillRectangle")) {
            // Colour, corner radius and width together pick the value box out of the other filled
            // rectangles of the frame.
            if (call.argb == page.Argb(Color::Background) && call.radius == 4.0f && call.rect.width == 100.0f) {
                EXPECT_EQ(call.rect, c.box);
                found = true;
            }
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(Texts("42.000"), (std::vector<std::string>{"42.000"}));
        EXPECT_TRUE(page.chart->IsCursorActive());
        // The capture taken back without a release ends the readout too.
        if (c.x < 300.0f)
            page.chart->OnMouseUp(&page.window, true, c.x, c.y);
        else
            page.chart->OnCaptureLost(&page.window);
        EXPECT_FALSE(page.chart->IsCursorActive());
    }
}

TEST_F(RunChartDrawingTest, APlotUnderOnePixelDrawsNoCurveOrPreview)
{
    AddRun(-100.0f, 100.0f, false);
    page.chart->SetBounds({0.0f, 0.0f, 0.0f, 316.0f}, false);
    // Not playing: the preview.
    Draw();
    EXPECT_TRUE(renderer.CallsNamed("DrawGeometry").empty());
    page.Play();
    // The samples lie 10 s to 5.1 s back, well inside the window, so a missing curve is due to the
    // width and not to a lack of data.
    for (int i = 0; i < 50; ++i)
        Sample(10'000 - i * 100, static_cast<float>(i));
    Draw();
    EXPECT_TRUE(renderer.CallsNamed("DrawGeometry").empty());
    EXPECT_TRUE(renderer.CallsNamed("FillGeometry").empty());
}

TEST_F(RunChartDrawingTest, AnAggregatedCurveShowsEachColumnsExtentOverItsFill)
{
    TestSupport::EnsureQtApplication();
    // Without legend and time labels, nothing but the curve and its fill should cover the pixels
    // probed below.
    page.chart->SetShowLegend(false);
    page.chart->SetShowTime(false);
    ObjectRef<RunChartRun> run = AddRun(-100.0f, 100.0f, false);
    run->SetLineColor(Color::Red);
    run->SetFillColor(Color::Blue);
    page.Play();
    // Far more samples than pixels, swinging between 40 and 60.
    for (int i = 0; i < 3000; ++i)
        Sample(29'990 - i * 10, i % 2 == 0 ? 40.0f : 60.0f);
    QImage image(640, 320, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFFFFFFFu);
    {
        // The inner block destroys the renderer before the image is read.
        Drawing::Windows::ImageRenderer imageRenderer(image);
        page.chart->Draw(imageRenderer, page.Context());
    }
    // There are more points than pixel columns, so several points share a column and the drawing
    // has to merge them.
    EXPECT_GT(run->GetPoints().size(), static_cast<std::size_t>(page.chart->GetSignalWidth()));
    // Values 40..60 map to y 94..66 on a plot from 10 to 290.
    auto near = [&](int x, int y, uint32_t argb) {
        // Each colour channel may differ by up to 23, which leaves room for blended edges.
        const QRgb p = image.pixel(x, y);
        return std::abs(qRed(p) - static_cast<int>((argb >> 16) & 0xFF)) < 24
            && std::abs(qGreen(p) - static_cast<int>((argb >> 8) & 0xFF)) < 24
            && std::abs(qBlue(p) - static_cast<int>(argb & 0xFF)) < 24;
    };
    // y = 80 is the middle of the 66..94 band and shows the line colour, 200 lies below the band
    // in the fill, and 40 lies above it on bare background.
    for (int x : {250, 350}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(near(x, 80, page.Argb(Color::Red)));
        EXPECT_TRUE(near(x, 200, page.Argb(Color::Blue)));
        EXPECT_TRUE(near(x, 40, page.Argb(Color::Background)));
    }
}

} // namespace
