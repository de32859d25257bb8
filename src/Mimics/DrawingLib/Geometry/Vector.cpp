#include "Mimics/DrawingLib/Geometry/Vector.h"

#include "Mimics/DrawingLib/Geometry/VectorPDTraits.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace Drawing {

namespace {

// The values for which "%g" gives CoordPDTraits's cheap forms: whole
// numbers below a million and hundredths below 10000, never -0.
bool IsPlainCoordinate(float value)
{
    const double v = value;
    if (!(v > -1e6 && v < 1e6) || (v == 0.0 && std::signbit(v)))
        return false;
    if (static_cast<double>(static_cast<int32_t>(v)) == v)
        return true;
    const double hundredths = v * 100.0;
    return v > -1e4 && v < 1e4 && static_cast<double>(static_cast<int32_t>(hundredths)) == hundredths;
}

} // namespace

// Points are written by the thousand: the usual coordinates without the
// formatter.
char* FormatVectorText(const Vector& value, char* out)
{
    if (!IsPlainCoordinate(value.x) || !IsPlainCoordinate(value.y))
        return nullptr;
    out = FormatCoordText(value.x, out);
    *out++ = ';';
    return FormatCoordText(value.y, out);
}

StringBuffer Vector::ToText() const
{
    char bytes[kVectorTextRoom];
    if (const char* const end = FormatVectorText(*this, bytes)) {
        char16_t units[std::size(bytes)];
        std::copy(static_cast<const char*>(bytes), end, units);
        return StringBuffer(units, static_cast<uint32_t>(end - bytes));
    }
    return StringBuffer::MakeFormatted(u"%g;%g", x, y);
}

bool Vector::TryParse(const char16_t* begin, const char16_t* end, Vector& result)
{
    // No number holds a semicolon: each half is one whole number, read on
    // the coordinates' short paths.
    const char16_t* const semicolon = std::find(begin, end, u';');
    float first = 0.0f;
    float second = 0.0f;
    if (semicolon == end || !CoordPDTraits::Parse(begin, semicolon, first)
        || !CoordPDTraits::Parse(semicolon + 1, end, second))
        return false;
    result = Vector(first, second);
    return true;
}

} // namespace Drawing
