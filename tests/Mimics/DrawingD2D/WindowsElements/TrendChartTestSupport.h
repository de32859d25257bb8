#pragma once

// A group chart on a playing page with a fake host, a manual scheduler and a
// steered wall clock. With the plain fake (TrendPage: no trend reader, so no
// collection worker) the test plays the worker's part through the chart's
// collection interface.

#include "Mimics/DrawingD2D/WindowsElements/GroupChart.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace TrendChartTests {

// 2026-01-15 12:00:00 UTC.
constexpr int64_t kNowSeconds = 1'768'478'400LL;
constexpr int64_t kTicksPerSecond = 10'000'000;

inline int64_t& SteeredWall()
{
    static int64_t now = kNowSeconds * kTicksPerSecond;
    return now;
}

class TrendRoot : public Drawing::RootElement {
public:
    TrendRoot() = default;
};

inline Drawing::Windows::TrendChannelRunSettings
RunSettings(uint32_t channel, const char16_t* tag, const char16_t* title, float bottom = -100.0f, float top = 100.0f)
{
    Drawing::Windows::TrendChannelRunSettings settings;
    settings.tag = tag;
    settings.title = title;
    settings.lineColorName = u"ColorTrendLine01";
    settings.channel = channel;
    settings.top = top;
    settings.bottom = bottom;
    return settings;
}

// A chunk of rows every stepMs up to endMs, column k holding value(k, time).
template <class Value>
std::unique_ptr<Drawing::Windows::TrendSampleChunk> MakeChunk(int64_t firstMs, int64_t endMs, int64_t stepMs,
                                                              Value value)
{
    auto chunk = std::make_unique<Drawing::Windows::TrendSampleChunk>();
    chunk->maxRecords = Drawing::Windows::TrendSampleChunk::kCapacity;
    for (int64_t t = firstMs; t <= endMs && chunk->count < Drawing::Windows::TrendSampleChunk::kCapacity; t += stepMs) {
        Drawing::Windows::TrendSampleRecord& record = chunk->records[static_cast<std::size_t>(chunk->count++)];
        record.time = t;
        for (int k = 0; k < 12; ++k)
            record.values[k] = value(k, t);
    }
    return chunk;
}

// App is the page's host: a fake with a trend reader gives the chart its
// collection worker.
template <class App>
class TrendPageOn {
public:
    TrendPageOn()
        : root(Drawing::MakeObject<TrendRoot>())
    {
        TestSupport::EnsureQtApplication();
        SteeredWall() = kNowSeconds * kTicksPerSecond;
        Drawing::Windows::RunChart::SetWallClock([] { return SteeredWall(); });
        app.scheduler = &scheduler;
        app.colorTable = table.Get();
        project.root = root.Get();
        project.playWindows = {&window};
        window.project = &project;
        root->SetSize(1200.0f, 800.0f, false);
        chart = Drawing::MakeObject<Drawing::Windows::GroupChart>();
        chart->SetBounds({0.0f, 0.0f, 600.0f, 316.0f}, false);
    }
    ~TrendPageOn()
    {
        Stop();
        root->RemoveAllChildren();
        chart = nullptr;
        Drawing::Windows::RunChart::SetWallClock(nullptr);
    }
    TrendPageOn(const TrendPageOn&) = delete;
    TrendPageOn& operator=(const TrendPageOn&) = delete;

    void Play()
    {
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
    void AdvanceSeconds(int64_t seconds) { SteeredWall() += seconds * kTicksPerSecond; }
    Drawing::DrawContext Context()
    {
        Drawing::DrawContext context;
        context.colorTable = table.Get();
        context.window = &window;
        context.projectOrFrame = &project;
        return context;
    }
    uint32_t Argb(Drawing::Color color) const { return table->GetArgb(color, app.selectedTheme); }
    static int64_t NowMs() { return SteeredWall() / 10'000; }

    App app;
    TestSupport::ManualScheduler scheduler;
    Drawing::ObjectRef<Drawing::ColorTable> table = Drawing::MakeObject<Drawing::ColorTable>();
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    Drawing::ObjectRef<TrendRoot> root;
    Drawing::ObjectRef<Drawing::Windows::GroupChart> chart;
    bool appended = false;
    bool attached = false;
};

using TrendPage = TrendPageOn<TestSupport::FakeDrawingApplication>;

} // namespace TrendChartTests
