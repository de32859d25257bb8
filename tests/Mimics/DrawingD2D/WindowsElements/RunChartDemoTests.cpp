// The demo's Trends page against the simulated server: its run chart draws
// the demo channels as the collector reads them through the application,
// and a screenshot of the moving curves stays in the build tree.

#include "Mimics/DrawingD2D/D2DTextLayout.h"
#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelValueHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"
#include "Mimics/DrawingD2D/WindowsElements/SimulatedChannelHost.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

constexpr int64_t kCycleMs = 250;
constexpr int64_t kNanosecondsPerMs = 1'000'000;
// Starts 9,000 seconds in, so a history reaching back from the first cycle stays clear of zero.
constexpr int64_t kMonotonicStartNs = 9'000'000'000'000;
// 2026-01-15 12:00:00 UTC in 100-nanosecond units.
constexpr int64_t kWallStart = 1'768'478'400LL * 10'000'000;

// Held at namespace scope because the clock lambdas in the test capture nothing. Only Cycle()
// moves them, so time stands still between cycles.
int64_t demoMonotonicNs = kMonotonicStartNs;
int64_t demoWall = kWallStart;

const std::filesystem::path kDemoDir = std::filesystem::path(ZV_TEST_DATA_DIR) / ".." / ".." / "demo";

// Resolves the running executable through /proc/self/exe and puts the file beside it. If the link
// can't be read, the error code keeps this from throwing and the current directory is used
// instead.
std::filesystem::path BuildTreeFile(const char* name)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::current_path() : program.parent_path()) / name;
}

class RunChartDemoTest : public WindowsElementsTests::SimulatedListTest<RunChart> {
protected:
    void PrepareServers() override
    {
        std::string error;
        ASSERT_TRUE(Server(1).LoadChannelFile(kDemoDir / "channels.txt", error)) << error;
    }
    void TearDown() override
    {
        // The chart goes first, then the collector, and only then are the clocks put back. The
        // base teardown comes last because the collector was built on raw pointers into the
        // fixture's application.
        if (chart) {
            chart->RemoveFromContainer();
            chart = nullptr;
        }
        collector.reset();
        ChannelValueHistory::SetMonotonicClock(nullptr);
        RunChart::SetWallClock(nullptr);
        SimulatedListTest<RunChart>::TearDown();
    }

