#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

namespace Drawing {

// The value of the font properties: family name, size in page units and
// three style flags.
struct Font {
    StringBuffer _name;
    float _size = 0.0f;
    bool _bold = false;
    bool _italic = false;
    bool _underline = false;

    Font() = default;
    Font(StringBuffer name, float size, bool bold = false, bool italic = false, bool underline = false)
        : _name(std::move(name))
        , _size(size)
        , _bold(bold)
        , _italic(italic)
        , _underline(underline)
    {}

    // "Segoe UI", 18, bold: the default of the controls' "Font" properties.
    static const Font& GetDefaultControlFont();
    // "Microsoft Sans Serif", 13, regular: load-error texts and list headers.
    static const Font& GetMessageFont();

    // Page-file text form "name;size;B|N;I|N;U|N" with the size to one
    // decimal, independent of the process locale. A name holding ";" or a
    // size not above 0 cannot be written: reported, text left unchanged,
    // false.
    bool ToText(StringBuffer& text) const;
    // Accepts ";" or, in older pages, "-" as the separator. Rejects a text
    // with neither, a missing separator, a missing size, a text that ends
    // before the underline letter or goes on after it; result is then left
    // unchanged.
    static bool TryParse(const char16_t* begin, const char16_t* end, Font& result);

    friend bool operator==(const Font& a, const Font& b) noexcept
    {
        return a._name == b._name && a._size == b._size && a._bold == b._bold && a._italic == b._italic
            && a._underline == b._underline;
    }
    friend bool operator!=(const Font& a, const Font& b) noexcept { return !(a == b); }
};

} // namespace Drawing
