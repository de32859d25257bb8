#include "Mimics/DrawingLib/Graphics/Font.h"

#include "Mimics/DrawingLib/Text/TextNumbers.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace Drawing {

const Font& Font::GetDefaultControlFont()
{
    static const Font font(StringBuffer(u"Segoe UI"), 18.0f, true);
    return font;
}

const Font& Font::GetMessageFont()
{
    static const Font font(StringBuffer(u"Microsoft Sans Serif"), 13.0f);
    return font;
}

bool Font::ToText(StringBuffer& text) const
{
    // Service staff search the logs for these check texts: keep them as they are.
    const Font& value = *this;
    // The space is part of the logged text.
    // clang-format off
    DRAWING_CHECK_OR_RETURN(value._name.Find (L';') == -1, false);
    // clang-format on
    DRAWING_CHECK_OR_RETURN(value._size > 0, false);
    // A size in whole tenths, nearly every one, without the formatter: "%.1f"
    // writes it exactly.
    const double tenths = static_cast<double>(_size) * 10.0;
    if (tenths < 1e9 && static_cast<double>(static_cast<int64_t>(tenths)) == tenths) {
        char16_t tail[24];
        char16_t* begin = std::end(tail);
        *--begin = _underline ? u'U' : u'N';
        *--begin = u';';
        *--begin = _italic ? u'I' : u'N';
        *--begin = u';';
        *--begin = _bold ? u'B' : u'N';
        *--begin = u';';
        auto magnitude = static_cast<uint64_t>(tenths);
        *--begin = static_cast<char16_t>(u'0' + magnitude % 10);
        *--begin = u'.';
        magnitude /= 10;
        do {
            *--begin = static_cast<char16_t>(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        *--begin = u';';
        text.AssignChars(_name.c_str(), _name.GetStrLen());
        text.Append(begin, static_cast<uint32_t>(std::end(tail) - begin));
        return true;
    }
    return text.Format(u"%s;%.1f;%c;%c;%c", _name, _size, _bold ? u'B' : u'N', _italic ? u'I' : u'N',
                       _underline ? u'U' : u'N');
}

bool Font::TryParse(const char16_t* begin, const char16_t* end, Font& result)
{
    const char16_t* nameEnd = std::find(begin, end, u';');
    if (nameEnd == end)
        nameEnd = std::find(begin, end, u'-');
    if (nameEnd == end)
        return false;
    const char16_t separator = *nameEnd;

    Font font;
    font._name.Assign(begin, nameEnd);
    const char16_t* p = ParseTextFloat(nameEnd + 1, end, font._size);
    // A font of no size could never be written back.
    if (p == nullptr || !(font._size > 0))
        return false;
    bool* const flags[] = {&font._bold, &font._italic, &font._underline};
    const char16_t letters[] = {u'B', u'I', u'U'};
    for (int i = 0; i < 3; ++i) {
        if (p == end || *p != separator || p + 1 == end)
            return false;
        *flags[i] = p[1] == letters[i];
        p += 2;
    }
    if (p != end)
        return false;
    result = std::move(font);
    return true;
}

} // namespace Drawing
