#pragma once

#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstddef>

namespace Drawing {

// Format's text as bytes at out, for writers that fill their output
// directly: at most kVectorTextRoom bytes, answering their end; null, with
// nothing written, for values whose text takes the general formatter.
inline constexpr std::size_t kVectorTextRoom = 2 * kNumberTextRoom + 1;
char* FormatVectorText(const Vector& value, char* out);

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
