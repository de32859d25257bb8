#pragma once

#include "Mimics/DrawingLib/Graphics/Font.h"

#include <QFont>

class QImage;
class QPaintDevice;

namespace Drawing::Windows {

// Every drawing surface of the renderer works at 96 DPI: one device-
// independent pixel is one pixel.
constexpr float kRendererDpi = 96.0f;
// 96 DPI in the unit QImage keeps its resolution in.
constexpr int kDotsPerMeterAt96Dpi = 3780;

// Pages name the fonts of another desktop ("Arial", "Segoe UI", ...). Where
// such a family is not installed it is looked up under a metric-compatible
// stand-in. Installed once; GUI thread.
void InstallFontSubstitutes();

// The Qt font for an engine font value: the family as the page names it, the
// size in device-independent pixels. Meant for a 96-DPI device (see
// GetTextReferenceDevice); needs a size above 0.
QFont MakeQFont(const Font& font);

// The device text is laid out against, so that sizes and metrics are the
// same on every surface the renderer draws on.
QPaintDevice* GetTextReferenceDevice();

// Marks an image as a 96-DPI surface.
void SetRendererResolution(QImage& image);

} // namespace Drawing::Windows
