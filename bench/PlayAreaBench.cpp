// Painting a page of rectangles through the play window's paint path into
// its 1920 x 1080 back buffer, the whole window and one small area, beside
// QPainter drawing the same rectangles straight into an image; the small
// area also on a page ten times as large (the rectangles beyond the window),
// whose cost should not grow with it. Then a page of 2,000 text boxes whose
// texts all change once a collector cycle, painted after each cycle, beside
// QPainter laying out and drawing the same texts.

#include "Mimics/DrawingD2D/D2DTextLayout.h"
#include "Mimics/DrawingD2D/FontResolver.h"
#include "Mimics/DrawingD2D/PlayArea.h"
#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Geometry/EdgeRect.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeProject.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

#include <cstdio>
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

// The first kElements cells fill the window; more go on below it.
std::vector<Cell> Cells(int count)
{
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        cells.push_back(
            {2.0f + kCell * static_cast<float>(i % kColumns), 2.0f + kCell * static_cast<float>(i / kColumns)});
    return cells;
}

std::string PageText(int count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"1920\" "
                       "Height=\"1080\"><Children>";
    for (const Cell& cell : Cells(count))
        text += "<Rectangle X=\"" + std::to_string(cell.x) + "\" Y=\"" + std::to_string(cell.y) + "\" Width=\""
            + std::to_string(kSize) + "\" Height=\"" + std::to_string(kSize)
            + "\" BorderWidth=\"1\" FillColor=\"AlarmRed\"/>";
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
        WaitForPaint();
    }
    // Lets the paint of what is invalidated happen.
    void WaitForPaint()
    {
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

// The fake host with the real text layouts, which the page's text boxes
// need from the start.
struct Host {
    Host()
    {
        application.textLayoutFactory
            = [](const StringBuffer& value, const Font& font, float maxWidth, bool multiLine) {
                  return ObjectRef<ITextLayout>::Adopt(
                      Windows::CreateTextLayout(value.c_str(), -1, font, maxWidth, multiLine));
              };
    }
    TestSupport::FakeDrawingApplication application;
};

// One page in one shown play area, the whole page in view at zoom 1.
struct Page {
    explicit Page(const std::string& text)
        : project(text)
    {
        parent.resize(kWidth, kHeight);
        area.reset(new BenchPlayArea(&parent, PixelRect{0, 0, kWidth, kHeight}, &application, &project));
        parent.show();
        area->ZoomToRect(Rect(0, 0, kWidth, kHeight), 0, 0, false);
        area->PaintNow(nullptr);
    }
    ~Page() { area.reset(); }

    // Before any widget.
    QApplication& qt = Application();
    Host host;
    TestSupport::FakeDrawingApplication& application = host.application;
    TestSupport::FakeProject project;
    QWidget parent;
    std::unique_ptr<BenchPlayArea, ReleaseArea> area;
};

void PaintOurs(benchmark::State& state, bool partial, int count)
{
    Page page(PageText(count));
    const EdgeRect area{static_cast<float>(kPartialArea.left()), static_cast<float>(kPartialArea.top()),
                        static_cast<float>(kPartialArea.right() + 1), static_cast<float>(kPartialArea.bottom() + 1)};
    for (auto _ : state) {
        page.area->PaintNow(partial ? &area : nullptr);
        benchmark::DoNotOptimize(page.area->GetBackBuffer().constBits());
    }
}

void PaintReference(benchmark::State& state, bool partial)
{
    Application();
    const std::vector<Cell> cells = Cells(kElements);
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

// The text page: 40 columns by 50 rows of value boxes filling the window,
// only their texts shown, like the reference's.
constexpr int kTextColumns = 40;
constexpr int kTexts = 2000;
constexpr float kTextCellWidth = 48.0f;
constexpr float kTextCellHeight = 21.0f;
constexpr float kTextWidth = 44.0f;
constexpr float kTextHeight = 18.0f;

Cell TextCell(int i)
{
    return {kTextCellWidth * static_cast<float>(i % kTextColumns),
            kTextCellHeight * static_cast<float>(i / kTextColumns)};
}

std::string TextPageText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"1920\" "
                       "Height=\"1080\"><Children>";
    for (int i = 0; i < kTexts; ++i) {
        const Cell cell = TextCell(i);
        text += "<TextBox X=\"" + std::to_string(cell.x) + "\" Y=\"" + std::to_string(cell.y) + "\" Width=\""
            + std::to_string(kTextWidth) + "\" Height=\"" + std::to_string(kTextHeight)
            + "\" BorderWidth=\"0\" FillColor=\"Transparent\" Text=\"-\"/>";
    }
    text += "</Children></ProjectRootElement>";
    return text;
}

// The value text of box i in cycle n: every box changes every cycle.
std::string ValueText(int n, int i)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>((n * 7 + i) % 100000) / 100.0);
    return text;
}

// One collector cycle: every value written to its box as the bindings do,
// then the paint of what changed.
void TextValuesOurs(benchmark::State& state)
{
    Page page(TextPageText());
    std::vector<TextBox*> boxes;
    for (const ObjectRef<Element>& child : page.project.Root()->GetChildren())
        boxes.push_back(static_cast<TextBox*>(child.Get()));
    int cycle = 0;
    for (auto _ : state) {
        ++cycle;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const std::string value = ValueText(cycle, static_cast<int>(i));
            boxes[i]->SetText(StringBuffer(std::u16string(value.begin(), value.end())));
        }
        page.application.textFormatRequests.clear();
        page.area->WaitForPaint();
        benchmark::DoNotOptimize(page.area->GetBackBuffer().constBits());
    }
}

// Each changed text laid out once and drawn once, straight into an image.
void TextValuesReference(benchmark::State& state)
{
    Application();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    Windows::SetRendererResolution(image);
    const QFont font = Windows::MakeQFont(Font::GetDefaultControlFont());
    const QColor background(0xF0, 0xF0, 0xF0);
    int cycle = 0;
    for (auto _ : state) {
        ++cycle;
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.fillRect(QRectF(0, 0, kWidth, kHeight), background);
        painter.setPen(QColor(0, 0, 0));
        for (int i = 0; i < kTexts; ++i) {
            const Cell cell = TextCell(i);
            QTextLayout layout(QString::fromStdString(ValueText(cycle, i)), font, Windows::GetTextReferenceDevice());
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(kTextWidth);
            layout.endLayout();
            layout.draw(&painter, QPointF(cell.x, cell.y));
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("page paint full 5k|ours", [](benchmark::State& s) {
        PaintOurs(s, false, kElements);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("page paint full 5k|reference", [](benchmark::State& s) {
        PaintReference(s, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("page paint partial 5k|ours", [](benchmark::State& s) {
        PaintOurs(s, true, kElements);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("page paint partial 5k|reference", [](benchmark::State& s) {
        PaintReference(s, true);
    })->Unit(benchmark::kMicrosecond);
    // The same small area with ten times the rectangles, the others beyond
    // the window: its cost beside the 5k one's.
    benchmark::RegisterBenchmark("page paint partial 50k / 5k|ours", [](benchmark::State& s) {
        PaintOurs(s, true, 10 * kElements);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("page paint partial 50k / 5k|reference", [](benchmark::State& s) {
        PaintOurs(s, true, kElements);
    })->Unit(benchmark::kMicrosecond);
    // One collector cycle of 2,000 changing values; divided by the 250 ms
    // cycle it is the share of a core the values take.
    benchmark::RegisterBenchmark("text values 2k cycle|ours", TextValuesOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("text values 2k cycle|reference", TextValuesReference)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
