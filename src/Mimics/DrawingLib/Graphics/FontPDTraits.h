#pragma once

#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

namespace Drawing {

// "name;size;B|N;I|N;U|N"; see Font::ToText and Font::TryParse.
struct FontPDTraits : PDTraitsBase<Font> {
    static const char16_t* GetDataTypeName() { return u"Font"; }
    // A font that cannot be written is reported and leaves text as it was.
    static void Format(const Font& value, StringBuffer& text) { value.ToText(text); }
    static bool Parse(const char16_t* begin, const char16_t* end, Font& value)
    {
        return Font::TryParse(begin, end, value);
    }
};

} // namespace Drawing
