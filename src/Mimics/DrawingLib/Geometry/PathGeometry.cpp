/*
 * Collects a shape as a list of figures, each with a start point and its segments. BeginFigure
 * opens a figure, the segment methods append to it through AddSegment, and EndFigure ends it;
 * _figureOpen tracks where in this cycle the object is.
 */
#include "Mimics/DrawingLib/Geometry/PathGeometry.h"

#include "platform/FatalErrorReporter.h"

namespace Drawing {

void PathGeometry::BeginFigure(const Vector& start, bool filled)
{
    // Figures do not nest: the previous one has to be ended first, since segments only reach the
    // last entry.
    DRAWING_ASSERT(!_figureOpen);
    Figure figure;
    figure.start = start;
    figure.filled = filled;
    _figures.push_back(std::move(figure));
    _figureOpen = true;
}

bool PathGeometry::AddSegment(const Segment& segment)
{
    // Must come before back(), which is undefined on an empty list.
    DRAWING_CHECK_OR_RETURN(_figureOpen, false);
    _figures.back().segments.push_back(segment);
    return true;
}

void PathGeometry::LineTo(const Vector& point)
{
    Segment segment;
    segment.kind = SegmentKind::Line;
    segment.point = point;
    AddSegment(segment);
}

void PathGeometry::ArcTo(const Vector& point, const Vector& size, float rotationDegrees, bool clockwise, bool largeArc)
{
    Segment segment;
    segment.kind = SegmentKind::Arc;
    segment.point = point;
    segment.arcSize = size;
    segment.arcRotation = rotationDegrees;
    segment.clockwise = clockwise;
    segment.largeArc = largeArc;
    AddSegment(segment);
}

void PathGeometry::BezierTo(const Vector& control1, const Vector& control2, const Vector& point)
{
    Segment segment;
    segment.kind = SegmentKind::Bezier;
    segment.control1 = control1;
    segment.control2 = control2;
    segment.point = point;
    AddSegment(segment);
}

void PathGeometry::QuadraticBezierTo(const Vector& control, const Vector& point)
{
    Segment segment;
    segment.kind = SegmentKind::QuadraticBezier;
    segment.control1 = control;
    segment.point = point;
    AddSegment(segment);
}

void PathGeometry::EndFigure(bool closed)
{
    DRAWING_CHECK_OR_RETURN(_figureOpen);
    _figures.back().closed = closed;
    // Ends the figure even when closed is false; that flag only records whether the outline
    // returns to its start.
    _figureOpen = false;
}

// Needs no figure open. Three lines are enough because closing adds the fourth side: (1, 1) with
// size (4, 2) visits (5, 1), (5, 3) and (1, 3).
void PathGeometry::AddRectangle(const Vector& topLeft, const Vector& size)
{
    BeginFigure(topLeft, true);
    LineTo({topLeft.x + size.x, topLeft.y});
    LineTo({topLeft.x + size.x, topLeft.y + size.y});
    LineTo({topLeft.x, topLeft.y + size.y});
    EndFigure(true);
}

} // namespace Drawing
