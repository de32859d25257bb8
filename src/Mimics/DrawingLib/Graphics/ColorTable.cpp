/*
 * Keeps the ARGB values of every colour for each theme and answers them for drawing. _themeValues
 * holds the values by colour and _colors the same colours in entry order; both must grow together.
 * The constructor enters the predefined colours, then SetColor, reached through the Colors
 * property, replaces or appends entries. GetOrAddArgbColor goes the other way, from ARGB to
 * colour, through the index _byThemeValue. That index is built on demand, and a replaced entry
 * marks it stale through _byThemeValueCurrent.
 */
#include "Mimics/DrawingLib/Graphics/ColorTable.h"

#include "Mimics/DrawingLib/Graphics/SerializedColorInfoPDTraits.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValueCollectionPropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <stdexcept>

namespace Drawing {

namespace {

// The default entry order: table order, except NoAlarmGreen after AlarmRed
// and ShadowColor after KeyboardInputBackground.
std::vector<uint16_t> DefaultEntryOrder()
{
    std::vector<uint16_t> order;
    for (uint16_t number = 1; number <= Color::kPredefinedCount; ++number) {
        // Both are entered behind their neighbours below and would otherwise appear twice. The
        // order runs 1, 2, 3, 4, 16, 5 and so on to 18, 50, 19, and ends with 49.
        if (number == Color::NoAlarmGreen.GetNumber() || number == Color::ShadowColor.GetNumber())
            continue;
        order.push_back(number);
        if (number == Color::AlarmRed.GetNumber())
            order.push_back(Color::NoAlarmGreen.GetNumber());
        if (number == Color::KeyboardInputBackground.GetNumber())
            order.push_back(Color::ShadowColor.GetNumber());
    }
    return order;
}

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Only for units that IsHexDigit accepts. The tests rely on digits coming before capitals and
// capitals before small letters in the character set: 'b' passes both and gives 11.
uint32_t HexValue(char16_t c)
{
    if (c <= u'9')
        return c - u'0';
    if (c <= u'F')
        return c - u'A' + 10;
    return c - u'a' + 10;
}

// "Themes" of older colour-table files: read and dropped, never written.
class ThemesPropertyDescriptor : public ValueCollectionPropertyDescriptor {
public:
    ThemesPropertyDescriptor()
        : ValueCollectionPropertyDescriptor(
            {.name = u"Themes", .browsable = true, .serializable = false}, [](Object*) -> uint32_t { return 0; },
            nullptr, u"Theme", u"String")
    {}

