#pragma once

#include "Mimics/DrawingLib/Geometry/Vector.h"

#include <array>
#include <cstdint>

namespace Drawing {

// An axis-aligned rectangle: left, top, width, height in page units.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() noexcept = default;
    constexpr Rect(float xValue, float yValue, float widthValue, float heightValue) noexcept
        : x(xValue)
        , y(yValue)
        , width(widthValue)
        , height(heightValue)
    {}
    constexpr Rect(const Vector& position, const Vector& size) noexcept
        : x(position.x)
        , y(position.y)
        , width(size.x)
        , height(size.y)
    {}

    static constexpr Rect FromCorners(float x1, float y1, float x2, float y2) noexcept
    {
        return {x1, y1, x2 - x1, y2 - y1};
    }
    static constexpr Rect CenteredOn(const Vector& center, const Vector& size) noexcept
    {
        return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    }
    // The smallest rectangle holding all count points; empty at the origin for none.
    static Rect FromPoints(const Vector* points, uint32_t count) noexcept;

    float GetRight() const noexcept { return x + width; }
    float GetBottom() const noexcept { return y + height; }
    Vector GetCenter() const noexcept { return {x + width / 2, y + height / 2}; }
    bool IsEmpty() const noexcept { return width == 0 || height == 0; }

    // Left and top edges inside, right and bottom edges outside.
    bool Contains(float px, float py) const noexcept;
    bool Contains(const Vector& point) const noexcept { return Contains(point.x, point.y); }
    bool Contains(const Rect& other) const noexcept;

    // Clockwise from the top-left.
    std::array<Vector, 4> GetCorners() const noexcept;
    void GetCorners(Vector corners[4]) const noexcept;

    void Include(const Vector& point) noexcept;
    // An empty operand gives the other one.
    static Rect Union(const Rect& a, const Rect& b) noexcept;
    // The overlap; true when it has a positive width and height.
    static bool Intersect(const Rect& a, const Rect& b, Rect& result) noexcept;

    Rect Normalized() const noexcept;
    void Inflate(float d) noexcept;
    Rect Inflated(float d) const noexcept
    {
        Rect r = *this;
        r.Inflate(d);
        return r;
    }

    void SetLeftKeepRight(float v) noexcept
    {
        width = (x + width) - v;
        x = v;
    }
    void SetTopKeepBottom(float v) noexcept
    {
        height = (y + height) - v;
        y = v;
    }
    void SetRight(float v) noexcept { width = v - x; }
    void SetBottom(float v) noexcept { height = v - y; }

    friend constexpr bool operator==(const Rect& a, const Rect& b) noexcept
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

} // namespace Drawing
