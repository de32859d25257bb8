// An alarm list of 5,000 alarms from a fake host: one scroll step (the
// query of the rows in view, the rows built and painted) and one flash
// repaint, painted through PainterRenderer on an image, beside drawing the
// same visible rows with QPainter alone.

#include "Mimics/DrawingD2D/D2DTextLayout.h"
#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/ScriptedAlarmHost.h"
#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// Compares an alarm list drawn through its own renderer with the same rows drawn by a plain
// painter. All four benchmarks share one Setup, built on first use, and paint into its single
// image. The scroll pair alternates between two neighbouring positions, and the flash pair flips
// the phase and repaints. PaintReference takes its row height and row count from the list itself,
// so both sides cover the same number of rows. The Setup lives for the whole process, so the
// scroll position and flash phase one benchmark leaves are what the next one starts with.
constexpr int32_t kAlarmCount = 5000;
constexpr int kImageWidth = 1000;
constexpr int kImageHeight = 600;

// Everything the runs share, made once.
struct Setup {
    Setup()
    {
        // Qt picks its platform plugin while QGuiApplication is constructed, so this must come
        // first. The offscreen plugin needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps a reference to argc and the argv pointer for as long as it lives,
        // so these are static and not locals of the constructor.
        static int argc = 1;
        static char name[] = "AlarmListBench";
        static char* argv[] = {name, nullptr};
        if (QGuiApplication::instance() == nullptr)
            qtApplication = std::make_unique<QGuiApplication>(argc, argv);
        application = std::make_unique<TestSupport::FakeDrawingApplication>();
        application->textLayoutFactory
            = [](const StringBuffer& text, const Font& font, float maxWidth, bool multiLine) {
                  return ObjectRef<ITextLayout>::Adopt(CreateTextLayout(text.c_str(), -1, font, maxWidth, multiLine));
              };
        host = std::make_unique<WindowsElementsTests::ScriptedAlarmHost>(*application);
        host->Fill(kAlarmCount);
        list = MakeObject<AlarmList>();
        list->SetBounds({0.0f, 0.0f, static_cast<float>(kImageWidth), static_cast<float>(kImageHeight)}, true);
        list->SetFlashAll(true);
        // The bounds and flash setting go in before this first cycle, and the row count is read
        // after it, so that visibleRows belongs to the final size.
        list->RunPollingCycle();
        context.colorTable = table.Get();
        visibleRows = list->GetVisibleRowCount();
    }

    // Members are destroyed in reverse order: the list goes before the host, the host before the
    // fake application, and the Qt application last. Keep this order when adding members.
    std::unique_ptr<QGuiApplication> qtApplication;
    std::unique_ptr<TestSupport::FakeDrawingApplication> application;
    std::unique_ptr<WindowsElementsTests::ScriptedAlarmHost> host;
    ObjectRef<AlarmList> list;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    DrawContext context;
    uint32_t visibleRows = 0;
    QImage image{kImageWidth, kImageHeight, QImage::Format_ARGB32_Premultiplied};
};

Setup& Shared()
{
    // Built on the first call, which each benchmark makes before its timing loop, so none of the
    // setup is timed.
    static Setup setup;
    return setup;
}

void PaintList(Setup& s)
{
    // The renderer is made anew for each paint, so its cost is measured, just as that of the
    // QPainter is in PaintReference.
    ImageRenderer renderer(s.image);
    s.list->Draw(renderer, s.context);
}

// The visible rows as a plain painter draws them: fill, three texts, the
// status cell inverted while the flash phase is on.
void PaintReference(Setup& s, uint32_t first, bool flashOn)
{
    QPainter painter(&s.image);
    const QFont font(QStringLiteral("Liberation Sans"), 14);
    painter.setFont(font);
    painter.fillRect(0, 0, kImageWidth, kImageHeight, QColor(0xF0, 0xF0, 0xF0));
    const int rowHeight = static_cast<int>(s.list->GetRowHeight());
    const int widths[] = {150, 600, 150};
    // The first row starts one row height down; the strip above it keeps the background fill.
    int y = rowHeight;
    // Stops at the last visible row or at the end of the alarms, whichever comes first.
    for (uint32_t row = first; row < first + s.visibleRows && row < s.host->alarms.size(); ++row, y += rowHeight) {
        const WindowsElementsTests::ScriptedAlarm& alarm = s.host->alarms[row];
        const QString texts[] = {QString::fromUtf16(alarm.config.tagName), QString::fromUtf16(alarm.config.description),
                                 QStringLiteral("Alarm")};
        int x = 1;
        for (int cell = 0; cell < 3; ++cell) {
            const bool inverted = flashOn && cell == 2;
            painter.fillRect(x, y, widths[cell], rowHeight, inverted ? Qt::red : QColor(0xF0, 0xF0, 0xF0));
            painter.setPen(inverted ? QColor(0xF0, 0xF0, 0xF0) : Qt::red);
            // The text is inset by 4 pixels on both sides: the first cell spans 1 to 151, its text
            // 5 to 147.
            painter.drawText(QRect(x + 4, y, widths[cell] - 8, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             texts[cell]);
            x += widths[cell];
        }
    }
}

void ScrollOurs(benchmark::State& state)
{
    Setup& s = Shared();
    int64_t position = 0;
    for (auto _ : state) {
        // Goes 1, 0, 1 and so on, so the list is sent to 2001, 2000, 2001, and no iteration
        // repeats the position of the one before.
        position = position == 0 ? 1 : 0;
        s.list->GetScrollBar().SetValues(0, kAlarmCount, 2000 + position, 1, s.visibleRows, false);
        // Has to run between the scroll and the paint, so that the rows for the new position are
        // fetched within the measured time.
        s.list->RunPollingCycle();
        PaintList(s);
    }
}

void ScrollReference(benchmark::State& state)
{
    Setup& s = Shared();
    uint32_t position = 0;
    for (auto _ : state) {
        position = position == 0 ? 1 : 0;
        PaintReference(s, 2000 + position, false);
    }
}

void FlashOurs(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state) {
        s.context.flashPhaseOn = !s.context.flashPhaseOn;
        PaintList(s);
    }
}

void FlashReference(benchmark::State& state)
{
    Setup& s = Shared();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        PaintReference(s, 2000, on);
    }
}

// The initialiser runs during static initialisation, so the benchmarks are registered before main
// starts.
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("alarm list scroll 5k|ours", ScrollOurs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("alarm list scroll 5k|reference", ScrollReference)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("alarm list flash 5k|ours", FlashOurs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("alarm list flash 5k|reference", FlashReference)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
