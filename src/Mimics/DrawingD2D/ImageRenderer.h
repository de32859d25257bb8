#pragma once

#include "Mimics/DrawingD2D/PainterRenderer.h"

#include <QPainter>

class QImage;

namespace Drawing::Windows {

// IRenderer on an image (printing, pictures of pages, tests): one paint over
// the whole image for the renderer's lifetime. The picture is complete once
// the renderer is gone; whoever made the image saves it. GUI thread only.
class ImageRenderer final : public PainterRenderer {
public:
    // target becomes a 96-DPI surface; it must outlive the renderer.
    explicit ImageRenderer(QImage& target);
    ~ImageRenderer() override;

private:
    QPainter _painter;
};

} // namespace Drawing::Windows