    // The page's chart, moved onto the playing page of the fixture.
    RunChart* LoadTrendsChart()
    {
        std::ifstream in(kDemoDir / "SETUP" / "MIMICS" / "Trends.vemx", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        XmlObjectReader reader(bytes, StringBuffer());
        // A parse error becomes a test failure naming the line in the page file, and the null
        // result stops the test at its ASSERT_NE.
        try {
            reader.ReadXmlDeclaration(nullptr);
            // A page's root is made by its project, then filled.
            loaded = MakeObject<ProjectRootElement>();
            reader.ReadObject(loaded.Get());
        } catch (const LineNumberError& error) {
            ADD_FAILURE() << "Trends.vemx line " << error.GetLine();
            return nullptr;
        }
        auto* root = dynamic_cast<RootElement*>(loaded.Get());
        if (root == nullptr)
            return nullptr;
        bool stop = false;
        // The walk is never cut short, so if a page held several run charts the last one visited
        // would be kept.
        root->AsContainer()->VisitChildren(
            true,
            [&](Element* element, bool*) {
                if (auto* found = dynamic_cast<RunChart*>(element))
                    chart = ObjectRef<RunChart>(found);
            },
            &stop);
        if (!chart)
            return nullptr;
        // The chart member holds a reference, which keeps the element alive between leaving its
        // old container and joining the fixture's page.
        chart->RemoveFromContainer();
        page->root->AppendChild(chart.Get());
        return chart.Get();
    }
    // One collector hand-off after a cycle of server and client time.
    void Cycle()
    {
        // All three clocks advance by the same 250 ms: 250,000,000 ns monotonic and 2,500,000 wall
        // units of 100 ns. They move before RunCycle() so the collector works at the new time, and
        // the chart ticks last to pick up what was collected.
        Server(1).AdvanceClockMs(kCycleMs);
        demoMonotonicNs += kCycleMs * kNanosecondsPerMs;
        demoWall += kCycleMs * 10'000;
        collector->RunCycle();
        chart->OnAnimationTick();
    }
    QImage Shot()
    {
        QImage image(1280, 700, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels. Without the fill, two shots could differ for
        // reasons unrelated to the curves.
        image.fill(0xFFFFFFFFu);
        ImageRenderer renderer(image);
        chart->Draw(renderer, page->context);
        return image;
    }

    // Keeps the loaded page tree alive after the chart has been moved out of it.
    ObjectRef<Object> loaded;
    ObjectRef<RunChart> chart;
    std::unique_ptr<ChannelCollector> collector;
};

TEST_F(RunChartDemoTest, TheTrendsPageDrawsMovingCurvesOfTheDemoChannels)
{
    TestSupport::EnsureQtApplication();
    // Both clocks are replaced before the collector and chart exist, so neither sees real time.
    ChannelValueHistory::SetMonotonicClock([] { return demoMonotonicNs; });
    RunChart::SetWallClock([] { return demoWall; });
    Fake().textLayoutFactory = [](const StringBuffer& text, const Font& font, float maxWidth, bool multiLine) {
        return ObjectRef<ITextLayout>::Adopt(CreateTextLayout(text.c_str(), -1, font, maxWidth, multiLine));
    };
    page->context.window = &page->window;
    page->context.projectOrFrame = &page->project;
    // With no worker, collection happens only when Cycle() calls RunCycle(), which keeps the
    // sample count repeatable.
    collector
        = std::make_unique<ChannelCollector>(app.get(), &app->ChannelReader(), nullptr, ChannelCollector::Worker::None);
    // Must be in place before the page loads: the runs are expected to have their histories before
    // the first cycle.
    Fake().channelValueHistories
        = [this](int32_t channel, int64_t spanMs) { return collector->GetValueHistory(channel, spanMs); };
    ASSERT_NE(LoadTrendsChart(), nullptr);
    ASSERT_EQ(chart->GetRunCount(), 4u);
    const std::vector<uint32_t> channels = {1001, 1005, 1008, 2004};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(chart->GetRunAt(i)->GetChannelNumber(), channels[i]);
        ASSERT_NE(chart->GetRunAt(i)->GetHistory(), nullptr) << channels[i];
    }
    EXPECT_TRUE(chart->GetRunAt(1)->GetAutoScale());
    EXPECT_TRUE(chart->GetRunAt(1)->GetShowYAxisInterval());
    EXPECT_TRUE(chart->GetRunAt(3)->GetAnglePlot());

    // 80 cycles of 250 ms give 20 seconds of data. The limits of 60 samples and 40 points below
    // leave slack for cycles that add none.
    for (int i = 0; i < 80; ++i)
        Cycle();
    const QImage before = Shot();
    std::vector<float> lastX;
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(channels[i]);
        EXPECT_GT(chart->GetRunAt(i)->GetHistory()->GetSamples().size(), 60u);
        const auto& points = chart->GetRunAt(i)->GetPoints();
        // Fatal, because back() on an empty list would be undefined.
        ASSERT_GT(points.size(), 40u);
        // Newest samples reach the present edge.
        EXPECT_GT(points.back().x, chart->GetEndSignalArea() - 10.0f);
    }
    // Auto-scaling fitted the exhaust temperature (380 +- 60) with room.
    EXPECT_LT(chart->GetRunAt(1)->GetTopValue(), 600.0f);
    EXPECT_GT(chart->GetRunAt(1)->GetBottomValue(), 0.0f);

    for (int i = 0; i < 20; ++i)
        Cycle();
    const QImage after = Shot();
    const std::filesystem::path file = BuildTreeFile("run-chart-demo-trends.png");
    EXPECT_TRUE(after.save(QString::fromStdString(file.string()), "PNG")) << file;
    // Five seconds later the plot differs: the curves moved.
    int changed = 0;
    // Compares every third pixel inside the image's margins: 180 rows by 334 columns, or 60,120
    // pixels. The threshold of 500 is under one percent of them, enough for thin curves to pass.
    for (int y = 60; y < 600; y += 3) {
        for (int x = 200; x < 1200; x += 3)
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    }
    EXPECT_GT(changed, 500);
}

} // namespace
