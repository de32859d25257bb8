#pragma once

#include "app/station/IColorSchemeStore.h"
#include "frame/colors/CColorSchemes.h"
#include "frame/colors/IColorSchemeSelector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The process's colour schemes and the live colour items that holders keep:
// selecting a scheme recolours the live items in place, so a holder shows the
// new scheme at its next paint without asking again. Lookups, releases and
// selections take the store's lock; reading an item's colour does not.
class CZentavialColorSchemes : public CColorSchemes, public IColorSchemeStore, public IColorSchemeSelector {
public:
    static constexpr uint32_t kFallbackColor = 0x80C0FF;
    static constexpr const char16_t* kFallbackName = u"Failed";

    CZentavialColorSchemes();
    ~CZentavialColorSchemes() override;
    CZentavialColorSchemes(const CZentavialColorSchemes&) = delete;
    CZentavialColorSchemes& operator=(const CZentavialColorSchemes&) = delete;

    // The live item of that name (case ignored), else the fallback item;
    // never null.
    CColorItem* GetColorItem(std::u16string_view name);
    // Hands back an item from GetColorItem; anything else changes nothing.
    void ReleaseColorItem(const CColorItem* item);
    // Use count of a live item; -1 for anything else.
    int32_t GetUseCount(const CColorItem* item) const;
    // How often a lookup missed, -1 before the store was set up.
    int32_t GetMissCount() const;
    std::size_t LiveItemCount() const;

    // Recolours the live items from the scheme at index; call under Lock().
    void ApplyScheme(int32_t index);
    void ReplaceSchemes(const std::vector<CColorScheme>& schemes);
    void SetUpFallbackItem();
    std::recursive_mutex& Lock() const { return _lock; }
    int32_t CurrentIndex() const;

    // IColorSchemeStore
    std::vector<Scheme> GetColorSchemes() const override;
    int32_t GetCurrentColorSchemeIndex() const override;
    bool TintedSchemes() const override;
    void SetTintedSchemes(bool tinted);

    // IColorSchemeSelector
    void SelectFirstNamed(std::u16string_view name) override;

private:
    struct LiveItem {
        CColorItem item;
        int32_t useCount = 0;
    };

    mutable std::recursive_mutex _lock;
    int32_t _currentIndex = 0;
    bool _tinted = false;
    // Held one by one so holders' pointers stay valid while the list grows.
    std::vector<std::unique_ptr<LiveItem>> _liveItems;
    CColorItem _fallback;
    int32_t _fallbackMisses = 0;
};

// Reads a key of the station INI's [Settings] (empty when absent).
using SchemeSettingReader = std::function<std::string(std::string_view key)>;

// The store, made empty on first use.
CZentavialColorSchemes& GetColorSchemes();
void DestroyColorSchemes();
int32_t GetCurrentColorSchemeIndex();
// False (nothing changes) for an index outside the store.
bool SelectColorScheme(int32_t index);
// Every scheme's name in store order, alternative names when asked.
void GetColorSchemeNames(std::vector<std::u16string>& names, bool alternative);
// Puts the default scheme into the store, selects it and sets up the
// fallback item.
void InitColorSchemeStore();
// Made from the display's system colours on first request.
const CColorScheme& GetDefaultColorScheme();
// The Windows display colour of a system colour index (the standard
// defaults of a desktop without a theme of its own).
uint32_t GetSysColor(int32_t index);

// Tinted copies of the default scheme from DAYRGB ... NIGHTINVRGB.
void LoadTintedColorSchemes(const SchemeSettingReader& readSetting);
// The six fixed schemes, EXTDAYRGB ... EXTINVNIGHTRGB carrying their tints.
void LoadBuiltInColorSchemes(const SchemeSettingReader& readSetting);
