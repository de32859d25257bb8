#pragma once

namespace Drawing {

// A rectangle in device-independent pixels given by its four edges, as the
// window's invalidation and caret operations take it.
struct EdgeRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    friend constexpr bool operator==(const EdgeRect& a, const EdgeRect& b) noexcept
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

} // namespace Drawing
