// Painting a page of 5,000 rectangles through the play window's paint path
// into its 1920 x 1080 back buffer, the whole window and one small area,
// beside QPainter drawing the same rectangles straight into an image.

#include "Mimics/DrawingD2D/PlayArea.h"
#include "Mimics/DrawingLib/Geometry/EdgeRect.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeProject.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

using namespace Drawing;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kElements = 5000;
constexpr int kColumns = 100;
constexpr float kCell = 19.0f;
constexpr float kSize = 15.0f;
// The partial repaint: one area of about four cells square.
const QRect kPartialArea(400, 300, 80, 80);

struct Cell {
    float x;
    float y;
};

std::vector<Cell> Cells()
{
    std::vector<Cell> cells;
    cells.reserve(kElements);
    for (int i = 0; i < kElements; ++i)
        cells.push_back({2.0f + kCell * static_cast<float>(i % kColumns), 2.0f + kCell * static_cast<float>(i / kColumns)});
    return cells;
}

std::string PageText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"1920\" "
                       "Height=\"1080\"><Children>";
    for (const Cell& cell : Cells())
        text += "<Rectangle X=\"" + std::to_string(cell.x) + "\" Y=\"" + std::to_string(cell.y) + "\" Width=\"" +
                std::to_string(kSize) + "\" Height=\"" + std::to_string(kSize) +
                "\" BorderWidth=\"1\" FillColor=\"AlarmRed\"/>";
    text += "</Children></ProjectRootElement>";
    return text;
}

class BenchPlayArea final : public Windows::PlayArea {
public:
    using PlayArea::PlayArea;
    int32_t CheckUserActionPermission(IContainer*, Element*) override { return 1; }
    void OnPaint() override
    {
        ++paints;
        PlayArea::OnPaint();
    }
    // Invalidates the area (null: everything) and lets the paint happen.
    void PaintNow(const EdgeRect* area)
    {
        InvalidateDipsRect(area);
        const int before = paints;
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
    static int argc = 1;
    static char name[] = "PlayAreaBench";
    static char* argv[] = {name, nullptr};
    // Left alive to the end: torn down among the other statics at exit it
    // outlives the input devices it owns.
    static QApplication* application = std::make_unique<QApplication>(argc, argv).release();
    return *application;
}

// One page in one shown play area, the whole page in view at zoom 1.
struct Page {
    Page() : project(PageText())
    {
        parent.resize(kWidth, kHeight);
        area.reset(new BenchPlayArea(&parent, PixelRect {0, 0, kWidth, kHeight}, &application, &project));
        parent.show();
        area->ZoomToRect(Rect(0, 0, kWidth, kHeight), 0, 0, false);
        area->PaintNow(nullptr);
    }
    ~Page() { area.reset(); }

    // Before any widget.
    QApplication& qt = Application();
    TestSupport::FakeDrawingApplication application;
    TestSupport::FakeProject project;
    QWidget parent;
    std::unique_ptr<BenchPlayArea, ReleaseArea> area;
};

void PaintOurs(benchmark::State& state, bool partial)
{
    Page page;
    const EdgeRect area {static_cast<float>(kPartialArea.left()), static_cast<float>(kPartialArea.top()),
                         static_cast<float>(kPartialArea.right() + 1), static_cast<float>(kPartialArea.bottom() + 1)};
    for (auto _ : state) {
        page.area->PaintNow(partial ? &area : nullptr);
        benchmark::DoNotOptimize(page.area->GetBackBuffer().constBits());
    }
}

void PaintReference(benchmark::State& state, bool partial)
{
    Application();
    const std::vector<Cell> cells = Cells();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const QColor fill(0xFF, 0, 0);
    const QColor border(0, 0, 0);
    const QColor background(0xF0, 0xF0, 0xF0);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = partial ? QRectF(kPartialArea) : QRectF(0, 0, kWidth, kHeight);
        if (partial)
            painter.setClipRect(kPartialArea);
        painter.fillRect(area, background);
        painter.setPen(QPen(border, 1.0));
        painter.setBrush(fill);
        for (const Cell& cell : cells) {
            const QRectF rect(cell.x, cell.y, kSize, kSize);
            if (partial && !area.intersects(rect.adjusted(-1, -1, 1, 1)))
                continue;
            painter.drawRect(rect);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("page paint full 5k|ours", [](benchmark::State& s) { PaintOurs(s, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("page paint full 5k|reference", [](benchmark::State& s) { PaintReference(s, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("page paint partial 5k|ours", [](benchmark::State& s) { PaintOurs(s, true); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("page paint partial 5k|reference",
                                 [](benchmark::State& s) { PaintReference(s, true); })
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
