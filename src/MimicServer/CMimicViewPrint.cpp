/*
 * Captures the page as it appears on the screen and hands the image to a printer object for
 * preview or printing. Both commands need a document with a graph and return false without one.
 * The capture may switch the canvas to white for a moment and restores it before returning.
 */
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

QRect ScreenGeometryOf(const QWidget& widget)
{
    // Falls back from the widget's screen to the primary one, and with no screen at all to the
    // widget's own rectangle.
    const QScreen* screen = widget.screen() != nullptr ? widget.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

QSize ScreenSizeOf(const QWidget& widget) { return ScreenGeometryOf(widget).size(); }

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
    const QRect visible = CPrntScreen::CaptureRect(QRect(mapToGlobal(QPoint(0, 0)), size()), ScreenGeometryOf(*this));
    // The whole view is rendered and then cropped, so parts of the view beyond the screen edge are
    // left out.
    const QImage page = graph->renderImage(size());
    const QImage capture = page.copy(visible);
    // The graph is shared with the live view, so its own colour goes back and the view is redrawn.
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
    // Read after the capture has restored the canvas, so this is the page's colour and not the
    // temporary white. The mask keeps the low 24 bits.
    printer.SetBackgroundColour(graph->canvasBackground() & 0xFFFFFFu);
    return printer.Print(capture, ScreenSizeOf(*this), this);
}
