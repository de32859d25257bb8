#pragma once

#include "frame/colors/CColorItem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IColorSchemeSelector;

// One named colour scheme: the same item names in the same order as every
// other scheme, with this scheme's colours, and the tint and backlight value
// of the scheme's RGB setting.
class CColorScheme {
public:
    static constexpr uint32_t kNeutralTint = 0x808080;

    CColorScheme() = default;
    CColorScheme(std::u16string name, std::u16string altName);
    virtual ~CColorScheme() = default;
    CColorScheme(const CColorScheme&) = default;
    CColorScheme& operator=(const CColorScheme&) = default;

    // The primary name when alternative is false.
    const std::u16string& GetName(bool alternative) const { return alternative ? _altName : _name; }
    void SetNames(std::u16string name, std::u16string altName);
    uint32_t GetTint() const { return _tint; }
    int32_t GetBacklight() const { return _backlight; }
    void SetTint(uint32_t tint, int32_t backlight);

    const std::vector<CColorItem>& Items() const { return _items; }
    void AddItem(std::u16string name, uint32_t color);
    // The first item of that name, ignoring case; null when none is.
    CColorItem* FindItem(std::u16string_view name);
    const CColorItem* FindItem(std::u16string_view name) const;
    // Every item's colour tinted with the scheme's tint.
    void ApplyTint();
    // Selects, in the store, the first scheme whose primary name equals this
    // one's (case-sensitive), else scheme 0.
    void SelectByName(IColorSchemeSelector& store) const;

private:
    std::u16string _name;
    std::u16string _altName;
    uint32_t _tint = kNeutralTint;
    int32_t _backlight = 0;
    std::vector<CColorItem> _items;
};

// (tint, backlight value) of "r,g,b[,backlight]" percentages.
std::pair<uint32_t, int32_t> ParseSchemeRgbSetting(const std::string& text);
// Darkens a channel for a tint byte below 128, lightens it above.
uint32_t TintColor(uint32_t color, uint32_t tint);
