#pragma once

#include "Mimics/DrawingD2D/PainterRenderer.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <QPainter>

#include <string>

class QImage;

namespace Drawing::Windows {

// IRenderer on an image (printing, pictures of pages, tests): one paint from
// construction to Finish, over the whole image. An image has no caret and
// is never repainted, so those operations do nothing. GUI thread only.
class ImageRenderer final : public PainterRenderer {
public:
    // target becomes a 96-DPI surface; it must outlive the renderer.
    explicit ImageRenderer(QImage& target);
    ~ImageRenderer() override;

    // Ends the paint: draws the overlay text and writes a requested
    // snapshot. Called by the destructor when not called before.
    void Finish();

    void SetOverlayText(StringBuffer text) override;
    void ShowHideCaret(int32_t phase) override;
    void InvalidateDipsRect(const EdgeRect* rect) override;
    void SetCaretBounds(const EdgeRect& bounds) override;
    void CreateCaret() override;
    void DestroyCaret() override;
    void RequestSnapshot(const char16_t* path) override;
    bool HasFlag(uint32_t mask) override;
    void SetFlag(uint32_t mask, bool on) override;

private:
    QImage& _target;
    QPainter _painter;
    uint32_t _flags = 0;
    std::u16string _snapshotPath;
    StringBuffer _overlayText;
};

} // namespace Drawing::Windows
