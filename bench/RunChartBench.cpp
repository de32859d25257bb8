// A 1920 x 1080 run chart of 8 runs of 10,000 samples each, repainted whole
// through the play window's paint path, beside QPainter drawing the same
// 80,000 points as plain polylines into an image. The clock stands still,
// so every repaint draws the same curves; a second pair rebuilds every
// run's points from its history before each repaint (after a zoom or a
// scroll).

#include "Mimics/DrawingD2D/D2DTextLayout.h"
#include "Mimics/DrawingD2D/PlayArea.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelValueHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeProject.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace Drawing;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRuns = 8;
constexpr int kSamples = 10'000;
// In nanoseconds, 7,000 s: far enough above zero that the oldest sample, almost 300 s earlier,
// still has a positive time.
constexpr int64_t kNow = 7'000'000'000'000;
constexpr int64_t kSecondNs = 1'000'000'000;
// Must agree with DurationShown in PageText. 300 s over 10,000 samples gives a step of 30,000,000
// ns, or 30 ms.
constexpr uint32_t kShownSeconds = 300;
// The samples fill the shown window.
constexpr int64_t kSampleStepNs = kShownSeconds * kSecondNs / kSamples;
constexpr float kLineWidth = 3.0f;

// Stays within 50 ± 41, so 9 to 91, inside the 0 to 100 scale of the runs. The slow wave speeds up
// with the run: run 0 makes about 3 waves over the samples, run 7 about 25. The small ripple
// repeats every 17 samples or so.
float SampleValue(int run, int i)
{
    return 50.0f + 40.0f * std::sin(static_cast<float>(i) * 0.002f * static_cast<float>(run + 1))
        + 1.0f * std::sin(static_cast<float>(i) * 0.37f);
}

// Born with one reference, which the host's Adopt takes over; the private destructor leaves
// Release as the way to end it. The count is a plain integer, so references must be taken and
// dropped on one thread.
class FixedHistory final : public IChannelValueHistory {
public:
    explicit FixedHistory(int run)
    {
        // Oldest first: sample 0 lies 30 ms after the left edge of the window, sample 9,999
        // exactly at kNow.
        for (int i = 0; i < kSamples; ++i)
            _samples.push_back({kNow - kShownSeconds * kSecondNs + (i + 1) * kSampleStepNs, SampleValue(run, i)});
    }
    void AddRef() override { ++_refs; }
    void Release() override
    {
        if (--_refs == 0)
            delete this;
    }
    void FillRandom(int64_t, int64_t, float, float) override {}
    int64_t GetSpan() const override { return 600'000; }
    const std::deque<ChannelValueSample>& GetSamples() const override { return _samples; }

private:
    ~FixedHistory() = default;
    int32_t _refs = 1;
    std::deque<ChannelValueSample> _samples;
};

// Run 0 gets channel 1001 and run 7 channel 1008, from which Host works out the run again. The
// color name puts a 0 before a single digit, so it holds for at most nine runs.
std::string PageText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"1920\" "
                       "Height=\"1080\"><Children><Trending X=\"0\" Y=\"0\" Width=\"1920\" Height=\"1080\" "
                       "DurationShown=\"300\" DurationStored=\"600\"><Runs>";
    for (int run = 0; run < kRuns; ++run)
        text += "<TrendingRun Title=\"Run " + std::to_string(run) + "\" ChannelNumber=\"" + std::to_string(1001 + run)
            + "\" BottomValue=\"0\" TopValue=\"100\" LineColor=\"ColorTrendLine0" + std::to_string(run + 1) + "\"/>";
    text += "</Runs></Trending></Children></ProjectRootElement>";
    return text;
}

