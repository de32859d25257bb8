/*
 * Keeps the application's one store of colour schemes and the live colour items its callers point
 * at. A loader builds a whole scheme list, either the default colours tinted by settings or the
 * six built-in palettes, swaps it in and applies scheme 0. Applying copies that scheme's colours
 * into the live items, so pointers handed out earlier show the new colours. A scheme has to be
 * applied before items are looked up, or callers get the shared fallback item. Methods call one
 * another while they hold the lock, so the mutex has to be recursive.
 */
#include "frame/colors/CZentavialColorSchemes.h"

#include "frame/colors/ColorContrast.h"

#include <algorithm>
#include <array>

namespace {

// A row has one colour per built-in scheme, and its columns follow the order of kBuiltInSchemes;
// reordering one without the other gives schemes the wrong colours.
constexpr int kBuiltInSchemeCount = 6;
using BuiltInRow = std::array<uint32_t, kBuiltInSchemeCount>;

// The built-in palettes by role, columns Day .. Night inverted.
constexpr BuiltInRow kFace{0x646464, 0x282828, 0x434343, 0x212121, 0x212121, 0x212121};
constexpr BuiltInRow kText{0xBBEEFF, 0x4B5F66, 0x7D9FAB, 0x3E4F55, 0x7D9FAB, 0x4B5F66};
constexpr BuiltInRow kShaded{0x282828, 0x101010, 0x1B1B1B, 0x0A0A0A, 0x0A0A0A, 0x0A0A0A};
constexpr BuiltInRow kHighlight{0xFFFFFF, 0x004040, 0x006060, 0x003838, 0x003E3E, 0x003E3E};
constexpr BuiltInRow kStatus{0x632D00, 0x2E1700, 0x3A1C00, 0x211000, 0x1D0E00, 0x211000};
// Blue is the high byte and red the low one, so 0x0000E6 is a red of 230.
constexpr BuiltInRow kAlarm{0x0000E6, 0x000028, 0x000043, 0x000021, 0x000042, 0x000042};
constexpr BuiltInRow kEas{0x00FFFF, 0x009999, 0x006666, 0x002121, 0x005050, 0x003232};
constexpr BuiltInRow kActive{0x00EE00, 0x005F00, 0x009000, 0x006600, 0x006600, 0x006600};
constexpr BuiltInRow kNoServer{0x0000FF, 0x00005F, 0x000090, 0x000066, 0x000066, 0x000066};
constexpr BuiltInRow kWindow{0x195A82, 0x0C2838, 0x14435E, 0x0A212F, 0x0A212F, 0x0A212F};
constexpr BuiltInRow kMenuText{0x000000, 0x000000, 0x000000, 0x000000, 0x008C00, 0x006400};
constexpr BuiltInRow kLogText{0x8C0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};

constexpr BuiltInRow Fixed(uint32_t color) { return {color, color, color, color, color, color}; }

// Negative, so it cannot be mistaken for an index into kSystemColors.
constexpr int32_t kFixedColor = -1;

// One item with two sources of colour: the default scheme takes systemColor or defaultColor, the
// built-in schemes take builtIn. Button.normal.facecolor, for instance, is 0xF0F0F0 by default,
// through system index 15, and 0x646464 in the built-in Day before its contrast is mended.
struct ItemDefinition {
    const char16_t* name;
    // A system colour index, or kFixedColor for defaultColor.
    int32_t systemColor;
    uint32_t defaultColor;
    BuiltInRow builtIn;
};

// Every scheme lists these names in this order.
const std::array<ItemDefinition, 80> kItems{{
    {u"Windows.3dDrkShadow", 21, 0, Fixed(0x000000)},
    {u"Windows.3dLight", 22, 0, kFace},
    {u"Windows.Activeborder", 10, 0, kFace},
    {u"Windows.Activecaption", 2, 0, kStatus},
    {u"Windows.Appworkspace", 12, 0, kShaded},
    {u"Windows.background", 1, 0, kStatus},
    {u"Windows.BtnFace", 15, 0, kFace},
    {u"Windows.BtnHighlight", 20, 0, kFace},
    {u"Windows.BtnShadow", 16, 0, kShaded},
    {u"Windows.BtnText", 18, 0, kText},
    {u"Windows.CaptionText", 9, 0, kText},
    {u"Windows.GrayText", 17, 0, kFace},
    {u"Windows.HighLight", 13, 0, kWindow},
    {u"Windows.HighLightText", 14, 0, Fixed(0x000000)},
    {u"Windows.HotLight", 26, 0, Fixed(0xFF0000)},
    {u"Windows.InActiveBorder", 11, 0, kFace},
    {u"Windows.InActiveCaption", 3, 0, kShaded},
    {u"Windows.InActiveCaptionText", 19, 0, kText},
    {u"Windows.InfoBk", 24, 0, kFace},
    {u"Windows.InfoText", 23, 0, Fixed(0x000000)},
    {u"Windows.Menu", 4, 0, kFace},
    {u"Windows.MenuText", 7, 0, kMenuText},
    {u"Windows.ScrollBar", 0, 0, kShaded},
    {u"Windows.Window", 5, 0, kWindow},
    {u"Windows.WindowFrame", 6, 0, Fixed(0x000000)},
    {u"Windows.WindowText", 8, 0, kText},
    {u"Windows.GradientActiveCaption", 27, 0, Fixed(0xF0CAA6)},
    {u"Windows.GradientInActiveCaption", 28, 0, Fixed(0xC0C0C0)},
    {u"Windows.MenuhighLight", 29, 0, Fixed(0x000000)},
    {u"Windows.MenuBar", 30, 0, Fixed(0x000000)},
    {u"Windows.BtAltFace", kFixedColor, 0xB5B5B5, Fixed(0xB5B5B5)},
    {u"Application.emptyspace", kFixedColor, 0x804000, kStatus},
    {u"Application.background", 18, 0, kText},
    {u"Button.normal.facecolor", 15, 0, kFace},
    {u"Button.normal.textcolor", 18, 0, kText},
    {u"Button.normal.bordercolor", 20, 0, kText},
    {u"Button.normal.darkbordercolor", 16, 0, kShaded},
    {u"Button.alarm.facecolor", kFixedColor, 0x0000E6, kAlarm},
    {u"Button.alarm.textcolor", 18, 0, kText},
    {u"Button.alarm.bordercolor", 20, 0, kText},
    {u"Button.alarm.darkbordercolor", 16, 0, kShaded},
    {u"Button.eas.facecolor", kFixedColor, 0x00FFFF, kEas},
    {u"Button.eas.textcolor", 18, 0, Fixed(0x000000)},
    {u"Button.eas.bordercolor", kFixedColor, 0xFFFFFF, kText},
    {u"Button.eas.darkbordercolor", kFixedColor, 0x00C0C0, kShaded},
    {u"Status.jobmessage.textcolor", kFixedColor, 0xFFFFFF, kText},
    {u"Status.time.textcolor", kFixedColor, 0xFFFFFF, kText},
    {u"Status.background", kFixedColor, 0x804000, kStatus},
    {u"Status.activeserver.textcolor", kFixedColor, 0x00FF00, kActive},
    {u"Status.standbyserver.textcolor", kFixedColor, 0xC0C0C0, kText},
    {u"Status.noserver.textcolor", kFixedColor, 0x0000FF, kNoServer},
    {u"LastAlarmLine.background", kFixedColor, 0x804000, kStatus},
    {u"LastAlarmLine.textcolor", kFixedColor, 0xFFFFFF, kText},
    {u"Page.header.textcolor", kFixedColor, 0x000000, kText},
    {u"Page.header.background", kFixedColor, 0xC0C0C0, kShaded},
    {u"Page.InfoLine.textcolor", kFixedColor, 0x000000, kText},
    {u"Page.InfoLine.highlightcolor", kFixedColor, 0xFFFFFF, kHighlight},
    {u"Page.InfoLine.Limit.textcolor", kFixedColor, 0x000000, kText},
    {u"Page.InfoLine.background", kFixedColor, 0xC0C0C0, kFace},
    {u"Page.InfoLineShaded.textcolor", kFixedColor, 0x000000, kText},
    {u"Page.InfoLineShaded.highlightcolor", kFixedColor, 0xFFFFFF, kHighlight},
    {u"Page.InfoLineShaded.Limit.textcolor", kFixedColor, 0x000000, kText},
    {u"Page.InfoLineShaded.background", kFixedColor, 0xACACAC, kShaded},
    {u"AlarmSumaryPage.InfoLine.textcolor", kFixedColor, 0xFF0000, kLogText},
    {u"AlarmSumaryPage.InfoLine.Limit.textcolor", kFixedColor, 0xFF0000, kLogText},
    {u"AlarmSumaryPage.InfoLine.highlightcolor", kFixedColor, 0xFFFFFF, kHighlight},
    {u"AlarmSumaryPage.InfoLine.background", kFixedColor, 0xC0C0C0, kFace},
    {u"AlarmSumaryPage.InfoLineShaded.textcolor", kFixedColor, 0xFF0000, kLogText},
    {u"AlarmSumaryPage.InfoLineShaded.Limit.textcolor", kFixedColor, 0xFF0000, kLogText},
    {u"AlarmSumaryPage.InfoLineShaded.highlightcolor", kFixedColor, 0xFFFFFF, kHighlight},
    {u"AlarmSumaryPage.InfoLineShaded.background", kFixedColor, 0xACACAC, Fixed(0x000000)},
    {u"DisplayLogPage.InfoLine.textcolor", kFixedColor, 0xFF0000, kLogText},
    {u"DisplayLogPage.InfoLine.Limit.textcolor", kFixedColor, 0xFF0000, kLogText},
    {u"DisplayLogPage.InfoLine.background", kFixedColor, 0xC0C0C0, kFace},
    {u"DisplayLogPage.InfoLineShaded.textcolor", kFixedColor, 0xFF0000, kLogText},
    {u"DisplayLogPage.InfoLineShaded.Limit.textcolor", kFixedColor, 0xFF0000, kLogText},
    {u"DisplayLogPage.InfoLineShaded.background", kFixedColor, 0xACACAC, kShaded},
    {u"Overview.textcolor", kFixedColor, 0x000000, Fixed(0x000000)},
    {u"Overview.background", kFixedColor, 0xC0C0C0, kFace},
    {u"Overview.highlightcolor", kFixedColor, 0xFFFFFF, kHighlight},
}};

struct SchemeSetting {
    const char* key;
    const char16_t* name;
    const char16_t* altName;
};

// Day is not listed, as LoadTintedColorSchemes adds it separately and does not tint its colours.
constexpr std::array<SchemeSetting, 5> kTintedSchemes{{
    {"DAWNRGB", u"Dawn", u"Ochtendgloren"},
    {"DUSKRGB", u"Dusk", u"Avond schemering"},
    {"NIGHTRGB", u"Night", u"Nacht"},
    {"DUSKINVRGB", u"DuskInv", u"InverseSchemering"},
    {"NIGHTINVRGB", u"NightInv", u"InverseNacht"},
}};

// Dusk and Night also occur in kTintedSchemes but read other keys here, so the two sets are tuned
// apart.
constexpr std::array<SchemeSetting, kBuiltInSchemeCount> kBuiltInSchemes{{
    {"EXTDAYRGB", u"Day", u"Dag"},
    {"EXTTWILIGHTRGB", u"Twilight", u"Schemering"},
    {"EXTDUSKRGB", u"Dusk", u"Avond"},
    {"EXTNIGHTRGB", u"Night", u"Nacht"},
    {"EXTINVDUSKRGB", u"Dusk Inverted", u"Avond omgekeerd"},
    {"EXTINVNIGHTRGB", u"Night inverted", u"Nacht omgekeerd"},
}};

// The display colours of a desktop without a theme of its own.
constexpr std::array<uint32_t, 31> kSystemColors{
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0,
};

char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

std::unique_ptr<CZentavialColorSchemes>& StorePointer()
{
    static std::unique_ptr<CZentavialColorSchemes> store;
    return store;
}

// Kept outside the store, so it survives DestroyColorSchemes and is built only once.
CColorScheme& DefaultScheme()
{
    static CColorScheme scheme;
    return scheme;
}

void SetTintFromSetting(CColorScheme& scheme, const SchemeSettingReader& readSetting, const char* key)
{
    // Without a reader the empty text takes the parser's fallback. The loaders hold the store's
    // lock during this call, so a reader must not wait for another thread that needs the store.
    const auto [tint, backlight] = ParseSchemeRgbSetting(readSetting ? readSetting(key) : std::string());
    scheme.SetTint(tint, backlight);
}

} // namespace

