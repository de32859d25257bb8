#include "MimicServer/CMimicView.h"

#include "Loox/LxGraph.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CPrntScreen.h"
#include "MimicServer/IMimicInputHost.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

QSize ScreenSizeOf(const QWidget& widget)
{
    const QScreen* screen = widget.screen() != nullptr ? widget.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : widget.size();
}

} // namespace

QImage CMimicView::CapturePrintImage()
{
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (graph == nullptr)
        return {};
    const bool printBackground = _inputHost->GetInputSettings().printBackground;
    const uint32_t background = graph->canvasBackground();
    if (!printBackground)
        graph->canvasBackground(kWhite);
    // Only what is on the screen is printed.
    const QSize screen = ScreenSizeOf(*this);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const QSize visible
        = CPrntScreen::CaptureSize(origin.x(), origin.y(), origin.x() + width(), origin.y() + height(), screen);
    const QImage page = graph->renderImage(size());
    const QImage capture = page.copy(QRect(QPoint(std::max(0, -origin.x()), std::max(0, -origin.y())), visible));
    if (!printBackground) {
        graph->canvasBackground(background);
        graph->refresh();
        update();
    }
    return capture;
}

bool CMimicView::OnFilePrintPreview()
{
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (graph == nullptr)
        return false;
    CPrntScreen printer({}, {});
    return printer.Preview(CapturePrintImage(), ScreenSizeOf(*this), this) != nullptr;
}

bool CMimicView::OnFilePrint()
{
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (graph == nullptr)
        return false;
    CPrntScreen printer({}, {});
    const QImage capture = CapturePrintImage();
    printer.SetBackgroundColour(graph->canvasBackground() & 0xFFFFFFu);
    return printer.Print(capture, ScreenSizeOf(*this), this);
}
