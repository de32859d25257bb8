#include "app/station/ColorDimming.h"

#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/IniFile.h"
#include "app/desktop/IMainFrame.h"
#include "app/desktop/ISoundPlayer.h"
#include "app/desktop/ISystemColors.h"
#include "app/station/IColorSchemeStore.h"
#include "app/station/LanguageSettings.h"
#include "app/station/SchemeIndex.h"
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <utility>

namespace {

struct SystemColorName {
    std::string_view name;
    int32_t element;
};

// Index order of the stored colours; names lower case without spaces.
constexpr std::array<SystemColorName, ColorDimming::kSystemColorCount> kSystemColorNames = {{
    {"activeborder", 10},
    {"activetitle", 2},
    {"appworkspace", 12},
    {"background", 1},
    {"buttonalternateface", 31},
    {"buttondkshadow", 21},
    {"buttonface", 15},
    {"buttonhilight", 20},
    {"buttonlight", 22},
    {"buttonshadow", 16},
    {"buttontext", 18},
    {"gradientactivetitle", 27},
    {"gradientinactivetitle", 28},
    {"graytext", 17},
    {"hilight", 13},
    {"hilighttext", 14},
    {"hottrackingcolor", 26},
    {"inactiveborder", 11},
    {"inactivetitle", 3},
    {"inactivetitletext", 19},
    {"infotext", 23},
    {"infowindow", 24},
    {"menu", 4},
    {"menutext", 7},
    {"scrollbar", 0},
    {"titletext", 9},
    {"window", 5},
    {"windowframe", 6},
    {"windowtext", 8},
    {"menuhilight", 29},
    {"menubar", 30},
}};

// The display elements drawn as a text on another element's face (the
// window's text on the window and on the dialog's face): dimmed with its
// face, a dark text would sink into it.
struct TextOnFace {
    int32_t text;
    int32_t face;
};
constexpr std::array<TextOnFace, 9> kTextsOnFaces = {{
    {8, 5},
    {8, 15},
    {18, 15},
    {14, 13},
    {23, 24},
    {7, 4},
    {9, 2},
    {19, 3},
    {26, 5},
}};

// A disabled text (a setting shown to a user who may not change it) on
// the faces it is drawn on: the desktop's own grey sinks into them by day
// as it does dimmed, so it is mended in every scheme; to what a text needs
// and no further, so that it still looks fainter than the enabled texts.
constexpr std::array<TextOnFace, 2> kDisabledTextsOnFaces = {{
    {17, 5},
    {17, 15},
}};

// What a mended text reads at on its face: well above the least a text
// needs, so that it still reads where the style shades a button's face and
// on the smoothed edges of a thin glyph alone (a button's ">"), as the
// pages' Foreground does on a night page.
constexpr double kMendedTextRatio = 10.0;

uint32_t ArgbOfColorRef(uint32_t color)
{
    return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

uint32_t ColorRefOfArgb(uint32_t argb) { return ArgbOfColorRef(argb) & 0x00FFFFFFu; }

// The registry functions' buffers: longer names or data are not read.
constexpr std::size_t kMaxValueNameChars = 510;
constexpr std::size_t kMaxValueDataBytes = 510;

constexpr uint32_t kRgbMask = 0x00FFFFFF;

uint32_t MakeColorRef(int32_t red, int32_t green, int32_t blue)
{
    return static_cast<uint32_t>(red & 0xFF) | (static_cast<uint32_t>(green & 0xFF) << 8)
        | (static_cast<uint32_t>(blue & 0xFF) << 16);
}

int32_t Factor(uint32_t component) { return static_cast<int32_t>(component) - 128; }

// x + x * f, the product rounded half away from zero, kept to 0..255.
int32_t DimComponent(int32_t x, double factor)
{
    const double t = static_cast<double>(x) * factor;
    const auto rounded = static_cast<int32_t>(t > 0.0 ? t + 0.5 : t - 0.5);
    return std::clamp(x + rounded, 0, 255);
}

std::string NormalisedName(std::string_view name)
{
    std::string result;
    for (const char c : name) {
        if (c != ' ')
            result.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return result;
}

int32_t SystemColorIndex(std::string_view name)
{
    const std::string wanted = NormalisedName(name);
    for (std::size_t i = 0; i < kSystemColorNames.size(); ++i) {
        if (kSystemColorNames[i].name == wanted)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// "R G B": three decimal numbers 0..255 separated by single spaces.
bool ParseRgbText(std::string_view text, uint32_t& color)
{
    int32_t parts[3] = {};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end || *p != ' ')
                return false;
            ++p;
        }
        const auto result = std::from_chars(p, end, parts[i]);
        if (result.ec != std::errc() || parts[i] < 0 || parts[i] > 255)
            return false;
        p = result.ptr;
    }
    if (p != end)
        return false;
    color = MakeColorRef(parts[0], parts[1], parts[2]);
    return true;
}

bool IsEmptyRow(const ColorDimming::ColorTableRow& row)
{
    return std::all_of(row.begin(), row.end(), [](uint32_t value) { return value == 0; });
}

} // namespace

ColorDimming::ColorDimming(const StationSettings& settings, Services services)
    : _settings(settings)
    , _services(std::move(services))
{}

ColorDimming::~ColorDimming() = default;

void ColorDimming::BuildSchemeFactors()
{
    _factors.clear();
    if (_services.schemes == nullptr)
        return;
    for (const IColorSchemeStore::Scheme& scheme : _services.schemes->GetColorSchemes()) {
        SchemeFactors factors;
        factors.red = Factor(scheme.baseColor & 0xFF) / 128.0;
        factors.green = Factor((scheme.baseColor >> 8) & 0xFF) / 128.0;
        factors.blue = Factor((scheme.baseColor >> 16) & 0xFF) / 128.0;
        factors.backlightOff = scheme.backlightOff;
        _factors.push_back(factors);
    }
}

ColorDimming::SchemeFactors ColorDimming::CurrentFactors() const
{
    if (_services.schemes == nullptr)
        return {};
    const int32_t index = _services.schemes->GetCurrentColorSchemeIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= _factors.size())
        return {}; // no factors: colours stay as they are
    return _factors[static_cast<std::size_t>(index)];
}