CZentavialColorSchemes::CZentavialColorSchemes() = default;

CZentavialColorSchemes::~CZentavialColorSchemes()
{
    std::lock_guard lock(_lock);
    // Pointers from GetColorItem point into these items and end with them.
    _liveItems.clear();
    _schemes.clear();
}

// Finds the item by name, ignoring ASCII case, and counts the use. The pointer stays the same
// across scheme changes, as ApplyScheme rewrites the colour in place; each call is to be matched
// by one ReleaseColorItem. An unknown name, or any name before a scheme was applied, gets the
// shared fallback and adds to the misses.
CColorItem* CZentavialColorSchemes::GetColorItem(std::u16string_view name)
{
    std::lock_guard lock(_lock);
    for (const std::unique_ptr<LiveItem>& live : _liveItems) {
        if (EqualsNoCase(live->item.GetName(), name)) {
            ++live->useCount;
            return &live->item;
        }
    }
    ++_fallbackMisses;
    return &_fallback;
}

void CZentavialColorSchemes::ReleaseColorItem(const CColorItem* item)
{
    std::lock_guard lock(_lock);
    for (const std::unique_ptr<LiveItem>& live : _liveItems) {
        if (&live->item == item) {
            // Reaching 0 frees nothing: the item stays for the next lookup. The fallback matches
            // no live item, so releasing it does nothing.
            --live->useCount;
            return;
        }
    }
}

