#include "Mimics/DrawingLib/Graphics/Color.h"

#include "Mimics/DrawingLib/ObjectModel/ContentError.h"
#include "platform/FatalErrorReporter.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace Drawing {

namespace {

// Foreground reads at 4.5:1 or more on the faces and fills it is drawn on
// in every theme (backgrounds, panels, buttons, selections, input), also
// where a button's lighting is brightest, with room for the smoothed edges of
// small glyphs on an alarm fill by day. The alarm state colours stand out
// 3:1 from a dark page and its panels; there the alarm red stands out a
// quarter more than the normal green, so that an operator who tells the two
// hues apart poorly still sees the alarm: green just above its floor, red
// light (a text on a dusk or night alarm fill is mended by whoever draws it;
// the alarm list draws its rows' red darker for its white texts). By day the
// pure red and green keep their usual look: a darker green would only stand
// out more on the white page. A button's outline
// stands out 3:1 from the page and the panels it lies on, so that its face
// shows when it is dimmed to nearly the page's colour.
constexpr Color::PredefinedColor kPredefinedColors[Color::kPredefinedCount] = {
    {1, u"Background", {0xFFFFFFFF, 0xFF606060, 0xFF202020, 0xFF000000}},
    {2, u"Foreground", {0xFF000000, 0xFFFFFFFF, 0xFFC0C0C0, 0xFFC0C0C0}},
    {3, u"Grid", {0x20000000, 0x20555555, 0x20AAAAAA, 0x20FFFFFF}},
    {4, u"AlarmRed", {0xFFFF0000, 0xFFC00000, 0xFFFF2000, 0xFFF00000}},
    {5, u"PanelFace", {0xFFE8E8E8, 0xFF686868, 0xFF282828, 0xFF171717}},
    {6, u"ButtonFill", {0xFFC4D4F4, 0xFF45576A, 0xFF2A3138, 0xFF141414}},
    {7, u"ButtonFillActionRunning", {0xFF009100, 0xFF006000, 0xFF004000, 0xFF002000}},
    {8, u"ButtonOutline", {0xFF808C98, 0xFFB4B4B4, 0xFF818181, 0xFF666666}},
    {9, u"Comment", {0xFF008000, 0xFF008000, 0xFF008000, 0xFF008000}},
    {10, u"PanelFaceBorder", {0xFFE7E7E7, 0xFF808080, 0xFF1A1A1A, 0xFF000B00}},
    {11, u"Intensity3DEffect", {0xFFFFFFFF, 0xFF666666, 0xFF4C4C4C, 0xFF1A1A1A}},
    {12, u"Transparent", {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF}},
    {13, u"SelectedTextBackground", {0xFF8DC6FF, 0xFF4571A6, 0xFF344A63, 0xFF202040}},
    {14, u"MissingColor", {0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF, 0xFF1A001A}},
    {15, u"InactivePanelFace", {0xFFC0C0C0, 0xFF4C4C4C, 0xFF141414, 0xFF000000}},
    {16, u"NoAlarmGreen", {0xFF008000, 0xFF006000, 0xFF008400, 0xFF007600}},
    {17, u"OldAlarm", {0xFFFFFF00, 0xFFD5D500, 0xFFAAAA00, 0xFF1A1A00}},
    {18, u"KeyboardInputBackground", {0xFFFF8000, 0xFFAF5700, 0xFF723900, 0xFF603000}},
    {19, u"Red", {0xFFFF0000, 0xFFD50000, 0xFFAA0000, 0xFF1A0000}},
    {20, u"Green", {0xFF00FF00, 0xFF00D500, 0xFF00AA00, 0xFF001A00}},
    {21, u"Blue", {0xFF0000FF, 0xFF0000D5, 0xFF0000AA, 0xFF00001A}},
    {22, u"Yellow", {0xFFFFFF00, 0xFFD5D500, 0xFFAAAA00, 0xFF1A1A00}},
    {23, u"Magenta", {0xFFFF00FF, 0xFFD500D5, 0xFFAA00AA, 0xFF1A001A}},
    {24, u"Cyan", {0xFF00FFFF, 0xFF00D5D5, 0xFF00AAAA, 0xFF001A1A}},
    {25, u"Gray", {0xFF808080, 0xFF6A6A6A, 0xFF555555, 0xFF0B0B0B}},
    {26, u"Orange", {0xFFFF8000, 0xFFD66A00, 0xFFAA5500, 0xFF804000}},
    {27, u"White", {0xFFFFFFFF, 0xFFD5D5D5, 0xFFAAAAAA, 0xFF1A1A1A}},
    {28, u"Black", {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
    {29, u"ActiveEASButton", {0xFF008000, 0xFF006000, 0xFF004000, 0xFF002000}},
    {30, u"PageInfoLine", {0xFFC0C0C0, 0xFF999999, 0xFF7F7F7F, 0xFF606060}},
    {31, u"PageInfoLineShaded", {0xFFACACAC, 0xFF898989, 0xFF727272, 0xFF565656}},
    {32, u"LockOverlay", {0xFFFF8000, 0xFFFF8000, 0xFFFF8000, 0xFF1A0D00}},
    {33, u"FloatingFrameBorder", {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
    {34, u"FloatingFrameBackground", {0xFFFFFFFF, 0xFF606060, 0xFF202020, 0xFF000000}},
    {35, u"ColorTrendLine01", {0xFFFF0000, 0xFFD50000, 0xFFAA0000, 0xFF800000}},
    {36, u"ColorTrendLine02", {0xFF00FF00, 0xFF00D500, 0xFF00AA00, 0xFF008000}},
    {37, u"ColorTrendLine03", {0xFF0000FF, 0xFF0000D5, 0xFF0000AA, 0xFF000080}},
    {38, u"ColorTrendLine04", {0xFFFF8000, 0xFFD66A00, 0xFFAA5500, 0xFF804000}},
    {39, u"ColorTrendLine05", {0xFFFF00FF, 0xFFD500D5, 0xFFAA00AA, 0xFF800080}},
    {40, u"ColorTrendLine06", {0xFF00FFFF, 0xFF00D5D5, 0xFF00AAAA, 0xFF008080}},
    {41, u"ColorTrendLine07", {0xFF7F0000, 0xFF6A0000, 0xFF550000, 0xFF400000}},
    {42, u"ColorTrendLine08", {0xFF007F00, 0xFF006A00, 0xFF005500, 0xFF004000}},
    {43, u"ColorTrendLine09", {0xFF00007F, 0xFF00006A, 0xFF000055, 0xFF000040}},
    {44, u"ColorTrendLine10", {0xFF7F7C00, 0xFF6B3500, 0xFF552A00, 0xFF402000}},
    {45, u"ColorTrendLine11", {0xFF7F007F, 0xFF6A006A, 0xFF550055, 0xFF400040}},
    {46, u"ColorTrendLine12", {0xFF007F7F, 0xFF006A6A, 0xFF005555, 0xFF004040}},
    {47, u"ColorTrendBackGround", {0xFFFFFFFF, 0xFF606060, 0xFF202020, 0xFF000000}},
    {48, u"ColorVerticalTrendLines", {0xFF000000, 0xFFC0C0C0, 0xFFC0C0C0, 0xFFC0C0C0}},
    {49, u"ColorTrendBorderLine", {0xFF000000, 0xFFC0C0C0, 0xFFC0C0C0, 0xFFC0C0C0}},
    {50, u"ShadowColor", {0xFFC0C0C0, 0xFF4C4C4C, 0xFF141414, 0xFF000000}},
};

// Process-wide colour names; created on first use and never shrunk.
struct ColorNames {
    std::unordered_map<uint16_t, StringBuffer> nameMap;
    std::unordered_map<StringBuffer, uint16_t, StringBufferViewHash, StringBufferViewEqual> numberMap;
    uint16_t nextNumber = Color::kFirstRuntimeNumber;

    ColorNames()
    {
        for (const Color::PredefinedColor& entry : kPredefinedColors)
            Enter(entry.number, StringBuffer(entry.name));
    }

    void Enter(uint16_t number, StringBuffer name)
    {
        numberMap.emplace(name, number);
        nameMap.emplace(number, std::move(name));
    }
};

ColorNames& Names()
{
    static ColorNames names;
    return names;
}

// A page uses a few colour names on many elements: each thread remembers
// recent hits, so that most lookups compare one name instead of hashing it.
// name views the table's own key; the table never drops or renumbers one.
struct RecentColor {
    std::u16string_view name;
    uint16_t number = 0;
};
constexpr std::size_t kRecentColorSlots = 32;
thread_local constinit std::array<RecentColor, kRecentColorSlots> recentColors{};

std::size_t RecentColorSlot(std::u16string_view name) noexcept
{
    if (name.empty())
        return 0;
    return (name.size() * 7 + name.front() + name[name.size() - 1] * 3 + name[name.size() / 2] * 5)
        & (kRecentColorSlots - 1);
}

// Views, so that a lookup compares lengths before any unit.
struct LegacyName {
    std::u16string_view oldName;
    std::u16string_view newName;
};

constexpr LegacyName kLegacyNames[] = {
    {u"Theme Background", u"Background"}, {u"Theme Foreground", u"Foreground"}, {u"FillBarLow", u"AlarmRed"},
    {u"FillBarHigh", u"AlarmRed"},        {u"FillBarNormal", u"NoAlarmGreen"},
};

} // namespace

Color Color::FromName(std::u16string_view name)
{
    ColorNames& names = Names();
    RecentColor& recent = recentColors[RecentColorSlot(name)];
    if (!name.empty() && recent.name == name)
        return Color(recent.number);
    const auto it = names.numberMap.find(name);
    if (it != names.numberMap.end()) {
        recent = {it->first.View(), it->second};
        return Color(it->second);
    }
    // The 16-bit number space ends after 64512 run-time names. Only a file
    // can bring that many, so it is the file's error, not the program's.
    if (names.nextNumber == 0)
        throw ContentError(u"too many colour names");
    const uint16_t number = names.nextNumber++;
    names.Enter(number, StringBuffer(name));
    return Color(number);
}

const StringBuffer& Color::GetName(Color color)
{
    static const StringBuffer empty;
    const ColorNames& names = Names();
    const auto it = names.nameMap.find(color.GetNumber());
    DRAWING_CHECK_OR_RETURN(it != names.nameMap.end(), empty);
    return it->second;
}

std::optional<StringBuffer> Color::MapLegacyColorName(std::u16string_view text)
{
    for (const LegacyName& entry : kLegacyNames) {
        if (text == entry.oldName)
            return StringBuffer(entry.newName);
    }
    return std::nullopt;
}

Color Color::FromPageFileText(std::u16string_view text)
{
    if (!text.empty() && text.front() == u'#') {
        StringBuffer name(u"Color_");
        if (text.size() > 1) // Append reads to a NUL when given no count
            name.Append(text.data() + 1, static_cast<uint32_t>(text.size() - 1));
        return FromName(name.View());
    }
    if (std::optional<StringBuffer> replacement = MapLegacyColorName(text))
        return FromName(replacement->View());
    return FromName(text);
}

bool Color::TryParse(const char16_t* begin, const char16_t* end, Color& result)
{
    result = FromName(std::u16string_view(begin, static_cast<std::size_t>(end - begin)));
    return true;
}

const Color::PredefinedColor* Color::GetPredefinedColors() noexcept { return kPredefinedColors; }

} // namespace Drawing