uint32_t ColorDimming::DimColor(int32_t red, int32_t green, int32_t blue) const
{
    const SchemeFactors factors = CurrentFactors();
    return MakeColorRef(DimComponent(red, factors.red), DimComponent(green, factors.green),
                        DimComponent(blue, factors.blue));
}

uint32_t ColorDimming::DimColorRef(uint32_t color) const
{
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    SplitColorRef(color, red, green, blue);
    return DimColor(red, green, blue);
}

void ColorDimming::SplitColorRef(uint32_t color, int32_t& red, int32_t& green, int32_t& blue)
{
    red = static_cast<int32_t>(color & 0xFF);
    green = static_cast<int32_t>((color >> 8) & 0xFF);
    blue = static_cast<int32_t>((color >> 16) & 0xFF);
}

bool ColorDimming::IsDimmingSchemeBeyondDefault() const
{
    if (_services.schemes == nullptr)
        return false;
    return SchemeIndex::IsBeyondDefault(_services.schemes->GetCurrentColorSchemeIndex(),
                                        _services.schemes->TintedSchemes());
}

uint32_t ColorDimming::GetSchemeColor(uint32_t color) const
{
    if (_services.schemes != nullptr && _settings.useMimicColorTableDimming != 0) {
        // Read once: the test and the column take the same scheme.
        const int32_t index = _services.schemes->GetCurrentColorSchemeIndex();
        const bool tinted = _services.schemes->TintedSchemes();
        const int32_t row = SchemeIndex::IsBeyondDefault(index, tinted) ? FindColorRow(color & kRgbMask) : -1;
        if (row >= 0) {
            const int32_t column = std::min(SchemeIndex::NumberOf(index, tinted), kColorTableColumns - 1);
            return _colorTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
        }
    }
    return DimColorRef(color);
}

