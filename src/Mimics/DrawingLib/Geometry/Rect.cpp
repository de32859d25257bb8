/*
 * Does the containment, union, intersection and growth arithmetic for rectangles stored as
 * position and size. Operations that combine extents work on the four edges and convert back
 * through FromCorners, which does not reorder them, so a negative size can result.
 */
#include "Mimics/DrawingLib/Geometry/Rect.h"

#include <algorithm>

namespace Drawing {

Rect Rect::FromPoints(const Vector* points, uint32_t count) noexcept
{
    // Guards the read of points[0] below.
    if (count == 0)
        return {};
    float left = points[0].x;
    float top = points[0].y;
    float right = left;
    float bottom = top;
    for (uint32_t i = 1; i < count; ++i) {
        left = std::min(left, points[i].x);
        top = std::min(top, points[i].y);
        right = std::max(right, points[i].x);
        bottom = std::max(bottom, points[i].y);
    }
    return FromCorners(left, top, right, bottom);
}

bool Rect::Contains(float px, float py) const noexcept
{
    // A zero or negative width or height contains no point.
    return x <= px && px < x + width && y <= py && py < y + height;
}

// Corners follow the same edge rule as points, so (0, 0, 10, 10) does not contain itself: its
// corner (10, 0) is outside.
bool Rect::Contains(const Rect& other) const noexcept
{
    for (const Vector& corner : other.GetCorners()) {
        if (!Contains(corner))
            return false;
    }
    return true;
}

std::array<Vector, 4> Rect::GetCorners() const noexcept
{
    return {Vector(x, y), Vector(x + width, y), Vector(x + width, y + height), Vector(x, y + height)};
}

void Rect::GetCorners(Vector corners[4]) const noexcept
{
    const std::array<Vector, 4> all = GetCorners();
    std::copy(all.begin(), all.end(), corners);
}

// The current position counts even when the size is zero: a default rectangle that includes (5, 5)
// becomes (0, 0, 5, 5).
void Rect::Include(const Vector& point) noexcept
{
    const float left = std::min(x, point.x);
    const float top = std::min(y, point.y);
    const float right = std::max(x + width, point.x);
    const float bottom = std::max(y + height, point.y);
    *this = FromCorners(left, top, right, bottom);
}

Rect Rect::Union(const Rect& a, const Rect& b) noexcept
{
    // Without these checks an empty rectangle at the origin would stretch the union to (0, 0).
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return FromCorners(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.GetRight(), b.GetRight()),
                       std::max(a.GetBottom(), b.GetBottom()));
}

bool Rect::Intersect(const Rect& a, const Rect& b, Rect& result) noexcept
{
    // Written even when the answer is false. Spans 0 to 10 and 20 to 25 give left 20 and width
    // -10.
    result = FromCorners(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.GetRight(), b.GetRight()),
                         std::min(a.GetBottom(), b.GetBottom()));
    return result.width > 0 && result.height > 0;
}

Rect Rect::Normalized() const noexcept
{
    Rect r = *this;
    if (r.width < 0) {
        // Moves the origin before the sign flips, so x 10 with width -4 becomes x 6 with width 4.
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

// Each side moves out by d, hence twice d on the size; a negative d shrinks, and past half the
// size it turns the size negative.
void Rect::Inflate(float d) noexcept
{
    x -= d;
    y -= d;
    width += 2 * d;
    height += 2 * d;
}

} // namespace Drawing
