#pragma once

#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

namespace Drawing {

// "%g;%g".
struct VectorPDTraits : PDTraitsBase<Vector> {
    static const char16_t* GetDataTypeName() { return u"Vector"; }
    static void Format(const Vector& value, StringBuffer& text) { text = value.ToText(); }
    static bool Parse(const char16_t* begin, const char16_t* end, Vector& value)
    {
        return Vector::TryParse(begin, end, value);
    }
};

} // namespace Drawing
