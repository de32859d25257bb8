#pragma once

#include <cstdint>

class LxElement;
class QColor;
class QPainter;

// 0x00BBGGRR to Qt's colour.
QColor LxQColor(uint32_t color);

// Anti-aliased curves and lines (arcs, polygons, lines) on the station's
// enhanced drawing; a straight line no more than minimumPixels wide and
// high stays plain (0: none does). Rectangles and texts are never smoothed.
struct LxSmoothing {
    bool on = false;
    int minimumPixels = 0;
};

// Draws one element, the painter in client pixels: positions scale with the
// zoom, line widths and shadows do not. Hidden elements and, in blink phase
// 1, blinking ones draw nothing.
void LxPaintElement(QPainter& painter, LxElement& element, double zoom, int blinkPhase,
                    const LxSmoothing& smoothing = {});
