#pragma once

#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

namespace Drawing {

class Object;

// A page object that can make a deep copy of itself.
class IClonable {
public:
    // A new object of the same class, held by its first reference.
    virtual ObjectRef<Object> Clone() const = 0;

protected:
    ~IClonable() = default;
};

} // namespace Drawing
