/*
 * Says which descriptor changed and how: a plain value change carries index -1, as does a
 * default-constructed object, whose descriptor is null until set.
 */
#pragma once

#include <cstdint>

namespace Drawing {

class PropertyDescriptor;

// Argument of the property-changing and property-changed notifications.
struct PropertyChange {
    static constexpr int32_t kValueChange = -1;
    static constexpr int32_t kItemInserted = 0;
    static constexpr int32_t kItemRemoved = 1;

    PropertyDescriptor* pd = nullptr;
    int32_t kind = kValueChange;
    int32_t index = -1;

    static PropertyChange ValueChange(PropertyDescriptor* descriptor) { return {descriptor, kValueChange, -1}; }
};

} // namespace Drawing
