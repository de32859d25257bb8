#pragma once

#include <cstdint>

namespace Drawing {

// A rectangle in whole window pixels, by its edges (right and bottom outside).
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend constexpr bool operator==(const PixelRect& a, const PixelRect& b) noexcept
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

} // namespace Drawing