int32_t CZentavialColorSchemes::GetUseCount(const CColorItem* item) const
{
    std::lock_guard lock(_lock);
    for (const std::unique_ptr<LiveItem>& live : _liveItems) {
        if (&live->item == item)
            return live->useCount;
    }
    return -1;
}

int32_t CZentavialColorSchemes::GetMissCount() const
{
    std::lock_guard lock(_lock);
    return _fallbackMisses;
}

std::size_t CZentavialColorSchemes::LiveItemCount() const
{
    std::lock_guard lock(_lock);
    return _liveItems.size();
}

// Makes a scheme current by copying its colours into the live items, matched by position and not
// by name. This relies on the schemes listing the same names in the same order; a scheme with
// fewer items would leave the rest with their old colours.
void CZentavialColorSchemes::ApplyScheme(int32_t index)
{
    std::lock_guard lock(_lock);
    _currentIndex = index;
    // at() throws std::out_of_range when no scheme has this index; a negative one becomes a huge
    // unsigned value and throws too. SelectColorScheme checks the range beforehand.
    const CColorScheme scheme = _schemes.at(static_cast<std::size_t>(index));
    const std::vector<CColorItem>& items = scheme.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i < _liveItems.size()) {
            _liveItems[i]->item.SetColor(items[i].GetColor());
        } else {
            // Each item has its own allocation, so growth of the vector does not move items
            // already handed out. The first scheme applied creates them and so fixes their names.
            auto live = std::make_unique<LiveItem>();
            live->item = items[i];
            _liveItems.push_back(std::move(live));
        }
    }
}