    bool InsertFromText(Object*, uint32_t, const char16_t*, const char16_t*) override { return false; }
    void GetItemAsText(Object*, uint32_t, StringBuffer&) const override { DRAWING_ASSERT_TEXT("Not implemented."); }
    const char16_t* GetItemDataTypeName() const override { return u"ThemeInfo"; }
    bool IsEditable() const override { return false; }
};

ThemesPropertyDescriptor ThemesPD;

// The insert position is ignored, because SetColor finds the entry by name: a known colour keeps
// its place and a new one goes to the end.
TypedValueCollectionPropertyDescriptor<SerializedColorInfoPDTraits> ColorsPD(
    {.name = u"Colors", .browsable = false, .serializable = true},
    [](Object* object) { return static_cast<ColorTable*>(object)->GetColorCount(); }, nullptr, u"Color", u"String",
    [](Object* object, uint32_t, const SerializedColorInfo& info) { static_cast<ColorTable*>(object)->SetColor(info); },
    [](Object* object, uint32_t index) { return static_cast<ColorTable*>(object)->GetColorInfo(index); });

PropertyDescriptor* const kColorTablePDs[] = {&ThemesPD, &ColorsPD};

} // namespace

const TypeDescriptor ColorTable::StaticType(u"ThemeCollection", nullptr, &Object::StaticType, nullptr, kColorTablePDs);

const TypeDescriptor* ColorTable::GetType() const { return &StaticType; }

// Built on the first call and ordered by theme number. Both text directions use these names, so
// changing one changes what files can be read.
const std::map<int32_t, StringBuffer>& ColorTable::GetPredefinedThemes()
{
    static const std::map<int32_t, StringBuffer> themes = {
        {kThemeDay, StringBuffer(u"Day")},
        {kThemeDawn, StringBuffer(u"Dawn")},
        {kThemeDusk, StringBuffer(u"Dusk")},
        {kThemeNight, StringBuffer(u"Night")},
    };
    return themes;
}

ColorTable::ColorTable(SharedColorTableFile* ownerFile)
    : _ownerFile(ownerFile)
{
    const Color::PredefinedColor* predefined = Color::GetPredefinedColors();
    for (uint16_t number : DefaultEntryOrder()) {
        // Relies on the predefined table being in number order without gaps, so that number n is
        // at n - 1.
        const Color::PredefinedColor& entry = predefined[number - 1];
        ThemeValues values;
        // Column 0 of the predefined values becomes theme 1. Background therefore gets 0xFFFFFFFF
        // for theme 1 and 0xFF000000 for theme 4.
        for (uint32_t theme = 0; theme < Color::kThemeCount; ++theme)
            values.emplace_back(static_cast<int32_t>(theme + 1), entry.argb[theme]);
        const Color color(number);
        _themeValues.emplace(color, std::move(values));
        _colors.push_back(color);
    }
}

ColorTable::~ColorTable() = default;

// Two different fallbacks: one for a colour the table doesn't hold, the other for a held colour
// without a value for this theme.
uint32_t ColorTable::GetArgb(Color color, int32_t theme) const
{
    const auto it = _themeValues.find(color);
    if (it == _themeValues.end())
        return kUnknownColorArgb;
    for (const auto& [number, argb] : it->second) {
        if (number == theme)
            return argb;
    }
    return kNoThemeValueArgb;
}

uint32_t ColorTable::GetArgbDimmed(Color color, bool dimmed, int32_t theme) const
{
    const uint32_t argb = GetArgb(color, theme);
    if (!dimmed)
        return argb;
    // Quarters the alpha and keeps the colour channels. The shift moves the alpha down by two
    // bits, and the mask drops the bits that fall into red's place: alpha 0xFF becomes 0x3F, and
    // 0x20 becomes 0x08.
    return ((argb >> 2) & 0x3F000000u) | (argb & 0x00FFFFFFu);
}

uint32_t ColorTable::GetLuminance(Color color, int32_t theme) const
{
    const uint32_t argb = GetArgb(color, theme);
    const uint32_t red = (argb >> 16) & 255;
    const uint32_t green = (argb >> 8) & 255;
    const uint32_t blue = argb & 255;
    // The weights add up to 1024, so the shift by 10 brings the sum back to 0 to 255. White gives
    // 255 and pure red 306 * 255 / 1024 = 76.
    return (306 * red + 601 * green + 117 * blue) >> 10;
}

void ColorTable::SetColor(const SerializedColorInfo& info)
{
    if (IsReadOnly())
        throw std::runtime_error("Table is read-only.");
    // Page text with an older name is mapped to the current one, so an entry under the older name
    // would not be found from there. Leaving before FromName also spends no colour number on it.
    if (Color::MapLegacyColorName(info.name.View()))
        return;
    const Color color = Color::FromName(info.name.View());
    const auto it = _themeValues.find(color);
    if (it == _themeValues.end()) {
        _themeValues.emplace(color, info.themeValues);
        _colors.push_back(color);
        // A stale index needs nothing here, since its rebuild walks all of _colors.
        if (_byThemeValueCurrent)
            IndexThemeValues(color);
        const int32_t index = static_cast<int32_t>(_colors.size()) - 1;
        RaiseEvent<ColorInsertedEvent>(this, this, index, color);
        return;
    }
    it->second = info.themeValues;
    // The index still leads from the old values to this colour. Without the rebuild, a colour
    // changed from red to blue would still be answered for red.
    _byThemeValueCurrent = false;
    const int32_t index = IndexOf(color);
    // Raised last, so that a handler reading the table gets the new values.
    RaiseEvent<ColorArgbChangedEvent>(this, this, index, color);
}

Color ColorTable::GetColorAt(uint32_t index) const
{
    DRAWING_CHECK_OR_RETURN(index < _colors.size(), Color());
    return _colors[index];
}

SerializedColorInfo ColorTable::GetColorInfo(uint32_t index) const
{
    SerializedColorInfo info;
    DRAWING_CHECK_OR_RETURN(index < _colors.size(), info);
    const Color color = _colors[index];
    info.name = Color::GetName(color);
    // Cannot miss, because whatever enters _colors enters _themeValues too.
    info.themeValues = _themeValues.at(color);
    return info;
}

namespace {

// Theme in the upper half, ARGB in the lower: theme 2 with 0xFFFF0000 gives 0x00000002FFFF0000.
uint64_t ThemeValueKey(int32_t theme, uint32_t argb)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(theme)) << 32 | argb;
}

} // namespace