// The halving search of the text table; it assumes ascending first columns
// and turns to a linear search when it meets an empty row.
int32_t ColorDimming::FindColorRow(uint32_t rgb) const
{
    const auto count = static_cast<int32_t>(_colorTable.size());
    int32_t index = count / 2;
    int32_t step = count / 2;
    while (index >= 0 && index < count) {
        const ColorTableRow& row = _colorTable[static_cast<std::size_t>(index)];
        if (IsEmptyRow(row))
            return FindColorRowLinear(rgb);
        const uint32_t stored = row[0] & kRgbMask;
        if (stored == rgb)
            return index;
        if (step == 0)
            break;
        const int32_t move = (step + 1) / 2;
        index += stored > rgb ? -move : move;
        step /= 2;
    }
    return -1;
}

int32_t ColorDimming::FindColorRowLinear(uint32_t rgb) const
{
    for (std::size_t i = 0; i < _colorTable.size(); ++i) {
        if (!IsEmptyRow(_colorTable[i]) && (_colorTable[i][0] & kRgbMask) == rgb)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void ColorDimming::ReadSystemColors()
{
    // The desktop's own colours first: a desktop that keeps no colour
    // settings of the user's has its dialogs follow the scheme all the same.
    if (_services.systemColors != nullptr) {
        for (std::size_t i = 0; i < kSystemColorNames.size(); ++i) {
            uint32_t color = 0;
            if (!_services.systemColors->GetSysColor(kSystemColorNames[i].element, color))
                continue;
            _systemColors[i] = color & kRgbMask;
            _systemColorRead[i] = true;
        }
    }
    const std::string section = IniRegistry::SectionName(IniRegistry::Root::kCurrentUser, kSystemColorsKey);
    const IniFile file(_services.registry.Path());
    const IniValue<std::vector<IniFile::Entry>> entries = file.ReadSection(section);
    if (!entries.Read()) {
        CQORLog::AddLog("The user's colour settings cannot be read: the desktop's own colours are dimmed",
                        CQORLog::kReportError, "ColorDimming::ReadSystemColors");
        return;
    }
    if (!_services.registry.KeyExists(IniRegistry::Root::kCurrentUser, kSystemColorsKey).Or(false)) {
        CQORLog::AddLog("The user has no colour settings: the desktop's own colours are dimmed",
                        CQORLog::kReportInformation, "ColorDimming::ReadSystemColors");
        return;
    }
    for (const auto& [name, data] : *entries) {
        if (name.size() > kMaxValueNameChars || data.size() > kMaxValueDataBytes)
            continue;
        const int32_t index = SystemColorIndex(name);
        if (index < 0)
            continue;
        uint32_t color = 0;
        if (!ParseRgbText(data, color)) {
            CQORLog::AddLog("Colour value " + name + " is not three numbers: " + data, CQORLog::kReportError,
                            "ColorDimming::ReadSystemColors");
            continue;
        }
        _systemColors[static_cast<std::size_t>(index)] = color;
        _systemColorRead[static_cast<std::size_t>(index)] = true;
    }
}

uint32_t ColorDimming::GetSystemColor(int32_t index) const
{
    if (index < 0 || index >= kSystemColorCount)
        return 0;
    return _systemColors[static_cast<std::size_t>(index)];
}

void ColorDimming::ApplyDimmedSystemColors()
{
    if (_settings.changeSysColors == 0 || _services.systemColors == nullptr)
        return;
    // A colour never read would turn its element black.
    std::vector<int32_t> elements;
    std::vector<uint32_t> read;
    std::vector<uint32_t> dimmed;
    for (std::size_t i = 0; i < kSystemColorNames.size(); ++i) {
        if (!_systemColorRead[i])
            continue;
        elements.push_back(kSystemColorNames[i].element);
        read.push_back(_systemColors[i]);
        dimmed.push_back(DimColorRef(_systemColors[i]));
    }
    const auto at = [&elements](int32_t element) {
        return static_cast<std::size_t>(std::find(elements.begin(), elements.end(), element) - elements.begin());
    };
    // A text its scheme dimmed into its face is lightened or darkened, its
    // hue kept, until it reads on it again.
    for (const TextOnFace& pair : kTextsOnFaces) {
        const std::size_t text = at(pair.text);
        const std::size_t face = at(pair.face);
        if (text == elements.size() || face == elements.size() || dimmed[face] == read[face])
            continue;
        const uint32_t faceArgb = ArgbOfColorRef(dimmed[face]);
        const uint32_t textArgb = ArgbOfColorRef(dimmed[text]);
        if (Drawing::TextContrast::Ratio(Drawing::TextContrast::LuminanceOfArgb(textArgb),
                                         Drawing::TextContrast::LuminanceOfArgb(faceArgb))
            >= kMendedTextRatio)
            continue;
        dimmed[text] = ColorRefOfArgb(Drawing::TextContrast::ReadableArgb(textArgb, faceArgb, kMendedTextRatio));
    }
    for (const TextOnFace& pair : kDisabledTextsOnFaces) {
        const std::size_t text = at(pair.text);
        const std::size_t face = at(pair.face);
        if (text == elements.size() || face == elements.size())
            continue;
        dimmed[text] = ColorRefOfArgb(Drawing::TextContrast::ReadableArgb(
            ArgbOfColorRef(dimmed[text]), ArgbOfColorRef(dimmed[face]), Drawing::TextContrast::kMinTextRatio));
    }
    if (!elements.empty())
        _services.systemColors->SetSysColors(elements, dimmed);
}

bool ColorDimming::LoadConfigTables()
{
    _colorTableError.clear();
    _colorTableReadPending = false;
    if (_settings.useMimicColorTableDimming == 0)
        return true;
    std::vector<ColorTableRow> rows;
    const bool read
        = _services.colorTable.ReadColorTable(kColorTableClientId, kColorTableClientIndex, rows, _colorTableError);
    if (!read) {
        // Part of a table would dim the colours it lacks by the factors
        // alone: the last whole table stays until a read succeeds.
        CQORLog::AddLog("The mimic colour table cannot be read: " + _colorTableError, CQORLog::kReportError,
                        "ColorDimming::LoadConfigTables");
        _colorTableReadPending = true;
        return false;
    }
    // The lookup halves the row range; no table keeps its rows in order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ColorTableRow& a, const ColorTableRow& b) { return a[0] < b[0]; });
    _colorTable = std::move(rows);
    return true;
}

IniValue<int32_t> ColorDimming::ReadDimmingSetting() const
{
    return _services.ini.GetProfileIntNoWrite("Settings", "DIMMING");
}

uint32_t ColorDimming::GetDimmedColorOrRaw(bool dim) const
{
    const uint32_t color = static_cast<uint32_t>(_services.language.GetJobMessage().colour);
    return dim ? DimColorRef(color) : color;
}

void ColorDimming::PlaySchemeChangeSound()
{
    if (_services.schemes == nullptr)
        return;
    const int32_t index = _services.schemes->GetCurrentColorSchemeIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= _factors.size())
        return;
    const int32_t backlightOff = _factors[static_cast<std::size_t>(index)].backlightOff;
    if (backlightOff == _lastBacklightOff)
        return;
    _lastBacklightOff = backlightOff;
    if (_services.sound == nullptr)
        return;
    const std::string& backlightSound
        = backlightOff != 0 ? _settings.waveFileBacklightOff : _settings.waveFileBacklightOn;
    // The horn's owner plays it over the horn, which then sounds again.
    if (_settings.operateLocalHorn != 0 && _services.mainFrame.PlayOverLocalHorn(backlightSound))
        return;
    _services.sound->Play(backlightSound);
}
