#pragma once

#include "Mimics/DrawingLib/Geometry/Vector.h"

#include <cstdint>
#include <vector>

namespace Drawing {

// A shape an element builds for the renderer to fill or stroke: figures of
// lines, elliptic arcs and Bézier segments. Plain data; elements never see
// the renderer's own geometry objects.
class PathGeometry {
public:
    enum class FillMode : uint8_t {
        Alternate = 0, // even-odd
        Winding = 1,   // non-zero
    };

    enum class SegmentKind : uint8_t { Line, Arc, Bezier, QuadraticBezier };

    struct Segment {
        SegmentKind kind = SegmentKind::Line;
        // The end point of every kind.
        Vector point;
        // Bézier control points; a quadratic segment uses only control1.
        Vector control1;
        Vector control2;
        // Arc: the ellipse's radii, its rotation in degrees, and which of
        // the four possible arcs runs to the end point.
        Vector arcSize;
        float arcRotation = 0.0f;
        bool clockwise = false;
        bool largeArc = false;
    };

    struct Figure {
        Vector start;
        bool filled = true; // a hollow figure is only stroked
        bool closed = false;
        std::vector<Segment> segments;
    };

    PathGeometry() = default;
    explicit PathGeometry(FillMode fillMode)
        : _fillMode(fillMode)
    {}

    FillMode GetFillMode() const noexcept { return _fillMode; }

    // Segments go to the figure begun last; a segment or EndFigure without
    // an open figure is reported and ignored.
    void BeginFigure(const Vector& start, bool filled = true);
    void LineTo(const Vector& point);
    void ArcTo(const Vector& point, const Vector& size, float rotationDegrees, bool clockwise, bool largeArc);
    void BezierTo(const Vector& control1, const Vector& control2, const Vector& point);
    void QuadraticBezierTo(const Vector& control, const Vector& point);
    void EndFigure(bool closed);

    // A closed rectangle figure, e.g. one dot of a group of dots.
    void AddRectangle(const Vector& topLeft, const Vector& size);

    const std::vector<Figure>& GetFigures() const noexcept { return _figures; }
    bool IsEmpty() const noexcept { return _figures.empty(); }
    bool HasOpenFigure() const noexcept { return _figureOpen; }

private:
    bool AddSegment(const Segment& segment);

    FillMode _fillMode = FillMode::Alternate;
    std::vector<Figure> _figures;
    bool _figureOpen = false;
};

} // namespace Drawing