class BenchPlayArea final : public Windows::PlayArea {
public:
    using PlayArea::PlayArea;
    int32_t CheckUserActionPermission(IContainer*, Element*) override { return 1; }
    void OnPaint() override
    {
        // PaintAll watches this count to learn that a paint has come.
        ++paints;
        PlayArea::OnPaint();
    }
    void PaintAll()
    {
        // Read before the invalidation, so that a paint arriving during that call would count too.
        // The loop ends only with a paint, so the parent must be shown first.
        const int before = paints;
        InvalidateDipsRect(nullptr);
        while (paints == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    int paints = 0;
};

struct ReleaseArea {
    void operator()(BenchPlayArea* area) const { area->Release(); }
};

QApplication& Application()
{
    // QApplication keeps references to argc and argv, so they must live as long as it does, hence
    // the statics. Later calls get the same application, as Qt allows just one.
    static int argc = 1;
    static char name[] = "RunChartBench";
    static char* argv[] = {name, nullptr};
    // Left alive to the end: torn down among the other statics at exit it
    // outlives the input devices it owns.
    static QApplication* application = std::make_unique<QApplication>(argc, argv).release();
    return *application;
}

// The host must answer the histories before the page starts playing.
struct Host {
    Host()
    {
        Windows::ChannelValueHistory::SetMonotonicClock([] { return kNow; });
        application.textLayoutFactory
            = [](const StringBuffer& value, const Font& font, float maxWidth, bool multiLine) {
                  return ObjectRef<ITextLayout>::Adopt(
                      Windows::CreateTextLayout(value.c_str(), -1, font, maxWidth, multiLine));
              };
        // Undoes the numbering of PageText: channel 1003 gets the samples of run 2. Each request
        // builds a fresh history.
        application.channelValueHistories = [](int32_t channel, int64_t) {
            return ObjectRef<IChannelValueHistory>::Adopt(new FixedHistory(channel - 1001));
        };
    }
    ~Host() { Windows::ChannelValueHistory::SetMonotonicClock(nullptr); }
    TestSupport::FakeDrawingApplication application;
};

// The order of the members matters: the application must exist before the widget, and the host
// before the project and the area that use it.
struct Page {
    Page()
        : project(PageText())
    {
        parent.resize(kWidth, kHeight);
        area.reset(new BenchPlayArea(&parent, PixelRect{0, 0, kWidth, kHeight}, &application, &project));
        parent.show();
        area->ZoomToRect(Rect(0, 0, kWidth, kHeight), 0, 0, false);
        // The first paint happens here, outside the timed loop, so its one-time costs are not
        // measured.
        area->PaintAll();
        bool stop = false;
        // Leaves chart null when the page has none, which RepaintOurs checks before using it.
        project.Root()->AsContainer()->VisitChildren(
            false,
            [&](Element* element, bool*) {
                if (auto* found = dynamic_cast<Windows::RunChart*>(element))
                    chart = found;
            },
            &stop);
    }
    // The area was given pointers to the parent, the host and the project, so it goes before them.
    ~Page() { area.reset(); }

    QApplication& qt = Application();
    Host host;
    TestSupport::FakeDrawingApplication& application = host.application;
    TestSupport::FakeProject project;
    QWidget parent;
    std::unique_ptr<BenchPlayArea, ReleaseArea> area;
    Windows::RunChart* chart = nullptr;
};

void RepaintOurs(benchmark::State& state, bool rebuild)
{
    Page page;
    if (page.chart == nullptr || page.chart->GetRunCount() != kRuns) {
        state.SkipWithError("the page holds no chart of eight runs");
        return;
    }
    std::size_t points = 0;
    for (uint32_t i = 0; i < page.chart->GetRunCount(); ++i)
        points += page.chart->GetRunAt(i)->GetPoints().size();
    // At least 79,992 points of the 80,000 must be there, leaving room for one lost per run;
    // otherwise a nearly empty chart would be timed.
    if (points < static_cast<std::size_t>(kRuns) * (kSamples - 1)) {
        state.SkipWithError("the runs did not take their samples");
        return;
    }
    for (auto _ : state) {
        // Inside the timed loop, so that the rebuild counts towards the result.
        if (rebuild)
            page.chart->MarkRunsForRebuild();
        page.area->PaintAll();
        benchmark::DoNotOptimize(page.area->GetBackBuffer().constBits());
    }
}

void RepaintReference(benchmark::State& state)
{
    Application();
    // Worked out before the loop, so the reference times the drawing alone.
    std::vector<std::vector<QPointF>> runs(kRuns);
    // The same mapping as the chart's: time across the width, 0..100 down
    // the height between its margins.
    const double top = 10.0;
    // Gives 1042, so value 100 lies at y 10, value 50 at 526 and value 0 at 1042.
    const double bottom = kHeight - 16.0 - 10.0 - 12.0;
    for (int run = 0; run < kRuns; ++run) {
        for (int i = 0; i < kSamples; ++i) {
            // Sample i sits at i + 1 steps, as in FixedHistory: the first at x 0.192, the last at
            // the right edge, 1920.
            const double x = kWidth * static_cast<double>(i + 1) / kSamples;
            const double y = top + (bottom - top) * (100.0 - SampleValue(run, i)) / 100.0;
            runs[run].emplace_back(x, y);
        }
    }
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const QColor background(0xF0, 0xF0, 0xF0);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 0, kWidth, kHeight), background);
        for (int run = 0; run < kRuns; ++run) {
            // Hues run from 0 to 315 in steps of 45; a ninth run would reach 360, beyond the range
            // fromHsv takes.
            painter.setPen(
                QPen(QColor::fromHsv(run * 45, 255, 200), kLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.drawPolyline(runs[run].data(), static_cast<int>(runs[run].size()));
        }
        // Ends the painting before the pixels are read.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The initializer registers the benchmarks before main runs; the returned value merely gives it a
// variable to fill.
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("run chart 8x10k repaint|ours", [](benchmark::State& s) {
        RepaintOurs(s, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("run chart 8x10k repaint|reference", RepaintReference)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("run chart 8x10k rebuild and repaint|ours", [](benchmark::State& s) {
        RepaintOurs(s, true);
    })->Unit(benchmark::kMillisecond);
    // The same plain repaint as above: the reference has no rebuild step, so both of our figures
    // stand beside the same drawing.
    benchmark::RegisterBenchmark("run chart 8x10k rebuild and repaint|reference", RepaintReference)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
