#pragma once

#include <cstdint>

class LxElement;
class QColor;
class QPainter;

// 0x00BBGGRR to Qt's colour.
QColor LxQColor(uint32_t color);

// Draws one element, the painter in client pixels: positions scale with the
// zoom, line widths and shadows do not. Hidden elements and, in blink phase
// 1, blinking ones draw nothing.
void LxPaintElement(QPainter& painter, LxElement& element, double zoom, int blinkPhase);
