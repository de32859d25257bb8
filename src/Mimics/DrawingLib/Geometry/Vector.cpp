#include "Mimics/DrawingLib/Geometry/Vector.h"

#include "Mimics/DrawingLib/Text/TextNumbers.h"

namespace Drawing {

StringBuffer Vector::ToText() const
{
    return StringBuffer::MakeFormatted(u"%g;%g", x, y);
}

bool Vector::TryParse(const char16_t* begin, const char16_t* end, Vector& result)
{
    float first = 0.0f;
    const char16_t* p = ParseTextFloat(begin, end, first);
    if (p == nullptr || p == end || *p != u';')
        return false;
    float second = 0.0f;
    p = ParseTextFloat(p + 1, end, second);
    if (p != end)
        return false;
    result = Vector(first, second);
    return true;
}

} // namespace Drawing
