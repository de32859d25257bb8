#pragma once

#include <cstdint>

namespace Drawing {

// A point in whole window pixels.
struct PixelPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend constexpr bool operator==(const PixelPoint& a, const PixelPoint& b) noexcept
    {
        return a.x == b.x && a.y == b.y;
    }
};

} // namespace Drawing