// The colour must already be in _themeValues, or at() throws.
void ColorTable::IndexThemeValues(Color color)
{
    for (const auto& [number, value] : _themeValues.at(color))
        _byThemeValue.emplace(ThemeValueKey(number, value), color);
}

Color ColorTable::GetOrAddArgbColor(uint32_t argb, int32_t theme)
{
    // Bindings ask at every animation tick, and the table only grows: a
    // look-up instead of a walk over every colour.
    if (!_byThemeValueCurrent) {
        _byThemeValue.clear();
        for (Color color : _colors)
            IndexThemeValues(color);
        _byThemeValueCurrent = true;
    }
    // Only the asked theme is compared. The colour found may be a predefined one that looks
    // different in the other themes.
    if (const auto found = _byThemeValue.find(ThemeValueKey(theme, argb)); found != _byThemeValue.end())
        return found->second;
    ThemeValues values;
    // A new colour has the same ARGB in every predefined theme, so a later request for it under
    // another of them finds this one again.
    for (const auto& entry : GetPredefinedThemes())
        values.emplace_back(entry.first, argb);
    // A table read from a file may already hold binding colours of an
    // earlier run: their names are the file's and are passed over.
    Color color;
    do {
        ++_bindingColorCounter;
        color = Color::FromName(StringBuffer::MakeFormatted(u"BindingColor%d", _bindingColorCounter).View());
    } while (_themeValues.count(color) != 0);
    _colors.push_back(color);
    _themeValues[color] = std::move(values);
    // Comes after the values are stored, which it reads back, and keeps the index current without
    // a rebuild.
    IndexThemeValues(color);
    return color;
}

// Walks the entry order; -1 when the table doesn't hold the colour.
int32_t ColorTable::IndexOf(Color color) const
{
    const auto it = std::find(_colors.begin(), _colors.end(), color);
    return it == _colors.end() ? -1 : static_cast<int32_t>(it - _colors.begin());
}

// The name, then one part for each theme value, as in "Grid;Day=#20000000;Dawn=#20555555".
StringBuffer ColorTable::FormatSerializedColorInfo(const SerializedColorInfo& info)
{
    StringBuffer text(info.name);
    const std::map<int32_t, StringBuffer>& themes = GetPredefinedThemes();
    for (const auto& [theme, argb] : info.themeValues) {
        const auto it = themes.find(theme);
        DRAWING_ASSERT(it != themes.end());
        // A theme without a name is left out, as the parser could not read it back.
        if (it == themes.end())
            continue;
        text.AppendFormat(u";%s=#%08X", it->second, argb);
    }
    return text;
}

// Fills a local value first, so a rejected text leaves info untouched. A text without any ";" is a
// name with no theme values.
bool ColorTable::ParseSerializedColorInfo(const char16_t* begin, const char16_t* end, SerializedColorInfo& info)
{
    SerializedColorInfo parsed;
    const char16_t* p = std::find(begin, end, u';');
    parsed.name.Assign(begin, p);
    const std::map<int32_t, StringBuffer>& themes = GetPredefinedThemes();
    while (p != end && *p == u';') {
        const char16_t* nameBegin = p + 1;
        const char16_t* equals = std::find(nameBegin, end, u'=');
        // The end is tested before equals[1] is read, so a text ending in "=" is rejected without
        // reading past the range.
        if (equals == end || equals + 1 == end || equals[1] != u'#')
            return false;
        const std::u16string_view themeName(nameBegin, static_cast<std::size_t>(equals - nameBegin));
        // Theme names must match exactly, including letter case.
        const auto theme = std::find_if(themes.begin(), themes.end(),
                                        [&](const auto& entry) { return entry.second.View() == themeName; });
        if (theme == themes.end())
            return false;
        // Hexadecimal up to the first other unit; too many digits saturate.
        uint64_t value = 0;
        // 64 bits hold value * 16 + 15 before the cap, so nine digits such as 1FFFFFFFF give
        // 0xFFFFFFFF instead of wrapping. p stops behind the digits, where the outer loop looks
        // for the next ";".
        for (p = equals + 2; p != end && IsHexDigit(*p); ++p)
            value = std::min<uint64_t>(value * 16 + HexValue(*p), 0xFFFFFFFFu);
        parsed.SetThemeValue(theme->first, static_cast<uint32_t>(value));
    }
    info = std::move(parsed);
    return true;
}

} // namespace Drawing
