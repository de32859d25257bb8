#pragma once

#include <cstdint>

namespace Drawing {

// Horizontal alignment of text lines within a layout's width.
enum class HorzAlignment : uint8_t {
    Left = 0,
    Center = 1,
    Right = 2,
};

} // namespace Drawing