void CZentavialColorSchemes::SelectFirstNamed(std::u16string_view name)
{
    std::lock_guard lock(_lock);
    // Stays 0 when no name matches, so the list must hold at least one scheme.
    int32_t index = 0;
    for (std::size_t i = 0; i < _schemes.size(); ++i) {
        if (_schemes[i].GetName(false) == name) {
            index = static_cast<int32_t>(i);
            break;
        }
    }
    ApplyScheme(index);
}

void CZentavialColorSchemes::ReplaceSchemes(const std::vector<CColorScheme>& schemes)
{
    std::lock_guard lock(_lock);
    // The live items keep their old colours and the current index its old value until ApplyScheme
    // runs, so the loaders call it before they release the lock.
    _schemes = schemes;
}

void CZentavialColorSchemes::SetUpFallbackItem()
{
    std::lock_guard lock(_lock);
    _fallback.SetName(kFallbackName);
    _fallback.SetColor(kFallbackColor);
    // Starts at -1, so the first failed lookup brings the count to 0.
    _fallbackMisses = -1;
}

int32_t CZentavialColorSchemes::CurrentIndex() const
{
    std::lock_guard lock(_lock);
    return _currentIndex;
}

std::vector<IColorSchemeStore::Scheme> CZentavialColorSchemes::GetColorSchemes() const
{
    std::lock_guard lock(_lock);
    std::vector<Scheme> result;
    result.reserve(_schemes.size());
    for (const CColorScheme& scheme : _schemes)
        result.push_back(Scheme{.baseColor = scheme.GetTint(), .backlightOff = scheme.GetBacklight()});
    return result;
}

