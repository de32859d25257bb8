/*
 * Holds one scheme's colours and does the tint arithmetic. ParseSchemeRgbSetting turns percentages
 * into a tint of one byte per channel, SetTint stores it, and only ApplyTint works it into the
 * item colours, so the tint has to be set first.
 */
#include "frame/colors/CColorScheme.h"

#include "frame/colors/IColorSchemeSelector.h"

#include <cstdio>

CColorScheme::CColorScheme(std::u16string name, std::u16string altName)
    : _name(std::move(name))
    , _altName(std::move(altName))
{}

void CColorScheme::SetNames(std::u16string name, std::u16string altName)
{
    _name = std::move(name);
    _altName = std::move(altName);
}

void CColorScheme::SetTint(uint32_t tint, int32_t backlight)
{
    _tint = tint;
    _backlight = backlight;
}

void CColorScheme::AddItem(std::u16string name, uint32_t color) { _items.emplace_back(std::move(name), color); }

namespace {

// Folds ASCII letters only; other characters have to match exactly.
char16_t FoldItemCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameItemName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldItemCase(a[i]) != FoldItemCase(b[i]))
            return false;
    }
    return true;
}

} // namespace

CColorItem* CColorScheme::FindItem(std::u16string_view name)
{
    for (CColorItem& item : _items) {
        if (SameItemName(item.GetName(), name))
            return &item;
    }
    return nullptr;
}

const CColorItem* CColorScheme::FindItem(std::u16string_view name) const
{
    // The cast is possible because the other overload only searches and changes nothing itself.
    return const_cast<CColorScheme*>(this)->FindItem(name);
}

void CColorScheme::ApplyTint()
{
    // Overwrites the colours in place, so a second call would tint the tinted result again.
    for (CColorItem& item : _items)
        item.SetColor(TintColor(item.GetColor(), _tint));
}

void CColorScheme::SelectByName(IColorSchemeSelector& store) const { store.SelectFirstNamed(_name); }

namespace {

uint32_t PercentToByte(int value)
{
    // Truncating division, then only the low byte: values beyond +-100 wrap.
    const int64_t scaled = (static_cast<int64_t>(value) * 127 + 50) / 100 + 128;
    // 0 gives 128, 100 gives 255 and -100 gives 2; 101 gives 256, whose low byte is 0.
    return static_cast<uint32_t>(scaled) & 0xFFu;
}

// A tint of 128 leaves x as it is. For x = 200, t = 64 gives 100 and t = 192 gives 200 + 28 = 228;
// the lighter branch moves towards 255 and cannot pass it.
uint32_t TintChannel(uint32_t x, uint32_t t)
{
    if (t <= 128)
        return (x * t + 64) / 128;
    return x + ((255 - x) * (t - 128) + 64) / 128;
}

} // namespace

std::pair<uint32_t, int32_t> ParseSchemeRgbSetting(const std::string& text)
{
    int red = 0;
    int green = 0;
    int blue = 0;
    int backlight = 0;
    // Four numbers are tried first, since the three-number pattern would also match them and lose
    // the backlight.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &red, &green, &blue, &backlight) != 4) {
        backlight = 0;
        if (std::sscanf(text.c_str(), "%d,%d,%d", &red, &green, &blue) != 3)
            return {0x008080u, 0};
    }
    const uint32_t tint = PercentToByte(red) | (PercentToByte(green) << 8) | (PercentToByte(blue) << 16);
    return {tint, backlight};
}

uint32_t TintColor(uint32_t color, uint32_t tint)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t x = (color >> shift) & 0xFFu;
        const uint32_t t = (tint >> shift) & 0xFFu;
        result |= (TintChannel(x, t) & 0xFFu) << shift;
    }
    return result;
}
