#include "Mimics/DrawingD2D/ImageRenderer.h"

#include "Mimics/DrawingD2D/FontResolver.h"
#include "platform/FatalErrorReporter.h"

#include <QImage>
#include <QString>

namespace Drawing::Windows {

ImageRenderer::ImageRenderer(QImage& target) : _target(target)
{
    SetRendererResolution(_target);
    const bool started = _painter.begin(&_target);
    DRAWING_ASSERT(started);
    if (started)
        BeginDrawing(&_painter, {PixelRect {0, 0, _target.width(), _target.height()}});
}

ImageRenderer::~ImageRenderer() { Finish(); }

void ImageRenderer::Finish()
{
    if (!IsDrawing())
        return;
    if (!_overlayText.IsEmpty())
        DrawOverlayText(_overlayText, Rect(0.0f, 0.0f, 1024.0f, 800.0f));
    EndDrawing();
    _painter.end();
    if (!_snapshotPath.empty()) {
        _target.save(QString::fromStdU16String(_snapshotPath));
        _snapshotPath.clear();
    }
}

void ImageRenderer::SetOverlayText(StringBuffer text)
{
    if (text != _overlayText)
        _overlayText = std::move(text);
}

void ImageRenderer::ShowHideCaret(int32_t /*phase*/) {}

void ImageRenderer::InvalidateDipsRect(const EdgeRect* /*rect*/) {}

void ImageRenderer::SetCaretBounds(const EdgeRect& /*bounds*/) {}

void ImageRenderer::CreateCaret() {}

void ImageRenderer::DestroyCaret() {}

void ImageRenderer::RequestSnapshot(const char16_t* path) { _snapshotPath = path != nullptr ? path : u""; }

bool ImageRenderer::HasFlag(uint32_t mask) { return (_flags & mask) != 0; }

void ImageRenderer::SetFlag(uint32_t mask, bool on)
{
    if (on)
        _flags |= mask;
    else
        _flags &= ~mask;
}

} // namespace Drawing::Windows
