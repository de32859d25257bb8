#pragma once

#include <cstdint>

namespace Drawing {

// What a property change asks to be redrawn (Object::SetNotified).
enum class InvalidationMode : uint8_t {
    None,    // nothing: not drawn, or the setter redraws by itself
    Element, // the element, after the change
    Subtree, // the element and a container's children, before and after the change
};

} // namespace Drawing