int32_t CZentavialColorSchemes::GetCurrentColorSchemeIndex() const { return CurrentIndex(); }

bool CZentavialColorSchemes::TintedSchemes() const
{
    std::lock_guard lock(_lock);
    return _tinted;
}

void CZentavialColorSchemes::SetTintedSchemes(bool tinted)
{
    std::lock_guard lock(_lock);
    _tinted = tinted;
}

// Creates the store on first use and again after DestroyColorSchemes; the new one is empty until a
// loader or InitColorSchemeStore fills it, and references to the old one are dead.
CZentavialColorSchemes& GetColorSchemes()
{
    std::unique_ptr<CZentavialColorSchemes>& store = StorePointer();
    if (store == nullptr)
        store = std::make_unique<CZentavialColorSchemes>();
    return *store;
}

void DestroyColorSchemes() { StorePointer().reset(); }

int32_t GetCurrentColorSchemeIndex() { return GetColorSchemes().CurrentIndex(); }

bool SelectColorScheme(int32_t index)
{
    CZentavialColorSchemes& store = GetColorSchemes();
    // Held over both the check and the apply, so the list cannot shrink in between.
    std::lock_guard lock(store.Lock());
    if (index < 0 || static_cast<std::size_t>(index) >= store.Schemes().size())
        return false;
    store.ApplyScheme(index);
    return true;
}

void GetColorSchemeNames(std::vector<std::u16string>& names, bool alternative)
{
    names.clear();
    CZentavialColorSchemes& store = GetColorSchemes();
    std::lock_guard lock(store.Lock());
    for (const CColorScheme& scheme : store.Schemes())
        names.push_back(scheme.GetName(alternative));
}

uint32_t GetSysColor(int32_t index)
{
    // An index outside 0 to 30 gives 0, which is black.
    return index >= 0 && static_cast<std::size_t>(index) < kSystemColors.size()
        ? kSystemColors[static_cast<std::size_t>(index)]
        : 0;
}

