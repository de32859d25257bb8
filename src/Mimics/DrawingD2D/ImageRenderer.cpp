/*
 * Keeps one paint open on an image for an object's lifetime: the resolution is set before the
 * painter begins, and drawing ends before the painter does.
 */
#include "Mimics/DrawingD2D/ImageRenderer.h"

#include "Mimics/DrawingD2D/FontResolver.h"
#include "platform/FatalErrorReporter.h"

#include <QImage>

namespace Drawing::Windows {

ImageRenderer::ImageRenderer(QImage& target)
{
    SetRendererResolution(target);
    const bool started = _painter.begin(&target);
    DRAWING_CHECK_OR_RETURN(started);
    BeginDrawing(&_painter, {PixelRect{0, 0, target.width(), target.height()}});
}

ImageRenderer::~ImageRenderer()
{
    EndDrawing();
    if (_painter.isActive())
        _painter.end();
}

} // namespace Drawing::Windows
