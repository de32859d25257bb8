/*
 * Drives a chart through simulated time, so no test has to wait for a real clock. Two
 * function-local statics hold the monotonic and the wall time; the page installs hooks that read
 * them, and Advance moves both together while it runs collector cycles and animation ticks at
 * their own periods. Construction wires the host but leaves the chart detached, so a test can set
 * it up first. Play attaches it and Stop detaches it, and either may be repeated. The time is
 * shared between pages, so building another one sets it back to the start.
 */
#pragma once

// A run chart on a playing page: fake host with a manual scheduler, a real
// channel collector over a scripted reader, and the monotonic and wall
// clocks steered by the test.

#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollectorTestObjects.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelValueHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"

#include <cstdint>
#include <memory>

namespace RunChartTests {

constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kMillisecond = 1'000'000;
// 2026-01-15 12:00:00 UTC in 100-nanosecond units.
constexpr int64_t kWallStart = 1'768'478'400LL * 10'000'000;
// Starting at 5,000 s and not at zero keeps times before the start positive, even for a window
// that reaches 600 s back.
constexpr int64_t kMonotonicStart = 5'000 * kSecond;

// Returns a reference, so reading and steering touch the same static. The clock hooks are lambdas
// without captures and could not reach a value kept in the page.
inline int64_t& SteeredMonotonicNs()
{
    static int64_t now = kMonotonicStart;
    return now;
}

inline int64_t& SteeredWall()
{
    static int64_t now = kWallStart;
    return now;
}

class ChartRoot : public Drawing::RootElement {
public:
    ChartRoot() = default;
};

class ChartPage {
public:
    ChartPage()
        : root(Drawing::MakeObject<ChartRoot>())
    {
        TestSupport::EnsureQtApplication();
        SteeredMonotonicNs() = kMonotonicStart;
        SteeredWall() = kWallStart;
        Drawing::Windows::ChannelValueHistory::SetMonotonicClock([] { return SteeredMonotonicNs(); });
        Drawing::Windows::RunChart::SetWallClock([] { return SteeredWall(); });
        app.scheduler = &scheduler;
        app.colorTable = table.Get();
        // The lambda looks collector up when it is called; at this point it is still null, so
        // nothing may ask for a history before the next statement has run.
        app.channelValueHistories
            = [this](int32_t channel, int64_t spanMs) { return collector->GetValueHistory(channel, spanMs); };
        collector = std::make_unique<Drawing::Windows::ChannelCollector>(
            &app, &reader, nullptr, Drawing::Windows::ChannelCollector::Worker::None);
        project.root = root.Get();
        project.playWindows = {&window};
        window.project = &project;
        root->SetSize(1200.0f, 800.0f, false);
        chart = Drawing::MakeObject<Drawing::Windows::RunChart>();
        chart->SetBounds({0.0f, 0.0f, 616.0f, 316.0f}, false);
    }
    ~ChartPage()
    {
        // Detaching comes first, while collector and both clocks still work. The chart is let go
        // before the collector that supplies its histories, and the clock hooks are cleared last.
        Stop();
        root->RemoveAllChildren();
        chart = nullptr;
        collector.reset();
        Drawing::Windows::ChannelValueHistory::SetMonotonicClock(nullptr);
        Drawing::Windows::RunChart::SetWallClock(nullptr);
    }
    ChartPage(const ChartPage&) = delete;
    ChartPage& operator=(const ChartPage&) = delete;

    // The chart joins the page, which starts playing in the window.
    void Play()
    {
        // Stop leaves the chart among the children of root, so a later Play must attach without
        // appending it again.
        if (!appended) {
            root->AppendChild(chart.Get());
            appended = true;
        }
        if (!attached) {
            root->AttachProjectOrFrame(&project);
            attached = true;
        }
    }
    void Stop()
    {
        if (attached) {
            root->DetachProjectOrFrame(&project);
            attached = false;
        }
    }
    // Time passes by ms; the collector hands a cycle off at every 250 ms
    // boundary and the animation tick runs every 30 ms.
    void Advance(int64_t ms, bool handOffs = true)
    {
        // Stepping one millisecond at a time skips no boundary. elapsedMs carries on between
        // calls: after Advance(1000), Advance(30) ends at 1030 and ticks once, at 1020. Where both
        // are due, as at 750, the cycle runs before the tick. Timers in scheduler do not move
        // here.
        for (int64_t t = 0; t < ms; ++t) {
            SteeredMonotonicNs() += kSecond / 1000;
            // 10'000 units of 100 ns are the same millisecond that the monotonic clock has just
            // gained.
            SteeredWall() += 10'000;
            ++elapsedMs;
            if (handOffs && elapsedMs % 250 == 0)
                collector->RunCycle();
            if (elapsedMs % 30 == 0)
                chart->OnAnimationTick();
        }
    }
    Drawing::DrawContext Context()
    {
        Drawing::DrawContext context;
        context.colorTable = table.Get();
        context.window = &window;
        context.projectOrFrame = &project;
        return context;
    }
    uint32_t Argb(Drawing::Color color) const { return table->GetArgb(color, app.selectedTheme); }

    TestSupport::FakeDrawingApplication app;
    TestSupport::ManualScheduler scheduler;
    Drawing::ObjectRef<Drawing::ColorTable> table = Drawing::MakeObject<Drawing::ColorTable>();
    CollectorTests::ScriptedChannelReader reader;
    // Holds plain pointers to app and reader, so it is declared after them and would be destroyed
    // before them.
    std::unique_ptr<Drawing::Windows::ChannelCollector> collector;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    Drawing::ObjectRef<ChartRoot> root;
    Drawing::ObjectRef<Drawing::Windows::RunChart> chart;
    int64_t elapsedMs = 0;
    bool appended = false;
    bool attached = false;
};

} // namespace RunChartTests
