#pragma once

#include <cstdint>

namespace Drawing {

// Where a frame's shadow lies.
enum class ShadowStyle : uint8_t {
    RightShadow = 0,
    LeftShadow = 1,
    SurroundingShadow = 2,
};

} // namespace Drawing
