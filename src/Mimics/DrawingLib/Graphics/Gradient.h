#pragma once

#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"

#include <cstdint>
#include <vector>

namespace Drawing {

// A linear colour ramp across a rectangle: a direction and colour stops.
// Plain data; the renderer turns it into its own brush (gamma 2.2, colours
// clamped beyond the end points). Short-lived: built per fill.
class Gradient {
public:
    enum Direction : int32_t {
        LeftToRight = 0,
        TopToBottom = 1,
        RightToLeft = 2,
        BottomToTop = 3,
    };

    // Colour channels 0 to 1, in the order red, green, blue, alpha.
    struct Stop {
        float position = 0.0f;
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        float alpha = 0.0f;
    };

    // Bottom to top, no stops.
    Gradient() noexcept = default;
    explicit Gradient(int32_t direction) noexcept
        : _direction(direction)
    {}

    // The LinearGradient lighting of a fill: the fill colour at the bottom
    // edge, the colour lightened by 1.5 per channel at the top edge.
    static Gradient ForLinearGradientLighting(uint32_t fillArgb);
    // Red, green and blue times 1.5, truncated and limited to 255; alpha kept.
    static uint32_t LightenArgb(uint32_t argb) noexcept;

    int32_t GetDirection() const noexcept { return _direction; }
    void SetDirection(int32_t direction) noexcept { _direction = direction; }
    // Swaps left/right and top/bottom; another direction is reported and kept.
    void Reverse();

    void AddStop(float position, uint32_t argb);
    const std::vector<Stop>& GetStops() const noexcept { return _stops; }

    // The middles of the two edges the ramp runs between; a direction
    // outside 1 to 3 runs left to right.
    void GetEndPoints(const Rect& rect, Vector& start, Vector& end) const noexcept;

private:
    int32_t _direction = BottomToTop;
    std::vector<Stop> _stops;
};

} // namespace Drawing
