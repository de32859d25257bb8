#pragma once

#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

namespace Drawing {

// Written as the colour's name; every text names a colour (a new number for
// a new name) until the name space is full, when a new name throws
// ContentError ("too many colour names").
struct ColorPDTraits : PDTraitsBase<Color> {
    static const char16_t* GetDataTypeName() { return u"Color"; }
    static void Format(Color value, StringBuffer& text) { text = value.ToText(); }
    static bool Parse(const char16_t* begin, const char16_t* end, Color& value)
    {
        return Color::TryParse(begin, end, value);
    }
};

} // namespace Drawing
