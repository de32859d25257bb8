#pragma once

#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"

#include <cstdint>

namespace Drawing {

// A property holding a list, written as a child element with one entry per item.
class CollectionPropertyDescriptor : public PropertyDescriptor {
public:
    using PropertyDescriptor::PropertyDescriptor;

    virtual uint32_t GetCount(Object* object) const = 0;
};

} // namespace Drawing
