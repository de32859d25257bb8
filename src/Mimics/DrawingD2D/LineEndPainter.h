#pragma once

#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Graphics/LineEnd.h"

#include <cstdint>

class QColor;
class QPainter;

namespace Drawing::Windows {

// Which stroking operation an end belongs to: the two pull the stroke back
// from their ends by different amounts.
enum class LineEndUse : uint8_t {
    Line,     // DrawLineWithEnds
    Polyline, // DrawPolyline
};

// The shapes at the ends of lines and polylines (round dots, arrows). The
// painter is set to the end frame: the segment runs from (0, 0) to
// (length, 0) along the x axis.
class LineEndPainter {
public:
    // The open arrow's apex and the tip of its lower arm (the upper arm
    // mirrors it on the x axis), in the end frame.
    struct ArrowArms {
        Vector apex;
        Vector armTip;
    };

    // The end's shape at (0, 0) when atStart, else at (length, 0), in the
    // line's colour; width is the line's stroke width.
    static void DrawEnd(QPainter& painter, const QColor& color, const LineEnd& end, bool atStart, float length,
                        float width);

    // How far the stroke stops short of that end so that it does not run
    // over the end's shape.
    static float PullBack(const LineEnd& end, float width, LineEndUse use);

    static ArrowArms GetArrowArms(float size, bool atStart, float length, float width);
};

} // namespace Drawing::Windows
