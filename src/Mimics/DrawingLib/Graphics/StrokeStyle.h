#pragma once

namespace Drawing {

// How a geometry's outline is stroked.
struct StrokeStyle {
    // Flat caps, miter join (limit 10), 6 on and 6 off in line widths.
    bool dashed = false;
    // The width stays the same on screen whatever the transform's zoom.
    bool fixedWidth = false;

    static constexpr StrokeStyle Solid() noexcept { return {}; }
    static constexpr StrokeStyle Dashed() noexcept { return {true, false}; }
    static constexpr StrokeStyle FixedWidth() noexcept { return {false, true}; }

    friend constexpr bool operator==(const StrokeStyle& a, const StrokeStyle& b) noexcept
    {
        return a.dashed == b.dashed && a.fixedWidth == b.fixedWidth;
    }
};

} // namespace Drawing
