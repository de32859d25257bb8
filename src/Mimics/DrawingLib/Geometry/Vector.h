#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

namespace Drawing {

// A point or a size in page units (device-independent pixels).
struct Vector {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector() noexcept = default;
    constexpr Vector(float xValue, float yValue) noexcept
        : x(xValue)
        , y(yValue)
    {}

    friend constexpr bool operator==(const Vector& a, const Vector& b) noexcept { return a.x == b.x && a.y == b.y; }
    friend constexpr Vector operator+(const Vector& a, const Vector& b) noexcept { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector operator-(const Vector& a, const Vector& b) noexcept { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector operator*(const Vector& a, float f) noexcept { return {a.x * f, a.y * f}; }

    // Page-file text form "%g;%g", independent of the process locale.
    StringBuffer ToText() const;
    // A float, ";" right after it and a second float that ends the range;
    // anything else is rejected and leaves result unchanged.
    static bool TryParse(const char16_t* begin, const char16_t* end, Vector& result);
};

} // namespace Drawing