const CColorScheme& GetDefaultColorScheme()
{
    CZentavialColorSchemes& store = GetColorSchemes();
    std::lock_guard lock(store.Lock());
    CColorScheme& scheme = DefaultScheme();
    // The missing name marks the scheme as not built yet; later calls return the same object, so
    // callers that want changes copy it.
    if (scheme.GetName(false).empty()) {
        scheme = CColorScheme(u"Day", u"Dag");
        scheme.SetTint(CColorScheme::kNeutralTint, 0);
        for (const ItemDefinition& item : kItems)
            scheme.AddItem(item.name,
                           item.systemColor == kFixedColor ? item.defaultColor : GetSysColor(item.systemColor));
    }
    return scheme;
}

void InitColorSchemeStore()
{
    CZentavialColorSchemes& store = GetColorSchemes();
    std::lock_guard lock(store.Lock());
    const CColorScheme& defaultScheme = GetDefaultColorScheme();
    // Appended before the selection, which needs a scheme to apply. On a new store, applying it
    // creates the live items with the names and order of kItems.
    store.Append(defaultScheme);
    defaultScheme.SelectByName(store);
    store.SetUpFallbackItem();
}

// On a new store this ends with seven schemes: the default Day, a second Day carrying the DAYRGB
// tint, and the five of kTintedSchemes. The list is built in a copy and swapped in whole.
void LoadTintedColorSchemes(const SchemeSettingReader& readSetting)
{
    CZentavialColorSchemes& store = GetColorSchemes();
    std::lock_guard lock(store.Lock());
    if (store.Schemes().empty())
        InitColorSchemeStore();
    std::vector<CColorScheme> working = store.Schemes();

    CColorScheme base = GetDefaultColorScheme();
    // Day only carries its tint and backlight; ApplyTint is not called for it, so this step leaves
    // its colours at the defaults.
    SetTintFromSetting(base, readSetting, "DAYRGB");
    CColorScheme day = base;
    day.SetNames(u"Day", u"Dag");
    working.push_back(day);

    for (const SchemeSetting& setting : kTintedSchemes) {
        CColorScheme scheme = base;
        // Replaces the tint copied from base, so it has to come before ApplyTint. With the setting
        // -50,-50,-50 each tint byte is 65, and a face of 0xF0F0F0 becomes 0x7A7A7A, as (240 * 65
        // + 64) / 128 is 122.
        SetTintFromSetting(scheme, readSetting, setting.key);
        scheme.SetNames(setting.name, setting.altName);
        scheme.ApplyTint();
        working.push_back(scheme);
    }
    // A tint darkens text and face alike: every text is kept legible on
    // what it is drawn on.
    for (CColorScheme& scheme : working)
        ColorContrast::MendScheme(scheme);
    store.ReplaceSchemes(working);
    store.SetTintedSchemes(true);
    store.ApplyScheme(0);
}

void LoadBuiltInColorSchemes(const SchemeSettingReader& readSetting)
{
    CZentavialColorSchemes& store = GetColorSchemes();
    std::lock_guard lock(store.Lock());
    // Needed although its list is replaced below: it sets up the fallback item and, on a new
    // store, the live items.
    InitColorSchemeStore();
    std::vector<CColorScheme> schemes;
    // The loop index is both the scheme's place in the list and its palette column: column 3 gives
    // Night, with 0x212121 from kFace.
    for (std::size_t column = 0; column < kBuiltInSchemes.size(); ++column) {
        const SchemeSetting& setting = kBuiltInSchemes[column];
        CColorScheme scheme;
        SetTintFromSetting(scheme, readSetting, setting.key);
        scheme.SetNames(setting.name, setting.altName);
        for (const ItemDefinition& item : kItems)
            scheme.AddItem(item.name, item.builtIn[column]);
        ColorContrast::MendScheme(scheme);
        schemes.push_back(scheme);
    }
    store.ReplaceSchemes(schemes);
    store.SetTintedSchemes(false);
    store.ApplyScheme(0);
}
